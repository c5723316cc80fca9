#pragma once
// The pieces under the stock page's chart: its tabs (similar historical
// patterns with their two lists, the strategy radar, the AI assistant), the
// cards in them and the bottom bar with the watchlist star and "Start
// Training".

#include "veldrun_client/src/pages/training/training_widgets.h"
#include "veldrun_client/src/provider/llm_notifier.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

Q_MOC_INCLUDE("veldrun_client/src/model/stock/signal_models.h")

class QLabel;
class QVBoxLayout;

namespace toolkit {
class FlowLayout;
}

namespace veldrun {

class BarButton;
class EmptyWidget;
class LoadingWidget;
class PageContext;
class PageLabel;
class StockMatchItemModel;
class StockMatchModel;
class StockSignalModel;
struct StockSignalState;

namespace stock_colors {
inline const QColor rise{0xFF33BD65u};
inline const QColor fall{0xFFF54346u};
inline const QColor aiDot{0xFF69F0AEu};
inline const QColor perspective{0xFF2196F3u};
inline const QColor attribution{0xFFFF9800u};
inline const QColor inference{0xFF9C27B0u};
// The star and its label off the watchlist.
inline const QColor starOffLight{0xFF949494u};
inline const QColor starOffDark{0xFF909090u};
} // namespace stock_colors

// One tab: its label (bold in the primary colour with a short bar under it
// when selected) and, when `count` is above 0, a count pill.
class DetailTab : public QAbstractButton {
    Q_OBJECT
public:
    DetailTab(const PageContext& context, Message label, double fontSize, QWidget* parent);

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return selected_; }
    // 0 or below: no pill.
    void setCount(int count);
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] bool showsPill() const { return count_ > 0; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont labelFont() const;
    [[nodiscard]] QFont pillFont() const;

    const PageContext& context_;
    Message label_;
    double fontSize_;
    bool selected_ = false;
    int count_ = 0;
};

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

// One similar historical pattern; "Enter Training" says `enterTraining`.
class MatchCard : public RoundedPanel {
    Q_OBJECT
public:
    MatchCard(const PageContext& context, const StockMatchItemModel& match, QWidget* parent);
    ~MatchCard() override;

    [[nodiscard]] const StockMatchItemModel& match() const { return *match_; }
    [[nodiscard]] const MatchCardTexts& texts() const { return texts_; }
    [[nodiscard]] QAbstractButton* enterButton() const { return enter_; }

signals:
    void enterTraining(const StockMatchItemModel& match);

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<const StockMatchItemModel> match_;
    MatchCardTexts texts_;
    PageLabel* date_ = nullptr;
    PageLabel* similarity_ = nullptr;
    QAbstractButton* enter_ = nullptr;
};

// Tab 0: the two lists of similar patterns under their sub-tabs ("AI Trace"
// selected first).
class SimilarPatternsSection : public QWidget {
    Q_OBJECT
public:
    SimilarPatternsSection(const PageContext& context, QWidget* parent);
    ~SimilarPatternsSection() override;

    // Cards are made again only when the lists change.
    void setMatches(const StockMatchModel& model);
    void setSubTab(int index);
    [[nodiscard]] int subTab() const { return subTab_; }
    [[nodiscard]] DetailTab* subTabButton(int index) const { return index == 0 ? plainTab_ : traceTab_; }
    [[nodiscard]] std::vector<MatchCard*> cards(int index) const;

signals:
    void enterTraining(const StockMatchItemModel& match);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fill(QVBoxLayout* list, const std::vector<StockMatchItemModel>& items);

    const PageContext& context_;
    std::unique_ptr<const StockMatchModel> shown_;
    int subTab_ = 1;
    DetailTab* plainTab_ = nullptr;
    DetailTab* traceTab_ = nullptr;
    QWidget* plainPane_ = nullptr;
    QWidget* tracePane_ = nullptr;
    EmptyWidget* plainEmpty_ = nullptr;
    EmptyWidget* traceEmpty_ = nullptr;
    QWidget* traceIntro_ = nullptr;
    QVBoxLayout* plainList_ = nullptr;
    QVBoxLayout* traceList_ = nullptr;
};

// One strategy signal on the stock; a click says `opened`.
class SignalCard : public RoundedPanel {
    Q_OBJECT
public:
    SignalCard(const PageContext& context, const StockSignalModel& signal, QWidget* parent);
    ~SignalCard() override;

    [[nodiscard]] const StockSignalModel& signal() const { return *signal_; }

private:
    std::unique_ptr<const StockSignalModel> signal_;
};

// Tab 1: the strategy signals of the stock in each state of their load.
class StrategyRadarSection : public QWidget {
    Q_OBJECT
public:
    StrategyRadarSection(const PageContext& context, QWidget* parent);
    ~StrategyRadarSection() override;

    void render(const StockSignalState& state);
    [[nodiscard]] std::vector<SignalCard*> cards() const;
    [[nodiscard]] QLabel* message() const { return message_; }
    [[nodiscard]] PageLabel* countLine() const { return count_; }

    [[nodiscard]] BarButton* retryButton() const { return retry_; }

signals:
    void opened(const StockSignalModel& signal);
    // Retry under a failure.
    void retryRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitCards();
    // The message and the count line in the current language.
    void retranslate();

    const PageContext& context_;
    // The signals the cards show; none before the first render.
    std::unique_ptr<const std::vector<StockSignalModel>> shown_;
    // The failure shown instead of "No signals found", if any.
    std::optional<QString> failure_;
    LoadingWidget* spinner_ = nullptr;
    QLabel* message_ = nullptr;
    BarButton* retry_ = nullptr;
    PageLabel* count_ = nullptr;
    QWidget* flowBox_ = nullptr;
    toolkit::FlowLayout* flow_ = nullptr;
};

// Tab 2: the three AI items; a click says `reportWanted`.
class AIAgentSection : public QWidget {
    Q_OBJECT
public:
    struct Item {
        LLMTaskType type;
        QString title;
        QString subtitle;
        char16_t glyph;
        QColor color;
    };
    static const std::vector<Item>& items();

    AIAgentSection(const PageContext& context, QWidget* parent);

signals:
    void reportWanted(const QString& title, LLMTaskType type, const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const PageContext& context_;
    std::vector<QWidget*> rows_;
};

// The bottom bar: the watchlist star over "My Watchlist" and the
// "Start Training" button.
class StockBottomBar : public QWidget {
    Q_OBJECT
public:
    StockBottomBar(const PageContext& context, QWidget* parent);
    ~StockBottomBar() override;

    void setFavorite(bool favorite);
    [[nodiscard]] bool isFavorite() const { return favorite_; }
    [[nodiscard]] QAbstractButton* starButton() const { return star_; }
    [[nodiscard]] QAbstractButton* trainButton() const { return train_; }
    // The star's colour as drawn.
    [[nodiscard]] QColor starColor() const;

signals:
    void starPressed();
    void trainPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool favorite_ = false;
    QAbstractButton* star_ = nullptr;
    QAbstractButton* train_ = nullptr;
};

} // namespace veldrun
