/*
 * Lists every sound number to carry: the three effects, then each note sound in table order, and
 * where each is stored.
 */
#include "sound/sound_list.h"

#include "sound/note_sounds.h"
#include "forms/sound.h"

namespace kz {

QList<int> programSoundNumbers()
{
    QList<int> numbers{SoundNumber::son_victoire, SoundNumber::son_bonne_reponse, SoundNumber::son_erreur};
    for (const NoteSound& note : noteSounds)
        numbers.append(note.number);
    return numbers;
}

QString soundResource(int number) { return QStringLiteral(":/sounds/%1.wav").arg(number); }

} // namespace kz
