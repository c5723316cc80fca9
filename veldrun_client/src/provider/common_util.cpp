/*
 * Turns numbers into the short texts the pages show and opens training pages. The price, count and
 * change formatters share one path: missing or non-finite values become "--", the magnitude picks
 * the unit, and the decimal is scaled and rounded before sign and unit are put round it.
 * Percentages take a shorter way without units. Starting a training suspends while the session is
 * requested, so scope and caller are checked again before a page opens.
 */
#include "veldrun_client/src/provider/common_util.h"

#include "lumo_kline/src/model/decimal.h"
#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/busy_cover.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/failure_text.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <cmath>
#include <optional>

namespace veldrun {

namespace {

const QString& commonUtilMissingText()
{
    static const QString text = QStringLiteral("--");
    return text;
}

struct CommonUtilUnit {
    int exponent = 0; // divisor 10^exponent; 0: no unit
    QString text;
};

// Expects a magnitude: a negative number would reach no threshold and get no unit. The language is
// told by its own text for 10^8, so 250000 gives exponent 4 where that text is 亿 and exponent 3
// elsewhere. Thresholds are inclusive and tested from the largest down.
CommonUtilUnit commonUtilUnitFor(double magnitude)
{
    const S& s = S::current();
    if (s.hundredMillion() == QStringLiteral("亿")) {
        if (magnitude >= 1e8) {
            return {8, s.hundredMillion()};
        }
        if (magnitude >= 1e4) {
            return {4, s.tenThousand()};
        }
        return {};
    }
    if (magnitude >= 1e9) {
        return {9, QStringLiteral("B")};
    }
    if (magnitude >= 1e6) {
        return {6, s.million()};
    }
    if (magnitude >= 1e3) {
        return {3, s.thousand()};
    }
    return {};
}

QString commonUtilCutZeros(QString text)
{
    // Without a point the zeros belong to the number: "120" must not become "12". With one, "1.50"
    // becomes "1.5", and "2.00" first "2." and then "2".
    if (!text.contains(QLatin1Char('.'))) {
        return text;
    }
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

// Whether `widget` still lies on one of the router's pages or in its shell.
bool commonUtilMounted(const QPointer<QWidget>& widget)
{
    if (widget.isNull()) {
        return false;
    }
    const toolkit::Router* router = globalNavigatorKey().router();
    if (router == nullptr) {
        return true;
    }
    // The widget may sit deep inside a page, so its parents are walked until a page or the shell
    // is met.
    for (const QWidget* w = widget.data(); w != nullptr; w = w->parentWidget()) {
        if (router->contains(w) || w == router->shell()) {
            return true;
        }
    }
    return false;
}

void commonUtilToast(toolkit::Scope* scope, const QString& text)
{
    toolkit::guard(
        [&] {
            if (const auto& feedback = scope->read(uiFeedbackProvider)) {
                feedback->showToast(text);
            }
        },
        toolkit::Dropped{"showing a toast"});
}

} // namespace

QCoro::Task<void> CommonUtil::onStartTraining(QWidget* context, toolkit::Scope* ref, TrainType trainType, bool restart,
                                              std::optional<QString> startDate, std::optional<QString> tsCode)
{
    // Both may be deleted while the start is awaited; these pointers then turn null, where the raw
    // arguments would dangle.
    const QPointer<QWidget> caller(context);
    const QPointer<toolkit::Scope> scope(ref != nullptr ? ref : globalNavigatorKey().ref());
    if (scope.isNull()) {
        co_return;
    }
    // Stays false when the read fails, so that case goes to the login page as well.
    bool signedIn = false;
    toolkit::guard([&] { signedIn = scope->notifier(authProvider)->hasSession(); },
                   toolkit::Dropped{"reading the sign-in"});
    if (!signedIn) {
        if (toolkit::Router* router = globalNavigatorKey().router()) {
            router->go(AppLocations::login);
        }
        co_return;
    }
    // A page the app opens by itself meanwhile (a battle begun) is not
    // covered by the training's.
    const toolkit::Router* atStart = globalNavigatorKey().router();
    const std::uint64_t mark = atStart != nullptr ? atStart->unaskedMark() : 0;
    std::optional<BusyCover> busy(std::in_place, globalNavigatorKey().overlay(), S::current().enteringTraining());
    // A fresh session each time: a session played again starts anew, and
    // the training page takes this one over with its location.
    const SessionHandle session = SessionHandle::create(*scope);
    LoadOutcome started;
    try {
        // `tsCode` is passed without being moved, since the page's location needs it again after
        // the wait.
        auto start = session.notifier()->startTraining(trainType, startDate, tsCode);
        started = co_await std::move(start);
    } catch (...) {
        started = LoadOutcome::failed(thrownFailureText(std::current_exception(), "starting a training session"));
    }
    // Taken away before the outcome is looked at, so the cover is gone on every path below, an
    // outdated start included.
    busy.reset();
    if (scope.isNull()) {
        co_return;
    }
    if (started.outdated) {
        co_return;
    }
    if (started.failure) {
        commonUtilToast(scope.data(), started.failure->isEmpty() ? S::current().enterFailed() : *started.failure);
        co_return;
    }
    toolkit::Router* router = globalNavigatorKey().router();
    // The session has started, but its page opens only if the caller is still on show and no page
    // opened by itself since `mark` was taken.
    if (router == nullptr || !commonUtilMounted(caller) || router->openedUnaskedSince(mark)) {
        co_return;
    }
    const QString location = AppLocations::training(trainType, tsCode, QDateTime::currentMSecsSinceEpoch());
    if (restart) {
        router->replace(location, session);
    } else {
        router->push(location, session);
    }
}

bool CommonUtil::isWidthScreen(const QWidget* widget)
{
    return widget != nullptr && isWidthScreen(widget->window()->width());
}

std::optional<QString> CommonUtil::toFixed(double value, int digits)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return QString::fromStdString(lumo_kline::Decimal::fromDouble(value).toStringAsFixed(digits));
}

QString CommonUtil::internalFormat(std::optional<double> value, int precision, bool allowZero, bool isInteger,
                                   bool showSign)
{
    if (!value.has_value() || !std::isfinite(*value)) {
        return commonUtilMissingText();
    }
    const double v = *value;
    const double magnitude = std::abs(v);
    if (!allowZero && magnitude < kZeroEpsilon) {
        return commonUtilMissingText();
    }
    QString sign;
    // The sign comes from the value, the digits from its magnitude. Zero gets no sign even with
    // `showSign`: an allowed 0 at precision 2 reads "0.00".
    if (v < 0) {
        sign = QStringLiteral("-");
    } else if (v > 0 && showSign) {
        sign = QStringLiteral("+");
    }
    const CommonUtilUnit unit = commonUtilUnitFor(magnitude);
    const lumo_kline::Decimal m = lumo_kline::Decimal::fromDouble(magnitude);
    if (unit.exponent == 0) {
        return sign + QString::fromStdString(m.toStringAsFixed(isInteger ? 0 : precision));
    }
    // `isInteger` has no say once there is a unit, and only here are trailing zeros cut: 1500 at
    // precision 2 becomes "1.5" before the thousand text, while 12.5 without a unit stays "12.50".
    const lumo_kline::Decimal scaled = m / lumo_kline::Decimal::pow10(unit.exponent);
    return sign + commonUtilCutZeros(QString::fromStdString(scaled.toStringAsFixed(precision))) + unit.text;
}

QString CommonUtil::formatPrice(std::optional<double> value, int precision)
{
    return internalFormat(value, precision);
}

QString CommonUtil::formatNum(std::optional<double> value, bool allowZero)
{
    return internalFormat(value, 2, allowZero, true);
}

QString CommonUtil::formatChangePrice(std::optional<double> value)
{
    return internalFormat(value, 2, true, false, true);
}

QString CommonUtil::formatPercent(std::optional<double> value, int precision)
{
    if (!value.has_value()) {
        return commonUtilMissingText();
    }
    // Infinity and NaN give no text here and end as "--", like a missing value; 12.5 at precision
    // 2 gives "12.50%".
    const auto text = toFixed(*value, precision);
    return text ? *text + QStringLiteral("%") : commonUtilMissingText();
}

} // namespace veldrun
