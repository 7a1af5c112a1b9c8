#include "sound/pulse_stream.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>

#include "sound/sound_bank.h"
#include "sound/voice.h"

namespace kz {

namespace {

using SteadyClock = std::chrono::steady_clock;

// libpulse gives up on a server that took the connection but has not answered within 30 s, and the
// connection it closes stays in the server's queue until the server takes it: a new connection
// would wait there beside it, and a server stopped for minutes would have its queue filled. So
// until the server first answers, every timer of the connection is put off; from then on they run
// as set. The main loop's own call table is patched for that, so only our connection's loop waits.
struct Patience {
    pa_time_event* (*timeNew)(pa_mainloop_api*, const struct timeval*, pa_time_event_cb_t, void*) = nullptr;
    const std::atomic<bool>* answered = nullptr;
};

struct PatientLoops {
    std::mutex mutex;
    std::map<const pa_mainloop_api*, Patience> loops;
};

// Never destroyed: a main loop may end as the process does.
PatientLoops& patientLoops()
{
    static auto* const loops = new PatientLoops;
    return *loops;
}

struct PatientTimer {
    const std::atomic<bool>* answered;
    pa_time_event_cb_t callback;
    void* userdata;
};

constexpr pa_usec_t kPutOff = 30 * PA_USEC_PER_SEC;

void fireWhenAnswered(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* data)
{
    const auto* timer = static_cast<PatientTimer*>(data);
    if (timer->answered->load()) {
        timer->callback(api, event, when, timer->userdata);
        return;
    }
    timeval later{};
    api->time_restart(event, pa_timeval_add(pa_gettimeofday(&later), kPutOff));
}

void forgetTimer(pa_mainloop_api*, pa_time_event*, void* data) { delete static_cast<PatientTimer*>(data); }

pa_time_event* newPatientTimer(pa_mainloop_api* api, const struct timeval* when, pa_time_event_cb_t callback,
                               void* userdata)
{
    Patience patience;
    {
        PatientLoops& loops = patientLoops();
        std::lock_guard lock(loops.mutex);
        patience = loops.loops.at(api);
    }
    auto* timer = new PatientTimer{patience.answered, callback, userdata};
    pa_time_event* event = patience.timeNew(api, when, &fireWhenAnswered, timer);
    if (!event) {
        delete timer;
        return nullptr;
    }
    api->time_set_destroy(event, &forgetTimer);
    return event;
}

void makePatient(pa_mainloop_api* api, const std::atomic<bool>* answered)
{
    PatientLoops& loops = patientLoops();
    std::lock_guard lock(loops.mutex);
    loops.loops[api] = Patience{api->time_new, answered};
    api->time_new = &newPatientTimer;
}

void forgetPatience(const pa_mainloop_api* api)
{
    PatientLoops& loops = patientLoops();
    std::lock_guard lock(loops.mutex);
    loops.loops.erase(api);
}

// What a failed connection or stream says, by libpulse's error.
PulseAnswer answerFor(int error)
{
    switch (error) {
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_INVALIDSERVER:
        return PulseAnswer::NoServer;
    case PA_ERR_NOENTITY:
        return PulseAnswer::NoOutput;
    default:
        return PulseAnswer::Refused;
    }
}

// `server` is the sound server as it last named itself, or empty when none has answered yet.
QString reasonFor(PulseAnswer answer, int error, const QString& server)
{
    const QString who = server.isEmpty() ? QStringLiteral("the sound server") : server;
    switch (answer) {
    case PulseAnswer::NoServer:
        return QStringLiteral("no sound server");
    case PulseAnswer::NoAnswer:
        return QStringLiteral("%1 does not answer").arg(who);
    case PulseAnswer::NoOutput:
        return QStringLiteral("%1 has no output device").arg(who);
    default:
        return QStringLiteral("%1: %2").arg(who, QString::fromUtf8(pa_strerror(error)));
    }
}

// What the server is, from the name it gives: PipeWire's PulseAudio service calls itself
// "PulseAudio (on PipeWire 0.3.65)".
QString serverKind(const char* name)
{
    const QString given = QString::fromUtf8(name);
    if (given.contains(QLatin1String("PipeWire"), Qt::CaseInsensitive))
        return QStringLiteral("PipeWire");
    if (given.contains(QLatin1String("PulseAudio"), Qt::CaseInsensitive))
        return QStringLiteral("PulseAudio");
    return given;
}

} // namespace

// One connection and its stream, on a main loop thread of their own. The callbacks run on that
// thread; everything else takes the main loop's lock.
struct PulseStream::Connection {
    Connection(const QByteArray& name, Voice& voice) : m_name(name), m_voice(voice)
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop)
            return;
        pa_threaded_mainloop_set_name(m_loop, "Kadenzola pulse");
        m_api = pa_threaded_mainloop_get_api(m_loop);
        makePatient(m_api, &m_answered);
        m_context = pa_context_new(m_api, name.constData());
    }

    ~Connection()
    {
        if (!m_loop)
            return;
        pa_threaded_mainloop_lock(m_loop);
        if (m_stream) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        // Forgotten while the loop is still ours: a loop made later at the same address, on
        // another thread, must not lose its own entry.
        forgetPatience(m_api);
        pa_threaded_mainloop_free(m_loop);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Starts connecting; an answer at once when it cannot even start.
    std::optional<PulseAnswer> connect(int* error)
    {
        *error = PA_ERR_INTERNAL;
        if (!m_context)
            return PulseAnswer::Refused;
        pa_context_set_state_callback(m_context, &Connection::contextChanged, this);
        // A server started for us would only hide that none runs.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            *error = pa_context_errno(m_context);
            return answerFor(*error);
        }
        if (pa_threaded_mainloop_start(m_loop) < 0)
            return PulseAnswer::Refused;
        return std::nullopt;
    }

    // Where the connection and its stream stand, opening the stream once the server answers:
    // nothing while they are on their way.
    std::optional<PulseAnswer> step(int* error)
    {
        pa_threaded_mainloop_lock(m_loop);
        const std::optional<PulseAnswer> answer = stepLocked(error);
        pa_threaded_mainloop_unlock(m_loop);
        return answer;
    }

    unsigned changesSoFar()
    {
        std::lock_guard lock(m_mutex);
        return m_changes;
    }
    // Waits for the connection or the stream to change after `seen`; false once `deadline` passed
    // or a stop was asked for.
    bool waitForChange(unsigned seen, SteadyClock::time_point deadline, std::stop_token stop)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_until(lock, stop, deadline, [&] { return m_changes != seen; });
    }

    // Corks the stream, or uncorks it with its buffer emptied: the server then asks for a buffer's
    // worth afresh, as of a new stream, and plays none of the silence handed over before the rest.
    void setCorked(bool corked)
    {
        pa_threaded_mainloop_lock(m_loop);
        if (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY) {
            if (!corked)
                forget(pa_stream_flush(m_stream, nullptr, nullptr));
            forget(pa_stream_cork(m_stream, corked ? 1 : 0, nullptr, nullptr));
        }
        pa_threaded_mainloop_unlock(m_loop);
    }

    bool isLost() const { return m_lost; }
    // What the server called itself once it answered; empty until then.
    QString serverName()
    {
        std::lock_guard lock(m_mutex);
        return m_serverName;
    }

