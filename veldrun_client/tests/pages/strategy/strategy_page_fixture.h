#pragma once
// The page fixture for the strategy pages: the home tab (the strategy lab)
// loads the strategies and the newest signals at start; those loads are
// awaited and dropped from the request log, so a test sees only its own.

#include "veldrun_client/src/pages/strategy/strategy_detail_page.h"
#include "veldrun_client/src/provider/signal_notifier.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <gtest/gtest.h>

namespace veldrun::testing {

class StrategyPageFixture : public PageFixture {
protected:
    static inline const QString kStrategyList = QStringLiteral("/api/v1/strategy/list");
    static inline const QString kRecentSignals = QStringLiteral("/api/v1/signals/recent");

    void SetUp() override
    {
        PageFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(waitForRequest(kStrategyList));
        ASSERT_TRUE(waitForRequest(kRecentSignals));
        ASSERT_TRUE(settled());
        double_.clearRequests();
    }

    // No strategy or signal request is running, nor the detail load of a
    // detail page.
    bool settled()
    {
        return waitUntil(
            [&] {
                for (const StrategyDetailPage* page : app->findChildren<StrategyDetailPage*>()) {
                    if (root_->read(strategyDetailProvider(page->id())).isLoading) {
                        return false;
                    }
                }
                return !root_->read(strategyProvider).isLoading && !root_->read(signalProvider).isLoading;
            },
            5000);
    }
};

} // namespace veldrun::testing
