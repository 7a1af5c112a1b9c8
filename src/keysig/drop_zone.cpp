#include "keysig/drop_zone.h"

#include <algorithm>
#include <cmath>

namespace kz::drag {

namespace {
float bound(int place, int offset) { return static_cast<float>(double(place) + offset); }
} // namespace

bool zone_depot(float left, float top, int pictureLeft, int pictureTop, const DropZone& zone)
{
    return left > bound(pictureLeft, zone.a) && left < bound(pictureLeft, zone.b) &&
           top > bound(pictureTop, zone.c) && top < bound(pictureTop, zone.d);
}

qint16 grabPoint(double twips)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<qint16>(std::clamp(std::nearbyint(twips), -32768.0, 32767.0));
}

} // namespace kz::drag
