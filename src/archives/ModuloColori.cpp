/*
 * Keeps one table of alphanumeric colours and series, split by serial, and a second table of
 * article-colour links. Each operation opens the current company's database for itself, so no
 * state is carried between calls. A dialog typically takes a number from SerialDisponibile or an
 * entry from LeggiColore, then hands the edited values to RegistraColore, which checks everything
 * again. Saves report refusals and database errors in a message box and answer false, while reads
 * only log database errors and return a fallback.
 */
#include "archives/ModuloColori.h"

#include "archives/GlobaliArticoli.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace ModuloColori {

namespace {

constexpr int kStileErrore = platform::vbCritical | platform::vbSystemModal;
constexpr qint32 kUltimoSerialColore = 799999;
// This value itself is neither kind on save: colours end at 799999 and series begin at 800001.
constexpr qint32 kLimiteSerie = 800000;

// Answers false so that a check can show its message and leave the caller in one return statement.
bool Rifiuta(const QString& testo) {
    Msg::Messaggio(testo, kStileErrore);
    return false;
}

// A seek works on the current index, so the index is set here, before any caller looks up a
// serial.
dao::Recordset TabellaPerSerial(dao::Database& db) {
    auto rs = db.openTable(u"ColoriAlfanumerici"_s);
    rs.setIndex(u"Serial"_s);
    return rs;
}

}  // namespace

std::optional<qint32> ValoreSerial(const QString& testo) {
    double v = 0;
    try {
        v = vb::Val(testo.trimmed());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The range is tested before the cast, because converting a double that does not fit qint32 is
    // undefined. "12.5" fails the floor comparison, and 2147483648 fails the upper limit.
    if (v != std::floor(v) || v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return static_cast<qint32>(v);
}

bool CodiceNumerico(const QString& codice) {
    return vb::IsNumeric(codice.trimmed());
}

// The number is a proposal and nothing reserves it, so RegistraColore looks the serial up again
// when saving. A failed read is logged and gives the same first number as an empty range.
QString SerialDisponibile(bool serie) {
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        const QVariant massimo =
            db.scalar(serie ? u"SELECT Max(Serial) FROM ColoriAlfanumerici WHERE Serial > 800000"_s
                            : u"SELECT Max(Serial) FROM ColoriAlfanumerici WHERE Serial < 800000"_s);
        // Max over no rows is Null, which falls through to the first number of the kind. The sum
        // is made in 64 bits, so a highest serial of 2147483647 gives 2147483648 instead of
        // overflowing, and ValoreSerial then refuses it.
        if (!dao::isNull(massimo)) return QString::number(massimo.toLongLong() + 1);
    } catch (const dao::Error& e) {
        frame::Log(u"ModuloColori"_s, u"SerialDisponibile"_s, e.description());
    }
    return serie ? QString::number(kPrimoSerialSerie) : u"1"_s;
}

std::optional<VoceColore> LeggiColore(const QString& serial) {
    const auto valore = ValoreSerial(serial);
    if (!valore) return std::nullopt;
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = TabellaPerSerial(db);
        rs.seek(u"="_s, *valore);
        if (rs.noMatch()) return std::nullopt;
        // The serial goes back as the caller's text, not as the parsed number: "12AB" finds entry
        // 12 and returns "12AB".
        return VoceColore{rs.value(u"Colore"_s).toString(), rs.value(u"des_colore"_s).toString(), serial};
    } catch (const dao::Error& e) {
        frame::Log(u"ModuloColori"_s, u"LeggiColore"_s, e.description());
        return std::nullopt;
    }
}

bool RegistraColore(const VoceColore& voce, bool serie, bool modifica, const QString& serialOriginale) {
    if (voce.codice.trimmed().isEmpty()) return Rifiuta(u"Codice Colore Obbligatorio !!"_s);
    // Only colours must be non-numeric; a series may have a code such as "100".
    if (!serie && CodiceNumerico(voce.codice)) return Rifiuta(u"il Codice Colore deve essere alfanumerico !!"_s);
    const auto valore = ValoreSerial(voce.serial);
    if (!valore) return Rifiuta(u"Il Serial deve essere un numero intero !!"_s);
    const qint32 serial = *valore;
    if (!serie) {
        if (serial == 0) return Rifiuta(u"Serial Colore Obbligatorio !!"_s);
        if (serial > kUltimoSerialColore) return Rifiuta(u"Il Serial non puo' essere superiore a 799.999 !!"_s);
    } else if (serial <= kLimiteSerie) {
        return Rifiuta(u"il Serial deve essere maggiore di 800.000 !!"_s);
    }
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = TabellaPerSerial(db);
        rs.seek(u"="_s, serial);
        // Kept in a variable because the change path seeks again and moves the recordset away from
        // this result.
        const bool trovato = !rs.noMatch();
        if (!modifica) {
            if (trovato) return Rifiuta(u"Serial Colore gia' esistente !!"_s);
            rs.addNew();
            rs.setValue(u"Colore"_s, voce.codice);
            // A series has no description, so its field is left untouched here and in a change.
            if (!serie) rs.setValue(u"des_colore"_s, voce.descrizione);
            rs.setValue(u"Serial"_s, serial);
            rs.update();
            return true;
        }
        // When 12 is changed to 15 and 15 exists, the save is refused. When 12 stays 12, the row
        // found is the entry itself and the save goes on.
        const auto originale = ValoreSerial(serialOriginale);
        // Another entry holding the new serial refuses it, for series as for colours.
        if (trovato && (!originale || *originale != serial)) return Rifiuta(u"Serial Colore gia' esistente !!"_s);
        if (!originale) return Rifiuta(u"Colore non trovato !!"_s);
        // The earlier seek was for the new serial, so the recordset must be moved to the old one
        // before editing. The code in Colore is not rewritten by a change.
        rs.seek(u"="_s, *originale);
        if (rs.noMatch()) return Rifiuta(u"Colore non trovato !!"_s);
        rs.edit();
        rs.setValue(u"Serial"_s, serial);
        if (!serie) rs.setValue(u"des_colore"_s, voce.descrizione);
        rs.update();
        return true;
    } catch (const dao::Error& e) {
        // The write can still hit a duplicate key after the lookup found none, for instance if
        // another station saved in between; it gets the same text as the lookup's refusal.
        Msg::Messaggio(e.number() == dao::errDuplicateKey ? u"Serial Colore gia' esistente !!"_s : e.description(),
                       kStileErrore);
        return false;
    }
}

