#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

// The music symbols of the symbols games, each engraved alone in one ink on a white ground: note
// heads, flags, rests, accidentals and clefs from the music font; stems, dots, staff lines, the
// slur and the triplet's arc drawn. Each picture is painted once per symbol, ink and size and
// shared.
namespace kz::notation {

enum class Sign {
    WholeNote,
    DottedHalfNote,
    HalfNote,
    DottedQuarterNote,
    QuarterNote,
    DottedEighthNote,
    EighthNote,
    SixteenthNote,
    ThirtySecondNote,
    SixtyFourthNote,
    WholeRest,
    HalfRest,
    QuarterRest,
    EighthRest,
    SixteenthRest,
    ThirtySecondRest,
    SixtyFourthRest,
    Natural,
    Sharp,
    Flat,
    DoubleSharp,
    DoubleFlat,
    TrebleClef,
    BassClef,
    CClef,
    EmptyStaff,
    Slur,
    Triplet,
};

// The sign centred in a picture of `size` pixels, as large as its kind allows: notes and rests
// share one staff-space size so they read as one engraved set; every sign keeps a white margin.
QPixmap signPicture(Sign sign, const QColor& ink, QSize size);

} // namespace kz::notation
