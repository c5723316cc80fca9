/*
 * Checks how a list model fed by a notifier turns each new state into model signals: appended
 * items arrive as inserted rows, other changes to the list reset the model, and a state whose list
 * is the same stays silent. A selector picks the list out of the state and a data function answers
 * for each cell, both given when the model is built. The tests set a whole new state and then read
 * signal spies, which have to be created after the model and before the change they watch. The
 * last test reads the state through a scope and a holder, where the notifier itself can be
 * replaced and released.
 */
#include "toolkit/src/list_model_adapter.h"
#include "toolkit/src/state_scope.h"

#include <QListView>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace list_model_adapter_test {

using toolkit::ListModelAdapter;
using toolkit::Notifier;

// The defaulted == compares id and name together, so a row with a known id but another name counts
// as a different row.
struct Row {
    int id = 0;
    QString name;
    bool operator==(const Row&) const = default;
};

// A record without ==, as the app's models are.
struct Ticket {
    int id = 0;
    QString title;
};

// An absent ticket list is a state of its own; the ticket test's selector turns it into an empty
// list.
struct RowsState {
    std::vector<Row> rows;
    std::optional<std::vector<Ticket>> tickets;
    bool loading = false;
};

using RowsNotifier = Notifier<RowsState>;

QVariant rowData(const Row& row, int role)
{
    return role == Qt::DisplayRole ? QVariant(row.name) : QVariant();
}

// The name follows from the id, so two lists built from the same ids compare equal: rows({1, 2})
// always holds "row 1" and "row 2".
std::vector<Row> rows(std::initializer_list<int> ids)
{
    std::vector<Row> out;
    for (int id : ids) {
        out.push_back({id, QStringLiteral("row %1").arg(id)});
    }
    return out;
}

// Counting starts when the spies are built, so a fresh set for each step begins at zero.
struct ModelSpies {
    explicit ModelSpies(QAbstractItemModel* model)
        : inserted(model, &QAbstractItemModel::rowsInserted), reset(model, &QAbstractItemModel::modelReset),
          changed(model, &QAbstractItemModel::dataChanged)
    {
    }
    QSignalSpy inserted;
    QSignalSpy reset;
    QSignalSpy changed;
};

TEST(ListModelAdapterTest, AppendsInsertRowsOtherChangesReset)
{
    RowsNotifier notifier(RowsState{rows({1, 2}), {}, false});
    ListModelAdapter<Row> model(notifier, [](const RowsState& s) { return s.rows; }, rowData);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "row 2");
    // Row 2 is one past the end of a two-row list, so the model has to answer with an invalid
    // value.
    EXPECT_FALSE(model.data(model.index(2), Qt::DisplayRole).isValid());

    struct Step {
        const char* name;
        std::vector<Row> next;
        int inserted; // rows inserted, -1: reset, 0: untouched
    };
    // The steps share one model and build on each other: "next page" inserts 2 rows only because
    // the step before left {1, 2}. Reordering them changes the expected counts.
    const Step steps[] = {
        {"unchanged (another field moved)", rows({1, 2}), 0},
        {"next page", rows({1, 2, 3, 4}), 2},
        {"first item changed", rows({9, 2, 3, 4}), -1},
        {"shorter", rows({9}), -1},
        {"emptied", {}, -1},
        {"first page into an empty list", rows({1, 2}), 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ModelSpies spies(&model);
        RowsState next = notifier.state();
        next.rows = step.next;
        // Flipped in every step so that the state differs even when the rows do not, which is what
        // the first step is about.
        next.loading = !next.loading;
        notifier.setState(next);
        EXPECT_EQ(spies.reset.count(), step.inserted < 0 ? 1 : 0);
        ASSERT_EQ(spies.inserted.count(), step.inserted > 0 ? 1 : 0);
        if (step.inserted > 0) {
            // rowsInserted carries the parent, the first and the last row, the last one included:
            // rows 2 to 3 give 3 - 2 + 1 = 2.
            EXPECT_EQ(spies.inserted.at(0).at(2).toInt() - spies.inserted.at(0).at(1).toInt() + 1, step.inserted);
        }
        EXPECT_EQ(model.items(), step.next);
    }
}

