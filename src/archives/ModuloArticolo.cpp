/*
 * Saves the article card and maintains the price rows tied to the article's serial in
 * Articoli_in_listino. ControllaScheda judges the card's texts without a database;
 * RegistraArticolo then looks for duplicates, checks column widths and writes the row, relying on
 * the globals gModalitaArticolo and gSerialArticoloCorrente. Price rows are created blank, loaded
 * as RigaPrezzo and written back under the key they were read with, so the copy kept from loading
 * must reach ScriviPrezzo unchanged. The price functions that write answer a database error with
 * false, while CaricaPrezzi lets it reach the caller.
 */
#include "archives/ModuloArticolo.h"

#include "archives/CSearchArt.h"
#include "archives/GlobaliArticoli.h"
#include "base/Funzioni.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"

using namespace Qt::StringLiterals;

namespace ModuloArticolo {

namespace {

constexpr int kStileErrore = platform::vbCritical | platform::vbSystemModal;  // 4112

// Answers 0 when the current company is not found. The save then acts as for a company whose type
// is not 3: it keeps the typed unit and leaves CodiceTaglia alone.
int TipologiaCorrente() {
    auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente);
    return azienda ? azienda->Tipologia : 0;
}

// Text on which Val raises an error counts as 0, so callers treat unreadable and zero input alike.
double LeggiNumero(const QString& testo) {
    try {
        return vb::Val(testo);
    } catch (const std::exception&) {
        return 0;
    }
}

// The answer is a constant false, so a check can refuse and leave in one statement. campo may be
// null when the caller does not want the field to focus.
bool Rifiuta(const QString& messaggio, const QString& controllo, QString* campo) {
    Msg::Messaggio(messaggio, kStileErrore);
    if (campo) *campo = controllo;
    return false;
}

// One value to be stored. RegistraArticolo builds the whole list first, so the widths are checked
// before the row is touched. controllo stays empty for fixed values such as Class_art, which have
// no field on the card.
struct Colonna {
    QString nome;
    QVariant valore;
    QString controllo;  // the card's field that holds it, for a refusal
};

}  // namespace

// Percent signs are taken off and one is put back, so a value that already has its sign does not
// get a second: "5 %" becomes "5", then "  5%", and "100%" stays as it is. Blank input gives one
// blank without a sign.
QString FormatoPercentuale(const QString& testo) {
    QString t = testo.trimmed();
    while (t.endsWith(QLatin1Char('%'))) t.chop(1);
    t = t.trimmed();
    if (t.isEmpty()) return u" "_s;
    return vb::Format(t, u"@@@"_s) + u"%"_s;
}

