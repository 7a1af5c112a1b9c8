// A sound server that takes the connection and never answers. libpulse reads where its server is
// each time it connects, so every test sets up its own and closes it on every way out.
// The waits here are real time: the hang is on a real thread.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QDeadlineTimer>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "editions/program.h"
#include "fixture/plain_user.h"
#include "fixture/scoped_environment.h"
#include "fixture/sound_server.h"
#include "fixture/test_env.h"
#include "forms/flags.h"
#include "forms/platform.h"
#include "sound/sound_output.h"
#include "sound/sound_player.h"

using namespace kz;

namespace {

// A listening socket that never accepts: the kernel completes each connection, and then nothing
// ever comes back.
class SilentServer {
public:
    SilentServer()
    {
        const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("server")));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::copy(path.begin(), path.end(), address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_fd, 16) == 0)
            m_address = "unix:" + path;
    }
    ~SilentServer()
    {
        close();
        for (int taken : m_taken)
            ::close(taken);
    }
    // Closing drops the waiting connections, which lets their clients give up.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QByteArray address() const { return m_address; }
    // How many connections clients have made so far. Each is taken and held open, answered never.
    int connectionsSoFar()
    {
        for (int taken; m_fd >= 0 && (taken = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;)
            m_taken.push_back(taken);
        return int(m_taken.size());
    }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
    QByteArray m_address;
    std::vector<int> m_taken;
};

constexpr char kRunTheProgram[] = "--run-the-program";
constexpr char kEndedBySigterm[] = "--ended-by-sigterm";
constexpr char kOpenAnOutput[] = "--open-an-output";
constexpr char kKeepASoundServer[] = "--keep-a-sound-server";

// Whether a process runs: it exists and has not ended (an ended one may wait to be collected).
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state > 1 && state < line.size() && line[state] != 'Z';
}

// In the test process that a test starts: a private sound server, whose process id it prints, and
// then nothing until it is killed.
int keepASoundServer(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    test::PrivateSoundServer server;
    QString problem;
    if (!server.start(&problem)) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    std::printf("%lld\n", qlonglong(server.processId()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}
constexpr char kClosingTheBoard[] = "closing the board";
bool g_endedBySigterm = false; // in the program that a test starts: it is ended from outside

// In the program that a test starts: once the board shows, says so and clicks its exit, or waits
// to be ended by a signal.
void closeTheBoardSoon()
{
    QTimer::singleShot(300, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("Form_tableau") || !window->isVisible())
                continue;
            std::puts(kClosingTheBoard);
            std::fflush(stdout);
            if (!g_endedBySigterm)
                QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("Image_quitter")), Qt::LeftButton);
        }
    });
}

// In the child that a test starts: opens an output once, as the program's sound thread does, and
// prints whether it opened.
int openAnOutput(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SoundOutput output(QStringLiteral("test"));
    QString reason;
    const bool opened = output.open(&reason);
    std::printf("%s\n", opened ? "opened" : qPrintable(reason));
    return 0;
}

} // namespace

class SoundServerTest : public QObject {
    Q_OBJECT

private slots:
    // The board shows and takes clicks at once while the sound thread waits on a server that
    // never answers; the game plays silent meanwhile.
    void boardTakesClicksWhileTheSoundServerHangs()
    {
        SilentServer server;
        QVERIFY(!server.address().isEmpty());
        const test::ScopedEnvironment address("PULSE_SERVER", server.address());
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        const auto goBack = qScopeGuard([&] { QDir::setCurrent(previous); });
        QElapsedTimer elapsed;
        elapsed.start();
        {
            Program program(Edition::English);
            // Before the program goes, whatever way the test ends: the sound thread is let go.
            const auto release = qScopeGuard([&] { server.close(); });
            program.start();
            Form* board = program.forms().get(QStringLiteral("Form_tableau"));
            QVERIFY(board->isVisible());
            test::TestEnv::click(board->control<QWidget>(QStringLiteral("Image_armures")));
            QVERIFY(ownVisible(board->control<QWidget>(QStringLiteral("Picture_armures"))));
            test::TestEnv::click(board->control<QWidget>(QStringLiteral("Label_maj")));
            Form* keys = program.forms().get(QStringLiteral("Form_armure"));
            QVERIFY(keys->isVisible());
            test::TestEnv::click(keys->control<QWidget>(QStringLiteral("Image_recommencer")));
            for (int number : programSoundNumbers())
                program.sound().play(number);
            QCoreApplication::processEvents();
            QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
            // The server is still holding the sound thread: what was shown did not wait for it.
            QCOMPARE(program.sound().output(), SoundPlayer::Output::Probing);
        }
    }

