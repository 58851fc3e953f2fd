#pragma once
// Small reading helpers shared by the order record and the look-ups: values that may be Null,
// the databases they open, and the placeholders of a bound list.

#include "platform/dao/Dao.h"

#include <QString>
#include <QVariant>

namespace orders {

// A Null reads as the empty text, and as 0.
QString Testo(const QVariant& v);
int Intero(const QVariant& v);
double Numero(const QVariant& v);

// "?,?,?" for n bound values.
QString Segnaposti(qsizetype n);

// Opens a database by its Windows path. A failure goes to the session log under module and
// procedure and the answer is false; errore gets the engine's text, parole the user's words.
bool ApriDatabase(const QString& percorsoWindows, bool solaLettura, const QString& modulo,
                  const QString& procedura, dao::Database& db, QString* errore = nullptr,
                  QString* parole = nullptr);

}  // namespace orders