bool RegistraArticolo(SchedaArticolo& s, bool articoloRegistrato, QString* campo) {
    // The first ten characters are read as the number. The global is set before the checks, so it
    // holds the card's serial even when the save is refused.
    gSerialArticoloCorrente = static_cast<qint32>(LeggiNumero(s.serial.left(10)));
    // The duplicate checks are for a new article not yet stored; once it has been registered, its
    // own serial and code would be found and refused.
    const bool nuovo = gModalitaArticolo == u"ADD"_s && !articoloRegistrato;
    const int tipologia = TipologiaCorrente();
    // Extended serials are in use from a configured length of 8. Below that their duplicate check
    // is skipped and the column is stored as Null.
    const bool lungo = LeggiNumero(gApplicazione->FileINI().AppLungBarcodeArticolo) > 7;
    const QString percorso = archivi::DatabaseAziendaCorrente();

    dao::Database db;
    dao::Recordset art;
    try {
        db = dao::Database::open(percorso);
        art = db.openTable(u"Articoli"_s);
        if (nuovo) {
            art.setIndex(u"Serial"_s);
            art.seek(u"="_s, gSerialArticoloCorrente);
            if (!art.noMatch()) return Rifiuta(u"Serial gia' esistente !!"_s, u"txtSerial"_s, campo);
        }
        art.setIndex(u"PrimaryKey"_s);
        // This seek serves twice: for a new article a match is a duplicate, for a change the
        // recordset stays on the row that edit() works on further down. Nothing may move art or
        // change its index in between.
        art.seek(u"="_s, s.codice);
        if (nuovo && !art.noMatch())
            return Rifiuta(u"Codice Articolo gia' esistente !!"_s, u"txtCodiceArticolo"_s, campo);
    } catch (const dao::Error& e) {
        // The recordset and then its connection are released before the message, so neither is
        // held open while the box waits for the user.
        art = {};
        db = {};
        Msg::Messaggio(e.description(), kStileErrore);
        return false;
    }
    if (nuovo && lungo) {
        CSearchArt ricerca;
        ricerca.DatabaseName = percorso;
        if (ricerca.getSerialBySerialEsteso(s.serialEsteso) > 0)
            return Rifiuta(u"Serial esteso Articolo gia' esistente !!"_s, u"txtSerialEsteso"_s, campo);
    }

    // Defaults shown back in the card.
    auto zeroSeVuoto = [](QString& t) {
        if (LeggiNumero(t) == 0) t = u"0"_s;
    };
    // The zeros go in before the conversions below, so GrammiInOnce and CmInPollici receive "0"
    // instead of blank text.
    zeroSeVuoto(s.peso[0]);
    zeroSeVuoto(s.peso[1]);
    for (QString& a : s.alt) zeroSeVuoto(a);
    // A typed ounce value is kept and a blank one is worked out from the two weights. If the
    // conversion gives nothing either, one blank is stored. The height in altYd follows the same
    // steps.
    if (s.pesoOz.trimmed().isEmpty()) s.pesoOz = Funzioni::GrammiInOnce(s.peso[0], s.peso[1]);
    if (s.pesoOz.trimmed().isEmpty()) s.pesoOz = u" "_s;
    if (s.altYd.trimmed().isEmpty()) s.altYd = Funzioni::CmInPollici(s.alt[0], s.alt[1]);
    if (s.altYd.trimmed().isEmpty()) s.altYd = u" "_s;

    std::vector<Colonna> colonne = {
        {u"Articolo"_s, s.codice, u"txtCodiceArticolo"_s},
        {u"Descrizione"_s, s.descr1, u"txtDescr1"_s},
        {u"Descrizione2"_s, s.descr2, u"txtDescr2"_s},
        {u"UM"_s, tipologia == 3 ? u" "_s : s.um, u"txtUM"_s},
    };
    // Column names count from 1 and card fields from 0: i = 0 fills Perc1 and Comp1 and names
    // txtPerc_0 and cmbComp_0. The percentage decides for the pair: when it is blank, both columns
    // get one blank even if a component is chosen.
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        const bool piena = !s.perc[i].trimmed().isEmpty();
        colonne.push_back({u"Perc"_s + n, piena ? FormatoPercentuale(s.perc[i]) : u" "_s,
                           u"txtPerc_"_s + QString::number(i)});
        colonne.push_back({u"Comp"_s + n, piena ? s.comp[i].left(2) : u" "_s, u"cmbComp_"_s + QString::number(i)});
    }
    // The @ marks pad on the left to a fixed width: a weight of 85 becomes "  85" in four
    // characters, a height of 85 becomes " 85" in three.
    colonne.push_back({u"Peso"_s, vb::Format(s.peso[0], u"@@@@"_s), u"txtPeso_0"_s});
    colonne.push_back({u"Peso2"_s, vb::Format(s.peso[1], u"@@@@"_s), u"txtPeso_1"_s});
    colonne.push_back({u"Altezza"_s, vb::Format(s.alt[0], u"@@@"_s), u"txtAlt_0"_s});
    colonne.push_back({u"Altezza2"_s, vb::Format(s.alt[1], u"@@@"_s), u"txtAlt_1"_s});
    colonne.push_back({u"Peso_oz"_s, s.pesoOz, u"txtPesoOZ"_s});
    colonne.push_back({u"Altezza_yd"_s, s.altYd, u"txtAltYD"_s});
    if (tipologia == 3) colonne.push_back({u"CodiceTaglia"_s, s.taglia, u"cmbTaglie"_s});
    colonne.push_back({u"Serial"_s, gSerialArticoloCorrente, u"txtSerial"_s});
    colonne.push_back({u"Class_art"_s, u"XX"_s, {}});
    colonne.push_back({u"Codice_cart"_s, u"XX"_s, {}});
    for (const char* lingua : {"ita", "ted", "fra", "ing", "spa"})
        colonne.push_back({u"Cartella_col_"_s + QString::fromLatin1(lingua), u" "_s, {}});
    // The third entry of alt is stored without padding; a blank one has already become "0" above.
    colonne.push_back({u"Raggr_Fisc"_s, s.alt[2], u"txtAlt_2"_s});
    colonne.push_back({u"Magazzino"_s, s.serieObbligatoria ? u"S"_s : u" "_s, u"Check1"_s});
    colonne.push_back({u"SerialEsteso"_s, lungo ? QVariant(s.serialEsteso) : dao::Null(), u"txtSerialEsteso"_s});

    try {
        // A value its column cannot hold names its field, rather than being dropped silently.
        const dao::TableDef def = db.tableDef(u"Articoli"_s);
        // The check covers text columns that the table has. Null values, other types and columns
        // unknown to the table pass, and the writing loop skips unknown columns too, so the same
        // list serves a table that lacks some of them.
        for (const Colonna& c : colonne) {
            const auto info = def.field(c.nome);
            if (!info || info->type != dao::dbText || dao::isNull(c.valore)) continue;
            if (c.valore.toString().size() > info->effectiveSize())
                return Rifiuta(u"Valore troppo lungo per il campo %1 (massimo %2 caratteri)."_s.arg(c.nome).arg(
                                   info->effectiveSize()),
                               c.controllo, campo);
        }
        if (gModalitaArticolo == u"ADD"_s) {
            art.addNew();
        } else {
            // The match state is still that of the seek by s.codice above; without a found row
            // there is nothing to edit.
            if (art.noMatch())
                return Rifiuta(u"Articolo %1 non trovato."_s.arg(s.codice.trimmed()), u"txtCodiceArticolo"_s, campo);
            art.edit();
        }
        for (const Colonna& c : colonne)
            if (art.fieldIndex(c.nome) >= 0) art.setValue(c.nome, c.valore);
        art.update();
    } catch (const dao::Error& e) {
        // A refusal by the database shows its text but leaves *campo as it was, since it is not
        // tied to one field of the card.
        Msg::Messaggio(e.description(), kStileErrore);
        return false;
    }
    return true;
}

