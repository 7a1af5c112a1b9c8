#include <QImage>
#include <algorithm>
#include <climits>
#include <QtTest>

#include "common/symbol_pictures.h"
#include "forms/platform.h"

using kz::notation::Sign;
using kz::notation::signPicture;

namespace {

constexpr Sign kAllSigns[] = {
    Sign::WholeNote,      Sign::DottedHalfNote,    Sign::HalfNote,         Sign::DottedQuarterNote,
    Sign::QuarterNote,    Sign::DottedEighthNote,  Sign::EighthNote,       Sign::SixteenthNote,
    Sign::ThirtySecondNote, Sign::SixtyFourthNote, Sign::WholeRest,        Sign::HalfRest,
    Sign::QuarterRest,    Sign::EighthRest,        Sign::SixteenthRest,    Sign::ThirtySecondRest,
    Sign::SixtyFourthRest, Sign::Natural,          Sign::Sharp,            Sign::Flat,
    Sign::DoubleSharp,    Sign::DoubleFlat,        Sign::TrebleClef,       Sign::BassClef,
    Sign::CClef,          Sign::EmptyStaff,        Sign::Slur,             Sign::Triplet,
};

// A note picture's size, the size most signs share.
const QSize kNoteSize(61, 64);

bool isInk(QRgb pixel) { return qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200; }

// The box of every pixel that is not near white.
QRect inkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The ink pixels of row `y`, counting only the columns from `left` to `right`.
int inkWidthOfRow(const QImage& image, int y, int left = 0, int right = INT_MAX)
{
    int width = 0;
    for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x)
        width += isInk(image.pixel(x, y));
    return width;
}

// A vertical stroke of ink in one column.
struct Stroke {
    int top = 0;
    int bottom = -1;
    int length() const { return bottom - top + 1; }
};

Stroke longestStrokeOfColumn(const QImage& image, int x)
{
    Stroke longest;
    int top = -1;
    for (int y = 0; y <= image.height(); ++y) {
        const bool ink = y < image.height() && isInk(image.pixel(x, y));
        if (ink && top < 0)
            top = y;
        if (!ink && top >= 0) {
            if (y - top > longest.length())
                longest = {top, y - 1};
            top = -1;
        }
    }
    return longest;
}

// The widest ink in the rows near row `y`, counting only the columns near column `x`.
int widestInkNear(const QImage& image, int x, int y, int rows, int columns)
{
    int widest = 0;
    for (int row = std::max(0, y - rows); row <= std::min(image.height() - 1, y + rows); ++row)
        widest = std::max(widest, inkWidthOfRow(image, row, x - columns, x + columns));
    return widest;
}

struct Stem {
    int x = 0;
    bool up = false; // its head at its bottom end
};

// A stem is a run of columns each holding a vertical stroke of ink at least two fifths as tall as
// the sign; its head sits at the end where the ink spreads wide, the other end being the stem
// alone. A head is about a quarter as tall and a third as wide as its stem is long.
QList<Stem> stemsOf(const QImage& image)
{
    const QRect box = inkBox(image);
    QList<Stem> stems;
    Stroke stroke;
    int strokeX = -1;
    for (int x = box.left(); x <= box.right() + 1; ++x) {
        const Stroke column = x <= box.right() ? longestStrokeOfColumn(image, x) : Stroke{};
        if (column.length() >= box.height() * 2 / 5) {
            if (column.length() > stroke.length()) {
                stroke = column;
                strokeX = x;
            }
        } else if (strokeX >= 0) {
            const int rows = stroke.length() / 4;
            const int columns = stroke.length() / 3;
            const int atTop = widestInkNear(image, strokeX, stroke.top, rows, columns);
            const int atBottom = widestInkNear(image, strokeX, stroke.bottom, rows, columns);
            stems.append({strokeX, atBottom > atTop});
            stroke = {};
            strokeX = -1;
        }
    }
    return stems;
}

// The lowest mark under the middle of a sign: the rows of the first ink met going up from the
// sign's bottom through its five middle columns, and whether white parts it from more ink above.
struct Mark {
    Stroke rows;
    bool apartFromInkAbove = false;
};

