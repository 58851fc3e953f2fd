#pragma once
// A field of a warehouse reply line made into the value of its column, by the column's type:
// numbers with the decimal comma and the point between thousands (never the machine's locale),
// dates as yyyymmdd, a blank number or date as Null. A text that does not convert throws
// dao::Error, so the line takes the error path as an engine error would.

#include <QString>
#include <QVariant>

#include <optional>

namespace DwhNT {

// type: a dao field type code. column names the column in the error text.
QVariant ConvertiCampoDwh(const QString& testo, int tipo, const QString& colonna);

// A number text read as the host writes it; nullopt when it is not a number, 0 when blank.
std::optional<double> NumeroDwh(QStringView testo);

}  // namespace DwhNT
