#include "common/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <limits>

namespace kz {

std::optional<qint32> parseRecord(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    const bool negative = i < bytes.size() && bytes[i] == '-';
    if (negative)
        ++i;
    const qsizetype firstDigit = i;
    qint64 magnitude = 0;
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
        magnitude = magnitude * 10 + (bytes[i] - '0');
        if (magnitude > limit)
            return std::nullopt;
        ++i;
    }
    if (i == firstDigit)
        return std::nullopt;
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

QByteArray formatRecord(qint64 value) { return QByteArray::number(value) + "\r\n"; }

qint32 lire_nombre(const QString& path, qint32 defaultValue)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue;
    return parseRecord(file.readLine(64)).value_or(defaultValue);
}

bool ecrire_nombre(const QString& path, qint64 value)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(formatRecord(value)) >= 0 && file.commit();
    if (!written) {
        std::fprintf(stderr, "Kadenzola: could not save %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        file.cancelWriting();
    }
    return written;
}

void ensureRecordFolders()
{
    QDir here;
    here.mkpath(QStringLiteral("niveaux"));
    here.mkpath(QStringLiteral("scores"));
}

} // namespace kz
