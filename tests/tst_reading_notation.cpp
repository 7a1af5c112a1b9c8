#include <QImage>
#include <QTest>

#include "common/notation.h"
#include "fixture/test_env.h"
#include "forms/geometry.h"
#include "reading/clef.h"
#include "reading/reading_artwork.h"

using namespace kz;
using namespace kz::notation;
using kz::reading::bassClef;
using kz::reading::ClefTable;
using kz::reading::grandStaff;
using kz::reading::trebleClef;

Q_DECLARE_METATYPE(const ClefTable*)

namespace {

bool dark(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 160 && qGray(image.pixel(x, y)) < 90; }

} // namespace

class ReadingNotationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<test::TestEnv>(Edition::English, false); }
    void cleanupTestCase() { m_env.reset(); }

    // Each note picture carries its head on its own line or space of the staff, inside its frame,
    // with exactly the ledger lines of its place across the whole picture. A head is a full space
    // tall, as engraved heads are, unless it would reach past its frame: then it is made smaller
    // to stay whole, its edge on the frame's.
    void everyHeadSitsOnItsPlace_data() { addClefs(); }
    void everyHeadSitsOnItsPlace()
    {
        QFETCH(const ClefTable*, table);
        const auto& clef = *table;
        for (int row = 0; row < int(clef.rows.size()); ++row) {
            const auto& note = clef.rows[row];
            const Staff& staff = clef.staffOf(row);
            const NoteLayout layout = noteLayout(staff, note.step, note.top);
            const double windowY = twipsToPixels(note.top) + layout.headCentreY;
            QCOMPARE(windowY, stepCentreY(staff, note.step));
            QVERIFY2(layout.headCentreY - layout.headHalfHeight >= -0.5, qPrintable(QString::number(row)));
            QVERIFY2(layout.headCentreY + layout.headHalfHeight <= 32.5, qPrintable(QString::number(row)));
            const bool touchesFrame = layout.headCentreY - layout.headHalfHeight < 0.01 ||
                                      layout.headCentreY + layout.headHalfHeight > 31.99;
            QVERIFY2(2 * layout.headHalfHeight >= 0.95 * spacePixels(staff) || touchesFrame,
                     qPrintable(QString::number(row)));
            QCOMPARE(layout.ledgerRows.size(), ledgerSteps(note.step).size());

            const QImage image = notePicture(staff, note.step, note.top,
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

    // The ledger lines a picture carries, as the note tables and the chase holders name them.
    void ledgerLinesOfTheRows_data()
    {
        QTest::addColumn<const ClefTable*>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("steps");
        const ClefTable* treble = &trebleClef();
        QTest::newRow("treble F3: three, the head on the lowest") << treble << 6 << QList<int>{-2, -4, -6};
        QTest::newRow("treble A3: two, the head on the lower") << treble << 7 << QList<int>{-2, -4};
        QTest::newRow("treble B3: one just above") << treble << 8 << QList<int>{-2};
        QTest::newRow("treble G3: two above") << treble << 20 << QList<int>{-2, -4};
        QTest::newRow("treble C4: one through") << treble << 1 << QList<int>{-2};
        QTest::newRow("treble D4: none") << treble << 9 << QList<int>{};
        QTest::newRow("treble G5: none") << treble << 4 << QList<int>{};
        QTest::newRow("treble A5: one through") << treble << 17 << QList<int>{10};
        QTest::newRow("treble B5: one below") << treble << 18 << QList<int>{10};
        QTest::newRow("treble C6: one through, one below") << treble << 25 << QList<int>{10, 12};
        QTest::newRow("treble D6: two below") << treble << 19 << QList<int>{10, 12};
        const ClefTable* bass = &bassClef();
        QTest::newRow("bass C2: one through, one above") << bass << 0 << QList<int>{-2, -4};
        QTest::newRow("bass black C2: the same") << bass << 18 << QList<int>{-2, -4};
        QTest::newRow("bass D2: one just above") << bass << 6 << QList<int>{-2};
        QTest::newRow("bass E2: one through") << bass << 7 << QList<int>{-2};
        QTest::newRow("bass F2: none") << bass << 1 << QList<int>{};
        QTest::newRow("bass B3: none") << bass << 15 << QList<int>{};
        QTest::newRow("bass C4: one through") << bass << 4 << QList<int>{10};
        QTest::newRow("bass D4: one below") << bass << 16 << QList<int>{10};
        QTest::newRow("bass E4: one through, one below") << bass << 17 << QList<int>{10, 12};
        QTest::newRow("bass F4: two below") << bass << 23 << QList<int>{10, 12};
        const ClefTable* grand = &grandStaff();
        QTest::newRow("grand A1: three, the head on the lowest") << grand << 0 << QList<int>{-2, -4, -6};
        QTest::newRow("grand B1: two above") << grand << 1 << QList<int>{-2, -4};
        QTest::newRow("grand C2: two, the head on the lower") << grand << 2 << QList<int>{-2, -4};
        QTest::newRow("grand D2: one just above") << grand << 3 << QList<int>{-2};
        QTest::newRow("grand E2: one through") << grand << 4 << QList<int>{-2};
        QTest::newRow("grand F2: none") << grand << 5 << QList<int>{};
        QTest::newRow("grand bass C4: one through") << grand << 16 << QList<int>{10};
        QTest::newRow("grand bass D4: one below") << grand << 17 << QList<int>{10};
        QTest::newRow("grand bass E4: one through, one below") << grand << 18 << QList<int>{10, 12};
        QTest::newRow("grand treble G3: two above") << grand << 19 << QList<int>{-2, -4};
        QTest::newRow("grand treble A3: two, the head on the lower") << grand << 20 << QList<int>{-2, -4};
        QTest::newRow("grand treble B3: one just above") << grand << 21 << QList<int>{-2};
        QTest::newRow("grand treble C4: one through") << grand << 22 << QList<int>{-2};
        QTest::newRow("grand treble D4: none") << grand << 23 << QList<int>{};
        QTest::newRow("grand A5: one through") << grand << 34 << QList<int>{10};
        QTest::newRow("grand C6: one through, one below") << grand << 36 << QList<int>{10, 12};
        QTest::newRow("grand D6: two below") << grand << 37 << QList<int>{10, 12};
    }
    void ledgerLinesOfTheRows()
    {
        QFETCH(const ClefTable*, table);
        QFETCH(int, row);
        QFETCH(QList<int>, steps);
        QCOMPARE(ledgerSteps(table->rows[row].step), steps);
    }

    // The staff's five lines are crisp, evenly spread to within a pixel, and drawn where the notes
    // expect them; the treble clef reaches below and above the staff, the bass clef keeps to its
    // upper part.
    void staffLinesWhereTheNotesExpectThem_data()
    {
        QTest::addColumn<const ClefTable*>("table");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("clefBeyondTheStaff");
        QTest::newRow("treble") << &trebleClef() << QSize(551, 160) << true;
        QTest::newRow("bass") << &bassClef() << QSize(570, 160) << false;
    }
    void staffLinesWhereTheNotesExpectThem()
    {
        QFETCH(const ClefTable*, table);
        QFETCH(QSize, size);
        QFETCH(bool, clefBeyondTheStaff);
        const Staff& staff = table->staff;
        const QImage image = staffPicture(staff).toImage();
        QCOMPARE(image.size(), size);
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
        // The clef stands at the start of the staff, in its top space.
        bool clefBelow = false;
        bool clefAbove = false;
        bool clefInTopSpace = false;
        for (int x = 0; x < 60; ++x) {
            clefBelow |= dark(image, x, rows.first() + 10);
            clefAbove |= dark(image, x, rows.last() - 8);
            clefInTopSpace |= dark(image, x, (rows[3] + rows[4]) / 2);
        }
        QVERIFY(clefInTopSpace);
        QCOMPARE(clefBelow && clefAbove, clefBeyondTheStaff);
    }

    // The grand staff's picture holds both staves where the notes expect them, joined by a brace
    // at its left, the treble clef on the upper staff and the bass clef on the lower one.
    void grandStaffPictureHoldsBothStaves()
    {
        const ClefTable& clef = grandStaff();
        const QImage image = staffPictureOf(clef).toImage();
        QCOMPARE(image.size(), QSize(580, 267));
        const int top = twipsToPixels(clef.staff.place.top);
        for (const Staff* staff : {&*clef.upperStaff, &clef.staff}) {
            for (int step = 0; step <= 8; step += 2) {
                const int row = lineRow(*staff, step) - top;
                QVERIFY(dark(image, 300, row) && !dark(image, 300, row - 1) && !dark(image, 300, row + 1));
            }
        }
        const int upperTop = lineRow(*clef.upperStaff, 8) - top;
        const int lowerBottom = lineRow(clef.staff, 0) - top;
        // The space between the staves is empty at the middle of the picture.
        for (int y = lineRow(*clef.upperStaff, 0) - top + 1; y < lineRow(clef.staff, 8) - top; ++y)
            QVERIFY(!dark(image, 300, y));
        // The brace stands left of the staves and reaches from the top line to the bottom line.
        const auto braceAt = [&](int y) {
            for (int x = 0; x < 16; ++x) {
                if (dark(image, x, y))
                    return true;
            }
            return false;
        };
        QVERIFY(braceAt(upperTop + 2) && braceAt((upperTop + lowerBottom) / 2) && braceAt(lowerBottom - 2));
        QVERIFY(!braceAt(upperTop - 6) && !braceAt(lowerBottom + 6));
        // Each clef stands in its own staff: the treble clef reaches below its staff, the bass one
        // keeps inside.
        const auto inkBetween = [&](int fromY, int toY) {
            for (int y = fromY; y <= toY; ++y) {
                for (int x = 25; x < 50; ++x) {
                    if (dark(image, x, y))
                        return true;
                }
            }
            return false;
        };
        const int upperBottom = lineRow(*clef.upperStaff, 0) - top;
        const int lowerTop = lineRow(clef.staff, 8) - top;
        QVERIFY(inkBetween(upperBottom + 4, upperBottom + 12));
        QVERIFY(!inkBetween(lowerTop - 12, lowerTop - 4));
        QVERIFY(inkBetween(lowerTop + 2, lowerBottom - 2));
    }

private:
    static void addClefs()
    {
        QTest::addColumn<const ClefTable*>("table");
        QTest::newRow("treble") << &trebleClef();
        QTest::newRow("bass") << &bassClef();
        QTest::newRow("grand staff") << &grandStaff();
    }

    std::unique_ptr<test::TestEnv> m_env;
};

QTEST_MAIN(ReadingNotationTest)
#include "tst_reading_notation.moc"
