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
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "records/record_lock.h"
#include "records/records.h"
#include "editions/program.h"
#include "forms/platform.h"

using namespace kz;

namespace {

constexpr char kRunTheProgram[] = "--run-the-program";
constexpr char kReady[] = "ready";

// In the program that a test starts: a level won while another program holds the level folder's
// lock, so its save waits; says so once the program runs.
int runWithAHeldUpSave(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    installFonts();
    Program program(Edition::English);
    if (program.records().writeIfHigher(QString::fromLatin1(RecordFile::niveauSol), 2))
        return 3; // the lock was not held: nothing would wait
    QTimer::singleShot(0, [] {
        std::puts(kReady);
        std::fflush(stdout);
    });
    return program.run();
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
        QTemporaryDir folder;
        const QDir working(folder.path());
        QVERIFY(working.mkdir(QStringLiteral("niveaux")) && working.mkdir(QStringLiteral("scores")));
        QFile level(working.filePath(QString::fromLatin1(RecordFile::niveauSol)));
        QVERIFY(level.open(QIODevice::WriteOnly) && level.write("1\r\n") == 3);
        level.close();
        // This test stands in for the other program stuck in a save.
        const QByteArray lockPath = QFile::encodeName(working.filePath(QStringLiteral("niveaux/")) + RecordLock::fileName);
        int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
        const auto letGoAnyway = qScopeGuard([&lock] {
            if (lock >= 0)
                ::close(lock);
        });

        PrivateDisplay display;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (ending == Ending::DisplayLost) {
            if (!display.start())
                QSKIP("Xvfb is needed to take a display away");
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.insert(QStringLiteral("DISPLAY"), display.name());
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kRunTheProgram)});
        QVERIFY(program.waitForStarted(5000));
        QVERIFY(program.waitForReadyRead(10000));
        QCOMPARE(program.readLine().trimmed(), QByteArray(kReady));

        if (letGo) {
            ::close(lock);
            lock = -1;
        }
        QElapsedTimer sinceTheEnd;
        sinceTheEnd.start();
        if (ending == Ending::DisplayLost)
            display.takeAway();
        else
            ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(5000));
        QVERIFY2(sinceTheEnd.elapsed() < 2000, qPrintable(QStringLiteral("the end took %1 ms").arg(sinceTheEnd.elapsed())));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        level.open(QIODevice::ReadOnly);
        QCOMPARE(level.readAll(), letGo ? QByteArray("2\r\n") : QByteArray("1\r\n"));
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("niveaux/sol.kzl was not saved")) != letGo, qPrintable(said));
        if (!letGo)
            QVERIFY2(said.contains(QStringLiteral("the value 2 is lost")), qPrintable(said));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kRunTheProgram) == 0)
        return runWithAHeldUpSave(1, argv);
    QApplication app(argc, argv);
    ProgramEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_end.moc"
