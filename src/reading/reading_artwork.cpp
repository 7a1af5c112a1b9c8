#include "reading/reading_artwork.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "common/artwork.h"
#include "forms/geometry.h"

namespace kz::reading {
namespace {

// The ghost stands where a note head would, a little wider and taller than a head: a line note's
// ghost reaches into both neighbouring spaces, a space note's touches both lines. Its frame is
// broader than its body (the body fills 26 of 32 across, 29.5 of 32 down).
constexpr double kGhostWidthInSpaces = 1.3;
constexpr double kGhostHeightInSpaces = 0.95;
// The body's top and hem within its frame, in fractions of the frame's height.
constexpr double kBodyTop = 2.0 / 32;
constexpr double kBodyHem = 31.5 / 32;
// Painted large once, then scaled down smoothly into each note's place.
constexpr int kGhostSource = 128;

QPixmap blankPixmap(QSize size, const QColor& ground)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(ground);
    return pixmap;
}

} // namespace

QPixmap readingBackground(QSize size)
{
    const QString key = QStringLiteral("kz-reading-background:%1x%2").arg(size.width()).arg(size.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    pixmap = blankPixmap(size, Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();

    QLinearGradient band(0, 0, 0, kBandHeight);
    band.setColorAt(0, QColor(20, 28, 52));
    band.setColorAt(1, QColor(38, 52, 92));
    p.fillRect(QRectF(0, 0, w, kBandHeight), band);

    // The sheet: warm paper, a little darker towards its edges, fading into the black below.
    const QRectF sheet(0, kBandHeight + 2, w, h - kBandHeight - 2);
    QLinearGradient paper(0, sheet.top(), 0, sheet.bottom());
    paper.setColorAt(0, QColor(252, 247, 233));
    paper.setColorAt(0.8, QColor(246, 238, 214));
    paper.setColorAt(1, QColor(226, 214, 182));
    p.fillRect(sheet, paper);
    QRadialGradient vignette(w / 2, sheet.center().y(), w * 0.62);
    vignette.setColorAt(0.7, QColor(120, 90, 40, 0));
    vignette.setColorAt(1, QColor(120, 90, 40, 46));
    p.fillRect(sheet, vignette);
    QLinearGradient fade(0, h - 10, 0, h);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(QRectF(0, h - 10, w, 10), fade);

    // A gold rule between the band and the sheet.
    p.fillRect(QRectF(0, kBandHeight, w, 1), QColor(214, 176, 74));
    p.fillRect(QRectF(0, kBandHeight + 1, w, 1), QColor(150, 116, 40));
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap chaseGhost(const notation::Staff& staff, int step, int topTwips, int sizeTwips)
{
    const QString key = QStringLiteral("kz-chase-ghost:%1:%2:%3:%4:%5:%6")
                            .arg(int(staff.clef))
                            .arg(staff.bottomLineTwips)
                            .arg(staff.stepTwips)
                            .arg(step)
                            .arg(topTwips)
                            .arg(sizeTwips);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    const int side = twipsToPixels(sizeTwips);
    pixmap = blankPixmap(QSize(side, side), Qt::transparent);
    QPainter p(&pixmap);
    const notation::NoteLayout layout = notation::noteLayout(staff, step, topTwips);
    for (int row : layout.ledgerRows)
        p.fillRect(QRect(0, row, side, 1), Qt::black);
    const double space = 2 * staff.stepTwips / kTwipsPerPixel;
    QSizeF body(kGhostWidthInSpaces * space, kGhostHeightInSpaces * space);
    // A head near the picture's edge gets a smaller ghost, whole and still centred on its place.
    const double centre = layout.headCentreY;
    const double fits = std::min(centre / (0.5 - kBodyTop), (side - centre) / (kBodyHem - 0.5));
    if (fits < body.height())
        body *= fits / body.height();
    const QRectF place(QPointF((side - body.width()) / 2, centre - body.height() / 2), body);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap ghost = artwork::ghost(QSize(kGhostSource, kGhostSource));
    p.drawPixmap(place, ghost, QRectF(QPointF(0, 0), ghost.size()));
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace kz::reading
