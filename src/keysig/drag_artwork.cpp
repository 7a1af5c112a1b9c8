#include "keysig/drag_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "common/picture_cache.h"

namespace kz::drag {
namespace {

// The names' panel, in fractions of the background: it holds both home columns of either game
// (the names stand from 48 to 291 pixels across and 55 to 408 down on the designed 800 x 448
// background).
constexpr QRectF kNamesPanel(40.0 / 800, 55.5 / 448, 256.0 / 800, 360.0 / 448);

} // namespace

QPixmap dragBackground(QSize size)
{
    return cachedPicture(QStringLiteral("keysig/background"), size, [](QPainter& p, const QRectF& area) {
        const double w = area.width();
        const double h = area.height();

        // Warm paper, a little darker towards its edges, fading into the black of the button row.
        QLinearGradient paper(0, 0, 0, h);
        paper.setColorAt(0, QColor(250, 244, 226));
        paper.setColorAt(0.85, QColor(244, 235, 208));
        paper.setColorAt(1, QColor(226, 212, 178));
        p.fillRect(QRectF(0, 0, w, h), paper);
        QRadialGradient vignette(w / 2, h / 2, w * 0.6);
        vignette.setColorAt(0.65, QColor(120, 90, 40, 0));
        vignette.setColorAt(1, QColor(120, 90, 40, 50));
        p.fillRect(QRectF(0, 0, w, h), vignette);

        // The names' panel: a slightly deeper tint with a fine gold edge, light enough for every
        // name's colour to read on it.
        const QRectF panel(kNamesPanel.left() * w, kNamesPanel.top() * h, kNamesPanel.width() * w,
                           kNamesPanel.height() * h);
        QLinearGradient tint(panel.topLeft(), panel.bottomLeft());
        tint.setColorAt(0, QColor(240, 228, 196));
        tint.setColorAt(1, QColor(234, 220, 184));
        p.setPen(QPen(QColor(196, 160, 82), 1));
        p.setBrush(tint);
        p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

        // A double gold rule frames the sheet.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(186, 146, 62), 1.5));
        p.drawRect(QRectF(6.5, 6.5, w - 13, h - 19));
        p.setPen(QPen(QColor(206, 172, 96), 0.8));
        p.drawRect(QRectF(10.5, 10.5, w - 21, h - 27));

        QLinearGradient fade(0, h - 8, 0, h);
        fade.setColorAt(0, QColor(0, 0, 0, 0));
        fade.setColorAt(1, QColor(0, 0, 0, 255));
        p.fillRect(QRectF(0, h - 8, w, 8), fade);
    });
}

} // namespace kz::drag
