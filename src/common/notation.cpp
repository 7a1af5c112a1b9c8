#include "common/notation.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "common/picture_cache.h"
#include "forms/platform.h"

namespace kz::notation {
namespace {

constexpr int kTopLineStep = 8;
// A note head fills its space from line to line, as engraved heads do.
constexpr double kHeadHeightInSpaces = 1.0;

// How a glyph of the music font sits on the staff: its height and where its lowest point stands,
// both in staff spaces (a space is two steps) from the bottom line.
struct GlyphPlacement {
    char32_t codePoint;
    double heightInSpaces;
    double bottomInSpaces;
    double leftInSpaces; // from the staff's start
};

constexpr GlyphPlacement kTrebleClef{glyph::trebleClef, 7.0, -1.55, 0.9};
constexpr GlyphPlacement kBassClef{glyph::bassClef, 3.3, 0.7, 0.9};
// Glyph outlines are taken at a large size, so scaling keeps them smooth.
constexpr int kGlyphSourcePixels = 200;
// A grand staff's brace, and the gap between it and the system's opening line, in staff spaces.
constexpr double kBraceWidthInSpaces = 1.1;
constexpr double kBraceGapInSpaces = 0.35;

// Scales and moves a glyph outline so that its box has the given height, its left edge at `left`
// and its bottom at `bottom`.
QPainterPath fitted(const QPainterPath& path, double height, double left, double bottom)
{
    const QRectF box = path.boundingRect();
    const double scale = height / box.height();
    QTransform t;
    t.translate(left, bottom);
    t.scale(scale, scale);
    t.translate(-box.left(), -box.bottom());
    return t.map(path);
}

void drawLineRow(QPainter& p, int row, double left, double right)
{
    p.fillRect(QRectF(left, row, right - left, 1), Qt::black);
}

// Scales and moves a glyph outline to fill `box`, its width and height scaled apart: a brace
// grows with the system it joins without growing as wide.
QPainterPath stretched(const QPainterPath& path, const QRectF& box)
{
    const QRectF from = path.boundingRect();
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width() / from.width(), box.height() / from.height());
    t.translate(-from.left(), -from.top());
    return t.map(path);
}

// The five lines of a staff from `left` to `right`, in a picture whose top stands at `top`
// (pixels) in the window.
void paintStaffLines(QPainter& p, const Staff& staff, int top, double left, double right)
{
    for (int step = 0; step <= kTopLineStep; step += 2)
        drawLineRow(p, lineRow(staff, step) - top, left, right);
}

// The opening line at `left` and the closing double bar, thin then thick, before `right`.
void paintBarLines(QPainter& p, int topRow, int bottomRow, double left, double right)
{
    const int height = bottomRow - topRow + 1;
    p.fillRect(QRectF(left, topRow, 1, height), Qt::black);
    p.fillRect(QRectF(right - 4, topRow, 4, height), Qt::black);
    p.fillRect(QRectF(right - 8, topRow, 1, height), Qt::black);
}

// The staff's clef at the start of its lines, which begin at `left`; leaves the painter filling
// in black without an outline.
void paintClef(QPainter& p, const Staff& staff, int top, double left)
{
    const GlyphPlacement& clef = staff.clef == Clef::Treble ? kTrebleClef : kBassClef;
    const double space = spacePixels(staff);
    const double bottomY = lineRow(staff, 0) - top + 0.5 - clef.bottomInSpaces * space;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(fitted(glyphPath(clef.codePoint, kGlyphSourcePixels), clef.heightInSpaces * space,
                      left + clef.leftInSpaces * space, bottomY));
}

QString staffKey(const Staff& s)
{
    return QStringLiteral("notation/staff:%1:%2:%3:%4:%5:%6")
        .arg(int(s.clef))
        .arg(s.place.top)
        .arg(s.place.width)
        .arg(s.place.height)
        .arg(s.bottomLineTwips)
        .arg(s.stepTwips);
}

} // namespace

QString musicFamily()
{
    static const QString family = [] {
        const QString loaded = installFonts();
        return loaded.isEmpty() ? QStringLiteral("Noto Music") : loaded;
    }();
    return family;
}

