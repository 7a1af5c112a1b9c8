#include "board/board_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>

#include "common/notation.h"
#include "common/picture_cache.h"

namespace kz::board {
namespace {

namespace glyph = notation::glyph;

const QColor kInk(34, 28, 54);
const QColor kLandmarkRed(205, 22, 30);
const QColor kGold(214, 172, 74);
const QColor kPaleGold(246, 222, 150);
const QColor kDeepGold(132, 94, 30);

// Every picture here is cached under its key with this module's prefix.
QPixmap cached(const QString& key, QSize size, const PicturePainter& paint)
{
    return cachedPicture(QStringLiteral("board/") + key, size, paint);
}

// A music glyph as a path in the font's staff units: the staff is 100 high, its bottom line on
// the baseline, so glyphs drawn on one baseline sit on one staff.
QPainterPath glyphPath(char32_t codePoint) { return notation::glyphPath(codePoint, 100); }

// Five lines, counted in steps of half a space upwards from the bottom line.
struct Staff {
    qreal left;
    qreal right;
    qreal bottom;
    qreal space;

    qreal stepY(int step) const { return bottom - step * space / 2; }
    qreal scale() const { return space / 25.0; }
};

void drawStaff(QPainter& p, const Staff& staff, const QColor& colour)
{
    p.setPen(QPen(colour, qMax<qreal>(1.0, staff.space / 8), Qt::SolidLine, Qt::FlatCap));
    for (int line = 0; line < 5; ++line)
        p.drawLine(QPointF(staff.left, staff.stepY(2 * line)), QPointF(staff.right, staff.stepY(2 * line)));
}

void fillPath(QPainter& p, const QPainterPath& path, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// A glyph on the staff as the font places it (clefs, notes), its baseline moved up by `step`.
void drawOnStaff(QPainter& p, char32_t codePoint, const Staff& staff, qreal x, int step, const QColor& colour)
{
    QTransform t;
    t.translate(x, staff.stepY(step));
    t.scale(staff.scale(), staff.scale());
    fillPath(p, t.map(glyphPath(codePoint)), colour);
}

// A glyph whose middle sits on the given step (note heads, sharps).
void drawCentred(QPainter& p, char32_t codePoint, const Staff& staff, qreal centreX, int step, const QColor& colour)
{
    const QPainterPath path = glyphPath(codePoint);
    const QRectF box = path.boundingRect();
    QTransform t;
    t.translate(centreX, staff.stepY(step));
    t.scale(staff.scale(), staff.scale());
    t.translate(-box.center().x(), -box.center().y());
    fillPath(p, t.map(path), colour);
}

// A glyph stretched to fill a box (the grand staff's brace).
void drawFitted(QPainter& p, char32_t codePoint, const QRectF& target, const QColor& colour)
{
    const QPainterPath path = glyphPath(codePoint);
    const QRectF box = path.boundingRect();
    QTransform t;
    t.translate(target.left(), target.top());
    t.scale(target.width() / box.width(), target.height() / box.height());
    t.translate(-box.left(), -box.top());
    fillPath(p, t.map(path), colour);
}

// --- Picture buttons ------------------------------------------------------------------------

// An ivory key with a gold rim; pressed, it darkens and sinks.
void paintTile(QPainter& p, const QSizeF& size, bool pressed)
{
    const QRectF outer(1, 1, size.width() - 2, size.height() - 2);
    const qreal radius = size.width() * 0.14;
    QLinearGradient face(outer.topLeft(), outer.bottomLeft());
    face.setColorAt(0, pressed ? QColor(226, 212, 176) : QColor(255, 251, 238));
    face.setColorAt(0.55, pressed ? QColor(212, 196, 156) : QColor(244, 234, 206));
    face.setColorAt(1, pressed ? QColor(190, 172, 130) : QColor(222, 204, 160));
    // Every gradient runs top to bottom: the raster engine fills those at once, while a slanted
    // one costs more than all the board's other painting at start-up.
    QLinearGradient rim(outer.topLeft(), outer.bottomLeft());
    rim.setColorAt(0, pressed ? kDeepGold : kPaleGold);
    rim.setColorAt(0.5, kGold);
    rim.setColorAt(1, pressed ? kPaleGold : kDeepGold);
    p.setPen(QPen(QBrush(rim), 3));
    p.setBrush(face);
    p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), radius, radius);

