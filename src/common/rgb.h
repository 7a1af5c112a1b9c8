#pragma once

#include <QColor>

namespace kz {

// A colour as a table gives it: red, green and blue, each 0 to 255.
struct Rgb {
    int red;
    int green;
    int blue;

    QColor color() const { return QColor(red, green, blue); }
};

} // namespace kz
