/*
 * Writes XML exchange records, already read into lists, to the tables of an open database. Each
 * list loader gives Carica its DELETE statements and two callbacks; Carica takes elements off the
 * front of the list, has them written and turns failures into log lines and a false result. Rows
 * go through Tabella, which caches column positions and sizes. A section may take several calls:
 * the first with append false empties the tables, later ones with append true go on with the same,
 * now shorter list. Articles must be stored before price lists, whose prices look up the article's
 * Serial.
 */
#include "exchange/importazione/TracciatiImportXML.h"

#include "archives/CSearchArt.h"
#include "base/CLog.h"
#include "base/Funzioni.h"
#include "base/Globals.h"
#include "exchange/NumeroScambio.h"
#include "exchange/xml/LetturaXML.h"
#include "model/CORVEL.h"

#include <QHash>
#include <QLabel>
#include <QSet>

#include <cmath>
#include <functional>
#include <limits>

namespace TracciatiImport {

using namespace RecordXML;

namespace {

// Window events run about ten times a second while a loader writes.
void Pompa() {
    LetturaXML::Eventi();
}

// The count lives in the label's "Tag" property as text, so it runs on across batches and sections
// until someone resets it. A property not yet set reads as empty text, which converts to 0, so the
// first element shows 1. Without a label no progress is kept.
void Avanza(QLabel* progress) {
    if (!progress) return;
    const qint64 n = progress->property("Tag").toString().toLongLong() + 1;
    progress->setText(QString::number(n));
    progress->setProperty("Tag", QString::number(n));
}

// The size a column reports: characters for text, storage bytes for the other types.
int Dimensione(const dao::FieldInfo& f) {
    // Tabella::adattato cuts and pads to this number, so for a column that is not text it is a
    // limit in characters as well: a text fitted to a dbLong column keeps at most 4. A type not
    // listed gives 0, for which AdattaLunghezza answers a null string.
    switch (f.type) {
        case dao::dbText:
            return f.effectiveSize();
        case dao::dbBoolean:
        case dao::dbByte:
            return 1;
        case dao::dbInteger:
            return 2;
        case dao::dbLong:
        case dao::dbSingle:
            return 4;
        case dao::dbDouble:
        case dao::dbCurrency:
        case dao::dbDate:
            return 8;
        default:
            return 0;
    }
}

// A table of the run's connection, open for one loader call; new rows are filled column by column.
class Tabella {
public:
    // Sizes are read once here and stored under the lower-case column name, so the spelling a
    // loader uses ("cap", "CAP") does not matter when they are looked up.
    Tabella(dao::Database& db, const QString& nome) : rs_(db.openTable(nome)) {
        for (int i = 0; i < rs_.fieldCount(); ++i) misure_.insert(rs_.fieldName(i).toLower(), Dimensione(rs_.fieldInfo(i)));
    }
    void nuova() { rs_.addNew(); }
    // Stores the value as given, with no cut and no padding. The loaders use it for keys, where a
    // cut could make two different codes equal, and for constants and numbers.
    void valore(const QString& campo, const QVariant& v) {
        const Colonna c = colonna(campo);
        if (c.indice < 0) return rs_.setValue(campo, v);  // the recordset's own error
        rs_.setValue(c.indice, v);
    }
    // misura throws errItemNotFound for a column the table lacks, and it runs while the arguments
    // are evaluated, so setValue is not reached with index -1.
    void adattato(const QString& campo, const QString& v) {
        const Colonna c = colonna(campo);
        rs_.setValue(c.indice, AdattaLunghezza(v, misura(c, campo)));
    }
    void vuoto(const QString& campo) { adattato(campo, QString()); }
    // Reads a column back after it has been written. Composizione and the article loader use it to
    // work on the text as fitted to the column, not on the text of the record.
    QString letto(const QString& campo) const { return corrente(campo).toString(); }
    void salva() { rs_.update(); }
    // Drops a new row whose update failed, so that the same Tabella can start the next one. The
    // check on the edit mode makes it harmless when no row is being edited.
    void annulla() {
        if (rs_.editMode() != 0) rs_.cancelUpdate();
    }
    // True when a row has the key on the primary index.
    bool trova(const QVariantList& chiave) {
        // The index is selected only when it is not yet the current one, because the price and
        // variant loaders seek again and again on one table. The values in chiave must follow the
        // column order of the primary key. After a hit, corrente reads the row found.
        if (rs_.index() != QLatin1String("PrimaryKey")) rs_.setIndex(QStringLiteral("PrimaryKey"));
        rs_.seek(QStringLiteral("="), chiave);
        return !rs_.noMatch();
    }
    QVariant corrente(const QString& campo) const {
        const Colonna c = colonna(campo);
        return c.indice < 0 ? rs_.value(campo) : rs_.value(c.indice);
    }
    int misura(const QString& campo) const { return misura(colonna(campo), campo); }

private:
    // An indice of -1 means the table has no such column, a misura of -1 that its size is unknown.
    // Both answers are cached like any other, so a wrong name is not searched for twice.
    struct Colonna {
        int indice = -1;
        int misura = -1;
    };
    // Each name looked up once per table, not once per row: the loaders write tens of columns a row.
    Colonna colonna(const QString& campo) const {
        // The cache is keyed by the name exactly as the caller spells it; two spellings make two
        // entries with the same content. It is mutable because the const readers fill it too, and
        // the entry is returned by value since a later insert may move the stored ones.
        const auto it = colonne_.constFind(campo);
        if (it != colonne_.constEnd()) return *it;
        Colonna c{rs_.fieldIndex(campo), misure_.value(campo.toLower(), -1)};
        colonne_.insert(campo, c);
        return c;
    }
    static int misura(const Colonna& c, const QString& campo) {
        if (c.misura < 0) throw dao::Error(dao::errItemNotFound, QStringLiteral("Campo %1 inesistente").arg(campo));
        return c.misura;
    }

