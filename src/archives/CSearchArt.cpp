/*
 * Looks up articles of a company database by code, description or extended serial, and creates the
 * article a mobile order line needs. The look-ups reopen the connection on DatabaseName through
 * Apri, which also closes SearchResult, so the hits of a search must be read before the next call
 * on the same object. Database errors are logged and become false or -9; the creation also leaves
 * its reason in gErroreServer. The creation checks its input first and then writes the article and
 * its price rows in one transaction.
 */
#include "archives/CSearchArt.h"

#include "archives/GlobaliArticoli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Vb.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A negative value keeps failure distinct from 0, which getMaxSerial gives for an empty table.
constexpr int kFallito = -9;
const QString kModulo = u"CSearchArt"_s;

void Annota(const QString& procedura, const QString& testo) {
    frame::Log(kModulo, procedura, testo);
}

}  // namespace

CSearchArt::~CSearchArt() {
    Chiudi();
}

// The recordset is closed before the connection it reads from. Errors are swallowed because the
// destructor calls this, and an exception leaving a destructor ends the program.
void CSearchArt::Chiudi() {
    try {
        SearchResult.close();
        db_.close();
    } catch (...) {
    }
}

// Failure comes as a dao::Error and not as false, so each caller has to call this inside a try
// block.
bool CSearchArt::Apri() {
    SearchResult.close();
    db_.close();
    db_ = dao::Database::open(DatabaseName.trimmed());
    return true;
}

bool CSearchArt::SEARCH() {
    if (DatabaseName.trimmed().isEmpty()) {
        archivi::AvvisoServizio(u"Property DataBaseName ????"_s);
        return false;
    }
    // The trimmed texts are written back to the public members, and a text of spaces alone then
    // counts as not given.
    CodiceArticolo = CodiceArticolo.trimmed();
    DescrizioneArticolo = DescrizioneArticolo.trimmed();
    if (CodiceArticolo.isEmpty() && DescrizioneArticolo.isEmpty()) {
        archivi::AvvisoServizio(u"Indicare Almeno un parametro di ricerca!!"_s);
        return false;
    }
    frame::CursoreOccupato cursore;
    QStringList condizioni;
    QVariantList parametri;
    if (!CodiceArticolo.isEmpty()) {
        condizioni << u"JetLike(Articolo, ?)"_s;
        parametri << u"*"_s + CodiceArticolo + u"*"_s;
    }
    if (!DescrizioneArticolo.isEmpty()) {
        // IFNULL is needed because NULL joined to a text gives NULL, which would drop articles
        // lacking either description. The two are joined without a space, so a match can run
        // across them.
        condizioni << u"JetLike(IFNULL(descrizione,'') || IFNULL(descrizione2,''), ?)"_s;
        // For the text "SET" the pattern is "SET*" with Initial and "*SET*" without it.
        parametri << (Initial ? QString() : u"*"_s) + DescrizioneArticolo + u"*"_s;
    }
    // At least one condition exists here, thanks to the check above; when both texts are given an
    // article must match both.
    const QString sql = u"SELECT Articolo, descrizione, descrizione2, Serial FROM Articoli WHERE "_s +
                        condizioni.join(u" AND "_s) +
                        u" ORDER BY IFNULL(descrizione,'') || IFNULL(descrizione2,'') COLLATE NOCASE"_s;
    try {
        Apri();
        SearchResult = db_.openRecordset(sql, parametri, dao::RecordsetType::Snapshot);
        return !SearchResult.eof();
    } catch (const dao::Error& e) {
        Annota(u"SEARCH"_s, e.description());
        return false;
    }
}

int CSearchArt::getMaxSerial(dao::Database& db) {
    try {
        const QVariant v = db.scalar(u"select max(serial) as cnt from articoli;"_s);
        // On an empty table max() gives NULL, answered as 0. The result is the highest serial in
        // use, not the next free one.
        return dao::isNull(v) ? 0 : v.toInt();
    } catch (const dao::Error& e) {
        Annota(u"getMaxSerial"_s, e.description());
        return kFallito;
    }
}

