// The customer side: customers with destinations, agents, nations, payment terms, carriers,
// ledger accounts, and the app's parameters.
#include "exchange/mobile/ModuloCaricaMobileComune.h"

#include "base/Traduzione.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "platform/Vb.h"

#include <map>
#include <utility>

namespace ModuloArchivi {

using namespace sezioni;

namespace {

// Every destination of the company in one pass, each customer's in the order of the table's key.
RigheCollegate LeggiDestinazioni(dao::Database& azienda) {
    // Cliente has to stay the first column: RigheCollegate groups the rows by column 0 and appends
    // them as they are read, so the ORDER BY settles the order inside a customer. A failed read
    // does not throw from here; it gives an empty set whose Errore holds the reason.
    return RigheCollegate(azienda, QStringLiteral("SELECT Cliente, Destinazione, RagioneSociale, Indirizzo, Cap, "
                                                  "Provincia, Localita, Nazione FROM Destinazioni "
                                                  "ORDER BY Cliente, Destinazione"));
}

// Writes one customer's destinations from the rows already in memory, without a query of its own.
// An exception is logged and ends this customer's list, but it does not leave the function, so the
// caller can still close the customer's element.
void ScriviDestinazioni(int n, const RigheCollegate& destinazioni, const QString& cliente) {
    bool aperta = false;
    try {
        for (const Riga& rs : destinazioni.Di(cliente)) {
            // The seven fields are read before a tag is written. A column missing from the query
            // makes E throw here, while no Destinazione element is open.
            const QString codice = E(rs, QStringLiteral("Destinazione"));
            const QString ragione = E(rs, QStringLiteral("RagioneSociale"));
            const QString indirizzo = E(rs, QStringLiteral("Indirizzo"));
            const QString cap = E(rs, QStringLiteral("Cap"));
            const QString provincia = E(rs, QStringLiteral("Provincia"));
            const QString citta = E(rs, QStringLiteral("Localita"));
            const QString nazione = E(rs, QStringLiteral("Nazione"));
            // The container is opened at the first row, so a customer without destinations gets no
            // Destinazioni element at all, not an empty one.
            if (!aperta) {
                ScriviRigaXML(n, QStringLiteral("<Destinazioni>"));
                aperta = true;
            }
            // The values come from E and are already trimmed and escaped, so they go out as they
            // are; escaping them again would double the entities.
            ScriviRigaXML(n, QStringLiteral("<Destinazione Codice=\"") + codice + QStringLiteral("\">"));
            Elemento(n, QStringLiteral("RagioneSociale1"), ragione);
            Elemento(n, QStringLiteral("Indirizzo"), indirizzo);
            Elemento(n, QStringLiteral("Cap"), cap);
            Elemento(n, QStringLiteral("Provincia"), provincia);
            Elemento(n, QStringLiteral("Citta"), citta);
            Elemento(n, QStringLiteral("Nazione"), nazione);
            ScriviRigaXML(n, QStringLiteral("</Destinazione>"));
        }
    } catch (const std::exception& e) {
        frame::Log(QStringLiteral("ModuloArchivi"), QStringLiteral("ScriviDestinazioniXML"), Descrizione(e));
    }
    // Standing after the catch, this closes the container also when a row failed halfway through
    // the list.
    if (aperta) ScriviRigaXML(n, QStringLiteral("</Destinazioni>"));
}

// The price-list code of each grouping and currency, asked of terminal.mdb once per pair.
class ListiniClienti {
public:
    // The database is held by reference and must outlive this object; the company code is copied.
    ListiniClienti(dao::Database& terminale, const QString& azienda) : terminale_(terminale), azienda_(azienda) {}
    // The query runs on a miss and its answer is stored whatever it is, so a pair that yields an
    // empty code is not asked again. If the query throws, nothing is stored and the next call for
    // that pair tries once more. With 500 customers sharing two pairs, CodiceAreaAperta is called
    // twice.
    QString Codice(const QString& raggr, const QString& divisa) {
        const auto chiave = std::make_pair(raggr, divisa);
        auto it = codici_.find(chiave);
        if (it == codici_.end()) it = codici_.emplace(chiave, CodiceAreaAperta(terminale_, azienda_, raggr, divisa)).first;
        return it->second;
    }

private:
    dao::Database& terminale_;
    QString azienda_;
    std::map<std::pair<QString, QString>, QString> codici_;
};

}  // namespace

// Writes the customers section. Destinations are loaded once up front and price-list codes are
// cached, so the row function does not run a query per customer for either. The databases and
// caches are locals captured by reference, which holds because EseguiSezione calls both functions
// before it returns.
void ScriviClientiFornitoriXML(int n, dao::Database& sorgente, const ElencoCollezioni&, const QString& azienda,
                               QLabel& etichetta) {
    dao::Database terminale = ApriTerminale();
    dao::Database dbAzienda = ApriAzienda(azienda, true);
    // A company database that is absent comes back closed, not as an exception. The flag tells
    // that case, where destinations are simply left out, from an open database whose read failed,
    // which is logged just below.
    const bool aziendaAperta = dbAzienda.isOpen();
    const RigheCollegate destinazioni = LeggiDestinazioni(dbAzienda);
    if (aziendaAperta && !destinazioni.Letta())
        frame::Log(QStringLiteral("ModuloArchivi"), QStringLiteral("ScriviDestinazioniXML"), destinazioni.Errore());
    ListiniClienti listini(terminale, azienda);
    // With this setting at 1, RagioneSociale3 and Email are left empty; otherwise they carry the
    // customer's second and first bank fields.
    const bool conStagioni =
        vb::Trim(gApplicazione->FileINI().AppSchedaClienteConInfoStag) == QLatin1String("1");
    EseguiSezione(
        n, etichetta, {QStringLiteral("ClientiFornitori"), QStringLiteral("CLIENTIFORNITORI : ")},
        [&] {
            // Checked inside the opener and not before EseguiSezione, so a closed database is
            // reported on the label as an error of this section and the section's element is still
            // opened and closed.
            Aperto(sorgente);
            // The names after AS are the ones the row function below asks for; rename them in both
            // places together.
            return sorgente.openRecordset(
                QStringLiteral(
                    "SELECT serial AS Codice, cliente AS Cliente, ragione_sociale1 AS RagioneSociale1, "
                    "ragione_sociale2 AS RagioneSociale2, indirizzo AS Indirizzo1, cap AS Cap, localita AS Citta, "
                    "provincia AS Provincia, Nazione AS Nazione, codice_fiscale AS CodiceFiscale, "
                    "partita_iva AS PartitaIva, sogiva AS SogIva, Telefono AS telefono, fax AS Fax, abi AS Abi, "
                    "cab AS Cab, zona AS Zona, agente AS Agente, area_vend AS AreaVendita, banca_app1 AS Banca1, "
                    "banca_app2 AS Banca2, tipofido AS TipoFido, div_abi AS DivisaAbituale, lingua AS Lingua, "
                    "importo_fido AS importoFido, classe1 AS importanza, classe2 AS valutazione FROM Clienti"),
                {}, dao::RecordsetType::Snapshot);
        },
        [&](dao::Recordset& rs) {
            // Everything up to the price-list code is read before the first tag. T throws error 94
            // on a null field, and an exception from this function stops the whole section, so a
            // read placed after the opening tag could leave a ClienteFornitore unclosed.
            const QString ragione1 = E(rs, QStringLiteral("RagioneSociale1"));
            // A customer whose first name line is rejected by Presente is skipped without an
            // error, yet it still counts in the ELABORATI figure, because EseguiSezione counts
            // rows visited and not rows written.
            if (!Presente(ragione1)) return;
            const QString lunghezza = gLungBarcodeCliente;
            // Lunghezza refuses text that is not a number but lets a negative one through, so the
            // sign is tested here. Either error ends the section at the first named customer.
            if (Lunghezza(lunghezza) < 0)
                throw dao::Error(5, QStringLiteral("Lunghezza del codice a barre cliente negativa"));
            // With length 6, serial 42 becomes 000042, while 1234567 stays as it is: the padding
            // lengthens but does not cut.
            const QString barcode = RiempiZeri(T(rs, QStringLiteral("Codice")), lunghezza);
            // T gives trimmed text without escaping, so these values pass through XmlTesto or
            // XmlEscape when written. E gives text already escaped and turns a null into an empty
            // string. Swapping one for the other changes both the escaping and what happens on
            // null.
            const QString cliente = T(rs, QStringLiteral("Cliente"));
            const QString ragione2 = E(rs, QStringLiteral("RagioneSociale2"));
            const QString ragione3 = conStagioni ? QString() : E(rs, QStringLiteral("Banca2"));
            const QString indirizzo = E(rs, QStringLiteral("Indirizzo1"));
            const QString cap = T(rs, QStringLiteral("Cap"));
            const QString citta = E(rs, QStringLiteral("Citta"));
            const QString provincia = E(rs, QStringLiteral("Provincia"));
            const QString nazione = E(rs, QStringLiteral("Nazione"));
            const QString fiscale = T(rs, QStringLiteral("CodiceFiscale"));
            const QString iva = T(rs, QStringLiteral("PartitaIva"));
            const QString sogIva = T(rs, QStringLiteral("SogIva"));
            const QString telefono = E(rs, QStringLiteral("telefono"));
            const QString fax = E(rs, QStringLiteral("Fax"));
            const QString abi = E(rs, QStringLiteral("Abi"));
            const QString cab = E(rs, QStringLiteral("Cab"));
            const QString zona = E(rs, QStringLiteral("Zona"));
            const QString agente = E(rs, QStringLiteral("Agente"));
            const QString area = T(rs, QStringLiteral("AreaVendita"));
            const QString divisa = T(rs, QStringLiteral("DivisaAbituale"));
            const QString email = conStagioni ? QString() : E(rs, QStringLiteral("Banca1"));
            // Read by hand instead of through T, because T trims first and the ten characters
            // taken below are counted from the end of the untrimmed text. The null check keeps the
            // same error 94 that T would raise.
            const QVariant fido = rs.value(QStringLiteral("TipoFido"));
            if (dao::isNull(fido)) throw UsoNull(QStringLiteral("tipofido"));
            // One field feeds two elements: the last ten characters go to AbbonamentoProd and the
            // whole text to TipoFido. For 12ABCDEFGHIJ they are ABCDEFGHIJ and 12ABCDEFGHIJ; a
            // text of ten characters or fewer gives the same value for both.
            const QString abbonamento = vb::Trim(vb::Right(TestoValore(fido), 10));
            const QString tipoFido = vb::Trim(TestoValore(fido));
            const QString lingua = T(rs, QStringLiteral("Lingua"));
            // The credit amount may be null: TN, unlike T, does not raise error 94 for it.
            const QString importo = TN(rs, QStringLiteral("importoFido"));
            const QString importanza = T(rs, QStringLiteral("importanza"));
            const QString valutazione = T(rs, QStringLiteral("valutazione"));
            // Looked up by sales area and usual currency, before the element is opened, since the
            // query behind it can throw.
            const QString listino = listini.Codice(area, divisa);

            ScriviRigaXML(n, QStringLiteral("<ClienteFornitore BarCode=\"") + XmlTesto(barcode) + QStringLiteral("\">"));
            Elemento(n, QStringLiteral("Codice"), XmlTesto(cliente));
            Elemento(n, QStringLiteral("Listino"), XmlTesto(listino));
            Elemento(n, QStringLiteral("RagioneSociale1"), ragione1);
            Elemento(n, QStringLiteral("RagioneSociale2"), ragione2);
            Elemento(n, QStringLiteral("RagioneSociale3"), ragione3);
            Elemento(n, QStringLiteral("Indirizzo1"), indirizzo);
            Elemento(n, QStringLiteral("Cap"), XmlTesto(cap));
            Elemento(n, QStringLiteral("Citta"), citta);
            Elemento(n, QStringLiteral("Provincia"), provincia);
            Elemento(n, QStringLiteral("NazioneIsoA3"), nazione);
            Elemento(n, QStringLiteral("CodiceFiscale"), XmlTesto(fiscale));
            // This is a comparison of text, not of numbers. An empty value, a shorter run of zeros
            // and eleven zeros are all left out; 00000000001 is written, and so is a value
            // starting with a letter, as letters sort after digits.
            if (QString::compare(iva, QStringLiteral("00000000000")) > 0)
                ScriviRigaXML(n, QStringLiteral("<PartitaIvaItalia>") + XmlTesto(iva) + QStringLiteral("</PartitaIvaItalia>"));
            Elemento(n, QStringLiteral("SoggettoIva"), XmlTesto(sogIva));
            Elemento(n, QStringLiteral("Telefono"), telefono);
            Elemento(n, QStringLiteral("Fax"), fax);
            // Same text comparison for the bank codes: 00000 or an empty code is left out, 01030
            // is written because its second character is greater than zero.
            if (QString::compare(abi, QStringLiteral("00000")) > 0)
                ScriviRigaXML(n, QStringLiteral("<BancaAbi>") + abi + QStringLiteral("</BancaAbi>"));
            if (QString::compare(cab, QStringLiteral("00000")) > 0)
                ScriviRigaXML(n, QStringLiteral("<BancaCab>") + cab + QStringLiteral("</BancaCab>"));
            Elemento(n, QStringLiteral("Zona"), zona);
            // Agenti is written even without an agent, as an empty pair of tags, whereas the
            // fields that go through Elemento disappear when they have no value.
            if (!Presente(agente)) {
                ScriviRigaXML(n, QStringLiteral("<Agenti></Agenti>"));
            } else {
                ScriviRigaXML(n, QStringLiteral("<Agenti>"));
                ScriviRigaXML(n, QStringLiteral("<Agente Codice=\"") + agente +
                                     QStringLiteral("\" Area=\"\" BusinessUnit=\"\"    />"));
                ScriviRigaXML(n, QStringLiteral("</Agenti>"));
            }
            Elemento(n, QStringLiteral("Area"), XmlEscape(area));
            Elemento(n, QStringLiteral("Divisa"), XmlTesto(divisa));
            Elemento(n, QStringLiteral("Email"), email);
            Elemento(n, QStringLiteral("AbbonamentoProd"), XmlTesto(abbonamento));
            Elemento(n, QStringLiteral("Lingua"), XmlTesto(lingua));
            Elemento(n, QStringLiteral("Fido"), XmlTesto(importo));
            Elemento(n, QStringLiteral("TipoFido"), XmlTesto(tipoFido));
            Elemento(n, QStringLiteral("Imporanza"), XmlTesto(importanza));
            Elemento(n, QStringLiteral("Valutazione"), XmlTesto(valutazione));
            // Destinations are nested inside the customer, so this call must stay before the
            // closing tag. After a failed read the set is empty and the call writes nothing.
            if (aziendaAperta) ScriviDestinazioni(n, destinazioni, cliente);
            ScriviRigaXML(n, QStringLiteral("</ClienteFornitore>"));
        });
}

// Writes the agents section: the code becomes an attribute and the other nine columns become
// elements, through two parallel lists of column and tag names.
void ScriviAgentiXML(int n, dao::Database& sorgente, const ElencoCollezioni&, QLabel& etichetta) {
    EseguiSezione(
        n, etichetta, {QStringLiteral("Agenti"), QStringLiteral("AGENTI : ")},
        [&] {
            Aperto(sorgente);
            return sorgente.openRecordset(
                QStringLiteral("SELECT agente AS Codice, nominativo AS Nominativo, indirizzo AS Indirizzo, cap AS Cap, "
                               "localita AS Localita, provincia AS Provincia, nazione AS Nazione, fax AS Fax, "
                               "telex AS telex, telefono AS Telefono FROM agenti"),
                {}, dao::RecordsetType::Snapshot);
        },
        [&](dao::Recordset& rs) {
            const QString codice = T(rs, QStringLiteral("Codice"));
            // Codes that begin with two at signs, or have three of them from the third character
            // on, are skipped: @@X and AB@@@ are left out, A@@ is written. Skipped rows still
            // count as visited.
            if (codice.left(2) == QLatin1String("@@") || codice.mid(2, 3) == QLatin1String("@@@")) return;
            QStringList valori;
            // The position ties a column to its tag in the list further down: Nominativo is
            // written as RagioneSociale and telex as Telex. A column added here needs its tag at
            // the same place there, and an alias in the query.
            const QStringList campi{"Nominativo", "Indirizzo", "Cap", "Localita", "Provincia",
                                    "Nazione", "Fax", "telex", "Telefono"};
            // The values are collected before the element opens, so a failing read does not leave
            // it half written.
            for (const QString& c : campi) valori << E(rs, c);
            const QStringList tag{"RagioneSociale", "Indirizzo", "Cap", "Localita", "Provincia",
                                  "Nazione", "Fax", "Telex", "Telefono"};
            ScriviRigaXML(n, QStringLiteral("<Agente Codice=\"") + XmlTesto(codice) + QStringLiteral("\">"));
            // The loop runs over the tags and indexes the values, so a tag without a matching
            // column would read past the end.
            for (int i = 0; i < tag.size(); ++i) Elemento(n, tag[i], valori[i]);
            ScriviRigaXML(n, QStringLiteral("</Agente>"));
        });
}

// Writes the nations section from the nations found on the customers, not from a table of nations.
// There is no separate code, so the same text serves as Codice and as Descrizione.
void ScriviNazioniXML(int n, dao::Database& sorgente, const ElencoCollezioni&, QLabel& etichetta) {
    EseguiSezione(
        n, etichetta, {QStringLiteral("Nazioni"), QStringLiteral("NAZIONI : ")},
        [&] {
            Aperto(sorgente);
            // Nulls and a single blank are excluded by the query itself, the blank being passed as
            // a parameter.
            return sorgente.openRecordset(
                QStringLiteral("SELECT DISTINCT nazione AS Descrizione FROM Clienti WHERE nazione IS NOT NULL "
                               "AND nazione <> ?"),
                {QStringLiteral(" ")}, dao::RecordsetType::Snapshot);
        },
        [&](dao::Recordset& rs) {
            const QString nazione = E(rs, QStringLiteral("Descrizione"));
            ScriviRigaXML(n, QStringLiteral("<Nazione Codice=\"") + nazione + QStringLiteral("\">"));
            Elemento(n, QStringLiteral("Descrizione"), nazione);
            ScriviRigaXML(n, QStringLiteral("</Nazione>"));
        });
}

// Writes the payment terms with their four translations, dropping those that repeat the base
// description.
void ScriviPagamentiXML(int n, dao::Database& sorgente, const ElencoCollezioni&, QLabel& etichetta) {
    EseguiSezione(
        n, etichetta, {QStringLiteral("Pagamenti"), QStringLiteral("PAGAMENTI : ")},
        [&] {
            Aperto(sorgente);
            return sorgente.openRecordset(
                QStringLiteral("SELECT pagamento AS Codice, descrizione AS Descrizione, descrizione_eng AS DescrizioneEng, "
                               "descrizione_fra AS DescrizioneFra, descrizione_ted AS DescrizioneTed, "
                               "descrizione_spa AS DescrizioneSpa FROM pagamenti"),
                {}, dao::RecordsetType::Snapshot);
        },
        [&](dao::Recordset& rs) {
            const QString codice = T(rs, QStringLiteral("Codice"));
            const QString descrizione = E(rs, QStringLiteral("Descrizione"));
            // The names serve twice, as column aliases in the query and as tags in the document,
            // so both must change together.
            const QStringList tag{"DescrizioneEng", "DescrizioneFra", "DescrizioneTed", "DescrizioneSpa"};
            QStringList traduzioni;
            for (const QString& t : tag) {
                const QString v = E(rs, t);
                // Both sides come from E, so they are compared trimmed and escaped. If the English
                // text equals the base description it is blanked before it reaches Elemento; a
                // different text is passed on unchanged.
                traduzioni << (v == descrizione ? QString() : v);
            }
            ScriviRigaXML(n, QStringLiteral("<Pagamento Codice=\"") + XmlTesto(codice) + QStringLiteral("\">"));
            Elemento(n, QStringLiteral("Descrizione"), descrizione);
            for (int i = 0; i < tag.size(); ++i) Elemento(n, tag[i], traduzioni[i]);
            ScriviRigaXML(n, QStringLiteral("</Pagamento>"));
        });
}

// Writes the carriers, code and name. A null code raises error 94 in T and ends the section at
// that row; a null name becomes empty text.
void ScriviSpedizionieriXML(int n, dao::Database& sorgente, const ElencoCollezioni&, QLabel& etichetta) {
    EseguiSezione(
        n, etichetta, {QStringLiteral("Spedizionieri"), QStringLiteral("SPEDIZIONIERI : ")},
        [&] {
            Aperto(sorgente);
            return sorgente.openRecordset(
                QStringLiteral("SELECT spedizioniere AS Spedizioniere, nominativo AS RagioneSociale FROM spedizionieri"),
                {}, dao::RecordsetType::Snapshot);
        },
        [&](dao::Recordset& rs) {
            const QString codice = T(rs, QStringLiteral("Spedizioniere"));
            const QString ragione = E(rs, QStringLiteral("RagioneSociale"));
            ScriviRigaXML(n, QStringLiteral("<Spedizioniere Codice=\"") + XmlTesto(codice) + QStringLiteral("\">"));
            Elemento(n, QStringLiteral("RagioneSociale"), ragione);
            ScriviRigaXML(n, QStringLiteral("</Spedizioniere>"));
        });
}

// Writes the ledger accounts of one company in one fair, from the configuration database opened
// here and not from the caller's source. The false in the Sezione turns off the section's
// Timestamp.
void ScriviMastriXML(int n, const QString& azienda, int manifestazione, QLabel& etichetta) {
    dao::Database configurazione = ApriConfigurazione();
    Sezione s{QStringLiteral("Mastri"), QStringLiteral("MASTRI : "), false};
    EseguiSezione(
        n, etichetta, s,
        [&] {
            Aperto(configurazione);
            // The query brings the accounts of every company and fair, and the row function picks
            // out the wanted ones. The figures on the label therefore count the whole result, not
            // the accounts written. The brackets are needed for the slash in the table's name.
            return configurazione.openRecordset(
                QStringLiteral("SELECT DISTINCT Manifestazione, Azienda, Mastro AS codice, DescrizioneMastro AS descrizione "
                               "FROM [MastriPerAzienda/Manifestazione]"),
                {}, dao::RecordsetType::Snapshot);
        },
        [&](dao::Recordset& rs) {
            const QString codice = T(rs, QStringLiteral("codice"));
            const QString societa = T(rs, QStringLiteral("Azienda"));
            // The fair is read as text and turned into a number, so that it can be compared with
            // the integer parameter.
            const int fiera = vb::CLng(vb::Val(T(rs, QStringLiteral("Manifestazione"))));
            const QString descrizione = E(rs, QStringLiteral("descrizione"));
            // The stored company is trimmed by T but azienda is compared as it was passed, so the
            // caller must give it without surrounding blanks.
            if (societa != azienda || fiera != manifestazione || codice.isEmpty()) return;
            ScriviRigaXML(n, QStringLiteral("<Mastro Codice=\"") + XmlTesto(codice) + QStringLiteral("\">"));
            // The code is repeated in front of the description: code 0101 with Vendite gives 0101
            // Vendite.
            ScriviRigaXML(n, QStringLiteral("<Descrizione>") + XmlTesto(codice) + QLatin1Char(' ') + descrizione +
                                 QStringLiteral("</Descrizione>"));
            ScriviRigaXML(n, QStringLiteral("</Mastro>"));
        });
}

namespace {

// Names that rows of ConfigurazioneIOS may not supply, so a parameter written by
// ScriviParametriXML does not appear twice. A new fixed parameter must be added here too, in
// capitals, because the lookup uses the upper-case name. SET-HTTPSERVER is not written by that
// function; listing it keeps its row out of the document.
const QStringList& NomiFissi() {
    static const QStringList nomi{
        "SET-MANIFESTAZIONE", "OBB-CODICEFISCALE", "OBB-NAZIONE", "OBB-AGENTE", "NUM-LENBARCODEARTICOLO",
        "NUM-LENBARCODECOLORE", "NUM-LENBARCODECLIENTE", "NUM-LENBARCODELISTINO", "NUM-LENBARCODEARTSERIE",
        "SWI-ANAGRAFICAESTESA", "SWI-TCCENABLED", "SWI-NOTEENABLED", "SWI-FIRMAENABLED",
        "SWI-SERIEALFANUMERICHEENABLED", "SWI-COLORIALFANUMERICIENABLED", "NUM-NUMEROCOPIE",
        "SWI-FONDICONOENABLED", "SET-FONDICONOQTASTD", "SET-HTTPSERVER"};
    return nomi;
}

// A null counts as NO, the same as a false value.
QString SiNo(const QVariant& v) {
    return !dao::isNull(v) && v.toBool() ? QStringLiteral("SI") : QStringLiteral("NO");
}

}  // namespace

// Writes the app's parameters: the fixed ones first, then the rows of ConfigurazioneIOS. It
// handles its own errors instead of going through EseguiSezione. The active fair and the company's
// row are obtained before the opening tag, so when either is missing no Parametri element is
// written; a failure after that point still closes the element.
void ScriviParametriXML(int n, const QString& azienda, QLabel&) {
    bool aperta = false;
    try {
        dao::Database cfg = ApriConfigurazione();
        Aperto(cfg);
        auto fiera = model::FieraAttiva();
        if (!fiera) throw dao::Error(dao::errNoCurrentRecord, QStringLiteral("Nessuna manifestazione attiva"));
        // The parameters of the mobile company in the active fair, not whichever row comes last.
        dao::Recordset par = cfg.openRecordset(
            QStringLiteral("SELECT obb_agente AS ObbAgente, obb_nazione AS ObbNazione, obb_codfis AS ObbCodFis, "
                           "GestioneSerieAlfanumeriche, GestioneColoriAlfaNumerici "
                           "FROM [ParametriPerAzienda/Manifestazione] WHERE Azienda = ? AND Manifestazione = ?"),
            {vb::Trim(azienda), fiera->codice}, dao::RecordsetType::Snapshot);
        // No row for this company and fair is an error, not a reason to fall back on defaults; the
        // message names both so the missing configuration can be found.
        if (par.eof())
            throw dao::Error(dao::errNoCurrentRecord,
                             QStringLiteral("Parametri dell'azienda %1 nella manifestazione %2 non presenti")
                                 .arg(vb::Trim(azienda))
                                 .arg(fiera->codice));
        // The values are copied out so that the recordset can be closed before any writing starts.
        const QVariant obbAgente = par.value(QStringLiteral("ObbAgente"));
        const QVariant obbNazione = par.value(QStringLiteral("ObbNazione"));
        const QVariant obbCodFis = par.value(QStringLiteral("ObbCodFis"));
        const QVariant serie = par.value(QStringLiteral("GestioneSerieAlfanumeriche"));
        const QVariant colori = par.value(QStringLiteral("GestioneColoriAlfaNumerici"));
        par.close();

        ScriviRigaXML(n, QStringLiteral("<Parametri>"));
        // Set after the opening tag has been written, since the last line of the function closes
        // the element on the strength of this flag.
        aperta = true;
        ScriviRigaXML(n, QStringLiteral("<Timestamp>") + TimestampDocumento + QStringLiteral("</Timestamp>"));
        // The flag chooses the order of the two children: true puts Valore before the empty
        // Descrizione, false after it. The value is inserted as it is, so callers must pass text
        // that is already escaped.
        auto parametro = [n](const QString& nome, const QString& valore, bool valorePrima) {
            ScriviRigaXML(n, QStringLiteral("<Parametro Attributo=\"") + nome + QStringLiteral("\">"));
            const QString rigaValore = QStringLiteral("<Valore>") + valore + QStringLiteral("</Valore>");
            if (valorePrima) ScriviRigaXML(n, rigaValore);
            ScriviRigaXML(n, QStringLiteral("<Descrizione/>"));
            if (!valorePrima) ScriviRigaXML(n, rigaValore);
            ScriviRigaXML(n, QStringLiteral("</Parametro>"));
        };
        FileINI& ini = gApplicazione->FileINI();
        // A blank setting becomes 0; other text comes back untouched, blanks included.
        auto oZero = [](const QString& s) { return vb::Trim(s).isEmpty() ? QStringLiteral("0") : s; };
        const QString tirFC = oZero(ini.AppGestioneTirFC);
        const QString tirQta = oZero(ini.AppGestioneTirFCQta);
        parametro(QStringLiteral("SET-MANIFESTAZIONE"), XmlEscape(vb::Trim(fiera->descrizione)), true);
        parametro(QStringLiteral("OBB-CODICEFISCALE"), SiNo(obbCodFis), true);
        parametro(QStringLiteral("OBB-NAZIONE"), SiNo(obbNazione), true);
        parametro(QStringLiteral("OBB-AGENTE"), SiNo(obbAgente), true);
        parametro(QStringLiteral("NUM-LENBARCODEARTICOLO"), XmlTesto(vb::Trim(gLungBarcodeArticolo)), true);
        parametro(QStringLiteral("NUM-LENBARCODECOLORE"), XmlTesto(vb::Trim(gLungBarcodeColore)), true);
        parametro(QStringLiteral("NUM-LENBARCODECLIENTE"), XmlTesto(vb::Trim(gLungBarcodeCliente)), true);
        parametro(QStringLiteral("NUM-LENBARCODELISTINO"), XmlTesto(vb::Trim(gLungBarcodeListino)), true);
        parametro(QStringLiteral("NUM-LENBARCODEARTSERIE"), XmlTesto(vb::Trim(gLungBarcodeSerie)), true);
        parametro(QStringLiteral("SWI-ANAGRAFICAESTESA"), QStringLiteral("NO"), false);
        parametro(QStringLiteral("SWI-TCCENABLED"), QStringLiteral("SI"), false);
        parametro(QStringLiteral("SWI-NOTEENABLED"), QStringLiteral("SI"), false);
        parametro(QStringLiteral("SWI-FIRMAENABLED"), QStringLiteral("NO"), false);
        parametro(QStringLiteral("SWI-SERIEALFANUMERICHEENABLED"), SiNo(serie), false);
        parametro(QStringLiteral("SWI-COLORIALFANUMERICIENABLED"), SiNo(colori), false);
        parametro(QStringLiteral("NUM-NUMEROCOPIE"), QString::number(gNumeroCopie), true);
        // The switch is SI for exactly 1 and NO for anything else, including a blank setting,
        // which oZero has turned into 0.
        parametro(QStringLiteral("SWI-FONDICONOENABLED"), tirFC == QLatin1String("1") ? QStringLiteral("SI") : QStringLiteral("NO"),
                  false);
        // A decimal comma becomes a point, so 2,5 is written as 2.5. The replacement works on a
        // copy because replace changes the string it is called on.
        parametro(QStringLiteral("SET-FONDICONOQTASTD"),
                  vb::Trim(tirQta).isEmpty() ? QStringLiteral("0") : XmlTesto(QString(tirQta).replace(',', '.')), false);

        // The further settings of the app, kept by the import; a database without them has none.
        if (cfg.hasTable(QStringLiteral("ConfigurazioneIOS"))) {
            dao::Recordset rs = cfg.openRecordset(
                QStringLiteral("SELECT attributo, descrizione, valore FROM ConfigurazioneIOS"), {},
                dao::RecordsetType::Snapshot);
            for (; !rs.eof(); rs.moveNext()) {
                // The three values are read before the element is opened; a null name throws here
                // and ends the list, while description and value may be null.
                const QString nome = T(rs, QStringLiteral("attributo"));
                const QString descrizione = TN(rs, QStringLiteral("descrizione"));
                const QString valore = TN(rs, QStringLiteral("valore"));
                // The name is raised to capitals for this test alone, so swi-noteenabled is
                // skipped as well; a name that passes is written as it is stored.
                if (NomiFissi().contains(nome.toUpper())) continue;
                ScriviRigaXML(n, QStringLiteral("<Parametro Attributo=\"") + XmlTesto(nome) + QStringLiteral("\">"));
                ScriviRigaXML(n, QStringLiteral("<Descrizione>") + XmlEscape(descrizione) + QStringLiteral("</Descrizione>"));
                ScriviRigaXML(n, QStringLiteral("<Valore>") + XmlEscape(valore) + QStringLiteral("</Valore>"));
                ScriviRigaXML(n, QStringLiteral("</Parametro>"));
            }
        }
    } catch (const std::exception& e) {
        // Database errors carry a number; any other exception is shown with 0.
        const int numero = [&] {
            if (auto* d = dynamic_cast<const dao::Error*>(&e)) return d->number();
            return 0;
        }();
        // Both texts go through a single call of arg, which replaces the markers in one pass, so a
        // percent sign inside the error's description is not taken for a marker.
        platform::Ui::messageBox(ModuleMain::TraduciTesto(QStringLiteral(" IOSDeviceXmlConfigurazioneParametri: %1%2"))
                                     .arg(QString::number(numero), Descrizione(e)),
                                 platform::vbOKOnly, platform::vbExclamation, QStringLiteral("error"), platform::vbDefaultButton1);
        // The message box informs the user; this flag is what marks the export as faulty, as
        // EseguiSezione does for the other sections.
        ErroreSezione = true;
    }
    // The section stays one balanced element whatever happened in it.
    if (aperta) ScriviRigaXML(n, QStringLiteral("</Parametri>"));
}

}  // namespace ModuloArchivi
