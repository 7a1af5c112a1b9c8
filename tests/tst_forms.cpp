/*
 * Tests the forms layer: a registry that builds each window on demand through a factory registered
 * under its name, plus timers on the fixture's clock, picture buttons, click labels, twip
 * geometry, random draws and design fonts. Each test starts from a fresh TestEnv made in init(),
 * where the probe window's factory is registered, and cleanup() destroys it. ProbeForm reports
 * each creation and load into the test's counters, so a test can tell whether a lookup, show or
 * unload built a new window.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "fixture/test_env.h"
#include "forms/click_label.h"
#include "forms/flags.h"
#include "forms/form.h"
#include "forms/geometry.h"
#include "forms/hidden_command.h"
#include "forms/picture_button.h"
#include "forms/platform.h"
#include "forms/timer.h"

using namespace kz;
using kz::test::TestEnv;

namespace {

// Per-window state kept by the registry apart from the widget: a value set here is still there
// after the window is unloaded and rebuilt.
struct ProbeState : FormState {
    int remembered = 0;
};

// A small window with one control of each kind, counting how often it is created and loaded.
class ProbeForm : public Form {
public:
    // The name given here must match the one the factory is registered under, since lookups and
    // the back handler's unload both go by it.
    ProbeForm(Forms& forms, int& loads) : Form(forms, QStringLiteral("Form_probe"), 3000, 1500), m_loads(loads)
    {
        back = new PictureButton(this, QStringLiteral("Image_retour"), pointer());
        back->setPicture(QPixmap(40, 40));
        placeTwips(back, {0, 0, 600, 600});
        // The handler unloads its own window. The widget is deleted only when deferred deletes are
        // flushed, so the next line may still write a member.
        connect(back, &PictureButton::clicked, this, [this] {
            this->forms().unload(objectName());
            afterUnload = objectName(); // the handler goes on after the unload
        });
        // Designed hidden, so every rebuilt instance starts hidden whatever the previous one set.
        flag = new QLabel(this);
        flag->setObjectName(QStringLiteral("Label1"));
        flag->setVisible(false);
        timer = addTimer(QStringLiteral("Timer_temps"), 1000);
    }
    PictureButton* back = nullptr;
    QLabel* flag = nullptr;
    Timer* timer = nullptr;
    QString afterUnload;

protected:
    // Runs once per created instance, as touchCreatesHiddenAndLoadsOnce checks.
    void load() override { ++m_loads; }

private:
    // Refers to FormsTest::loads; the fixture and its windows are destroyed in cleanup while the
    // test object still lives.
    int& m_loads;
};

} // namespace

class FormsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnv> env;
    int creations = 0;
    int loads = 0;

    // The first call in a test builds and loads the window hidden; later calls return that
    // instance until it is unloaded.
    ProbeForm* probe() { return env->forms().get<ProbeForm>(QStringLiteral("Form_probe")); }

private slots:
    // Runs before each test: the counters return to 0 and the factory is registered on the new
    // fixture.
    void init()
    {
        env = std::make_unique<TestEnv>(Edition::English, false);
        creations = loads = 0;
        env->forms().registerForm(QStringLiteral("Form_probe"), [this](Forms& f) {
            ++creations;
            return new ProbeForm(f, loads);
        });
    }
    void cleanup() { env.reset(); }

    // Another window may read a control before the window was ever shown.
    void touchCreatesHiddenAndLoadsOnce()
    {
        ProbeForm* first = probe();
        QVERIFY(first);
        QVERIFY(first->isHidden());
        QCOMPARE(probe(), first);
        QCOMPARE(creations, 1);
        QCOMPARE(loads, 1);
    }

    // The board's shut-down unloads windows of games never opened.
    void unloadOfWindowNeverLoadedCreatesNothing()
    {
        // A registered window that was never built, or a name with no factory, is unloaded without
        // calling any factory.
        env->forms().unload(QStringLiteral("Form_probe"));
        env->forms().unload(QStringLiteral("Form_not_built"));
        QCOMPARE(creations, 0);
        QVERIFY(!env->forms().isLoaded(QStringLiteral("Form_probe")));
        QVERIFY(!env->forms().get(QStringLiteral("Form_not_built")));
    }

    // Back unloads the window from inside its own click handler.
    void unloadFromOwnHandlerLetsHandlerFinish()
    {
        env->forms().show(QStringLiteral("Form_probe"));
        // QPointer goes null only when the widget is really deleted, which separates unloaded from
        // deleted.
        QPointer<ProbeForm> form = probe();
        QPointer<PictureButton> back = form->back;
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(form->afterUnload, QStringLiteral("Form_probe"));
        QVERIFY(!env->forms().isLoaded(QStringLiteral("Form_probe")));
        // Once deferred deletes run, the old widget is gone, and the next lookup builds a second
        // instance.
        TestEnv::flushDeletes();
        QVERIFY(!form);
        QVERIFY(probe() != nullptr);
        QCOMPARE(creations, 2);
    }

    // A window's variables outlive an unload; its controls come back as designed.
    void perRunStateSurvivesUnload()
    {
        probe()->flag->setVisible(true);
        env->forms().state<ProbeState>(QStringLiteral("Form_probe")).remembered = 7;
        env->forms().unload(QStringLiteral("Form_probe"));
        // The rebuilt window still sees 7 in its state, but its label is back to its designed
        // hidden.
        TestEnv::flushDeletes();
        QCOMPARE(env->forms().state<ProbeState>(QStringLiteral("Form_probe")).remembered, 7);
        QVERIFY(!ownVisible(probe()->flag));
    }

    // Unloading stops the window's timers at once, even before the widget is deleted.
    void unloadStopsTimers()
    {
        int ticks = 0;
        connect(probe()->timer, &Timer::tick, this, [&] { ++ticks; });
        probe()->timer->setEnabled(true);
        env->forms().unload(QStringLiteral("Form_probe"));
        // With an interval of 1000, these 5000 ms would give five ticks if unloading had not
        // stopped the timer.
        env->clock().advance(5000);
        QCOMPARE(ticks, 0);
    }

    // Hidden commands are routines: they run whatever their flags say.
    void hiddenCommandRunsWhileDisabledAndInvisible()
    {
        int runs = 0;
        HiddenCommand command(nullptr, QStringLiteral("Command_niveau1"), QStringLiteral("x"), [&] { ++runs; });
        command.setEnabled(false);
        command.setVisible(false);
        // Two value changes go through although the command is disabled and hidden, and the
        // routine runs once.
        command.setValue(true);
        command.setValue(false);
        QCOMPARE(runs, 1);
    }

    // A dialog reads the game's level flag after the game hid itself.
    void controlFlagsReadWhileWindowHidden()
    {
        env->forms().show(QStringLiteral("Form_probe"));
        probe()->flag->setVisible(true);
        probe()->flag->setEnabled(false);
        env->forms().hide(QStringLiteral("Form_probe"));
        // ownVisible and ownEnabled read the control's own flags, which keep their values while
        // the window is hidden.
        QVERIFY(ownVisible(probe()->flag));
        QVERIFY(!ownEnabled(probe()->flag));
        probe()->flag->setEnabled(true);
        QVERIFY(ownEnabled(probe()->flag));
    }

    // Every right answer re-enables the countdown: that must not restart its second.
    void runningTimerSwitchedOnAgainKeepsRhythm()
    {
        QList<qint64> ticks;
        Timer timer(nullptr, env->clock(), QStringLiteral("Timer_temps"));
        connect(&timer, &Timer::tick, this, [&] { ticks.append(env->clock().nowMs()); });
        timer.setInterval(1000);
        timer.setEnabled(true);
        // Re-enabling every 300 ms leaves the schedule as it was, so ticks land at 1000, 2000 and
        // 3000. If each call restarted the timer, none would come, since 300 is below the
        // interval.
        for (int i = 0; i < 10; ++i) {
            env->clock().advance(300);
            timer.setEnabled(true);
        }
        QCOMPARE(ticks, (QList<qint64>{1000, 2000, 3000}));
    }

    void intervalChangesAndStops()
    {
        QList<qint64> ticks;
        Timer timer(nullptr, env->clock(), QStringLiteral("Timer1"));
        connect(&timer, &Timer::tick, this, [&] { ticks.append(env->clock().nowMs()); });
        timer.setEnabled(true); // interval 0: never fires
        env->clock().advance(10000);
        QVERIFY(ticks.isEmpty());
        timer.setInterval(500); // enabled, so it starts now
        env->clock().advance(700);
        timer.setInterval(400); // restarts a running timer
        env->clock().advance(800);
        timer.setEnabled(false);
        timer.setInterval(100); // a stopped one stays stopped
        env->clock().advance(1000);
        // Trace: nothing up to 10000; a tick at 10500; at 10700 the new interval restarts the
        // timer, giving 11100 and 11500, the end of the advance; disabled, the 100 interval adds
        // none.
        QCOMPARE(ticks, (QList<qint64>{10500, 11100, 11500}));
    }

    // Ticks due at the same moment fire in the order the timers were created.
    void tiesFireInCreationOrder()
    {
        QStringList order;
        Timer second(nullptr, env->clock(), QStringLiteral("a"));
        Timer first(nullptr, env->clock(), QStringLiteral("b"));
        // The timers are connected and enabled b first, yet a fires first at 500 and at 1000
        // because it was created first.
        for (Timer* t : {&first, &second}) {
            connect(t, &Timer::tick, this, [&order, t] { order.append(t->objectName()); });
            t->setInterval(500);
            t->setEnabled(true);
        }
        env->clock().advance(1000);
        QCOMPARE(order, (QStringList{"a", "b", "a", "b"}));
    }

    void pictureButtonShowsPressedAndClicksWithLeftOnly()
    {
        QWidget host;
        PictureButton button(&host, QStringLiteral("Image_recommencer"), QCursor());
        QPixmap normal(20, 20), pressed(20, 20);
        normal.fill(Qt::red);
        pressed.fill(Qt::blue);
        button.setPictures(normal, pressed);
        button.resize(20, 20);
        host.show();
        QSignalSpy clicks(&button, &PictureButton::clicked);
        QTest::mousePress(&button, Qt::RightButton);
        QVERIFY(button.isPressed());
        QTest::mouseRelease(&button, Qt::RightButton);
        QVERIFY(!button.isPressed());
        QCOMPARE(clicks.count(), 0);
        // The click counts once, the double click with its release once more, and the press
        // released outside the 20-pixel button not at all, for two.
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseDClick(&button, Qt::LeftButton); // a fast second click still counts
        QTest::mouseRelease(&button, Qt::LeftButton);
        QTest::mousePress(&button, Qt::LeftButton);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 40)); // released outside
        QCOMPARE(clicks.count(), 2);
    }

    // A locked level entry takes no click.
    void disabledClickLabelTakesNoClick()
    {
        QWidget host;
        ClickLabel label(&host, QStringLiteral("Sol2"), QCursor());
        label.setText(QStringLiteral("Level 2"));
        label.resize(100, 20);
        host.show();
        QSignalSpy clicks(&label, &ClickLabel::clicked);
        label.setEnabled(false);
        QTest::mouseClick(&label, Qt::LeftButton);
        label.setEnabled(true);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    // Places stay exact in twips even where pixels round.
    void placesKeepWholeTwips()
    {
        QWidget host;
        QLabel label(&host);
        placeTwips(&label, {8000, 1207, 480, 480});
        // 8000 - 460 leaves 7540 twips; at 15 twips a pixel that is 502.67, shown as x 503, yet
        // leftTwips returns 7540 exactly. Likewise the top stays 1207, and the width of 480 gives
        // 32.
        setLeftTwips(&label, leftTwips(&label) - 460);
        QCOMPARE(leftTwips(&label), 7540);
        QCOMPARE(topTwips(&label), 1207);
        QCOMPARE(label.x(), 503);
        QCOMPARE(label.width(), 32);
    }

    void draws()
    {
        ScriptedRandom random;
        random.pushDraw(11, 20, 7);
        random.push(0.999999);
        // The pushed draw makes draw(20, 7) return 11. The value 0.999999 then gives 26, the top
        // of draw(26, 1). An exhausted script gives 2, the low bound of draw(5, 2).
        QCOMPARE(random.draw(20, 7), 11);
        QCOMPARE(random.draw(26, 1), 26);
        QCOMPARE(random.draw(5, 2), 2); // an empty script draws 0
        RealRandom real;
        for (int i = 0; i < 1000; ++i) {
            const double r = real.next();
            QVERIFY(r >= 0.0 && r < 1.0);
        }
    }

    void designFontIsSizedInPixels()
    {
        installFonts();
        const QFont font = designFont(QStringLiteral("Verdana"), 11.25, true);
        // 11.25 points at 96 pixels per inch is 11.25 × 96 / 72 = 15 pixels.
        QCOMPARE(font.pixelSize(), 15);
        QVERIFY(font.bold());
        QCOMPARE(QFont::substitute(QStringLiteral("Verdana")).toLower(), QStringLiteral("dejavu sans"));
    }
};

QTEST_MAIN(FormsTest)
#include "tst_forms.moc"