int CSearchArt::getMaxSerial() {
    try {
        Apri();
    } catch (const dao::Error& e) {
        Annota(u"getMaxSerial"_s, e.description());
        return kFallito;
    }
    return getMaxSerial(db_);
}

int CSearchArt::getSerialBySerialEsteso(const QString& serialEsteso) {
    try {
        Apri();
        const QVariant v =
            db_.scalar(u"SELECT serial FROM Articoli WHERE SerialEsteso = ? LIMIT 1"_s, {serialEsteso});
        // No matching row and a row without a serial both answer -9. LIMIT 1 without an order
        // means that, if several articles share the value, which one is taken is not fixed.
        return dao::isNull(v) ? kFallito : v.toInt();
    } catch (const dao::Error& e) {
        Annota(u"getSerialBySerialEsteso"_s, e.description());
        return kFallito;
    }
}

int CSearchArt::getSerialByCodice(const QString& codice) {
    try {
        Apri();
        auto rs = db_.openTable(u"Articoli"_s);
        // The index has to be chosen before seek, which compares the code with the key of the
        // current index.
        rs.setIndex(u"PrimaryKey"_s);
        rs.seek(u"="_s, codice);
        if (rs.noMatch()) return kFallito;
        const QVariant v = rs.value(u"Serial"_s);
        return dao::isNull(v) ? kFallito : v.toInt();
    } catch (const dao::Error& e) {
        Annota(u"getSerialByCodice"_s, e.description());
        return kFallito;
    }
}

