#pragma once
// Tab 0 of the stock page: similar historical patterns in two lists, and
// their cards.

#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/rounded_panel.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace veldrun {

class EmptyWidget;
class PageContext;
class PageLabel;
class StockMatchItemModel;
class StockMatchModel;
class TabStrip;

// The texts of a match card.
struct MatchCardTexts {
    QString stockLine; // "name (code)", a long name cut
    QString matchingDate;
    QString similarity;
    QString fiveDay;
    QString twentyDay;
    QColor fiveDayColor;
    QColor twentyDayColor;

    static MatchCardTexts of(const StockMatchItemModel& match);
    // "+3.21%" for 0.0321; "+" unless the text holds a "-".
    static QString forwardReturn(double fraction);
    static QColor forwardReturnColor(double fraction);
};

// One similar historical pattern, set by `setMatch`; "Enter Training" says
// `enterTraining`.
class MatchCard : public RoundedPanel {
    Q_OBJECT
public:
    MatchCard(const PageContext& context, QWidget* parent);
    ~MatchCard() override;

    void setMatch(const StockMatchItemModel& match);
    [[nodiscard]] const MatchCardTexts& texts() const { return texts_; }
    [[nodiscard]] QAbstractButton* enterButton() const { return enter_; }

signals:
    void enterTraining(const StockMatchItemModel& match);

protected:
    void changeEvent(QEvent* event) override;

private:
    QHBoxLayout* buildTop(const PageContext& context);
    QHBoxLayout* buildFigures(const PageContext& context);
    void showTexts();

    // None until the first `setMatch`.
    std::unique_ptr<const StockMatchItemModel> match_;
    MatchCardTexts texts_;
    PageLabel* stockLine_ = nullptr;
    PageLabel* date_ = nullptr;
    PageLabel* similarity_ = nullptr;
    PageLabel* fiveDay_ = nullptr;
    PageLabel* twentyDay_ = nullptr;
    QAbstractButton* enter_ = nullptr;
};

// Tab 0: the two lists of similar patterns under their sub-tabs ("AI Trace"
// selected first).
class SimilarPatternsSection : public QWidget {
    Q_OBJECT
public:
    SimilarPatternsSection(const PageContext& context, QWidget* parent);
    ~SimilarPatternsSection() override;

    // The cards show the lists; each card is made once and filled again.
    void setMatches(const StockMatchModel& model);
    void setSubTab(int index);
    [[nodiscard]] int subTab() const { return subTab_; }
    [[nodiscard]] TabStrip* subTabs() const { return subTabs_; }
    [[nodiscard]] std::vector<MatchCard*> cards(int index) const;

signals:
    void enterTraining(const StockMatchItemModel& match);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildSubTabs();
    void buildPlainPane();
    void buildTracePane();
    void buildTraceIntro();
    void fill(QVBoxLayout* list, std::vector<MatchCard*>& cards, const std::vector<StockMatchItemModel>& items);

    const PageContext& context_;
    std::unique_ptr<const StockMatchModel> shown_;
    int subTab_ = 1;
    TabStrip* subTabs_ = nullptr;
    QWidget* plainPane_ = nullptr;
    QWidget* tracePane_ = nullptr;
    EmptyWidget* plainEmpty_ = nullptr;
    EmptyWidget* traceEmpty_ = nullptr;
    QWidget* traceIntro_ = nullptr;
    QVBoxLayout* plainList_ = nullptr;
    QVBoxLayout* traceList_ = nullptr;
    // Each list's cards, the hidden ones after those shown.
    std::vector<MatchCard*> plainCards_;
    std::vector<MatchCard*> traceCards_;
};
} // namespace veldrun
