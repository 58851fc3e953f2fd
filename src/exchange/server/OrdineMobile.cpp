/*
 * Turns one order of a mobile document into RecordR5 records and passes them on. EseguiOrdine
 * drives it: PreparaScelte settles the customer through ClienteOrdine, then resolves each line
 * through ArticoliMobile and ConvertiUnita into a local vector, which reaches gScelteServer once
 * the whole order has passed. Reasons for a refusal travel as text in gErroreServer, so the caller
 * sets gAziendaCorrente and empties gErroreServer before each order. Function-local statics keep
 * the hand-over function, the last machine failure and the missing colours; the last two hold
 * until the next EseguiOrdine.
 */
#include "exchange/server/OrdineMobile.h"

#include "archives/CSearchArt.h"
#include "archives/CSearchClient.h"
#include "archives/CSearchColore.h"
#include "archives/frmNewClient.h"
#include "base/Globals.h"
#include "exchange/scarico/Scarico.h"
#include "exchange/xml/CDMCordalismobile.h"
#include "model/CORVEL.h"
#include "orderentry/frmOrdine.h"
#include "orders/Globals.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace server {

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kModulo = u"OrdineMobile"_s;

void Aggiungi(const QString& testo) {
    // The line break goes in front, so reasons pile up one to a line. GuastoDelPasso counts on
    // that: its pattern reads an engine text up to the end of the line.
    gErroreServer += kCrLf + testo;
}

