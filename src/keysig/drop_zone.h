#pragma once

#include <QtGlobal>

namespace kz::drag {

// Where a name may be dropped on its picture: its top-left corner (L, T) must lie strictly
// inside PL + a < L < PL + b and PT + c < T < PT + d, PL and PT being the picture's Left and Top.
struct DropZone {
    int a;
    int b;
    int c;
    int d;
};

// The drop test (`zone_depot`) of one picture. Places are single precision, as the window keeps
// them, and each bound is rounded to single precision before it is compared.
bool zone_depot(float left, float top, int pictureLeft, int pictureTop, const DropZone& zone);

// The grab point of a press: the pointer's place in the label, to the nearest whole twip with
// halves to even, kept in 16 bits.
qint16 grabPoint(double twips);

} // namespace kz::drag
