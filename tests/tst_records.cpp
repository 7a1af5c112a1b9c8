#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "records/record_disk.h"
#include "records/record_lock.h"
#include "records/records.h"
#include "drag_fixture.h"
#include "fixture/captured_stderr.h"
#include "fixture/child_process.h"
#include "fixture/disk_calls.h"
#include "fixture/plain_user.h"
#include "fixture/test_env.h"
#include "forms/flags.h"
#include "forms/platform.h"
#include "reading_fixture.h"

using namespace kz;
using kz::test::CapturedStderr;
using kz::test::ChildProcess;
using kz::test::PlainUser;
using kz::test::TestEnv;
using namespace std::chrono_literals;

namespace {

// What stands in a record's place and cannot be read.
enum class Unreadable { Folder, Pipe, LinkLoop, NoPermission };

// Where a link stands that a save meets: as the record, further on the record's way, or as the
// record's folder.
enum class Planted { Record, FurtherOn, Folder };

// The game ends that save progress.
enum class End { Chase, KeySignatures, Symbols, WonDialog };

// What stands in a record's place that is no file at all, and that opening could act on.
enum class Special { Pipe, Device, Socket };

// When a pipe and the record exchange names, as whoever owns both may do in a shared folder: at the
// very open of the record, there where no /proc shows a process's descriptors, or over and over.
enum class PipeSwap { AtTheOpen, AtTheOpenWithoutProc, OverAndOver };

// Whose folder holds a record another user may let the learner write.
enum class SharedFolder {
    Learners,             // the learner's own
    EveryonesSticky,      // root's, mode 1777: only a file's owner may replace it
    GroupsOfAThirdUser,   // a third user's, the learner's group may write, not sticky
};

// Drops every name in play on its first visible picture, which ends a drag game.
void dropEveryName(test::DragGame& game)
{
    drag::DragWindow* window = game.window();
    const auto& names = window->game().names;
    for (int i = 0; i < int(names.size()); ++i) {
        if (!ownVisible(window->name(i)))
            continue;
        for (int target : names[i].targets) {
            if (target >= 0 && ownVisible(window->picture(target))) {
                game.dropOn(window->name(i)->objectName(), window->picture(target)->objectName());
                break;
            }
        }
    }
}

// How a game that saves progress ended.
struct Ending {
    QByteArray ours;       // the record this game's result makes
    QByteArray after;      // the record once the game ended
    bool newBest = false;  // the learner heard the new-best fanfare
};

bool heardNewBest(TestEnv& env) { return env.sound().played().contains(SoundNumber::son_victoire); }

// Plays a drag game from its board entry to its end; `behind` is written into its record between
// the set-up, which shows the best, and the end.
Ending playDragGame(const char* window, const char* family, const char* entry, const char* record,
                    const QByteArray& behind)
{
    test::DragGame game(QString::fromUtf8(window), Edition::English);
    game.env.forms().show(QStringLiteral("Form_tableau"));
    Form* board = game.env.forms().get(QStringLiteral("Form_tableau"));
    TestEnv::click(board->control<QWidget>(QString::fromLatin1(family)));
    TestEnv::click(board->control<QWidget>(QString::fromLatin1(entry)));
    game.play();
    game.env.writeFile(QString::fromLatin1(record), behind);
    dropEveryName(game);
    return {game.text(QStringLiteral("Label_resultat_score")).toLatin1() + "\r\n",
            game.env.readFile(QString::fromLatin1(record)), heardNewBest(game.env)};
}

Ending playChase(const QByteArray& behind)
{
    test::ChaseOf<test::TrebleGame> game(Edition::French);
    game.start(game.clef().chaseRows.first);
    game.env.writeFile(RecordFile::scoreSol, behind);
    game.endWith(8);
    const bool verdict = game.text(QStringLiteral("Label_fin_du_jeu_score")) == QStringLiteral("NOUVEAU SCORE");
    return {"8\r\n", game.env.readFile(RecordFile::scoreSol), verdict && heardNewBest(game.env)};
}

// Treble level 1 won with the level file at 1 when the level was set up.
Ending winFirstLevel(const QByteArray& behind)
{
    test::TrebleGame game;
    game.env.writeFile(RecordFile::niveauSol, "1\r\n");
    game.launch(1);
    game.play();
    game.env.writeFile(RecordFile::niveauSol, behind);
    game.control(QStringLiteral("Text_points"))->setText(QStringLiteral("250"));
    game.env.advance(60000);
    const bool won = game.dialog(QStringLiteral("Form_gagner")) != nullptr;
    return {"2\r\n", game.env.readFile(RecordFile::niveauSol), won && heardNewBest(game.env)};
}

// Another program holding a record's lock, as `flock <record> sleep` does, for `hold` or until it
// is killed; `thenDo`, if given, runs before it lets go and gives its exit status. Returns once it
// holds the lock.
bool holdLock(ChildProcess& holder, const char* record, std::chrono::milliseconds hold,
              const std::function<bool()>& thenDo = {})
{
    int holding[2];
    if (::pipe(holding) != 0)
        return false;
    const bool started = holder.start([&] {
        const int fd = ::open(record, O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(holding[1], "!", 1) != 1)
            return 1;
        std::this_thread::sleep_for(hold);
        return !thenDo || thenDo() ? 0 : 1;
    });
    ::close(holding[1]);
    char told = 0;
    const bool held = started && ::read(holding[0], &told, 1) == 1;
    ::close(holding[0]);
    return held;
}

// A user who is neither the learner nor root.
constexpr uid_t kOtherUser = 65533;

// The names in the folder `folder` but "." and "..".
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList linesOf(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// Makes the link `link` to `pointsTo`, as `owner`'s. Returns whether it did.
bool plantLink(const char* link, const char* pointsTo, uid_t owner, gid_t group)
{
    return ::symlink(pointsTo, link) == 0 && ::lchown(link, owner, group) == 0;
}
bool plantLink(const char* link, const char* pointsTo, uid_t owner) { return plantLink(link, pointsTo, owner, owner); }

// In a forked child: `act` on the program's records, its result the child's status; as the plain
// user when `asPlainUser` (2 when the child cannot become it), else as the test runs.
int withRecords(bool asPlainUser, const std::function<int(Records&)>& act)
{
    if (asPlainUser && !test::becomePlainUser())
        return 2;
    TestClock clock;
    Records records(clock);
    return act(records);
}

// Starts another user, neither the learner nor root, doing all it may in the shared folder
// `folder` to the files a save uses, until it is killed: it removes every file there that is not
// its own and swaps each with one of its own, swaps a lock file of its own, `.records.lock`, with
// another, and takes for a moment the name a save of `notes.txt` could foresee for its new file.
// Returns once it is at work.
bool startMeddling(ChildProcess& other, const char* folder)
{
    int started[2];
    if (::pipe(started) != 0)
        return false;
    const bool forked = other.start([&] {
        const int at = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!test::becomeUser({kOtherUser, kOtherUser}) || at < 0)
            return 2;
        for (const char* own : {"theirs", "theirs.spare", ".records.lock"}) {
            const int fd = ::openat(at, own, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 || ::fchmod(fd, 0666) != 0 || ::close(fd) != 0)
                return 3;
        }
        if (::write(started[1], "!", 1) != 1)
            return 4;
        for (;;) {
            for (const QString& name : namesIn(QString::fromLatin1(folder))) {
                const QByteArray file = QFile::encodeName(name);
                struct stat status {};
                if (::fstatat(at, file.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || status.st_uid == kOtherUser)
                    continue;
                ::unlinkat(at, file.constData(), 0);
                ::renameat2(at, "theirs", at, file.constData(), RENAME_EXCHANGE);
            }
            ::renameat2(at, ".records.lock", at, "theirs", RENAME_EXCHANGE);
            if (::renameat2(at, "theirs.spare", at, "notes.txt.new", RENAME_NOREPLACE) == 0)
                ::renameat2(at, "notes.txt.new", at, "theirs.spare", RENAME_NOREPLACE);
        }
    });
    ::close(started[1]);
    char told = 0;
    const bool meddling = forked && ::read(started[0], &told, 1) == 1;
    ::close(started[0]);
    return meddling;
}

// Gives the working folder, its record folders and `paths` in it to the plain user, so that a
// child running as that user saves in a folder of its own. Returns whether all were given.
bool giveToPlainUser(TestEnv& env, const QStringList& paths = {})
{
    const PlainUser user = test::plainUser();
    for (const QString& path : QStringList{env.path({}), env.path("niveaux"), env.path("scores")} + paths) {
        if (::lchown(QFile::encodeName(path).constData(), user.uid, user.gid) != 0)
            return false;
    }
    return true;
}

// A record of the working folder, its folder held open as a save holds it.
recorddisk::Place placeOf(const char* record) { return std::get<recorddisk::Place>(recorddisk::findPlace(record)); }

// Where a symbolic link points, as it was written.
QByteArray linkText(const char* link)
{
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target);
    return QByteArray(target, std::max<ssize_t>(length, 0));
}

int modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// How this process has `path` open: O_RDONLY, O_WRONLY or O_RDWR; -1 when it has not.
int accessModeOfOpenFile(const QString& path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        if (fd.symLinkTarget() != wanted)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd.fileName());
        if (!info.open(QIODevice::ReadOnly))
            return -1;
        static const QRegularExpression flagsLine(QStringLiteral("flags:\\s*([0-7]+)"));
        const QRegularExpressionMatch flags = flagsLine.match(QString::fromLatin1(info.readAll()));
        return flags.hasMatch() ? int(flags.captured(1).toUInt(nullptr, 8) & O_ACCMODE) : -1;
    }
    return -1;
}

// The user's login name, or "user <number>" where there is none.
QString loginOf(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("user %1").arg(uid);
}

// Makes a pipe, a device node (one like /dev/null) or a socket at `path`. Returns whether it did.
bool makeSpecial(Special kind, const char* path)
{
    switch (kind) {
    case Special::Pipe:
        return ::mkfifo(path, 0666) == 0;
    case Special::Device:
        return ::mknod(path, S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    case Special::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    }
    return false;
}

// Notes every time anyone opens one file, from the moment it is made.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool isWatching() const { return m_watching; }
    // Whether the file was opened since the watch began; the system notes an open before it
    // returns to whoever opened.
    bool wasOpened() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
    bool m_watching = false;
};

