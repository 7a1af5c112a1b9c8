#include "reading/reading_artwork.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>

namespace kz::reading {

QPixmap readingBackground(QSize size)
{
    const QString key = QStringLiteral("kz-reading-background:%1x%2").arg(size.width()).arg(size.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    pixmap = QPixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::black);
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

} // namespace kz::reading
