#include "forms/session_end.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace kz {

namespace {

constexpr std::array kEndingSignals{SIGTERM, SIGHUP, SIGINT};

// The write end of the one EndingSignals' pipe, for the handler, which may touch nothing else.
volatile sig_atomic_t g_signalPipe = -1;
std::array<struct sigaction, kEndingSignals.size()> g_previous{};

void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    // A full pipe already holds a signal not yet handled: this one changes nothing.
    (void)!::write(g_signalPipe, &byte, 1);
    errno = saved;
}

// The call of the ExitHook in scope; exit() takes a plain function.
const std::function<void()>* g_onExit = nullptr;

void runExitHook()
{
    // Once only, even if the call itself ends in exit().
    if (const std::function<void()>* onExit = std::exchange(g_onExit, nullptr))
        (*onExit)();
}

} // namespace

EndingSignals::EndingSignals(std::function<void()> onEnd) : m_onEnd(std::move(onEnd))
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their usual effect
    g_signalPipe = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndingSignals::drain);
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART; // the other threads' system calls go on undisturbed
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        ::sigaction(kEndingSignals[i], &action, &g_previous[i]);
}

EndingSignals::~EndingSignals()
{
    if (m_pipe[0] < 0)
        return;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
        ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    g_signalPipe = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void EndingSignals::drain()
{
    char bytes[16];
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    m_onEnd();
}

ExitHook::ExitHook(std::function<void()> onExit) : m_onExit(std::move(onExit))
{
    static const bool registered = std::atexit(runExitHook) == 0;
    if (registered)
        g_onExit = &m_onExit;
}

ExitHook::~ExitHook()
{
    if (g_onExit == &m_onExit)
        g_onExit = nullptr;
}

} // namespace kz
