/*
 * Exercises state that lives in a Scope and is reached through holders, which are constants that
 * say how to build a value or notifier. A scope builds an entry on first use, shares it between
 * watchers, and keeps or releases it according to the holder's lifetime. CountNotifier is the
 * common subject: its plain changes test notification, and its coroutines wait on a FakeReply so
 * that a test can release the notifier before the answer arrives. Release happens in two stages,
 * first unmounted and later deleted, and the tests check both.
 */
#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/guard.h"
#include "toolkit/src/state_scope.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

using toolkit::Family;
using toolkit::Holder;
using toolkit::Lifetime;
using toolkit::Notifier;
using toolkit::Ref;
using toolkit::Scope;
using toolkit::ValueHolder;

// Stands in for an asynchronous service call: the test decides when and how
// it answers.
class FakeReply : public QObject {
    Q_OBJECT
signals:
    void answered(int value);
};

struct CountState {
    int count = 0;
    bool loading = false;
    QString error;
    QString label;
};

// The setState calls here replace the whole record, so each one passes on the fields it means to
// keep. The label in particular would be lost if it were left out.
class CountNotifier : public Notifier<CountState> {
public:
    explicit CountNotifier(Ref ref, QString label = {})
        : Notifier<CountState>(CountState{0, false, {}, std::move(label)}), ref_(std::move(ref))
    {
    }

    // Also clears loading and the error, since the new record is built with false and an empty
    // text.
    void increment() { setState({state().count + 1, false, {}, state().label}); }

    // Awaits the reply; stores it only while this notifier is still alive.
    QCoro::Task<bool> load(FakeReply* reply)
    {
        // Runs before the first wait, so a caller sees loading as true as soon as load() returns
        // its task.
        setState({state().count, true, {}, state().label});
        // The optional is empty when the notifier was released during the wait. The object may
        // already be deleted by then, so that path must return without touching state() or any
        // other member.
        const std::optional<int> value = co_await whileMounted(qCoro(reply, &FakeReply::answered));
        if (!value) {
            co_return false;
        }
        setState({*value, false, {}, state().label});
        co_return true;
    }

    // Same, but the wait throws; the guard turns it into the error text,
    // stored only while this notifier is still alive.
    QCoro::Task<> loadFailing(FakeReply* reply)
    {
        setState({state().count, true, {}, state().label});
        // Captures a checked handle instead of a bare this: the callback may run after the
        // notifier is gone, and the test of self must come before any access through it.
        const auto failed = [self = toolkit::alive(this)](const QString& text) {
            if (self) {
                self->setState({self->state().count, false, text, self->state().label});
            }
        };
        co_await toolkit::guarded(failAfter(reply), failed);
    }

    Ref ref_;

private:
    // Static, so the wait and the throw do not depend on a notifier that may be deleted in the
    // meantime.
    static QCoro::Task<int> failAfter(FakeReply* reply)
    {
        co_await qCoro(reply, &FakeReply::answered);
        throw std::runtime_error("connection reset");
    }
};

const ValueHolder<int> themeHolder("theme", 1);
// Reading through ref.watch makes this value depend on themeHolder and be computed again when that
// changes. Only 2 gives "dark"; the default 1 gives "light".
const ValueHolder<QString> themeNameHolder("themeName", [](Ref& ref) {
    return ref.watch(themeHolder) == 2 ? QStringLiteral("dark") : QStringLiteral("light");
});
const Holder<CountNotifier> keptHolder("kept", [](Ref& ref) { return std::make_unique<CountNotifier>(ref); });
// Same factory as keptHolder, but AutoRelease drops the notifier with its last watcher, while
// keptHolder's survives without one.
const Holder<CountNotifier> releasedHolder(
    "released", [](Ref& ref) { return std::make_unique<CountNotifier>(ref); }, Lifetime::AutoRelease);
// One notifier per key. The key is stored as the label, which lets a test tell the members apart.
const Family<QString, CountNotifier> perStock(
    "perStock", [](Ref& ref, const QString& code) { return std::make_unique<CountNotifier>(ref, code); });
const Holder<CountNotifier> brokenHolder("broken", [](Ref&) -> std::unique_ptr<CountNotifier> {
    throw std::runtime_error("cannot build");
});

