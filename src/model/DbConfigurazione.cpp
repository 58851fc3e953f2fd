/*
 * Gives the master-record classes their common route to the configuration database: open it, take
 * a table on its PrimaryKey, then seek a row to write, delete or read. The write and delete
 * helpers seek on the recordset's current index, so they need a recordset prepared as Tabella
 * does. Column reads go through Valore, which turns a failed read into Null, and the Leggi
 * overloads then refuse what does not fit their target. CancellaRiga runs the whole sequence on
 * the shared handle and sends failures to LogErrore.
 */
#include "model/DbConfigurazione.h"

#include "base/Globals.h"
#include "model/ErroreCollezione.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "schema/ModuleMainSchema.h"

#include <limits>

namespace DbConfigurazione {

QString Percorso() {
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione());
}

dao::Database Apri() {
    return dao::Database::open(Percorso());
}

dao::Database& ApriCondiviso() {
    // The old handle goes first, so a failed open leaves it empty rather than on another file.
    gDbCondiviso = dao::Database();
    gDbCondiviso = dao::Database::open(Percorso());
    return gDbCondiviso;
}

void ChiudiCondiviso() {
    gDbCondiviso.close();
    gDbCondiviso = dao::Database();
}

dao::Recordset Tabella(dao::Database& db, const QString& nome) {
    dao::Recordset rs = db.openTable(nome);
    rs.setIndex(QStringLiteral("PrimaryKey"));
    return rs;
}

// Leaves the recordset in add or edit mode without saving: the caller sets the columns, the key
// columns too for a new row, and then calls update().
bool AggiungiOModifica(dao::Recordset& rs, const QVariantList& chiave) {
    rs.seek(QStringLiteral("="), chiave);
    if (rs.noMatch()) {
        rs.addNew();
        return true;
    }
    rs.edit();
    return false;
}

bool Cancella(dao::Recordset& rs, const QVariantList& chiave) {
    rs.seek(QStringLiteral("="), chiave);
    // A missing row is no error here; only database failures throw.
    if (rs.noMatch()) return false;
    rs.remove();
    return true;
}

QVariant Valore(const dao::Recordset& rs, const QString& campo) {
    try {
        return rs.value(campo);
    } catch (const dao::Error&) {
        return QVariant();
    }
}

bool Leggi(const dao::Recordset& rs, const QString& campo, QString& valore) {
    const QVariant v = Valore(rs, campo);
    if (dao::isNull(v)) return false;
    valore = v.toString();
    return true;
}

bool Leggi(const dao::Recordset& rs, const QString& campo, int& valore) {
    const QVariant v = Valore(rs, campo);
    if (dao::isNull(v)) return false;
    bool ok = false;
    // Converting through 64 bits lets the range test see the real number: 3000000000 is refused
    // instead of wrapping to a negative int.
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    valore = int(n);
    return true;
}

bool Leggi(const dao::Recordset& rs, const QString& campo, qint16& valore) {
    int n = 0;
    // The int overload has already refused Null and non-numeric values. The tests here narrow the
    // range further: 40000 fits an int but exceeds 32767, so the answer is false and valore stays
    // as it was.
    if (!Leggi(rs, campo, n) || n < std::numeric_limits<qint16>::min() ||
        n > std::numeric_limits<qint16>::max())
        return false;
    valore = qint16(n);
    return true;
}

bool Leggi(const dao::Recordset& rs, const QString& campo, bool& valore) {
    const QVariant v = Valore(rs, campo);
    if (dao::isNull(v)) return false;
    valore = v.toBool();
    return true;
}

bool Leggi(const dao::Recordset& rs, const QString& campo, double& valore) {
    const QVariant v = Valore(rs, campo);
    if (dao::isNull(v)) return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return false;
    valore = d;
    return true;
}

void LogErrore(const QString& modulo, const QString& procedura, const std::exception& e) {
    // The two classes that carry an error number are tried first; any other exception has only its
    // what() text, read as UTF-8.
    if (const auto* d = dynamic_cast<const dao::Error*>(&e))
        frame::Log(modulo, procedura,
                   QStringLiteral("ERRORE %1 : %2").arg(d->number()).arg(d->description()));
    else if (const auto* c = dynamic_cast<const ErroreCollezione*>(&e))
        frame::Log(modulo, procedura,
                   QStringLiteral("ERRORE %1 : %2").arg(c->number()).arg(c->description()));
    else
        frame::Log(modulo, procedura, QStringLiteral("ERRORE : %1").arg(QString::fromUtf8(e.what())));
}

QString CartellaAzienda(const QString& codice) {
    // The picture "00" pads to two digits, so code " 3 " gives a folder ending in "\Azienda03".
    return gPercorsoDati + QStringLiteral("\\Azienda") + vb::Format(codice.trimmed(), QStringLiteral("00"));
}

bool CancellaRiga(const QString& tabella, const QVariantList& chiave, const QString& modulo,
                  const QString& procedura) {
    // Opening the database is inside the try, so a failed open is also logged and answered with
    // false.
    try {
        Condiviso condiviso;
        dao::Recordset rs = Tabella(condiviso.db(), tabella);
        // The answer of Cancella is dropped: true means that nothing failed, even when no row had
        // the key.
        Cancella(rs, chiave);
        return true;
    } catch (const std::exception& e) {
        LogErrore(modulo, procedura, e);
        return false;
    }
}

}  // namespace DbConfigurazione
