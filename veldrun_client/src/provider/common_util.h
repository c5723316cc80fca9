#pragma once
// Number texts of the pages and the wide-layout test.

#include "veldrun_client/src/model/training/train_type.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

class QWidget;

namespace toolkit {
class Scope;
} // namespace toolkit

namespace veldrun {

class CommonUtil {
public:
    static constexpr int kWideScreenWidth = 900;

    // Below this magnitude a value counts as zero.
    static constexpr double kZeroEpsilon = 1e-9;

    // Whether the window of `widget` is wider than 900 logical pixels.
    [[nodiscard]] static bool isWidthScreen(const QWidget* widget);
    [[nodiscard]] static bool isWidthScreen(int windowWidth) { return windowWidth > kWideScreenWidth; }

    // A price: "--" for none or zero, units from the first thousand.
    [[nodiscard]] static QString formatPrice(std::optional<double> value, int precision = 2);
    // A count: no decimals below the first unit, 2 with a unit.
    [[nodiscard]] static QString formatNum(std::optional<double> value, bool allowZero = false);
    // A price change: "+" before a gain, zero shown.
    [[nodiscard]] static QString formatChangePrice(std::optional<double> value);
    // A value already in percent with `precision` decimals and "%".
    [[nodiscard]] static QString formatPercent(std::optional<double> value, int precision = 2);

    // The shared formatter: "--" for none (and for |value| < 1e-9 unless
    // `allowZero`); in Chinese 亿 and 万, else B, M and K, with `precision`
    // decimals and trailing zeros dropped; without a unit `precision`
    // decimals (none when `isInteger`) kept as they are. Ties round half away
    // from zero on the decimal value; a value that is not finite gives "--".
    [[nodiscard]] static QString internalFormat(std::optional<double> value, int precision, bool allowZero = false,
                                                bool isInteger = false, bool showSign = false);

    // Starts a session for the signed-in user behind the loading overlay and
    // opens its training page from `context` on that session (pushed;
    // replacing the current page with `restart`). Anyone
    // not signed in goes to "/login". A failure is a toast; nothing throws.
    // `ref` is the state scope (the root one when null).
    static QCoro::Task<void> onStartTraining(QWidget* context, toolkit::Scope* ref, TrainType trainType,
                                             bool restart = false, std::optional<QString> startDate = std::nullopt,
                                             std::optional<QString> tsCode = std::nullopt);

    // `value` with exactly `digits` decimals, ties half away from zero on its
    // shortest decimal text; none when not finite.
    [[nodiscard]] static std::optional<QString> toFixed(double value, int digits);
};

} // namespace veldrun