// The parameters are filled by position: the serial for the SELECT, one code for each placeholder,
// then the serial again for NOT EXISTS. Serial 7 with collections A and B gives 7, A, B, 7. One
// INSERT covers the matching headers of Testata_listini, so a collection with three headers gets
// up to three rows. Without collections it succeeds and opens nothing.
bool CreaPrezzi(qint32 serial, const QStringList& collezioni, QString* errore) {
    if (collezioni.isEmpty()) return true;
    QStringList segnaposto;
    QVariantList parametri{serial};
    for (const QString& c : collezioni) {
        segnaposto << u"?"_s;
        parametri << c.trimmed();
    }
    parametri << serial;
    // Codes compare whole, blanks and case aside, as the key columns do; a list that already
    // has the article's blank row keeps it.
    const QString sql =
        u"INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
        "des_costo, codice, Prezzo) SELECT t.Cod_List, t.raggr, t.divisa, t.UM, ?, ' ', ' ', ' ', t.codice, ' ' "
        "FROM Testata_listini t WHERE t.Cod_List IN ("_s +
        segnaposto.join(u","_s) +
        u") AND NOT EXISTS (SELECT 1 FROM Articoli_in_listino a WHERE a.Cod_list = t.Cod_List AND "
        "a.raggr = t.raggr AND a.divisa = t.divisa AND a.um = t.UM AND a.serial = ? AND a.tipo_colore = ' ' "
        "AND a.codi_costo = ' ')"_s;
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        dao::Transaction tx(db);
        db.execute(sql, parametri);
        tx.commit();
        return true;
    } catch (const dao::Error& e) {
        if (errore) *errore = e.description();
        frame::Log(u"ModuloArticolo"_s, u"CreaPrezzi"_s, e.description());
        return false;
    }
}

// Blank text is accepted as a price not yet given. "125,50" passes; "0,50" fails on its first
// character, "12.50" on the dot and "123456,78" on its nine characters.
bool ControllaPrezzo(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return true;
    if (t.size() > 8 || t.count(QLatin1Char(',')) > 1) return false;
    if (t.front() == QLatin1Char('0') || t.front() == QLatin1Char(',')) return false;
    for (QChar c : t)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(',')) return false;
    return true;
}

