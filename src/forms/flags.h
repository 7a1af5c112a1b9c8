#pragma once

#include <QWidget>

namespace kz {

// A control's own visible and enabled flags, whatever its window shows: a dialog reads a game's
// flags after the game hid itself.
inline bool ownVisible(const QWidget* control) { return !control->isHidden(); }
inline bool ownEnabled(const QWidget* control) { return !control->testAttribute(Qt::WA_ForceDisabled); }

} // namespace kz