// How this process has `path` locked with flock: "WRITE" (exclusive), "READ" (shared), or empty.
QByteArray lockKindOf(const QString& path)
{
    struct stat file {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 || !locks.open(QIODevice::ReadOnly))
        return {};
    // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:123456 0 EOF"
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[4].toLong() == ::getpid() &&
            fields[5].endsWith(':' + QByteArray::number(quint64(file.st_ino))))
            return fields[3];
    }
    return {};
}

// Opens the treble level 1 from the real board and plays it to just before its end, 250 points
// on the counter.
Form* playTrebleLevelOneAlmostToTheEnd(TestEnv& env)
{
    env.forms().show(QStringLiteral("Form_tableau"));
    Form* board = env.forms().get(QStringLiteral("Form_tableau"));
    TestEnv::click(board->control<QWidget>(QStringLiteral("Image_cle_sol")));
    TestEnv::click(board->control<QWidget>(QStringLiteral("Sol1")));
    Form* game = env.forms().get(QStringLiteral("Form_lecture_sol"));
    TestEnv::click(game->control<QWidget>(QStringLiteral("Image_recommencer")));
    game->control<QLabel>(QStringLiteral("Text_points"))->setText(QStringLiteral("250"));
    env.advance(59000);
    return board;
}

} // namespace

