/*
 * Keeps a window's sound effects state in the caption of a hidden command, shown by a picture
 * button. A click on the picture sets the command's value rather than calling toggle. Toggle,
 * given to the command, swaps the caption between the on and off texts and swaps the picture to
 * match. Playing and both effectsOn checks read only that caption.
 */
#include "common/sound_toggle.h"

#include "common/artwork.h"
#include "common/game_controls.h"
#include "forms/form.h"
#include "forms/forms.h"
#include "forms/hidden_command.h"
#include "forms/picture_button.h"
#include "forms/sound.h"

namespace kz {

SoundToggle::SoundToggle(Form* window, const TwipsRect& place, const QString& toolTip)
    : m_window(window),
      m_onPicture(artwork::soundButton(true, pixelSize(place))),
      m_offPicture(artwork::soundButton(false, pixelSize(place)))
{
    m_command = new HiddenCommand(window, QStringLiteral("Command_son"), kEffectsOn, [this] { toggle(); });
    // The sound picture has no pressed look: it shows the state it switches.
    m_picture = makePictureButton(window, QStringLiteral("Image_son"), place, m_onPicture, m_onPicture, toolTip);
    QObject::connect(m_picture, &PictureButton::clicked, window, [this] { m_command->setValue(true); });
}

bool SoundToggle::effectsOn() const { return m_command->caption() == kEffectsOn; }

void SoundToggle::play(int number) const
{
    if (effectsOn())
        m_window->forms().sound().play(number);
}

bool SoundToggle::effectsOn(const Form* window)
{
    const auto* command = window ? window->control<HiddenCommand>(QStringLiteral("Command_son")) : nullptr;
    // False for a null window or one with no such command.
    return command && command->caption() == kEffectsOn;
}

void SoundToggle::toggle()
{
    const QString caption = m_command->caption();
    // A caption that is neither text leaves caption and picture unchanged.
    if (caption == kEffectsOff) {
        m_command->setCaption(kEffectsOn);
        m_picture->setPicture(m_onPicture);
    } else if (caption == kEffectsOn) {
        m_command->setCaption(kEffectsOff);
        m_picture->setPicture(m_offPicture);
    }
}

} // namespace kz
