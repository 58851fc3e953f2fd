/*
 * Turns database values into plain texts and numbers, builds placeholder lists for bound queries,
 * and opens databases answering with a bool in place of a dao::Error.
 */
#include "orders/Letture.h"

#include "base/Globals.h"
#include "base/Motivo.h"
#include "platform/Paths.h"

namespace orders {

QString Testo(const QVariant& v) {
    return dao::isNull(v) ? QString() : v.toString();
}

int Intero(const QVariant& v) {
    if (dao::isNull(v)) return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    // A text that is no whole number counts as 0, just like a Null.
    return ok ? n : 0;
}

double Numero(const QVariant& v) {
    if (dao::isNull(v)) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

QString Segnaposti(qsizetype n) {
    QString s;
    s.reserve(n * 2);
    // The comma precedes each mark but the first: 2 gives "?,?", 0 gives the empty text.
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

bool ApriDatabase(const QString& percorsoWindows, bool solaLettura, const QString& modulo,
                  const QString& procedura, dao::Database& db, QString* errore, QString* parole) {
    try {
        db = dao::Database::open(platform::Paths::toHost(percorsoWindows), dao::OpenOptions{solaLettura, false});
        return true;
    } catch (const dao::Error& e) {
        // On success errore and parole are left as the caller had them.
        const QString testo = QStringLiteral("ERRORE %1 : %2").arg(e.number()).arg(e.description());
        frame::Log(modulo, procedura, testo);
        if (errore) *errore = testo;
        if (parole) *parole = frame::Parole(frame::GuastoDi(e));
        return false;
    }
}

}  // namespace orders
