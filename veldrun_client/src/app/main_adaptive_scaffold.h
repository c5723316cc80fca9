/*
 * Declares a widget that owns both navigation bars for its whole life and switches between them by
 * visibility. The router decides which branch is current; the widget only mirrors that choice.
 * Router and theme are held without ownership, so both must outlive it.
 */
#pragma once
// The frame around the shell's five branches: a side bar in a window wider
// than 900, a bottom navigation bar otherwise.

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/theme_mode.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QLabel;

namespace toolkit {
class Router;
}

namespace veldrun {

class LKTheme;

class MainAdaptiveScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBarWidth = 260;
    static constexpr int kBottomBarHeight = 80;
    inline static const QString kProductName = QStringLiteral("Quorvane");
    inline static const QString kVersionText = QStringLiteral("v1.0.0");

    // Shows `branchArea` (the router's branches). With a scope it follows
    // the theme mode held there.
    MainAdaptiveScaffold(toolkit::Router& router, QWidget* branchArea, toolkit::Scope* scope = nullptr,
                         QWidget* parent = nullptr);

    [[nodiscard]] bool isWide() const { return wide_; }
    [[nodiscard]] int currentIndex() const { return current_; }
    [[nodiscard]] QWidget* sideBar() const { return sideBar_; }
    [[nodiscard]] QWidget* bottomBar() const { return bottomBar_; }
    // Takes a branch index from 0 to 4; null outside that range. The button exists even while its
    // bar is hidden.
    [[nodiscard]] QAbstractButton* sideEntry(int index) const;
    [[nodiscard]] QAbstractButton* bottomDestination(int index) const;
    [[nodiscard]] const ThemeData& theme() const { return *theme_; }

    // Takes effect at once, but with a scope the next brightness change replaces it.
    void setTheme(const ThemeData& theme);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onTap(int index);
    void setCurrentIndex(int index);
    void relayout();
    void retranslate();
    void restyle();

    toolkit::Router& router_;
    // Never null. The bars and buttons hold references to this member, so it must stay a pointer
    // that can be repointed.
    const ThemeData* theme_;
    QWidget* content_ = nullptr;
    QWidget* sideBar_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QLabel* productName_ = nullptr;
    QLabel* version_ = nullptr;
    // Not owned here: the bars are the buttons' parents. Both lists follow branch order.
    std::vector<QAbstractButton*> sideEntries_;
    std::vector<QAbstractButton*> bottomDestinations_;
    // Left empty when no scope was given.
    toolkit::Watch<toolkit::ValueNotifier<const LKTheme*>> themeWatch_;
    int current_ = 0;
    bool wide_ = false;
};

} // namespace veldrun
