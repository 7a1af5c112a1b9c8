#include "forms/session_end.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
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

} // namespace

struct ExitHook::Calls {
    std::function<void()> onExit;
    std::function<void()> onExitElsewhere;
    std::thread::id thread = std::this_thread::get_id();
};

namespace {

// The calls of the ExitHook in scope; exit() takes a plain function.
std::atomic<const ExitHook::Calls*> g_exitCalls{nullptr};

void runExitHook()
{
    // Once only, even if the call itself ends in exit().
    const ExitHook::Calls* calls = g_exitCalls.exchange(nullptr);
    if (!calls)
        return;
    if (std::this_thread::get_id() == calls->thread)
        calls->onExit();
    else
        calls->onExitElsewhere();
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
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        const int number = kEndingSignals[i];
        if (::sigaction(number, nullptr, &g_previous[i]) != 0)
            continue;
        if (number != SIGTERM && g_previous[i].sa_handler == SIG_IGN)
            continue; // started so as to outlive its terminal
        if (::sigaction(number, &action, nullptr) == 0)
            m_taken |= 1u << i;
    }
}

EndingSignals::~EndingSignals()
{
    if (m_pipe[0] < 0)
        return;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (m_taken & (1u << i))
            ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    }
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

ExitHook::ExitHook(std::function<void()> onExit, std::function<void()> onExitElsewhere)
    : m_calls(new Calls{std::move(onExit), std::move(onExitElsewhere)})
{
    static const bool registered = std::atexit(runExitHook) == 0;
    if (registered)
        g_exitCalls = m_calls.get();
}

ExitHook::~ExitHook()
{
    const ExitHook::Calls* ours = m_calls.get();
    g_exitCalls.compare_exchange_strong(ours, nullptr);
}

} // namespace kz
