#include <QImage>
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
