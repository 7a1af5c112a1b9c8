/*
 * Gives each edition's window title and the program icon, a gilt treble clef on a rounded
 * night-blue tile. programIcon renders that tile at six sizes through the shared picture cache
 * under one key, so each size is painted only once.
 */
#include "common/program_identity.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "common/notation.h"
#include "common/picture_cache.h"

namespace kz {
namespace {

const QColor kGold(214, 172, 74);
const QColor kPaleGold(246, 222, 150);

void paintIcon(QPainter& p, const QRectF& box)
{
    const QSizeF size = box.size();
    const qreal radius = size.width() * 0.2;
    QLinearGradient night(box.topLeft(), box.bottomLeft());
    night.setColorAt(0, QColor(58, 44, 124));
    night.setColorAt(1, QColor(20, 15, 56));
    // The border grows with the tile: one pixel up to 24 wide, two at 48.
    p.setPen(QPen(kGold, qMax<qreal>(1, size.width() / 24)));
    p.setBrush(night);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QPainterPath clef = notation::glyphPath(notation::glyph::trebleClef, 100);
    const QRectF glyphBox = clef.boundingRect();
    // Only the glyph's bounding box counts, so its bounds fill 80% of the tile height at any side
    // length.
    const qreal scale = size.height() * 0.8 / glyphBox.height();
    // Applied last-first: the glyph's centre moves to the origin, is scaled, then lands on the
    // tile's centre.
    QTransform t;
    t.translate(size.width() / 2, size.height() / 2);
    t.scale(scale, scale);
    t.translate(-glyphBox.center().x(), -glyphBox.center().y());
    QLinearGradient gilt(0, 0, 0, size.height());
    gilt.setColorAt(0, kPaleGold);
    gilt.setColorAt(1, kGold);
    p.setPen(Qt::NoPen);
    p.setBrush(gilt);
    p.drawPath(t.map(clef));
}

} // namespace

const char* editionTitle(Edition edition)
{
    return edition == Edition::English ? "Kadenzola Music Theory" : "Kadenzola Solfège";
}

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(cachedPicture(QStringLiteral("program-icon"), QSize(side, side), paintIcon));
    return icon;
}

} // namespace kz
