/*
 * Prefers the sound server's stream to ALSA's device, both fed by one voice, and opens ALSA only
 * when no server runs; rest corks the stream but closes ALSA.
 */
#include "sound/sound_output.h"

#include <algorithm>

namespace kz {

using SteadyClock = std::chrono::steady_clock;

SoundOutput::SoundOutput(const QString& programName) : m_pulse(programName.toUtf8(), m_voice), m_alsa(m_voice) {}

SoundOutput::~SoundOutput() { close(); }

bool SoundOutput::open(QString* reason, std::stop_token stop)
{
    // A resting stream that went away still counts as open, so it is dropped here and a fresh one
    // is opened below.
    if (m_pulse.isResting() && m_pulse.isLost())
        m_pulse.close();
    if (isOpen())
        return true;
    const PulseAnswer answer = m_pulse.open(kServerPatience, reason, stop);
    QString alsaReason;
    if (answer == PulseAnswer::Open || (answer == PulseAnswer::NoServer && m_alsa.open(&alsaReason))) {
        m_openedAt = SteadyClock::now();
        return true;
    }
    // ALSA was tried as well, so both reasons are given, the server's first.
    if (answer == PulseAnswer::NoServer)
        *reason = QStringLiteral("%1; %2").arg(*reason, alsaReason);
    return false;
}

void SoundOutput::close()
{
    m_pulse.close();
    m_alsa.close();
    m_voice.stop();
}

void SoundOutput::rest()
{
    m_voice.stop();
    m_pulse.rest();
    m_alsa.close();
}

SteadyClock::time_point SoundOutput::heldFrom() const
{
    // The latest of opening, last play and last fill, plus a second: a play at 10.0 s with no fill
    // after it counts as held from 11.0 s.
    return std::max({m_openedAt, m_playedAt, m_voice.lastFill()}) + kServerPatience;
}

bool SoundOutput::isHeld() const { return isSounding() && SteadyClock::now() > heldFrom(); }

QString SoundOutput::name() const { return m_alsa.isOpen() ? otherOutput() : m_pulse.serverName(); }

QString SoundOutput::otherOutput() const { return m_alsa.isOpen() ? m_alsa.description() : QString(); }

void SoundOutput::play(const QByteArray* sound, SteadyClock::time_point clickedAt)
{
    if (!isOpen())
        return;
    // The voice first: a stream woken asks for its samples at once.
    m_voice.start(sound, clickedAt);
    m_pulse.wake();
    m_playedAt = SteadyClock::now();
}

} // namespace kz
