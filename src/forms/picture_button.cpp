/*
 * A label that swaps between two pixmaps as the mouse goes down and up. It emits clicked only when
 * a left press is followed by a left release inside its rectangle.
 */
#include "forms/picture_button.h"

#include <QMouseEvent>

namespace kz {

PictureButton::PictureButton(QWidget* parent, const QString& name, const QCursor& pointer)
    : QLabel(parent)
{
    setObjectName(name);
    setCursor(pointer);
}

void PictureButton::setPictures(const QPixmap& normal, const QPixmap& pressed)
{
    m_normal = normal;
    m_pressed = pressed;
    // Reapplies the current state so new pictures show at once, even mid-press.
    showPressed(m_pressedShown);
}

void PictureButton::setPicture(const QPixmap& picture) { setPictures(picture, picture); }

void PictureButton::showPressed(bool pressed)
{
    m_pressedShown = pressed;
    setPixmap(pressed ? m_pressed : m_normal);
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    showPressed(true);
    // Any button shows the pressed picture, but only the left one arms a click.
    if (event->button() == Qt::LeftButton)
        m_leftDown = true;
}

// A fast second click is a second click, not a double-click to be ignored.
void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    showPressed(false);
    // Releasing outside the rectangle, or a release with no left press before it, ends the press
    // without a click.
    const bool click = m_leftDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Only a left release disarms, so a right release while left is held keeps the click pending.
    if (event->button() == Qt::LeftButton)
        m_leftDown = false;
    if (click)
        emit clicked();
}

} // namespace kz
