/*
 * Shows either a signed-out view with a login button or the signed-in profile, and runs the
 * actions started there. The constructor builds both views, then watches the auth and theme
 * providers. Their changes come back through render and renderTheme, so the actions change the
 * providers and leave the user and theme widgets to these two. The longer actions are coroutines:
 * they keep what they need in locals or by-value parameters, and those that use the page after
 * waiting check a QPointer first. shownUser_ and renaming_ carry the page over a rename, during
 * which the auth state may have no user.
 */
#include "veldrun_client/src/pages/profile/profile_page.h"

#include "toolkit/src/dialog_result.h"
#include "toolkit/src/guard.h"
#include "toolkit/src/locale.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/router.h"
#include "toolkit/src/visibility_tracker.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/config/theme_manager.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/bounded_wait.h"
#include "veldrun_client/src/core/busy_cover.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/pages/profile/profile_dialogs.h"
#include "veldrun_client/src/pages/profile/profile_widgets.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/provider/user_state.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/card.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_column.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_start.h"
#include "veldrun_client/src/widget/page_toast.h"
#include "veldrun_client/src/widget/toggle_switch.h"

#include <QEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace veldrun {

namespace {

// The bytes are read as UTF-8, which is what QString::fromStdString expects.
QString fromStd(const std::string& value)
{
    return QString::fromStdString(value);
}

// A Material glyph of a design size as a label in the theme's grey.
QLabel* glyphLabel(const PageContext& context, char16_t glyph, double designSize, QWidget* parent)
{
    // The glyph is a single UTF-16 unit, so it becomes a one-character text that the icon font set
    // below turns into a picture.
    auto* label = new QLabel(QString(QChar(glyph)), parent);
    followScale(label, context, [label, designSize](const PageMetrics& metrics) {
        label->setFont(MaterialIcons::font(metrics.ri(designSize)));
    });
    setTextColor(label, &LKTheme::grey);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The text under `field` of "website_url"; "" when absent or not a text.
QString websiteAddress(const SystemConfigNotifier& config, const QString& field)
{
    // The type is checked before get, because nlohmann::json throws when a number or an object is
    // asked for as a string. A setting of the wrong type thus counts as absent.
    const std::optional<JsonValue> value = config.getValue(QStringLiteral("website_url"), field);
    return value.has_value() && value->json().is_string() ? QString::fromStdString(value->json().get<std::string>())
                                                           : QString();
}

} // namespace

ProfilePage::ProfilePage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("profilePage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    stack_ = new QStackedLayout(this);
    // Both views are built before the watches start: render and renderTheme use their widgets
    // without null checks.
    signedOut_ = buildSignedOut();
    signedIn_ = buildSignedIn();
    stack_->addWidget(signedOut_);
    stack_->addWidget(signedIn_);

    auth_ = context_.scope().watch(authProvider, this, [this](const AuthState&) { render(); });
    theme_ = context_.scope().watch(themeProvider, this, [this](const LKTheme* theme) { renderTheme(theme); });
    // A page whose context is not attached gets no tracker, so nothing reloads its user when it
    // comes into view.
    if (context_.attached()) {
        tracker_ = reloadWhenVisible(context_, this, [this] { onFullyVisible(); });
    }
    // The first drawing is done by hand, from the states the two watches hold by now, so that the
    // page does not wait for a change.
    render();
    renderTheme(theme_.state());
    // Laid out again when the lengths scale; the wide body's cap stays in
    // logical pixels.
    followScale(this, context_, [this](const PageMetrics&) { applyWidth(); });
}

QWidget* ProfilePage::buildSignedOut()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("profileSignedOut"));
    auto* icon = glyphLabel(context_, material_icons::accountCircle, 96, view);
    auto* title = new PageLabel(context_, &S::youAreNotLoggedIn, 20, 600, view);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    auto* hint = new PageLabel(context_, &S::loginToViewInfo, 14, 400, view);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    setTextColor(hint, &LKTheme::dimText);
    auto* login = new AppButton(AppButton::Kind::filled, &S::loginNow, view, AppButton::formStyle());
    login->setObjectName(QStringLiteral("loginNowButton"));
    login->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(login, &QPushButton::clicked, this, [this] { context_.router().go(AppLocations::login); });

    auto* layout = new QVBoxLayout(view);
    // This stretch and its twin at the end share the spare height, which keeps the group in the
    // vertical middle.
    layout->addStretch(1);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addWidget(login, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    followScale(view, context_, [layout, login](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.ri(32), 0, metrics.ri(32), 0);
        layout->setSpacing(metrics.hi(12));
        login->setFixedWidth(metrics.ri(200));
    });
    return view;
}

