#pragma once

#include <QPixmap>
#include <QString>

#include "forms/geometry.h"

namespace kz {

class Form;
class HiddenCommand;
class PictureButton;

// A game window's sound effects switch: the hidden `Command_son`, whose caption is the state
// ("Sans &bruitages" while effects are on), and the sound picture `Image_son` that runs it.
// Every sound of the window, and of its dialogs, plays through it.
class SoundToggle {
public:
    static inline const QString kEffectsOn = QStringLiteral("Sans &bruitages");
    static inline const QString kEffectsOff = QStringLiteral("Avec &bruitages");

    SoundToggle(Form* window, const TwipsRect& place, const QString& toolTip);

    bool effectsOn() const;
    // `jouer_son` under this switch: plays the numbered sound only while effects are on.
    void play(int number) const;

    HiddenCommand* command() const { return m_command; }
    PictureButton* picture() const { return m_picture; }

    // Reads the switch of any game window by its command's caption; false without one.
    static bool effectsOn(const Form* window);

private:
    void toggle();

    Form* m_window;
    HiddenCommand* m_command = nullptr;
    PictureButton* m_picture = nullptr;
    QPixmap m_onPicture;  // Image_sona
    QPixmap m_offPicture; // Image_sonb
};

} // namespace kz
