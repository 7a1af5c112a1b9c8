// The cost of one step of the chase: both sprites moved in twips and the two end tests, with an
// arrival (3 points, the note sent again, a life) every 17 steps, on the shown game window; then
// the same with the window repainted after each step, as the screen shows it.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "forms/timer.h"
#include "reading_fixture.h"

using namespace kz;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::TrebleGame game;
    game.launch(4);
    game.env.random().pushDraw(18, 20, 7);
    game.play();
    Timer* step = game.timer(QStringLiteral("Timer_pacman"));

    const auto measure = [&](const char* what, int steps, bool repaint) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < steps; ++i) {
            emit step->tick();
            if (repaint)
                app.processEvents();
        }
        std::printf("chase step%s: %.2f us per step (target under 1000 us)\n", what,
                    timer.nsecsElapsed() / 1000.0 / steps);
    };
    measure("", 200000, false);
    measure(", repainted", 5000, true);
    return 0;
}
