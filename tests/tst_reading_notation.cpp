#include <QImage>
#include <QTest>

#include "common/notation.h"
#include "fixture/test_env.h"
#include "forms/geometry.h"
#include "reading/clef.h"

using namespace kz;
using namespace kz::notation;
using kz::reading::trebleClef;

namespace {

bool dark(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 160 && qGray(image.pixel(x, y)) < 90; }

} // namespace

class ReadingNotationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<test::TestEnv>(Edition::English, false); }
    void cleanupTestCase() { m_env.reset(); }

    // Each note picture carries its head on its own line or space of the staff, inside its frame,
    // with exactly the ledger lines of its place across the whole picture.
    void everyTrebleHeadSitsOnItsPlace()
    {
        const auto& clef = trebleClef();
        for (int row = 0; row < int(clef.rows.size()); ++row) {
            const auto& note = clef.rows[row];
            const NoteLayout layout = noteLayout(clef.staff, note.step, note.top);
            const double windowY = twipsToPixels(note.top) + layout.headCentreY;
            QCOMPARE(windowY, stepCentreY(clef.staff, note.step));
            QVERIFY2(layout.headCentreY - layout.headHalfHeight >= -0.5, qPrintable(QString::number(row)));
            QVERIFY2(layout.headCentreY + layout.headHalfHeight <= 32.5, qPrintable(QString::number(row)));
            QCOMPARE(layout.ledgerRows.size(), ledgerSteps(note.step).size());

            const QImage image = notePicture(clef.staff, note.step, note.top,
                                             note.landmark ? Ink::Red : Ink::Black).toImage();
            QCOMPARE(image.size(), QSize(32, 32));
            for (int ledger : layout.ledgerRows) {
                QVERIFY2(ledger >= 0 && ledger < 32, qPrintable(QString::number(row)));
                QVERIFY(dark(image, 0, ledger) && dark(image, 31, ledger));
            }
            const QRgb head = image.pixel(16, int(layout.headCentreY));
            QVERIFY(qAlpha(head) > 200);
            if (note.landmark)
                QVERIFY(qRed(head) > 200 && qGreen(head) < 60 && qBlue(head) < 60);
            else
                QVERIFY(qGray(head) < 60);
            QCOMPARE(qAlpha(image.pixel(1, 1)) == 0, !layout.ledgerRows.contains(1));
        }
    }

    // The ledger lines a picture carries, as the chase holders name them.
    void ledgerLinesOfTheTrebleRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("F3: three, the head on the lowest") << 6 << QList<int>{-2, -4, -6};
        QTest::newRow("A3: two, the head on the lower") << 7 << QList<int>{-2, -4};
        QTest::newRow("B3: one just above") << 8 << QList<int>{-2};
        QTest::newRow("G3: two above") << 20 << QList<int>{-2, -4};
        QTest::newRow("C4: one through") << 1 << QList<int>{-2};
        QTest::newRow("D4: none") << 9 << QList<int>{};
        QTest::newRow("G5: none") << 4 << QList<int>{};
        QTest::newRow("A5: one through") << 17 << QList<int>{10};
        QTest::newRow("B5: one below") << 18 << QList<int>{10};
        QTest::newRow("C6: one through, one below") << 25 << QList<int>{10, 12};
        QTest::newRow("D6: two below") << 19 << QList<int>{10, 12};
    }
    void ledgerLinesOfTheTrebleRows()
    {
        QFETCH(int, row);
        QFETCH(QList<int>, steps);
        QCOMPARE(ledgerSteps(trebleClef().rows[row].step), steps);
    }

    // The staff's five lines are crisp, evenly spread to within a pixel, and drawn where the notes
    // expect them.
    void staffLinesWhereTheNotesExpectThem()
    {
        const Staff& staff = trebleClef().staff;
        const QImage image = staffPicture(staff).toImage();
        QCOMPARE(image.size(), QSize(551, 160));
        const int top = twipsToPixels(staff.place.top);
        QList<int> rows;
        for (int step = 0; step <= 8; step += 2)
            rows.append(lineRow(staff, step) - top);
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i - 1] - rows[i] == 12 || rows[i - 1] - rows[i] == 13);
        for (int row : rows) {
            QVERIFY(dark(image, 300, row));
            QVERIFY(!dark(image, 300, row - 1) && !dark(image, 300, row + 1));
        }
        // The clef stands at the start of the staff, and reaches below and above it.
        bool clefBelow = false;
        bool clefAbove = false;
        for (int x = 0; x < 60; ++x) {
            clefBelow |= dark(image, x, rows.first() + 10);
            clefAbove |= dark(image, x, rows.last() - 8);
        }
        QVERIFY(clefBelow && clefAbove);
    }

private:
    std::unique_ptr<test::TestEnv> m_env;
};

QTEST_MAIN(ReadingNotationTest)
#include "tst_reading_notation.moc"