bool SoloCifre(const QString& s) {
    if (s.isEmpty()) return false;
    // Compared with 0 to 9 rather than with QChar::isDigit, which also accepts the digits of other
    // scripts. A sign, a point or a blank inside fails too.
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A whole number of digits as a serial; 0 when it is none or too large.
qint32 SerialDaCifre(const QString& s) {
    if (!SoloCifre(s)) return 0;
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    // "0000123" gives 123. "2147483648" parses but is past the 32-bit range, and thirty digits
    // already fail in toLongLong: both give 0, as does "0000". 0 can stand for "none" because no
    // stored article has a serial below 1.
    if (!ok || n < 1 || n > std::numeric_limits<qint32>::max()) return 0;
    return qint32(n);
}

// A number of the system's format; nothing for a text that is none.
std::optional<double> Numero(const QString& testo) {
    return vb::NumberOf(testo);
}

Consegna& ConsegnaImpostata() {
    // Built at the first call, so it does not depend on the order in which static objects start.
    // While it is empty, EseguiOrdine uses ConsegnaAlloScarico.
    static Consegna c;
    return c;
}

std::optional<dao::Error>& Guasto() {
    static std::optional<dao::Error> g;
    return g;
}

// The failure of the step that just failed, as GuastoDellOrdine tells it: a system number in its
// text is the machine's; else a number that only the order's data give (a text too long, a
// number out of range, a field left empty, a key taken) is the order's; else whatever system
// error the step met.
std::optional<dao::Error> GuastoDelPasso(const QString& errore) {
    static const QRegularExpression motore(u"ERRORE (\\d+) : ([^\r\n]*)"_s);
    bool dellOrdine = false;
    for (auto it = motore.globalMatch(errore); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int n = m.captured(1).toInt();
        // A system number wins at once, even after a number of the order's own earlier in the
        // text.
        if (dao::isSystemError(n)) return dao::Error(n, m.captured(2));
        dellOrdine = dellOrdine || n == dao::errFieldTooSmall || n == dao::errOverflow || n == dao::errRequired ||
                     n == dao::errZeroLength || n == dao::errDuplicateKey || n == dao::errTypeMismatch;
    }
    // Nothing is returned here even if a system error is on record: the caller keeps the upload
    // for another pass when it gets one, and an order refused for its own data would then be tried
    // again without end.
    if (dellOrdine) return std::nullopt;
    // This is the failed step's error only because the callers run dao::clearSystemError before
    // each step.
    return dao::lastSystemError();
}

QStringList& ColoriNonTrovati() {
    static QStringList c;
    return c;
}

void ConsegnaAlloScarico(const CDMOrdine& ordine) {
    frmOrdine* finestra = frmOrdine::FinestraServer();
    if (!finestra) {
        gErroreServer += kCrLf + u"FINESTRA ORDINI DEL SERVER NON DISPONIBILE"_s;
        return;
    }
    // Emptied first, so that the list read after ScaricoOrdine holds nothing of an order handed
    // over earlier.
    finestra->Scarico.ColoriInesistenti.clear();
    scarico::ScaricoOrdine(*finestra, false, &ordine);
    // Split at the carriage return and trimmed, so entries parted by CR or by CR LF both come out
    // whole and blank ones drop out.
    for (const QString& c : finestra->Scarico.ColoriInesistenti.split(u'\r', Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) ColoriNonTrovati() << c.trimmed();
}

void AzzeraOrdineCorrente() {
    // These globals outlive an order: without the reset the download would start with the
    // customer, number or series of the one before. The blank value of gAgenteOrdine is the text
    // "0", not an empty string.
    gClienteSerialOrdine = 0;
    gClienteSerialCaricato = 0;
    gNumeroOrdine = 0;
    gClienteMastroOrdine.clear();
    gClienteCodiceOrdine.clear();
    gClienteLineaOrdine.clear();
    gClassificazioneOrdine.clear();
    gDestinazioneOrdine.clear();
    gSerieOrdine.clear();
    gUmAreaOrdine.clear();
    gAgenteOrdine = u"0"_s;
    gListinoArticolo = ListinoArticolo{};
}

}  // namespace

// ==================================================================== articles

ArticoliMobile::ArticoliMobile(const QString& percorsoDatabase, const QString& azienda, const QString& lunghezza,
                               bool multiAzienda)
    : percorso_(percorsoDatabase), azienda_(azienda.trimmed()), multi_(multiAzienda) {
    const QString l = lunghezza.trimmed();
    // "13" makes it true, "7" false. It decides two things in Candidati: whether extended barcodes
    // are looked up at all, and whether the serial of an article that has one still counts.
    lungo_ = vb::IsNumeric(l) && vb::Val(l) > 7;
}

// The export writes a numeric extended barcode zero-filled to the barcode length, so digits are
// compared as the number they are; any other text as written, without regard to case.
QString ArticoliMobile::ChiaveEsteso(const QString& testo) {
    QString t = testo.trimmed();
    if (SoloCifre(t)) {
        // The scan stops before the last digit, so "0001234" becomes "1234" and "0000" becomes
        // "0", never an empty key. The key stays text, so a barcode too long for an integer still
        // works. Storing and searching must both go through here, or equal barcodes would no
        // longer meet.
        int primo = 0;
        while (primo < t.size() - 1 && t.at(primo) == u'0') ++primo;
        return t.mid(primo);
    }
    return t.toUpper();
}

dao::Database& ArticoliMobile::Database() {
    // Opened at the first use, so a database that cannot be opened throws from here and each
    // caller has to expect a dao::Error.
    if (!db_.isOpen()) db_ = dao::Database::open(platform::Paths::toHost(percorso_), {.readOnly = true});
    return db_;
}

void ArticoliMobile::Carica() {
    if (caricato_) return;
    try {
        auto rs = Database().openRecordset(u"SELECT Serial, Articolo, SerialEsteso FROM Articoli"_s, {},
                                           dao::RecordsetType::ForwardOnly);
        while (!rs.eof()) {
            const qint32 serial = rs.value(0).toInt();
            const QString codice = dao::isNull(rs.value(1)) ? QString() : rs.value(1).toString();
            const QString esteso = dao::isNull(rs.value(2)) ? QString() : rs.value(2).toString();
            Aggiungi(serial, codice, esteso);
            rs.moveNext();
        }
    } catch (const dao::Error&) {
        // Half a catalogue would refuse good barcodes: the next look-up reads it again.
        perSerial_.clear();
        perEsteso_.clear();
        perCodice_.clear();
        throw;
    }
    // Set after the last row, so a read that threw is repeated at the next Cerca instead of
    // passing for a complete catalogue.
    caricato_ = true;
}

void ArticoliMobile::Aggiungi(qint32 serial, const QString& codice, const QString& esteso) {
    if (serial < 1) return;
    Articolo a{codice.trimmed(), !esteso.trimmed().isEmpty()};
    perSerial_.insert(serial, a);
    // Articles that share an extended barcode are all kept, so Cerca can see that the barcode is
    // ambiguous. The code index below keeps one serial for each code, the last one added.
    if (a.conEsteso) perEsteso_[ChiaveEsteso(esteso)].append(serial);
    if (!a.codice.isEmpty()) perCodice_.insert(a.codice.toUpper(), serial);
}

void ArticoliMobile::Candidati(const QString& b, QList<qint32>& trovati) const {
    auto aggiungi = [&](qint32 s) {
        // An article reached in two ways counts once, otherwise Cerca would take it for two. The
        // test on 0 drops the value the code index gives for a code it does not hold.
        if (s > 0 && !trovati.contains(s)) trovati.append(s);
    };
    // The serial, zero-filled; under a long length only for an article without extended barcode.
    auto perSerial = [&](const QString& cifre) {
        const qint32 s = SerialDaCifre(cifre);
        auto it = perSerial_.constFind(s);
        if (it != perSerial_.constEnd() && (!lungo_ || !it->conEsteso)) aggiungi(s);
    };
    auto perEsteso = [&](const QString& testo) {
        if (!lungo_ || testo.isEmpty()) return;
        for (qint32 s : perEsteso_.value(ChiaveEsteso(testo))) aggiungi(s);
    };
    perSerial(b);
    perEsteso(b);
    // The barcode has already been tried whole; here it is tried again without the company code.
    // With company "01", "000012301" is looked up as serial 12301 and as serial 123, and if both
    // exist both become candidates. The size test keeps a barcode that is just the company code
    // from leaving an empty text.
    if (multi_ && azienda_.size() > 0 && b.size() > azienda_.size() && b.endsWith(azienda_)) {
        const QString senza = b.left(b.size() - azienda_.size());
        perSerial(senza);
        perEsteso(senza);
    }
    // An article the server made for a barcode it did not know is coded "ART" and the barcode.
    aggiungi(perCodice_.value((u"ART"_s + b).toUpper()));
}

qint32 ArticoliMobile::Cerca(const QString& barcode, const QString& codiceRiga) {
    const QString b = barcode.trimmed();
    if (b.isEmpty()) return 0;
    Carica();
    QList<qint32> trovati;
    Candidati(b, trovati);
    const QString codice = codiceRiga.trimmed().toUpper();
    // The line's code is used just to choose among several candidates; a single candidate is taken
    // without comparing codes. If none or more than one of them has that code, the answer stays
    // -1.
    if (trovati.size() > 1 && !codice.isEmpty()) {
        QList<qint32> stessoCodice;
        for (qint32 s : trovati)
            if (perSerial_.value(s).codice.toUpper() == codice) stessoCodice.append(s);
        if (stessoCodice.size() == 1) return stessoCodice.first();
    }
    if (trovati.size() > 1) return -1;
    return trovati.isEmpty() ? 0 : trovati.first();
}

// ==================================================================== units and areas

bool ConvertiUnita(const CDMOrdineDettaglio& riga, UnitaRiga& esito) {
    const QString um = riga.UM.trimmed();
    const QString quantita = riga.quantita.trimmed();
    auto rifiuta = [&](const QString& testo) {
        esito.errore = testo;
        return false;
    };
    const auto q = Numero(quantita);
    if (!q) return rifiuta(u"QUANTITA' NON NUMERICA '"_s + quantita + u"'"_s);
    // The quantity goes on as the text that was sent, not as the parsed number; the "FC" branch
    // below replaces it.
    esito.Qta = quantita;
    const QString su = um.toUpper();
    // Looked up in upper case, so "kg" and "KG" are the same unit. A unit that is neither here nor
    // FC is not refused: it gets the type "UM".
    static const QHash<QString, QString> codici{{u"NR"_s, u"0"_s}, {u"N."_s, u"0"_s}, {u"PK"_s, u"1"_s},
                                                {u"14X23"_s, u"2"_s}, {u"TIR"_s, u"3"_s}, {u"MT"_s, u"4"_s},
                                                {u"YD"_s, u"5"_s}, {u"KG"_s, u"6"_s}, {u"MQ"_s, u"8"_s}};
    if (codici.contains(su)) {
        esito.TipoQta = codici.value(su);
    } else if (su == u"FC"_s) {
        // For this unit the case matters: "Fc" gives type A, "FC" gives type 9, and "fc" or "fC"
        // is refused.
        if (um == u"Fc"_s) {
            esito.TipoQta = u"A"_s;
        } else if (um == u"FC"_s) {
            // Pieces and, packed behind them, the second quantity's digits.
            esito.TipoQta = u"9"_s;
            const QString pezzi = vb::Format(*q, u"00"_s);
            const QString seconda = riga.quantita2.trimmed();
            if (seconda.isEmpty() || seconda == u"0"_s) {
                esito.Qta = pezzi;
            } else {
                if (!Numero(seconda)) return rifiuta(u"SECONDA QUANTITA' NON NUMERICA '"_s + seconda + u"'"_s);
                QString cifre = seconda;
                cifre.remove(u'.').remove(u',');
                // Quantity 3 with second quantity "1,5" gives "03" + "15" + "000", cut to "03150";
                // 12 with "2,25" gives "12225". The zeros fill the field up to five characters,
                // and digits past the fifth are dropped.
                esito.Qta = (pezzi + cifre + u"000"_s).left(5);
            }
            // Tested on the pieces themselves, because the packed text has been cut to five
            // characters and would pass the length test at the end even with pieces of six digits.
            if (pezzi.size() > 5) return rifiuta(u"QUANTITA' OLTRE 5 CARATTERI '"_s + quantita + u"'"_s);
        } else {
            return rifiuta(u"UNITA' DI MISURA NON VALIDA '"_s + um + u"'"_s);
        }
    } else {
        esito.TipoQta = u"UM"_s;
    }
    // Characters are counted, not digits: "12345" passes, "1234,5" has six and is refused.
    if (esito.Qta.size() > 5) return rifiuta(u"QUANTITA' OLTRE 5 CARATTERI '"_s + quantita + u"'"_s);
    return true;
}

QString CodiceAreaRecord(const QString& listino) {
    const QString l = listino.trimmed();
    // "L012" gives "012" and "7" gives "007"; an empty list stays empty instead of becoming "000".
    if (l.size() >= 3) return l.right(3);
    if (l.isEmpty()) return l;
    return vb::Format(l, u"000"_s);
}

// ==================================================================== customer

QString ChiaveClienteNuovo(const QString& udid, const QString& codice) {
    // The device is part of the key because two devices may both send a "NEW1". ClienteOrdine
    // searches and creates with this same key; if the two differed, sending the order again would
    // create the customer a second time.
    return udid.trimmed() + u"-"_s + codice.trimmed();
}

bool ClienteOrdine(CDMOrdine& ordine, const QString& udid, dao::Database* aperto) {
    CDMClienteFornitore& cliente = ordine.cdmCliente;
    const QString codice = cliente.codice.trimmed();
    if (codice.size() < 4) {
        Aggiungi(u"CODICE CLIENTE TROPPO BREVE "_s + codice);
        return false;
    }
    const QString database = ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente);
    // The test minds the case: "new1" is looked up in the archive like any other code.
    if (!codice.startsWith(u"NEW"_s)) {
        // The code as the export wrote it: the whole code, never a part of one.
        QVariant serial;
        try {
            dao::Database db =
                aperto ? *aperto : dao::Database::open(platform::Paths::toHost(database), {.readOnly = true});
            serial = db.scalar(u"SELECT serial FROM Clienti WHERE cliente = ?"_s, {codice});
        } catch (const dao::Error& e) {
            Aggiungi(u"ARCHIVIO CLIENTI NON DISPONIBILE "_s + e.description());
            return false;
        }
        if (dao::isNull(serial) || !serial.isValid()) {
            gErroreServer = u"CLIENTE NON PRESENTE IN ARCHIVIO "_s + codice;
            return false;
        }
        cliente.serial = serial.toInt();
        cliente.codice = codice;
        return true;
    }

    const QString chiave = ChiaveClienteNuovo(udid, codice);
    CSearchClient cerca;
    cerca.DatabaseName = database;
    cerca.codiceIPOD = chiave;
    if (cerca.SEARCH()) {
        // The order itself is rewritten with the archive's serial and code. The line records copy
        // that code, and another try with the same order object starts from it.
        cliente.serial = cerca.SearchResult.Valore(0, u"Serial"_s).toInt();
        cliente.codice = cerca.SearchResult.Valore(0, u"Codice"_s).toString().trimmed();
        return true;
    }
    frmNewClient scheda;
    scheda.Form_Load();
    // The form works on a copy, so when it refuses, the order keeps the device's code and a later
    // try comes through here again.
    CDMClienteFornitore daCreare = cliente;
    daCreare.codice = codice;
    if (!scheda.createClienteAsServer(daCreare, chiave)) {
        Aggiungi(u"NUOVO CLIENTE "_s + codice + u" NON INSERITO"_s);
        return false;
    }
    cliente.serial = scheda.ClienteSerial;
    cliente.codice = scheda.ClienteCodice.trimmed();
    if (cliente.serial < 1) {
        Aggiungi(u"NUOVO CLIENTE "_s + cliente.codice + u" NON INSERITO"_s);
        return false;
    }
    return true;
}

