#pragma once
// Buttons that open a choice: a drop-down menu under the button
// (LumoPopupMenuButton) and a row of icons attached to it
// (LumoPopupHorizMenuButton). Tab reaches them, Enter and Space open them.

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

namespace toolkit {
class OverlayDialog;
}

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
    static constexpr double kItemHeight = 32; // (height factor)

    // The widget shown before the arrow (taken over; it never takes clicks).
    void setChild(QWidget* child);
    [[nodiscard]] QWidget* child() const { return child_; }
    // Gap between the button's bottom and the menu (design units, height
    // factor), and the menu's width bounds (logical pixels).
    void setMenuOffset(double offset) { menuOffset_ = offset; }
    void setMenuWidth(double minWidth, double maxWidth);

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

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();
    void setOpen(bool open);

    QHBoxLayout* row_ = nullptr;
    QWidget* child_ = nullptr;
    QWidget* arrow_ = nullptr;
    QPointer<QMenu> menu_;
    bool open_ = false;
    double menuOffset_ = 0;
    double menuMinWidth_ = 40;
    double menuMaxWidth_ = 100;
};

// The choices a menu showed last, and the handler a choice goes to by index.
template <class Item, class T>
class PopupChoices {
public:
    using Builder = std::function<std::vector<Item>()>;
    using OnSelected = std::function<void(const T&)>;

    PopupChoices(Builder builder, OnSelected onSelected)
        : builder_(std::move(builder)),
          onSelected_(std::move(onSelected))
    {
    }

    // Builds the items anew, each turned into a view by `makeView(item,
    // holds current)`.
    template <class View, class MakeView>
    std::vector<View> build(const std::optional<T>& current, MakeView makeView)
    {
        shown_ = builder_ ? builder_() : std::vector<Item>{};
        std::vector<View> views;
        views.reserve(shown_.size());
        for (const Item& item : shown_) {
            views.push_back(makeView(item, current && *current == item.value));
        }
        return views;
    }
    void choose(int index) const
    {
        if (index >= 0 && index < static_cast<int>(shown_.size()) && onSelected_) {
            const T value = shown_[static_cast<std::size_t>(index)].value;
            onSelected_(value);
        }
    }

private:
    Builder builder_;
    OnSelected onSelected_;
    std::vector<Item> shown_;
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
    using Choices = PopupChoices<PopupMenuEntry<T>, T>;

    LumoPopupMenuButton(typename Choices::Builder builder, typename Choices::OnSelected onSelected,
                        QWidget* parent = nullptr)
        : PopupMenuButtonBase(parent),
          choices_(std::move(builder), std::move(onSelected))
    {
    }

    // The value marked as current in the menu.
    void setInitialValue(std::optional<T> value) { initial_ = std::move(value); }
    [[nodiscard]] const std::optional<T>& initialValue() const { return initial_; }

protected:
    std::vector<EntryView> buildEntries() override
    {
        return choices_.template build<EntryView>(initial_, [](const PopupMenuEntry<T>& entry, bool current) {
            return EntryView{entry.text, entry.icon, current};
        });
    }
    void choose(int index) override { choices_.choose(index); }

private:
    Choices choices_;
    std::optional<T> initial_;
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
    // The row while it is open.
    QPointer<toolkit::OverlayDialog> row_;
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
// closes the row. At most one row of a tag is open: opening it again, or
// another button's of the same tag, puts the new row in its place.
template <class T>
class LumoPopupHorizMenuButton : public PopupHorizMenuButtonBase {
public:
    using Choices = PopupChoices<PopupHorizMenuItem<T>, T>;

    LumoPopupHorizMenuButton(Icon icon, QString tag, typename Choices::Builder builder,
                             typename Choices::OnSelected onSelected, QWidget* parent = nullptr)
        : PopupHorizMenuButtonBase(std::move(icon), std::move(tag), parent),
          choices_(std::move(builder), std::move(onSelected))
    {
    }

    void setValue(std::optional<T> value) { value_ = std::move(value); }
    [[nodiscard]] const std::optional<T>& value() const { return value_; }

protected:
    std::vector<ItemView> buildItems() override
    {
        return choices_.template build<ItemView>(value_, [](const PopupHorizMenuItem<T>& item, bool current) {
            return ItemView{item.icon, item.color, item.padding, item.valueKey, current};
        });
    }
    void choose(int index) override { choices_.choose(index); }

private:
    Choices choices_;
    std::optional<T> value_;
};

} // namespace veldrun