    // An opening waits a second on a server that took the connection and does not answer, and
    // then says it hangs, not that there is none. The next openings wait on the same connection:
    // a hung server never finds a queue of ours.
    void openingWaitsASecondOnOneUnansweredConnection()
    {
        SilentServer server;
        QVERIFY(!server.address().isEmpty());
        const test::ScopedEnvironment address("PULSE_SERVER", server.address());
        SoundOutput output(QStringLiteral("test"));
        for (int look = 0; look < 3; ++look) {
            QElapsedTimer waited;
            waited.start();
            QString reason;
            QVERIFY(!output.open(&reason));
            QCOMPARE(reason, QStringLiteral("the sound server does not answer"));
            QVERIFY2(waited.elapsed() >= 900 && waited.elapsed() < 1500, qPrintable(QString::number(waited.elapsed())));
        }
        QCOMPARE(server.connectionsSoFar(), 1);
        // Let go, it is forgotten: the next opening makes a new one.
        output.close();
        QString reason;
        QVERIFY(!output.open(&reason));
        QCOMPARE(server.connectionsSoFar(), 2);
    }

    void programEndsAtOnceWhileTheSoundServerHangs_data()
    {
        QTest::addColumn<bool>("bySigterm");
        QTest::newRow("the board's exit") << false;
        QTest::newRow("SIGTERM") << true;
    }
    // The program ends within half a second of the board's exit, or of SIGTERM, while the sound
    // thread waits on a server that does not answer: quitting ends that wait.
    void programEndsAtOnceWhileTheSoundServerHangs()
    {
        QFETCH(bool, bySigterm);
        SilentServer server;
        QVERIFY(!server.address().isEmpty());
        QTemporaryDir folder;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(server.address()));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QString::fromLatin1(kRunTheProgram)};
        if (bySigterm)
            arguments << QString::fromLatin1(kEndedBySigterm);
        program.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(program.waitForStarted(5000));
        QVERIFY(program.waitForReadyRead(10000));
        QElapsedTimer sinceTheBoardClosed;
        sinceTheBoardClosed.start();
        QCOMPARE(program.readLine().trimmed(), QByteArray(kClosingTheBoard));
        if (bySigterm)
            program.terminate();
        QVERIFY(program.waitForFinished(5000));
        qInfo("the program ended %lld ms after it was asked to", qlonglong(sinceTheBoardClosed.elapsed()));
        QVERIFY2(sinceTheBoardClosed.elapsed() < 500, qPrintable(QString::number(sinceTheBoardClosed.elapsed())));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // The player's shut-down ends the sound thread at once while it waits on a server that does not
    // answer: the wait is woken, not waited out.
    void shutDownWakesTheSoundThreadWaitingOnAHungServer()
    {
        SilentServer server;
        QVERIFY(!server.address().isEmpty());
        const test::ScopedEnvironment address("PULSE_SERVER", server.address());
        SoundPlayer player;
        player.load({});
        QTRY_COMPARE(server.connectionsSoFar(), 1);
        QTest::qWait(100); // well into the second it waits
        QElapsedTimer shutting;
        shutting.start();
        QVERIFY(player.shutDown(std::chrono::milliseconds(2000)));
        QVERIFY2(shutting.elapsed() < 100, qPrintable(QString::number(shutting.elapsed())));
    }

    // The output never starts a sound server of its own, even where the learner's settings let
    // libpulse start one (which it does only for a user who is not root): a server started for us
    // would hide that none runs, and keep running after the program.
    void outputStartsNoSoundServer()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        const QString started = folder.filePath(QStringLiteral("started"));
        QFile daemon(folder.filePath(QStringLiteral("pulseaudio")));
        QVERIFY(daemon.open(QIODevice::WriteOnly));
        daemon.write("#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(started) + "'\n");
        daemon.close();
        daemon.setPermissions(daemon.permissions() | QFileDevice::ExeOther | QFileDevice::ReadOther);
        QFile settings(folder.filePath(QStringLiteral("client.conf")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("autospawn = yes\ndaemon-binary = " + QFile::encodeName(daemon.fileName()) + "\n");
        settings.close();
        settings.setPermissions(settings.permissions() | QFileDevice::ReadOther);
        QFile(folder.filePath(QStringLiteral("alsa.conf"))).open(QIODevice::WriteOnly);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PULSE_SERVER"));
        environment.insert(QStringLiteral("PULSE_CLIENTCONFIG"), settings.fileName());
        // The learner's own runtime folder, where libpulse looks for a server and would start one.
        const QString runtime = folder.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkdir(runtime));
        QVERIFY(::chown(QFile::encodeName(runtime).constData(), test::plainUser().uid, test::plainUser().gid) == 0);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("HOME"), runtime);
        environment.insert(QStringLiteral("ALSA_CONFIG_PATH"), folder.filePath(QStringLiteral("alsa.conf")));
        child.setProcessEnvironment(environment);
        child.setChildProcessModifier([] {
            if (!test::becomePlainUser())
                ::_exit(2);
        });
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The plain user runs a copy of this program from the folder above: the build may lie in a
        // folder only its owner may enter.
        const QString program = folder.filePath(QStringLiteral("player"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                   | QFileDevice::ExeOther));
        child.start(program, {QString::fromLatin1(kOpenAnOutput)});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(!QFile::exists(started), "a sound server was started");
        QVERIFY2(child.readAllStandardOutput().startsWith("no sound server;"), "an output opened");
    }

    // Hanging a private sound server that does not run signals nothing: a signal to process 0
    // would stop the test's whole process group, its runner included. Here the child that tries
    // it leads a process group of its own, so that only it would stop.
    void hangingAServerThatDoesNotRunStopsNothing()
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setpgid(0, 0);
            auto* server = new test::PrivateSoundServer; // never started, and left to the exit
            server->hang();
            server->answer();
            ::_exit(0);
        }
        QVERIFY(child > 0);
        int status = 0;
        pid_t reported = 0;
        const QDeadlineTimer deadline(5000);
        while ((reported = ::waitpid(child, &status, WUNTRACED | WNOHANG)) == 0 && !deadline.hasExpired())
            QThread::msleep(10);
        if (reported != child || !WIFEXITED(status)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        QVERIFY2(reported == child && WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 reported == child && WIFSTOPPED(status) ? "the child stopped itself" : "the child did not end");
    }

    // A test's private sound server ends with the test however the test ends, here killed as a
    // crash or a timeout ends it: one left running would hold the test runner's output open.
    void privateSoundServerEndsWithItsTest()
    {
        QTemporaryDir folder; // the killed test's own temporary folders go with this one
        QProcess test;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), folder.path());
        test.setProcessEnvironment(environment);
        test.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        test.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kKeepASoundServer)});
        QVERIFY(test.waitForStarted(5000));
        QVERIFY(test.waitForReadyRead(20000));
        bool ok = false;
        const qint64 server = test.readLine().trimmed().toLongLong(&ok);
        QVERIFY(ok && isRunning(server));
        const auto noneLeft = qScopeGuard([&] {
            if (isRunning(server))
                ::kill(pid_t(server), SIGKILL);
        });
        test.kill();
        QVERIFY(test.waitForFinished(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(server), 3000);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kKeepASoundServer) == 0)
        return keepASoundServer(1, argv);
    // The program itself, as a learner starts it, for the test that times its end.
    if (argc > 1 && qstrcmp(argv[1], kOpenAnOutput) == 0)
        return openAnOutput(1, argv);
    if (argc > 1 && qstrcmp(argv[1], kRunTheProgram) == 0) {
        g_endedBySigterm = argc > 2 && qstrcmp(argv[2], kEndedBySigterm) == 0;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qAddPreRoutine(closeTheBoardSoon);
        return runProgram(1, argv, Edition::English);
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    installFonts();
    SoundServerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound_server.moc"
