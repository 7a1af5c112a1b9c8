#include <QDir>
#include <QTest>

#include "common/records.h"
#include "fixture/test_env.h"

using namespace kz;
using kz::test::TestEnv;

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
        QVERIFY(ecrire_nombre(RecordFile::scoreSol, value));
        QCOMPARE(env.readFile(RecordFile::scoreSol), bytes);
        QCOMPARE(lire_nombre(RecordFile::scoreSol, 99), qint32(value));
    }

    // A shorter number leaves nothing of a longer old one.
    void rewriteLeavesExactlyTheNewLine()
    {
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::scoreSol, "123456\r\n7\r\n");
        QVERIFY(ecrire_nombre(RecordFile::scoreSol, 42));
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
    }
    void readsTheFirstNumber()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, expected);
        TestEnv env(Edition::English, false);
        env.writeFile(RecordFile::niveauSol, contents);
        QCOMPARE(lire_nombre(RecordFile::niveauSol, -7), expected);
        QCOMPARE(env.readFile(RecordFile::niveauSol), contents); // reading never rewrites
    }

    void missingFileReadsAsDefaultAndStaysMissing()
    {
        TestEnv env(Edition::English, false);
        QCOMPARE(lire_nombre(RecordFile::niveauFa, kDefaultLevel), 1);
        QVERIFY(!env.fileExists(RecordFile::niveauFa));
    }

    // Root ignores file modes, so the folder is replaced by a plain file to make the write fail.
    void failingWriteKeepsTheOldFileAndSaysSo()
    {
        TestEnv env(Edition::English, false);
        QDir().rmdir(QStringLiteral("scores"));
        env.writeFile(QStringLiteral("scores"), "old");
        QVERIFY(!ecrire_nombre(RecordFile::scoreSol, 5));
        QCOMPARE(env.readFile(QStringLiteral("scores")), QByteArray("old"));
    }

    void createsMissingFolders()
    {
        TestEnv env(Edition::English, false);
        QDir().rmdir(QStringLiteral("niveaux"));
        QDir().rmdir(QStringLiteral("scores"));
        ensureRecordFolders();
        QVERIFY(QDir(env.path("niveaux")).exists());
        QVERIFY(QDir(env.path("scores")).exists());
        QVERIFY(ecrire_nombre(RecordFile::niveauSolFa, 2));
    }
};

QTEST_MAIN(RecordsTest)
#include "tst_records.moc"
