/*
 * Paints the program's buttons, metronome and chase sprites from painter paths and gradients, and
 * hands each one to cachedPicture under a key made from its kind and arguments. Every key goes
 * through paintKey, which draws a skirt, a face and a gloss scaled from an 80-pixel design and
 * returns the face rectangle. Symbols are built on a unit square and words from text outlines, and
 * both are then mapped onto that returned face. Sprites are drawn on a fixed design grid that
 * fitDesign scales and centres in the area.
 */
#include "common/artwork.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>

#include "common/picture_cache.h"

namespace kz::artwork {
namespace {

// Every picture here is cached under its name with this module's prefix.
QPixmap cached(const QString& name, QSize size, const PicturePainter& paint)
{
    return cachedPicture(QStringLiteral("artwork/") + name, size, paint);
}


// Keys are laid out on an 80-pixel button and scaled from it.
qreal unitOf(const QRectF& area) { return std::min(area.width(), area.height()) / 80; }

// Maps a picture's design grid onto the area, keeping its proportions and centring it.
void fitDesign(QPainter& p, const QRectF& area, QSizeF design)
{
    // The smaller ratio keeps the whole design inside the area. The 53x80 metronome in a 106x100
    // area scales by min(2, 1.25) = 1.25, and its 66.25-pixel width is centred by a shift of 53 -
    // 33.125 = 19.875.
    const qreal scale = std::min(area.width() / design.width(), area.height() / design.height());
    p.translate(area.center().x() - design.width() * scale / 2, area.center().y() - design.height() * scale / 2);
    p.scale(scale, scale);
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Joins the last point back to the first so that the outline pen closes the shape as well as
    // the fill.
    path.closeSubpath();
    return path;
}

QPainterPath strokeOf(const QPainterPath& line, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Round caps and joins give the strokes soft ends. simplified() merges the stroke's
    // overlapping pieces so that later unions and the outline pen treat it as one shape.
    return stroker.createStroke(line).simplified();
}

// ---- Keys ------------------------------------------------------------------------------------

enum class Shape { Rounded, Round };

// face is the only colour stored; every shade of the key, from gloss to skirt and outline, is
// derived from it with lighter() or darker().
struct KeyLook {
    QColor face;
    Shape shape;
};

const KeyLook kIvoryKey{QColor(250, 242, 218), Shape::Rounded};
const KeyLook kPlayKey{QColor(46, 168, 66), Shape::Rounded};
const KeyLook kBackKey{QColor(38, 112, 214), Shape::Rounded};
const KeyLook kSoundKey{QColor(138, 78, 204), Shape::Rounded};
const KeyLook kOrangeRoundKey{QColor(255, 138, 18), Shape::Round};

// For Round the radius is ignored; paintKey has already made a round key's face square, so the
// ellipse is a circle.
QPainterPath keyOutline(Shape shape, const QRectF& face, qreal radius)
{
    QPainterPath path;
    if (shape == Shape::Round)
        path.addEllipse(face);
    else
        path.addRoundedRect(face, radius, radius);
    return path;
}

// A raised key seen a little from above: its face on a darker skirt. Pressed, the face sinks onto
// the skirt and darkens, with a shadow under its upper rim. Returns the face, where the symbol goes.
QRectF paintKey(QPainter& p, const QRectF& area, const KeyLook& look, bool pressed)
{
    // At u = 1 an unpressed face runs from 2 to 71 down, leaving 7 below it for the skirt.
    // Pressed, it moves down by 5 to run from 7 to 76, and only 2 of skirt still shows below it.
    const qreal u = unitOf(area);
    const qreal depth = 7 * u;
    const qreal sink = pressed ? 5 * u : 0;
    QRectF face = area.adjusted(2 * u, 2 * u + sink, -2 * u, -2 * u - depth + sink);
    // The circle keeps the face's top edge, so a pressed round key sinks by the same amount as a
    // rounded one; it is centred across the face's width.
    if (look.shape == Shape::Round) {
        const qreal side = std::min(face.width(), face.height());
        face = QRectF(face.center().x() - side / 2, face.top(), side, side);
    }
    const QColor base = pressed ? look.face.darker(122) : look.face;
    const QPainterPath top = keyOutline(look.shape, face, 14 * u);
    const qreal drop = depth - sink;

    // The skirt is the face outline joined with a copy shifted down by drop. The rectangle from
    // the face's middle down by drop fills the straight sides between the two copies, so the skirt
    // shows no notches where they meet.
    QPainterPath body = top.united(top.translated(0, drop));
    body = body.united(keyOutline(Shape::Rounded, QRectF(face.left(), face.center().y(), face.width(), drop), 0));
    QLinearGradient skirt(face.topLeft(), QPointF(face.left(), face.bottom() + drop));
    skirt.setColorAt(0, base.darker(170));
    skirt.setColorAt(1, base.darker(250));
    p.setPen(QPen(base.darker(330), 1.2 * u));
    p.setBrush(skirt);
    p.drawPath(body);

    QLinearGradient shade(face.topLeft(), face.bottomLeft());
    shade.setColorAt(0, base.lighter(122));
    shade.setColorAt(0.55, base);
    shade.setColorAt(1, base.darker(112));
    p.setPen(QPen(base.darker(175), 1.0 * u));
    p.setBrush(shade);
    // The face is drawn after the skirt so that it covers the skirt's upper half, leaving only the
    // lower band visible.
    p.drawPath(top);

    // Clipping to the face keeps the gloss and the pressed shadow inside it. restore() lifts the
    // clip again before the caller paints the symbol.
    p.save();
    p.setClipPath(top);
    p.setPen(Qt::NoPen);
    const QRectF glossArea(face.left() + face.width() * 0.08, face.top() + 2 * u, face.width() * 0.84, face.height() * 0.46);
    QLinearGradient gloss(glossArea.topLeft(), glossArea.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, pressed ? 50 : 120));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    // The gloss takes the key's own shape, so a round key gets a round highlight; its alpha drops
    // from 120 to 50 when pressed.
    p.drawPath(keyOutline(look.shape, glossArea, 11 * u));
    if (pressed) {
        QLinearGradient rim(face.topLeft(), face.topLeft() + QPointF(0, 9 * u));
        rim.setColorAt(0, QColor(0, 0, 0, 110));
        rim.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(rim);
        p.drawRect(face);
    }
    p.restore();
    return face;
}

// A light symbol with a dark outline and a soft shadow below it, so it stands out on any key.
void paintSymbol(QPainter& p, const QPainterPath& symbol, const QColor& fill, const QColor& outline, qreal u)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    // The shadow is a copy offset slightly right and down, drawn first so the symbol covers all of
    // it except a dark edge below.
    p.drawPath(symbol.translated(0.6 * u, 1.8 * u));
    const QRectF bounds = symbol.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, fill.lighter(108));
    gradient.setColorAt(1, fill.darker(112));
    p.setPen(QPen(outline, 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(gradient);
    p.drawPath(symbol);
    p.restore();
}

// The text as an outline, bold, centred on the box by its capital height (so accents rise above
// and names sit on one line), as large as heightShare of the box allows within widthShare of it.
QPainterPath wordPath(const QString& text, const QRectF& box, qreal heightShare, qreal widthShare)
{
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    // The text is laid out at 100 pixels and then rescaled by the transform, so the final size
    // depends only on the box and the shares.
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    // An empty outline is returned as it is, which also keeps ink.width() out of the division
    // below.
    if (ink.isEmpty())
        return path;
    const qreal capHeight = QFontMetricsF(font).capHeight();
    // The height term wins unless the word is too wide. With a capital height of 70, a box 60 high
    // at 0.38 gives 0.326, but a word 300 wide in a box 70 wide at 0.8 allows only 0.187, so that
    // one is used.
    const qreal scale = std::min(box.height() * heightShare / capHeight, box.width() * widthShare / ink.width());
    QTransform transform;
    // The text was set on baseline 0, so glyphs rise into negative y. The baseline is moved to
    // half the scaled capital height below the box centre, which puts the capitals evenly about
    // the centre.
    transform.translate(box.center().x() - (ink.left() + ink.width() / 2) * scale, box.center().y() + capHeight * scale / 2);
    transform.scale(scale, scale);
    return transform.map(path);
}

// Symbols are laid out on a square of side 1 centred on the face, then scaled to it.
QPainterPath onFace(const QPainterPath& symbol, const QRectF& face, qreal share = 0.78)
{
    // With share 0.78, a 60-pixel face gives a side of 46.8, so a symbol point at x = 0.4 lands
    // 18.72 pixels right of the face centre.
    const qreal side = std::min(face.width(), face.height()) * share;
    QTransform transform;
    transform.translate(face.center().x(), face.center().y());
    transform.scale(side, side);
    return transform.map(symbol);
}

QPainterPath playSymbol()
{
    return polygonPath({{-0.26, -0.36}, {0.4, 0}, {-0.26, 0.36}});
}

QPainterPath backSymbol()
{
    return polygonPath({{-0.4, 0}, {-0.04, -0.34}, {-0.04, -0.13}, {0.38, -0.13},
                        {0.38, 0.13}, {-0.04, 0.13}, {-0.04, 0.34}});
}

QPainterPath speakerSymbol()
{
    return polygonPath({{-0.44, -0.12}, {-0.3, -0.12}, {-0.1, -0.32}, {-0.1, 0.32}, {-0.3, 0.12}, {-0.44, 0.12}});
}

QPainterPath soundWaves()
{
    QPainterPath waves;
    // Three arcs around (-0.06, 0), each sweeping from 42 degrees down to -42 degrees on the
    // right-hand side. Each is stroked 0.075 wide and merged into one path, so the waves are drawn
    // and outlined as a single shape.
    for (const qreal radius : {0.14, 0.27, 0.40}) {
        QPainterPath arc;
        const QRectF circle(-0.06 - radius, -radius, 2 * radius, 2 * radius);
        arc.arcMoveTo(circle, 42);
        arc.arcTo(circle, 42, -84);
        waves = waves.united(strokeOf(arc, 0.075));
    }
    return waves;
}

QPainterPath muteCross()
{
    QPainterPath cross;
    cross.moveTo(0.06, -0.15);
    cross.lineTo(0.36, 0.15);
    cross.moveTo(0.06, 0.15);
    cross.lineTo(0.36, -0.15);
    return strokeOf(cross, 0.1);
}

QString stateName(bool pressed) { return pressed ? QStringLiteral("down") : QStringLiteral("up"); }

QPixmap symbolKey(const QString& name, const KeyLook& look, bool pressed, QSize size, const QPainterPath& symbol)
{
    // The key is name/up or name/down, so each button keeps one picture per state. The outline is
    // taken from the key's colour so that it matches the face.
    return cached(name + QLatin1Char('/') + stateName(pressed), size,
                  [&](QPainter& p, const QRectF& area) {
                      const QRectF face = paintKey(p, area, look, pressed);
                      // u comes from the whole area rather than the face, so outline and shadow
                      // widths match the key's other lengths.
                      paintSymbol(p, onFace(symbol, face), QColor(250, 250, 250), look.face.darker(260), unitOf(area));
                  });
}

// An answer's name in dark ink on an ivory key, with a light edge below so it reads as engraved.
void paintIvoryWordKey(QPainter& p, const QRectF& area, const QString& text, bool pressed)
{
    const qreal u = unitOf(area);
    const QRectF face = paintKey(p, area, kIvoryKey, pressed);
    const QPainterPath word = wordPath(text, face, 0.38, 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    // A light copy 1.2 u lower is drawn first and the dark word over it, leaving only a light rim
    // beneath the letters.
    p.drawPath(word.translated(0, 1.2 * u));
    p.setBrush(QColor(28, 36, 92));
    p.drawPath(word);
}

// A word in white on a round orange key: the dialogs' Yes and No, and the grand staff's answers.
void paintOrangeWordKey(QPainter& p, const QRectF& area, const QString& text, bool pressed)
{
    const QRectF face = paintKey(p, area, kOrangeRoundKey, pressed);
    paintSymbol(p, wordPath(text, face, 0.34, 0.74), QColor(255, 255, 255), kOrangeRoundKey.face.darker(280), unitOf(area));
}

using WordKeyPainter = void (*)(QPainter&, const QRectF&, const QString&, bool);

struct AnswerKeyDef {
    const char* name; // in the picture cache
    WordKeyPainter paint;
};

// By AnswerKey.
constexpr AnswerKeyDef kAnswerKeys[] = {{"ivory", paintIvoryWordKey}, {"orange", paintOrangeWordKey}};

// ---- Chase sprites ---------------------------------------------------------------------------

// Pac-Man on a 32-pixel grid, its mouth opened by the given angle in degrees.
void paintPacman(QPainter& p, const QRectF& area, qreal mouth, bool facingLeft)
{
    p.save();
    fitDesign(p, area, QSizeF(32, 32));
    // The design's mouth opens to the left, so the picture is mirrored only when the sprite is to
    // face right.
    if (!facingLeft) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    const QRectF disc(1.5, 1.5, 29, 29);
    QPainterPath body;
    body.moveTo(disc.center());
    // The arc starts at 180 + mouth/2 and leaves out mouth degrees. At 76 it runs from 218 degrees
    // through 284 degrees, leaving a gap centred on 180, which is the left side in Qt's angles.
    body.arcTo(disc, 180 + mouth / 2, 360 - mouth);
    body.closeSubpath();
    QRadialGradient light(QPointF(12, 10), 20);
    light.setColorAt(0, QColor(255, 250, 150));
    light.setColorAt(0.55, QColor(255, 222, 20));
    light.setColorAt(1, QColor(226, 150, 0));
    p.setPen(QPen(QColor(110, 64, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(light);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 20, 10));
    p.drawEllipse(QPointF(14, 8.5), 2.3, 2.5);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QPointF(13.3, 7.7), 0.8, 0.8);
    p.restore();
}

} // namespace

QPixmap playButton(bool pressed, QSize size)
{
    return symbolKey(QStringLiteral("play"), kPlayKey, pressed, size, playSymbol());
}

QPixmap backButton(bool pressed, QSize size)
{
    return symbolKey(QStringLiteral("back"), kBackKey, pressed, size, backSymbol());
}

QPixmap soundButton(bool effectsOn, QSize size)
{
    // The sound key is always painted unpressed; on and off are its only cached forms.
    return cached(QStringLiteral("sound/%1").arg(effectsOn ? QStringLiteral("on") : QStringLiteral("off")), size, [&](QPainter& p, const QRectF& area) {
        const qreal u = unitOf(area);
        const QRectF face = paintKey(p, area, kSoundKey, false);
        const QColor outline = kSoundKey.face.darker(260);
        // With effects on, the speaker and waves are merged and painted as one white symbol. With
        // effects off, the speaker is painted first and the red cross over it, with colours of its
        // own.
        if (effectsOn) {
            paintSymbol(p, onFace(speakerSymbol().united(soundWaves()), face), QColor(250, 250, 250), outline, u);
            return;
        }
        paintSymbol(p, onFace(speakerSymbol(), face), QColor(250, 250, 250), outline, u);
        paintSymbol(p, onFace(muteCross(), face), QColor(236, 46, 40), QColor(90, 0, 0), u);
    });
}

QPixmap answerButton(const QString& name, AnswerKey key, bool pressed, QSize size)
{
    // The enum's value is used directly as the index into kAnswerKeys.
    const AnswerKeyDef& look = kAnswerKeys[int(key)];
    // The look's name, the answer and the state are all in the key, so the same note name on ivory
    // and on orange is cached as two pictures.
    return cached(QStringLiteral("answer/%1/%2/%3").arg(QLatin1String(look.name), name, stateName(pressed)), size,
                  [&](QPainter& p, const QRectF& area) { look.paint(p, area, name, pressed); });
}

QPixmap dialogButton(const QString& text, bool pressed, QSize size)
{
    return cached(QStringLiteral("dialog/%1/%2").arg(text, stateName(pressed)), size,
                  [&](QPainter& p, const QRectF& area) { paintOrangeWordKey(p, area, text, pressed); });
}

QPixmap metronome(Swing swing, QSize size)
{
    // The swing's value indexes this table, so its order must follow Still, Left, Right. A
    // negative angle turns the rod counter-clockwise, taking its top to the left.
    static constexpr qreal kSwingDegrees[] = {0, -24, 24}; // Still, Left, Right
    const qreal angle = kSwingDegrees[static_cast<int>(swing)];
    // The angle is part of the key, so each swing position is cached as its own picture.
    return cached(QStringLiteral("metronome/%1").arg(angle), size, [&](QPainter& p, const QRectF& area) {
        fitDesign(p, area, QSizeF(53, 80));
        const QColor ink(52, 26, 8);

        // Plinth.
        QLinearGradient plinthShade(0, 72, 0, 79);
        plinthShade.setColorAt(0, QColor(132, 72, 34));
        plinthShade.setColorAt(1, QColor(70, 36, 14));
        p.setPen(QPen(ink, 1));
        p.setBrush(plinthShade);
        p.drawRoundedRect(QRectF(2.5, 71.5, 48, 7), 2, 2);

        // Pyramid body in polished wood, lit from the left.
        const QPainterPath body = polygonPath({{6, 72}, {19.5, 8}, {26.5, 2.5}, {33.5, 8}, {47, 72}});
        QLinearGradient wood(6, 0, 47, 0);
        wood.setColorAt(0, QColor(112, 56, 22));
        wood.setColorAt(0.3, QColor(196, 118, 56));
        wood.setColorAt(0.5, QColor(170, 96, 42));
        wood.setColorAt(1, QColor(96, 46, 16));
        p.setBrush(wood);
        p.drawPath(body);
        p.save();
        p.setClipPath(body);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(80, 36, 10, 70), 0.7));
        // Five grain lines from x = 9 to x = 43, 8.5 apart. The clip to the body trims them to the
        // pyramid's edges.
        for (int i = 0; i < 5; ++i) {
            QPainterPath grain;
            const qreal x = 9 + i * 8.5;
            grain.moveTo(x, 76);
            grain.cubicTo(x - 3, 52, x + 4, 30, x - 1 + (i - 2) * 1.5, 0);
            p.drawPath(grain);
        }
        p.restore();

        // Scale plate behind the pendulum, and the door below its pivot.
        const QPainterPath plate = polygonPath({{17.5, 53}, {24, 13}, {29, 13}, {35.5, 53}});
        QLinearGradient brass(17, 0, 36, 0);
        brass.setColorAt(0, QColor(250, 236, 196));
        brass.setColorAt(1, QColor(220, 196, 140));
        p.setPen(QPen(ink, 0.8));
        p.setBrush(brass);
        p.drawPath(plate);
        p.setPen(QPen(QColor(90, 50, 20), 0.6));
        // Eight ticks from y = 17 to y = 49.2, each widening by 0.07 per unit down to follow the
        // plate's slope: half-widths grow from 1.88 at the top to about 4.13 at the bottom.
        for (int i = 0; i < 8; ++i) {
            const qreal y = 17 + i * 4.6;
            const qreal half = 1.6 + (y - 13) * 0.07;
            p.drawLine(QPointF(26.5 - half, y), QPointF(26.5 + half, y));
        }
        QLinearGradient doorShade(0, 58, 0, 70);
        doorShade.setColorAt(0, QColor(120, 62, 26));
        doorShade.setColorAt(1, QColor(78, 38, 12));
        p.setPen(QPen(ink, 0.8));
        p.setBrush(doorShade);
        p.drawPath(polygonPath({{14.5, 69}, {16.5, 59}, {36.5, 59}, {38.5, 69}}));

        // Pendulum: a steel rod with a brass weight, swinging about its pivot.
        const QPointF pivot(26.5, 56);
        // Moving the origin to the pivot before rotating makes the rod and weight swing about it.
        // The rod runs from 2 below the pivot to 50 above, and the weight sits between 25 and 31
        // above.
        p.save();
        p.translate(pivot);
        p.rotate(angle);
        QLinearGradient steel(-1, 0, 1, 0);
        steel.setColorAt(0, QColor(120, 124, 132));
        steel.setColorAt(0.5, QColor(245, 246, 250));
        steel.setColorAt(1, QColor(110, 112, 120));
        p.setPen(QPen(QColor(40, 40, 48), 0.5));
        p.setBrush(steel);
        p.drawRoundedRect(QRectF(-1.1, -50, 2.2, 52), 1, 1);
        QLinearGradient gold(-4, 0, 4, 0);
        gold.setColorAt(0, QColor(160, 110, 20));
        gold.setColorAt(0.4, QColor(255, 226, 120));
        gold.setColorAt(1, QColor(150, 100, 10));
        p.setPen(QPen(ink, 0.7));
        p.setBrush(gold);
        p.drawPath(polygonPath({{-4.5, -25}, {-3, -31}, {3, -31}, {4.5, -25}}));
        // The rotation is undone before the cap, which is then drawn unrotated over the rod's foot
        // with the pen saved before it.
        p.restore();
        QRadialGradient cap(pivot - QPointF(0.8, 0.8), 3);
        cap.setColorAt(0, QColor(255, 236, 150));
        cap.setColorAt(1, QColor(150, 100, 10));
        p.setBrush(cap);
        p.drawEllipse(pivot, 2.4, 2.4);
    });
}

