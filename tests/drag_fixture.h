#pragma once

#include <QLabel>
#include <QTest>
#include <cmath>

#include "fixture/test_env.h"
#include "forms/flags.h"
#include "forms/form.h"
#include "forms/geometry.h"
#include "forms/hidden_command.h"
#include "forms/timer.h"
#include "keysig/drag_window.h"
#include "keysig/name_label.h"

namespace kz::test {

// A drag game's window driven as a learner drives it: through its named controls and the mouse.
class DragGame {
public:
    DragGame(const QString& window, Edition edition) : env(edition), m_window(window) {}

    TestEnv env;

    drag::DragWindow* window() { return env.forms().get<drag::DragWindow>(m_window); }
    bool loaded() { return env.forms().isLoaded(m_window); }

    template <class T = QLabel>
    T* control(const QString& name) { return window()->control<T>(name); }
    drag::NameLabel* name(const QString& name) { return control<drag::NameLabel>(name); }
    HiddenCommand* command(const QString& name) { return control<HiddenCommand>(name); }
    Timer* timer(const QString& name) { return control<Timer>(name); }
    QString text(const QString& name) { return control<QLabel>(name)->text(); }
    bool shown(const QString& name) { return ownVisible(control<QWidget>(name)); }
    int points() { return text(QStringLiteral("Text_points")).toInt(); }

    void click(const QString& name) { TestEnv::click(control<QWidget>(name)); }
    void play() { click(QStringLiteral("Image_recommencer")); }

    // Where a picture stands, in twips.
    QPoint placeOf(const QString& picture)
    {
        QWidget* w = control<QWidget>(picture);
        return {leftTwips(w), topTwips(w)};
    }

    // Drags a name with the left button from a grab point inside it, in two moves, and releases
    // it there. The pointer moves in whole pixels, so the name moves in steps of 15 twips: the
    // target must lie a whole number of pixels from the name's place.
    void drag(const QString& label, double toLeft, double toTop)
    {
        drag::NameLabel* n = name(label);
        const double dx = (toLeft - n->left()) / kTwipsPerPixel;
        const double dy = (toTop - n->top()) / kTwipsPerPixel;
        QVERIFY2(dx == std::round(dx) && dy == std::round(dy), "the target is not a whole number of pixels away");
        const QPoint grab(12, 9);
        const QPoint half(int(dx) / 2, int(dy) / 2);
        const QPoint rest(int(dx) - half.x(), int(dy) - half.y());
        QTest::mousePress(n, Qt::LeftButton, {}, grab);
        QTest::mouseMove(n, grab + half);
        QTest::mouseMove(n, grab + rest);
        QTest::mouseRelease(n, Qt::LeftButton, {}, grab);
        TestEnv::flushDeletes();
    }

    // The place nearest to (left, top) that a drag of this name can reach.
    QPointF reachable(const QString& label, double left, double top)
    {
        drag::NameLabel* n = name(label);
        const auto near = [](double from, double to) {
            return from + std::round((to - from) / kTwipsPerPixel) * kTwipsPerPixel;
        };
        return {near(n->left(), left), near(n->top(), top)};
    }

    // Drops a name in the middle of its zone over a picture.
    void dropOn(const QString& label, const QString& picture)
    {
        const drag::DropZone zone = zoneOf(label);
        const QPoint at = placeOf(picture);
        const QPointF target = reachable(label, at.x() + (zone.a + zone.b) / 2.0, at.y() + (zone.c + zone.d) / 2.0);
        drag(label, target.x(), target.y());
    }

    drag::DropZone zoneOf(const QString& label)
    {
        for (const drag::NameDef& def : window()->game().names) {
            if (QString::fromUtf8(def.name) == label)
                return def.zone;
        }
        return {};
    }

    // A press and release where the name lies, without a move.
    void clickName(const QString& label, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(name(label), button, {}, QPoint(12, 9));
        TestEnv::flushDeletes();
    }

private:
    QString m_window;
};

} // namespace kz::test