    const QRectF inner = outer.adjusted(4, 4, -4, -4);
    if (pressed) {
        // The shadow of the rim falls inside a sunken key.
        QLinearGradient shade(inner.topLeft(), inner.topLeft() + QPointF(0, 12));
        shade.setColorAt(0, QColor(60, 40, 10, 110));
        shade.setColorAt(1, QColor(60, 40, 10, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRoundedRect(inner, radius - 3, radius - 3);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inner, radius - 3, radius - 3);
    }
}

// The pictures are drawn on a 100 x 100 design grid, mapped onto the tile.

// A clef on its staff with its two landmark notes in red.
void paintClef(QPainter& p, char32_t clef, std::array<int, 2> landmarkSteps)
{
    const Staff staff{14, 86, 66, 9};
    drawStaff(p, staff, kInk);
    drawOnStaff(p, clef, staff, 16, 0, kInk);
    drawCentred(p, glyph::wholeNote, staff, 62, landmarkSteps[0], kLandmarkRed);
    drawCentred(p, glyph::wholeNote, staff, 77, landmarkSteps[1], kLandmarkRed);
}

void paintGrandStaff(QPainter& p)
{
    const Staff upper{26, 88, 42, 5.5};
    const Staff lower{26, 88, 78, 5.5};
    drawStaff(p, upper, kInk);
    drawStaff(p, lower, kInk);
    const qreal top = upper.stepY(8);
    const qreal bottom = lower.bottom;
    p.setPen(QPen(kInk, 1.6));
    p.drawLine(QPointF(upper.left, top), QPointF(lower.left, bottom));
    drawFitted(p, glyph::brace, QRectF(14, top, 9, bottom - top), kInk);
    drawOnStaff(p, glyph::trebleClef, upper, 29, 0, kInk);
    drawOnStaff(p, glyph::bassClef, lower, 29, 0, kInk);
    drawCentred(p, glyph::wholeNote, upper, 72, 2, kLandmarkRed); // G
    drawCentred(p, glyph::wholeNote, lower, 72, 6, kLandmarkRed); // F
}

void paintKeySignatures(QPainter& p)
{
    const Staff staff{10, 90, 64, 8};
    drawStaff(p, staff, kInk);
    drawOnStaff(p, glyph::trebleClef, staff, 12, 0, kInk);
    // Three sharps, as A major writes them: F, C, G.
    const int steps[] = {8, 5, 9};
    for (int i = 0; i < 3; ++i)
        drawCentred(p, glyph::sharp, staff, 47 + i * 14, steps[i], kInk);
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(staff.right, staff.stepY(0)), QPointF(staff.right, staff.stepY(8)));
}

void paintMusicSymbols(QPainter& p)
{
    const Staff staff{10, 90, 70, 8};
    drawStaff(p, staff, QColor(kInk.red(), kInk.green(), kInk.blue(), 130));
    drawCentred(p, glyph::flat, staff, 17, 4, kInk);
    drawOnStaff(p, glyph::halfNote, staff, 21, 1, kInk);
    drawCentred(p, glyph::quarterRest, staff, 47, 4, kInk);
    // Two quavers under one beam, stems up from the right of their heads.
    struct Quaver {
        qreal x;
        int step;
    };
    const Quaver quavers[] = {{64, 3}, {80, 5}};
    const qreal stemX = 4.4;
    const qreal stemLength = 3.5 * staff.space;
    const qreal beamThickness = 3.6;
    QPolygonF beam;
    for (const Quaver& q : quavers) {
        drawCentred(p, glyph::blackNoteHead, staff, q.x, q.step, kLandmarkRed);
        const QPointF top(q.x + stemX, staff.stepY(q.step) - stemLength);
        p.setPen(QPen(kLandmarkRed, 1.3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(top.x(), staff.stepY(q.step) - 1), top);
        beam << top;
    }
    beam << beam[1] + QPointF(0, beamThickness) << beam[0] + QPointF(0, beamThickness);
    p.setPen(QPen(kLandmarkRed, 1.2));
    p.setBrush(kLandmarkRed);
    p.drawPolygon(beam);
}

// An open door with an arrow leaving through it.
void paintExit(QPainter& p)
{
    const QColor wood(120, 62, 28);
    const QColor woodLight(176, 104, 52);
    // The doorway, dark beyond.
    const QRectF frame(24, 16, 38, 68);
    QLinearGradient beyond(frame.topLeft(), frame.bottomLeft());
    beyond.setColorAt(0, QColor(40, 34, 70));
    beyond.setColorAt(1, QColor(14, 12, 30));
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(beyond);
    p.drawRect(frame);
    // The door, swung open towards the learner.
    const QPolygonF door{{24, 16}, {42, 23}, {42, 90}, {24, 84}};
    QLinearGradient leaf(QPointF(24, 0), QPointF(42, 0));
    leaf.setColorAt(0, wood);
    leaf.setColorAt(1, woodLight);
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(leaf);
    p.drawPolygon(door);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(38, 55), 2.2, 2.2);
    // The arrow.
    const QPolygonF arrow{{48, 47}, {70, 47}, {70, 38}, {88, 53}, {70, 68}, {70, 59}, {48, 59}};
    QLinearGradient red(QPointF(0, 38), QPointF(0, 68));
    red.setColorAt(0, QColor(240, 70, 60));
    red.setColorAt(1, QColor(170, 10, 20));
    p.setPen(QPen(QColor(90, 0, 0), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(red);
    p.drawPolygon(arrow);
}

void paintButtonContent(QPainter& p, ButtonPicture picture)
{
    switch (picture) {
    case ButtonPicture::TrebleClef:
        return paintClef(p, glyph::trebleClef, {2, 5}); // G on the clef's line, C
    case ButtonPicture::BassClef:
        return paintClef(p, glyph::bassClef, {6, 3}); // F on the clef's line, C
    case ButtonPicture::GrandStaff:
        return paintGrandStaff(p);
    case ButtonPicture::KeySignatures:
        return paintKeySignatures(p);
    case ButtonPicture::MusicSymbols:
        return paintMusicSymbols(p);
    case ButtonPicture::Exit:
        return paintExit(p);
    }
}

// --- Background -------------------------------------------------------------------------------

void paintBackground(QPainter& p, const QRectF& all)
{
    // Where the panels lie, in the background's own pixels; they hide what is under them, so
    // only the frame round them is painted.
    const qreal sx = all.width() / kBackgroundPlace.width;
    const qreal sy = all.height() / kBackgroundPlace.height;
    const QRectF opening(kPanelPlace.left * sx, kPanelPlace.top * sy, kPanelPlace.width * sx, kPanelPlace.height * sy);
    QPainterPath frame;
    frame.addRect(all);
    frame.addRect(opening.adjusted(4, 4, -4, -4));
    QLinearGradient night(all.topLeft(), all.bottomLeft());
    night.setColorAt(0, QColor(44, 34, 98));
    night.setColorAt(0.5, QColor(30, 23, 70));
    night.setColorAt(1, QColor(14, 11, 40));
    p.fillPath(frame, night);

    // A staff runs along the lower band, a treble clef and a scale climbing and falling on it.
    const qreal band = all.bottom() - opening.bottom();
    const Staff staff{8, all.right() - 8, opening.bottom() + band / 2 + 7, 3.5};
    const QColor faint(kGold.red(), kGold.green(), kGold.blue(), 140);
    drawStaff(p, staff, faint);
    drawOnStaff(p, glyph::trebleClef, staff, 10, 0, kGold);
    const int melody[] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 2, 4, 2, 0};
    const qreal first = 44;
    const qreal stride = (staff.right - 20 - first) / (std::size(melody) - 1);
    for (std::size_t i = 0; i < std::size(melody); ++i)
        drawCentred(p, glyph::blackNoteHead, staff, first + i * stride, melody[i], kGold);

    // The gilded frame round the opening: a bright bevel and a thin outer rule.
    p.setBrush(Qt::NoBrush);
    QLinearGradient gilt(opening.topLeft(), opening.bottomLeft());
    gilt.setColorAt(0, kPaleGold);
    gilt.setColorAt(0.5, kGold);
    gilt.setColorAt(1, kDeepGold);
    // Rules are filled outlines: a gradient fill is far cheaper than a gradient stroke.
    const auto rule = [&p, &gilt](const QRectF& outside, qreal width) {
        QPainterPath band;
        band.addRect(outside);
        band.addRect(outside.adjusted(width, width, -width, -width));
        p.fillPath(band, gilt);
    };
    rule(opening.adjusted(-4, -4, 4, 4), 3);
    rule(all.adjusted(3, 3, -3, -3), 1);

    // Diamonds at the corners of the opening.
    p.setBrush(kGold);
    p.setPen(Qt::NoPen);
    for (const QPointF& corner : {opening.topLeft() + QPointF(-2.5, -2.5), opening.topRight() + QPointF(2.5, -2.5),
                                  opening.bottomLeft() + QPointF(-2.5, 2.5),
                                  opening.bottomRight() + QPointF(2.5, 2.5)}) {
        QPainterPath diamond;
        diamond.addPolygon(QPolygonF{corner + QPointF(0, -4), corner + QPointF(4, 0), corner + QPointF(0, 4),
                                     corner + QPointF(-4, 0)});
        p.drawPath(diamond);
    }
}

} // namespace

QPixmap backgroundPicture(QSize size)
{
    return cached(QStringLiteral("background"), size, paintBackground);
}

QPixmap buttonPicture(ButtonPicture picture, bool pressed, QSize size)
{
    const QString key = QStringLiteral("button-%1-%2").arg(static_cast<int>(picture)).arg(pressed);
    return cached(key, size, [picture, pressed, size](QPainter& p, const QRectF& area) {
        // The six buttons share their key, painted once for each look.
        const QPixmap tile = cached(QStringLiteral("tile-%1").arg(pressed), size,
                                    [pressed](QPainter& tp, const QRectF& ta) { paintTile(tp, ta.size(), pressed); });
        p.drawPixmap(QPointF(0, 0), tile);
        p.translate(pressed ? 1.5 : 0, pressed ? 1.5 : 0);
        p.scale(area.width() / 100.0, area.height() / 100.0);
        paintButtonContent(p, picture);
    });
}

} // namespace kz::board
