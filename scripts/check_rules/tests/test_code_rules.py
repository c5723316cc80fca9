"""The rules on the app's code, each on a file whose lines that break it end
in "// found", beside a file the rule allows."""

import os

from check_rules.tests.support import PlantedTree, marked

PAGE = "veldrun_client/src/pages/area/area_page.cpp"


class CodeRules(PlantedTree):
    def expect(self, family, text, allowed):
        self.plant(PAGE, text)
        for path, allowed_text in allowed.items():
            self.plant(path, allowed_text)
        self.assertEqual(self.places(family), marked(PAGE, text))
        return self.findings(family)

    def test_shortcuts(self):
        findings = self.expect("shortcuts", """
            auto* key = new QShortcut(QKeySequence(Qt::Key_Return), this); // found
            // a QShortcut(key) in a comment
            const QString text = QStringLiteral("new QShortcut(");
            /* QShortcut( */ int x = 0;
            /* a comment that runs
               new QShortcut(key, this)
               on */ auto* other = new QShortcut{key, this}; // found
            const int big = 1'000 /* no quote */; auto* third = new QShortcut(key, this); // found
            auto* fourth = new QShortcut // found
                (key, this);
            auto fifth = std::make_unique<QShortcut>(key, this); // found
            auto sixth = QSharedPointer<QShortcut>::create(key, this); // found
            using Key = QShortcut;
            typedef QShortcut OldKey;
            auto* seventh = new Key(key, this); // found
            auto* eighth = new ::OldKey(key, this); // found
            QShortcut local(key, this); // found
            class Held : public QShortcut {}; // found
            QShortcut* held = addPageKey(this, key, [] {});
            class QShortcut;
            action->setShortcut(QKeySequence(Qt::Key_F5)); // found
            action->setShortcuts({QKeySequence::Refresh}); // found
            menu->addAction(tr("Refresh"), QKeySequence(Qt::Key_F5), this, [] {}); // found
            bar->addAction(button, "refresh");
            """, {"veldrun_client/src/widget/page_keys.cpp": "auto* shortcut = new QShortcut(key, page);\n"})
        self.assertEqual(str(findings[0]), f"{PAGE}:1: a raw QShortcut: bind keys with addPageKey or pressOnEnter "
                         '(widget/page_keys.h) (see docs/CODING.md, "Keys and overlays", rule 15)')

    def test_enter_is_bound_only_through_the_kit(self):
        findings = self.expect("shortcuts", """
            connect(edit, &QLineEdit::returnPressed, this, &Page::send); // found
            connect(edit, SIGNAL(returnPressed()), this, SLOT(send())); // found
            QObject::connect(edit, &QLineEdit::
                             returnPressed, button, &QPushButton::click); // found
            using Edit = QLineEdit;
            connect(edit, &Edit::returnPressed, this, [] {}); // found
            connect(edit, qOverload<>(&QLineEdit::returnPressed), this, [] {}); // found
            connect(edit, &QLineEdit::editingFinished, this, &Page::save);
            // Enter: connect(edit, &QLineEdit::returnPressed, ...)
            const char* name = "returnPressed";
            void returnPressed();
            emit returnPressed();
            pressOnEnter(this, submit_);
            runOnEnter(search_, [this] { apply(); });
            addPageKey(this, QKeySequence(Qt::Key_Return), [this] { submit(); }); // found
            addPageKey(this, Qt::Key_Enter, [this] { submit(); }); // found
            addPageKey // found
                (this, QKeySequence(Qt::Key_Enter | Qt::KeypadModifier), [] {});
            addPageKey(this, QKeySequence(QStringLiteral("Return")), [] {}); // found
            addPageKey(this, QKeySequence::InsertParagraphSeparator, [] {}); // found
            const QKeySequence enter(Qt::Key_Return);
            addPageKey(this, enter, [] {}); // found
            addPageKey(this, QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { send(); });
            addPageKey(this, QKeySequence(QStringLiteral("Ctrl+Enter")), [] {});
            addPageKey(this, QKeySequence::InsertLineSeparator, [] {});
            addPageKey(this, QKeySequence(Qt::Key_Escape), [this] { QTest::keyClick(edit, Qt::Key_Return); });
            addPageKey(this, QKeySequence(Qt::Key_Space), [] {});
            """, {"veldrun_client/src/widget/page_keys.cpp":
                  "connect(edit, &QLineEdit::returnPressed, field, action);\n"
                  "addPageKey(page, QKeySequence(Qt::Key_Return), action);\n"})
        self.assertEqual(str(findings[0]), f"{PAGE}:1: a returnPressed connection: Enter goes through pressOnEnter, "
                         "or runOnEnter for a field with no button (widget/page_keys.h) "
                         '(see docs/CODING.md, "Keys and overlays", rule 15)')
        self.assertTrue(findings[-1].message.startswith("Enter bound through addPageKey: "), findings[-1].message)

    def test_enter_is_not_read_by_hand(self):
        findings = self.expect("shortcuts", """
            void ReplyEdit::keyPressEvent(QKeyEvent* event)
            {
                const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; // found
                if (event->key() == Qt::Key_Tab) {
                    focusNextChild();
                }
            }
            bool Filter::eventFilter(QObject* watched, QEvent* event)
            {
                switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_Enter: // found
                    return true;
                }
                return keys.contains(Qt::Key_Return); // found
            }
            bool isEnter(const QKeyEvent* e) { return Qt::Key_Return == e->key(); } // found
            bool isSend(const QKeyEvent* e) { return e->matches(QKeySequence::InsertParagraphSeparator); } // found
            void Card::keyPressEvent(QKeyEvent* event)
            {
                if (!clickOnKey(event, [this] { open(); })) {
                    QWidget::keyPressEvent(event);
                }
            }
            pressOnEnter(edit_, send_);
            const QString word = QStringLiteral("key == Qt::Key_Return");
            // if (key == Qt::Key_Return) in a comment
            """, {"veldrun_client/src/widget/tab_strip.cpp": "if (key == Qt::Key_Return) { emit clicked(); }\n",
                  "veldrun_client/src/widget/page_keys.cpp": "if (event->key() != Qt::Key_Return) { return false; }\n"})
        self.assertEqual(str(findings[0]), f"{PAGE}:3: Key_Return: Enter read by hand: bind it with pressOnEnter or "
                         "runOnEnter; a clickable piece calls clickOnEnter or clickOnKey (widget/page_keys.h) "
                         '(see docs/CODING.md, "Keys and overlays", rule 15)')

    def test_esc_goes_through_add_page_key(self):
        self.plant("veldrun_client/src/pages/area/bar_page.cpp", """
            auto* bar = new PageAppBar(context_, &S::title, this, PageAppBar::section());
            addPageKey(this, QKeySequence(Qt::Key_Escape), [this] { back(); }); // found
            addPageKey(this, QKeySequence(Qt::Key_Space), [this] { step(); });
            """)
        text = """
            addPageKey(this, QKeySequence(Qt::Key_Escape), [this] { cancel_->click(); });
            addPageKey(this, QKeySequence(Qt::Key_Back), [this] { cancel_->click(); });
            void keyPressEvent(QKeyEvent* event) override
            {
                if (event->key() == Qt::
                        Key_Escape) { // found
                    close();
                }
            }
            const auto key = QKeySequence(QKeySequence::Cancel); // found
            auto* cancel = new AppButton(AppButton::Kind::text, &S::cancel, this);
            const QString word = QStringLiteral("Key_Escape");
            """
        self.plant(PAGE, text)
        self.assertEqual(self.places("shortcuts"), marked(PAGE, text) + ["veldrun_client/src/pages/area/bar_page.cpp:2"])
        first = self.findings("shortcuts")[0]
        self.assertIn("never read in keyPressEvent", first.message)
        self.assertEqual((first.section, first.number), ("Keys and overlays", 16))

    def test_a_dialog_binds_no_esc_of_its_own(self):
        self.plant("veldrun_client/src/widget/dialog_card.h", "class DialogCard : public toolkit::OverlayCard {};\n")
        self.plant("veldrun_client/src/widget/alert_dialog.h", "class AlertDialog : public DialogCard {};\n")
        self.plant("veldrun_client/src/pages/area/area_dialogs.h", """
            class NameDialog final : public DialogCard {
                NameDialog() { addPageKey(this, QKeySequence(Qt::Key_Escape), [] {}); } // found
            };
            class Question : public AlertDialog, private Helper {
                void build();
            };
            class Plain : public QWidget {
                Plain() { addPageKey(this, QKeySequence(Qt::Key_Escape), [] {}); }
            };
            """)
        text = """
            NameDialog::NameDialog(const PageContext& context, const QString& name)
                : DialogCard(context.metrics(), DialogCard::alertFrame()), name_{name}, saving_(false)
            {
                pressOnEnter(this, confirm_);
                addPageKey(this, QKeySequence(Qt::Key_Escape), [this] { cancel_->click(); }); // found
                field_ = new QLineEdit(name, this);
                addPageKey(field_, QKeySequence(Qt::Key_Escape), [this] { cancel_->click(); }); // found
                addPageKey(body()->parentWidget(), QKeySequence(Qt::Key_Back), [] {}); // found
            }
            void Question::build()
            {
                addPageKey(this, QKeySequence(Qt::Key_Back), [this] { close(); }); // found
                addPageKey(this, QKeySequence(Qt::Key_Space), [this] { step(); });
            }
            AreaPage::AreaPage(const PageContext& context) : QWidget(nullptr)
            {
                addPageKey(this, QKeySequence(Qt::Key_Escape), [this] { back(); });
                auto* card = new DialogCard(context.metrics(), DialogCard::alertFrame());
                addPageKey(card, QKeySequence(Qt::Key_Escape), [card] { card->hide(); }); // found
                NameDialog* named = nullptr;
                addPageKey(named, QKeySequence(Qt::Key_Escape), [] {}); // found
                addPageKey(new Question(context), QKeySequence(Qt::Key_Escape), [] {}); // found
                auto* field = new QLineEdit(card);
                addPageKey(field, QKeySequence(Qt::Key_Escape), [card] { card->hide(); }); // found
                input_ = new QLineEdit(card);
                addPageKey(input_, QKeySequence(Qt::Key_Escape), [] {}); // found
                addPageKey(named->nameField(), QKeySequence(Qt::Key_Escape), [] {}); // found
                addPageKey(new QLineEdit(card), QKeySequence(Qt::Key_Escape), [] {}); // found
                auto* search = new QLineEdit(this);
                addPageKey(search, QKeySequence(Qt::Key_Escape), [this] { back(); });
                DialogCard::open(context, this, card, DialogCard::Open{});
            }
            """
        self.plant(PAGE, text)
        self.assertEqual(self.places("shortcuts"),
                         ["veldrun_client/src/pages/area/area_dialogs.h:2"] + marked(PAGE, text))
        first = self.findings("shortcuts")[0]
        self.assertTrue(first.message.startswith("Esc bound by a dialog: "), first.message)
        self.assertIn("DialogCard::setRefusesClose", first.message)
        self.assertEqual((first.section, first.number), ("Keys and overlays", 16))

    def test_dialog_openers(self):
        findings = self.expect("dialog_openers", """
            #include <QMessageBox> // found
            #include <QtWidgets/qfiledialog.h> // found
            co_await feedback->showUpdateDialog();
            const auto dialog = context.overlay().showDialog(picker, options); // found
            const auto other = context.overlay().showDialog // found
                (picker, options);
            QMessageBox::warning(this, title, text); // found
            using Box = QInputDialog; // found
            const QString name = Box::getText(this, title, label); // found
            QDialog plain(this); // found
            plain.exec();
            const QString path = QFileDialog::getOpenFileName(this); // found
            const QString word = QStringLiteral("QMessageBox");
            """, {"veldrun_client/src/widget/dialog_card.cpp": "return overlay.showDialog(content, options);\n",
                  "veldrun_client/src/core/busy_cover.cpp": "overlay->showDialog(cover, options);\n"})
        self.assertIn('showDialog outside the kit\'s openers', findings[2].message)
        self.assertEqual((findings[2].section, findings[2].number), ("Keys and overlays", 18))

    def test_dialogs_close_through_their_handle_not_their_tag(self):
        findings = self.expect("dialog_openers", """
            closeDialog(searching_);
            shown->close(true);
            context_.overlay().dismissDialog(kJoinDialogTag); // found
            toolkit::OverlayService& overlay = context_.overlay();
            overlay.dismissDialog(kEditDialogTag); // found
            if (toolkit::OverlayService* service = globalNavigatorKey().overlay()) {
                service->dismissDialog // found
                    (visualOrderTag);
            }
            const bool was = overlay_->dismissDialog( // found
                tag);
            // dismissDialog(tag) in a comment
            const QString word = QStringLiteral("dismissDialog(");
            """, {"veldrun_client/src/widget/dialog_card.cpp": "dialog->close(result);\n"})
        self.assertEqual(str(findings[0]), f"{PAGE}:3: dismissDialog closes a dialog by its tag: close it through "
                         "the handle its opener answered (dialog->close(result), closeDialog(handle)) "
                         '(see docs/CODING.md, "Keys and overlays", rule 18)')

    def test_dialogs_are_not_closed_through_a_cast(self):
        self.expect("dialog_openers", """
            if (auto* dialog = qobject_cast<toolkit::OverlayDialog*>(parentWidget())) { // found
                dialog->close(true);
            }
            for (QWidget* w = this; w != nullptr; w = w->parentWidget()) {
                if (auto* shown = dynamic_cast< // found
                        toolkit::OverlayDialog*>(w)) {
                    shown->close();
                }
            }
            using Shown = toolkit::OverlayDialog;
            qobject_cast<Shown*>(window())->close(); // found
            auto* card = qobject_cast<DialogCard*>(parentWidget());
            const QPointer<toolkit::OverlayDialog> handle = DialogCard::open(context_, card, this);
            closeDialog(handle);
            """, {"veldrun_client/src/widget/dialog_card.cpp":
                  "auto* dialog = qobject_cast<toolkit::OverlayDialog*>(parent);\n"})

    def test_the_kit_and_its_tests_may_close_by_tag(self):
        self.plant("toolkit/src/overlay_service.cpp", "bool OverlayService::dismissDialog(const QString& tag)\n")
        self.plant("veldrun_client/tests/pages/area/area_page_test.cpp", "context().overlay().dismissDialog(tag);\n")
        self.plant("veldrun_client/src/widget/kline/chart_bar.cpp", "overlay->dismissDialog(tag);\n")
        self.assertEqual(self.places("dialog_openers"), ["veldrun_client/src/widget/kline/chart_bar.cpp:1"])

    def test_dialog_manager_is_the_indicator_dialogs(self):
        self.plant("veldrun_client/src/widget/kline/indicator_help_dialog.cpp",
                   "DialogManager::instance().show(builder, tag);\n")
        self.plant("veldrun_client/src/widget/dialog_manager.cpp", "DialogManager& DialogManager::instance()\n")
        self.plant(PAGE, "// DialogManager in a comment\nDialogManager::instance().show(builder, tag);\n")
        self.assertEqual(self.places("dialog_openers"), [f"{PAGE}:2"])

    def test_qt_dialogs_are_not_the_openers_either(self):
        self.plant("veldrun_client/src/widget/dialog_card.cpp", "QMessageBox::information(this, t, x);\n")
        self.assertEqual(self.places("dialog_openers"), ["veldrun_client/src/widget/dialog_card.cpp:1"])

    def test_overlay_toasts(self):
        findings = self.expect("overlay_toasts", """
            showToast(context_, text);
            feedback->showToast(text);
            context_.overlay().showToast(text, kLongToast); // found
            overlay_->showToast(text); // found
            auto& o = context_.overlay();
            o.showToast(text); // found
            toolkit::OverlayService* service = lookUp(page);
            service->showToast(text); // found
            context_.overlay()
                .showToast(text); // found
            using Sheet = toolkit::OverlayService;
            void toastOn(Sheet& target, const QString& text) { target.showToast(text); } // found
            (*overlay_).showToast(text); // found
            auto& f = feedback();
            f.showToast(text);
            const auto call = &toolkit::OverlayService::showToast; // found
            """, {"veldrun_client/src/widget/overlay_ui_feedback.cpp": "overlay->showToast(text);\n"})
        self.assertEqual((findings[0].section, findings[0].number), ("Keys and overlays", 19))

    def test_only_the_telling_notifiers_toast(self):
        self.plant("veldrun_client/src/provider/auth_notifier.cpp", "feedback_->showToast(text);\n")
        self.plant("veldrun_client/src/provider/share_util.cpp", "feedback->showToast(text);\n")
        self.plant("veldrun_client/src/provider/ticket_notifier.cpp", """
            void TicketNotifier::closed()
            {
                // a showToast in a comment
                const QString word = QStringLiteral("showToast");
                feedback_
                    ->showToast(text);
            }
            """)
        self.plant("veldrun_client/src/provider/watchlist_notifier.h", "class UiFeedback;\n")
        self.assertEqual(self.places("overlay_toasts"), ["veldrun_client/src/provider/ticket_notifier.cpp:6",
                                                         "veldrun_client/src/provider/watchlist_notifier.h:1"])

    def test_awaits(self):
        findings = self.expect("awaits", """
            const auto reply = co_await whileMounted(settledCall(apiX(id)));
            const auto both = co_await first() + co_await second(); // found
            const auto either = ready ? co_await first() : fallback; // found
            const auto other = ready
                ? fallback
                : co_await first(); // found
            const LoadOutcome outcome = ready ? LoadOutcome{} : co_await load(); // found
            const LoadOutcome braced = ready ? LoadOutcome{.outdated = true} : co_await load(); // found
            co_await toolkit::guarded(std::move(load), toastThrown(context_, "closing"));
            co_await toolkit::guarded(std::move(load), toolkit::Dropped{"loading"});
            co_await notifier->submit(QStringLiteral("title")); // found
            co_await notifier->submit(QString(title)); // found
            co_await notifier->submit({title, body}); // found
            co_await notifier->submit(std::move(record));
            co_await logout(authFailureText(*result)); // found
            co_await whileMounted(apiX(nameOf(user))); // found
            co_await CacheUtil::instance().setString(key, locale.toLanguageTag()); // found
            co_await context->scope().notifier(authProvider)->submit(email);
            co_await toolkit::guarded(context->scope().notifier(authProvider)->submit(email), toastThrown(*context, "x"));
            co_await toolkit::dialogResult(dialog.data());
            co_await qCoro(reply.get()).waitForFinished();
            co_await numberedLoad(*this, tag_, loads_, apiGetProfile(), [](State& s, const P& p) { s.p = p; });
            co_await numberedLoad(*this, tag_, loads_, apiGetProfile(), [this](State& s) { s.p = p_; }); // found
            co_await toolkit::guarded(notifier->submit(QStringLiteral("x")), toastThrown(context_, "x")); // found
            const int n = ready ? 1 : 2;
            run([this]() -> QCoro::Task<> { const int m = ready ? 1 : 2; co_await load(); });
            if (ready) { co_await load(); } else { m = ready ? 1 : 2; }
            const LoadOutcome none = ready ? LoadOutcome{} : LoadOutcome{.outdated = true};
            LearnState copyWith(const Changes& changes) const; // found
            const TradeInfoModel account = current.copyWith(changes);
            """, {"veldrun_client/src/network/x_api.h": """
                QCoro::Task<ApiResult<X>> apiX(const QString& id);
                QCoro::Task<ApiResult<Profile>> apiGetProfile();
                """, "toolkit/src/notifier.h": """
                template <typename T>
                QCoro::Task<std::optional<T>> whileMounted(QCoro::Task<T> task);
                QCoro::Task<LoadOutcome> XNotifier::submit(QString title);
                """, "veldrun_client/src/provider/notifier_call.h": """
                template <typename T>
                QCoro::Task<ApiResult<T>> settledCall(QCoro::Task<ApiResult<T>> task)
                {
                    co_return co_await std::move(task);
                }
                """})
        self.assertEqual((findings[0].section, findings[0].message), ("Notifiers and async", "two co_await in one statement: one "
                                                                      "await per statement"))
        self.assertIn("an awaited call takes a temporary (authFailureText): make it a named local first",
                      [f.message for f in findings if f.line == 15])
        self.assertEqual({(f.number, "copyWith" in f.message) for f in findings}, {(20, False), (22, True)})

    def test_page_context(self):
        findings = self.expect("page_context", """
            #include <QTimer> // found
            const QDate today = context_.clock().today();
            const QDate now = QDate::currentDate(); // found
            const qint64 at = QDateTime:: // found
                currentMSecsSinceEpoch();
            QTimer::singleShot(0, this, [] {}); // found
            using Tick = QTimer; // found
            auto tick = std::make_unique<Tick>(); // found
            const int gap = PageMetrics().wi(8); // found
            const int pad = context_.metrics().wi(8);
            const PageMetrics& metrics = context_.metrics();
            auto& router = globalNavigatorKey().router(); // found
            const QString word = QStringLiteral("QTimer");
            blink_ = startTimer(500); // found
            tick_ = this->startTimer(std::chrono::milliseconds(500)); // found
            const auto began = std::chrono::steady_clock::now(); // found
            using Wall = std::chrono::system_clock; // found
            QDeadlineTimer deadline(1000); // found
            static constexpr std::chrono::milliseconds kGlide{150};
            countdown_ = context_.clock().startPeriodic(std::chrono::seconds(1), [this] { tick(); });
            void startTimerLater();
            """, {"veldrun_client/src/widget/tab_strip.cpp": "const int gap = PageMetrics().wi(8);\n",
                  "veldrun_client/src/widget/ripple.cpp": "timer_ = startTimer(16);\n"})
        self.assertEqual((findings[0].section, findings[0].number), ("Pages", 7))
    def test_focus_marks(self):
        findings = self.expect("focus_marks", """
            void Tile::paintEvent(QPaintEvent*)
            {
                if (hasFocus()) { // found
                    drawRing(painter);
                }
                if (toolkit::showsFocusMark(this)) {
                    drawRing(painter);
                }
                const bool ring = hasFocus() && // found
                    isEnabled();
            }
            void Row::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const
            {
                if (option.state & QStyle::State_HasFocus) { // found
                    painter->drawRect(option.rect);
                }
            }
            void Tile::focusInEvent(QFocusEvent*)
            {
                if (hasFocus()) { update(); }
            }
            void Field::paintEvent(QPaintEvent*)
            {
                const bool focused = edit_->hasFocus(); // found
                const bool marked = toolkit::showsFocusMark(this);
            }
            """, {"veldrun_client/src/widget/card_list_delegate.cpp": (
                "void D::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex&) const {\n"
                "    if (o.state.testFlag(QStyle::State_HasFocus) && toolkit::keyboardMarksShown()) { ring(); }\n"
                "}\n"),
                  "toolkit/src/keyboard_marks.cpp": "void f() { paintAll(); }\nvoid paintAll() { if (w->hasFocus()) {} }\n"})
        self.assertEqual((findings[0].section, findings[0].number), ("Keys and overlays", 17))
        self.assertIn("a text input's border is the kit's FieldFrame", findings[-1].message)

    def test_text_field_borders_are_the_kit_frame_which_repaints_with_its_input(self):
        frame = "veldrun_client/src/widget/form_field.cpp"
        findings = self.expect("focus_marks", """
            SearchBox::SearchBox(QWidget* parent) : QWidget(parent)
            {
                toolkit::repaintOnFocusOf(this, edit_);
            }
            void SearchBox::paintEvent(QPaintEvent*)
            {
                if (toolkit::showsFocusMark(edit_)) { // found
                    drawRing(painter);
                }
                const bool ringed = showsFocusMark(this) && isEnabled();
            }
            bool Track::ringed() const
            {
                return toolkit::showsFocusMark(input()); // found
            }
            // toolkit::showsFocusMark(edit_) in a comment
            """, {frame: (
                "FieldFrame::FieldFrame(QWidget* p) : QWidget(p) {}\n"
                "void FieldFrame::setInput(QWidget* input) { toolkit::repaintOnFocusOf(this, input); }\n"
                "void FieldFrame::paintEvent(QPaintEvent*) { const bool f = toolkit::showsFocusMark(input_); }\n")})
        self.assertIn("outside the kit's frame", findings[0].message)

        # The kit's frame itself, once nothing repaints it.
        self.plant(frame, """
            void FieldFrame::setInput(QWidget* input) { input->installEventFilter(this); }
            void FieldFrame::paintEvent(QPaintEvent*)
            {
                const bool focused = toolkit::showsFocusMark(input_); // found
            }
            // toolkit::repaintOnFocusOf(this, input) in a comment
            const char* name = "repaintOnFocusOf(";
            """)
        self.plant(PAGE, "void Page::build() {}\n")
        self.assertEqual(self.places("focus_marks"), [f"{frame}:4"])
        self.assertIn("never repainted when the focus moves", self.findings("focus_marks")[0].message)

    def test_page_outcomes(self):
        findings = self.expect("page_outcomes", """
            const QString error = session_.state().errorMessage; // found
            failure_ = state.hasError ? std::optional<QString>(state.errorMessage) : std::nullopt; // found
            const QString* text = &notifier->state()
                ->errorMessage; // found
            const auto part = &StockSignalState::errorMessage; // found
            // state.errorMessage in a comment
            const QString word = QStringLiteral("state.errorMessage");
            const QString errorMessage = loadFailure(outcome).value_or(QString());
            showToast(context_, errorMessage);
            signalsFailure_ = loadFailure(notifier->newestLoad());
            """, {"veldrun_client/src/provider/x_notifier.cpp": "s.errorMessage = result.message();\n",
                  "veldrun_client/src/widget/x_view.cpp": "label->setText(state.errorMessage);\n"})
        self.assertEqual(str(findings[0]), f"{PAGE}:1: errorMessage read in a page: read the awaited load's or "
                         "action's LoadOutcome (loadFailure(outcome)), or one the notifier publishes "
                         '(see docs/CODING.md, "Pages", rule 9)')

    def test_route_texts(self):
        findings = self.expect("route_texts", """
            router->go(QStringLiteral("/home")); // found
            // opens "/home"
            context.router().push(QStringLiteral("/pk-battle")); // found
            const QString path = QStringLiteral("/pk-waiting/") + code; // found
            send(HttpMethod::get, QStringLiteral("/api/v1/pk/room"));
            const QString root = QStringLiteral("/") + QStringLiteral("/not-a-route");
            go(QStringLiteral("/lo") + QStringLiteral("gin")); // found
            go("/lo" // found
               "gin");
            go(R"(/login)"); // found
            go(u"/home"_s); // found
            go(QLatin1String("/login?next=x")); // found
            go(QStringLiteral("/log%1").arg(rest)); // found
            go(QStringLiteral("/ho") + rest); // found
            go(QStringLiteral("/%1").arg(rest));
            go(QStringLiteral("/") + rest);
            const QString link = base + QStringLiteral("/#/login?x=") + x; // found
            const QString room = base + QStringLiteral("/#") + AppLocations::pkRoom(code);
            """, {"veldrun_client/src/app/app_router.cpp": BASE_ROUTER})
        self.assertEqual(str(findings[0]), f'{PAGE}:1: "/home": a route text outside AppLocations: use its constants '
                         'and builders (see docs/CODING.md, "Pages", rule 12)')

    def test_route_texts_need_the_locations(self):
        self.plant("veldrun_client/src/core/app_locations.h", "// none\n")
        self.plant("veldrun_client/src/core/app_locations.cpp", "// none\n")
        with self.assertRaisesRegex(Exception, "no route path in veldrun_client/src/core/app_locations.h"):
            self.findings("route_texts")


