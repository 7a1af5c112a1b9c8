#pragma once

#include <QLabel>
#include <QPixmap>

namespace kz {

// An image control with a normal and a pressed picture: mouse down with any button shows the
// pressed one, mouse up the normal one; a left press and release inside it is a click.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(QWidget* parent, const QString& name, const QCursor& pointer);

    void setPictures(const QPixmap& normal, const QPixmap& pressed);
    void setPicture(const QPixmap& picture); // one picture for both states
    const QPixmap& normalPicture() const { return m_normal; }
    const QPixmap& pressedPicture() const { return m_pressed; }
    bool isPressed() const { return m_pressedShown; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPressed(bool pressed);

    QPixmap m_normal;
    QPixmap m_pressed;
    bool m_pressedShown = false;
    bool m_leftDown = false;
};

} // namespace kz
