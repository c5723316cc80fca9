#pragma once
// A list model over a vector taken from a notifier's state. It follows the
// notifier by itself: items appended at the end insert rows (views keep their
// selection and scroll), an unchanged list touches nothing, any other change
// resets the model.

#include "toolkit/src/guard.h"
#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"

#include <QAbstractListModel>
#include <QPointer>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace toolkit {

template <class Item>
class ListModelAdapter : public QAbstractListModel {
public:
    // The value of `role` for one item (Qt::DisplayRole, Qt::DecorationRole …).
    using Data = std::function<QVariant(const Item& item, int role)>;
    // Whether two items are the same entry, e.g. by id.
    using Same = std::function<bool(const Item& a, const Item& b)>;

    // Follows the holder's notifier in `scope` (kept alive meanwhile, rebuilt
    // ones included); `select(const State&)` returns the items.
    template <class H, class Select>
    ListModelAdapter(Scope& scope, const H& holder, Select select, Data data, QObject* parent = nullptr)
        : QAbstractListModel(parent), data_(std::move(data))
    {
        using State = typename H::State;
        auto watch = scope.watch(holder, this, [this, select](const State& state) { apply(toItems(select(state))); });
        items_ = toItems(select(watch.state()));
        keep_ = std::make_shared<decltype(watch)>(std::move(watch));
    }

    // Follows one notifier while it lives.
    template <class S, class Select>
    ListModelAdapter(Notifier<S>& notifier, Select select, Data data, QObject* parent = nullptr)
        : QAbstractListModel(parent), data_(std::move(data))
    {
        items_ = toItems(select(notifier.state()));
        QObject::connect(&notifier, &NotifierBase::changed, this,
                         [this, source = QPointer<Notifier<S>>(&notifier), select] {
                             if (source) {
                                 apply(toItems(select(source->state())));
                             }
                         });
    }

    // How appends are recognised. Without it items compare with ==; items
    // without == then reset the model on every change.
    void setSame(Same same) { same_ = std::move(same); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(items_.size());
    }

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || !data_) {
            return {};
        }
        QVariant value;
        guard([&] { value = data_(items_[static_cast<std::size_t>(index.row())], role); }, [](const QString&) {});
        return value;
    }

    [[nodiscard]] const std::vector<Item>& items() const { return items_; }
    // Requires 0 <= row < rowCount().
    [[nodiscard]] const Item& at(int row) const { return items_.at(static_cast<std::size_t>(row)); }

private:
    template <class V>
    static std::vector<Item> toItems(V&& value)
    {
        return std::vector<Item>(std::forward<V>(value));
    }

    // Whether `next` starts with the current items (false when that cannot
    // be told). Requires next.size() >= items_.size().
    [[nodiscard]] bool samePrefix(const std::vector<Item>& next) const
    {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (same_) {
                if (!same_(items_[i], next[i])) {
                    return false;
                }
            } else if constexpr (std::equality_comparable<Item>) {
                if (!(items_[i] == next[i])) {
                    return false;
                }
            } else {
                return false;
            }
        }
        return true;
    }

    void apply(std::vector<Item> next)
    {
        const auto count = static_cast<int>(items_.size());
        bool prefix = false;
        guard([&] { prefix = next.size() >= items_.size() && samePrefix(next); }, [](const QString&) {});
        if (!prefix) {
            beginResetModel();
            items_ = std::move(next);
            endResetModel();
            return;
        }
        const auto grown = static_cast<int>(next.size());
        if (grown > count) {
            beginInsertRows({}, count, grown - 1);
            items_ = std::move(next);
            endInsertRows();
        } else {
            items_ = std::move(next);
        }
        // Entries matched by id may carry new values.
        if (same_ && count > 0) {
            emit dataChanged(index(0), index(count - 1));
        }
    }

    Data data_;
    Same same_;
    std::vector<Item> items_;
    std::shared_ptr<void> keep_;
};

} // namespace toolkit