// ==================================================================== lines

namespace {

bool Carveno() {
    auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente);
    // The word counts if it lies within the first ten characters of the name. A company that is
    // not found gives false, which switches off the colour check of the lines.
    return azienda && azienda->ragioneSociale.toUpper().left(10).contains(u"CARVENO"_s);
}

// The colour reference of a line whose colour the app sent by serial; false when the serial
// names no colour.
bool ColoreRiga(const CDMOrdineDettaglio& riga, const QString& database, QString& colore) {
    const QString alfa = riga.serialColoreAlfaNumerico.trimmed();
    const QString numerico = riga.serialColore.trimmed();
    const bool conAlfa = !alfa.isEmpty();
    // No serial at all is not an error: the colour the line carries stays as it is.
    if (!conAlfa && numerico.isEmpty()) return true;
    const QString testo = conAlfa ? alfa : numerico;
    const qint32 serial = SerialDaCifre(testo);
    if (serial < 1) return false;  // the search would only ask for a parameter
    CSearchColore cerca;
    cerca.DatabaseName = platform::Paths::toHost(database);
    bool trovato = false;
    if (conAlfa) {
        cerca.serialColoreAlfaNumerico = serial;
        trovato = cerca.SEARCHALFANUM();
    } else {
        cerca.serialColore = serial;
        trovato = cerca.SEARCH();
    }
    if (!trovato) return false;
    const QVariant descrizione = cerca.SearchResult.value(u"descrizione"_s);
    // The serial goes in as it was sent: "0012" is searched as 12 but gives "_#A0012" or
    // "_#C0012". A colour found without a description is accepted too, and leaves the line's own
    // colour in place.
    if (!dao::isNull(descrizione) && !descrizione.toString().trimmed().isEmpty())
        colore = (conAlfa ? u"_#A"_s : u"_#C"_s) + testo;
    return true;
}

}  // namespace