QPixmap pacman(bool mouthClosed, QSize size)
{
    return cached(QStringLiteral("pacman/%1").arg(mouthClosed ? QStringLiteral("closed") : QStringLiteral("open")), size, [&](QPainter& p, const QRectF& area) {
        // The mouth opens 8 degrees when closed and 76 when open, and this sprite always faces
        // left.
        paintPacman(p, area, mouthClosed ? 8 : 76, true);
    });
}

QPixmap lifeIcon(QSize size)
{
    return cached(QStringLiteral("life"), size, [&](QPainter& p, const QRectF& area) {
        // The icons stand closer together than their frames are wide (a pitch of 20 in a 32 frame)
        // beside a heading 25 high: each keeps to its own strip of the frame, level with the heading.
        const QRectF strip(area.left() + area.width() * 0.25, area.top(), area.width() * 0.5625, area.height() * 0.78);
        // The life icon faces right with its mouth at 60 degrees, drawn only within the strip.
        paintPacman(p, strip, 60, false);
    });
}

void paintGhost(QPainter& p, const QRectF& area, const QColor& body)
{
    p.save();
    fitDesign(p, area, QSizeF(32, 32));
    QPainterPath shape;
    // The head is the upper half of a circle from (3, 15) to (29, 15), then a straight right side
    // down to the hem at y = 27.
    shape.moveTo(3, 15);
    shape.arcTo(QRectF(3, 2, 26, 26), 180, -180);
    shape.lineTo(29, 27);
    // Three rounded feet along the hem, pointed notches between them.
    const qreal foot = 26.0 / 3;
    // Three feet, each 26/3 wide, are drawn right to left, each curve dipping to 31.5. The first
    // two end at y = 24 to make the notches, and the last ends at 27 so that closeSubpath rises
    // straight up the left side.
    for (int i = 0; i < 3; ++i) {
        const qreal from = 29 - i * foot;
        const qreal to = from - foot;
        shape.cubicTo(QPointF(from, 31.5), QPointF(to, 31.5), QPointF(to, i == 2 ? 27 : 24));
    }
    shape.closeSubpath();
    QRadialGradient shade(QPointF(12, 9), 24);
    shade.setColorAt(0, body.lighter(140));
    shade.setColorAt(0.6, body);
    shade.setColorAt(1, body.darker(135));
    p.setPen(QPen(body.darker(220), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(shade);
    p.drawPath(shape);
    // Eyes looking left, the way the ghost runs.
    p.setPen(QPen(QColor(60, 60, 80), 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(11.5, 13), 3.6, 4.4);
    p.drawEllipse(QPointF(20.5, 13), 3.6, 4.4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 52, 180));
    // The pupils sit left of and a little below the eye centres, so the ghost looks the way it
    // runs.
    p.drawEllipse(QPointF(9.9, 13.8), 2, 2.2);
    p.drawEllipse(QPointF(18.9, 13.8), 2, 2.2);
    p.restore();
}

QPixmap ghost(QSize size, const QColor& body)
{
    // The colour's rgba is written as eight hex digits, so each body colour is cached as its own
    // picture.
    return cached(QStringLiteral("ghost/%1").arg(body.rgba(), 8, 16), size,
                  [&](QPainter& p, const QRectF& area) { paintGhost(p, area, body); });
}

} // namespace kz::artwork
