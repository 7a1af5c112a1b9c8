#include "common/sound_bank.h"

#include <QSoundEffect>
#include <QUrl>

#include "common/problem_report.h"
#include "common/sound_player.h"

namespace kz {

void SoundBank::load(const QList<int>& numbers)
{
    for (int number : numbers) {
        if (m_effects.contains(number))
            continue;
        auto* effect = new QSoundEffect(this);
        connect(effect, &QSoundEffect::statusChanged, this, [this, effect, number] {
            if (effect->status() == QSoundEffect::Error)
                reportLoadError(number);
        });
        effect->setSource(QUrl(QStringLiteral("qrc") + soundResource(number)));
        m_effects.emplace(number, effect);
    }
}

void SoundBank::play(int number)
{
    const auto it = m_effects.find(number);
    if (it == m_effects.end())
        return;
    if (m_current && m_current != it->second)
        m_current->stop();
    m_current = it->second;
    m_current->play();
}

bool SoundBank::isLoaded(int number) const
{
    const auto it = m_effects.find(number);
    return it != m_effects.end() && it->second->isLoaded();
}

bool SoundBank::isPlaying(int number) const
{
    const auto it = m_effects.find(number);
    return it != m_effects.end() && it->second->isPlaying();
}

// One line, however many sounds fail: they all come from the same resources.
void SoundBank::reportLoadError(int number)
{
    if (m_loadErrorReported)
        return;
    m_loadErrorReported = true;
    reportProblem(QStringLiteral("cannot load the sound %1; it stays silent").arg(soundResource(number)));
}

} // namespace kz