Q_DECLARE_METATYPE(Unreadable)
Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(Planted)
Q_DECLARE_METATYPE(Special)
Q_DECLARE_METATYPE(PipeSwap)
Q_DECLARE_METATYPE(SharedFolder)

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    // A file-size limit stops a write here as it stops one in the programs, which start so.
    void initTestCase() { letFileSizeLimitFailWrites(); }

    void writesTheRecordBytes_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("level") << qint64(4) << QByteArray("4\r\n");
        QTest::newRow("negative best") << qint64(-12) << QByteArray("-12\r\n");
        QTest::newRow("no trailing zeros") << qint64(1230) << QByteArray("1230\r\n");
        QTest::newRow("zero") << qint64(0) << QByteArray("0\r\n");
    }
    void writesTheRecordBytes()
    {
        QFETCH(qint64, value);
        QFETCH(QByteArray, bytes);
        TestEnv env(Edition::English, false);
        QVERIFY(env.records().writeIfHigher(RecordFile::scoreSol, value));
        QCOMPARE(env.readFile(RecordFile::scoreSol), bytes);
        QCOMPARE(env.records().lire_nombre(RecordFile::scoreSol, 99), qint32(value));
    }

    // A shorter number leaves nothing of a longer old one.
    void rewriteLeavesExactlyTheNewLine()
    {
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::scoreSol, "-123456\r\n7\r\n");
        QVERIFY(env.records().writeIfHigher(RecordFile::scoreSol, 42));
        QCOMPARE(env.readFile(RecordFile::scoreSol), QByteArray("42\r\n"));
    }

    void readsTheFirstNumber_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("expected");
        QTest::newRow("record") << QByteArray("4\r\n") << 4;
        QTest::newRow("leading blank") << QByteArray(" 4") << 4;
        QTest::newRow("trailing text") << QByteArray("4,x") << 4;
        QTest::newRow("fraction") << QByteArray("3.5") << 3;
        QTest::newRow("negative") << QByteArray("-12\r\n") << -12;
        QTest::newRow("more lines") << QByteArray("2\r\n3\r\n4\r\n") << 2;
        QTest::newRow("no line end") << QByteArray("3") << 3;
        QTest::newRow("empty") << QByteArray("") << -7;
        QTest::newRow("not a number") << QByteArray("abc") << -7;
        QTest::newRow("lone minus") << QByteArray("-\r\n") << -7;
        QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << -7;
        QTest::newRow("just past the top") << QByteArray("2147483648") << -7;
        QTest::newRow("bottom of the range") << QByteArray("-2147483648") << int(-2147483647 - 1);
        // What a text editor may leave in front of the number.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "4\r\n") << 4;
        QTest::newRow("blank line first") << QByteArray("\r\n4\r\n") << 4;
        QTest::newRow("blank lines of blanks") << QByteArray(" \t\n\n  4\n") << 4;
        QTest::newRow("byte-order mark, blank line") << QByteArray("\xEF\xBB\xBF\r\n-3\r\n") << -3;
        QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << -7;
        QTest::newRow("mark in the middle") << QByteArray(" \xEF\xBB\xBF" "4") << -7;
    }
    void readsTheFirstNumber()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, expected);
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::niveauSol, contents);
        QCOMPARE(env.records().lire_nombre(RecordFile::niveauSol, -7), expected);
        QCOMPARE(env.readFile(RecordFile::niveauSol), contents); // reading never rewrites
    }

    void missingFileReadsAsDefaultAndStaysMissing()
    {
        TestEnv env(Edition::English, false);
        QCOMPARE(env.records().lire_nombre(RecordFile::niveauFa, kDefaultLevel), 1);
        QVERIFY(!env.fileExists(RecordFile::niveauFa));
    }

    // Root ignores file modes, so the folder is replaced by a plain file to make the write fail.
    void failingWriteKeepsTheOldFileAndSaysSo()
    {
        TestEnv env(Edition::English, false);
        QDir().rmdir(QStringLiteral("scores"));
        env.writeFile(QStringLiteral("scores"), "old");
        CapturedStderr err;
        QVERIFY(!env.records().writeIfHigher(RecordFile::scoreSol, 5));
        QCOMPARE(env.readFile(QStringLiteral("scores")), QByteArray("old"));
        const QString said = err.text();
        QVERIFY2(said.contains(QStringLiteral("could not save scores/sol.txt")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("folder scores")), qPrintable(said)); // the real cause
    }

    // A save whose bytes did not all reach the disk never takes the record's place, and the value
    // it did not keep is named: a file-size limit, which binds root too, stops the write as a full
    // disk does.
    void writeStoppedShortKeepsTheOldRecordAndSaysSo_data()
    {
        QTest::addColumn<rlim_t>("room"); // bytes a file may hold; the new record takes nine
        QTest::newRow("at the first byte") << rlim_t(0);
        QTest::newRow("part-way") << rlim_t(4);
    }
    void writeStoppedShortKeepsTheOldRecordAndSaysSo()
    {
        QFETCH(rlim_t, room);
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::scoreSol, "3\r\n");
        ChildProcess child;
        QVERIFY(child.start([room] {
            const rlimit limit{room, room};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
            TestClock clock;
            Records records(clock);
            return records.writeIfHigher(RecordFile::scoreSol, 1234567) ? 1 : 0;
        }));
        QCOMPARE(child.wait(10s), 0);
        QCOMPARE(env.readFile(RecordFile::scoreSol), QByteArray("3\r\n"));
        const QStringList left = QDir(env.path("scores")).entryList({QStringLiteral("sol.txt*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{QStringLiteral("sol.txt")}); // nothing half-written left behind
        const QString said = child.errorOutput();
        const QString cause = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(said.contains(QStringLiteral("could not save scores/sol.txt: %1, and the value 1234567 is lost").arg(cause)),
                 qPrintable(said));
    }

    // Records are relative to the working folder, so its name never has to be decoded: a name
    // that is not UTF-8 saves like any other.
    void savesInAFolderWhoseNameIsNotUtf8()
    {
        TestEnv env(Edition::English, false);
        const std::filesystem::path folder("caf\xE9");
        QVERIFY(std::filesystem::create_directory(folder));
        QCOMPARE(::chdir(folder.c_str()), 0);
        const auto back = qScopeGuard([&] {
            (void)::chdir("..");
            std::filesystem::remove_all(folder);
        });
        CapturedStderr err;
        TestClock clock;
        Records records(clock);
        QVERIFY(records.ensureFolders());
        QVERIFY(records.writeIfHigher(RecordFile::niveauSol, 3));
        QVERIFY(records.writeIfHigher(RecordFile::niveauSol, 4));
        QCOMPARE(records.lire_nombre(RecordFile::niveauSol, kDefaultLevel), 4);
        QCOMPARE(err.text(), QString());
        std::ifstream saved(RecordFile::niveauSol, std::ios::binary);
        QCOMPARE(QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(saved), {})), QByteArray("4\r\n"));
    }

    // Two programs of one learner saving one record at once, each going up: a watcher never sees
    // the record go down, empty or torn, no save fails, and it ends at the highest value saved.
    // Both find no record folder, or no record, and make it at once. In a shared folder of mode
    // 1777 another user meanwhile does all it may to the files a save uses: removes and swaps
    // every file there with its own, swaps a lock file of its own and takes the names a save could
    // foresee for a moment.
    void racingProgramsNeverLowerARecord_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<int>("highest"); // each program saves 1 to it
        QTest::newRow("the learner's own folder") << false << 300;
        QTest::newRow("a shared folder, another user at work in it") << true << 500;
    }
    void racingProgramsNeverLowerARecord()
    {
        QFETCH(bool, shared);
        QFETCH(int, highest);
        if (shared && ::geteuid() != 0)
            QSKIP("only root can run programs as the learner and as another user; run the tests as root to try it");
        TestEnv env(Edition::English, false);
        ChildProcess other;
        if (shared) {
            QVERIFY(giveToPlainUser(env));
            QCOMPARE(::chmod(".", 0755), 0);
            QCOMPARE(::lchown("scores", 0, 0), 0);
            QCOMPARE(::chmod("scores", 01777), 0);
            QVERIFY(startMeddling(other, "scores"));
        } else {
            QVERIFY(QDir().rmdir(QStringLiteral("scores")));
        }
        ChildProcess writers[2];
        for (ChildProcess& writer : writers) {
            QVERIFY(writer.start([highest, shared] {
                return withRecords(shared, [highest](Records& records) {
                    for (int value = 1; value <= highest; ++value)
                        records.writeIfHigher(RecordFile::scoreNotes, value);
                    records.finishSaves();
                    return 0;
                });
            }));
        }
        TestClock clock;
        Records watcher(clock);
        qint32 highestSeen = 0;
        int drops = 0;
        const QDeadlineTimer deadline(30s);
        while (!(writers[0].hasEnded() && writers[1].hasEnded()) && !deadline.hasExpired()) {
            const qint32 seen = watcher.lire_nombre(RecordFile::scoreNotes, 0);
            drops += seen < highestSeen;
            highestSeen = std::max(highestSeen, seen);
            for (ChildProcess& writer : writers)
                writer.errorOutput(); // so that no writer waits on a full pipe
        }
        QVERIFY(!shared || !other.hasEnded()); // it meddled all along
        other.kill();
        // A save held up by the other writer's run of saves is made later, and says so; none fails.
        const QRegularExpression heldUp(QStringLiteral("^.*is saved as soon as it lets go\n"), QRegularExpression::MultilineOption);
        for (ChildProcess& writer : writers) {
            QCOMPARE(writer.wait(0ms), 0);
            QCOMPARE(writer.errorOutput().remove(heldUp), QString());
        }
        QCOMPARE(drops, 0);
        QCOMPARE(env.readFile(RecordFile::scoreNotes), formatRecord(highest));
        if (shared)
            QCOMPARE(QFileInfo(env.path(RecordFile::scoreNotes)).ownerId(), test::plainUser().uid);
    }

    // A program killed while it holds a record's lock never blocks the next save.
    void killedHolderNeverBlocksTheNextSave()
    {
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::scoreSol, "3\r\n");
        ChildProcess holder;
        QVERIFY(holdLock(holder, RecordFile::scoreSol, 1h));
        holder.kill();
        QVERIFY(env.records().writeIfHigher(RecordFile::scoreSol, 5)); // a lock still held would hold it up
        QCOMPARE(env.readFile(RecordFile::scoreSol), QByteArray("5\r\n"));
    }

    void createsMissingFolders()
    {
        TestEnv env(Edition::English, false);
        QDir().rmdir(QStringLiteral("niveaux"));
        QDir().rmdir(QStringLiteral("scores"));
        QVERIFY(env.records().ensureFolders());
        QVERIFY(QDir(env.path("niveaux")).exists());
        QVERIFY(QDir(env.path("scores")).exists());
        QVERIFY(env.records().writeIfHigher(RecordFile::niveauSolFa, 2));
    }

    // A save makes its record's own folder when it is missing, as a program started in a bare
    // folder needs, and nothing else: not a missing folder higher up, not one a link leads to; a
    // read makes nothing.
    void walkMakesOnlyTheRecordsFolder_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("link");   // what niveaux/sol.kzl points to, if it is a link
        QTest::addColumn<bool>("save");         // else a read
        QTest::addColumn<QString>("missing");   // a folder missing before
        QTest::addColumn<bool>("made");
        QTest::newRow("the record's folder, at a save") << "niveaux/sol.kzl" << QByteArray() << true << "niveaux" << true;
        QTest::newRow("the record's folder, at a read") << "niveaux/sol.kzl" << QByteArray() << false << "niveaux" << false;
        QTest::newRow("a folder above the record's") << "missing/niveaux/sol.kzl" << QByteArray() << true << "missing" << false;
        QTest::newRow("the folder a link leads to") << "niveaux/sol.kzl" << QByteArray("../store/sol.kzl") << true << "store" << false;
    }
    void walkMakesOnlyTheRecordsFolder()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, link);
        QFETCH(bool, save);
        QFETCH(QString, missing);
        QFETCH(bool, made);
        TestEnv env(Edition::English, false);
        QDir().rmdir(missing);
        if (!link.isEmpty())
            QCOMPARE(::symlink(link.constData(), RecordFile::niveauSol), 0);
        CapturedStderr err;
        if (save)
            QCOMPARE(env.records().writeIfHigher(record, 2), made);
        else
            QCOMPARE(env.records().lire_nombre(record, kDefaultLevel), kDefaultLevel);
        QCOMPARE(QFileInfo(env.path(missing)).exists(), made);
        if (made)
            QCOMPARE(env.readFile(record), QByteArray("2\r\n"));
        const QString said = err.text();
        if (save && !made)
            QVERIFY2(said.contains(QStringLiteral("cannot open the folder ")) && said.contains(QString::fromLocal8Bit(std::strerror(ENOENT))),
                     qPrintable(said));
        else
            QCOMPARE(said, QString());
    }

    // A folder that cannot be created is named, and so is it when a save fails for its lack,
    // rather than a bare "No such file or directory".
    void folderThatCannotBeCreatedIsNamed()
    {
        TestEnv env(Edition::English, false);
        QDir().rmdir(QStringLiteral("niveaux"));
        env.writeFile(QStringLiteral("niveaux"), "x");
        CapturedStderr err;
        QVERIFY(!env.records().ensureFolders());
        QVERIFY(QDir(env.path("scores")).exists());
        QVERIFY(!env.records().writeIfHigher(RecordFile::niveauSol, 2));
        const QStringList lines = err.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral("cannot create the folder niveaux")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral("cannot create the folder niveaux")), qPrintable(lines[1]));
        QVERIFY(!lines[1].contains(QStringLiteral("No such file")));
    }

    // A record that exists but cannot be read reads as the default without blocking, is reported
    // once, and no later write of the run replaces it: a win must not turn a level 4 into a 2.
    // The level won then is named with its record, as every value not kept.
    void unreadableRecordIsReportedOnceAndKept_data()
    {
        QTest::addColumn<Unreadable>("kind");
        QTest::newRow("a folder") << Unreadable::Folder;
        QTest::newRow("a pipe") << Unreadable::Pipe;
        QTest::newRow("a link to itself") << Unreadable::LinkLoop; // fails to open, even for root
        QTest::newRow("no read permission") << Unreadable::NoPermission;
    }
    void unreadableRecordIsReportedOnceAndKept()
    {
        QFETCH(Unreadable, kind);
        TestEnv env(Edition::English, false);
        const QString file = QString::fromLatin1(RecordFile::niveauSol);
        const QByteArray path = QFile::encodeName(env.path(file));
        switch (kind) {
        case Unreadable::Folder:
            QVERIFY(QDir().mkdir(env.path(file)));
            break;
        case Unreadable::Pipe:
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            break;
        case Unreadable::LinkLoop:
            QCOMPARE(::symlink(path.constData(), path.constData()), 0);
            break;
        case Unreadable::NoPermission:
            env.writeFile(file, "4\r\n");
            QCOMPARE(::chmod(path.constData(), 0), 0);
            break;
        }
        QVERIFY(giveToPlainUser(env, {env.path(file)}));
        // As a learner, whom file modes bind.
        ChildProcess learner;
        QVERIFY(learner.start([&file] {
            return withRecords(true, [&file](Records& records) {
                const bool kept = records.lire_nombre(file, kDefaultLevel) == kDefaultLevel &&
                                  records.lire_nombre(file, kDefaultLevel) == kDefaultLevel &&
                                  !records.writeIfHigher(file, 2) && records.isKept(file);
                return kept ? 0 : 1;
            });
        }));
        QCOMPARE(learner.wait(10s), 0);
        const QStringList lines = linesOf(learner.errorOutput());
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral("cannot read niveaux/sol.kzl")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral("could not save niveaux/sol.kzl: it cannot be read")) &&
                     lines[1].endsWith(QStringLiteral("and the value 2 is lost")),
                 qPrintable(lines[1]));
        const QFileInfo after(env.path(file));
        QVERIFY(after.isSymLink() == (kind == Unreadable::LinkLoop));
        QCOMPARE(after.isDir(), kind == Unreadable::Folder);
        QCOMPARE(after.isFile(), kind == Unreadable::NoPermission);
        if (kind == Unreadable::NoPermission) {
            ::chmod(path.constData(), 0600);
            QCOMPARE(env.readFile(file), QByteArray("4\r\n"));
        }
    }

    // A pipe that a save meets, with nothing read before, is turned away as well.
    void writeNeverReplacesWhatIsNotARegularFile()
    {
        TestEnv env(Edition::English, false);
        const QString file = QString::fromLatin1(RecordFile::scoreSol);
        QCOMPARE(::mkfifo(QFile::encodeName(env.path(file)).constData(), 0600), 0);
        CapturedStderr err;
        QVERIFY(!env.records().writeIfHigher(file, 5));
        QVERIFY(!QFileInfo(env.path(file)).isFile());
        QVERIFY(err.text().contains(QStringLiteral("scores/sol.txt")));
    }

    // Opening a pipe lets the writer waiting on it through, and opening a device may act on it (a
    // tape rewinds, a serial line's modem lines change): what stands in a record's place is judged
    // before it is opened, by a read and by a save, and only a regular file is opened at all.
    void specialFileAsTheRecordIsNeverOpened_data()
    {
        QTest::addColumn<Special>("kind");
        QTest::newRow("a pipe") << Special::Pipe;
        QTest::newRow("a device") << Special::Device;
        QTest::newRow("a socket") << Special::Socket;
    }
    void specialFileAsTheRecordIsNeverOpened()
    {
        QFETCH(Special, kind);
        if (kind == Special::Device && ::geteuid() != 0)
            QSKIP("only root may make a device node; run the tests as root to try it");
        TestEnv env(Edition::English, false);
        QVERIFY(makeSpecial(kind, RecordFile::niveauSol));
        ChildProcess program;
        QVERIFY(program.start([] {
            test::DiskCalls watch;
            if (!watch.start({}, test::DiskCalls::Reads))
                return 2;
            TestClock clock;
            Records records(clock);
            const bool kept = records.lire_nombre(RecordFile::niveauSol, kDefaultLevel) == kDefaultLevel &&
                              !records.writeIfHigher(RecordFile::niveauSol, 2) && records.isKept(RecordFile::niveauSol);
            std::fprintf(stderr, "%s\n", qPrintable(watch.calls().join(QLatin1Char('\n'))));
            return kept ? 0 : 1;
        }));
        QCOMPARE(program.wait(10s), 0);
        const QString said = program.errorOutput();
        const QString record = QDir(env.path("niveaux")).canonicalPath() + QStringLiteral("/sol.kzl");
        QVERIFY2(!linesOf(said).contains(QStringLiteral("open ") + record), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("cannot read niveaux/sol.kzl (not a regular file)")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("could not save niveaux/sol.kzl: it cannot be read (not a regular file), so "
                                              "it is left as it is for this run, and the value 2 is lost")),
                 qPrintable(said));
        struct stat after {};
        QCOMPARE(::lstat(RecordFile::niveauSol, &after), 0);
        QVERIFY(!S_ISREG(after.st_mode));
    }

    // What is judged a regular file is the file opened: a pipe that takes the record's name
    // between the two is never opened, so the writer waiting on it is never let through, and no
    // open of a record ever waits on a pipe, even where /proc is missing and the record must be
    // opened by its name again.
    void pipeExchangedWithTheRecordIsNeverOpened_data()
    {
        QTest::addColumn<PipeSwap>("swap");
        QTest::addColumn<bool>("saving"); // a save opens the record, else a read
        QTest::addColumn<bool>("writerWaits");
        QTest::newRow("read, at its very open") << PipeSwap::AtTheOpen << false << true;
        QTest::newRow("save, at its very open") << PipeSwap::AtTheOpen << true << true;
        QTest::newRow("read, at its very open, no /proc") << PipeSwap::AtTheOpenWithoutProc << false << false;
        QTest::newRow("reads, over and over, a writer waiting") << PipeSwap::OverAndOver << false << true;
        QTest::newRow("saves, over and over, a writer waiting") << PipeSwap::OverAndOver << true << true;
        QTest::newRow("reads, over and over, no writer") << PipeSwap::OverAndOver << false << false;
    }
    void pipeExchangedWithTheRecordIsNeverOpened()
    {
        QFETCH(PipeSwap, swap);
        QFETCH(bool, saving);
        QFETCH(bool, writerWaits);
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::niveauSol, "3\r\n");
        // The pipe, under a second name that no exchange moves, where the writer waits.
        QCOMPARE(::mkfifo("niveaux/swap", 0666), 0);
        QCOMPARE(::link("niveaux/swap", "pipe"), 0);
        ChildProcess writer;
        if (writerWaits)
            QVERIFY(writer.start([] { return ::open("pipe", O_WRONLY | O_CLOEXEC) >= 0 ? 0 : 1; }));
        const auto exchange = [] { return ::renameat2(AT_FDCWD, RecordFile::niveauSol, AT_FDCWD, "niveaux/swap", RENAME_EXCHANGE) == 0; };
        ChildProcess exchanger;
        if (swap == PipeSwap::OverAndOver)
            QVERIFY(exchanger.start([&exchange] {
                for (;;)
                    exchange();
                return 0;
            }));
        const QString record = QDir(env.path("niveaux")).canonicalPath() + QStringLiteral("/sol.kzl");
        ChildProcess program;
        QVERIFY(program.start([&] {
            if (swap == PipeSwap::OverAndOver) {
                // The disk's own calls, many times over, so the exchange falls between any two.
                for (int i = 0; i < 5000; ++i) {
                    const auto place = recorddisk::findPlace(RecordFile::niveauSol, recorddisk::Walking::ToRead);
                    if (const auto* found = std::get_if<recorddisk::Place>(&place))
                        saving ? recorddisk::openForSave(*found) : recorddisk::openAt(*found);
                }
                return 0;
            }
            test::DiskCalls watch;
            bool swapped = false;
            const bool watching = watch.start(
                [&](const QString& call) {
                    if (!swapped && (call == QStringLiteral("open ") + record || call == QStringLiteral("reopen ") + record))
                        swapped = exchange();
                },
                test::DiskCalls::Reads,
                [&swap](const QString& call) {
                    return swap == PipeSwap::AtTheOpenWithoutProc && call.startsWith(QStringLiteral("reopen ")) ? ENOENT : 0;
                });
            if (!watching)
                return 2;
            TestClock clock;
            Records records(clock);
            if (saving)
                records.writeIfHigher(RecordFile::niveauSol, 5);
            else
                records.lire_nombre(RecordFile::niveauSol, kDefaultLevel);
            return swapped ? 0 : 3;
        }));
        QCOMPARE(program.wait(20s), 0);
        QVERIFY2(!writerWaits || writer.wait(200ms) == -1, "the pipe was opened, and its writer let through");
        exchanger.kill();
        // The record is whole, under one of the two names.
        struct stat status {};
        const char* holder = ::lstat(RecordFile::niveauSol, &status) == 0 && S_ISREG(status.st_mode) ? RecordFile::niveauSol : "niveaux/swap";
        QCOMPARE(env.readFile(QString::fromLatin1(holder)), QByteArray("3\r\n"));
    }

    // Progress is written only above what the file holds at the moment of writing; a file with
    // no number in the valid range holds nothing to keep.
    void writesOnlyAboveWhatTheFileHolds_data()
    {
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("most"); // the highest valid value; levels start at 1, scores anywhere
        QTest::addColumn<QByteArray>("after");
        const qint64 any = RecordRange{}.most;
        QTest::newRow("above") << QByteArray("68\r\n") << qint64(70) << any << QByteArray("70\r\n");
        QTest::newRow("below") << QByteArray("68\r\n") << qint64(8) << any << QByteArray("68\r\n");
        QTest::newRow("a tie") << QByteArray(" 68") << qint64(68) << any << QByteArray(" 68");
        QTest::newRow("negative, above") << QByteArray("-20\r\n") << qint64(-5) << any << QByteArray("-5\r\n");
        QTest::newRow("no file") << QByteArray() << qint64(-5) << any << QByteArray("-5\r\n");
        QTest::newRow("not a number") << QByteArray("abc") << qint64(3) << any << QByteArray("3\r\n");
        QTest::newRow("behind a mark") << QByteArray("\xEF\xBB\xBF" "4") << qint64(2) << qint64(4)
                                       << QByteArray("\xEF\xBB\xBF" "4");
        QTest::newRow("level out of range") << QByteArray("7\r\n") << qint64(2) << qint64(4) << QByteArray("2\r\n");
        QTest::newRow("level zero") << QByteArray("0\r\n") << qint64(2) << qint64(4) << QByteArray("2\r\n");
    }
    void writesOnlyAboveWhatTheFileHolds()
    {
        QFETCH(QByteArray, held);
        QFETCH(qint64, value);
        QFETCH(qint64, most);
        QFETCH(QByteArray, after);
        TestEnv env(Edition::English, false);
        if (!held.isNull())
            env.writeFile(RecordFile::niveauFa, held);
        const bool level = most != RecordRange{}.most;
        const RecordRange valid{level ? kDefaultLevel : RecordRange{}.least, most};
        QCOMPARE(env.records().writeIfHigher(RecordFile::niveauFa, value, valid), held != after);
        QCOMPARE(env.readFile(RecordFile::niveauFa), after);
    }

    // Both editions may share a folder: every end that saves progress compares with the file as
    // it is when it writes, while the learner still hears the verdict against the best shown.
    void anotherProgramsBetterProgressIsKept_data()
    {
        QTest::addColumn<End>("end");
        QTest::addColumn<QByteArray>("behind"); // what the other program saved during the game
        QTest::addColumn<bool>("kept");         // whether that stays, or this game's result wins
        for (const auto& [end, name, higher, lower] :
             {std::tuple{End::Chase, "chase", "68\r\n", "5\r\n"},
              std::tuple{End::KeySignatures, "key signatures", "100000\r\n", "-100000\r\n"},
              std::tuple{End::Symbols, "symbols", "100000\r\n", "-100000\r\n"},
              std::tuple{End::WonDialog, "won dialog", "4\r\n", "1\r\n"}}) {
            QTest::addRow("%s, higher saved meanwhile", name) << end << QByteArray(higher) << true;
            QTest::addRow("%s, lower saved meanwhile", name) << end << QByteArray(lower) << false;
        }
    }
    void anotherProgramsBetterProgressIsKept()
    {
        QFETCH(End, end);
        QFETCH(QByteArray, behind);
        QFETCH(bool, kept);
        Ending ending;
        switch (end) {
        case End::Chase:
            ending = playChase(behind);
            break;
        case End::KeySignatures:
            ending = playDragGame("Form_armure", "Image_armures", "Label_maj", RecordFile::scoreMajeur, behind);
            break;
        case End::Symbols:
            ending = playDragGame("Form_signes_notation", "Image_signes", "Label_alteration",
                                  RecordFile::scoreAlterations, behind);
            break;
        case End::WonDialog:
            ending = winFirstLevel(behind);
            break;
        }
        QVERIFY(ending.newBest);
        QCOMPARE(ending.after, kept ? behind : ending.ours);
    }

    // The record is its own lock. Whoever may save it opens it for writing and locks it so,
    // keeping every other save out, as NFS allows only through a file open for writing. A record
    // the saver may only read is opened and locked for reading, as NFS allows, and is never
    // replaced: the save says why, not that the lock failed.
    void recordIsLockedThroughItselfOpenForWritingWherePermitted_data()
    {
        QTest::addColumn<bool>("theirs"); // root's, else the learner's
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("access"); // how the save opens it
        QTest::addColumn<QString>("refusal"); // empty when the save is made
        QTest::newRow("the learner's own") << false << 0600 << O_RDWR << QString();
        QTest::newRow("the learner's group's") << true << 0664 << O_RDWR << QString();
        QTest::newRow("everyone's") << true << 0666 << O_RDWR << QString();
        QTest::newRow("read-only") << false << 0444 << O_RDONLY << "it is read-only (mode 0444)";
        QTest::newRow("another user's") << true << 0644 << O_RDONLY << "it may not be written";
    }
    void recordIsLockedThroughItselfOpenForWritingWherePermitted()
    {
        QFETCH(bool, theirs);
        QFETCH(int, mode);
        QFETCH(int, access);
        QFETCH(QString, refusal);
        if (theirs && ::geteuid() != 0)
            QSKIP("only root can make a record another user's; run the tests as root to try it");
        TestEnv env(Edition::English, false);
        const QString record = env.path(RecordFile::scoreSol);
        const QByteArray recordName = QFile::encodeName(record);
        env.writeFile(RecordFile::scoreSol, "3\r\n");
        QVERIFY(giveToPlainUser(env, theirs ? QStringList{} : QStringList{record}));
        if (theirs)
            QCOMPARE(::chown(recordName.constData(), 0, test::plainUser().gid), 0);
        QCOMPARE(::chmod(recordName.constData(), mode_t(mode)), 0);
        ChildProcess learner;
        QVERIFY(learner.start([&] {
            if (!test::becomePlainUser())
                return 2;
            const recorddisk::Place place = placeOf(RecordFile::scoreSol);
            RecordLock lock(place);
            RecordLock second(place);
            const RecordLock::State others = access == O_RDWR ? RecordLock::State::Busy : RecordLock::State::Held;
            if (lock.acquire(0ms) != RecordLock::State::Held || accessModeOfOpenFile(record) != access ||
                lockKindOf(record) != (access == O_RDWR ? "WRITE" : "READ") || second.acquire(0ms) != others)
                return 3;
            lock.release();
            second.release();
            TestClock clock;
            Records records(clock);
            return records.writeIfHigher(RecordFile::scoreSol, 5) == refusal.isEmpty() ? 0 : 1;
        }));
        QCOMPARE(learner.wait(10s), 0);
        const QString said = learner.errorOutput();
        if (refusal.isEmpty())
            QCOMPARE(said, QString());
        else
            QVERIFY2(said.contains(QStringLiteral("could not save scores/sol.txt: ") + refusal), qPrintable(said));
        QCOMPARE(env.readFile(RecordFile::scoreSol), refusal.isEmpty() ? QByteArray("5\r\n") : QByteArray("3\r\n"));
    }

    // A record that is a symbolic link is saved at the link's target, under the lock of the
    // target's folder, and the link stays.
    void savesAtTheLinksTarget_data()
    {
        QTest::addColumn<QByteArray>("link"); // where scores/notes.txt points; "@" stands for the working folder
        QTest::addColumn<bool>("held");       // whether the target holds a record yet
        QTest::newRow("relative") << QByteArray("../store/notes.txt") << true;
        QTest::newRow("absolute") << QByteArray("@/store/notes.txt") << true;
        QTest::newRow("through a second link") << QByteArray("../store/link.txt") << true;
        QTest::newRow("to a missing file") << QByteArray("../store/notes.txt") << false;
    }
    void savesAtTheLinksTarget()
    {
        QFETCH(QByteArray, link);
        QFETCH(bool, held);
        TestEnv env(Edition::English, false);
        QVERIFY(QDir().mkdir(QStringLiteral("store")));
        if (held)
            env.writeFile(QStringLiteral("store/notes.txt"), "3\r\n");
        QCOMPARE(::symlink("notes.txt", "store/link.txt"), 0);
        link.replace('@', QFile::encodeName(QDir::currentPath()));
        QCOMPARE(::symlink(link.constData(), RecordFile::scoreNotes), 0);
        CapturedStderr err;
        QVERIFY(env.records().writeIfHigher(RecordFile::scoreNotes, 200));
        QCOMPARE(err.text(), QString());
        QCOMPARE(linkText(RecordFile::scoreNotes), link);
        QCOMPARE(env.readFile(QStringLiteral("store/notes.txt")), QByteArray("200\r\n"));
        QCOMPARE(namesIn(QStringLiteral("store")), (QStringList{QStringLiteral("link.txt"), QStringLiteral("notes.txt")}));
        QCOMPARE(namesIn(QStringLiteral("scores")), QStringList{QStringLiteral("notes.txt")});
        QCOMPARE(env.records().lire_nombre(RecordFile::scoreNotes, 0), 200);
    }

    // A link may have been planted to turn a save against another file: a save follows only the
    // saver's own links and root's, and root only its own, wherever the link stands (as the
    // record, further on its way, or as the record's folder). Whoever owns the folder it stands in
    // earns it no trust: in a shared folder that may be anyone who made it first. A refused link
    // and where it points stay as they are.
    void followsOnlyLinksTheSaverMayTrust_data()
    {
        QTest::addColumn<Planted>("planted");
        QTest::addColumn<uid_t>("folderOwner"); // of the folder the link stands in
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<bool>("byRoot"); // root saves, else the learner
        QTest::addColumn<bool>("saved");
        const uid_t learner = test::plainUser().uid;
        QTest::newRow("another user's link") << Planted::Record << uid_t(0) << 01777 << kOtherUser << false << false;
        QTest::newRow("a learner's link, saved by root") << Planted::Record << learner << 0755 << learner << true << false;
        QTest::newRow("the learner's own link") << Planted::Record << uid_t(0) << 01777 << learner << false << true;
        QTest::newRow("the learner's own link, in the learner's folder") << Planted::Record << learner << 0755 << learner << false << true;
        QTest::newRow("root's link") << Planted::Record << uid_t(0) << 0755 << uid_t(0) << false << true;
        QTest::newRow("root's own link, saved by root") << Planted::Record << learner << 0755 << uid_t(0) << true << true;
        QTest::newRow("the folder owner's link, in a sticky folder") << Planted::Record << kOtherUser << 01777 << kOtherUser << false << false;
        QTest::newRow("the folder owner's link, in a folder all may write") << Planted::Record << kOtherUser << 0777 << kOtherUser << false << false;
        QTest::newRow("own link, on through another user's") << Planted::FurtherOn << uid_t(0) << 01777 << learner << false << false;
        QTest::newRow("another user's link as the record folder") << Planted::Folder << uid_t(0) << 01777 << kOtherUser << false << false;
        QTest::newRow("the folder owner's link as the record folder") << Planted::Folder << kOtherUser << 01777 << kOtherUser << false << false;
        QTest::newRow("own link as the record folder") << Planted::Folder << uid_t(0) << 01777 << learner << false << true;
        QTest::newRow("own link as the record folder, in the learner's folder") << Planted::Folder << learner << 0755 << learner << false << true;
        QTest::newRow("a learner's link as the record folder, saved by root") << Planted::Folder << learner << 0755 << learner << true << false;
    }
    void followsOnlyLinksTheSaverMayTrust()
    {
        QFETCH(Planted, planted);
        QFETCH(uid_t, folderOwner);
        QFETCH(int, folderMode);
        QFETCH(uid_t, linkOwner);
        QFETCH(bool, byRoot);
        QFETCH(bool, saved);
        const PlainUser learner = test::plainUser();
        if (::geteuid() != 0 && (byRoot || folderOwner != learner.uid || linkOwner != learner.uid || planted == Planted::FurtherOn))
            QSKIP("only root can make files and links of other users; run the tests as root to try it");
        TestEnv env(Edition::English, false);
        const uid_t targetOwner = byRoot ? 0 : learner.uid;
        // The file the link leads to: a learner's own notes, or root's.
        const QString target = planted == Planted::Folder ? QStringLiteral("store/sol.kzl") : QStringLiteral("store/notes.txt");
        const QByteArray targetName = QFile::encodeName(target);
        QVERIFY(QDir().mkdir(QStringLiteral("store")) && QDir().mkdir(QStringLiteral("shared")));
        env.writeFile(target, "my lesson notes\n");
        QVERIFY(giveToPlainUser(env, {env.path("store")}));
        QCOMPARE(::chown(targetName.constData(), targetOwner, targetOwner), 0);
        QCOMPARE(::chmod(targetName.constData(), 0600), 0);
        QCOMPARE(::chmod("shared", 01777), 0);
        if (planted == Planted::FurtherOn)
            QVERIFY(plantLink("shared/notes.txt", "../store/notes.txt", kOtherUser));
        const char* link = planted == Planted::Folder ? "niveaux" : RecordFile::niveauSol;
        const QByteArray pointsTo = planted == Planted::Folder      ? "store"
                                    : planted == Planted::FurtherOn ? "../shared/notes.txt"
                                                                    : "../store/notes.txt";
        const char* folder = planted == Planted::Folder ? "." : "niveaux";
        if (planted == Planted::Folder)
            QVERIFY(QDir().rmdir(QStringLiteral("niveaux")));
        QCOMPARE(::chown(folder, folderOwner, gid_t(-1)), 0);
        QCOMPARE(::chmod(folder, mode_t(folderMode)), 0);
        QVERIFY(plantLink(link, pointsTo.constData(), linkOwner));
        ChildProcess saver;
        QVERIFY(saver.start([byRoot] {
            return withRecords(!byRoot, [](Records& records) { return records.writeIfHigher(RecordFile::niveauSol, 2) ? 0 : 1; });
        }));
        QCOMPARE(saver.wait(10s), saved ? 0 : 1);
        QCOMPARE(env.readFile(target), saved ? QByteArray("2\r\n") : QByteArray("my lesson notes\n"));
        QCOMPARE(QFileInfo(env.path(target)).ownerId(), targetOwner);
        QCOMPARE(linkText(link), pointsTo);
        const QString said = saver.errorOutput();
        if (saved) {
            QCOMPARE(said, QString());
        } else {
            const char* refused = planted == Planted::FurtherOn ? "shared/notes.txt" : link;
            QVERIFY2(said.contains(QStringLiteral("could not save niveaux/sol.kzl: the link %1 is another user's")
                                       .arg(QString::fromLatin1(refused))),
                     qPrintable(said));
            QVERIFY2(said.contains(byRoot ? QStringLiteral("run as root follows only root's own links")
                                          : QStringLiteral("follows only the saver's own links and root's")),
                     qPrintable(said));
        }
    }

    // A read trusts the links a save trusts: another user's link in a shared folder, or for root a
    // learner's, is named with its owner and the record reads as none; what it leads to is never
    // opened (a pipe's waiting writer is not let through, a learner's private notes do not choose
    // the levels), and a save there is refused the same way.
    void readsFollowOnlyLinksTheReaderMayTrust_data()
    {
        QTest::addColumn<bool>("pipe");     // the link leads to a pipe where a writer waits, else to notes
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<bool>("byRoot");   // root reads, else the learner
        QTest::addColumn<bool>("classFolder"); // the link stands in a shared folder of root's, else the learner's own
        QTest::addColumn<bool>("followed");
        const uid_t learner = test::plainUser().uid;
        QTest::newRow("another user's link to a pipe") << true << kOtherUser << false << true << false;
        QTest::newRow("another user's link to the learner's notes") << false << kOtherUser << false << true << false;
        QTest::newRow("a learner's link to root's notes, read by root") << false << learner << true << true << false;
        QTest::newRow("the learner's own link") << false << learner << false << true << true;
        QTest::newRow("the learner's own link, in the learner's folder") << false << learner << false << false << true;
    }
    void readsFollowOnlyLinksTheReaderMayTrust()
    {
        QFETCH(bool, pipe);
        QFETCH(uid_t, linkOwner);
        QFETCH(bool, byRoot);
        QFETCH(bool, classFolder);
        QFETCH(bool, followed);
        const PlainUser learner = test::plainUser();
        if (::geteuid() != 0 && (pipe || byRoot || classFolder || linkOwner != learner.uid))
            QSKIP("only root can make files and links of other users; run the tests as root to try it");
        TestEnv env(Edition::English, false);
        QVERIFY(QDir().mkdir(QStringLiteral("store")));
        const char* target = pipe ? "store/pipe" : "store/notes.txt";
        const uid_t targetOwner = pipe ? kOtherUser : byRoot ? 0 : learner.uid;
        if (pipe) {
            QCOMPARE(::mkfifo(target, 0666), 0);
        } else {
            env.writeFile(QString::fromLatin1(target), "42 is the answer\n");
            QCOMPARE(::chmod(target, 0600), 0);
        }
        for (const char* owned : {"store", target})
            QCOMPARE(::chown(owned, targetOwner, targetOwner), 0);
        QVERIFY(giveToPlainUser(env));
        if (classFolder) {
            QCOMPARE(::chown("niveaux", 0, 0), 0);
            QCOMPARE(::chmod("niveaux", 01777), 0);
        }
        const QByteArray pointsTo = QByteArray("../") + target;
        QVERIFY(plantLink(RecordFile::niveauSol, pointsTo.constData(), linkOwner));
        ChildProcess writer; // waits on the pipe for a reader
        if (pipe)
            QVERIFY(writer.start([target] { return ::open(target, O_WRONLY | O_CLOEXEC) >= 0 ? 0 : 1; }));
        const OpenWatch opens(env.path(QString::fromLatin1(target)));
        QVERIFY(opens.isWatching());
        ChildProcess reader;
        QVERIFY(reader.start([byRoot] {
            return withRecords(!byRoot, [](Records& records) {
                const qint32 first = records.lire_nombre(RecordFile::niveauSol, kDefaultLevel);
                const qint32 again = records.lire_nombre(RecordFile::niveauSol, kDefaultLevel);
                const bool saved = records.writeIfHigher(RecordFile::niveauSol, 2);
                return first == again && !saved ? first : 100;
            });
        }));
        QCOMPARE(reader.wait(10s), followed ? 42 : kDefaultLevel);
        QCOMPARE(opens.wasOpened(), followed);
        QVERIFY(!pipe || !writer.hasEnded());
        QCOMPARE(linkText(RecordFile::niveauSol), pointsTo);
        const QStringList lines = linesOf(reader.errorOutput());
        if (followed) {
            QCOMPARE(lines, QStringList()); // and 2 is not above the 42 read
            return;
        }
        QCOMPARE(lines.size(), 2);
        const QString refused = QStringLiteral("the link niveaux/sol.kzl is another user's (%1)").arg(loginOf(linkOwner));
        QVERIFY2(lines[0].contains(QStringLiteral("cannot read niveaux/sol.kzl: ") + refused) &&
                     lines[0].contains(byRoot ? QStringLiteral("a read run as root follows only root's own links")
                                              : QStringLiteral("a read follows only the reader's own links and root's")) &&
                     lines[0].endsWith(QStringLiteral("it counts as no record")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral("could not save niveaux/sol.kzl: ") + refused) &&
                     lines[1].endsWith(QStringLiteral("and the value 2 is lost")),
                 qPrintable(lines[1]));
    }

    // Root, running a learner's program with sudo in the learner's folder, creates nothing where
    // a learner's link leads: not a record, not a lock file, not through a link to nothing.
    void rootCreatesNothingThroughALearnersLink_data()
    {
        QTest::addColumn<QByteArray>("link");     // planted by the learner
        QTest::addColumn<QByteArray>("pointsTo"); // into a folder only root may enter
        QTest::newRow("the record, to nothing") << QByteArray(RecordFile::niveauSol) << QByteArray("../private/sol.kzl");
        QTest::newRow("the record folder") << QByteArray("niveaux") << QByteArray("private");
    }
    void rootCreatesNothingThroughALearnersLink()
    {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, pointsTo);
        if (::geteuid() != 0)
            QSKIP("only root can make links of other users; run the tests as root to try it");
        TestEnv env(Edition::English, false);
        const PlainUser learner = test::plainUser();
        QVERIFY(QDir().mkdir(QStringLiteral("private")));
        QCOMPARE(::chmod("private", 0700), 0);
        QVERIFY(giveToPlainUser(env));
        if (link == "niveaux")
            QVERIFY(QDir().rmdir(QStringLiteral("niveaux")));
        QVERIFY(plantLink(link.constData(), pointsTo.constData(), learner.uid, learner.gid));
        CapturedStderr err;
        QVERIFY(!env.records().writeIfHigher(RecordFile::niveauSol, 2));
        QCOMPARE(QDir(QStringLiteral("private")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(linkText(link.constData()), pointsTo);
        QVERIFY2(err.text().contains(QStringLiteral("run as root follows only root's own links")), qPrintable(err.text()));
    }

    // A name on the record's way swapped for a link while the save writes, as a user who may
    // rename the record folder could do, changes nothing: the record lands in the folder the walk
    // judged, and the folder the link leads to is not touched.
    void folderSwappedDuringTheSaveChangesNothing()
    {
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::niveauSol, "1\r\n");
        QVERIFY(QDir().mkdir(QStringLiteral("elsewhere")));
        env.writeFile(QStringLiteral("elsewhere/sol.kzl"), "1\r\n");
        ChildProcess saver;
        QVERIFY(saver.start([] {
            test::DiskCalls watch;
            bool swapped = false;
            // Just as the new record is created, after every name on its way was passed.
            const bool watching = watch.start([&swapped](const QString& call) {
                if (swapped || !call.startsWith(QStringLiteral("create ")))
                    return;
                swapped = ::rename("niveaux", "judged") == 0 && ::symlink("elsewhere", "niveaux") == 0;
            });
            if (!watching)
                return 2;
            TestClock clock;
            Records records(clock);
            return records.writeIfHigher(RecordFile::niveauSol, 2) && swapped ? 0 : 1;
        }));
        QCOMPARE(saver.wait(10s), 0);
        QCOMPARE(saver.errorOutput(), QString());
        QCOMPARE(env.readFile(QStringLiteral("judged/sol.kzl")), QByteArray("2\r\n"));
        QCOMPARE(QDir(QStringLiteral("elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("sol.kzl")});
        QCOMPARE(env.readFile(QStringLiteral("elsewhere/sol.kzl")), QByteArray("1\r\n"));
    }

    // A link of another user's put in the record's place just as the save opens the record, once
    // every name on the way was judged, is not followed: what it points to is never opened, and
    // the save names the link and its value, and leaves both as they are.
    void linkPutInTheRecordsPlaceAsItIsOpenedIsNotFollowed()
    {
        if (::geteuid() != 0)
            QSKIP("only root can make links of other users; run the tests as root to try it");
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::niveauSol, "1\r\n");
        QVERIFY(QDir().mkdir(QStringLiteral("elsewhere")));
        env.writeFile(QStringLiteral("elsewhere/sol.kzl"), "1\r\n");
        const QString record = QDir(env.path("niveaux")).canonicalPath() + QStringLiteral("/sol.kzl");
        const OpenWatch opens(env.path("elsewhere/sol.kzl"));
        QVERIFY(opens.isWatching());
        ChildProcess saver;
        QVERIFY(saver.start([&record] {
            test::DiskCalls watch;
            bool swapped = false;
            const bool watching = watch.start(
                [&](const QString& call) {
                    if (swapped || (call != QStringLiteral("open ") + record && call != QStringLiteral("reopen ") + record))
                        return;
                    swapped = plantLink("niveaux/sol.kzl.link", "../elsewhere/sol.kzl", kOtherUser) &&
                              ::rename("niveaux/sol.kzl.link", RecordFile::niveauSol) == 0;
                },
                test::DiskCalls::Reads);
            if (!watching)
                return 2;
            TestClock clock;
            Records records(clock);
            return !records.writeIfHigher(RecordFile::niveauSol, 2) && swapped ? 0 : 1;
        }));
        QCOMPARE(saver.wait(10s), 0);
        QVERIFY(!opens.wasOpened());
        QCOMPARE(linkText(RecordFile::niveauSol), QByteArray("../elsewhere/sol.kzl"));
        QCOMPARE(env.readFile(QStringLiteral("elsewhere/sol.kzl")), QByteArray("1\r\n"));
        QCOMPARE(namesIn(env.path("niveaux")), QStringList{QStringLiteral("sol.kzl")});
        const QString said = saver.errorOutput();
        QVERIFY2(said.contains(QStringLiteral("could not save niveaux/sol.kzl: the link niveaux/sol.kzl is another "
                                                "user's")) &&
                     said.contains(QStringLiteral("and the value 2 is lost")),
                 qPrintable(said));
    }

    // Root hands over only the folder it made: one that the owner of the folder around it swaps in
    // between the making and the hand-over, even one of root's own, stays root's.
    void rootsNewFolderSwappedBeforeItsHandOverStaysRoots()
    {
        if (::geteuid() != 0)
            QSKIP("only root may hand a folder to another user");
        TestEnv env(Edition::English, false);
        const PlainUser learner = test::plainUser();
        QVERIFY(QDir().rmdir(QStringLiteral("niveaux")));
        QCOMPARE(::chown(".", learner.uid, learner.gid), 0);
        // A folder of root's in the learner's folder, as an earlier `sudo` run may leave.
        QVERIFY(QDir().mkdir(QStringLiteral("roots")));
        QCOMPARE(::chmod("roots", 0700), 0);
        env.writeFile(QStringLiteral("roots/private.txt"), "root's\n");
        const QString made = QDir::current().canonicalPath() + QStringLiteral("/niveaux");
        ChildProcess saver;
        QVERIFY(saver.start([&made] {
            test::DiskCalls watch;
            bool swapped = false;
            const bool watching = watch.start(
                [&](const QString& call) {
                    if (!swapped && call == QStringLiteral("mkdir ") + made)
                        swapped = ::renameat2(AT_FDCWD, "niveaux", AT_FDCWD, "roots", RENAME_EXCHANGE) == 0;
                },
                test::DiskCalls::MadeFolders);
            if (!watching)
                return 2;
            TestClock clock;
            Records records(clock);
            records.writeIfHigher(RecordFile::niveauSol, 2);
            return swapped ? 0 : 1;
        }));
        QCOMPARE(saver.wait(10s), 0);
        for (const char* roots : {"niveaux", "niveaux/private.txt"}) {
            const QFileInfo file(env.path(QString::fromLatin1(roots)));
            QVERIFY2(file.ownerId() == 0 && file.groupId() == 0, roots);
        }
        QCOMPARE(modeOf(env.path("niveaux")), 0700);
    }

    // A link pointed elsewhere while the save waited for its record's lock is followed anew once
    // the lock is held: the value goes where the link leads then, never through the stale path.
    void linkPointedElsewhereMeanwhileIsFollowedAnew()
    {
        TestEnv env(Edition::English, false);
        QVERIFY(QDir().mkdir(QStringLiteral("old")) && QDir().mkdir(QStringLiteral("new")));
        env.writeFile(QStringLiteral("old/sol.kzl"), "1\r\n");
        env.writeFile(QStringLiteral("new/sol.kzl"), "1\r\n");
        QCOMPARE(::symlink("../old/sol.kzl", RecordFile::niveauSol), 0);
        ChildProcess other; // holds the old record's lock, points the link at the new one, lets go
        QVERIFY(holdLock(other, "old/sol.kzl", 60ms, [] {
            return ::symlink("../new/sol.kzl", "niveaux/sol.kzl.moved") == 0 &&
                   ::rename("niveaux/sol.kzl.moved", RecordFile::niveauSol) == 0;
        }));
        QVERIFY(env.records().writeIfHigher(RecordFile::niveauSol, 2));
        QCOMPARE(other.wait(10s), 0);
        QCOMPARE(env.readFile(QStringLiteral("new/sol.kzl")), QByteArray("2\r\n"));
        QCOMPARE(env.readFile(QStringLiteral("old/sol.kzl")), QByteArray("1\r\n"));
    }

    // A save that waited for a record's lock while the holder replaced the record locks the new
    // record and compares with it: the higher value the holder put there is never written over.
    void recordReplacedWhileTheSaveWaitedIsLockedAnew()
    {
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::niveauSol, "1\r\n");
        ChildProcess other; // holds the record's lock, puts a record of 9 in its place, lets go
        QVERIFY(holdLock(other, RecordFile::niveauSol, 60ms, [] {
            const int fd = ::open("niveaux/sol.kzl.other", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const bool written = fd >= 0 && ::write(fd, "9\r\n", 3) == 3 && ::close(fd) == 0;
            return written && ::rename("niveaux/sol.kzl.other", RecordFile::niveauSol) == 0;
        }));
        CapturedStderr err;
        QVERIFY(!env.records().writeIfHigher(RecordFile::niveauSol, 5));
        QCOMPARE(other.wait(10s), 0);
        QCOMPARE(env.readFile(RecordFile::niveauSol), QByteArray("9\r\n"));
        QCOMPARE(err.text(), QString());
    }

    // Two first saves of one record at once: the first record that another save puts in place
    // while this one writes its own is never replaced; this save compares with it instead. So
    // too where the file system cannot rename without replacing (NFS), and a link takes its place.
    void firstRecordOfAnotherSaveIsNeverReplaced_data()
    {
        QTest::addColumn<bool>("renamesWithoutReplacing");
        QTest::newRow("a rename that replaces nothing") << true;
        QTest::newRow("a file system without one") << false;
    }
    void firstRecordOfAnotherSaveIsNeverReplaced()
    {
        QFETCH(bool, renamesWithoutReplacing);
        TestEnv env(Edition::English, false);
        ChildProcess saver;
        QVERIFY(saver.start([renamesWithoutReplacing] {
            test::DiskCalls watch;
            bool otherSaved = false;
            // Just as this save's new file is to take the record's name, another save, unwatched,
            // makes the first record.
            const auto other = [&otherSaved](const QString& call) {
                if (otherSaved || call != QStringLiteral("rename"))
                    return;
                TestClock clock;
                Records records(clock);
                otherSaved = records.writeIfHigher(RecordFile::niveauSol, 9);
            };
            const auto refuse = [renamesWithoutReplacing](const QString& call) {
                return !renamesWithoutReplacing && call == QStringLiteral("rename") ? EINVAL : 0;
            };
            if (!watch.start(other, test::DiskCalls::kPuttingOnDisk, refuse))
                return 2;
            TestClock clock;
            Records records(clock);
            return !records.writeIfHigher(RecordFile::niveauSol, 5) && otherSaved ? 0 : 1;
        }));
        QCOMPARE(saver.wait(10s), 0);
        QCOMPARE(saver.errorOutput(), QString());
        QCOMPARE(env.readFile(RecordFile::niveauSol), QByteArray("9\r\n"));
        QCOMPARE(namesIn(env.path("niveaux")), QStringList{QStringLiteral("sol.kzl")});
    }

    // Saved as a learner saves, whom file modes bind: a record the learner may not write is left
    // as it is and the refusal said; one the learner may write keeps its mode, whatever the umask,
    // so whoever could write it still can.
    void savesAsALearner_data()
    {
        QTest::addColumn<int>("mode");     // the record's
        QTest::addColumn<bool>("theirs");  // the record is another user's, not the learner's
        QTest::addColumn<int>("umask");
        QTest::addColumn<QString>("refusal"); // empty when the save is made
        QTest::addColumn<SharedFolder>("folder"); // the scores folder
        const SharedFolder own = SharedFolder::Learners;
        QTest::newRow("read-only") << 0444 << false << 022 << "it is read-only (mode 0444)" << own;
        QTest::newRow("its owner may not write it") << 0464 << false << 022 << "it may not be written" << own;
        QTest::newRow("another user's") << 0644 << true << 022 << "it may not be written" << own;
        QTest::newRow("another user's, shared with all") << 0666 << true << 077 << QString() << own;
        // The system refuses the rename; the save says why before it tries.
        QTest::newRow("another user's, shared with all, in a sticky folder")
            << 0666 << true << 022 << "it is another user's, in a folder where only a file's owner may replace it"
            << SharedFolder::EveryonesSticky;
        // No sticky bit: whoever may write in the folder may replace any file in it.
        QTest::newRow("another user's, shared with all, in a third user's folder the group may write")
            << 0666 << true << 022 << QString() << SharedFolder::GroupsOfAThirdUser;
        QTest::newRow("shared with the group, umask 077") << 0664 << false << 077 << QString() << own;
        QTest::newRow("private, umask 0") << 0600 << false << 0 << QString() << own;
    }
    void savesAsALearner()
    {
        QFETCH(int, mode);
        QFETCH(bool, theirs);
        QFETCH(int, umask);
        QFETCH(QString, refusal);
        QFETCH(SharedFolder, folder);
        if (theirs && ::geteuid() != 0)
            QSKIP("only root can make a record another user's; run the tests as root to try it");
        TestEnv env(Edition::English, false);
        const QString record = env.path(RecordFile::scoreNotes);
        env.writeFile(RecordFile::scoreNotes, "3\r\n");
        QVERIFY(giveToPlainUser(env, theirs ? QStringList{} : QStringList{record}));
        QCOMPARE(::chmod(QFile::encodeName(record).constData(), mode_t(mode)), 0);
        const QByteArray scores = QFile::encodeName(env.path("scores"));
        if (folder == SharedFolder::EveryonesSticky) {
            QCOMPARE(::lchown(scores.constData(), 0, 0), 0);
            QCOMPARE(::chmod(scores.constData(), 01777), 0);
        } else if (folder == SharedFolder::GroupsOfAThirdUser) {
            QCOMPARE(::lchown(scores.constData(), kOtherUser, test::plainUser().gid), 0);
            QCOMPARE(::chmod(scores.constData(), 0775), 0);
        }
        ChildProcess learner;
        QVERIFY(learner.start([umask] {
            if (!test::becomePlainUser())
                return 2;
            ::umask(mode_t(umask));
            TestClock clock;
            Records records(clock);
            return records.writeIfHigher(RecordFile::scoreNotes, 200) ? 0 : 1;
        }));
        QCOMPARE(learner.wait(10s), refusal.isEmpty() ? 0 : 1);
        QCOMPARE(env.readFile(RecordFile::scoreNotes), refusal.isEmpty() ? QByteArray("200\r\n") : QByteArray("3\r\n"));
        QCOMPARE(modeOf(record), mode);
        const QString said = learner.errorOutput();
        if (refusal.isEmpty())
            QCOMPARE(said, QString());
        else
            QVERIFY2(said.contains(QStringLiteral("could not save scores/notes.txt: ") + refusal), qPrintable(said));
    }

    // A save by root, as a learner's own program run with sudo, leaves the record the learner's,
    // who may then still save in it.
    void recordSavedByRootStaysTheLearners()
    {
        if (::geteuid() != 0)
            QSKIP("only root may hand a file to another user");
        TestEnv env(Edition::English, false);
        const QString record = env.path(RecordFile::scoreNotes);
        env.writeFile(RecordFile::scoreNotes, "3\r\n");
        QCOMPARE(::chmod(QFile::encodeName(record).constData(), 0644), 0);
        QVERIFY(giveToPlainUser(env, {record}));
        QVERIFY(env.records().writeIfHigher(RecordFile::scoreNotes, 200));
        const QFileInfo after(record);
        QCOMPARE(after.ownerId(), test::plainUser().uid);
        QCOMPARE(after.groupId(), test::plainUser().gid);
        QCOMPARE(modeOf(record), 0644);
    }

    // What root makes in a learner's folder, as the learner's program run with sudo does, is the
    // learner's: the record folders and a first record, which is its own lock. A record the
    // learner could only read would make every later save of theirs fail on NFS, where it is
    // locked through the record open for writing.
    void whatRootMakesInALearnersFolderIsTheLearners()
    {
        if (::geteuid() != 0)
            QSKIP("only root may hand a file to another user");
        TestEnv env(Edition::English, false);
        QVERIFY(QDir().rmdir(QStringLiteral("scores")));
        const PlainUser learner = test::plainUser();
        QCOMPARE(::chown(".", learner.uid, learner.gid), 0);
        QVERIFY(env.records().ensureFolders());
        QVERIFY(env.records().writeIfHigher(RecordFile::scoreNotes, 200));
        for (const char* made : {"scores", "scores/notes.txt"}) {
            const QFileInfo file(env.path(QString::fromLatin1(made)));
            QVERIFY2(file.ownerId() == learner.uid && file.groupId() == learner.gid, made);
        }
        QCOMPARE(namesIn(QStringLiteral("scores")), QStringList{QStringLiteral("notes.txt")});
        ChildProcess later;
        QVERIFY(later.start([] {
            if (!test::becomePlainUser())
                return 2;
            const int lock = ::open(RecordFile::scoreNotes, O_RDWR | O_CLOEXEC);
            TestClock clock;
            Records records(clock);
            return lock >= 0 && records.writeIfHigher(RecordFile::scoreNotes, 300) ? 0 : 1;
        }));
        QCOMPARE(later.wait(10s), 0);
        QCOMPARE(env.readFile(RecordFile::scoreNotes), QByteArray("300\r\n"));
    }

    // A second program stuck in a save never freezes the game: the win shows at once, the board
    // opens the level won, tries while the lock is held never wait for it either, and the level
    // reaches the file once that program lets go.
    void stuckProgramNeitherFreezesTheGameNorLosesTheLevel()
    {
        TestEnv env(Edition::English);
        env.writeFile(RecordFile::niveauSol, "1\r\n");
        ChildProcess stuck;
        QVERIFY(holdLock(stuck, RecordFile::niveauSol, 2s));
        Form* board = playTrebleLevelOneAlmostToTheEnd(env);
        CapturedStderr err;
        QElapsedTimer took;
        took.start();
        env.advance(1000); // the countdown ends the level, won
        QVERIFY2(took.elapsed() < 250, qPrintable(QStringLiteral("the win took %1 ms").arg(took.elapsed())));
        QVERIFY(env.forms().isLoaded(QStringLiteral("Form_gagner")));
        QVERIFY(ownEnabled(board->control<QWidget>(QStringLiteral("Sol2"))));
        QCOMPARE(env.readFile(RecordFile::niveauSol), QByteArray("1\r\n"));
        took.restart();
        env.advance(4 * PendingSaves::kRetryInterval.count());
        QVERIFY2(took.elapsed() < 250, qPrintable(QStringLiteral("four tries took %1 ms").arg(took.elapsed())));
        QCOMPARE(env.readFile(RecordFile::niveauSol), QByteArray("1\r\n"));
        QCOMPARE(stuck.wait(10s), 0);
        env.advance(PendingSaves::kRetryInterval.count());
        QCOMPARE(env.readFile(RecordFile::niveauSol), QByteArray("2\r\n"));
        const QStringList lines = linesOf(err.text());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("niveaux/sol.kzl: another program holds its lock; 2 is saved")),
                 qPrintable(lines[0]));
    }

    // A held-up save is tried again every half second of the program's clock: a try while the
    // lock is still held, then the next one, half a second later, saves.
    void heldUpSaveIsTriedAgainEveryHalfSecond()
    {
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::scoreSol, "3\r\n");
        ChildProcess other;
        QVERIFY(holdLock(other, RecordFile::scoreSol, 1h));
        CapturedStderr err;
        QVERIFY(!env.records().writeIfHigher(RecordFile::scoreSol, 7));
        env.advance(500); // the first try again, still held up
        other.kill();
        env.advance(499);
        QCOMPARE(env.readFile(RecordFile::scoreSol), QByteArray("3\r\n"));
        env.advance(1);
        QCOMPARE(env.readFile(RecordFile::scoreSol), QByteArray("7\r\n"));
    }

    // A held-up save whose record cannot be read by the time it is tried again is named with its
    // value then, once: not again as the program ends.
    void heldUpSaveWhoseRecordBecameUnreadableIsNamed()
    {
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::scoreSol, "3\r\n");
        ChildProcess other;
        QVERIFY(holdLock(other, RecordFile::scoreSol, 1h));
        CapturedStderr err;
        Records& records = env.records();
        QVERIFY(!records.writeIfHigher(RecordFile::scoreSol, 7));
        QVERIFY(QFile::remove(env.path(RecordFile::scoreSol)));
        QCOMPARE(::mkfifo(RecordFile::scoreSol, 0600), 0);
        other.kill();
        env.advance(PendingSaves::kRetryInterval.count());
        records.finishSaves();
        const QStringList lines = linesOf(err.text());
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].contains(QStringLiteral("could not save scores/sol.txt: it cannot be read (not a regular file)")) &&
                     lines[1].endsWith(QStringLiteral("and the value 7 is lost")),
                 qPrintable(lines[1]));
    }

    // A save held up by another program's lock: the highest value waits and reads as saved; as the
    // program ends it is tried once more, and one still held up is named with its value.
    void heldUpSaveIsMadeAtTheEndOrNamed_data()
    {
        QTest::addColumn<bool>("letGo");         // the other program lets go before the end
        QTest::addColumn<QByteArray>("meanwhile"); // what the other program saved meanwhile
        QTest::addColumn<int>("shown");          // what the record reads as, before the end
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("let go") << true << QByteArray() << 7 << QByteArray("7\r\n");
        QTest::newRow("still held") << false << QByteArray() << 7 << QByteArray("3\r\n");
        QTest::newRow("more saved meanwhile") << true << QByteArray("9\r\n") << 9 << QByteArray("9\r\n");
    }
    void heldUpSaveIsMadeAtTheEndOrNamed()
    {
        QFETCH(bool, letGo);
        QFETCH(QByteArray, meanwhile);
        QFETCH(int, shown);
        QFETCH(QByteArray, after);
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::scoreSol, "3\r\n");
        ChildProcess other;
        QVERIFY(holdLock(other, RecordFile::scoreSol, 1h));
        CapturedStderr err;
        Records& records = env.records();
        QVERIFY(!records.writeIfHigher(RecordFile::scoreSol, 7));
        QVERIFY(!records.writeIfHigher(RecordFile::scoreSol, 5));
        if (!meanwhile.isEmpty())
            env.writeFile(RecordFile::scoreSol, meanwhile);
        QCOMPARE(records.lire_nombre(RecordFile::scoreSol, 0), shown);
        QCOMPARE(env.readFile(RecordFile::scoreSol), meanwhile.isEmpty() ? QByteArray("3\r\n") : meanwhile);
        if (letGo)
            other.kill();
        records.finishSaves();
        QCOMPARE(env.readFile(RecordFile::scoreSol), after);
        QCOMPARE(records.lire_nombre(RecordFile::scoreSol, 0), parseRecord(after).value());
        const QStringList lines = linesOf(err.text());
        QCOMPARE(lines.size(), letGo ? 2 : 3);
        if (!letGo)
            QVERIFY2(lines[2].contains(QStringLiteral("scores/sol.txt was not saved")) &&
                         lines[2].contains(QStringLiteral("the value 7 is lost")),
                     qPrintable(lines[2]));
    }

    // A power cut after a save leaves the new record or the old one: the new file, of this save's
    // own, reaches the disk before it takes the record's place, and the folder, which holds that
    // change, after. A first record is made the same way.
    void savedRecordReachesTheDiskBeforeAndAfterItsRename_data()
    {
        QTest::addColumn<QByteArray>("before"); // none for a first record
        QTest::newRow("a record there") << QByteArray("3\r\n");
        QTest::newRow("a first record") << QByteArray();
    }
    void savedRecordReachesTheDiskBeforeAndAfterItsRename()
    {
        QFETCH(QByteArray, before);
        TestEnv env(Edition::English, false);
        if (!before.isNull())
            env.writeFile(RecordFile::scoreSol, before);
        ChildProcess saver;
        QVERIFY(saver.start([] {
            test::DiskCalls watch;
            if (!watch.start())
                return 2;
            TestClock clock;
            Records records(clock);
            if (!records.writeIfHigher(RecordFile::scoreSol, 5))
                return 1;
            std::fprintf(stderr, "%s\n", qPrintable(watch.calls().join(QLatin1Char('\n'))));
            return 0;
        }));
        QCOMPARE(saver.wait(10s), 0);
        const QString folder = QDir(env.path("scores")).canonicalPath();
        const QStringList calls = linesOf(saver.errorOutput());
        QCOMPARE(calls.size(), 4);
        const QRegularExpression ownNewFile(QStringLiteral("^create (.*/sol\\.txt\\.[0-9]+\\.[0-9a-f]{16}\\.new)$"));
        const QRegularExpressionMatch created = ownNewFile.match(calls[0]);
        QVERIFY2(created.hasMatch() && created.captured(1).startsWith(folder + QLatin1Char('/')), qPrintable(calls[0]));
        QCOMPARE(calls.mid(1), (QStringList{QStringLiteral("fsync ") + created.captured(1), QStringLiteral("rename"),
                                            QStringLiteral("fsync ") + folder}));
        QCOMPARE(env.readFile(RecordFile::scoreSol), QByteArray("5\r\n"));
        QCOMPARE(namesIn(env.path("scores")), QStringList{QStringLiteral("sol.txt")});
    }

    // A save that cannot be made names what stands in its way, not only the system's word.
    void failedSaveNamesWhatStandsInTheWay_data()
    {
        QTest::addColumn<bool>("folderGone"); // the working folder, else the right to write in the record's folder
        QTest::addColumn<QString>("said");
        QTest::newRow("a record folder the learner may not write")
            << false
            << "could not save scores/sol.txt: cannot create the new record in the folder scores, where it is written "
               "first: " + QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("the working folder deleted")
            << true << "could not save scores/sol.txt: cannot create the folder scores: the working folder is gone";
    }
    void failedSaveNamesWhatStandsInTheWay()
    {
        QFETCH(bool, folderGone);
        QFETCH(QString, said);
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::scoreSol, "3\r\n");
        QVERIFY(giveToPlainUser(env, {env.path(RecordFile::scoreSol)}));
        if (folderGone)
            QVERIFY(QDir().mkdir(QStringLiteral("gone")));
        else
            QCOMPARE(::chmod("scores", 0555), 0);
        const auto restore = qScopeGuard([] { ::chmod("scores", 0755); });
        // As a learner, whom the folder's mode binds.
        ChildProcess learner;
        QVERIFY(learner.start([folderGone, gone = QFile::encodeName(env.path("gone"))] {
            if (!test::becomePlainUser())
                return 2;
            if (folderGone && (::chdir(gone.constData()) != 0 || ::rmdir(gone.constData()) != 0))
                return 3;
            TestClock clock;
            Records records(clock);
            return records.writeIfHigher(RecordFile::scoreSol, 5) ? 1 : 0;
        }));
        QCOMPARE(learner.wait(10s), 0);
        const QString text = learner.errorOutput();
        QVERIFY2(text.contains(said), qPrintable(text));
        QCOMPARE(env.readFile(RecordFile::scoreSol), QByteArray("3\r\n"));
        QCOMPARE(namesIn(env.path("scores")), QStringList{QStringLiteral("sol.txt")});
    }

    // The writer writes only what the reader reads back: a value beyond 32 bits is refused and
    // said, and the record stays; the ends of the range are written.
    void writesOnlyWhatReadsBack_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("written");
        QTest::newRow("the top") << qint64(2147483647) << true;
        QTest::newRow("past the top") << qint64(2147483648) << false;
        QTest::newRow("the bottom") << qint64(-2147483647 - 1) << true;
        QTest::newRow("past the bottom") << qint64(-2147483649) << false;
    }
    void writesOnlyWhatReadsBack()
    {
        QFETCH(qint64, value);
        QFETCH(bool, written);
        TestEnv env(Edition::English, false);
        CapturedStderr err;
        QCOMPARE(env.records().writeIfHigher(RecordFile::scoreSol, value), written);
        QCOMPARE(env.fileExists(RecordFile::scoreSol), written);
        if (written)
            QCOMPARE(env.records().lire_nombre(RecordFile::scoreSol, 0), qint32(value));
        else
            QVERIFY(err.text().contains(QStringLiteral("could not save scores/sol.txt: %1 lies outside the range").arg(value)));
    }
};

QTEST_MAIN(RecordsTest)
#include "tst_records.moc"
