#pragma once

#include <QtGlobal>
#include <limits>

namespace kz {

// The values a record may hold and still count; anything else in the file is no progress to keep.
// By default the 32-bit range, all that a record's reader reads back.
struct RecordRange {
    qint64 least = std::numeric_limits<qint32>::min();
    qint64 most = std::numeric_limits<qint32>::max();
    bool contains(qint64 value) const { return value >= least && value <= most; }
};

} // namespace kz
