#include "keysig/name_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace kz::drag {
namespace {
QPointF inTwips(const QMouseEvent* event) { return event->position() * kTwipsPerPixel; }
} // namespace

NameLabel::NameLabel(QWidget* parent, const QString& name, const QCursor& pointer) : QLabel(parent)
{
    setObjectName(name);
    setCursor(pointer);
}

void NameLabel::setPlace(const TwipsRect& place)
{
    m_left = float(place.left);
    m_top = float(place.top);
    placeTwips(this, place);
}

void NameLabel::setLeft(float left)
{
    m_left = left;
    place();
}

void NameLabel::setTop(float top)
{
    m_top = top;
    place();
}

// The screen shows the place to the nearest twip, and so to the nearest pixel.
void NameLabel::place() { moveTwips(this, int(std::lround(m_left)), int(std::lround(m_top))); }

void NameLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseDown(inTwips(event));
}

// Each press of a fast double click is a press of its own.
void NameLabel::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void NameLabel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseMove(event->buttons(), inTwips(event));
}

void NameLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    emit mouseUp();
}

void NameLabel::paintEvent(QPaintEvent* event)
{
    // A pixel of air at each end, so no letter touches the label's edge.
    const QRectF box = QRectF(contentsRect()).adjusted(1, 0, -1, 0);
    const qreal wanted = fontMetrics().horizontalAdvance(text());
    if (wanted <= box.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.translate(box.left(), 0);
    p.scale(box.width() / wanted, 1);
    p.drawText(QRectF(0, box.top(), wanted, box.height()), int(alignment()), text());
}

} // namespace kz::drag
