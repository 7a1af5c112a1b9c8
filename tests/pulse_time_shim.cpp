// Loaded into a test's child with LD_PRELOAD: every timer that libpulse sets on a threaded main
// loop falls due KZ_PULSE_TIME_SCALE times sooner (30 unless set), so a test sees libpulse's 30 s
// give-up on a server that does not answer pass in a second of real time. Only libpulse's timers
// are hurried: the program's own clock, its waits and the sound itself keep real time.
// With KZ_PULSE_TIMER_LOG set, a line is added to that file for each timer set ("new") and each one
// set again ("again"), so that a test sees which timers ran and which were put off.

#include <pulse/mainloop-api.h>
#include <pulse/rtclock.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// libpulse marks a time on the monotonic clock with this bit of tv_usec; others are wall clock.
constexpr suseconds_t kMonotonic = suseconds_t(1) << 30;

using TimeNew = pa_time_event* (*)(pa_mainloop_api*, const struct timeval*, pa_time_event_cb_t, void*);
using TimeRestart = void (*)(pa_time_event*, const struct timeval*);

// Every main loop of libpulse's has the same calls.
TimeNew g_timeNew = nullptr;
TimeRestart g_timeRestart = nullptr;

pa_usec_t scale()
{
    static const pa_usec_t factor = [] {
        const char* given = std::getenv("KZ_PULSE_TIME_SCALE");
        const long value = given ? std::strtol(given, nullptr, 10) : 0;
        return value > 0 ? pa_usec_t(value) : pa_usec_t(30);
    }();
    return factor;
}

void logTimer(const char* line)
{
    static const int log = [] {
        const char* path = std::getenv("KZ_PULSE_TIMER_LOG");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    if (log >= 0 && ::write(log, line, std::strlen(line)) < 0)
        return;
}

// The same moment, brought `scale()` times nearer to now on its own clock.
timeval sooner(const timeval& when)
{
    timeval due = when;
    const bool monotonic = due.tv_usec & kMonotonic;
    due.tv_usec &= ~kMonotonic;
    timeval wall{};
    const pa_usec_t now = monotonic ? pa_rtclock_now() : pa_timeval_load(pa_gettimeofday(&wall));
    if (const pa_usec_t at = pa_timeval_load(&due); at > now)
        pa_timeval_store(&due, now + (at - now) / scale());
    if (monotonic)
        due.tv_usec |= kMonotonic;
    return due;
}

pa_time_event* soonerTimeNew(pa_mainloop_api* api, const struct timeval* when, pa_time_event_cb_t callback, void* data)
{
    if (!when)
        return g_timeNew(api, when, callback, data);
    logTimer("new\n");
    const timeval due = sooner(*when);
    return g_timeNew(api, &due, callback, data);
}

void soonerTimeRestart(pa_time_event* event, const struct timeval* when)
{
    if (!when)
        return g_timeRestart(event, when);
    logTimer("again\n");
    const timeval due = sooner(*when);
    g_timeRestart(event, &due);
}

} // namespace

extern "C" pa_mainloop_api* pa_threaded_mainloop_get_api(pa_threaded_mainloop* loop)
{
    using GetApi = pa_mainloop_api* (*)(pa_threaded_mainloop*);
    static const auto real = reinterpret_cast<GetApi>(dlsym(RTLD_NEXT, "pa_threaded_mainloop_get_api"));
    pa_mainloop_api* api = real(loop);
    if (api && api->time_new != &soonerTimeNew) {
        g_timeNew = api->time_new;
        g_timeRestart = api->time_restart;
        api->time_new = &soonerTimeNew;
        api->time_restart = &soonerTimeRestart;
    }
    return api;
}
