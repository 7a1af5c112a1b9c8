#pragma once

#include <QLabel>

namespace kz {

// A text that takes clicks. Disabled, it is drawn grey and takes none.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    ClickLabel(QWidget* parent, const QString& name, const QCursor& pointer);

    void setTextColor(const QColor& color);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_leftDown = false;
};

} // namespace kz
