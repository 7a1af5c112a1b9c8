#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kz {

// Turns the signals that end a program from outside (SIGTERM as a session ends, SIGHUP as its
// terminal goes, SIGINT for Ctrl+C) into a call on the UI thread, so the program ends through its
// own shut-down rather than at once. A signal goes through a pipe the event loop watches, since a
// signal handler may do next to nothing. One at a time; the signals' previous handling comes back
// when it goes.
class EndingSignals : public QObject {
public:
    explicit EndingSignals(std::function<void()> onEnd);
    ~EndingSignals() override;

private:
    void drain();

    std::function<void()> m_onEnd;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

// Calls `onExit` when something calls exit() while it is in scope, as Qt does when the display's
// connection is lost: the program's own end never runs then, and what it must not skip can run
// here. One at a time.
class ExitHook {
public:
    explicit ExitHook(std::function<void()> onExit);
    ~ExitHook();
    ExitHook(const ExitHook&) = delete;
    ExitHook& operator=(const ExitHook&) = delete;

private:
    std::function<void()> m_onExit;
};

} // namespace kz
