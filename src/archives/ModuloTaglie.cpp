/*
 * Turns a size grid into one line of text and back, and keeps the Taglie table of the database
 * that DatabaseAziendaCorrente names. A save takes the text form, parses it with LeggiTestoTaglia
 * and, for a change, seeks the row by its trimmed code through PrimaryKey. Each operation opens
 * the database anew, so it works on the company current at that call. The two writes turn a
 * dao::Error into false and its text, while CaricaTaglie lets it reach the caller.
 */
#include "archives/ModuloTaglie.h"

#include "archives/GlobaliArticoli.h"
#include "platform/dao/Dao.h"

using namespace Qt::StringLiterals;

namespace ModuloTaglie {

namespace {

QString Colonna(int i) {
    // Columns count from 1 and the array from 0: index 0 gives Taglia1, index 14 gives Taglia15.
    return u"Taglia"_s + QString::number(i + 1);
}

}  // namespace

QString TestoTaglia(const Taglia& t) {
    QString out = t.codice.trimmed() + u"|"_s;
    for (const QString& s : t.taglie) out += s.trimmed() + u"|"_s;
    return out;
}

std::optional<Taglia> LeggiTestoTaglia(const QString& testo) {
    const QStringList parti = testo.split(QLatin1Char('|'));
    // The code, fifteen sizes and the empty piece after the closing bar make 17; a bar typed
    // inside a field makes 18 and is refused.
    if (parti.size() != kTaglie + 2) return std::nullopt;
    Taglia t;
    t.codice = parti[0];
    for (int i = 0; i < kTaglie; ++i) t.taglie[i] = parti[i + 1];
    return t;
}

bool DatiSufficienti(const Taglia& t) {
    if (t.codice.trimmed().isEmpty()) return false;
    for (const QString& s : t.taglie)
        if (!s.trimmed().isEmpty()) return true;
    return false;
}

bool SalvaTaglia(const QString& testo, bool modifica, QString* errore) {
    const auto t = LeggiTestoTaglia(testo);
    if (!t) {
        if (errore) *errore = u"Testo della taglia non valido."_s;
        return false;
    }
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = db.openTable(u"Taglie"_s);
        rs.setIndex(u"PrimaryKey"_s);
        if (modifica) {
            rs.seek(u"="_s, t->codice.trimmed());
            // Thrown here to leave by the same catch as the engine's own errors.
            if (rs.noMatch()) throw dao::Error(dao::errNoCurrentRecord, u"Taglia non piu' presente."_s);
            rs.edit();
        } else {
            rs.addNew();
            // The key is written for a new row only, so a change cannot rename a grid.
            rs.setValue(u"Codice"_s, t->codice.trimmed());
        }
        for (int i = 0; i < kTaglie; ++i) rs.setValue(Colonna(i), t->taglie[i]);
        rs.update();
        return true;
    } catch (const dao::Error& e) {
        if (errore) *errore = e.description();
        return false;
    }
}

bool EliminaTaglia(const QString& codice, QString* errore) {
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = db.openTable(u"Taglie"_s);
        rs.setIndex(u"PrimaryKey"_s);
        rs.seek(u"="_s, codice.trimmed());
        if (rs.noMatch()) throw dao::Error(dao::errNoCurrentRecord, u"Taglia non piu' presente."_s);
        rs.remove();
        return true;
    } catch (const dao::Error& e) {
        if (errore) *errore = e.description();
        return false;
    }
}

std::vector<Taglia> CaricaTaglie() {
    std::vector<Taglia> out;
    auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
    auto rs = db.openTable(u"Taglie"_s);
    rs.setIndex(u"PrimaryKey"_s);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Taglia t;
        t.codice = rs.value(u"Codice"_s).toString();
        for (int i = 0; i < kTaglie; ++i) t.taglie[i] = rs.value(Colonna(i)).toString();
        out.push_back(t);
    }
    return out;
}

}  // namespace ModuloTaglie
