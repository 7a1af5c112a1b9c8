#include <QImage>
#include <algorithm>
#include <QTest>

#include "common/notation.h"
#include "fixture/test_env.h"
#include "forms/geometry.h"
#include "reading/clef.h"
#include "reading/reading_artwork.h"
#include "reading_fixture.h"

using namespace kz;
using namespace kz::notation;
using kz::reading::bassClef;
using kz::reading::ClefTable;
using kz::reading::grandStaff;
using kz::reading::trebleClef;

namespace {

bool dark(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 160 && qGray(image.pixel(x, y)) < 90; }

// The rows painted in one column of a picture, from the top.
QList<int> paintedRowsAt(const QImage& image, int x)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(x, y)) > 0)
            rows.append(y);
    }
    return rows;
}

} // namespace

class ReadingNotationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env = std::make_unique<test::TestEnv>(Edition::English, false); }
    void cleanupTestCase() { m_env.reset(); }

    // Every note on screen is a ghost-shaped head, red for a landmark and black otherwise, at least
    // a staff space tall wherever its frame stands, centred on its own line or space, over exactly
    // the ledger lines of its place across the frame's width: a head near its frame's edge reaches
    // past the frame rather than shrink or leave its place, while the frame keeps its Left and Top.
    void everyHeadStandsFullSizeOnItsPlace_data() { addClefs(); }
    void everyHeadStandsFullSizeOnItsPlace()
    {
        QFETCH(const ClefTable*, table);
        const auto game = test::gameOf(*table);
        for (int row = 0; row < int(table->rows.size()); ++row) {
            const auto& note = table->rows[row];
            const Staff& staff = table->staffOf(row);
            const QByteArray where = "row " + QByteArray::number(row);
            QLabel* label = game->note(row);
            QCOMPARE(topTwips(label), note.top);
            const QImage image = label->pixmap().toImage();
            QCOMPARE(image.size(), label->size());
            QCOMPARE(image.width(), 32);
            // The picture's rows in the window's pixels start at the label's own.
            const int firstRow = label->y();
            QList<int> ledgers;
            for (int step : ledgerSteps(note.step))
                ledgers.append(lineRow(staff, step) - firstRow);
            std::sort(ledgers.begin(), ledgers.end());
            QCOMPARE(paintedRowsAt(image, 0), ledgers);
            for (int ledger : ledgers)
                QVERIFY2(dark(image, 31, ledger), where);

            const double centre = stepCentreY(staff, note.step) - firstRow;
            const auto [first, last] = test::headRows(image, int(centre), ledgers);
            QVERIFY2(first > 0 && last < image.height() - 1, where + " is cut by its picture's edge");
            QVERIFY2(last - first + 1 >= 0.95 * spacePixels(staff), where + " is too small");
            QVERIFY2(std::abs((first + last + 1) / 2.0 - centre) <= 1.0, where + " stands off its place");

            // Below its eyes the body shows its colour; above, the ghost looks out of white eyes.
            const QRgb body = image.pixel(16, int(centre + 0.3 * spacePixels(staff)));
            if (note.landmark)
                QVERIFY2(qRed(body) > 200 && qGreen(body) < 90 && qBlue(body) < 90, where);
            else
                QVERIFY2(qGray(body) < 60, where);
            bool eye = false;
            for (int y = first; y < int(centre); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    eye |= qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) > 220;
            }
            QVERIFY2(eye, where + " has no eyes");
        }
    }

    // A note's ghost and the chase's ghost of the same row have one outline: the notes are drawn
    // as the chase draws its targets, only in their own colour.
    void noteAndChaseGhostsShareTheirShape_data() { addClefs(); }
    void noteAndChaseGhostsShareTheirShape()
    {
        QFETCH(const ClefTable*, table);
        const auto game = test::gameOf(*table);
        auto& chase = static_cast<reading::ReadingWindow*>(game->window())->chase();
        for (int row = table->chaseRows.first; row <= table->chaseRows.last; ++row) {
            const QImage note = game->note(row)->pixmap().toImage().convertToFormat(QImage::Format_Alpha8);
            const QImage ghost = chase.ghostPicture(row).toImage().convertToFormat(QImage::Format_Alpha8);
            QVERIFY2(note == ghost, qPrintable(QString::number(row)));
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