private:
    static void forget(pa_operation* operation)
    {
        if (operation)
            pa_operation_unref(operation);
    }

    std::optional<PulseAnswer> stepLocked(int* error)
    {
        const pa_context_state_t connection = pa_context_get_state(m_context);
        if (!PA_CONTEXT_IS_GOOD(connection)) {
            *error = pa_context_errno(m_context);
            return answerFor(*error);
        }
        if (connection != PA_CONTEXT_READY)
            return std::nullopt;
        if (!m_stream && !openStream()) {
            *error = pa_context_errno(m_context);
            return answerFor(*error);
        }
        const pa_stream_state_t stream = pa_stream_get_state(m_stream);
        if (stream == PA_STREAM_READY)
            return PulseAnswer::Open;
        if (!PA_STREAM_IS_GOOD(stream)) {
            *error = pa_context_errno(m_context);
            return answerFor(*error);
        }
        return std::nullopt;
    }

    bool openStream()
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, SoundFormat::rate, SoundFormat::channels};
        m_stream = pa_stream_new(m_context, m_name.constData(), &format, nullptr);
        if (!m_stream)
            return false;
        pa_stream_set_state_callback(m_stream, &Connection::streamChanged, this);
        pa_stream_set_write_callback(m_stream, &Connection::write, this);
        // The server keeps the buffer's worth in hand and asks for more as it plays; a learner's
        // own PULSE_LATENCY_MSEC still wins, as libpulse reads it here.
        const auto none = std::uint32_t(-1);
        const pa_buffer_attr buffer{none, std::uint32_t(pa_usec_to_bytes(kStreamBuffer.count() * PA_USEC_PER_MSEC, &format)),
                                    none, none, none};
        return pa_stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) == 0;
    }

    void changed()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_changes;
        }
        m_changed.notify_all();
    }

    static void contextChanged(pa_context* context, void* data)
    {
        auto* self = static_cast<Connection*>(data);
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY) {
            self->m_answered = true;
            // Asked before the stream is, so it is answered first: a refusal can name the server.
            forget(pa_context_get_server_info(context, &Connection::serverInfo, self));
        } else if (!PA_CONTEXT_IS_GOOD(state))
            self->m_lost = true;
        self->changed();
    }

    static void serverInfo(pa_context*, const pa_server_info* info, void* data)
    {
        auto* self = static_cast<Connection*>(data);
        if (!info)
            return;
        std::lock_guard lock(self->m_mutex);
        self->m_serverName = serverKind(info->server_name);
    }

    static void streamChanged(pa_stream* stream, void* data)
    {
        auto* self = static_cast<Connection*>(data);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
            self->m_lost = true;
        self->changed();
    }

    // The server asks for `bytes` more: the voice hands them over.
    static void write(pa_stream* stream, size_t bytes, void* data)
    {
        auto* self = static_cast<Connection*>(data);
        while (bytes > 0) {
            void* buffer = nullptr;
            size_t length = bytes;
            if (pa_stream_begin_write(stream, &buffer, &length) < 0 || !buffer)
                return;
            length -= length % SoundFormat::bytesPerFrame;
            if (length == 0) {
                pa_stream_cancel_write(stream);
                return;
            }
            self->m_voice.fill(static_cast<std::uint8_t*>(buffer), length);
            if (pa_stream_write(stream, buffer, length, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            bytes -= std::min(bytes, length);
        }
    }

    QByteArray m_name;
    Voice& m_voice;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_mainloop_api* m_api = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    std::atomic<bool> m_answered = false;
    std::atomic<bool> m_lost = false;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    unsigned m_changes = 0;
    QString m_serverName;
};

PulseStream::PulseStream(const QByteArray& name, Voice& voice) : m_name(name), m_voice(voice) {}

PulseStream::~PulseStream() { close(); }

PulseAnswer PulseStream::open(std::chrono::milliseconds patience, QString* reason, std::stop_token stop)
{
    if (m_open)
        return PulseAnswer::Open;
    const auto deadline = SteadyClock::now() + patience;
    int error = PA_OK;
    std::optional<PulseAnswer> answer;
    if (!m_connection) {
        m_connection = std::make_unique<Connection>(m_name, m_voice);
        answer = m_connection->connect(&error);
    }
    while (!answer) {
        const unsigned seen = m_connection->changesSoFar();
        answer = m_connection->step(&error);
        if (!answer && !m_connection->waitForChange(seen, deadline, stop)) {
            // Not answered yet: the connection stays, and the next call waits on it again.
            learnServerName();
            *reason = reasonFor(PulseAnswer::NoAnswer, error, m_serverName);
            return PulseAnswer::NoAnswer;
        }
    }
    learnServerName();
    if (*answer == PulseAnswer::Open) {
        m_open = true;
        return *answer;
    }
    close();
    *reason = reasonFor(*answer, error, m_serverName);
    return *answer;
}

void PulseStream::close()
{
    m_connection.reset();
    m_open = false;
    m_resting = false;
}

void PulseStream::rest()
{
    if (!m_open || m_resting)
        return;
    m_connection->setCorked(true);
    m_resting = true;
}

void PulseStream::wake()
{
    if (!m_resting)
        return;
    m_connection->setCorked(false);
    m_resting = false;
}

void PulseStream::learnServerName()
{
    if (const QString name = m_connection->serverName(); !name.isEmpty())
        m_serverName = name;
}

QString PulseStream::serverName() const
{
    return m_serverName.isEmpty() ? QStringLiteral("the sound server") : m_serverName;
}

bool PulseStream::isLost() const { return m_open && m_connection->isLost(); }

} // namespace kz