// Carries out pending deleteLater() calls now. Tests use it to look at a released notifier both
// before and after its actual deletion.
void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class StateScopeTest : public ::testing::Test {
protected:
    // The holders are shared by the tests, but the state built from them belongs to the scope, so
    // a new scope for each test starts from the defaults.
    Scope scope;
};

TEST_F(StateScopeTest, ValueHolderNotifiesOnlyOnRealChangesAndHonoursRootOverride)
{
    EXPECT_EQ(scope.read(themeHolder), 1);
    int calls = 0;
    auto watch = scope.watch(themeHolder, nullptr, [&](int) { ++calls; });
    // 1 is the default already, so setting it is no change and the callback stays silent.
    scope.notifier(themeHolder)->set(1);
    EXPECT_EQ(calls, 0);
    scope.notifier(themeHolder)->set(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watch.state(), 3);

    Scope root;
    // The override replaces the default 1 in this scope, and the computed holder sees it too: it
    // reads 2 and yields "dark".
    root.overrideValue(themeHolder, 2);
    EXPECT_EQ(root.read(themeHolder), 2);
    EXPECT_EQ(root.read(themeNameHolder), "dark");
}

TEST_F(StateScopeTest, ComputedHolderFollowsWhatItWatches)
{
    QStringList seen;
    auto watch = scope.watch(themeNameHolder, &scope, [&](const QString& name) { seen << name; });
    EXPECT_EQ(watch.state(), "light");
    // Nobody asked for themeHolder directly; computing the name built it in the same scope.
    EXPECT_TRUE(scope.contains(themeHolder));
    scope.notifier(themeHolder)->set(2);
    // The repeated 2 adds nothing to the list: 2, 2, 1 is seen as "dark", "light".
    scope.notifier(themeHolder)->set(2);
    scope.notifier(themeHolder)->set(1);
    EXPECT_EQ(seen, (QStringList{"dark", "light"}));
    EXPECT_EQ(watch.state(), "light");
}

TEST_F(StateScopeTest, EverySetStateNotifiesEvenWithAnEqualRecord)
{
    auto watch = scope.watch(keptHolder);
    QSignalSpy spy(watch.notifier(), &toolkit::NotifierBase::changed);
    // Unlike a ValueHolder, a Notifier does not compare records: storing its own current state
    // twice signals twice.
    watch.notifier()->setState(watch.state());
    watch.notifier()->setState(watch.state());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(StateScopeTest, KeepAliveHolderOutlivesItsWatchersAndResetStartsFresh)
{
    {
        // This watch ends with the block. The count of 1 read afterwards shows that the notifier
        // was kept without a watcher.
        auto watch = scope.watch(keptHolder);
        watch.notifier()->increment();
    }
    flushDeferredDeletes();
    ASSERT_TRUE(scope.contains(keptHolder));
    EXPECT_EQ(scope.read(keptHolder).count, 1);

    QPointer<CountNotifier> old = scope.notifier(keptHolder);
    int calls = 0;
    auto watch = scope.watch(keptHolder, &scope, [&](const CountState& s) {
        ++calls;
        EXPECT_EQ(s.count, 0);
    });
    // The reset swaps in a new notifier under the existing watch and calls its callback once with
    // the fresh state. The old one is unmounted at once but still exists until deferred deletes
    // run, so it can still be asked whether it is mounted.
    scope.reset(keptHolder);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watch.state().count, 0);
    EXPECT_NE(watch.notifier(), old.data());
    EXPECT_FALSE(old->mounted());
    flushDeferredDeletes();
    EXPECT_TRUE(old.isNull());
}

TEST_F(StateScopeTest, AutoReleaseHolderIsSharedThenDeletedWithItsLastWatcher)
{
    auto first = scope.watch(releasedHolder);
    auto second = scope.watch(releasedHolder);
    ASSERT_EQ(first.notifier(), second.notifier());
    first.notifier()->increment();
    QPointer<CountNotifier> notifier = first.notifier();

    // Both watches share one notifier, so dropping the first changes nothing; dropping the second
    // unmounts it and removes the entry immediately, with only the deletion left for later.
    first.reset();
    EXPECT_TRUE(notifier->mounted());
    second.reset();
    EXPECT_FALSE(notifier->mounted());
    EXPECT_FALSE(scope.contains(releasedHolder));
    flushDeferredDeletes();
    EXPECT_TRUE(notifier.isNull());

    auto again = scope.watch(releasedHolder);
    EXPECT_EQ(again.state().count, 0);
}