TEST(ListModelAdapterTest, ViewKeepsItsSelectionWhenAPageIsAppended)
{
    RowsNotifier notifier(RowsState{rows({1, 2, 3}), {}, false});
    ListModelAdapter<Row> model(notifier, [](const RowsState& s) { return s.rows; }, rowData);
    QListView view;
    view.setModel(&model);
    // Row 1 lies before the appended rows, so an insert leaves it alone, while a reset would drop
    // the view's current index and selection.
    view.setCurrentIndex(model.index(1));

    notifier.setState(RowsState{rows({1, 2, 3, 4, 5}), {}, false});
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_EQ(view.selectionModel()->selectedRows().size(), 1);
}

TEST(ListModelAdapterTest, ItemsWithoutEqualityMatchById)
{
    RowsNotifier notifier(RowsState{{}, std::vector<Ticket>{{1, "a"}}, false});
    const auto select = [](const RowsState& s) { return s.tickets.value_or(std::vector<Ticket>{}); };
    const auto data = [](const Ticket& t, int role) { return role == Qt::DisplayRole ? QVariant(t.title) : QVariant(); };

    // Without a way to match them, every change resets.
    ListModelAdapter<Ticket> plain(notifier, select, data);
    ModelSpies plainSpies(&plain);

    ListModelAdapter<Ticket> byId(notifier, select, data);
    // Matching by id alone lets ticket 1 count as the same row although its title changes, so the
    // list still reads as an append.
    byId.setSame([](const Ticket& a, const Ticket& b) { return a.id == b.id; });
    ModelSpies spies(&byId);

    // Appended, and the first ticket's title changed: rows inserted, the old row repainted.
    notifier.setState(RowsState{{}, std::vector<Ticket>{{1, "a2"}, {2, "b"}}, false});
    EXPECT_EQ(plainSpies.reset.count(), 1);
    EXPECT_EQ(spies.reset.count(), 0);
    EXPECT_EQ(spies.inserted.count(), 1);
    ASSERT_EQ(spies.changed.count(), 1);
    EXPECT_EQ(byId.data(byId.index(0), Qt::DisplayRole).toString(), "a2");

    // The selector yields an empty list here, which is shorter than the two tickets held, so
    // matching by id does not prevent a reset.
    notifier.setState(RowsState{{}, std::nullopt, false});
    EXPECT_EQ(spies.reset.count(), 1);
    EXPECT_EQ(byId.rowCount(), 0);
}

TEST(ListModelAdapterTest, FollowsAHolderInAScopeAcrossRebuilds)
{
    static const toolkit::Holder<RowsNotifier> holder("rowsHolder", [](toolkit::Ref&) {
        return std::make_unique<RowsNotifier>(RowsState{rows({1}), {}, false});
    }, toolkit::Lifetime::AutoRelease);
    toolkit::Scope scope;
    auto model = std::make_unique<ListModelAdapter<Row>>(scope, holder, [](const RowsState& s) { return s.rows; },
                                                         rowData);
    ASSERT_EQ(model->rowCount(), 1);

    scope.notifier(holder)->setState(RowsState{rows({1, 2}), {}, false});
    EXPECT_EQ(model->rowCount(), 2);

    ModelSpies spies(model.get());
    scope.reset(holder); // a fresh notifier with its first state
    // The fresh notifier starts again with one row where the model held two, so a reset is due and
    // not an insert.
    EXPECT_EQ(spies.reset.count(), 1);
    EXPECT_EQ(model->rowCount(), 1);

    // The model keeps the holder alive; once gone, the holder may go.
    model.reset();
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletions waiting, so they are sent by hand before the scope
    // is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(scope.contains(holder));
}

} // namespace list_model_adapter_test
