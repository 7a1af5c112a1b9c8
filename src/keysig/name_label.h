#pragma once

#include <QLabel>
#include <QPointF>

#include "forms/geometry.h"

namespace kz::drag {

// A name label that the learner drags. It keeps its place in single-precision twips, as the
// drag computes it, and reports the mouse as the window's handlers take it: the button (or, for a
// move, the buttons held) and the pointer's place in the label, in twips. The moves and the
// release of a press come to the label that took the press, wherever the pointer goes.
class NameLabel : public QLabel {
    Q_OBJECT
public:
    NameLabel(QWidget* parent, const QString& name, const QCursor& pointer);

    // Its whole place and size, as designed.
    void setPlace(const TwipsRect& place);
    float left() const { return m_left; }
    float top() const { return m_top; }
    void setLeft(float left);
    void setTop(float top);

signals:
    void mouseDown(QPointF at);
    void mouseMove(Qt::MouseButtons buttons, QPointF at);
    void mouseUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A caption wider than the label is drawn narrowed to its width, never cut at its ends.
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    float m_left = 0;
    float m_top = 0;
};

} // namespace kz::drag