int CSearchArt::creaArticolAsServer(const CDMOrdineDettaglio* cdmOrdDett) {
    // Records the reason for the server, logs it and returns -9, so that each refusal below is a
    // single return statement.
    auto rifiuta = [](const QString& motivo) {
        gErroreServer = motivo;
        Annota(u"creaArticolAsServer"_s, motivo);
        return kFallito;
    };
    try {
        Apri();
    } catch (const dao::Error& e) {
        return rifiuta(u"CREAZIONE ARTICOLO : DATABASE NON DISPONIBILE "_s + e.description().toUpper());
    }
    if (!cdmOrdDett) return rifiuta(u"CREAZIONE ARTICOLO : RIGA ORDINE MANCANTE"_s);
    const CDMOrdineDettaglio& riga = *cdmOrdDett;

    const QString impostazione = gApplicazione->FileINI().AppLungBarcodeArticolo;
    if (!vb::IsNumeric(impostazione))
        return rifiuta(u"CREAZIONE ARTICOLO : LUNGHEZZA BARCODE ARTICOLO NON IMPOSTATA"_s);
    // A setting of 13 takes the long branch, 7 the short one.
    const bool lungo = vb::Val(impostazione) > 7;

    QString codice;
    QVariant serialEsteso;
    if (lungo) {
        auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente);
        if (!azienda) return rifiuta(u"CREAZIONE ARTICOLO : AZIENDA CORRENTE SCONOSCIUTA"_s);
        // For the company recognised by the first six letters of its name the code loses the first
        // two characters, so "0112345678" becomes "12345678"; the whole text is still kept in
        // serialEsteso.
        codice = azienda->ragioneSociale.left(6).toUpper() == u"GALTRE"_s ? riga.serial.mid(2) : riga.serial;
        serialEsteso = riga.serial;
    } else {
        // "0001234" gives the code "ART0001234". Here serialEsteso stays invalid, which also skips
        // the 30-character check below.
        codice = u"ART"_s + riga.serial;
    }
    // A blank unit becomes one space; any other is kept untrimmed, so trailing spaces count
    // towards the limit of 2.
    const QString um = riga.UM.trimmed().isEmpty() ? u" "_s : riga.UM;

    // Checked before anything is written, against the widths the columns take.
    if (codice.trimmed().isEmpty()) return rifiuta(u"CREAZIONE ARTICOLO : BARCODE MANCANTE"_s);
    // In the short branch the prefix takes 3 of the 18 characters, leaving 15 for the serial.
    if (codice.size() > 18) return rifiuta(u"CREAZIONE ARTICOLO : CODICE ARTICOLO OLTRE 18 CARATTERI "_s + codice);
    if (serialEsteso.isValid() && riga.serial.size() > 30)
        return rifiuta(u"CREAZIONE ARTICOLO : BARCODE OLTRE 30 CARATTERI "_s + riga.serial);
    if (um.size() > 2) return rifiuta(u"CREAZIONE ARTICOLO : UNITA' DI MISURA OLTRE 2 CARATTERI "_s + um);

    try {
        // The write lock is taken here, so no other writer gets the same highest serial.
        dao::Transaction tx(db_);
        const QVariant massimo = db_.scalar(u"select max(serial) as cnt from articoli;"_s);
        // Computed in 64 bits so that the sum cannot wrap: 2147483647 + 1 gives 2147483648, which
        // the next test refuses. An empty table starts at 1.
        const qint64 nuovo = (dao::isNull(massimo) ? 0 : massimo.toLongLong()) + 1;
        if (nuovo > std::numeric_limits<qint32>::max())
            return rifiuta(u"CREAZIONE ARTICOLO : SERIAL ARTICOLO ESAURITI"_s);
        // Tested inside the transaction, so the answer still holds when the row is written.
        if (!dao::isNull(db_.scalar(u"SELECT Serial FROM Articoli WHERE Articolo = ?"_s, {codice})))
            return rifiuta(u"CREAZIONE ARTICOLO : CODICE ARTICOLO GIA' ESISTENTE "_s + codice);

        auto art = db_.openTable(u"Articoli"_s);
        art.setIndex(u"PrimaryKey"_s);
        art.addNew();
        const QString blank = u" "_s;
        art.setValue(u"Articolo"_s, codice);
        // The order line carries no description, so the code stands in for it and a search by
        // description can find the article.
        art.setValue(u"Descrizione"_s, codice);
        art.setValue(u"Descrizione2"_s, blank);
        art.setValue(u"UM"_s, um);
        for (int i = 1; i <= 6; ++i) {
            art.setValue(u"Perc"_s + QString::number(i), blank);
            art.setValue(u"Comp"_s + QString::number(i), blank);
        }
        for (const char* campo : {"Peso", "Peso2", "Altezza", "Altezza2", "Peso_oz", "Altezza_yd", "Raggr_Fisc"})
            art.setValue(QString::fromLatin1(campo), u"0"_s);
        art.setValue(u"CodiceTaglia"_s, blank);
        art.setValue(u"magazzino"_s, blank);
        art.setValue(u"Class_art"_s, u"  "_s);
        art.setValue(u"Codice_cart"_s, u"  "_s);
        for (const char* lingua : {"ita", "ted", "fra", "ing", "spa"})
            art.setValue(u"Cartella_col_"_s + QString::fromLatin1(lingua), blank);
        art.setValue(u"Serial"_s, static_cast<qint32>(nuovo));
        art.setValue(u"SerialEsteso"_s, serialEsteso);
        art.update();

        // Adds one row per row of Testata_listini, with the new serial and a blank price; with no
        // price lists it adds none and the creation still succeeds.
        db_.execute(
            u"INSERT INTO Articoli_in_listino (cod_list, raggr, divisa, um, codice, serial, tipo_colore, "
            "codi_costo, prezzo) SELECT cod_list, raggr, divisa, um, codice, ?, ' ', ' ', ' ' FROM Testata_listini"_s,
            {static_cast<qint32>(nuovo)});
        // Article and price rows become permanent together; an error in either goes to the handler
        // before this point is reached.
        tx.commit();
        return static_cast<int>(nuovo);
    } catch (const dao::Error& e) {
        return rifiuta(u"CREAZIONE ARTICOLO : "_s + e.description().toUpper());
    }
}
