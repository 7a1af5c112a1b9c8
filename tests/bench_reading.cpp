// The cost of one turn of the reading game: a learner's click on the right answer picture, judged,
// and the next note drawn, shown and sounded.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "reading_fixture.h"

using namespace kz;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::TrebleGame game;
    QList<QLabel*> notes;
    for (int row = 0; row < int(game.clef().rows.size()); ++row)
        notes.append(game.note(row));
    QList<QWidget*> pictures;
    for (int n = 0; n < reading::kNoteNameCount; ++n)
        pictures.append(game.control<QWidget>(test::TrebleGame::pictureOf(reading::NoteName(n))));

    for (int level : {1, 2, 3}) {
        game.launch(level);
        game.play();
        constexpr int kTurns = 20000;
        qint64 spent = 0;
        for (int i = 0; i < kTurns; ++i) {
            int current = 0;
            while (notes[current]->isHidden())
                ++current;
            QWidget* right = pictures[int(game.clef().rows[current].name)];
            game.env.random().push((i % 97) / 97.0);
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(right, Qt::LeftButton);
            spent += timer.nsecsElapsed();
        }
        game.env.sound().clear();
        std::printf("reading turn, level %d: %.1f us per right answer (target under 1000 us)\n", level,
                    spent / 1000.0 / kTurns);
    }
    return 0;
}