// Both headers go into the same column, one above the other, and applyWidth hides one of them; the
// cards below are shared by the narrow and the wide layout.
QWidget* ProfilePage::buildSignedIn()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("profileSignedIn"));
    appBar_ = new PageAppBar(context_, &S::personalCenter, view, PageAppBar::account());
    column_ = new PageColumn(context_, view);
    stackUnderBar(view, appBar_, column_);

    QVBoxLayout* column = column_->column();
    mobileHeader_ = new ProfileHeader(context_, ProfileHeader::narrow(), column_->widget());
    pcHeader_ = buildWideHeader();
    column->addWidget(mobileHeader_);
    column->addWidget(pcHeader_);

    // The order of the calls is the order on screen: a gap of 20 design units, the heading, then a
    // gap of 8 before the card that the caller adds next.
    auto addHeading = [this, column](Message message) {
        auto* heading = new PageLabel(context_, message, 13, 700, column_->widget());
        heading->setWordWrap(true);
        setTextColor(heading, &LKTheme::grey);
        addScaledSpacing(column, heading, [](const PageMetrics& metrics) { return metrics.hi(20); });
        column->addWidget(heading);
        addScaledSpacing(column, heading, [](const PageMetrics& metrics) { return metrics.hi(8); });
    };

    addHeading(&S::training);
    auto* training = new Card(context_, column_->widget());
    connect(addMenuRow(training, QStringLiteral("statisticsRow"), material_icons::barChart, &S::statisticalAnalysis),
            &QAbstractButton::clicked, this, [this] { context_.router().push(AppLocations::trainingStatistics); });
    connect(addMenuRow(training, QStringLiteral("historyRow"), material_icons::history, &S::trainingHistory),
            &QAbstractButton::clicked, this, [this] { context_.router().push(AppLocations::trainingHistory); });
    connect(addMenuRow(training, QStringLiteral("inviteRow"), material_icons::people, &S::shareReferral),
            &QAbstractButton::clicked, this, [this] { context_.router().push(AppLocations::shareReferral); });
    column->addWidget(training);

    addHeading(&S::preferenceSettings);
    auto* preferences = new Card(context_, column_->widget());
    themeRow_ = addMenuRow(preferences, QStringLiteral("themeRow"), material_icons::darkMode, &S::enableDarkMode);
    themeSwitch_ = new ToggleSwitch(context_, themeRow_);
    themeSwitch_->setObjectName(QStringLiteral("themeSwitch"));
    themeRow_->setTrailing(themeSwitch_);
    // The click carries the switch's new state. The handler sets just the theme mode; the row's
    // glyph and title follow through renderTheme. Its setChecked call does not emit clicked, so
    // the two cannot set each other off in a loop.
    connect(themeSwitch_, &QAbstractButton::clicked, this,
            [](bool on) { ThemeManager::swithThemeMode(on ? ThemeMode::dark : ThemeMode::light); });
    connect(addMenuRow(preferences, QStringLiteral("contactRow"), material_icons::supportAgent, &S::contactSupport),
            &QAbstractButton::clicked, this, &ProfilePage::showContactSheet);
    connect(addMenuRow(preferences, QStringLiteral("editProfileRow"), material_icons::edit, &S::editProfile),
            &QAbstractButton::clicked, this, &ProfilePage::showEditDialog);
    connect(addMenuRow(preferences, QStringLiteral("languageRow"), material_icons::language, &S::languageSettings),
            &QAbstractButton::clicked, this, &ProfilePage::showLanguageDialog);
    connect(addMenuRow(preferences, QStringLiteral("aboutRow"), material_icons::infoOutline, &S::aboutUs),
            &QAbstractButton::clicked, this, [this] { context_.router().push(AppLocations::about); });
    column->addWidget(preferences);

    auto* signOut = new AppButton(AppButton::Kind::outlined, &S::logout, column_->widget(), AppButton::accountStyle());
    signOut->setColour(AppButton::fixed(kDangerColor));
    signOut->setObjectName(QStringLiteral("logoutButton"));
    // The handler does not wait for the logout. The coroutine goes on by itself after its task
    // object is dropped.
    connect(signOut, &QPushButton::clicked, this, [this] { (void)logout(); });
    addScaledSpacing(column, signOut, [](const PageMetrics& metrics) { return metrics.hi(28); });
    column->addWidget(signOut);
    return view;
}

