#include "common/artwork.h"

#include <QPainter>

namespace kz::artwork {
namespace {

// Stand-in pictures: a framed plate with a caption.
QPixmap plate(const QString& caption, QColor fill, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    p.setPen(Qt::white);
    p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.drawText(pixmap.rect(), Qt::AlignCenter, caption);
    return pixmap;
}

QColor shade(bool pressed) { return pressed ? QColor(60, 60, 140) : QColor(90, 90, 200); }

} // namespace

QPixmap answerButton(const QString& name, bool pressed, QSize size) { return plate(name, shade(pressed), size); }
QPixmap playButton(bool pressed, QSize size) { return plate(QStringLiteral(">"), shade(pressed), size); }
QPixmap backButton(bool pressed, QSize size) { return plate(QStringLiteral("<"), shade(pressed), size); }
QPixmap soundButton(bool effectsOn, QSize size) { return plate(effectsOn ? "on" : "off", shade(false), size); }
QPixmap dialogButton(const QString& text, bool pressed, QSize size) { return plate(text, shade(pressed), size); }
QPixmap metronome(Swing swing, QSize size)
{
    return plate(swing == Swing::Left ? "\\" : swing == Swing::Right ? "/" : "|", Qt::darkYellow, size);
}
QPixmap pacman(bool mouthClosed, QSize size) { return plate(mouthClosed ? "o" : "<", Qt::yellow, size); }
QPixmap lifeIcon(QSize size) { return plate(QStringLiteral("*"), Qt::yellow, size); }

} // namespace kz::artwork