BASE_ROUTER = '{QStringLiteral("/pk-waiting/:roomCode"), page<PKWaitingRoomPage>(context, path("roomCode"))},\n'


class LookRules(PlantedTree):
    """How pages look: the kit's ways, and what breaks them."""

    def expect(self, family, path, text, allowed=None):
        self.plant(path, text)
        for other, allowed_text in (allowed or {}).items():
            self.plant(other, allowed_text)
        self.assertEqual(self.places(family), marked(path, text))
        return self.findings(family)

    def test_theme_colours_come_through_the_palette(self):
        findings = self.expect("theme_colours", PAGE, """
            setTextColor(label, &LKTheme::grey);
            painter.setPen(lkThemeOf(palette()).grey());
            painter.setPen(colourOrGrey(row.colour, option.palette));
            const QColor grey = lkLightTheme().grey(); // found
            painter.setPen(veldrun::lkDarkTheme().t2()); // found
            const LKTheme& fixed = lkThemeFor(Brightness::light); // found
            static const LightLKTheme mine; // found
            using Light = LightLKTheme; // found
            QColor colour = Qt::gray; // found
            painter.setPen(QColor(Qt::lightGray)); // found
            painter.setPen(Qt::
                           darkGray); // found
            const QString word = QStringLiteral("lkLightTheme()");
            // lkLightTheme() in a comment
            const int gray = 3;
            painter.setPen(QColor(0xFF9E9E9Eu)); // found
            line->setFill(QBrush(QColor(158, 158, 158, 51))); // found
            const QColor outline(0xFFE0E0E0u); // found
            const QColor edge(224, 224, 224); // found
            painter.setBrush(QColor::fromRgb(224, 224, 224, 40)); // found
            const QRgb rgb = qRgba(158, 158, 158, 40); // found
            const QColor braced{158, 158, 158}; // found
            const QColor hex(0x9E9E9E); // found
            painter.fillRect(line, QColor(0x9E, 0x9E, 0x9E, 30)); // found
            const QColor parts{0XE0u, 0xe0, 224}; // found
            painter.setPen(QColor(0x9E, 0x9E, 0x9F));
            label->setStyleSheet(QStringLiteral("color: #9e9e9e;")); // found
            label->setStyleSheet(QStringLiteral("color: #669E9E9E;")); // found
            QColor soft = lkThemeOf(palette()).grey();
            soft.setAlpha(51);
            painter.setPen(QColor(0xFF9E9E9Fu));
            painter.setPen(QColor(128, 128, 128, 30));
            painter.setPen(QColor(158, 158, 158 + shade));
            const QString code = QStringLiteral("#9E9E9E1");
            resize(158, 158);
            """, {"veldrun_client/src/theme/lk_theme.cpp": "const LightLKTheme& lkLightTheme() { return theme; }\n",
                  "veldrun_client/src/theme/app_theme.cpp": "const QColor grey(0xFF9E9E9Eu);\n",
                  "veldrun_client/src/provider/theme_provider.cpp": "return &lkThemeFor(brightness);\n",
                  "veldrun_client/src/provider/kline_theme_provider.cpp": "return lkThemeFor(brightness);\n",
                  "veldrun_client/src/model/training/training_rank_level.cpp": '{"novice", "novice", 0xFF9E9E9E},\n'})
        self.assertEqual((findings[0].section, findings[0].number), ("Pages", 13))
        self.assertIn("colourOrGrey(colour, palette)", findings[0].message)
        self.assertTrue(findings[-1].message.startswith('"#669E9E9E", the theme\'s grey() as a number'),
                        findings[-1].message)

    def test_the_themes_greys_are_read_from_the_theme(self):
        self.plant("veldrun_client/src/theme/lk_theme.h",
                   "[[nodiscard]] QColor grey() const { return QColor(0xFF808080u); }\n")
        self.plant(PAGE, "painter.setPen(QColor(128, 128, 128));\npainter.setPen(QColor(0xFF9E9E9Eu));\n")
        self.assertEqual(self.places("theme_colours"), [f"{PAGE}:1"])
        os.remove(os.path.join(self.root, "veldrun_client/src/theme/lk_theme.h"))
        with self.assertRaisesRegex(FileNotFoundError, "no veldrun_client/src/theme/lk_theme.h"):
            self.findings("theme_colours")

    def test_the_one_soft_shadow_is_the_kits(self):
        findings = self.expect("shadows", PAGE, """
            #include <QGraphicsDropShadowEffect> // found
            #include <QtWidgets/qgraphicseffect.h>
            auto* glow = new QGraphicsDropShadowEffect(card); // found
            card->setGraphicsEffect(new QGraphicsBlurEffect(card)); // found
            using Soft = QGraphicsDropShadowEffect; // found
            qt_blurImage(&painter, image, 12, true, false); // found
            const QImage soft = gaussianBlur(image, 8); // found
            class SoftShadow : public QGraphicsEffect {}; // found
            class Entrance : public QGraphicsEffect {};
            void Card::paintEvent(QPaintEvent*)
            {
                QPainter painter(this);
                paintCardShadow(painter, QRectF(cardRect()), radius, shadow());
                const QColor shadow(0, 0, 0, 40);
                painter.fillRect(rect().translated(0, 2), shadow); // found
                painter.setBrush(kShadowColour); // found
                painter.setPen(palette().color(QPalette::Shadow));
                painter.drawRoundedRect(rect(), 4, 4);
            }
            void Badge::paintShadow(QPainter& painter)
            {
                QColor shadow = colour_;
                paintCardShadow(painter, QRectF(geometry()), kRadius, {shadow, 4, 8});
            }
            void Tile::drawSoftShadow(QPainter& painter) // found
            {
                for (int i = 0; i < 6; ++i) {
                    painter.drawRoundedRect(rect().adjusted(-i, -i, i, i), 8, 8);
                }
            }
            void Panel::setShadow(QColor colour, double offset, double blur) { shadow_ = colour; }
            const QString word = QStringLiteral("QGraphicsDropShadowEffect");
            """, {"veldrun_client/src/widget/card_shadow.cpp": "QImage blurred = blurShape(shape, blur);\n",
                  "veldrun_client/src/pages/pk/pk_result_page.cpp":
                      "auto* glow = new QGraphicsDropShadowEffect(title_);\n"})
        self.assertEqual((findings[0].section, findings[0].number), ("Pages", 13))
        self.assertTrue(findings[0].message.endswith("painted by paintCardShadow (widget/card_shadow.h)"),
                        findings[0].message)

    def test_the_one_push_button_is_app_button(self):
        findings = self.expect("buttons", "veldrun_client/src/pages/area/area_dialog.cpp", """
            auto* ok = new QPushButton(S::current().ok(), card); // found
            auto* more = new ::QToolButton(card); // found
            auto link = std::make_unique<QCommandLinkButton>(title, card); // found
            auto shared = QSharedPointer<QPushButton>::create(card); // found
            QPushButton cancel(S::current().cancel(), card); // found
            QToolButton close_; // found
            using Button = QPushButton;
            auto* third = new Button(card); // found
            class CloseButton : public QToolButton { // found
            };
            struct Chip final : QPushButton {}; // found
            class Tile : public QObject, private QPushButton {}; // found
            auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, card); // found
            card->setStyleSheet(QStringLiteral("QPushButton { border: none; }")); // found
            card->setStyleSheet(QStringLiteral("QToolButton:hover { color: red; }")); // found
            auto* submit = new AppButton(AppButton::Kind::filled, &S::ok, card, AppButton::barStyle());
            QPushButton* held = submit;
            connect(submit, &QPushButton::clicked, this, [] {});
            QPointer<QPushButton> kept(submit);
            auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
            if (auto* push = qobject_cast<QPushButton*>(widget)) {}
            const bool isPush = widget->inherits("QPushButton");
            class Segment : public QAbstractButton {};
            const QString word = QStringLiteral("new QPushButton(");
            // new QPushButton(card) in a comment
            """, {"veldrun_client/src/widget/app_button.h": "class AppButton : public QPushButton {\n",
                  "veldrun_client/src/widget/app_button.cpp": "AppButton::AppButton(QWidget* parent) : QPushButton(parent) {}\n"})
        self.assertEqual((findings[0].rule, findings[0].section, findings[0].number), ("buttons", "Pages", 13))
        self.assertIn("AppButton (widget/app_button.h)", findings[0].message)

    def test_no_text_is_cut_by_hand(self):
        findings = self.expect("cut_texts", PAGE, """
            label->setText(name.left(10) + QStringLiteral("\u2026")); // found
            label->setText(name.left(10) + "..."); // found
            name += QStringLiteral("..."); // found
            name.append(QStringLiteral("\u2026")); // found
            label->setText(QStringLiteral("\u2026") + name.right(8)); // found
            label->setText(QStringLiteral("%1\u2026").arg(name.left(10))); // found
            label->setText(QFontMetrics(font()).elidedText(name, Qt::ElideRight, width())); // found
            view->setTextElideMode(Qt::ElideMiddle); // found
            label->setText(PaintedLines::elided(QFontMetrics(font()), name, width()));
            label->setText(PaintedLines::firstCharacters(name, 20) + QStringLiteral(" (") + code + QStringLiteral(")"));
            label->setText(QStringLiteral("Loading\u2026"));
            const QString end = done ? day.toString() : QStringLiteral("\u2026"); // found
            label->setText(QStringLiteral("Loading") + QStringLiteral("..."));
            view->setTextElideMode(Qt::ElideNone);
            // name.left(10) + "…" in a comment
            const QString more = QStringLiteral(" ... "); // found
            label->setText(name.left(8) + more);
            label->setText(QStringLiteral("%1 %2").arg(name.left(8), QStringLiteral("\u2026"))); // found
            label->setText(QStringLiteral("\u2026%1").arg(name.right(8))); // found
            label->setText(QStringLiteral("\\u2026%1").arg(name.right(8))); // found
            name.append(QChar(0x2026)); // found
            name += u'\u2026'; // found
            name += QChar(u'\\u2026'); // found
            name += QChar(8230); // found
            label->setText(QStringLiteral("Steps: \u2026 then more"));
            const int port = 8230;
            field->setMaxLength(20); // found
            limitTyping(field, 20);
            """, {"veldrun_client/src/widget/painted_lines.cpp":
                  'return noteCut(text, text.left(count) + QStringLiteral("..."));\n'
                  "return metrics.elidedText(text, Qt::ElideRight, width);\n",
                  "veldrun_client/src/widget/app_button.cpp": "return fm.elidedText(text(), Qt::ElideRight, room);\n",
                  "veldrun_client/src/widget/date_picker_dialog.cpp":
                      'const QString endText = end_.isValid() ? end_.toString(format) : QStringLiteral("\u2026");\n'})
        self.assertEqual((findings[0].section, findings[0].number), ("Pages", 14))
        self.assertIn("PaintedLines::elided (to a width)", findings[0].message)
