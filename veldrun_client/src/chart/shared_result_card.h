#pragma once
// The card that sums up a finished training session: victory or defeat by
// the sign of the return rate, the rate in large type, total assets, the
// number of trades, the stock, the brand and a QR code of the share link.
// It looks the same in both themes (always on white). Built from the result
// record {"r", "a", "c", "s"} of a session or of a shared link.

#include "veldrun_client/src/model/json_value.h"

#include <QString>
#include <QWidget>

namespace veldrun {

class PageContext;
class PageLabel;
class QrCodeView;

class SharedResultCard : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kWinColor{0xFF33BD65u};
    static inline const QColor kLossColor{0xFFF54346u};

    // `link` is the QR code's text; empty: no code.
    SharedResultCard(const PageContext& context, const JsonObject& result, const QString& link, QWidget* parent);

    // "r" read as a number: its text ("0" when absent), 0 when unreadable.
    [[nodiscard]] static double rateOf(const JsonObject& result);
    // A win is a rate of 0 or more.
    [[nodiscard]] static bool isWin(const JsonObject& result) { return rateOf(result) >= 0; }
    // "+12.5%", "+0.0%", "-3.25%".
    [[nodiscard]] static QString rateText(const JsonObject& result);
    // The text of a key; a number as written, "null" when missing.
    [[nodiscard]] static QString fieldText(const JsonObject& result, const char* key);

    // The QR code; null while there is no link.
    [[nodiscard]] QrCodeView* qrCode() const;
    // Shows `link` as the QR code; empty: none.
    void setLink(const QString& link);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PageContext& context_;
    QColor color_;
    QWidget* header_ = nullptr;
    QrCodeView* qr_ = nullptr;
};

} // namespace veldrun
