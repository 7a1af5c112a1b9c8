/*
 * Paints each picture once per key, logical size and screen pixel ratio, then hands back the copy
 * kept in QPixmapCache; the painter callback draws in logical pixels while the pixmap holds device
 * pixels.
 */
#include "common/picture_cache.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>

namespace kz {

QPixmap cachedPicture(const QString& key, QSize size, const PicturePainter& paint, const QColor& ground)
{
    if (size.isEmpty())
        return {};
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QString fullKey =
        QStringLiteral("kz/%1/%2x%3@%4").arg(key).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(fullKey, &pixmap))
        return pixmap;
    // Sized in device pixels: 32x32 at ratio 2 gives 64x64, and the pixel ratio set next makes the
    // painter see 32x32 again.
    pixmap = QPixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(ground);
    {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmapCache::insert(fullKey, pixmap);
    return pixmap;
}

} // namespace kz
