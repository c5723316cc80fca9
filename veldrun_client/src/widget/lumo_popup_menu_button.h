#pragma once
// Buttons that open a choice: a drop-down menu under the button
// (LumoPopupMenuButton) and a row of icons attached to it
// (LumoPopupHorizMenuButton).

#include "veldrun_client/src/widget/shrink_icon_button.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QMenu;
class QHBoxLayout;

namespace veldrun {

// The untyped part of LumoPopupMenuButton: the child, the arrow and the menu.
class PopupMenuButtonBase : public QAbstractButton {
    Q_OBJECT
public:
    struct EntryView {
        QString text;
        QIcon icon;
        bool current = false;
    };

    static constexpr double kMinSize = 30; // (r)
    static constexpr double kMaxWidth = 80; // (r)
    static constexpr double kArrowSize = 14; // (r)
    static constexpr double kItemHeight = 32;

    // The widget shown before the arrow (taken over; it never takes clicks).
    void setChild(QWidget* child);
    [[nodiscard]] QWidget* child() const { return child_; }
    // Gap between the button's bottom and the menu, and the menu's width bounds.
    void setMenuOffset(int offset) { menuOffset_ = offset; }
    void setMenuWidth(int minWidth, int maxWidth);

    [[nodiscard]] bool isMenuOpen() const { return open_; }
    // The open menu, else null.
    [[nodiscard]] QMenu* menu() const;

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void menuOpenChanged(bool open);

protected:
    explicit PopupMenuButtonBase(QWidget* parent);
    // The entries of a new menu; the choice comes back by index.
    [[nodiscard]] virtual std::vector<EntryView> buildEntries() = 0;
    virtual void choose(int index) = 0;

    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();
    void setOpen(bool open);

    QHBoxLayout* row_ = nullptr;
    QWidget* child_ = nullptr;
    QWidget* arrow_ = nullptr;
    QPointer<QMenu> menu_;
    bool open_ = false;
    int menuOffset_ = 0;
    int menuMinWidth_ = 40;
    int menuMaxWidth_ = 100;
};

template <class T>
struct PopupMenuEntry {
    T value;
    QString text;
    QIcon icon = {};
};

// A drop-down menu of values under the button. No entries: no menu.
// `onSelected` runs for every choice, the current value too; a menu closed
// without a choice calls nothing.
template <class T>
class LumoPopupMenuButton : public PopupMenuButtonBase {
public:
    using Builder = std::function<std::vector<PopupMenuEntry<T>>()>;
    using OnSelected = std::function<void(const T&)>;

    LumoPopupMenuButton(Builder builder, OnSelected onSelected, QWidget* parent = nullptr)
        : PopupMenuButtonBase(parent),
          builder_(std::move(builder)),
          onSelected_(std::move(onSelected))
    {
    }

    // The value marked as current in the menu.
    void setInitialValue(std::optional<T> value) { initial_ = std::move(value); }
    [[nodiscard]] const std::optional<T>& initialValue() const { return initial_; }

protected:
    std::vector<EntryView> buildEntries() override
    {
        shown_ = builder_ ? builder_() : std::vector<PopupMenuEntry<T>>{};
        std::vector<EntryView> views;
        views.reserve(shown_.size());
        for (const PopupMenuEntry<T>& entry : shown_) {
            views.push_back({entry.text, entry.icon, initial_ && *initial_ == entry.value});
        }
        return views;
    }
    void choose(int index) override
    {
        if (index >= 0 && index < static_cast<int>(shown_.size()) && onSelected_) {
            const T value = shown_[static_cast<std::size_t>(index)].value;
            onSelected_(value);
        }
    }

private:
    Builder builder_;
    OnSelected onSelected_;
    std::optional<T> initial_;
    std::vector<PopupMenuEntry<T>> shown_;
};

// The untyped part of LumoPopupHorizMenuButton: the popup row under a tag.
class PopupHorizMenuButtonBase : public ShrinkIconButton {
    Q_OBJECT
public:
    struct ItemView {
        ShrinkIconButton::Icon icon;
        std::optional<QColor> color;
        double padding = 4;
        QString key;
        bool current = false;
    };

    static constexpr double kRowHeight = 32; // (r)

    [[nodiscard]] const QString& tag() const { return tag_; }
    // Background of the current item.
    [[nodiscard]] static QColor currentItemBackground();

protected:
    PopupHorizMenuButtonBase(Icon icon, QString tag, QWidget* parent);
    [[nodiscard]] virtual std::vector<ItemView> buildItems() = 0;
    virtual void choose(int index) = 0;

private:
    void openRow();

    QString tag_;
};

template <class T>
struct PopupHorizMenuItem {
    // Object name of the item's button.
    QString valueKey;
    T value;
    ShrinkIconButton::Icon icon;
    std::optional<QColor> color = {};
    double padding = 4; // (r)
};

// A button that opens, attached to itself, a row of icon choices; the
// current value's item is highlighted. Choosing calls `onSelected`, then
// closes the row. Opening it closes any other row of the same tag.
template <class T>
class LumoPopupHorizMenuButton : public PopupHorizMenuButtonBase {
public:
    using Builder = std::function<std::vector<PopupHorizMenuItem<T>>()>;
    using OnSelected = std::function<void(const T&)>;

    LumoPopupHorizMenuButton(Icon icon, QString tag, Builder builder, OnSelected onSelected, QWidget* parent = nullptr)
        : PopupHorizMenuButtonBase(std::move(icon), std::move(tag), parent),
          builder_(std::move(builder)),
          onSelected_(std::move(onSelected))
    {
    }

    void setValue(std::optional<T> value) { value_ = std::move(value); }
    [[nodiscard]] const std::optional<T>& value() const { return value_; }

protected:
    std::vector<ItemView> buildItems() override
    {
        shown_ = builder_ ? builder_() : std::vector<PopupHorizMenuItem<T>>{};
        std::vector<ItemView> views;
        views.reserve(shown_.size());
        for (const PopupHorizMenuItem<T>& item : shown_) {
            views.push_back({item.icon, item.color, item.padding, item.valueKey, value_ && *value_ == item.value});
        }
        return views;
    }
    void choose(int index) override
    {
        if (index >= 0 && index < static_cast<int>(shown_.size()) && onSelected_) {
            const T value = shown_[static_cast<std::size_t>(index)].value;
            onSelected_(value);
        }
    }

private:
    Builder builder_;
    OnSelected onSelected_;
    std::optional<T> value_;
    std::vector<PopupHorizMenuItem<T>> shown_;
};

} // namespace veldrun
