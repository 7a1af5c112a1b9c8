#pragma once

#include <QList>
#include <QString>

namespace kz {

// Every sound number the program carries: the effects, then the note pitches.
QList<int> programSoundNumbers();

// Where a sound is carried inside the program: ":/sounds/NNN.wav".
QString soundResource(int number);

} // namespace kz