// Each price row is joined to its list header on list, grouping, currency and unit to build the
// description; a row without such a header does not appear. The key columns are returned as read,
// untrimmed, because ScriviPrezzo looks the row up with them.
std::vector<RigaPrezzo> CaricaPrezzi(qint32 serial, const QStringList& collezioni) {
    std::vector<RigaPrezzo> out;
    if (collezioni.isEmpty()) return out;
    QStringList segnaposto;
    QVariantList parametri{serial};
    for (const QString& c : collezioni) {
        segnaposto << u"?"_s;
        parametri << c.trimmed();
    }
    const QString sql =
        u"SELECT Trim(t.cod_list) || ' ' || Trim(IFNULL(t.desc_raggr,'')) || ' ' || Trim(t.divisa) || '/' || t.um, "
        "a.tipo_colore, a.codi_costo, a.prezzo, a.codice, a.cod_list, a.raggr, a.divisa, a.um "
        "FROM articoli_in_listino a JOIN testata_listini t ON a.um = t.um AND a.divisa = t.divisa "
        "AND a.raggr = t.raggr AND a.cod_list = t.cod_list WHERE a.serial = ? AND a.cod_list IN ("_s +
        segnaposto.join(u","_s) + u")"_s;
    auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
    auto rs = db.openRecordset(sql, parametri, dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        RigaPrezzo r;
        // Values are taken by position, so these numbers must follow the order of the SELECT list.
        r.descrizione = rs.value(0).toString();
        r.tipoColore = rs.value(1).toString();
        r.codiceCosto = rs.value(2).toString();
        r.prezzo = rs.value(3).toString();
        r.codice = rs.value(4).toString();
        r.codList = rs.value(5).toString();
        r.raggr = rs.value(6).toString();
        r.divisa = rs.value(7).toString();
        r.um = rs.value(8).toString();
        out.push_back(r);
    }
    return out;
}

namespace {

// The order must be that of the columns in the PrimaryKey index of Articoli_in_listino, since seek
// compares the values position by position.
QVariantList Chiave(qint32 serial, const RigaPrezzo& r) {
    return {r.codList, r.raggr, r.divisa, r.um, serial, r.tipoColore, r.codiceCosto};
}

}  // namespace

// The row is sought with the key from letta, because nuova may change the colour type and the cost
// code, which are part of that key. Three values of nuova are written; its list, grouping,
// currency and unit are ignored.
bool ScriviPrezzo(qint32 serial, const RigaPrezzo& letta, const RigaPrezzo& nuova, QString* errore) {
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = db.openTable(u"Articoli_in_listino"_s);
        rs.setIndex(u"PrimaryKey"_s);
        rs.seek(u"="_s, Chiave(serial, letta));
        // Thrown here so that a vanished row leaves through the same catch as a database error and
        // fills *errore.
        if (rs.noMatch()) throw dao::Error(dao::errNoCurrentRecord, u"Riga di prezzo non piu' presente."_s);
        rs.edit();
        rs.setValue(u"tipo_colore"_s, nuova.tipoColore);
        rs.setValue(u"codi_costo"_s, nuova.codiceCosto);
        rs.setValue(u"prezzo"_s, nuova.prezzo);
        rs.update();
        return true;
    } catch (const dao::Error& e) {
        // The new type and cost code can collide with another row of the same list and serial;
        // that case gets a text the user can act on instead of the engine's.
        if (errore)
            *errore = e.number() == dao::errDuplicateKey
                          ? u"Esiste gia' una riga di questo listino con lo stesso Tipo Colore e Codice Costo."_s
                          : e.description();
        return false;
    }
}

bool CopiaRigaPrezzo(qint32 serial, const RigaPrezzo& riga, QString* errore) {
    // The copy is stored with blank type and cost code, so a source row still blank in both would
    // have the very key of its copy.
    if (riga.tipoColore.trimmed().isEmpty() || riga.codiceCosto.trimmed().isEmpty() || riga.prezzo.trimmed().isEmpty()) {
        const QString testo = u"Completa i dati prima di Copiare la Riga!!!"_s;
        Msg::Messaggio(testo, kStileErrore);
        if (errore) *errore = testo;
        return false;
    }
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = db.openTable(u"Articoli_in_listino"_s);
        rs.setIndex(u"PrimaryKey"_s);
        // One space stands for "not filled in", as in the rows CreaPrezzi makes. Both kinds
        // therefore share one key, and a price list can hold one such row for each serial.
        const QString blank = u" "_s;
        rs.addNew();
        rs.setValue(u"Cod_list"_s, riga.codList);
        rs.setValue(u"raggr"_s, riga.raggr);
        rs.setValue(u"divisa"_s, riga.divisa);
        rs.setValue(u"um"_s, riga.um);
        rs.setValue(u"serial"_s, serial);
        rs.setValue(u"tipo_colore"_s, blank);
        rs.setValue(u"codi_costo"_s, blank);
        rs.setValue(u"des_costo"_s, blank);
        rs.setValue(u"codice"_s, riga.codice);
        rs.setValue(u"Prezzo"_s, blank);
        rs.update();
        return true;
    } catch (const dao::Error& e) {
        if (errore)
            *errore = e.number() == dao::errDuplicateKey
                          ? u"Il listino ha gia' una riga vuota: completarla prima di copiare."_s
                          : e.description();
        return false;
    }
}

}  // namespace ModuloArticolo