bool PreparaScelte(CDMOrdine& ordine, const QString& udid, ArticoliMobile& articoli, std::vector<RecordR5>& scelte) {
    // The lines' records start at index 1, which is why EseguiOrdine takes fewer than two records
    // as an order without lines.
    scelte.assign(1, RecordR5{});
    // Each step's failure is its own: what a step before it met and went past is forgotten.
    dao::clearSystemError();
    dao::Database* db = nullptr;
    try {
        // Opened before the customer step, so that step and the article look-ups share one
        // connection and a database that does not open is reported as that.
        db = &articoli.Database();
    } catch (const dao::Error& e) {
        Aggiungi(u"ARCHIVIO AZIENDA NON DISPONIBILE "_s + e.description());
        return false;
    }
    if (!ClienteOrdine(ordine, udid, db)) return false;
    // The customer step has run by now, so even an order without lines may have created its
    // customer.
    if (ordine.dettagliOrdineXML.isEmpty()) return true;

    const QString database = ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente);
    const bool carveno = Carveno();
    int n = 0;
    for (const CDMOrdineDettaglio& riga : ordine.dettagliOrdineXML) {
        ++n;
        dao::clearSystemError();
        const QString numeroRiga = u"RIGA "_s + QString::number(n) + u": "_s;
        // Every line starts from a blank record: nothing of the line before it carries over.
        RecordR5 r;
        r.Azienda = gAziendaCorrente;
        const QString listino = riga.listino.trimmed().isEmpty() ? ordine.listino : riga.listino;
        r.CodiceArea = CodiceAreaRecord(listino);
        r.AziendaCli = gAziendaCorrente;
        r.Cliente = ordine.cdmCliente.codice;

        const QString barcode = riga.serial.trimmed();
        qint32 serial = 0;
        try {
            serial = articoli.Cerca(barcode, riga.articolo);
        } catch (const dao::Error& e) {
            Aggiungi(numeroRiga + u"ARCHIVIO ARTICOLI NON DISPONIBILE "_s + e.description());
            return false;
        }
        // An article is created for an unknown barcode (0), not for an ambiguous one (-1), and
        // only if the line names no article code. A line with a code and an unknown barcode is
        // refused below.
        if (serial == 0 && !barcode.isEmpty() && riga.articolo.trimmed().isEmpty()) {
            CDMOrdineDettaglio nuova = riga;
            nuova.serial = barcode;
            CSearchArt crea;
            crea.DatabaseName = platform::Paths::toHost(database);
            // The creation may leave its own reason in gErroreServer. The text from before is put
            // back and the new reason appended once, behind the line number.
            const QString prima = gErroreServer;
            const qint32 creato = crea.creaArticolAsServer(&nuova);
            if (creato > 0) {
                // Indexed the way Candidati will look for it, by extended barcode under a long
                // length and otherwise by the code "ART" plus barcode, so a later line with the
                // same barcode finds this article instead of creating another.
                articoli.Aggiungi(creato, articoli.Lungo() ? QString() : u"ART"_s + barcode,
                                  articoli.Lungo() ? barcode : QString());
                serial = creato;
            } else {
                const QString motivo = gErroreServer;
                gErroreServer = prima;
                if (!motivo.isEmpty() && motivo != prima) Aggiungi(numeroRiga + motivo);
            }
        }
        if (serial <= 0) {
            const QString nome = riga.articolo.trimmed().isEmpty() ? barcode : riga.articolo.trimmed();
            Aggiungi(u"BARCODE ARTICOLO ERRATO "_s + nome);
            return false;
        }
        r.SerialArticolo = serial;

        // "AB" gives TipoColore "A" and CodiceCosto "B"; a missing character becomes a blank, and
        // characters after the second are ignored.
        const QString variante = riga.varianteCommerciale;
        r.TipoColore = variante.size() >= 1 ? variante.mid(0, 1) : u" "_s;
        r.CodiceCosto = variante.size() >= 2 ? variante.mid(1, 1) : u" "_s;
        QString colore = riga.Colore;
        if (carveno && !ColoreRiga(riga, database, colore)) {
            Aggiungi(u"BARCODE COLORE ERRATO "_s + ordine.cdmCliente.codice);
            return false;
        }
        r.Colore = colore;

        UnitaRiga unita;
        if (!ConvertiUnita(riga, unita)) {
            Aggiungi(numeroRiga + unita.errore);
            return false;
        }
        r.TipoQta = unita.TipoQta;
        r.Qta = unita.Qta;
        r.Serie = riga.Serie;

        const QString prezzo = riga.prezzo.trimmed();
        if (!prezzo.isEmpty()) {
            const auto p = Numero(prezzo);
            // The range is tested before CLng because Prezzo takes a 32-bit number: 2147483648 is
            // refused with its line number. An empty price skips this and leaves the blank
            // record's value.
            if (!p || *p > std::numeric_limits<qint32>::max() || *p < std::numeric_limits<qint32>::min()) {
                Aggiungi(numeroRiga + u"PREZZO NON NUMERICO '"_s + prezzo + u"'"_s);
                return false;
            }
            r.Prezzo = vb::CLng(*p);
        }
        r.CodiceOperatore = u"  "_s;
        r.Normalizza();
        scelte.push_back(r);
    }
    return true;
}

