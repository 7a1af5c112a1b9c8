#include "common/symbol_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "common/notation.h"
#include "common/picture_cache.h"

namespace kz::notation {
namespace {

// Everything is engraved in staff spaces, y downwards, then scaled into its picture. The music
// font's em is four staff spaces.
constexpr int kGlyphSourcePixels = 400;
constexpr double kSpacesPerPixelAtSource = 4.0 / kGlyphSourcePixels;

// Engraving rules, in staff spaces.
constexpr double kStemThickness = 0.12;
constexpr double kDotRadius = 0.2;
constexpr double kDotGap = 0.3;        // from the head's right edge to the dot
constexpr double kStaffLineThickness = 0.1;
constexpr double kStaffLength = 7.0;
constexpr double kSlurMiddleThickness = 0.25;
constexpr double kSlurClearance = 0.35; // between a head and the slur's end
constexpr double kTupletArcThickness = 0.12;
constexpr double kTupletArcClearance = 0.45;
constexpr double kTupletFigureHeight = 1.5;
constexpr double kTupletFigureGap = 0.3; // between the arc's lowest point and the figure

// Notes and rests share one staff-space size, so the set reads as one engraving; a larger picture
// of a smaller sign may take a little more. Every sign keeps this white margin in its picture.
constexpr double kNoteSpacePixels = 11.5;
constexpr double kWholeSpacePixels = 15.0;
// Accidentals share theirs too, but for the double sharp, a small cross that would read as a speck.
constexpr double kAccidentalSpacePixels = 16.0;
constexpr double kDoubleSharpSpacePixels = 22.0;
constexpr double kMarginPixels = 4.0;
constexpr double kAsLargeAsFits = 1000.0;

enum class Kind { Note, Glyph, Staff, Slur, Triplet };

struct SignDef {
    Kind kind;
    char32_t glyph; // the note head, or the sign's glyph
    int flags = 0;
    bool dotted = false;
    double maxSpacePixels = kAsLargeAsFits;
};

// By Sign, in its order.
constexpr std::array kSigns{
    SignDef{Kind::Note, glyph::wholeNote, 0, false, kWholeSpacePixels},
    SignDef{Kind::Note, glyph::voidNoteHead, 0, true, kNoteSpacePixels},
    SignDef{Kind::Note, glyph::voidNoteHead, 0, false, kNoteSpacePixels},
    SignDef{Kind::Note, glyph::blackNoteHead, 0, true, kNoteSpacePixels},
    SignDef{Kind::Note, glyph::blackNoteHead, 0, false, kNoteSpacePixels},
    SignDef{Kind::Note, glyph::blackNoteHead, 1, true, kNoteSpacePixels},
    SignDef{Kind::Note, glyph::blackNoteHead, 1, false, kNoteSpacePixels},
    SignDef{Kind::Note, glyph::blackNoteHead, 2, false, kNoteSpacePixels},
    SignDef{Kind::Note, glyph::blackNoteHead, 3, false, kNoteSpacePixels},
    SignDef{Kind::Note, glyph::blackNoteHead, 4, false, kNoteSpacePixels},
    SignDef{Kind::Glyph, glyph::wholeRest, 0, false, kWholeSpacePixels},
    SignDef{Kind::Glyph, glyph::halfRest, 0, false, kWholeSpacePixels},
    SignDef{Kind::Glyph, glyph::quarterRest, 0, false, kNoteSpacePixels},
    SignDef{Kind::Glyph, glyph::eighthRest, 0, false, kNoteSpacePixels},
    SignDef{Kind::Glyph, glyph::sixteenthRest, 0, false, kNoteSpacePixels},
    SignDef{Kind::Glyph, glyph::thirtySecondRest, 0, false, kNoteSpacePixels},
    SignDef{Kind::Glyph, glyph::sixtyFourthRest, 0, false, kNoteSpacePixels},
    SignDef{Kind::Glyph, glyph::natural, 0, false, kAccidentalSpacePixels},
    SignDef{Kind::Glyph, glyph::sharp, 0, false, kAccidentalSpacePixels},
    SignDef{Kind::Glyph, glyph::flat, 0, false, kAccidentalSpacePixels},
    SignDef{Kind::Glyph, glyph::doubleSharp, 0, false, kDoubleSharpSpacePixels},
    SignDef{Kind::Glyph, glyph::doubleFlat, 0, false, kAccidentalSpacePixels},
    SignDef{Kind::Glyph, glyph::trebleClef},
    SignDef{Kind::Glyph, glyph::bassClef},
    SignDef{Kind::Glyph, glyph::cClef},
    SignDef{Kind::Staff, 0},
    SignDef{Kind::Slur, glyph::voidNoteHead},
    SignDef{Kind::Triplet, glyph::blackNoteHead},
};
static_assert(kSigns.size() == size_t(Sign::Triplet) + 1);

// A glyph's outline in staff spaces, its origin on the font's baseline.
QPainterPath glyphInSpaces(char32_t codePoint)
{
    QTransform scale;
    scale.scale(kSpacesPerPixelAtSource, kSpacesPerPixelAtSource);
    return scale.map(glyphPath(codePoint, kGlyphSourcePixels));
}

// A crescent from `from` to `to`, bowed by `bow` (negative: upwards) and `thickness` thick in its
// middle, thinning to its ends as an engraved slur does.
QPainterPath crescent(QPointF from, QPointF to, double bow, double thickness)
{
    const QPointF along = (to - from) / 3;
    const QPointF outer(0, bow);
    const QPointF inner(0, bow - (bow < 0 ? -thickness : thickness) * 4 / 3);
    QPainterPath path(from);
    path.cubicTo(from + along + outer, to - along + outer, to);
    path.cubicTo(to - along + inner, from + along + inner, from);
    return path;
}

enum class Stem { Up, Down };

// One engraved sign: filled outlines in staff spaces.
class Engraving {
public:
    const QPainterPath& outline() const { return m_outline; }