// The row is returned so that the caller can connect its click or, as for the theme row, keep it
// and change it later.
MenuRow* ProfilePage::addMenuRow(Card* card, const QString& name, char16_t glyph, QString (S::*title)() const)
{
    auto* row = new MenuRow(context_, glyph, title, card);
    row->setObjectName(name);
    card->addRow(row);
    return row;
}

ProfileHeader* ProfilePage::buildWideHeader()
{
    auto* header = new ProfileHeader(context_, ProfileHeader::wide(), column_->widget());
    pcSettings_ = new AppButton(AppButton::Kind::icon, nullptr, header, AppButton::formStyle());
    pcSettings_->setObjectName(QStringLiteral("profileSettingsButton"));
    pcSettings_->setGlyph(material_icons::settingsOutlined);
    // Set as plain text, unlike the labels built from a message, so changeEvent has to set it
    // again for a new language.
    pcSettings_->setToolTip(S::current().editProfile());
    connect(pcSettings_, &QPushButton::clicked, this, &ProfilePage::showEditDialog);
    header->addTrailing(pcSettings_);
    return header;
}

// Chooses the view from the auth state and fills both headers, the hidden one too, so that a
// change of width needs no new drawing of the user.
void ProfilePage::render()
{
    const AuthState& state = auth_.state();
    std::optional<UserModel> user = state.user;
    // A rename passes through a loading state without a user: the page
    // keeps showing who is signed in until the answer.
    const bool busy = renaming_ && state.status == AuthStatus::loading;
    // The last user stands in just while a rename is loading. If renaming_ is set but the status
    // is no longer loading, a missing user leads to the signed-out view as usual.
    if (!user.has_value() && busy) {
        user = shownUser_;
    }
    if (!user.has_value()) {
        stack_->setCurrentWidget(signedOut_);
        return;
    }
    // Written on this path alone, where there is a user, so it holds the last one shown; the
    // rename and its dialog read the old name from it.
    shownUser_ = user;
    const QString name = fromStd(user->fullName());
    const QString email = fromStd(user->email());
    const QString avatar = fromStd(user->avatarUrl().value_or(std::string()));
    // The two headers differ in their first text: the narrow one gets the bare name, the wide one
    // a translated greeting. Both also get the bare name as a separate argument.
    mobileHeader_->showUser(name, email, avatar, name, busy);
    pcHeader_->showUser(S::current().welcomeBack(name), email, avatar, name, busy);
    stack_->setCurrentWidget(signedIn_);
}

// Glyph and title name the mode that a click would bring, while the switch shows the mode in
// force: in the dark theme the row offers light mode and the switch is on. No theme counts as
// light.
void ProfilePage::renderTheme(const LKTheme* theme)
{
    const bool dark = theme != nullptr && theme->isDark();
    themeRow_->setGlyph(dark ? material_icons::lightMode : material_icons::darkMode);
    themeRow_->setTitle(dark ? &S::enableLightMode : &S::enableDarkMode);
    themeSwitch_->setChecked(dark);
}

// Sets the whole layout from the current width and not from the previous one, so it can be called
// at any time after the constructor has built the views. The app bar and the narrow header go
// together; the wide header replaces both.
void ProfilePage::applyWidth()
{
    wide_ = CommonUtil::isWidthScreen(this);
    appBar_->setVisible(!wide_);
    mobileHeader_->setVisible(!wide_);
    pcHeader_->setVisible(wide_);
    column_->setMaxContentWidth(wide_ ? kMaxWideWidth : 0);
}

void ProfilePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

void ProfilePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page can be shown without a change of size, and then no resize event chooses the layout,
    // so it is chosen here as well.
    applyWidth();
}

void ProfilePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        pcSettings_->setToolTip(S::current().editProfile());
        // The greeting in the wide header is translated text with the name filled in, so the
        // headers have to be filled again.
        render();
    }
    QWidget::changeEvent(event);
}

// Asks for the user again when the page has come into full view, and does nothing when nobody is
// signed in. The answer is not used here: a changed auth state reaches the page through its watch,
// and an error is toasted.
void ProfilePage::onFullyVisible()
{
    if (!auth_.state().user.has_value()) {
        return;
    }
    const PageContext* context = &context_;
    (void)toolkit::guarded(context->scope().notifier(authProvider)->initAuth(false), toastThrown(*context, "reloading the user"));
}

void ProfilePage::openContactAddress(const QString& address)
{
    // In strict mode a malformed address gives an invalid URL instead of a repaired one.
    const QUrl url(address, QUrl::StrictMode);
    // Stays false on several paths: the URL is not launchable, there is no feedback object,
    // openUrl returns false, or it throws before the assignment. They all end in the one toast
    // below.
    bool opened = false;
    if (SystemConfigNotifier::isLaunchable(url)) {
        if (const auto feedback = context_.feedback()) {
            toolkit::guard([&] { opened = feedback->openUrl(url); }, toolkit::Dropped{"opening a contact address"});
        }
    }
    if (!opened) {
        showToast(context_, S::current().couldNotLaunchUrl(address));
    }
}

// Reads the addresses from the config at the moment of opening, so a sheet opened later shows the
// values of that time.
void ProfilePage::showContactSheet()
{
    const SystemConfigNotifier& config = *context_.scope().notifier(systemConfigProvider);
    std::vector<ContactSheet::Address> addresses;
    const struct {
        const char* field;
        Message label;
        char16_t glyph;
        const char* name;
    } kinds[] = {
        {"custom_contact_url", &S::contactViaCustomService, material_icons::chat, "contactCustomRow"},
        {"whatsapp_url", &S::contactViaWhatsApp, material_icons::chatBubbleOutline, "contactWhatsAppRow"},
        {"wechat_url", &S::contactViaWeChat, material_icons::wechat, "contactWeChatRow"},
    };
    for (const auto& kind : kinds) {
        const QString url = websiteAddress(config, QString::fromLatin1(kind.field));
        // An address that is absent, empty or not a text gets no row; the others keep the order of
        // the table.
        if (!url.isEmpty()) {
            addresses.push_back({url, kind.label, kind.glyph, QString::fromLatin1(kind.name)});
        }
    }
    auto* sheet = new ContactSheet(context_, addresses);
    const QPointer<toolkit::OverlayDialog> shown = DialogCard::openSheet(context_, sheet, this, kContactSheetTag);
    // Choosing an address does not close the sheet here, whereas the ticket row closes it before
    // going to another page.
    connect(sheet, &ContactSheet::addressChosen, this, &ProfilePage::openContactAddress);
    connect(sheet, &ContactSheet::ticketChosen, this, [this, shown] {
        closeDialog(shown);
        context_.router().push(AppLocations::tickets);
    });
}

void ProfilePage::showEditDialog()
{
    if (!shownUser_.has_value()) {
        return;
    }
    auto* content = new EditProfileDialog(context_, fromStd(shownUser_->fullName()));
    // Only Cancel or Esc close it, and neither while saving.
    const QPointer<toolkit::OverlayDialog> shown =
        DialogCard::open(context_, content, this, {.tag = kEditDialogTag, .maskClickCloses = false});
    // The editor can be destroyed while a rename is waiting. This pointer then turns null, which
    // rename checks before it touches the dialog.
    const QPointer<EditProfileDialog> editor(content);
    connect(content, &EditProfileDialog::cancelled, this, [shown] { closeDialog(shown); });
    connect(content, &EditProfileDialog::confirmed, this,
            [this, editor, shown](const QString& entered) { (void)rename(editor, shown, entered); });
}

