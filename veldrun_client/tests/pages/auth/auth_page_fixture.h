/*
 * Gives the auth tests a signed-out app, ways to fill in its forms, and a view of what those forms
 * sent. A test types through `fill`, presses a button with the inherited helpers, then looks up
 * the request in the double's log by one of the paths named here. The body lookups take the latest
 * request to a path, so the test must first wait until it has been sent.
 */
#pragma once
// Signed-out pages against the double, with helpers for the auth forms.

#include "testing/service_double/src/service_state.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace veldrun::testing {

class AuthPageFixture : public SignedOutPageFixture {
protected:
    static inline const QString kLogin = QStringLiteral("/api/v1/app/login");
    static inline const QString kSignup = QStringLiteral("/api/v1/app/signup");
    static inline const QString kSendCode = QStringLiteral("/api/v1/app/send-verification-code");
    static inline const QString kReset = QStringLiteral("/api/v1/app/password-recovery/reset");
    static inline const QString kMe = QStringLiteral("/api/v1/app/me");

    [[nodiscard]] QLineEdit* edit(const QString& name) const { return find<QLineEdit>(name); }
    [[nodiscard]] QPushButton* button(const QString& name) const { return find<QPushButton>(name); }
    [[nodiscard]] QString text(const QString& name) const
    {
        const QLineEdit* field = edit(name);
        // Tells a missing input apart from an empty one in a failed comparison.
        return field != nullptr ? field->text() : QStringLiteral("<missing>");
    }
    // Replaces the text of an input as if typed.
    void fill(const QString& name, const QString& text)
    {
        QLineEdit* field = edit(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        // Cleared first, as typing would add to the old text; an empty `text` just leaves the
        // field empty.
        field->clear();
        if (!text.isEmpty()) {
            ASSERT_TRUE(type(field, text));
        }
    }
    // Runs the event loop until `done` holds.

    [[nodiscard]] nlohmann::json lastJsonBody(const QString& path) const
    {
        const auto request = double_.lastRequestTo(path);
        // With exceptions off, a malformed body yields a discarded value instead of throwing; no
        // request yields null.
        return request ? nlohmann::json::parse(request->body.toStdString(), nullptr, false) : nlohmann::json();
    }
    [[nodiscard]] QUrlQuery lastFormBody(const QString& path) const
    {
        const auto request = double_.lastRequestTo(path);
        return request ? QUrlQuery(QString::fromUtf8(request->body)) : QUrlQuery();
    }
    [[nodiscard]] int requestCount(const QString& path) const
    {
        return static_cast<int>(double_.requestsTo(path).size());
    }
};

} // namespace veldrun::testing