TEST_F(StateScopeTest, ReadOnceOfAnUnwatchedAutoReleaseHolderReleasesItLater)
{
    // Without a watcher the notifier still lives until the event loop turns, so the read on the
    // next line finds the same one with its count of 1.
    scope.notifier(releasedHolder)->increment();
    EXPECT_EQ(scope.read(releasedHolder).count, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scope.contains(releasedHolder));

    // Watched before the loop turns: it stays.
    scope.notifier(releasedHolder)->increment();
    auto watch = scope.watch(releasedHolder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scope.contains(releasedHolder));
    EXPECT_EQ(watch.state().count, 1);
}

TEST_F(StateScopeTest, FamilyMembersAreKeyedAndReleasedOneByOne)
{
    auto a1 = scope.watch(perStock("600000"));
    auto a2 = scope.watch(perStock("600000"));
    auto b = scope.watch(perStock("000001"));
    // Two separate perStock("600000") calls name the same member, because members are found by
    // key.
    EXPECT_EQ(a1.notifier(), a2.notifier());
    EXPECT_NE(a1.notifier(), b.notifier());
    EXPECT_EQ(b.state().label, "000001");

    a1.reset();
    a2.reset();
    EXPECT_FALSE(scope.contains(perStock("600000")));
    EXPECT_TRUE(scope.contains(perStock("000001")));
}

TEST_F(StateScopeTest, ResetFamilyRenewsWatchedMembersAndReleasesTheOthers)
{
    auto a = scope.watch(perStock("600000"));
    a.notifier()->increment();
    // Used but never watched, so resetFamily has nobody to renew it for and releases it. The
    // watched member is replaced by a fresh one with count 0.
    scope.notifier(perStock("000001"))->increment();
    scope.resetFamily(perStock);
    EXPECT_EQ(a.state().count, 0);
    flushDeferredDeletes();
    EXPECT_TRUE(scope.contains(perStock("600000")));
    EXPECT_FALSE(scope.contains(perStock("000001")));
}

TEST_F(StateScopeTest, SelectNotifiesOnlyWhenTheSelectedPartChanges)
{
    auto keep = scope.watch(keptHolder);
    QList<bool> loadingSeen;
    auto watch = scope.select(
        keptHolder, [](const CountState& s) { return s.loading; }, &scope,
        [&](bool loading) { loadingSeen << loading; });
    keep.notifier()->increment(); // loading stays false
    // Count changes from 1 to 5 to 6 while loading goes false, true, true, false. Only the two
    // flips of loading reach the callback.
    keep.notifier()->setState({5, true, {}, {}});
    keep.notifier()->setState({6, true, {}, {}});
    keep.notifier()->setState({6, false, {}, {}});
    EXPECT_EQ(loadingSeen, (QList<bool>{true, false}));
}

TEST_F(StateScopeTest, WatcherContextGoneOrCallbackThrowingIsHarmless)
{
    auto context = std::make_unique<QObject>();
    int calls = 0;
    auto watch = scope.watch(keptHolder, context.get(), [&](const CountState&) { ++calls; });
    // Must exist before the first increment, since the throwing watcher logs its warning during
    // that call.
    const veldrun::testing::ExpectQtWarning logged(QStringLiteral("a state watcher failed"));
    auto throwing = scope.watch(keptHolder, &scope, [](const CountState&) { throw std::runtime_error("bad view"); });
    scope.notifier(keptHolder)->increment();
    // With its context gone the first watcher is no longer called, so calls stays at 1 while the
    // state goes on to 2.
    context.reset();
    scope.notifier(keptHolder)->increment();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scope.read(keptHolder).count, 2);
}

TEST_F(StateScopeTest, FailingFactoryLeavesNothingBehind)
{
    EXPECT_THROW(scope.watch(brokenHolder), std::runtime_error);
    // An exception from the factory reaches the caller and leaves no half-built entry in the
    // scope.
    EXPECT_FALSE(scope.contains(brokenHolder));
}

TEST_F(StateScopeTest, NotifiersKeepTheRefThatMadeThem)
{
    auto watch = scope.watch(keptHolder);
    EXPECT_EQ(watch.notifier()->ref_.scope(), &scope);
    // The stored ref stays usable after construction and can read other holders of the same scope.
    EXPECT_EQ(watch.notifier()->ref_.read(themeHolder), 1);
}

