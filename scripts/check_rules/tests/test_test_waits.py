"""The tests' waits: fixed times, and absences read before a Qt timer's turn."""

from check_rules.tests.support import PlantedTree, marked

TEST = "veldrun_client/tests/pages/area/area_page_test.cpp"


class TestWaits(PlantedTree):
    def expect(self, path, text):
        self.plant(path, text)
        self.assertEqual(self.places("test_waits"), marked(path, text))
        return self.findings("test_waits")

    def test_fixed_waits(self):
        findings = self.expect(TEST, """
            QTest::qWait(120); // found
            QTest::qWait // found
                (kPause);
            QThread::msleep(5); // found
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // found
            usleep(1000); // found
            using namespace QTest;
            qWait(2); // found
            QEventLoop loop;
            QTimer::singleShot(600, &loop, &QEventLoop::quit); // found
            loop.exec();
            while (!deadline.hasExpired()) { // found
                QCoreApplication::processEvents();
            }
            do {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            } while (clock.elapsed() < kSettleMs); // found
            ASSERT_TRUE(QTest::qWaitFor([&] { return done; })); // found
            ASSERT_TRUE(waitUntil([&] { return page->isSearching(); }));
            ASSERT_TRUE(spy.wait());
            QTest::qWaitForWindowExposed(window);
            while (!fired && !deadline.hasExpired()) { // found
                QCoreApplication::processEvents();
            }
            QTest::qWait(kStepMs); // fixed wait: real time passes for Qt's own animations
            const QString word = QStringLiteral("QTest::qWait(5)");
            // QTest::qWait(5) in a comment
            void settleFor(int ms);
            """)
        self.assertEqual((findings[0].section, findings[0].number), ("Tests and the guide", 27))
        self.assertIn("// fixed wait: <reason>", findings[0].message)

    def test_one_wait_until_a_condition_holds(self):
        findings = self.expect(TEST, """
            ASSERT_TRUE(QTest::qWaitFor([&] { return done; })); // found
            EXPECT_TRUE(QTest::qWaitFor([&] { return page->isSearching(); }, 2000)) << "still"; // found
            const bool shown = ::QTest::
                qWaitFor([&] { return dialog.isNull(); }); // found
            using QTest::qWaitFor; // found
            EXPECT_TRUE(qWaitFor([&] { return done; })); // found
            ASSERT_TRUE(waitUntil([&] { return done; }));
            ASSERT_TRUE(testing::waitUntil([&] { return done; }, 2000));
            ASSERT_TRUE(veldrun::testing::waitUntil([&] { return done; }));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            ASSERT_TRUE(probe.qWaitFor(done));
            const QString word = QStringLiteral("QTest::qWaitFor(");
            // QTest::qWaitFor([&] { return done; }) in a comment
            """)
        self.assertEqual((findings[0].rule, findings[0].section, findings[0].number),
                         ("one_wait", "Tests and the guide", 27))
        self.assertIn("waitUntil (testing/test_main/wait_until.h)", findings[0].message)

    def test_one_way_to_let_the_layout_settle_and_to_wait(self):
        findings = self.expect(TEST, """
            static void settle()
            {
                for (int i = 0; i < 3; ++i) { // found
                    QApplication::processEvents();
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            void settleAll()
            {
                for (int turn = 0; turn < kTurns; ++turn) // found
                    QCoreApplication::processEvents();
                const auto still = [&] {
                    QRect last = submitPlace();
                    for (int turns = 0, held = 0; turns < 500 && held < 5; ++turns) { // found
                        QCoreApplication::sendPostedEvents();
                        QCoreApplication::processEvents();
                        const QRect now = submitPlace();
                        held = now == last ? held + 1 : 0;
                        last = now;
                    }
                };
                do { // found
                    before = button->geometry();
                    QCoreApplication::processEvents();
                } while (button->geometry() != before);
            }
            TEST_F(AreaTest, Waits)
            {
                while (!page->isReady()) // found
                    QCoreApplication::processEvents();
                while (model->rowCount() < 3) { // found
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                }
                for (int i = 0; i < 100 && !spy.count(); ++i) { // found
                    QCoreApplication::processEvents();
                }
                for (int i = 0; i < 100; ++i) { // found
                    QCoreApplication::processEvents();
                    if (done) {
                        break;
                    }
                }
                do { // found
                    QCoreApplication::processEvents();
                } while (!dialog.isNull());
                // A loop that acts on each turn, and a table's rows, wait for nothing.
                for (int width = 420; width >= 240; width -= 2) {
                    app->resize(width, 852);
                    QCoreApplication::processEvents();
                }
                for (int i = 0; i < repeats; ++i) {
                    QTest::simulateEvent(window, true, key, modifiers, QString(), true);
                    QCoreApplication::processEvents();
                }
                for (const Case& c : cases) {
                    QCoreApplication::processEvents();
                }
                for (int i = 0; i < 3; ++i) {
                    settleLayout(app.get());
                }
                ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));
                settleLayout(app.get());
            }
            """)
        self.assertEqual((findings[0].rule, findings[0].section, findings[0].number),
                         ("settle_loop", "Tests and the guide", 27))
        self.assertIn("settleLayout(widget)", findings[0].message)
        rules = [finding.rule for finding in sorted(findings, key=lambda f: f.line)]
        self.assertEqual(rules, ["settle_loop"] * 4 + ["wait_loop"] * 5)
        self.assertIn("waitUntil (testing/test_main/wait_until.h)", findings[-1].message)

    def test_a_settle_loop_that_also_lays_out_is_one(self):
        findings = self.expect(TEST, """
            TEST_F(AreaTest, Settles)
            {
                for (int i = 0; i < 3; ++i) { // found
                    page->layout()->activate();
                    QCoreApplication::processEvents();
                }
                for (int turn = 0; turn < kTurns; ++turn) { // found
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    window.layout()->activate();
                    QApplication::processEvents();
                }
                do { // found
                    before = card->geometry();
                    card->layout()->invalidate();
                    card->layout()->activate();
                    QCoreApplication::processEvents();
                } while (card->geometry() != before);
                while (!page->isReady()) { // found
                    page->layout()->activate();
                    QCoreApplication::processEvents();
                }
                // A loop that acts on each turn is none, laying out or not.
                for (int width = 420; width >= 240; width -= 2) {
                    app->resize(width, 852);
                    app->layout()->activate();
                    QCoreApplication::processEvents();
                }
                for (int i = 0; i < 3; ++i) {
                    page->layout()->activate();
                }
            }
            """)
        rules = [finding.rule for finding in sorted(findings, key=lambda f: f.line)]
        self.assertEqual(rules, ["settle_loop"] * 4)

    def test_the_shared_waits_are_the_one_ways(self):
        self.plant("testing/test_main/settle_layout.h", """
            for (int turns = 0, still = 0; turns < 100 && still < 3 && shown; ++turns) {
                QCoreApplication::processEvents();
            }
            """)
        self.plant("testing/test_main/wait_until.h", """
            while (!done()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            }
            """)
        self.plant("toolkit/tests/list_test.cpp", """
            static void settle()
            {
                for (int i = 0; i < 3; ++i) {
                    QCoreApplication::processEvents();
                }
            }
            """)
        self.assertEqual(self.places("test_waits"), ["toolkit/tests/list_test.cpp:3"])

    def test_a_loop_a_signal_ends_is_no_fixed_wait(self):
        self.expect(TEST, """
            TEST_F(StreamTest, DropsTheStreamFromAPiece)
            {
                QEventLoop loop;
                QObject::connect(stream.get(), &Stream::piece, &loop, [&] { loop.quit(); });
                QTimer::singleShot(5000, &loop, &QEventLoop::quit);
                loop.exec();
                QTimer::singleShot(200, &loop, &QEventLoop::quit); // found
                loop.exec();
            }
            TEST_F(StreamTest, Ends)
            {
                QEventLoop loop;
                QObject::connect(stream.get(), &Stream::completed, &loop, &QEventLoop::quit);
                QTimer::singleShot(5000, &loop, &QEventLoop::quit);
                loop.exec();
            }
            """)

    def test_only_the_tests_are_read(self):
        self.plant("veldrun_client/tools/page_screenshots.cpp", "QTest::qWait(kStepMs);\n")
        self.plant("testing/service_double/src/detail/wire.cpp", "QTimer::singleShot(pause, &loop, &QEventLoop::quit);\n")
        self.plant("testing/test_main/waits.h", "QThread::msleep(1);\n")
        self.plant("toolkit/tests/clock_test.cpp", "QTest::qWait(1);\n")
        self.assertEqual(self.places("test_waits"), ["testing/test_main/waits.h:1", "toolkit/tests/clock_test.cpp:1"])

    def test_an_absence_after_a_qt_timer_waits_for_its_turn(self):
        findings = self.expect("veldrun_client/tests/provider/pk_notifier_test.cpp", """
            TEST_F(PkTest, DissolvedRoomStopsThePoll)
            {
                EXPECT_FALSE(notifier().isPolling());
                const std::size_t checks = checksOf(roomId);
                ASSERT_TRUE(allRepliesIn());
                EXPECT_EQ(checksOf(roomId), checks); // found
            }
            TEST_F(PkTest, SignOutEndsThePoll)
            {
                const auto before = double_.requests().size();
                ASSERT_TRUE(allRepliesIn());
                EXPECT_EQ(requestsSince(before, QStringLiteral("/pk/")), 0); // found
                EXPECT_TRUE(double_.requests().empty()); // found
            }
            TEST_F(PkTest, GivenItsTurn)
            {
                const int seen = checks();
                ASSERT_TRUE(allRepliesInAfter(kFastPoll));
                EXPECT_EQ(checks(), seen);
                const int later = checks();
                ASSERT_TRUE(waitPastQtTimers(kFastPoll));
                ASSERT_TRUE(allRepliesIn());
                EXPECT_EQ(checks(), later);
            }
            TEST_F(PkTest, APageClocksAbsence)
            {
                const int reports = requestCount(syncPath());
                clock->advance(10s);
                ASSERT_TRUE(allRepliesIn());
                EXPECT_EQ(requestCount(syncPath()), reports);
            }
            TEST_F(PkTest, AValueIsNoCount)
            {
                const int before = page->remainingSeconds();
                ASSERT_TRUE(allRepliesIn());
                EXPECT_EQ(page->remainingSeconds(), before);
                const QString roomId = currentRoom();
                ASSERT_TRUE(allRepliesIn());
                EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
            }
            TEST_F(PkTest, APresenceWaitsForItsEvent)
            {
                const int seen = checks();
                ASSERT_TRUE(waitUntil([&] { return checks() >= seen + 2; }));
                EXPECT_GE(checks(), seen + 2);
            }
            """)
        self.assertEqual((findings[0].rule, findings[0].number), ("qt_timer_absence", 27))
        self.assertIn("allRepliesInAfter(interval)", findings[0].message)

    def test_a_test_of_a_qt_timer_is_told_by_its_file_and_fixture(self):
        absence = """
            TEST_F(Test, NothingMore)
            {
                const int seen = checks();
                ASSERT_TRUE(allRepliesIn());
                EXPECT_EQ(checks(), seen);
            }
            """
        self.plant("veldrun_client/tests/pages/pk/pk_page_fixture.h", "pk().setPollInterval(kFastPoll);\n")
        self.plant("veldrun_client/tests/pages/pk/pk_room_test.cpp",
                   '#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"\n' + absence)
        self.plant("veldrun_client/tests/app/startup_test.cpp", "auto app = std::make_unique<MyApp>(*root_);\n" + absence)
        # The shared support names every wait: it says nothing of a test.
        self.plant("veldrun_client/tests/support/service_fixture.h", "bool allRepliesInAfter(milliseconds interval);\n")
        self.plant("veldrun_client/tests/pages/tickets_test.cpp",
                   '#include "veldrun_client/tests/support/service_fixture.h"\n' + absence)
        self.assertEqual(self.places("test_waits"), ["veldrun_client/tests/app/startup_test.cpp:7",
                                                     "veldrun_client/tests/pages/pk/pk_room_test.cpp:7"])
