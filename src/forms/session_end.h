#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace kz {

// Turns the signals that end a program from outside (SIGTERM as a session ends, SIGHUP as its
// terminal goes, SIGINT for Ctrl+C) into a call on the UI thread, so the program ends through its
// own shut-down rather than at once. A signal goes through a pipe the event loop watches, since a
// signal handler may do next to nothing. SIGHUP and SIGINT that the program was started with
// ignored, as `nohup` and a shell's `trap '' HUP INT` start it, are left ignored: whoever started
// it so meant it to outlive its terminal. One at a time; the signals' previous handling comes back
// when it goes.
class EndingSignals : public QObject {
public:
    explicit EndingSignals(std::function<void()> onEnd);
    ~EndingSignals() override;

private:
    void drain();

    std::function<void()> m_onEnd;
    int m_pipe[2] = {-1, -1};
    unsigned m_taken = 0; // one bit a signal taken over
    QSocketNotifier* m_notifier = nullptr;
};

// Calls `onExit` when something calls exit() on the thread that made the hook while it is in
// scope, as Qt does when the display's connection is lost: the program's own end never runs then,
// and what it must not skip can run here. An exit() on any other thread calls `onExitElsewhere`
// instead, which must touch nothing that belongs to the hook's thread: that thread still runs.
// One at a time.
class ExitHook {
public:
    ExitHook(std::function<void()> onExit, std::function<void()> onExitElsewhere);
    ~ExitHook();
    ExitHook(const ExitHook&) = delete;
    ExitHook& operator=(const ExitHook&) = delete;

    struct Calls;

private:
    std::unique_ptr<Calls> m_calls;
};

} // namespace kz