    dao::Recordset rs_;
    QHash<QString, int> misure_;
    mutable QHash<QString, Colonna> colonne_;
};

struct Cornice {
    QString inizio;  // word of the start line
    QString fine;    // word of the end lines
    // Run in this order, before the first element, when append is false. The order counts for the
    // customers: the second statement looks at which customers the first one left.
    QStringList svuota;
};

// The frame every loader shares: the batch from the front of the list, the emptying on the first
// call, the log lines and the progress. righe: lines naming the record in hand at a failure.
template <class T>
bool Carica(dao::Database& db, Elenco<T>& elenco, bool append, int batch, QLabel* progress, const Cornice& c,
            const std::function<void(T&)>& scrivi, const std::function<QStringList(const T&)>& righe) {
    // An empty list is a success that touches nothing: no log lines, and the tables are not
    // emptied even when append is false. A section without elements therefore keeps its old rows.
    if (elenco.empty()) return true;
    LogXML(QStringLiteral("INIZIO LOAD ") + c.inizio);
    Pompa();
    // Tells a failure of an element from a failure of the emptying statements. Without it an error
    // in a DELETE would be logged with the name of the first element, which had not been touched
    // yet.
    bool inMano = false;
    QString numero, descrizione;
    try {
        if (!append)
            for (const QString& sql : c.svuota) db.execute(sql);
        int n = 0;
        while (!elenco.empty() && n < batch) {
            inMano = true;
            // The element leaves the list only after scrivi has returned, so at a failure it is
            // still at the front and can be named. A loader may have taken sub-elements off it by
            // then, such as a customer's destinations, so calling again with the same list does
            // not write those a second time.
            scrivi(elenco.front());
            elenco.pop_front();
            inMano = false;
            ++n;
            Avanza(progress);
            Pompa();
        }
        // True also when the batch limit stopped the loop with elements left over; the caller
        // finds out from the list whether to call again with append true.
        LogXML(QStringLiteral("FINE LOAD %1 : ESITO TRUE").arg(c.fine));
        return true;
    } catch (const ErroreXML& e) {
        // Only these two error types become log lines and a false result; any other exception
        // leaves Carica. Rows written before the failure are not undone here, so that is up to
        // whoever owns the transaction.
        numero = QString::number(kErroreXML);
        descrizione = e.testo();
    } catch (const dao::Error& e) {
        numero = QString::number(e.number());
        descrizione = e.description();
    }
    LogXML(QStringLiteral("ERR : %1 - %2").arg(numero, descrizione));
    if (inMano && !elenco.empty())
        for (const QString& r : righe(elenco.front())) LogXML(r);
    // The number of elements still in the list, the failed one included: 3 means the failed
    // element and two more behind it.
    LogXML(QStringLiteral("ELEMENTO : %1").arg(elenco.size()));
    LogXML(QStringLiteral("FINE LOAD %1 : ESITO FALSE").arg(c.fine));
    return false;
}

// Builds the usual failure callback for records that have a codice. The prefix is captured by copy
// because the function returned outlives the argument.
template <class T>
std::function<QStringList(const T&)> Prefisso(const QString& prefisso) {
    return [prefisso](const T& r) { return QStringList{prefisso + r.codice}; };
}

// The whole number of a text of digits (blanks around allowed).
std::optional<qint64> Intero(const QString& testo) {
    // The whole text must convert: "12a" and an empty or blank text give nullopt, so a missing
    // barcode is refused by the callers just like a malformed one.
    bool ok = false;
    const qint64 v = testo.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace

// With size 3, "ABCDE" becomes "ABC" and an empty text becomes three blanks, while "AB" stays
// "AB": only an empty text is padded. A size of 0 or less gives a null string.
QString AdattaLunghezza(const QString& valore, int dimensione) {
    if (dimensione <= 0) return {};
    const QString taglio = valore.left(dimensione);
    return taglio.isEmpty() ? QString(dimensione, QLatin1Char(' ')) : taglio;
}

// One list for the whole process, created at the first use and handed out by reference. Nothing in
// the loaders clears it, so the lines of several sections pile up in it until the caller empties
// it.
QStringList& RigheLogXML() {
    static QStringList righe;
    return righe;
}

// The line is kept in the list even when there is no session log, so a caller can still show what
// happened.
void LogXML(const QString& riga) {
    RigheLogXML() << riga;
    if (gLog) gLog->AddToLog(riga);
}

bool ImportaConfigurazioneIOSXML(dao::Database& configurazione, Elenco<Parametro>& parametri, bool append, int batch,
                                 QLabel* progress) {
    // Opened by the write callback at the first element and kept for the rest of the batch. The
    // opening thus comes after the emptying and inside Carica's try block, so a missing table is
    // logged like any other failure. The loaders below do the same.
    std::optional<Tabella> t;
    return Carica<Parametro>(
        configurazione, parametri, append, batch, progress,
        {QStringLiteral("CONFIGURAZIONEIOS"), QStringLiteral("CONFIGURAZIONEIOS"),
         {QStringLiteral("DELETE FROM ConfigurazioneIOS")}},
        [&](Parametro& p) {
            if (!t) t.emplace(configurazione, QStringLiteral("ConfigurazioneIOS"));
            t->nuova();
            t->valore(QStringLiteral("attributo"), p.nome);
            t->adattato(QStringLiteral("descrizione"), p.descrizione);
            // The value goes in whole, unlike the description above, which is cut to its column.
            t->valore(QStringLiteral("valore"), p.value);
            t->salva();
        },
        [](const Parametro& p) { return QStringList{QStringLiteral("ATTRIBUTO : ") + p.nome}; });
}

bool ImportaSpedizionieriXML(dao::Database& db, Elenco<Spedizioniere>& spedizionieri, bool append, int batch,
                             QLabel* progress) {
    std::optional<Tabella> t;
    return Carica<Spedizioniere>(
        db, spedizionieri, append, batch, progress,
        {QStringLiteral("SPEDIZIONIERI"), QStringLiteral("SPEDIZIONIERI"), {QStringLiteral("DELETE FROM spedizionieri")}},
        [&](Spedizioniere& s) {
            if (!t) t.emplace(db, QStringLiteral("spedizionieri"));
            t->nuova();
            t->valore(QStringLiteral("Spedizioniere"), s.codice);
            t->adattato(QStringLiteral("Nominativo"), s.ragioneSociale);
            // Not filled from the record: the column gets nine blanks instead of being left unset.
            t->valore(QStringLiteral("Conto"), QString(9, QLatin1Char(' ')));
            t->salva();
        },
        Prefisso<Spedizioniere>(QStringLiteral("SPEDIZIONIERE CODICE : ")));
}

bool ImportaPagamentiXML(dao::Database& db, Elenco<Pagamento>& pagamenti, bool append, int batch, QLabel* progress) {
    std::optional<Tabella> t;
    return Carica<Pagamento>(
        db, pagamenti, append, batch, progress,
        {QStringLiteral("PAGAMENTI"), QStringLiteral("PAGAMENTI"), {QStringLiteral("DELETE FROM pagamenti")}},
        [&](Pagamento& p) {
            if (!t) t.emplace(db, QStringLiteral("pagamenti"));
            t->nuova();
            t->valore(QStringLiteral("pagamento"), p.codice);
            // A description the record leaves empty is stored as blanks over the column's width,
            // in each of the five languages, not as null.
            t->adattato(QStringLiteral("Descrizione"), p.descrizione);
            t->adattato(QStringLiteral("Descrizione_eng"), p.descrizioneING);
            t->adattato(QStringLiteral("Descrizione_fra"), p.descrizioneFRA);
            t->adattato(QStringLiteral("Descrizione_ted"), p.descrizioneTED);
            t->adattato(QStringLiteral("Descrizione_spa"), p.descrizioneSPA);
            t->salva();
        },
        Prefisso<Pagamento>(QStringLiteral("PAGAMENTO CODICE : ")));
}

bool ImportaReseXML(dao::Database& db, Elenco<Resa>& rese, bool append, int batch, QLabel* progress) {
    std::optional<Tabella> t;
    return Carica<Resa>(
        db, rese, append, batch, progress,
        {QStringLiteral("RESE"), QStringLiteral("RESE"), {QStringLiteral("DELETE FROM rese")}},
        [&](Resa& r) {
            if (!t) t.emplace(db, QStringLiteral("rese"));
            t->nuova();
            t->valore(QStringLiteral("Resa"), r.codice);
            t->adattato(QStringLiteral("Descr"), r.descrizione);
            t->valore(QStringLiteral("Cod_Trasp"), QString(4, QLatin1Char(' ')));
            // Only one description comes with the record, so the four translations are set to
            // blanks.
            for (const char* c : {"Descr_eng", "Descr_fra", "Descr_ted", "Descr_spa"}) t->vuoto(QString::fromLatin1(c));
            t->salva();
        },
        Prefisso<Resa>(QStringLiteral("RESA CODICE : ")));
}

bool ImportaAgentiXML(dao::Database& db, Elenco<Agente>& agenti, bool append, int batch, QLabel* progress) {
    std::optional<Tabella> t;
    return Carica<Agente>(
        db, agenti, append, batch, progress,
        {QStringLiteral("AGENTI"), QStringLiteral("AGENTI"), {QStringLiteral("DELETE FROM Agenti")}},
        [&](Agente& a) {
            if (!t) t.emplace(db, QStringLiteral("Agenti"));
            t->nuova();
            t->valore(QStringLiteral("Agente"), a.codice);
            t->vuoto(QStringLiteral("Conto"));
            t->adattato(QStringLiteral("Nominativo"), a.ragioneSociale);
            t->adattato(QStringLiteral("Indirizzo"), a.indirizzo);
            t->adattato(QStringLiteral("CAP"), a.cap);
            t->adattato(QStringLiteral("Localita"), a.localita);
            t->adattato(QStringLiteral("Provincia"), a.provincia);
            t->adattato(QStringLiteral("Nazione"), a.nazione);
            t->adattato(QStringLiteral("Fax"), a.fax);
            t->vuoto(QStringLiteral("Telex"));
            t->adattato(QStringLiteral("Telefono"), a.telefono);
            // These four get a single blank whatever their size, while vuoto, used for Conto and
            // Telex, fills the whole width.
            for (const char* c : {"Agente_1", "Agente_2", "Agente_3", "Agente_4"})
                t->valore(QString::fromLatin1(c), QStringLiteral(" "));
            t->salva();
        },
        Prefisso<Agente>(QStringLiteral("AGENTE CODICE : ")));
}

namespace {

// Gives the digit stored in Clienti.Lingua. A single letter and a two-letter code may differ in
// meaning: "E" gives "2" like "EN", and Spanish is "ES", which gives "5". Case and outer blanks do
// not count (" de" gives "3"); an empty or unknown code falls back to "1".
QString LinguaCliente(const QString& lingua) {
    const QString l = lingua.trimmed().toUpper();
    static const QHash<QString, QString> mappa{{"D", "3"},  {"E", "2"},  {"F", "4"},  {"IT", "1"}, {"EN", "2"},
                                               {"DE", "3"}, {"FR", "4"}, {"ES", "5"}, {"PT", "6"}};
    return mappa.value(l, QStringLiteral("1"));
}

}  // namespace

bool ImportaClientiXML(dao::Database& db, Elenco<Cliente>& clienti, bool append, int batch, const Codici* nazioni,
                       QLabel* progress) {
    std::optional<Tabella> tc, td;
    // The destination being written, for the failure lines; null at all other times. It points
    // into the customer's own list, so it must be set back to null before that element is popped,
    // or the failure callback would read a destroyed object.
    const Destinazione* destinazione = nullptr;
    return Carica<Cliente>(
        db, clienti, append, batch, progress,
        {QStringLiteral("CLIENTI"), QStringLiteral("CLIENTE"),
         // The customers made at the fair (sub-account "n...") stay, and so do their destinations.
         {QStringLiteral("DELETE FROM Clienti WHERE NOT (Sotconto LIKE 'n%')"),
          QStringLiteral("DELETE FROM Destinazioni WHERE Cliente NOT IN (SELECT Cliente FROM Clienti)")}},
        [&](Cliente& c) {
            destinazione = nullptr;
            // The loader returns normally here, so Carica counts the customer as done and goes on.
            // The row is not cut to fit, since a shortened code could match another customer, and
            // its destinations are left out with it.
            if (c.codice.size() > 9) {
                LogXML(QStringLiteral("CLIENTE CODICE : %1 non caricato: codice oltre 9 caratteri").arg(c.codice));
                return;
            }
            if (!tc) tc.emplace(db, QStringLiteral("Clienti"));
            if (!td) td.emplace(db, QStringLiteral("Destinazioni"));
            // The destinations go in before the customer's own row, each one removed from the list
            // once it has been handled.
            while (!c.destinazioni.empty()) {
                destinazione = &c.destinazioni.front();
                const Destinazione& d = *destinazione;
                // An overlong destination code costs only that destination, which is logged; the
                // customer and the other destinations still go in. An empty code passes this
                // check.
                if (d.codice.size() <= 1) {
                    td->nuova();
                    td->valore(QStringLiteral("Cliente"), c.codice);
                    td->valore(QStringLiteral("Destinazione"), d.codice);
                    td->adattato(QStringLiteral("Ragionesociale"), d.ragioneSociale1);
                    td->adattato(QStringLiteral("Indirizzo"), d.indirizzo1);
                    td->adattato(QStringLiteral("cap"), d.cap);
                    td->adattato(QStringLiteral("Provincia"), d.provincia);
                    td->adattato(QStringLiteral("Localita"), d.citta);
                    td->adattato(QStringLiteral("Nazione"), d.nazione);
                    td->salva();
                } else {
                    LogXML(QStringLiteral("CLIENTE CODICE : %1 DESTINAZIONE CODICE : %2 non caricata: codice oltre 1 "
                                          "carattere")
                               .arg(c.codice, d.codice));
                }
                destinazione = nullptr;
                c.destinazioni.pop_front();
            }
            tc->nuova();
            tc->valore(QStringLiteral("Cliente"), c.codice);
            tc->adattato(QStringLiteral("Mastro"), c.codice);
            // The sub-account is the code from its third character on: "04n0012" gives "n0012".
            // The emptying statement looks for the leading "n" in this column, so changing the
            // offset would change which customers survive a full import.
            tc->adattato(QStringLiteral("Sotconto"), c.codice.mid(2));
            tc->valore(QStringLiteral("cin"), QStringLiteral(" "));
            tc->valore(QStringLiteral("Attivita"), QString(""));
            tc->adattato(QStringLiteral("ragione_sociale1"), c.ragioneSociale1);
            tc->adattato(QStringLiteral("ragione_sociale2"), c.ragioneSociale2);
            // The third name line is kept in Banca_app2, and further down the e-mail goes into
            // Banca_app1; the column names do not show it.
            tc->adattato(QStringLiteral("Banca_app2"), c.ragioneSociale3);
            tc->adattato(QStringLiteral("keyrag"), c.ragioneSociale1);
            tc->adattato(QStringLiteral("Indirizzo"), c.indirizzo1);
            tc->adattato(QStringLiteral("CAP"), c.cap);
            tc->adattato(QStringLiteral("Localita"), c.citta);
            tc->adattato(QStringLiteral("Provincia"), c.provincia);
            // With a filled country map the code must be in it, and an unknown one raises and ends
            // the batch. Without a map, or with an empty one, the code is stored as it came, cut
            // to the column. A blank code is not looked up at all.
            QString nazione = c.nazioneIsoA3;
            if (!c.nazioneIsoA3.trimmed().isEmpty() && nazioni && !nazioni->empty()) {
                const auto it = nazioni->find(c.nazioneIsoA3);
                if (it == nazioni->end()) throw ErroreXML(QStringLiteral("Nazione inesistente o non definita!!!"));
                nazione = it->second;
            }
            tc->adattato(QStringLiteral("Nazione"), nazione);
            tc->adattato(QStringLiteral("Telefono"), c.telefono);
            tc->adattato(QStringLiteral("Banca_app1"), c.email);
            tc->adattato(QStringLiteral("Pagamento"), c.pagamento);
            tc->adattato(QStringLiteral("Agente"), c.agente);
            tc->adattato(QStringLiteral("Zona"), c.zona);
            // A five-character agent is a two-character zone followed by the agent.
            if (c.agente.size() == 5 && c.zona.trimmed().isEmpty()) tc->valore(QStringLiteral("Zona"), c.agente.left(2));
            tc->adattato(QStringLiteral("Resa"), c.resa);
            tc->adattato(QStringLiteral("Spedizioniere"), c.Spedizioniere);
            // Digits are tested first because LinguaCliente knows only letter codes: it would turn
            // a "2" into its default "1".
            static const QStringList cifre{"1", "2", "3", "4", "5", "6"};
            if (cifre.contains(c.Lingua.trimmed()))
                tc->adattato(QStringLiteral("Lingua"), c.Lingua);
            else
                tc->valore(QStringLiteral("Lingua"), LinguaCliente(c.Lingua));
            tc->adattato(QStringLiteral("Codice_Fiscale"), c.CodiceFiscale);
            tc->adattato(QStringLiteral("Partita_Iva"), c.partitaIvaItalia);
            tc->adattato(QStringLiteral("Classe1"), c.importanza1);
            tc->valore(QStringLiteral("Rappr1"), QString(""));
            tc->adattato(QStringLiteral("Classe2"), c.valutazione);
            tc->valore(QStringLiteral("Rappr2"), QString(""));
            tc->adattato(QStringLiteral("area_vend"), c.area);
            tc->valore(QStringLiteral("Scaduto"), 0);
            tc->adattato(QStringLiteral("Fax"), c.fax);
            tc->adattato(QStringLiteral("div_abi"), c.divisa);
            tc->adattato(QStringLiteral("abi"), c.bancaAbi);
            tc->adattato(QStringLiteral("cab"), c.bancaCab);
            tc->valore(QStringLiteral("Conto"), QString(12, QLatin1Char(' ')));
            tc->adattato(QStringLiteral("sogiva"), c.soggettoIva);
            tc->valore(QStringLiteral("Cint"), QStringLiteral(" "));
            // A blank goes ahead of the type, so "A" is passed on as " A" before the column's
            // width is applied.
            tc->adattato(QStringLiteral("TipoFido"), QStringLiteral(" ") + c.tipoFido);
            // An empty credit limit is stored as 0. A text that NumeroScambio does not read as a
            // number raises, so the customer is not stored with a wrong limit.
            double fido = 0;
            if (!c.fido.isEmpty()) {
                const auto l = NumeroScambio::Leggi(c.fido);
                if (l.esito != NumeroScambio::Esito::Numero)
                    throw ErroreXML(QStringLiteral("Fido \"%1\" non numerico").arg(c.fido));
                fido = l.valore;
            }
            tc->valore(QStringLiteral("Importo_Fido"), fido);
            tc->valore(QStringLiteral("Fatturato_Att"), 0);
            tc->valore(QStringLiteral("Fatturato_Prec"), 0);
            tc->valore(QStringLiteral("Ordini"), 0);
            tc->salva();
        },
        [&](const Cliente& c) {
            QStringList r{QStringLiteral("CLIENTE CODICE : ") + c.codice};
            // Added only when the failure came while a destination was being written; for an error
            // in the customer's own row the pointer is already null.
            if (destinazione) r << QStringLiteral("DESTINAZIONE CODICE : ") + destinazione->codice;
            return r;
        });
}

namespace {

// The composition codes already in the table, as the key compares them (ASCII letters without case).
QString ChiaveComposizione(QString codice) {
    // Only a-z are raised, by 32 code units ('a' 97 to 'A' 65). QString::toUpper would also change
    // accented letters, and two codes the key holds apart would then count as one.
    for (QChar& c : codice)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return codice;
}

// Splits a text such as "80%WO 20%PA" into Perc1 "80", Comp1 "WO", Perc2 "20", Comp2 "PA". A fibre
// code that note does not hold yet is also added to Composizioni, with the code itself as its
// description in all five languages. The article row must already be open for editing; it is saved
// by the caller.
void Composizione(Tabella& articolo, Tabella& composizioni, QSet<QString>& note, const QString& testo) {
    // The column names made once, not for every article.
    static const QStringList perc{"Perc1", "Perc2", "Perc3", "Perc4", "Perc5", "Perc6"};
    static const QStringList comp{"Comp1", "Comp2", "Comp3", "Comp4", "Comp5", "Comp6"};
    // All twelve columns are blanked first because the text fills only as many pairs as it has;
    // the others would stay unset.
    for (int k = 0; k < 6; ++k) {
        articolo.vuoto(perc[k]);
        articolo.vuoto(comp[k]);
    }
    if (testo.trimmed().isEmpty()) return;
    int k = 0;
    for (const QString& token : testo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Tokens after the sixth are ignored without an error, as the table has six pairs of
        // columns. The test comes before the check of the form, so a malformed seventh token does
        // not raise either.
        if (++k > 6) break;
        const QStringList parti = token.split(QLatin1Char('%'));
        if (parti.size() < 2)
            throw ErroreXML(k == 2 ? QStringLiteral("Composizione non conforme alla forma NN%XX NN%XX")
                                   : QStringLiteral("Composizione non conforme alla foma NN%XX NN%XX"));
        articolo.adattato(perc[k - 1], parti.at(0));
        articolo.adattato(comp[k - 1], parti.at(1));
        // The code is read back from the column, so what is compared and stored is the fitted
        // text: two codes that differ only beyond the column's width count as one, and one row is
        // added for them.
        const QString codice = articolo.letto(comp[k - 1]);
        if (codice.trimmed().isEmpty() || note.contains(ChiaveComposizione(codice))) continue;
        note.insert(ChiaveComposizione(codice));
        composizioni.nuova();
        composizioni.valore(QStringLiteral("Codice"), codice);
        for (const char* c : {"Comp_Ita", "Comp_Ing", "Comp_Ted", "Comp_Fra", "Comp_Spa"})
            composizioni.adattato(QString::fromLatin1(c), codice);
        composizioni.salva();
    }
}

// The first and second part of "a/b" in two columns, one blank where a part is absent.
void Coppia(Tabella& t, const QString& valore, const QString& primo, const QString& secondo) {
    // "200/210" gives "200" and "210"; "200" leaves the second column at one blank; a third part
    // is ignored. The empty text is kept from split, which would answer one empty part and so fill
    // the first column over its whole width.
    const QStringList parti = valore.isEmpty() ? QStringList() : valore.split(QLatin1Char('/'));
    t.valore(primo, QStringLiteral(" "));
    t.valore(secondo, QStringLiteral(" "));
    if (parti.size() >= 1) t.adattato(primo, parti.at(0));
    if (parti.size() >= 2) t.adattato(secondo, parti.at(1));
}

QString NonVuoto(const QString& s) {
    return s.trimmed().isEmpty() ? QStringLiteral(" ") : s;
}

// A measure converted once per pair of texts: the conversion formats numbers, and the articles of
// a collection share a handful of weights and heights.
using Conversioni = QHash<std::pair<QString, QString>, QString>;
// Calls converti only for a pair not met before, so converti must depend on nothing but its two
// texts. The caches passed in last as long as the process; at 4096 pairs the whole cache is
// dropped and starts again, which costs some repeated conversions but no wrong result.
QString Convertito(Conversioni& fatte, QString (*converti)(const QString&, const QString&), const QString& primo,
                   const QString& secondo) {
    const std::pair<QString, QString> chiave{primo, secondo};
    if (const auto it = fatte.constFind(chiave); it != fatte.constEnd()) return *it;
    if (fatte.size() >= 4096) fatte.clear();
    return fatte.insert(chiave, converti(primo, secondo)).value();
}

}  // namespace

// What an article section keeps from one batch to the next: the three open tables and the
// composition codes already stored. It is defined here because it holds Tabella, a type known only
// in this source file.
struct CaricoArticoli::Dati {
    std::optional<Tabella> ta, tc, tk;
    std::optional<QSet<QString>> composizioni;
};

// Constructor and destructor stand after the definition of Dati, where the type is complete and
// can be destroyed.
CaricoArticoli::CaricoArticoli() = default;
CaricoArticoli::~CaricoArticoli() = default;

// Created on first use, so an unused CaricoArticoli opens and holds nothing.
CaricoArticoli::Dati& CaricoArticoli::dati() {
    if (!d_) d_ = std::make_unique<Dati>();
    return *d_;
}

bool ImportaArticoliXML(dao::Database& db, Elenco<Articolo>& articoli, bool append, int batch, QLabel* progress,
                        CaricoArticoli* stato) {
    // Used when the caller passes no state: tables and codes then last for this call only and are
    // opened and read again at the next batch. A state that is passed in must be used with one
    // database, since its tables stay bound to the connection they were opened on.
    CaricoArticoli proprio;
    CaricoArticoli::Dati& tenuto = (stato ? *stato : proprio).dati();
    std::optional<Tabella>& ta = tenuto.ta;
    std::optional<Tabella>& tc = tenuto.tc;
    std::optional<Tabella>& tk = tenuto.tk;
    std::optional<QSet<QString>>& composizioni = tenuto.composizioni;
    // These depend on no database, so they are shared by all calls and kept even after a failure,
    // unlike the tables and the codes.
    static Conversioni onceFatte, polliciFatti;
    const Colore* colore = nullptr;
    const QString lunghezza = gApplicazione->FileINI().AppLungBarcodeArticolo;
    const bool esito = Carica<Articolo>(
        db, articoli, append, batch, progress,
        {QStringLiteral("ARTICOLI"), QStringLiteral("ARTICOLI"),
         {QStringLiteral("DELETE FROM Articoli"), QStringLiteral("DELETE FROM Colori")}},
        [&](Articolo& a) {
            colore = nullptr;
            if (!ta) ta.emplace(db, QStringLiteral("Articoli"));
            if (!tc) tc.emplace(db, QStringLiteral("Colori"));
            if (!tk) tk.emplace(db, QStringLiteral("Composizioni"));
            while (!a.colori.empty()) {
                colore = &a.colori.front();
                const Colore& c = *colore;
                if (c.codice.size() < 13) {
                    tc->nuova();
                    tc->valore(QStringLiteral("Articolo"), a.codice);
                    tc->valore(QStringLiteral("Colore"), c.codice);
                    // The variant "ab" gives Tipo_Colore "a" and Codi_Costo "b". With fewer than
                    // two characters both stay empty, so a lone first character is not stored as
                    // half a pair.
                    const bool variante = c.variante.size() >= 2;
                    tc->valore(QStringLiteral("Tipo_Colore"), variante ? c.variante.left(1) : QString(""));
                    tc->valore(QStringLiteral("Codi_Costo"), variante ? c.variante.mid(1, 1) : QString(""));
                    tc->adattato(QStringLiteral("des_colore"), c.descrizione);
                    // An unreadable colour barcode stops the batch, whereas an overlong colour
                    // code is only logged and left out.
                    const auto serial = Intero(c.barcode);
                    if (!serial) throw ErroreXML(QStringLiteral("Barcode colore \"%1\" non numerico").arg(c.barcode));
                    tc->valore(QStringLiteral("serial"), *serial);
                    tc->salva();
                } else {
                    LogXML(QStringLiteral("ARTICOLO CODICE : %1 COLORE CODICE : %2 non caricato: codice oltre 12 "
                                          "caratteri")
                               .arg(a.codice, c.codice));
                }
                colore = nullptr;
                a.colori.pop_front();
            }
            ta->nuova();
            bool ok = false;
            // The length comes from the application's settings as text and applies to each
            // article. An empty or non-numeric setting raises at the first article, and an empty
            // barcode raises even when the setting is 0.
            const int n = lunghezza.trimmed().toInt(&ok);
            if (!ok)
                throw ErroreXML(QStringLiteral("Lunghezza barcode articolo \"%1\" non numerica").arg(lunghezza));
            const int l = a.barcode.size();
            if (l == 0 || l != n) throw ErroreXML(QStringLiteral("Lunghezza barcode articolo diversa da ") + lunghezza);
            // Up to seven characters the barcode itself becomes the Serial and must be a number.
            // From eight on it is kept as text in SerialEsteso and the article gets the next free
            // Serial: with a highest one of 1500, this article gets 1501. Price rows refer to the
            // article by Serial, so both cases must set it.
            if (l < 8) {
                const auto serial = Intero(a.barcode);
                if (!serial) throw ErroreXML(QStringLiteral("Barcode articolo \"%1\" non numerico").arg(a.barcode));
                ta->valore(QStringLiteral("Serial"), *serial);
            } else {
                ta->valore(QStringLiteral("SerialEsteso"), a.barcode);
                // Read on the run's connection, so the articles already written by this run count.
                const int massimo = CSearchArt::getMaxSerial(db);
                if (massimo < 0) throw ErroreXML(QStringLiteral("Impossibile calcolo barcode articolo"));
                ta->valore(QStringLiteral("Serial"), massimo + 1);
            }
            ta->valore(QStringLiteral("Articolo"), a.codice);
            ta->adattato(QStringLiteral("Descrizione"), a.descrizione1);
            ta->adattato(QStringLiteral("Descrizione2"), a.descrizione2);
            if (a.categoriaMerceologica.isEmpty())
                ta->valore(QStringLiteral("Cat_Merc"), QStringLiteral(" "));
            else
                ta->adattato(QStringLiteral("Cat_Merc"), a.categoriaMerceologica);
            if (!composizioni) {
                // Read once per section, not sought once per article.
                composizioni.emplace();
                // Composizioni is not emptied with the articles, so the codes of earlier imports
                // are still there and have to count as known; adding them again would store them
                // twice or break the key.
                dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT Codice FROM Composizioni"), {},
                                                     dao::RecordsetType::Snapshot);
                for (; !rs.eof(); rs.moveNext()) composizioni->insert(ChiaveComposizione(rs.value(0).toString()));
            }
            Composizione(*ta, *tk, *composizioni, a.composizione);
            // Weight and height must be in the row before the conversions below, which read these
            // columns back.
            Coppia(*ta, a.pesoGR, QStringLiteral("Peso"), QStringLiteral("Peso2"));
            Coppia(*ta, a.altezzaCM, QStringLiteral("Altezza"), QStringLiteral("Altezza2"));
            // The ounces of the record win. Only when they are missing or blank are they worked
            // out from the gram columns just filled. NonVuoto makes sure at least one blank is
            // stored where the conversion gives nothing.
            QString oz = a.pesoOZ.isEmpty() ? QString() : NonVuoto(AdattaLunghezza(a.pesoOZ, ta->misura("Peso_Oz")));
            if (oz.trimmed().isEmpty())
                oz = NonVuoto(Convertito(onceFatte, Funzioni::GrammiInOnce, ta->letto(QStringLiteral("Peso")).trimmed(),
                                         ta->letto(QStringLiteral("Peso2")).trimmed()));
            ta->adattato(QStringLiteral("Peso_Oz"), oz);
            // Same order of choice for the height: the record's altezzaIN first, else the result
            // of CmInPollici on the two height columns.
            QString yd =
                a.altezzaIN.isEmpty() ? QString() : NonVuoto(AdattaLunghezza(a.altezzaIN, ta->misura("Altezza_YD")));
            if (yd.trimmed().isEmpty())
                yd = NonVuoto(Convertito(polliciFatti, Funzioni::CmInPollici, ta->letto(QStringLiteral("Altezza")),
                                         ta->letto(QStringLiteral("Altezza2"))));
            ta->adattato(QStringLiteral("Altezza_YD"), yd);
            // Columns the record has no value for; each gets one blank instead of staying unset.
            static const QStringList blank{"Cartella_Col_Ita", "Cartella_Col_Ing", "Cartella_Col_Ted",
                                           "Cartella_Col_Fra", "Cartella_Col_Spa", "Codice_Cart", "Nota1", "Nota2",
                                           "Nota3", "Famiglia", "Descr_Famiglia", "Magazzino", "UM", "Titolo",
                                           "Class_Art", "Tar_dog", "Raggr_Fisc", "CodiceTaglia"};
            static const QString spazio = QStringLiteral(" ");
            for (const QString& c : blank) ta->valore(c, spazio);
            ta->salva();
        },
        [&](const Articolo& a) {
            QStringList r{QStringLiteral("ARTICOLO CODICE  : ") + a.codice, QStringLiteral("ARTICOLO BARCODE : ") + a.barcode};
            if (colore)
                r << QStringLiteral("COLORE CODICE  : ") + colore->codice
                  << QStringLiteral("COLORE BARCODE : ") + colore->barcode;
            return r;
        });
    // After a failure nothing kept is trusted: a code may be noted whose row was not written.
    if (!esito) {
        // Closing the tables also gets rid of a new row begun but not saved when the error came.
        // The next call opens them again and reads the codes afresh.
        ta.reset();
        tc.reset();
        tk.reset();
        composizioni.reset();
    }
    return esito;
}

// Loads one of two kinds into the same table, told apart by the serial: with colori true it must
// be below 800000, with colori false 800000 or more. To keep both kinds, the second one loaded
// must be called with append true, or it empties what the first wrote.
bool ImportaColoriAlfanumericiXML(dao::Database& db, Elenco<ColoreAlfaNumerico>& elementi, bool append, int batch,
                                  bool colori, QLabel* progress) {
    std::optional<Tabella> t;
    return Carica<ColoreAlfaNumerico>(
        db, elementi, append, batch, progress,
        {QStringLiteral("COLORIALFANUMERICI"), QStringLiteral("COLORIALFANUMERICI"),
         {QStringLiteral("DELETE FROM colorialfanumerici")}},
        [&](ColoreAlfaNumerico& c) {
            const auto l = NumeroScambio::Leggi(c.barcode);
            if (l.esito != NumeroScambio::Esito::Numero) throw ErroreXML(QStringLiteral("Barcode non numerico"));
            // A fraction is rounded to the nearest whole number, by default a half to the even one
            // (2.5 gives 2, 3.5 gives 4). The range is then tested on the double, before the cast,
            // because converting a value outside 32 bits is undefined.
            const double v = std::nearbyint(l.valore);
            if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
                throw dao::Error(6, QStringLiteral("Overflow"));
            const qint32 serial = qint32(v);
            if (colori && serial >= 800000)
                throw ErroreXML(QStringLiteral("Barcode colore uguale o superiore a 800000"));
            if (!colori && serial < 800000) throw ErroreXML(QStringLiteral("Barcode colore inferiore a 800000"));
            if (!t) t.emplace(db, QStringLiteral("colorialfanumerici"));
            t->nuova();
            t->valore(QStringLiteral("serial"), serial);
            // For the serials from 800000 up only the last seven characters of the code are
            // stored: "AB1234567" gives "1234567". A shorter code stays whole.
            t->valore(QStringLiteral("colore"), colori ? c.codice : c.codice.right(7));
            t->adattato(QStringLiteral("des_colore"), c.descrizione);
            t->valore(QStringLiteral("disegno"), QString(""));
            t->salva();
        },
        Prefisso<ColoreAlfaNumerico>(QStringLiteral("COLOREALFANUM. CODICE : ")));
}

bool ImportaVariantiCommercialiXML(dao::Database& db, Elenco<VarianteCommerciale>& varianti, bool append, int batch,
                                   QLabel* progress) {
    std::optional<Tabella> t;
    return Carica<VarianteCommerciale>(
        db, varianti, append, batch, progress,
        {QStringLiteral("VARIANTI COMMERCIALI"), QStringLiteral("VARIANTI COMMERCIALI"),
         {QStringLiteral("DELETE FROM codicicosto")}},
        [&](VarianteCommerciale& v) {
            if (!t) t.emplace(db, QStringLiteral("codicicosto"));
            // The key is the second character of the variant, the one the colours and prices store
            // in Codi_Costo: "ab" gives "b". Several variants share it, so the first one met
            // supplies the description and the later ones are passed over without a log line.
            const QString chiave = v.codice.mid(1, 1);
            if (t->trova({chiave})) return;
            t->nuova();
            t->valore(QStringLiteral("Codice"), chiave);
            for (const char* c : {"costo_ita", "costo_ing", "costo_ted", "costo_fra", "costo_spa"})
                t->adattato(QString::fromLatin1(c), v.descrizione);
            t->salva();
        },
        Prefisso<VarianteCommerciale>(QStringLiteral("VARIANTE COMMERCIALE : ")));
}

// Fills codicicosto, the same table as the commercial variants. When both are loaded, the second
// must come with append true, or its DELETE removes the rows of the first.
bool ImportaMaggiorazioniXML(dao::Database& db, Elenco<Maggiorazione>& maggiorazioni,
                             const Codici* codiciMaggiorazioni, bool append, int batch, QLabel* progress) {
    std::optional<Tabella> t;
    return Carica<Maggiorazione>(
        db, maggiorazioni, append, batch, progress,
        {QStringLiteral("MAGGIORAZIONI"), QStringLiteral("MAGGIORAZIONI"), {QStringLiteral("DELETE FROM codicicosto")}},
        [&](Maggiorazione& m) {
            // Without a map the iterator is a default one that must not be compared, which is why
            // the pointer is tested first on the next line. A surcharge with no internal code
            // stops the batch, as the internal code is the row's key; the code of the record is
            // kept in xmlCodiceMagg.
            const auto it = codiciMaggiorazioni ? codiciMaggiorazioni->find(m.codice) : Codici::const_iterator();
            if (!codiciMaggiorazioni || it == codiciMaggiorazioni->end())
                throw ErroreXML(QStringLiteral("Codice maggiorazione %1 senza codice interno").arg(m.codice));
            if (!t) t.emplace(db, QStringLiteral("codicicosto"));
            t->nuova();
            t->valore(QStringLiteral("Codice"), it->second);
            t->adattato(QStringLiteral("costo_ita"), m.descrizione);
            for (const char* c : {"costo_ing", "costo_ted", "costo_fra", "costo_spa"}) t->vuoto(QString::fromLatin1(c));
            t->adattato(QStringLiteral("xmlCodiceMagg"), m.codice);
            t->adattato(QStringLiteral("rangeDa"), m.rangeFrom);
            t->adattato(QStringLiteral("rangeA"), m.rangeTo);
            t->salva();
        },
        Prefisso<Maggiorazione>(QStringLiteral("MAGGIORAZIONE CODICE : ")));
}

namespace {

// A price as the exchange files carry it: the decimal comma.
QString PrezzoTesto(double v) {
    // Fifteen significant digits hide the binary remainder of a double: 0.1 prints as "0,1", and
    // 12.50 as "12,5". QString::number uses a point whatever the locale, so the replacement finds
    // it.
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

// Before an article's first surcharge in a list, adds a reference row (type "m", cost letter "a")
// that repeats the base price. codiceCosto is the character code of the next free letter: it comes
// in as 97, the row takes "a", and it goes out as 98, so the caller's surcharge becomes "b". When
// the reference row exists already, nothing is written and the letter stays as it was.
void ImportaPrezziVariantiXML(dao::Database& db, qint32 serialArticolo, const Listino& listino, const Prezzo& prezzo,
                              int& codiceCosto) {
    if (prezzo.maggiorazione.trimmed().isEmpty()) return;
    // A serial of 1 or less counts as no article. These checks come before any table is opened, so
    // an incomplete list raises with the name of the missing part instead of a failed seek.
    if (serialArticolo <= 1) throw ErroreXML(QStringLiteral("Prezzo senza articolo"));
    if (listino.collezione.trimmed().isEmpty()) throw ErroreXML(QStringLiteral("Listino senza collezione"));
    if (listino.area.trimmed().isEmpty()) throw ErroreXML(QStringLiteral("Listino senza area"));
    if (listino.divisa.trimmed().isEmpty()) throw ErroreXML(QStringLiteral("Listino senza divisa"));
    if (listino.UM.trimmed().isEmpty()) throw ErroreXML(QStringLiteral("Listino senza unita' misura"));
    if (prezzo.variante.trimmed().size() < 2) throw ErroreXML(QStringLiteral("Prezzo senza variante"));
    Tabella base(db, QStringLiteral("Articoli_in_listino"));
    const QVariantList chiave{listino.collezione, listino.area, listino.divisa, listino.UM, serialArticolo};
    // The base price must already be stored under this variant, on this connection; the caller
    // saves it just before its surcharges. Five parts of the key are common to the article's
    // prices in the list, the last two are colour type and cost code.
    if (!base.trova(chiave + QVariantList{prezzo.variante.left(1), prezzo.variante.mid(1, 1)}))
        throw ErroreXML(QStringLiteral("Maggiorazione incongrua"));
    const QVariant codice = base.corrente(QStringLiteral("Codice"));
    const QVariant prezzoBase = base.corrente(QStringLiteral("Prezzo"));
    Tabella riferimento(db, QStringLiteral("Articoli_in_listino"));
    if (riferimento.trova(chiave + QVariantList{QStringLiteral("m"), QStringLiteral("a")})) return;
    Tabella nuova(db, QStringLiteral("Articoli_in_listino"));
    nuova.nuova();
    nuova.valore(QStringLiteral("Codice"), codice);
    nuova.valore(QStringLiteral("Cod_List"), listino.collezione);
    nuova.valore(QStringLiteral("Raggr"), listino.area);
    nuova.valore(QStringLiteral("Divisa"), listino.divisa);
    nuova.valore(QStringLiteral("um"), listino.UM);
    nuova.valore(QStringLiteral("Serial"), serialArticolo);
    nuova.valore(QStringLiteral("Tipo_Colore"), QStringLiteral("m"));
    nuova.valore(QStringLiteral("Codi_Costo"), QString(QChar(codiceCosto)));
    // "#" followed by the cost code of the base variant, so the reference row tells which base
    // price it repeats; the surcharge rows of the caller start with "@" instead.
    nuova.adattato(QStringLiteral("des_costo"), QStringLiteral("#") + prezzo.variante.mid(1, 1));
    nuova.vuoto(QStringLiteral("Prezzo"));
    // A base row without a price leaves the blanks set just above.
    if (!dao::isNull(prezzoBase)) nuova.valore(QStringLiteral("Prezzo"), prezzoBase);
    nuova.salva();
    ++codiceCosto;
}

bool ImportaListiniXML(dao::Database& db, Elenco<Listino>& listini, bool append, int batch,
                       const Codici* codiciMaggiorazioni, QLabel* progress) {
    std::optional<Tabella> tp, tt, ta;
    const Prezzo* prezzo = nullptr;
    qint64 numero = 0;
    // After an emptying the numbers start again from 1. With append true the highest stored number
    // is read at the first list of the call, so a later batch goes on where the earlier one ended.
    bool numerato = !append;
    QHash<QString, qint32> serials;
    Cornice cornice{QStringLiteral("LISTINI"),
                    QStringLiteral("LISTINI"),
                    {QStringLiteral("DELETE FROM testata_listini"), QStringLiteral("DELETE FROM Articoli_in_listino")}};
    return Carica<Listino>(
        db, listini, append, batch, progress, cornice,
        [&](Listino& l) {
            prezzo = nullptr;
            if (!numerato) {
                // The numeric maximum: "10000" follows "9999", whatever the texts' order.
                const QVariant v =
                    db.scalar(QStringLiteral("SELECT MAX(CAST(TRIM(codice) AS INTEGER)) FROM testata_listini"));
                numero = dao::isNull(v) ? 0 : v.toLongLong();
                numerato = true;
            }
            if (!tp) tp.emplace(db, QStringLiteral("Articoli_in_listino"));
            if (!tt) tt.emplace(db, QStringLiteral("testata_listini"));
            if (!ta) ta.emplace(db, QStringLiteral("Articoli"));
            // Serial of the last base price in this list, -1 while there is none. It starts afresh
            // for each list, so a surcharge cannot lean on a base price of the list before.
            qint32 ultimoBase = -1;
            int lettera = 97;
            // The highest number accepted is 32767; one more raises error 6. The number is padded
            // to at least four digits: 7 gives "0007", 12345 stays "12345".
            if (++numero > 32767) throw dao::Error(6, QStringLiteral("Overflow"));
            const QString codice = QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
            while (!l.prezzi.empty()) {
                prezzo = &l.prezzi.front();
                const Prezzo& p = *prezzo;
                // An article usually has several prices in a list, so each code is sought in
                // Articoli once per call and its Serial kept. A code that is not there stops the
                // batch.
                auto it = serials.constFind(p.articolo);
                if (it == serials.constEnd()) {
                    if (!ta->trova({p.articolo})) throw ErroreXML(QStringLiteral("Serial articolo non trovato"));
                    it = serials.insert(p.articolo, ta->corrente(QStringLiteral("Serial")).toInt());
                }
                const qint32 serial = *it;
                QString tipo, costo, desCosto = QStringLiteral(" ");
                // A price without a surcharge is a base price: the variant "ab" gives type "a" and
                // cost code "b". It becomes the base for the surcharges that follow, and their
                // letters start again from 97, "a".
                if (p.maggiorazione.isEmpty()) {
                    if (p.variante.size() <= 1)
                        throw ErroreXML(QStringLiteral("Tipo colore e o codice costo non specificato"));
                    tipo = p.variante.left(1);
                    costo = p.variante.mid(1, 1);
                    ultimoBase = serial;
                    lettera = 97;
                } else if (serial == ultimoBase) {
                    // Must run before the letter is used below, because it may move it on. For the
                    // first surcharge of an article the reference row takes "a" and this price
                    // "b"; the second surcharge finds the reference row and takes "c".
                    ImportaPrezziVariantiXML(db, ultimoBase, l, p, lettera);
                    const auto m = codiciMaggiorazioni ? codiciMaggiorazioni->find(p.maggiorazione) : Codici::const_iterator();
                    if (!codiciMaggiorazioni || m == codiciMaggiorazioni->end())
                        throw ErroreXML(QStringLiteral("Codice maggiorazione %1 senza codice interno").arg(p.maggiorazione));
                    tipo = QStringLiteral("m");
                    costo = QString(QChar(lettera));
                    desCosto = AdattaLunghezza(QStringLiteral("@") + m->second, tp->misura("des_costo"));
                    ++lettera;
                } else {
                    // Sound form: a surcharge needs the base price of its own article just before it.
                    throw ErroreXML(QStringLiteral("Maggiorazione senza prezzo base: listino %1 articolo %2")
                                        .arg(l.collezione.trimmed(), p.articolo.trimmed()));
                }
                tp->nuova();
                tp->valore(QStringLiteral("Codice"), codice);
                tp->valore(QStringLiteral("Cod_List"), l.collezione);
                tp->valore(QStringLiteral("Raggr"), l.area);
                tp->valore(QStringLiteral("Divisa"), l.divisa);
                tp->valore(QStringLiteral("um"), l.UM);
                tp->valore(QStringLiteral("Serial"), serial);
                tp->valore(QStringLiteral("Tipo_Colore"), tipo);
                tp->valore(QStringLiteral("Codi_Costo"), costo);
                tp->valore(QStringLiteral("des_costo"), desCosto);
                // Blanks first, so that a price missing from the record is stored as blanks and
                // not as null or zero; a price present overwrites them.
                tp->vuoto(QStringLiteral("Prezzo"));
                if (!p.valore.trimmed().isEmpty()) {
                    const auto v = NumeroScambio::Leggi(p.valore);
                    if (v.esito != NumeroScambio::Esito::Numero)
                        throw ErroreXML(QStringLiteral("Prezzo \"%1\" non numerico").arg(p.valore));
                    // The text is rebuilt from the number, so "12.50" and "12,5" are both stored
                    // as "12,5".
                    tp->valore(QStringLiteral("Prezzo"), PrezzoTesto(v.valore));
                }
                tp->adattato(QStringLiteral("percMagg"), p.valoreMaggiorazione);
                tp->adattato(QStringLiteral("xmlCodiceMagg"), p.maggiorazione);
                // A key already stored costs only this price: the pending row is dropped, the line
                // is logged and the first price stays. Other database errors are thrown on to
                // Carica and end the batch. Without annulla the refused row would still be pending
                // when the next one begins.
                try {
                    tp->salva();
                } catch (const dao::Error& e) {
                    if (e.number() != dao::errDuplicateKey) throw;
                    tp->annulla();
                    LogXML(QStringLiteral("LISTINO %1 %2 %3 %4 PREZZO ARTICOLO %5 VARIANTE %6 doppio: non caricato")
                               .arg(l.collezione, l.area, l.divisa, l.UM, p.articolo, tipo + costo));
                }
                prezzo = nullptr;
                l.prezzi.pop_front();
                // Carica runs the window events once per list, and one list can hold a great many
                // prices.
                Pompa();
            }
            // The header follows its prices and shares their number in Codice, which ties them
            // together. A list without prices still gets its header.
            tt->nuova();
            tt->valore(QStringLiteral("Codice"), codice);
            tt->valore(QStringLiteral("Cod_List"), l.collezione);
            tt->valore(QStringLiteral("Raggr"), l.area);
            tt->valore(QStringLiteral("Divisa"), l.divisa);
            tt->valore(QStringLiteral("um"), l.UM);
            tt->valore(QStringLiteral("desc_raggr"), l.area);
            tt->valore(QStringLiteral("desc1"), l.area);
            tt->adattato(QStringLiteral("scelta_coll"), l.descrizione);
            tt->valore(QStringLiteral("lingua"), QStringLiteral("1"));
            tt->vuoto(QStringLiteral("tipo"));
            tt->vuoto(QStringLiteral("Stagione"));
            tt->salva();
        },
        [&](const Listino& l) {
            QStringList r{QStringLiteral("LISTINO BARCODE : ") + l.barcode};
            // Set only while a price is being written, so an error in the header row names the
            // list alone.
            if (prezzo)
                r << QStringLiteral("PREZZO ARTICOLO  : ") + prezzo->articolo
                  << QStringLiteral("PREZZO VARIANTE  : ") + prezzo->variante;
            return r;
        });
}

}  // namespace TracciatiImport
