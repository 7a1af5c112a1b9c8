#include "sound/sound_output.h"

namespace kz {

SoundOutput::SoundOutput(const QString& programName) : m_pulse(programName.toUtf8(), m_voice), m_alsa(m_voice) {}

SoundOutput::~SoundOutput() { close(); }

bool SoundOutput::open(QString* reason)
{
    if (isOpen())
        return true;
    const PulseAnswer answer = m_pulse.open(kServerPatience, reason);
    if (answer == PulseAnswer::Open)
        return true;
    if (answer != PulseAnswer::NoServer)
        return false;
    QString alsaReason;
    if (m_alsa.open(&alsaReason))
        return true;
    *reason = QStringLiteral("%1; %2").arg(*reason, alsaReason);
    return false;
}

void SoundOutput::close()
{
    m_pulse.close();
    m_alsa.close();
    m_voice.stop();
}

QString SoundOutput::otherOutput() const
{
    return m_alsa.isOpen() ? QStringLiteral("ALSA device \"%1\"").arg(QLatin1String(AlsaStream::kDevice)) : QString();
}

void SoundOutput::play(const QByteArray* sound, std::chrono::steady_clock::time_point clickedAt)
{
    if (!isOpen())
        return;
    m_voice.start(sound, clickedAt);
}

} // namespace kz
