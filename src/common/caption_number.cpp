/*
 * Reads a game label's number strictly with QString::toInt, or leniently with the record parser,
 * giving 0 when it finds none.
 */
#include "common/caption_number.h"

#include <QLabel>

#include "records/records.h"

namespace kz {

int wholeCaptionNumber(const QLabel* label) { return label->text().trimmed().toInt(); }

qint64 leadingCaptionNumber(const QLabel* label) { return parseRecord(label->text().toUtf8()).value_or(0); }

void addToCaption(QLabel* label, int delta) { label->setText(QString::number(wholeCaptionNumber(label) + delta)); }

} // namespace kz
