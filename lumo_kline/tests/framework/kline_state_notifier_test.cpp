/*
 * Checks when KlineStateNotifier calls its listeners and what remains after dispose. setValue
 * notifies only on a change, while updateValue and notifyListeners do so regardless. Disposal
 * drops the listeners and freezes the value, and listeners may remove others or dispose the
 * notifier during a notification.
 */
#include "lumo_kline/src/utils/kline_state_notifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo_kline {
namespace {

TEST(KlineStateNotifierTest, AssignmentNotifiesOnChangeOnlyUpdateValueAlways)
{
    KlineStateNotifier<int> notifier(1);
    std::vector<int> seen;
    notifier.addListener([&] { seen.push_back(notifier.value()); });

    // Equal to the stored value, so nothing is sent. The three calls after it each add one 2.
    notifier.setValue(1);
    EXPECT_TRUE(seen.empty());
    notifier.setValue(2);
    notifier.updateValue(2);
    notifier.notifyListeners();
    EXPECT_EQ(seen, (std::vector<int>{ 2, 2, 2 }));
}

TEST(KlineStateNotifierTest, DisposedNotifierKeepsItsValueAndIgnoresEveryCall)
{
    KlineStateNotifier<std::string> notifier("last");
    int calls = 0;
    notifier.addListener([&] { ++calls; });
    notifier.dispose();

    notifier.setValue("other");
    notifier.updateValue("other");
    notifier.notifyListeners();
    // A disposed notifier registers nothing and returns the id 0.
    EXPECT_EQ(notifier.addListener([&] { ++calls; }), 0u);
    notifier.notifyListeners();
    notifier.dispose();

    EXPECT_EQ(notifier.value(), "last");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(notifier.isDisposed());
    EXPECT_FALSE(notifier.hasListeners());
}

TEST(KlineStateNotifierTest, ListenerRemovedOrDisposedDuringANotificationIsNotCalled)
{
    KlineStateNotifier<int> notifier(0);
    std::vector<std::string> calls;
    // Captured by reference because the id exists only after the second listener is added; the
    // first listener reads it when called.
    KlineStateNotifier<int>::ListenerId second = 0;
    notifier.addListener([&] {
        calls.push_back("first");
        notifier.removeListener(second);
    });
    second = notifier.addListener([&] { calls.push_back("second"); });
    notifier.updateValue(1);
    EXPECT_EQ(calls, (std::vector<std::string>{ "first" }));

    calls.clear();
    KlineStateNotifier<int> disposing(0);
    disposing.addListener([&] {
        calls.push_back("disposer");
        disposing.dispose();
    });
    disposing.addListener([&] { calls.push_back("late"); });
    disposing.updateValue(1);
    EXPECT_EQ(calls, (std::vector<std::string>{ "disposer" }));
}

} // namespace
} // namespace lumo_kline
