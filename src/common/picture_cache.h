#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace kz {

// Paints the picture's content into `area`, the whole picture in logical pixels.
using PicturePainter = std::function<void(QPainter& painter, const QRectF& area)>;

// Paints a picture the first time its key and size are asked for, on a `ground` fill with
// antialiasing and smooth scaling on; later calls get the same pixmap back from the shared pixmap
// cache. The screen's device pixel ratio is part of the cache key, so a high-density screen gets
// sharp pictures of the same logical size. Each module gives its keys its own prefix. An empty
// size gives a null pixmap.
QPixmap cachedPicture(const QString& key, QSize size, const PicturePainter& paint,
                      const QColor& ground = Qt::transparent);

} // namespace kz
