#pragma once
// The service double with the demo trader signed in, for notifier tests.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <QTest>

#include <qcoro/qcorotask.h>

#include <utility>

namespace veldrun::testing {

// Runs the event loop until the task is done.
template <class T>
T finish(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

class SignedInFixture : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        signIn(service_double::ServiceState::traderEmail());
    }

    void signIn(const QString& email) { storeToken(double_.state().issueToken(email)); }
};

// The notifier of `holder`, watched from the root scope for the whole test.
template <class N, const toolkit::Holder<N>& holder>
class WatchedNotifierFixture : public SignedInFixture {
protected:
    void SetUp() override
    {
        SignedInFixture::SetUp();
        watch = root_->watch(holder);
    }

    N& notifier() { return *watch.notifier(); }
    const typename N::State& state() { return watch.state(); }

    toolkit::Watch<N> watch;
};

// The member of `family` for one stock code, watched for the whole test.
template <class N, const toolkit::Family<QString, N>& family>
class WatchedMemberFixture : public SignedInFixture {
protected:
    void SetUp() override
    {
        SignedInFixture::SetUp();
        watch = root_->watch(family(QStringLiteral("600101.VX")));
    }

    N& notifier() { return *watch.notifier(); }
    const typename N::State& state() { return watch.state(); }

    toolkit::Watch<N> watch;
};

} // namespace veldrun::testing