// ==================================================================== hand-over

void ImpostaConsegna(Consegna consegna) {
    ConsegnaImpostata() = std::move(consegna);
}

QStringList ColoriInesistenti() {
    return ColoriNonTrovati();
}

std::optional<dao::Error> GuastoDellOrdine() {
    return Guasto();
}

bool EseguiOrdine(CDMOrdine& ordine, const QString& udid, ArticoliMobile& articoli) {
    // Cleared before anything can fail, so an order refused early does not answer with the colours
    // or the failure of the one before.
    ColoriNonTrovati().clear();
    Guasto().reset();
    std::vector<RecordR5> scelte;
    if (!PreparaScelte(ordine, udid, articoli, scelte)) {
        Guasto() = GuastoDelPasso(gErroreServer);
        return false;
    }
    // An order without lines also returns false, but with no reason added: the caller tells it
    // from a refusal by gErroreServer being empty.
    if (scelte.size() < 2) return false;
    AzzeraOrdineCorrente();
    gScelteServer = std::move(scelte);
    // System errors met and passed over while preparing must not be blamed on the hand-over.
    dao::clearSystemError();
    if (ConsegnaImpostata())
        ConsegnaImpostata()(ordine);
    else
        ConsegnaAlloScarico(ordine);
    // The hand-over returns nothing, so text in gErroreServer is the sign that it failed. Text
    // left there from before the order would be read as its failure.
    if (!gErroreServer.trimmed().isEmpty()) Guasto() = GuastoDelPasso(gErroreServer);
    gScelteServer.assign(1, RecordR5{});
    // True says the hand-over was run, not that the order was stored: the caller still has to read
    // gErroreServer and GuastoDellOrdine.
    return true;
}

}  // namespace server
