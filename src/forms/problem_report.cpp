/*
 * Writes a prefixed line, encoded in the locale's 8-bit set, to stderr and flushes it; errno
 * values become text through strerror.
 */
#include "forms/problem_report.h"

#include <cstdio>
#include <cstring>

namespace kz {

void reportProblem(const QString& line)
{
    const QByteArray text = QStringLiteral("Kadenzola: %1\n").arg(line).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}

QString systemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace kz