    // A glyph whose box is centred on `centre`.
    void centredGlyph(char32_t codePoint, QPointF centre)
    {
        const QPainterPath path = glyphInSpaces(codePoint);
        m_outline.addPath(path.translated(centre - path.boundingRect().center()));
    }

    // A note whose head is centred on `centre`, with its stem, flags and dot. Returns the head's
    // box.
    QRectF note(char32_t head, QPointF centre, Stem stem, int flags, bool dotted)
    {
        const QPainterPath headPath = glyphInSpaces(head);
        const QPointF origin = centre - headPath.boundingRect().center();
        const QRectF headBox = headPath.boundingRect().translated(origin);
        m_outline.addPath(headPath.translated(origin));
        if (head != glyph::wholeNote) {
            // The stem reaches as high as its flags need: the flags' own top, else a plain
            // note's stem.
            const QPainterPath flag = flags > 0 ? glyphInSpaces(flagGlyph(flags)) : QPainterPath();
            const double length =
                centre.y() - origin.y() - (flags > 0 ? flag.boundingRect() : glyphInSpaces(glyph::quarterNote).boundingRect()).top();
            if (stem == Stem::Up) {
                const double left = headBox.right() - kStemThickness;
                m_outline.addRect(QRectF(left, centre.y() - length, kStemThickness, length));
                if (flags > 0)
                    m_outline.addPath(flag.translated(left - flag.boundingRect().left(), origin.y()));
            } else {
                m_outline.addRect(QRectF(headBox.left(), centre.y(), kStemThickness, length));
            }
        }
        if (dotted) {
            const QPointF dot(headBox.right() + kDotGap + kDotRadius, centre.y());
            m_outline.addEllipse(dot, kDotRadius, kDotRadius);
        }
        return headBox;
    }

    void add(const QPainterPath& path) { m_outline.addPath(path); }

private:
    static char32_t flagGlyph(int flags)
    {
        static constexpr char32_t kFlags[] = {glyph::flag8th, glyph::flag16th, glyph::flag32nd, glyph::flag64th};
        return kFlags[std::clamp(flags, 1, 4) - 1];
    }

