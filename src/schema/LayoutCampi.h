#pragma once
// The column and index makers every base layout is written with, so that a text, a memo or a
// counter means the same in each database's layout.

#include "platform/dao/Dao.h"

#include <QString>

namespace schema::campi {

using dao::FieldInfo;
using dao::IndexInfo;

// Text that takes the empty text, as every text field of a new table does.
inline FieldInfo Text(const QString& name, int size) {
    return FieldInfo(name, dao::dbText, size).zeroLength();
}
inline FieldInfo Memo(const QString& name) {
    return FieldInfo(name, dao::dbMemo).zeroLength();
}
inline FieldInfo Long(const QString& name) {
    return FieldInfo(name, dao::dbLong);
}
inline FieldInfo Integer(const QString& name) {
    return FieldInfo(name, dao::dbInteger);
}
inline FieldInfo Boolean(const QString& name) {
    return FieldInfo(name, dao::dbBoolean);
}
inline FieldInfo Double(const QString& name) {
    return FieldInfo(name, dao::dbDouble);
}
inline FieldInfo Date(const QString& name) {
    return FieldInfo(name, dao::dbDate);
}
inline FieldInfo Counter(const QString& name) {
    return FieldInfo(name, dao::dbLong).counter();
}
inline IndexInfo PrimaryKey(const QString& fields) {
    return IndexInfo("PrimaryKey", fields, true, true);
}

}  // namespace schema::campi
