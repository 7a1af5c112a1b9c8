// How long a play() call holds the UI thread, with every sound loaded (target: under 1 ms).
// It measures the programs' player, whose sounds play on their own thread, and, for comparison,
// the same sounds played straight from the UI thread.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "sound/sound_bank.h"
#include "sound/sound_output.h"
#include "sound/sound_player.h"

using namespace kz;

namespace {

constexpr int kCalls = 200;
constexpr int kGapMs = 5; // a fast learner's clicks are further apart; the sounds still cut each other

struct Timings {
    double median, p99, max; // milliseconds
};

Timings measure(const std::function<void(int)>& play)
{
    const QList<int> numbers = programSoundNumbers();
    std::vector<double> ms;
    for (int i = 0; i < kCalls; ++i) {
        QElapsedTimer timer;
        timer.start();
        play(numbers[i % numbers.size()]);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        QTest::qWait(kGapMs);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back()};
}

void report(const char* what, const Timings& t)
{
    std::printf("  %-34s median %.3f ms, 99th %.3f ms, max %.3f ms over %d calls\n", what, t.median, t.p99,
                t.max, kCalls);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SoundPlayer player;
    player.load();
    const bool ready = QTest::qWaitFor([&] { return player.output() != SoundPlayer::Output::Probing; }, 5000) &&
                       player.output() == SoundPlayer::Output::Ready;
    std::printf("bench_sound: play() on the UI thread (target under 1 ms); audio output: %s\n",
                ready ? "ready" : "none, the player is silent");
    const Timings programs = measure([&](int number) { player.play(number); });
    report("the programs' player:", programs);
    player.shutDown();

    if (ready) {
        const SoundBank bank = SoundBank::load(programSoundNumbers());
        SoundOutput direct(QStringLiteral("bench"));
        QString reason;
        if (direct.open(&reason))
            report("the output on the UI thread:", measure([&](int number) { direct.play(bank.find(number)); }));
    }
    std::printf("  %s\n", programs.max < 1.0 ? "within the target" : "OVER THE TARGET");
    return 0;
}
