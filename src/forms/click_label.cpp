/*
 * A label that emits clicked only for a left press followed by a left release inside it while it
 * is enabled.
 */
#include "forms/click_label.h"

#include <QMouseEvent>

namespace kz {

ClickLabel::ClickLabel(QWidget* parent, const QString& name, const QCursor& pointer) : QLabel(parent)
{
    setObjectName(name);
    setCursor(pointer);
}

void ClickLabel::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    // Disabled text is always mid grey, whatever colour is set.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    setPalette(p);
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftDown = true;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, or one with no left press on it before, is no click.
    const bool click = m_leftDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftDown = false;
    if (click && isEnabled())
        emit clicked();
}

} // namespace kz
