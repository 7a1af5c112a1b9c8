#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/record_lock.h"
#include "common/records.h"
#include "drag_fixture.h"
#include "fixture/captured_stderr.h"
#include "fixture/child_process.h"
#include "fixture/test_env.h"
#include "reading_fixture.h"

using namespace kz;
using kz::test::CapturedStderr;
using kz::test::ChildProcess;
using kz::test::TestEnv;
using namespace std::chrono_literals;

namespace {

// What stands in a record's place and cannot be read.
enum class Unreadable { Folder, Pipe, LinkLoop, NoPermission };

// The game ends that save progress.
enum class End { Chase, KeySignatures, Symbols, WonDialog };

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

} // namespace

Q_DECLARE_METATYPE(Unreadable)
Q_DECLARE_METATYPE(End)

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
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

    // A save whose bytes did not all reach the disk never takes the record's place: a file-size
    // limit, which binds root too, stops the write as a full disk does.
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
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{room, room};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
            Records records;
            return records.writeIfHigher(RecordFile::scoreSol, 1234567) ? 1 : 0;
        }));
        QCOMPARE(child.wait(10s), 0);
        QCOMPARE(env.readFile(RecordFile::scoreSol), QByteArray("3\r\n"));
        const QStringList left = QDir(env.path("scores")).entryList({QStringLiteral("sol.txt*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{QStringLiteral("sol.txt")}); // nothing half-written left behind
        const QString said = child.errorOutput();
        const QString cause = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(said.contains(QStringLiteral("could not save scores/sol.txt: ") + cause), qPrintable(said));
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
        Records records;
        QVERIFY(records.ensureFolders());
        QVERIFY(records.writeIfHigher(RecordFile::niveauSol, 3));
        QVERIFY(records.writeIfHigher(RecordFile::niveauSol, 4));
        QCOMPARE(records.lire_nombre(RecordFile::niveauSol, kDefaultLevel), 4);
        QCOMPARE(err.text(), QString());
        std::ifstream saved(RecordFile::niveauSol, std::ios::binary);
        QCOMPARE(QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(saved), {})), QByteArray("4\r\n"));
    }

    // Two programs saving one record at once, each going up: a watcher never sees the record go
    // down or empty, it ends at the highest value saved, and the folder both create at once is
    // no failure.
    void racingProgramsNeverLowerARecord()
    {
        TestEnv env(Edition::English, false);
        QVERIFY(QDir().rmdir(QStringLiteral("scores")));
        constexpr int highest = 300;
        ChildProcess writers[2];
        for (ChildProcess& writer : writers) {
            QVERIFY(writer.start([] {
                Records records;
                for (int value = 1; value <= highest; ++value)
                    records.writeIfHigher(RecordFile::scoreNotes, value);
                return 0;
            }));
        }
        Records watcher;
        qint32 highestSeen = 0;
        int drops = 0;
        const QDeadlineTimer deadline(30s);
        while (!(writers[0].hasEnded() && writers[1].hasEnded()) && !deadline.hasExpired()) {
            const qint32 seen = watcher.lire_nombre(RecordFile::scoreNotes, 0);
            drops += seen < highestSeen;
            highestSeen = std::max(highestSeen, seen);
        }
        for (ChildProcess& writer : writers) {
            QCOMPARE(writer.wait(0ms), 0);
            QCOMPARE(writer.errorOutput(), QString());
        }
        QCOMPARE(drops, 0);
        QCOMPARE(env.readFile(RecordFile::scoreNotes), formatRecord(highest));
    }

    // A program killed while it holds a record folder's lock never blocks the next save.
    void killedHolderNeverBlocksTheNextSave()
    {
        TestEnv env(Edition::English, false);
        int holding[2];
        QCOMPARE(::pipe(holding), 0);
        ChildProcess holder;
        QVERIFY(holder.start([&holding] {
            RecordLock lock(QStringLiteral("scores"));
            if (lock.acquire(0ms) || ::write(holding[1], "!", 1) != 1)
                return 1;
            ::pause();
            return 0;
        }));
        ::close(holding[1]);
        char told = 0;
        const ssize_t heard = ::read(holding[0], &told, 1);
        ::close(holding[0]);
        QCOMPARE(heard, ssize_t(1));
        holder.kill();
        QElapsedTimer took;
        took.start();
        QVERIFY(env.records().writeIfHigher(RecordFile::scoreSol, 5));
        QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed()))); // a held lock waits longer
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
        if (kind == Unreadable::NoPermission && ::geteuid() == 0)
            QSKIP("file modes do not hold for root");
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
        CapturedStderr err;
        Records& records = env.records();
        QCOMPARE(records.lire_nombre(file, kDefaultLevel), kDefaultLevel);
        QCOMPARE(records.lire_nombre(file, kDefaultLevel), kDefaultLevel);
        QVERIFY(!records.writeIfHigher(file, 2));
        QVERIFY(records.isKept(file));
        const QStringList lines = err.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("cannot read niveaux/sol.kzl")), qPrintable(lines[0]));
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
};

QTEST_MAIN(RecordsTest)
#include "tst_records.moc"
