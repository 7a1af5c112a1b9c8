#pragma once

#include <QWidget>

#include "forms/edition.h"

namespace kz {

class Forms;
class HiddenCommand;
class Timer;

// A fixed-size top-level window that is created and loaded on first touch (through Forms).
// Its size is given in twips and used as the client area.
class Form : public QWidget {
    Q_OBJECT
public:
    Form(Forms& forms, const QString& name, int widthTwips, int heightTwips);

    Forms& forms() const { return m_forms; }
    Edition edition() const;
    const QCursor& pointer() const;

    // Runs once, right after creation: centres the window, removes its close box unless it
    // keeps one, then runs the window's own load hook.
    void runLoad();
    // Switches every timer of the window off for good (the window is being unloaded).
    void detachTimers();

    template <class T>
    T* control(const QString& name) const { return findChild<T*>(name); }

protected:
    virtual void load() {}
    // The window's close box; only a window that keeps its close box receives it.
    virtual void closeRequested() {}
    void setKeepsCloseBox(bool keeps) { m_keepsCloseBox = keeps; }

    Timer* addTimer(const QString& name, int intervalMs = 0);
    HiddenCommand* addCommand(const QString& name, const QString& caption = {});

    void closeEvent(QCloseEvent* event) override;

private:
    Forms& m_forms;
    bool m_keepsCloseBox = false;
};

} // namespace kz
