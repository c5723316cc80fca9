#pragma once
// The dialogs of the profile page: the nickname editor, the language choice
// and the contact sheet.

#include "veldrun_client/src/pages/profile/profile_widgets.h"

#include <QLineEdit>
#include <QString>

#include <functional>
#include <vector>

namespace veldrun {

class AppButton;
class LoadingWidget;

// "Edit Profile": the nickname field (focused, preset, at most 20
// characters), Cancel and Confirm. Enter confirms, Esc and the back key
// close the dialog as Cancel does; none of them acts while saving, when
// Confirm shows a ring instead of its label.
class EditProfileDialog : public DialogCard {
    Q_OBJECT
public:
    static constexpr int kMaxNicknameLength = 20;

    EditProfileDialog(const PageContext& context, const QString& fullName, QWidget* parent = nullptr);

    void setSaving(bool saving);
    [[nodiscard]] bool isSaving() const { return saving_; }

signals:
    void confirmed(const QString& text);
    void cancelled();

private:
    QLineEdit* field_ = nullptr;
    AppButton* cancel_ = nullptr;
    AppButton* confirm_ = nullptr;
    LoadingWidget* ring_ = nullptr;
    bool saving_ = false;
};

// "Language": one box per supported language, the current one ticked, and
// Cancel.
class LanguageDialog : public DialogCard {
    Q_OBJECT
public:
    struct Option {
        QString languageCode; // "zh", "en"
        Message label;
    };
    // Simplified Chinese, then English.
    static const std::vector<Option>& options();

    // `current`: the language code of the chosen locale, "" for none.
    LanguageDialog(const PageContext& context, const QString& current, QWidget* parent = nullptr);

signals:
    void chosen(const QString& languageCode, Message label);
    void cancelled();
};

// The contact sheet's rows: one per configured address, then the ticket row.
class ContactSheet : public DialogCard {
    Q_OBJECT
public:
    struct Address {
        QString url;
        Message label;
        char16_t glyph;
        QString name; // object name of its row
    };

    ContactSheet(const PageContext& context, const std::vector<Address>& addresses, QWidget* parent = nullptr);

signals:
    void addressChosen(const QString& url);
    void ticketChosen();
};

} // namespace veldrun