QPainterPath glyphPath(char32_t codePoint, int pixelSize)
{
    QFont font(musicFamily());
    font.setPixelSize(pixelSize);
    QPainterPath path;
    path.addText(0, 0, font, QString::fromUcs4(&codePoint, 1));
    return path;
}

QList<int> ledgerSteps(int step)
{
    QList<int> steps;
    for (int s = -2; s >= step; s -= 2)
        steps.append(s);
    for (int s = kTopLineStep + 2; s <= step; s += 2)
        steps.append(s);
    return steps;
}

int lineRow(const Staff& staff, int step)
{
    const double y = (staff.bottomLineTwips - step * staff.stepTwips) / kTwipsPerPixel;
    return int(std::floor(y));
}

double stepCentreY(const Staff& staff, int step)
{
    if (step % 2 == 0)
        return lineRow(staff, step) + 0.5;
    return (lineRow(staff, step - 1) + lineRow(staff, step + 1)) / 2.0 + 0.5;
}

double spacePixels(const Staff& staff) { return 2 * staff.stepTwips / kTwipsPerPixel; }

void paintLedgerLines(QPainter& p, const NoteLayout& layout, int side)
{
    for (int row : layout.ledgerRows)
        drawLineRow(p, row, 0, side);
}

NoteLayout noteLayout(const Staff& staff, int step, int topTwips)
{
    const int top = twipsToPixels(topTwips);
    NoteLayout layout;
    layout.headCentreY = stepCentreY(staff, step) - top;
    layout.headHalfHeight = kHeadHeightInSpaces * spacePixels(staff) / 2;
    for (int s : ledgerSteps(step))
        layout.ledgerRows.append(lineRow(staff, s) - top);
    return layout;
}

QPixmap staffPicture(const Staff& staff)
{
    const QSize size(twipsToPixels(staff.place.width), twipsToPixels(staff.place.height));
    return cachedPicture(staffKey(staff), size, [&staff](QPainter& p, const QRectF& area) {
        const int top = twipsToPixels(staff.place.top);
        const double margin = std::round(spacePixels(staff) * 0.3);
        const double right = area.width() - margin;
        paintStaffLines(p, staff, top, margin, right);
        paintBarLines(p, lineRow(staff, kTopLineStep) - top, lineRow(staff, 0) - top, margin, right);
        paintClef(p, staff, top, margin);
    });
}

QPixmap grandStaffPicture(const Staff& upper, const Staff& lower)
{
    const QSize size(twipsToPixels(lower.place.width), twipsToPixels(lower.place.height));
    const QString key = QStringLiteral("notation/grand:") + staffKey(upper) + QLatin1Char('/') + staffKey(lower);
    return cachedPicture(key, size, [&upper, &lower](QPainter& p, const QRectF& area) {
        const int top = twipsToPixels(lower.place.top);
        const double space = spacePixels(lower);
        const double margin = std::round(space * 0.3);
        // The brace stands before the system, whose lines start after it.
        const double braceWidth = std::round(space * kBraceWidthInSpaces);
        const double left = margin + braceWidth + std::round(space * kBraceGapInSpaces);
        const double right = area.width() - margin;
        const int topRow = lineRow(upper, kTopLineStep) - top;
        const int bottomRow = lineRow(lower, 0) - top;
        for (const Staff* staff : {&upper, &lower})
            paintStaffLines(p, *staff, top, left, right);
        // One opening line and one closing double bar join both staves.
        paintBarLines(p, topRow, bottomRow, left, right);
        for (const Staff* staff : {&upper, &lower})
            paintClef(p, *staff, top, left);
        p.drawPath(stretched(glyphPath(glyph::brace, kGlyphSourcePixels),
                             QRectF(margin, topRow, braceWidth, bottomRow - topRow + 1)));
    });
}

QPainterPath musicGlyph(char32_t codePoint, double height, double left, double bottom)
{
    return fitted(glyphPath(codePoint, kGlyphSourcePixels), height, left, bottom);
}

} // namespace kz::notation