namespace ModuloArticolo {

int LunghezzaBarcode() {
    return static_cast<int>(LeggiNumero(gApplicazione->FileINI().AppLungBarcodeArticolo));
}

std::optional<Rifiuto> ControllaScheda(const SchedaArticolo& s, bool controllaBarcode, int lunghezzaBarcode) {
    if (s.codice.trimmed().isEmpty()) return Rifiuto{u"Codice Articolo Obbligatorio !!"_s, u"txtCodiceArticolo"_s};
    if (s.descr1.trimmed().isEmpty())
        return Rifiuto{u"Prima descrizione  Articolo Obbligatoria !!"_s, u"txtDescr1"_s};
    // The barcode is measured as typed, so blanks count towards its length.
    if (controllaBarcode && lunghezzaBarcode >= 8 && s.serialEsteso.size() != lunghezzaBarcode)
        return Rifiuto{u"Barcode esteso Lunghezza errata!!"_s, u"txtSerialEsteso"_s};
    if (LeggiNumero(s.serial.trimmed()) == 0) return Rifiuto{u"Serial Articolo Obbligatorio !!"_s, u"txtSerial"_s};
    int totale = 0;
    for (int i = 0; i < 6; ++i) {
        const bool componente = !s.comp[i].trimmed().isEmpty();
        const bool percentuale = !s.perc[i].trimmed().isEmpty();
        // A component and its percentage must both be filled or both be blank. The refusal points
        // at the percentage field of the pair, whichever half is missing.
        if (componente != percentuale)
            return Rifiuto{u"Completare l'inserimento delle composizioni !!"_s, u"txtPerc_"_s + QString::number(i)};
        // The running total is brought back to a whole number at each step, not once at the end.
        totale = vb::CInt(totale + LeggiNumero(s.perc[i]));
    }
    // A total of 0 stands for an article without a composition. 60 and 40 give 100 and pass; 60
    // and 30 give 90 and are refused.
    if (totale != 0 && totale != 100)
        return Rifiuto{u"Percentuali composizioni errate !!!"_s, u"txtPerc_0"_s};
    return std::nullopt;
}

}  // namespace ModuloArticolo

namespace ModuloArticolo {

// A failed read is logged and also answers 0, so the caller cannot tell it from a missing article.
qint32 SerialDaCodice(const QString& codice) {
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = db.openTable(u"Articoli"_s);
        rs.setIndex(u"PrimaryKey"_s);
        rs.seek(u"="_s, codice.trimmed());
        return rs.noMatch() ? 0 : rs.value(u"Serial"_s).toInt();
    } catch (const dao::Error& e) {
        frame::Log(u"ModuloArticolo"_s, u"SerialDaCodice"_s, e.description());
        return 0;
    }
}

bool CancellaArticolo(const QString& codice, QString* errore) {
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        dao::Transaction tx(db);
        auto rs = db.openTable(u"Articoli"_s);
        rs.setIndex(u"PrimaryKey"_s);
        rs.seek(u"="_s, codice.trimmed());
        if (rs.noMatch()) throw dao::Error(dao::errNoCurrentRecord, u"Articolo non trovato."_s);
        // The serial has to be read before remove(), because the price rows are found by it and
        // the row is gone afterwards.
        const QVariant serial = rs.value(u"Serial"_s);
        rs.remove();
        rs.close();
        // An article without a serial has no price rows to look for; an SQL comparison with Null
        // would match none anyway.
        if (!dao::isNull(serial)) db.execute(u"DELETE FROM Articoli_in_listino WHERE serial = ?"_s, {serial});
        tx.commit();
        return true;
    } catch (const dao::Error& e) {
        if (errore) *errore = e.description();
        frame::Log(u"ModuloArticolo"_s, u"CancellaArticolo"_s, e.description());
        return false;
    }
}

// Portuguese shares the English column, and a language not listed here falls back to the Italian
// one.
QString ColonnaComponente(LinguaUtente lingua) {
    switch (lingua) {
        case LinguaUtente::Inglese: return QStringLiteral("Comp_Ing");
        case LinguaUtente::Francese: return QStringLiteral("Comp_Fra");
        case LinguaUtente::Tedesco: return QStringLiteral("Comp_Ted");
        case LinguaUtente::Spagnolo: return QStringLiteral("Comp_Spa");
        case LinguaUtente::Portoghese: return QStringLiteral("Comp_Ing");
        default: return QStringLiteral("Comp_Ita");
    }
}

}  // namespace ModuloArticolo