Mark lowestMarkAtMiddle(const QImage& image)
{
    const QRect box = inkBox(image);
    const auto inkInRow = [&](int y) { return inkWidthOfRow(image, y, box.center().x() - 2, box.center().x() + 2) > 0; };
    int y = box.bottom();
    while (y >= box.top() && !inkInRow(y))
        --y;
    Mark mark;
    mark.rows.bottom = y;
    while (y >= box.top() && inkInRow(y))
        --y;
    mark.rows.top = y + 1;
    while (y >= box.top() && !inkInRow(y))
        --y;
    mark.apartFromInkAbove = y >= box.top();
    return mark;
}

QImage pictureOf(Sign sign, const QColor& ink = Qt::black, QSize size = kNoteSize)
{
    QImage image = signPicture(sign, ink, size).toImage().convertToFormat(QImage::Format_RGB32);
    return image.scaled(size); // one pixel a logical pixel, whatever the screen's density
}

} // namespace

class TstSymbolPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { kz::installFonts(); }

    // Every sign stands whole in its picture, centred, with a white margin, in the asked ink.
    void everySignIsCentredInItsInkWithAWhiteMargin_data()
    {
        QTest::addColumn<int>("sign");
        for (Sign sign : kAllSigns)
            QTest::addRow("sign %d", int(sign)) << int(sign);
    }
    void everySignIsCentredInItsInkWithAWhiteMargin()
    {
        QFETCH(int, sign);
        const QColor ink(0, 170, 60);
        const QImage image = pictureOf(Sign(sign), ink);
        QCOMPARE(image.size(), kNoteSize);
        const QRect box = inkBox(image);
        QVERIFY(!box.isEmpty());
        QVERIFY2(box.left() >= 3 && box.top() >= 3 && box.right() <= kNoteSize.width() - 4 &&
                     box.bottom() <= kNoteSize.height() - 4,
                 "the sign touches the picture's edge");
        QVERIFY(qAbs(box.left() - (kNoteSize.width() - 1 - box.right())) <= 2);
        QVERIFY(qAbs(box.top() - (kNoteSize.height() - 1 - box.bottom())) <= 2);
        bool inkFound = false;
        for (int y = box.top(); y <= box.bottom() && !inkFound; ++y) {
            for (int x = box.left(); x <= box.right() && !inkFound; ++x)
                inkFound = image.pixel(x, y) == ink.rgb();
        }
        QVERIFY2(inkFound, "no pixel in the sign's own ink");
        QCOMPARE(image.pixel(0, 0), QColor(Qt::white).rgb());
    }

    // A mix-up in the table would give two signs one picture.
    void noTwoSignsLookAlike()
    {
        QList<QImage> seen;
        for (Sign sign : kAllSigns) {
            const QImage image = pictureOf(sign);
            for (int other = 0; other < seen.size(); ++other)
                QVERIFY2(image != seen[other], qPrintable(QStringLiteral("sign %1 looks like sign %2").arg(int(sign)).arg(other)));
            seen.append(image);
        }
    }

    // Notes are one engraved set: the same head and stem, the stem lengthening only where three
    // or four flags need it, a dot widening the note.
    void notesShareOneSizeAndGrowWithTheirFlags()
    {
        const int quarter = inkBox(pictureOf(Sign::QuarterNote)).height();
        QCOMPARE(inkBox(pictureOf(Sign::HalfNote)).height(), quarter);
        QCOMPARE(inkBox(pictureOf(Sign::EighthNote)).height(), quarter);
        QCOMPARE(inkBox(pictureOf(Sign::SixteenthNote)).height(), quarter);
        QVERIFY(inkBox(pictureOf(Sign::ThirtySecondNote)).height() > quarter);
        QVERIFY(inkBox(pictureOf(Sign::SixtyFourthNote)).height() > inkBox(pictureOf(Sign::ThirtySecondNote)).height());
        QVERIFY(inkBox(pictureOf(Sign::DottedQuarterNote)).width() > inkBox(pictureOf(Sign::QuarterNote)).width());
        QVERIFY(inkBox(pictureOf(Sign::DottedHalfNote)).width() > inkBox(pictureOf(Sign::HalfNote)).width());
        QVERIFY(inkBox(pictureOf(Sign::EighthNote)).width() > quarter / 3);
    }

    // The whole rest hangs below its line, the half rest sits on it: the line, the widest row of
    // the sign, is its top row in one and its bottom row in the other.
    void restsHangFromOrSitOnTheirLine_data()
    {
        QTest::addColumn<int>("sign");
        QTest::addColumn<bool>("hangs");
        QTest::newRow("whole rest hangs") << int(Sign::WholeRest) << true;
        QTest::newRow("half rest sits") << int(Sign::HalfRest) << false;
    }
    void restsHangFromOrSitOnTheirLine()
    {
        QFETCH(int, sign);
        QFETCH(bool, hangs);
        const QImage image = pictureOf(Sign(sign));
        const QRect box = inkBox(image);
        int widestRow = -1;
        int widest = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const int width = inkWidthOfRow(image, y);
            if (width > widest) {
                widest = width;
                widestRow = y;
            }
        }
        QVERIFY(widest > box.width() - 3);
        QCOMPARE(widestRow - box.top() < box.height() / 3, hangs);
        QCOMPARE(box.bottom() - widestRow < box.height() / 3, !hangs);
    }

    // A slur ties two notes with stems down under an arc; a triplet groups three notes with stems
    // up over an arc and the figure 3. The figure is a mark of its own under the arc's middle, at
    // the bottom of the sign, a sixth of its height at least, with white between it and the arc:
    // the thin arc alone is not a figure.
    void slurAndTripletByTheirStemsAndFigure_data()
    {
        QTest::addColumn<int>("sign");
        QTest::addColumn<int>("stems");
        QTest::addColumn<bool>("stemsUp");
        QTest::addColumn<bool>("figure");
        QTest::newRow("slur") << int(Sign::Slur) << 2 << false << false;
        QTest::newRow("triplet") << int(Sign::Triplet) << 3 << true << true;
    }
    void slurAndTripletByTheirStemsAndFigure()
    {
        QFETCH(int, sign);
        QFETCH(int, stems);
        QFETCH(bool, stemsUp);
        QFETCH(bool, figure);
        const QSize size(121, 70);
        const QImage image = pictureOf(Sign(sign), Qt::black, size);
        const QRect box = inkBox(image);
        const QList<Stem> found = stemsOf(image);
        QCOMPARE(found.size(), stems);
        for (const Stem& stem : found) {
            QVERIFY2(stem.up == stemsUp, qPrintable(QStringLiteral("the stem at column %1 points %2")
                                                        .arg(stem.x)
                                                        .arg(stem.up ? QStringLiteral("up") : QStringLiteral("down"))));
        }
        const Mark mark = lowestMarkAtMiddle(image);
        const bool aFigure =
            mark.rows.bottom == box.bottom() && mark.rows.length() >= box.height() / 6 && mark.apartFromInkAbove;
        QVERIFY2(aFigure == figure, qPrintable(QStringLiteral("the lowest mark at the middle: rows %1 to %2 of %3 to %4, %5")
                                                   .arg(mark.rows.top)
                                                   .arg(mark.rows.bottom)
                                                   .arg(box.top())
                                                   .arg(box.bottom())
                                                   .arg(mark.apartFromInkAbove ? QStringLiteral("apart from the ink above")
                                                                               : QStringLiteral("nothing apart above"))));
    }

    // A picture is painted once and shared by every control that shows it.
    void aPictureIsPaintedOnceAndShared()
    {
        const QPixmap first = signPicture(Sign::Slur, Qt::black, QSize(121, 70));
        const QPixmap second = signPicture(Sign::Slur, Qt::black, QSize(121, 70));
        QCOMPARE(first.cacheKey(), second.cacheKey());
        QVERIFY(signPicture(Sign::Slur, Qt::blue, QSize(121, 70)).cacheKey() != first.cacheKey());
    }
};

QTEST_MAIN(TstSymbolPictures)
#include "tst_symbol_pictures.moc"
