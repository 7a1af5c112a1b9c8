#pragma once

#include <QString>

#include "forms/edition.h"

namespace kz {

// A text as each edition words it, in UTF-8.
struct EditionText {
    const char* english;
    const char* french;

    const char* in(Edition edition) const { return byEdition(edition, english, french); }
    QString text(Edition edition) const { return QString::fromUtf8(in(edition)); }
};

} // namespace kz