TEST(StateScopeLifetime, WatchesOutlivingTheirScopeBecomeEmpty)
{
    auto scope = std::make_unique<Scope>();
    auto watch = scope->watch(releasedHolder);
    QPointer<CountNotifier> notifier = watch.notifier();
    QSignalSpy disposed(notifier.data(), &toolkit::NotifierBase::disposed);
    // Destroying the scope deletes its notifiers directly, with no deferred step: the pointer is
    // null on return. The watch turns false, and resetting it afterwards is still allowed.
    scope.reset();
    EXPECT_EQ(disposed.count(), 1);
    EXPECT_TRUE(notifier.isNull());
    EXPECT_FALSE(watch);
    watch.reset();
}

// A service reply that arrives after the notifier was released changes
// nothing and does not crash; one that arrives in time is stored.
TEST_F(StateScopeTest, AsyncCompletionAfterReleaseChangesNothing)
{
    FakeReply reply;
    auto watch = scope.watch(releasedHolder);
    QPointer<CountNotifier> notifier = watch.notifier();
    auto task = notifier->load(&reply);
    EXPECT_TRUE(notifier->state().loading);

    // Released and really deleted before the answer, so the coroutine resumes without its notifier
    // and must return false.
    watch.reset();
    flushDeferredDeletes();
    ASSERT_TRUE(notifier.isNull());
    emit reply.answered(42);
    EXPECT_FALSE(QCoro::waitFor(task));

    auto fresh = scope.watch(releasedHolder);
    // The same reply object serves a fresh notifier, which stores the new answer 7 and ends
    // loading.
    auto second = fresh.notifier()->load(&reply);
    emit reply.answered(7);
    EXPECT_TRUE(QCoro::waitFor(second));
    EXPECT_EQ(fresh.state().count, 7);
    EXPECT_FALSE(fresh.state().loading);
}

TEST_F(StateScopeTest, ReleasedButNotYetDeletedNotifierIgnoresTheCompletion)
{
    FakeReply reply;
    auto watch = scope.watch(releasedHolder);
    QPointer<CountNotifier> notifier = watch.notifier();
    auto task = notifier->load(&reply);
    watch.reset(); // disposed, deletion still pending
    // The object still exists here, so a check for null alone would let the answer through. Being
    // unmounted must be enough to stop it, and no changed signal may follow.
    ASSERT_FALSE(notifier.isNull());
    QSignalSpy spy(notifier.data(), &toolkit::NotifierBase::changed);
    emit reply.answered(42);
    EXPECT_FALSE(QCoro::waitFor(task));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(StateScopeTest, GuardTurnsAnEscapedExceptionIntoTheErrorText)
{
    FakeReply reply;
    auto watch = scope.watch(keptHolder);
    auto task = watch.notifier()->loadFailing(&reply);
    EXPECT_TRUE(watch.state().loading);
    // The answered value is ignored; the signal only releases the wait, after which failAfter
    // throws and the guard passes the text on.
    emit reply.answered(1);
    QCoro::waitFor(task);
    EXPECT_FALSE(watch.state().loading);
    EXPECT_EQ(watch.state().error, "connection reset");

    // Released while failing: nothing is touched.
    auto gone = scope.watch(releasedHolder);
    QPointer<CountNotifier> notifier = gone.notifier();
    auto late = notifier->loadFailing(&reply);
    gone.reset();
    flushDeferredDeletes();
    emit reply.answered(1);
    QCoro::waitFor(late);
    EXPECT_TRUE(notifier.isNull());
}

TEST(Guard, SyncBodyReportsItsExceptionText)
{
    QString seen;
    // Returns true when the body completes and false when it throws. The text comes from what(),
    // or is "unknown error" for a thrown value that is not a std::exception, such as the int
    // below.
    EXPECT_TRUE(toolkit::guard([] {}, [&](const QString& t) { seen = t; }));
    EXPECT_FALSE(toolkit::guard([] { throw std::runtime_error("boom"); }, [&](const QString& t) { seen = t; }));
    EXPECT_EQ(seen, "boom");
    EXPECT_FALSE(toolkit::guard([] { throw 5; }, [&](const QString& t) { seen = t; }));
    EXPECT_EQ(seen, "unknown error");
}

} // namespace

#include "state_scope_test.moc"
