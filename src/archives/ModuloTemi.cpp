/*
 * Reads and rewrites the Temi table, whose rows pair the serial of a theme with that of a
 * component, both serials of Articoli. CaricaTemi folds the rows into one entry per theme and
 * relies on the index order to keep a theme's rows together; SalvaTemi goes the other way, from a
 * flat list of pairs to rows. ArticoloDaCodice turns a code into the serial such a pair needs. All
 * three log a database error, but only SalvaTemi also reports it to its caller.
 */
#include "archives/ModuloTemi.h"

#include "archives/GlobaliArticoli.h"
#include "base/Globals.h"
#include "platform/dao/Dao.h"

#include <set>

using namespace Qt::StringLiterals;

namespace ModuloTemi {

QString TestoArticolo(const QString& codice, const QString& descrizione) {
    return codice.trimmed() + u" - "_s + descrizione.trimmed();
}

// An error ends the walk, not the result: the themes read before it are still returned, so a short
// or empty list can also mean a failure that the log tells.
std::vector<Tema> CaricaTemi() {
    std::vector<Tema> out;
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto temi = db.openTable(u"Temi"_s);
        temi.setIndex(u"PrimaryKey"_s);
        auto art = db.openTable(u"Articoli"_s);
        art.setIndex(u"Serial"_s);
        // Fills the record only when the serial is found, and moves only the cursor on Articoli,
        // so the walk over Temi keeps its place.
        auto cerca = [&](const QVariant& serial, ArticoloTema& a) {
            art.seek(u"="_s, serial);
            if (art.noMatch()) return false;
            a.serial = serial.toInt();
            a.testo = TestoArticolo(art.value(u"Articolo"_s).toString(), art.value(u"descrizione"_s).toString());
            return true;
        };
        // The theme at the back of the list, which the rows read now belong to; 0 when none is.
        qint32 ultimo = 0;
        for (temi.moveFirst(); !temi.eof(); temi.moveNext()) {
            const QVariant valore = temi.value(u"Serial"_s);
            const qint32 serial = valore.isNull() ? 0 : valore.toInt();
            // An import can leave a row with no theme (serial 0 or none): it belongs to nothing.
            if (serial == 0) {
                frame::Log(u"ModuloTemi"_s, u"CaricaTemi"_s,
                           u"Riga di Temi senza tema (Serial %1, Componente %2): ignorata"_s.arg(
                               valore.isNull() ? u"Null"_s : valore.toString(), temi.value(u"Componente"_s).toString()));
                continue;
            }
            // Rows (5,8), (5,9), (7,8) give theme 5 with components 8 and 9, then theme 7 with 8:
            // an entry starts where the serial changes.
            if (serial != ultimo) {
                Tema t;
                if (!cerca(valore, t.tema)) {
                    // Back at 0, the next row of the same missing theme is looked up and skipped
                    // again instead of joining the theme before it.
                    ultimo = 0;
                    continue;
                }
                out.push_back(t);
                ultimo = serial;
            }
            ArticoloTema c;
            // The list cannot be empty here: this row has just pushed its theme, or an earlier row
            // with the same serial did.
            if (cerca(temi.value(u"Componente"_s), c)) out.back().componenti.push_back(c);
        }
    } catch (const dao::Error& e) {
        frame::Log(u"ModuloTemi"_s, u"CaricaTemi"_s, e.description());
    }
    return out;
}

ArticoloTema ArticoloDaCodice(const QString& codice) {
    ArticoloTema a;
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto art = db.openTable(u"Articoli"_s);
        art.setIndex(u"PrimaryKey"_s);
        art.seek(u"="_s, codice.trimmed());
        if (!art.noMatch()) {
            a.serial = art.value(u"Serial"_s).toInt();
            a.testo = TestoArticolo(art.value(u"Articolo"_s).toString(), art.value(u"descrizione"_s).toString());
        }
    } catch (const dao::Error& e) {
        frame::Log(u"ModuloTemi"_s, u"ArticoloDaCodice"_s, e.description());
    }
    return a;
}

bool SalvaTemi(const std::vector<Coppia>& coppie, QString* errore) {
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        dao::Transaction tx(db);
        db.execute(u"DELETE FROM Temi"_s);
        auto rs = db.openTable(u"Temi"_s);
        std::set<std::pair<qint32, qint32>> scritte;
        for (const Coppia& c : coppie) {
            if (!scritte.insert({c.serial, c.componente}).second) continue;
            rs.addNew();
            rs.setValue(u"Serial"_s, c.serial);
            rs.setValue(u"Componente"_s, c.componente);
            rs.update();
        }
        rs.close();
        tx.commit();
        return true;
    } catch (const dao::Error& e) {
        if (errore) *errore = e.description();
        frame::Log(u"ModuloTemi"_s, u"SalvaTemi"_s, e.description());
        return false;
    }
}

}  // namespace ModuloTemi
