#include "common/key_signatures.h"

#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "common/picture_cache.h"
#include "common/notation.h"

namespace kz::notation {
namespace {

// The staff's places on the treble clef, in the order the accidentals are written (0 is the
// bottom line): sharps on F C G D A E B, flats on B E A D G C F.
constexpr int kSharpSteps[kMostAccidentals] = {8, 5, 9, 6, 3, 7, 4};
constexpr int kFlatSteps[kMostAccidentals] = {4, 7, 3, 6, 2, 5, 1};

// How an accidental of the music font is engraved, in staff spaces: its height and width (the
// font's sharp is broader than an engraved one, so it is narrowed), and where its pitch stands, as
// a fraction of its height from its lowest point (a sharp's middle, a flat's bowl).
struct AccidentalGlyph {
    char32_t codePoint;
    double height;
    double width;
    double pitchFromBottom;
};

constexpr AccidentalGlyph kSharp{U'\u266F', 2.85, 1.05, 0.5};
constexpr AccidentalGlyph kFlat{U'\u266D', 2.45, 0.95, 0.24};

// The signature stands right of the clef: the first accidental this far from the staff's start,
// each next one an advance further, all in staff spaces.
constexpr double kFirstAccidental = 3.95;
constexpr double kAdvance = 1.35;

// The staff in a picture of the designed size (114 x 75 pixels): spaces of 7 pixels, the bottom
// line on pixel row 53, so the clef and the highest sharp keep clear of the frame.
constexpr int kDesignWidth = 114;
constexpr int kDesignHeight = 75;
constexpr int kSpacePixels = 7;
constexpr int kBottomLineRow = 53;
constexpr double kInkSpread = 0.4;

Staff signatureStaff()
{
    Staff staff;
    staff.clef = Clef::Treble;
    staff.place = {0, 0, kDesignWidth * kTwipsPerPixel, kDesignHeight * kTwipsPerPixel};
    staff.stepTwips = kSpacePixels * kTwipsPerPixel / 2.0;
    // Rows are taken from the floor of a line's y, so the bottom line sits in the middle of its row.
    staff.bottomLineTwips = kBottomLineRow * kTwipsPerPixel + kTwipsPerPixel / 2;
    return staff;
}

QPainterPath accidentalPath(const AccidentalGlyph& glyph, const Staff& staff, int step, double left)
{
    const double space = kSpacePixels;
    const double height = glyph.height * space;
    const double bottom = stepCentreY(staff, step) + glyph.pitchFromBottom * height;
    const QPainterPath path = musicGlyph(glyph.codePoint, height, left, bottom);
    const double width = path.boundingRect().width();
    QTransform narrow;
    narrow.translate(left, 0);
    narrow.scale(glyph.width * space / width, 1);
    narrow.translate(-left, 0);
    return narrow.map(path);
}

void paintSignature(QPainter& p, int accidentals)
{
    const Staff staff = signatureStaff();
    p.fillRect(QRect(0, 0, kDesignWidth, kDesignHeight), Qt::white);
    p.drawPixmap(0, 0, staffPicture(staff));
    const bool sharps = accidentals > 0;
    const AccidentalGlyph& glyph = sharps ? kSharp : kFlat;
    const int* steps = sharps ? kSharpSteps : kFlatSteps;
    const double staffLeft = std::round(kSpacePixels * 0.3);
    // A hairline round each glyph keeps its thin strokes black at this small size.
    p.setPen(QPen(Qt::black, kInkSpread));
    p.setBrush(Qt::black);
    for (int i = 0; i < std::abs(accidentals) && i < kMostAccidentals; ++i) {
        const double left = staffLeft + (kFirstAccidental + i * kAdvance) * kSpacePixels;
        p.drawPath(accidentalPath(glyph, staff, steps[i], left));
    }
}

} // namespace

QPixmap keySignaturePicture(int accidentals, QSize size)
{
    return cachedPicture(QStringLiteral("keysig/signature-%1").arg(accidentals), size,
                           [accidentals](QPainter& p, const QRectF& area) {
                               p.scale(area.width() / kDesignWidth, area.height() / kDesignHeight);
                               paintSignature(p, accidentals);
                           });
}

} // namespace kz::notation
