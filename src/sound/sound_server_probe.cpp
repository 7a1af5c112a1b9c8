#include "sound/sound_server_probe.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <optional>

namespace kz {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The audio system's own driver for the sound server copies the default output and input names
// without looking whether they are there: a server without them would crash it.
void takeServerInfo(pa_context*, const pa_server_info* info, void* answer)
{
    const auto named = [](const char* name) { return name && *name; };
    *static_cast<std::optional<SoundServerAnswer>*>(answer) =
        info && named(info->default_sink_name) && named(info->default_source_name) ? SoundServerAnswer::HasOutput
                                                                                   : SoundServerAnswer::NoOutput;
}

// One connection to the server on a main loop of its own, closed when it goes.
class ServerConnection {
public:
    explicit ServerConnection(const QByteArray& clientName)
        : m_loop(pa_mainloop_new()),
          m_context(m_loop ? pa_context_new(pa_mainloop_get_api(m_loop), clientName.constData()) : nullptr)
    {
    }
    ~ServerConnection()
    {
        if (m_request) {
            pa_operation_cancel(m_request);
            pa_operation_unref(m_request);
        }
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    SoundServerAnswer ask(std::chrono::milliseconds patience)
    {
        // A server started for this client would only hide that none runs.
        if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return SoundServerAnswer::NoServer;
        const auto deadline = SteadyClock::now() + patience;
        std::optional<SoundServerAnswer> answer;
        while (!answer) {
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (!PA_CONTEXT_IS_GOOD(state))
                return SoundServerAnswer::NoServer;
            if (state == PA_CONTEXT_READY && !m_request)
                m_request = pa_context_get_server_info(m_context, &takeServerInfo, &answer);
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - SteadyClock::now());
            if (left.count() <= 0)
                return SoundServerAnswer::NoAnswer;
            if (pa_mainloop_prepare(m_loop, int(left.count())) < 0 || pa_mainloop_poll(m_loop) < 0
                || pa_mainloop_dispatch(m_loop) < 0)
                return SoundServerAnswer::NoServer;
        }
        return *answer;
    }

private:
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_operation* m_request = nullptr;
};

} // namespace

SoundServerAnswer askSoundServer(const QByteArray& clientName, std::chrono::milliseconds patience)
{
    return ServerConnection(clientName).ask(patience);
}

} // namespace kz