// The parameters are taken by value because the coroutine outlives the click handler that calls
// it, and with it the string the signal passed by reference.
QCoro::Task<void> ProfilePage::rename(QPointer<EditProfileDialog> editor, QPointer<toolkit::OverlayDialog> shown,
                                      QString entered)
{
    // This trimmed name is the one sent: "  Ann " becomes "Ann", and blanks alone become an empty
    // name.
    const QString name = entered.trimmed();
    if (name.isEmpty()) {
        showToast(context_, S::current().nicknameCannotBeEmpty());
        // Leaves before setSaving, so the dialog stays open and usable for another try.
        co_return;
    }
    // Unchanged, a stored name with blanks around it included: nothing to send.
    if (shownUser_.has_value() &&
        (name == fromStd(shownUser_->fullName()) || entered == fromStd(shownUser_->fullName()))) {
        closeDialog(shown);
        co_return;
    }
    const QPointer<ProfilePage> self(this);
    const PageContext* context = &context_;
    if (editor) {
        editor->setSaving(true);
    }
    // Has to be set before updateUser is called, since the loading state can reach render during
    // that call; without the flag the page would switch to the signed-out view.
    renaming_ = true;
    QCoro::Task<bool> update = context->scope().notifier(authProvider)->updateUser(name);
    const auto onError = toastThrown(*context, "renaming the user");
    (void)co_await toolkit::guarded(std::move(update), onError);
    // The page may have been destroyed during the wait, so this check comes before any use of a
    // member.
    if (!self) {
        co_return;
    }
    // Cleared before render, so that the headers lose their busy look and show what the auth state
    // now holds. This runs after a failed update too, whose error has been toasted.
    renaming_ = false;
    render();
    // Not once the dialog has closed or taken another editor.
    if (editor) {
        closeDialog(shown);
    }
}

void ProfilePage::showLanguageDialog()
{
    const std::optional<toolkit::Locale> chosen = context_.scope().read(localProvider);
    // When no language has been chosen the code is empty, and the dialog opens without a tick.
    const QString current = chosen.has_value() ? I18nManager::normalizeLang(*chosen) : QString();
    auto* content = new LanguageDialog(context_, current);
    const QPointer<toolkit::OverlayDialog> shown =
        DialogCard::open(context_, content, this, {.tag = kLanguageDialogTag});
    connect(content, &LanguageDialog::cancelled, this, [shown] { closeDialog(shown); });
    connect(content, &LanguageDialog::chosen, this, [this, shown](const QString& code, Message label) {
        // The dialog is closed first and the switch started after it. The label goes along so that
        // the toast can name the language.
        closeDialog(shown);
        (void)switchLanguage(code, label);
    });
}

// The code is a by-value parameter and the context is reached through a local pointer, so nothing
// after the wait reads a member of the page.
QCoro::Task<void> ProfilePage::switchLanguage(QString languageCode, QString (S::*label)() const)
{
    const PageContext* context = &context_;
    const toolkit::Locale locale(languageCode);
    QCoro::Task<void> change = I18nManager::switchLocale(locale);
    const auto onError = toastThrown(*context, "switching the language");
    const bool switched = co_await toolkit::guarded(std::move(change), onError);
    if (switched) {
        // The catalogue and the label are looked up after the switch has finished, so both come
        // from the catalogue current at that moment. After a failure just the error toast appears.
        showToast(*context, S::current().languageSwitchedTo(messageText(label)));
    }
}

namespace {

// What the Logout's cover says it waits for.
QString profileSignOutCover(UserWaits waits)
{
    // The value without a text of its own leaves the switch and gets the general text below. As
    // there is no default label, a compiler can warn when a new value is not handled.
    switch (waits) {
    case UserWaits::ownRoom: return S::current().signingOutDissolvingRoom();
    case UserWaits::search: return S::current().signingOutCancellingMatch();
    case UserWaits::nothing: break;
    }
    return S::current().signingOut();
}

// What stays open when the service did not answer the Logout in time.
QString profileNoAnswer(UserWaits waits)
{
    // The reason is passed into whichever text is chosen, so that the message tells both what
    // happened and what may remain open.
    const QString why = S::current().responseTimeout();
    switch (waits) {
    case UserWaits::ownRoom: return S::current().ownRoomStillOpen(why);
    case UserWaits::search: return S::current().matchStillSearching(why);
    case UserWaits::nothing: break;
    }
    return S::current().openRoomNotChecked(why);
}

} // namespace

