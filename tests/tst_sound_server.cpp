// A sound server that takes the connection and never answers. The audio system reads where its
// server is once, when it first starts, so this program sets the server up before its application
// exists and keeps it to itself. The waits here are real time: the hang is on a real thread.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/sound_player.h"
#include "editions/program.h"
#include "fixture/test_env.h"
#include "forms/flags.h"
#include "forms/platform.h"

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
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_fd, 16) == 0)
            m_address = "unix:" + path;
    }
    ~SilentServer() { close(); }
    // Closing drops the waiting connections, which lets the audio system give up.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QByteArray address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
    QByteArray m_address;
};

SilentServer* g_server = nullptr; // set by main() for the one test object

} // namespace

class SoundServerTest : public QObject {
    Q_OBJECT

private slots:
    // The board shows and takes clicks at once while the sound thread waits on a server that
    // never answers; the game plays silent meanwhile.
    void boardTakesClicksWhileTheSoundServerHangs()
    {
        QVERIFY(!g_server->address().isEmpty());
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        QElapsedTimer elapsed;
        elapsed.start();
        {
            Program program(Edition::English);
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
            g_server->close();
        }
        QDir::setCurrent(previous);
    }
};

int main(int argc, char** argv)
{
    SilentServer server;
    g_server = &server;
    qputenv("PULSE_SERVER", server.address());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    installFonts();
    SoundServerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound_server.moc"
