#pragma once

#include "forms/form.h"
#include "reading/clef.h"

class QLabel;

namespace kz::reading {

class ReadingWindow;

// What the won and lost dialogs of a reading game share: a black tool window with two green
// lines and the Yes and No pictures, and the way back to their game window.
class LevelDialog : public Form {
    Q_OBJECT
protected:
    LevelDialog(Forms& forms, const ClefTable& clef, const QString& name, const DialogLayout& layout,
                const QString& topText, const QString& questionText);

    ReadingWindow* game() const;
    QLabel* topLine() const { return m_topLine; }
    const ClefTable& clef() const { return m_clef; }
    // Shows the game window, then runs the set-up of the given level, if there is one.
    void showGameWith(int level);

    virtual void yes() = 0;
    virtual void no() = 0;

    // The board and the game are hidden while a dialog shows: a window manager that minimises the
    // dialog anyway would leave the learner nothing on screen, so the dialog comes straight back.
    void changeEvent(QEvent* event) override;

private:
    const ClefTable& m_clef;
    QLabel* m_topLine = nullptr;
};

// Opens when a timed level ends with enough points: records the progress, refreshes the board,
// and offers the next level.
class WonDialog final : public LevelDialog {
    Q_OBJECT
public:
    WonDialog(Forms& forms, const ClefTable& clef);

    // The level the file holds after the timed level `won` (from 1) was won with `saved` in it.
    static int progress(const ClefTable& clef, int saved, int won);

protected:
    void load() override;
    void yes() override;
    void no() override;

private:
    void enregistrer_niveau();
};

// Opens when a timed level ends short of the points: names the lost level and offers it again.
class LostDialog final : public LevelDialog {
    Q_OBJECT
public:
    LostDialog(Forms& forms, const ClefTable& clef);

protected:
    void load() override;
    void yes() override;
    void no() override;
};

} // namespace kz::reading
