// The program as a learner runs it, in a process of its own, ended from outside while a save is
// held up by another program: the end of a session, a closed terminal, Ctrl+C, a display that
// goes away. The waits here are real time: the program under test runs on its own.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "records/records.h"
#include "editions/program.h"
#include "fixture/sound_server.h"

using namespace kz;

namespace {

constexpr char kRunTheProgram[] = "--run-the-program";
constexpr char kExitFromAThread[] = "--exit-from-a-thread";
constexpr char kReady[] = "ready";

// The program as it starts, with a level won while another program holds the level record's lock,
// so its save waits; says so once the program runs. With `exitFromAThread`, a thread other than
// the UI's then calls exit(), as a library might.
int runWithAHeldUpSave(int argc, char** argv, bool exitFromAThread)
{
    return runProgram(argc, argv, Edition::English, [exitFromAThread](Program& program) {
        if (program.records().writeIfHigher(QString::fromLatin1(RecordFile::niveauSol), 2))
            std::_Exit(3); // the lock was not held: nothing would wait
        QTimer::singleShot(0, [exitFromAThread] {
            std::puts(kReady);
            std::fflush(stdout);
            if (exitFromAThread)
                std::thread([] { std::exit(0); }).detach();
        });
    });
}

// How the program is ended.
enum class Ending { Signal, DisplayLost };

// An X server of the test's own, which the test can take away.
class PrivateDisplay {
public:
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1280x1024x24")});
        if (!m_server.waitForStarted(5000) || !m_server.waitForReadyRead(10000))
            return false;
        m_name = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
        return m_name.size() > 1;
    }
    QString name() const { return m_name; }
    void takeAway()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    ~PrivateDisplay() { takeAway(); }

private:
    QProcess m_server;
    QString m_name;
};

// The program as a process of its own, in a working folder of its own, with a level won whose
// save waits: this test stands in for the other program stuck in a save, holding the level
// record's lock until it lets go.
class ProgramWithAHeldUpSave {
public:
    ~ProgramWithAHeldUpSave() { letGo(); }

