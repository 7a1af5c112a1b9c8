#pragma once

#include <QString>

namespace kz {

// Tells what went wrong in one line on standard error, prefixed with the program's name. It goes
// straight to the stream, past Qt's message handlers, so no handler holds it back or folds it in
// with Qt's own messages.
void reportProblem(const QString& line);

// What the system says of an errno value, for a report.
QString systemErrorText(int error);

} // namespace kz