// Signs out with a time limit and then acts on the outcome: to the login page, to the question
// whether to sign out anyway, or nowhere.
QCoro::Task<void> ProfilePage::logout()
{
    using Ended = SignOutOutcome::Ended;
    const QPointer<ProfilePage> self(this);
    const PageContext* context = &context_;
    AuthNotifier* auth = context->scope().notifier(authProvider);
    // One at a time: a Logout waiting for its answer is answered first.
    if (auth->signingOut()) {
        co_return;
    }
    // Taken before the sign-out begins, because that may end what is being waited for; the cover's
    // text and the timeout message both rely on it.
    const UserWaits waits = whatWaitsForUser(context->scope());
    // Still empty after the block if no answer came within the bound.
    std::optional<SignOutOutcome> ended;
    {
        // While what waits for the user at the service ends: said, and not
        // for ever.
        const BusyCover busy(*context, profileSignOutCover(waits));
        QCoro::Task<SignOutOutcome> signOut = auth->signOut();
        toolkit::PageClock& clock = context->clock();
        ended = co_await withinBound(std::move(signOut), clock, kSignOutBound);
    }
    // A timeout is turned into an ordinary stillOpen outcome with its own message, so the switch
    // below needs no separate case for it.
    const SignOutOutcome outcome =
        ended.value_or(SignOutOutcome{.ended = Ended::stillOpen, .message = profileNoAnswer(waits)});
    if (!self) {
        co_return;
    }
    switch (outcome.ended) {
    case Ended::signedOut: context->router().go(AppLocations::login); break;
    // Awaited as part of the logout; the dialog shows the message of the outcome, be it from the
    // service or from the timeout.
    case Ended::stillOpen: co_await askToSignOutAnyway(outcome.message); break;
    // A battle stopped it: it opens, and the user stays signed in.
    case Ended::battle:
    case Ended::outdated: break;
    }
}

QCoro::Task<void> ProfilePage::askToSignOutAnyway(QString message)
{
    const QPointer<ProfilePage> self(this);
    const PageContext* context = &context_;
    auto* dialog = new AlertDialog(context_, &S::signOutAnywayQuestion, nullptr);
    dialog->setObjectName(QStringLiteral("signOutAnywayDialog"));
    // The callback returns the stored message, so this text keeps the language it was made in.
    dialog->setText([message] { return message; });
    AppButton* stay = dialog->addButton(&S::staySignedIn, QStringLiteral("staySignedInButton"));
    AppButton* anyway = dialog->addButton(&S::signOutAnyway, QStringLiteral("signOutAnywayButton"), kDangerColor,
                                          AlertDialog::Role::main);
    const QPointer<toolkit::OverlayDialog> shown = AlertDialog::open(context_, dialog, this, kSignOutAnywayTag);
    // The second argument is the answer that the wait below receives: false to stay, true to
    // leave.
    connect(stay, &QAbstractButton::clicked, dialog, [shown] { closeDialog(shown, false); });
    connect(anyway, &QAbstractButton::clicked, dialog, [shown] { closeDialog(shown, true); });
    // A click beside the dialog or Esc stays too.
    const QVariant answer = co_await toolkit::dialogResult(shown.data());
    // Fetched through the local context pointer, because the notifier must be told the answer even
    // if the page has gone during the wait.
    AuthNotifier* auth = context->scope().notifier(authProvider);
    if (!answer.toBool()) {
        co_await auth->staySignedIn();
        co_return;
    }
    co_await auth->signOutAnyway();
    // Just the navigation depends on the page still being there; the sign-out itself has been
    // carried out by now.
    if (self) {
        context->router().go(AppLocations::login);
    }
}

} // namespace veldrun