    // Starts the program and waits until it runs; `childSetup` runs in the new process before the
    // program does, as whatever started it may set it up.
    bool start(const QProcessEnvironment& environment, const QStringList& arguments = {},
               const std::function<void()>& childSetup = {})
    {
        const QDir working(m_folder.path());
        if (!working.mkdir(QStringLiteral("niveaux")) || !working.mkdir(QStringLiteral("scores")))
            return false;
        QFile level(working.filePath(QString::fromLatin1(RecordFile::niveauSol)));
        if (!level.open(QIODevice::WriteOnly) || level.write("1\r\n") != 3)
            return false;
        level.close();
        m_lock = ::open(QFile::encodeName(level.fileName()).constData(), O_RDWR | O_CLOEXEC);
        if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0)
            return false;
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_folder.path());
        if (childSetup)
            m_process.setChildProcessModifier(childSetup);
        m_process.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(kRunTheProgram)} + arguments);
        return m_process.waitForStarted(5000) && m_process.waitForReadyRead(10000) &&
               m_process.readLine().trimmed() == kReady;
    }

    void letGo()
    {
        if (m_lock >= 0)
            ::close(m_lock);
        m_lock = -1;
    }

    QProcess& process() { return m_process; }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }

    // The names in the level folder.
    QStringList levelFolder() const
    {
        return QDir(m_folder.filePath(QStringLiteral("niveaux"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QByteArray record() const
    {
        QFile level(QDir(m_folder.path()).filePath(QString::fromLatin1(RecordFile::niveauSol)));
        return level.open(QIODevice::ReadOnly) ? level.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_folder;
    int m_lock = -1;
    QProcess m_process;
};

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

Q_DECLARE_METATYPE(Ending)

class ProgramEndTest : public QObject {
    Q_OBJECT

private slots:
    // However the program is ended from outside, a save held up by another program gets its last
    // try as the program ends: made once that program let go, named with its value if it still
    // holds on. The end comes within a second or two, not after the session's patience runs out.
    void heldUpSaveGetsItsLastTryHoweverTheProgramEnds_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("letGo"); // the other program lets go before the end
        QTest::addColumn<int>("exitCode");
        QTest::newRow("session ends (SIGTERM)") << Ending::Signal << SIGTERM << true << 0;
        QTest::newRow("session ends, lock still held") << Ending::Signal << SIGTERM << false << 0;
        QTest::newRow("terminal closed (SIGHUP)") << Ending::Signal << SIGHUP << true << 0;
        QTest::newRow("Ctrl+C (SIGINT)") << Ending::Signal << SIGINT << true << 0;
        QTest::newRow("display lost") << Ending::DisplayLost << 0 << true << 1;
        QTest::newRow("display lost, lock still held") << Ending::DisplayLost << 0 << false << 1;
    }
    void heldUpSaveGetsItsLastTryHoweverTheProgramEnds()
    {
        QFETCH(Ending, ending);
        QFETCH(int, signal);
        QFETCH(bool, letGo);
        QFETCH(int, exitCode);
        PrivateDisplay display;
        QProcessEnvironment environment = offscreen();
        if (ending == Ending::DisplayLost) {
            if (!display.start())
                QSKIP("Xvfb is needed to take a display away");
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.insert(QStringLiteral("DISPLAY"), display.name());
        }
        ProgramWithAHeldUpSave program;
        QVERIFY(program.start(environment));
        if (letGo)
            program.letGo();
        QElapsedTimer sinceTheEnd;
        sinceTheEnd.start();
        if (ending == Ending::DisplayLost)
            display.takeAway();
        else
            program.signal(signal);
        QVERIFY(program.process().waitForFinished(5000));
        QVERIFY2(sinceTheEnd.elapsed() < 2000, qPrintable(QStringLiteral("the end took %1 ms").arg(sinceTheEnd.elapsed())));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), exitCode);
        QCOMPARE(program.record(), letGo ? QByteArray("2\r\n") : QByteArray("1\r\n"));
        const QString said = QString::fromLocal8Bit(program.process().readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("niveaux/sol.kzl was not saved")) != letGo, qPrintable(said));
        if (!letGo)
            QVERIFY2(said.contains(QStringLiteral("the value 2 is lost")), qPrintable(said));
    }

    // The display goes while the sound server hangs: the last try at the held-up save is made,
    // and the program still ends within the usual time, never held by its sound thread.
    void displayLostWhileTheSoundServerHangsEndsInTime()
    {
        PrivateDisplay display;
        if (!display.start())
            QSKIP("Xvfb is needed to take a display away");
        test::PrivateSoundServer server;
        QString reason;
        if (!server.start(&reason))
            QSKIP(qPrintable(reason));
        server.hang();
        QProcessEnvironment environment = offscreen();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(server.address()));
        ProgramWithAHeldUpSave program;
        QVERIFY(program.start(environment));
        program.letGo();
        QTest::qWait(300); // real time: the sound thread is waiting on the server by now
        QElapsedTimer sinceTheEnd;
        sinceTheEnd.start();
        display.takeAway();
        QVERIFY(program.process().waitForFinished(5000));
        QVERIFY2(sinceTheEnd.elapsed() < 2000, qPrintable(QStringLiteral("the end took %1 ms").arg(sinceTheEnd.elapsed())));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 1);
        QCOMPARE(program.record(), QByteArray("2\r\n"));
        server.answer();
    }

    // A file-size limit (`ulimit -f`) is met as a full disk is: the program starts, and its sound
    // server's shared memory and its saves fail instead of ending it. A level won under the limit
    // is named with its value, no new file is left, and the program plays on until it is ended.
    void fileSizeLimitFailsSavesNotTheProgram()
    {
        test::PrivateSoundServer server;
        QString reason;
        QVERIFY2(server.start(&reason), qPrintable(reason));
        QProcessEnvironment environment = offscreen();
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(server.address()));
        ProgramWithAHeldUpSave program;
        QVERIFY(program.start(environment, {}, [] {
            const rlimit none{0, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &none);
        }));
        // Real time: the sound thread connects on its own, after the board shows.
        QTRY_VERIFY_WITH_TIMEOUT(!server.streamReports().isEmpty(), 10000);
        program.letGo();
        QString said;
        QTRY_VERIFY_WITH_TIMEOUT(
            (said += QString::fromLocal8Bit(program.process().readAllStandardError())).contains(QStringLiteral("the value 2 is lost")),
            5000);
        const QString cause = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(said.contains(QStringLiteral("could not save niveaux/sol.kzl: %1").arg(cause)), qPrintable(said));
        QCOMPARE(program.levelFolder(), QStringList{QStringLiteral("sol.kzl")});
        QCOMPARE(program.process().state(), QProcess::Running);
        program.signal(SIGTERM);
        QVERIFY(program.process().waitForFinished(5000));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        QCOMPARE(program.record(), QByteArray("1\r\n"));
    }

    // A program started with SIGHUP and SIGINT ignored, as `nohup` starts it, was meant to outlive
    // its terminal: it lives through both, and still ends cleanly at the session's end.
    void ignoredHangUpAndInterruptStayIgnored()
    {
        ProgramWithAHeldUpSave program;
        QVERIFY(program.start(offscreen(), {}, [] {
            ::signal(SIGHUP, SIG_IGN);
            ::signal(SIGINT, SIG_IGN);
        }));
        program.signal(SIGHUP);
        program.signal(SIGINT);
        QVERIFY(!program.process().waitForFinished(500));
        program.letGo();
        program.signal(SIGTERM);
        QVERIFY(program.process().waitForFinished(5000));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        QCOMPARE(program.record(), QByteArray("2\r\n"));
    }

    // exit() called on a thread other than the UI's, which may be making a save at that moment,
    // ends the program at once without touching the UI thread's saves, and names what is lost.
    void exitFromAnotherThreadNamesWhatIsLost()
    {
        ProgramWithAHeldUpSave program;
        QVERIFY(program.start(offscreen(), {QString::fromLatin1(kExitFromAThread)}));
        QVERIFY(program.process().waitForFinished(5000));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 1);
        QCOMPARE(program.record(), QByteArray("1\r\n"));
        const QString said = QString::fromLocal8Bit(program.process().readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("niveaux/sol.kzl was not saved")) && said.contains(QStringLiteral("the value 2 is lost")),
                 qPrintable(said));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kRunTheProgram) == 0)
        return runWithAHeldUpSave(1, argv, argc > 2 && qstrcmp(argv[2], kExitFromAThread) == 0);
    QApplication app(argc, argv);
    ProgramEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_end.moc"