QString FormattaColore(const QString& codice) {
    const QString c = codice.trimmed();
    if (!vb::IsNumeric(c)) return c;
    // The cut comes first because rightJustified pads but does not shorten. "123" becomes nine
    // blanks and "123"; "1234567890123" becomes "234567890123".
    return c.right(12).rightJustified(12, QLatin1Char(' '));
}

// The link is also an output: a new link returns with the colour key as stored and with blank type
// and cost turned into one space. In a change its article and colour must still be filled in, but
// the row is found by the two original values.
bool RegistraArtColore(LinkColore& link, bool modifica, const QString& articoloOriginale,
                       const QString& coloreOriginale) {
    // Cut before trimming, so leading blanks count among the 18 characters.
    const QString articolo = link.articolo.left(18).trimmed();
    if (articolo.isEmpty()) return Rifiuta(u"Codice Articolo Obbligatorio !!"_s);
    if (link.colore.trimmed().isEmpty()) return Rifiuta(u"Codice Colore Obbligatorio !!"_s);
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = db.openTable(u"Colori"_s);
        rs.setIndex(u"PrimaryKey"_s);
        if (!modifica) {
            const QString colore = FormattaColore(link.colore);
            // The new key is sought in its stored form, so "123" typed with or without surrounding
            // blanks meets the same existing link.
            rs.seek(u"="_s, QVariantList{articolo, colore});
            if (!rs.noMatch()) return Rifiuta(u"Articolo/Colore gia' esistente !!"_s);
            if (link.tipoColore.trimmed().isEmpty()) link.tipoColore = u" "_s;
            if (link.codiceCosto.trimmed().isEmpty()) link.codiceCosto = u" "_s;
            rs.addNew();
            rs.setValue(u"Articolo"_s, articolo);
            rs.setValue(u"Colore"_s, colore);
            rs.setValue(u"tipo_colore"_s, link.tipoColore);
            rs.setValue(u"codi_costo"_s, link.codiceCosto);
            rs.update();
            // Set only after the update succeeds, so a refused or failed save leaves the caller's
            // colour as typed.
            link.colore = colore;
            return true;
        }
        // The link is found by the key it was read with: a numeric colour an import stored
        // unaligned is found as stored, and its key is left as it is.
        rs.seek(u"="_s, QVariantList{articoloOriginale.trimmed(), coloreOriginale});
        if (rs.noMatch()) return Rifiuta(u"Articolo/Colore non piu' presente !!"_s);
        rs.edit();
        rs.setValue(u"tipo_colore"_s, link.tipoColore);
        rs.setValue(u"codi_costo"_s, link.codiceCosto);
        rs.update();
        return true;
    } catch (const dao::Error& e) {
        return Rifiuta(e.description());
    }
}

}  // namespace ModuloColori

namespace ModuloColori {

// A database error is logged and the lists filled up to that point are returned, so the result can
// be partial.
Elenchi CaricaColoriSerie() {
    Elenchi out;
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = db.openTable(u"ColoriAlfanumerici"_s);
        rs.setIndex(u"Colore"_s);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            // The comparison is strict, so a stored serial of exactly 800000 is listed with the
            // colours.
            const qint32 serial = rs.value(u"Serial"_s).toInt();
            (serial > 800000 ? out.serie : out.colori).emplace_back(rs.value(u"Colore"_s).toString(), serial);
        }
        auto legami = db.openTable(u"Colori"_s);
        legami.setIndex(u"PrimaryKey"_s);
        for (legami.moveFirst(); !legami.eof(); legami.moveNext())
            out.legami.push_back({legami.value(u"Articolo"_s).toString(), legami.value(u"Colore"_s).toString(),
                                  legami.value(u"tipo_colore"_s).toString(), legami.value(u"codi_costo"_s).toString()});
    } catch (const dao::Error& e) {
        frame::Log(u"ModuloColori"_s, u"CaricaColoriSerie"_s, e.description());
    }
    return out;
}

}  // namespace ModuloColori