    QPainterPath m_outline;
};

// The staff's lines stand on whole pixel rows, so each is crisp and all five look alike.
void paintStaff(QPainter& p, const QColor& ink, const QRectF& area)
{
    const double room = 2 * kMarginPixels;
    const int space = int(std::min((area.height() - room) / 4, (area.width() - room) / kStaffLength));
    const int thickness = std::max(1, int(std::lround(kStaffLineThickness * space)));
    const int length = int(std::lround(kStaffLength * space));
    const int left = int(std::lround((area.width() - length) / 2));
    const int top = int(std::lround((area.height() - 4 * space - thickness) / 2));
    for (int line = 0; line < 5; ++line)
        p.fillRect(QRect(left, top + line * space, length, thickness), ink);
}

// Two half notes a third apart, stems down, tied by a slur over their heads.
QPainterPath slur(char32_t head)
{
    Engraving e;
    const QRectF first = e.note(head, {0, 0}, Stem::Down, 0, false);
    const QRectF second = e.note(head, {6.5, -1}, Stem::Down, 0, false);
    const QPointF from(first.center().x() + 0.15, first.top() - kSlurClearance);
    const QPointF to(second.center().x() - 0.15, second.top() - kSlurClearance);
    e.add(crescent(from, to, -1.4, kSlurMiddleThickness));
    return e.outline();
}

// Three quarter notes rising by steps, stems up, an arc below them and the figure 3 under its
// middle, in the italic of engraved tuplet numbers.
QPainterPath triplet(char32_t head)
{
    Engraving e;
    const QRectF first = e.note(head, {0, 0}, Stem::Up, 0, false);
    e.note(head, {3, -0.5}, Stem::Up, 0, false);
    const QRectF third = e.note(head, {6, -1}, Stem::Up, 0, false);
    const QPointF from(first.center().x(), first.bottom() + kTupletArcClearance);
    const QPointF to(third.center().x(), third.bottom() + kTupletArcClearance);
    constexpr double bow = 0.9;
    e.add(crescent(from, to, bow, kTupletArcThickness));

    QFont font;
    font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    font.setPixelSize(kGlyphSourcePixels);
    font.setBold(true);
    font.setItalic(true);
    QPainterPath figure;
    figure.addText(0, 0, font, QStringLiteral("3"));
    const QRectF box = figure.boundingRect();
    QTransform t;
    // A cubic whose two controls lie `bow` off its chord reaches three quarters of it.
    const QPointF middle = (from + to) / 2;
    t.translate(middle.x(), middle.y() + bow * 0.75 + kTupletFigureGap);
    t.scale(kTupletFigureHeight / box.height(), kTupletFigureHeight / box.height());
    t.translate(-box.center().x(), -box.top());
    e.add(t.map(figure));
    return e.outline();
}

QPainterPath outlineOf(const SignDef& def)
{
    Engraving e;
    switch (def.kind) {
    case Kind::Note:
        e.note(def.glyph, {0, 0}, Stem::Up, def.flags, def.dotted);
        return e.outline();
    case Kind::Glyph:
        e.centredGlyph(def.glyph, {0, 0});
        return e.outline();
    case Kind::Staff: // painted on whole pixel rows instead
        break;
    case Kind::Slur:
        return slur(def.glyph);
    case Kind::Triplet:
        return triplet(def.glyph);
    }
    return {};
}

void paintSign(QPainter& p, const SignDef& def, const QColor& ink, const QRectF& area)
{
    if (def.kind == Kind::Staff) {
        paintStaff(p, ink, area);
        return;
    }
    const QPainterPath outline = outlineOf(def);
    const QRectF box = outline.boundingRect();
    const double room = 2 * kMarginPixels;
    const double scale = std::min({def.maxSpacePixels, (area.width() - room) / box.width(),
                                   (area.height() - room) / box.height()});
    QTransform t;
    t.translate(area.center().x(), area.center().y());
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(t.map(outline));
}

} // namespace

QPixmap signPicture(Sign sign, const QColor& ink, QSize size)
{
    const SignDef& def = kSigns[size_t(sign)];
    const QString key = QStringLiteral("symbols/%1:%2").arg(int(sign)).arg(ink.name());
    return cachedPicture(
        key, size, [&](QPainter& p, const QRectF& area) { paintSign(p, def, ink, area); }, Qt::white);
}

} // namespace kz::notation
