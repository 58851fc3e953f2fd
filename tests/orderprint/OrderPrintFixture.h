/*
 * Builds the small installation that a print test starts from and reads back what a print left
 * behind. SetUp goes from the shared databases to company 01, the fair, the print folder, the
 * print parameters and the master data, in that order because later rows carry the keys of earlier
 * ones. A test then stores orders with Ordine and Riga, bends the data with Esegui, Ditta or
 * Parametri, and runs the order module. Results come from the work database through Testata and
 * Righe, from the order header through Stampato, or from the PDFs in stampe. The print parameters
 * live twice, in the shared database and in gParametriStampa.
 */
#pragma once
// An installation with one selling company, one fair, a customer, an agent, terms and articles,
// and stored orders to print; prints go to a folder as PDF files.

#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ParametriStampa.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>

#include <ostream>
#include "support/TestoPdf.h"

// GoogleTest finds this overload by argument type and uses it in failure messages. Without it a
// QString, which has iterators, would be listed as a container of characters instead of readable
// text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class OrderPrintTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        // The expected texts use the decimal comma and the point for thousands, as in 1.317,00.
        vb::setLocale(vb::Locale::italian());
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "TESSITURA ESEMPIO SPA", 0, {{"L1", "UOMO"}});
        // The number returned here is the Manifestazione of the parameters and of the orders and
        // lines stored later, so it must be set before Parametri, Ordine or Riga run.
        fiera = testsupport::AggiungiFiera("MILANO UNICA", "20260101");
        testsupport::ImpostaFieraAttiva(fiera);
        azienda = testsupport::CreaDatabaseAzienda("01");
        gAziendaCorrente = "01";
        // One folder under two names: the host path is for Qt, which creates and lists it, while
        // the Stampante setting below gets the Windows form C:\STAMPE.
        stampe = root() + "/c/STAMPE";
        QDir().mkpath(stampe);
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        Parametri([](ParametriStampa&) {});
        Anagrafiche();
    }

    // The company's name and type, as the configuration holds them.
    void Ditta(const QString& nome, int tipologia = 0) {
        auto db = testsupport::Configurazione();
        db.execute("UPDATE Aziende SET RagioneSociale = ?, [Tipologia Azienda] = ? WHERE Azienda = '01'",
                   {nome, tipologia});
        // An application object that already exists may hold the former name and type, so it is
        // released and the next use starts from the updated row.
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    }

    // Starts from the same defaults at each call, so changes do not pile up: after a call that set
    // OFFQAX.RPT, a call with an empty function brings OFFSTD.RPT back.
    void Parametri(const std::function<void(ParametriStampa&)>& cambia) {
        ParametriStampa p;
        p.CodiceAzienda = "01";
        p.Manifestazione = fiera;
        p.linea = "L1";
        p.Intestazione = "TESSITURA ESEMPIO SPA";
        p.indirizzo1 = "Via dei Telai 4";
        p.Indirizzo2 = "13900 BIELLA";
        p.Indirizzo3 = "Tel. 015 123456";
        p.ConsegnaIta1 = "Marzo";
        p.ConsegnaIta2 = "Aprile";
        p.ConsegnaIng1 = "March";
        p.ConsegnaTed1 = "Maerz";
        p.PieDiPaginaIta = "Condizioni generali di vendita al retro";
        p.PieDiPaginaIng = "General terms overleaf";
        p.PieDiPaginaTed = "Allgemeine Bedingungen umseitig";
        p.PieDiPaginaSpa = "Condiciones generales";
        p.pagamento = p.resa = p.Spedizioniere = p.agente = p.PagamentoCamp = p.SpedizioniereCamp = true;
        p.DesArticolo = true;
        p.TotaleOrdine = true;
        p.ReportStampa = "OFFSTD.RPT";
        // Runs after the defaults and before the store, so the caller can override a value and
        // both copies of the parameters receive it.
        cambia(p);
        p.Update();
        gDbCondiviso.close();
        // Tests that call the row builders directly rely on this global copy, and some change its
        // ReportStampa alone without touching the stored record.
        gParametriStampa = p;
    }

    dao::Database Azienda() const { return dao::Database::open(azienda); }
    void Esegui(const QString& sql, const QVariantList& v = {}) const { Azienda().execute(sql, v); }

    // The codes hang together: customer C001 names payment P30, delivery terms FR, carrier S01 and
    // agent A01, which the following inserts create. Its Lingua is 1, Italian; tests set 2 for
    // English or 3 for German.
    void Anagrafiche() {
        Esegui("INSERT INTO Clienti (cliente, ragione_sociale1, ragione_sociale2, indirizzo, cap, Localita, Provincia, "
               "Nazione, Telefono, Pagamento, Resa, Spedizioniere, Lingua, Partita_Iva, Codice_Fiscale, Attivita, "
               "banca_app2, Rappr2) VALUES ('C001', 'ROSSI CONFEZIONI SRL', '', 'Via Po 1', '10100', 'TORINO', 'TO', "
               "'ITALIA', '011 555', 'P30', 'FR', 'S01', '1', '01234567890', '', '', '', 'A01')");
        Esegui("INSERT INTO Agenti (Agente, Nominativo, Indirizzo, CAP, Localita, Provincia, Nazione, Telefono, Fax, Telex) "
               "VALUES ('A01', 'MARIO BIANCHI', 'Corso Italia 2', '20100', 'MILANO', 'MI', 'ITALIA', '02 1234', "
               "'bianchi@example.com', '')");
        Esegui("INSERT INTO Pagamenti (Pagamento, Descrizione, descrizione_eng, descrizione_ted) VALUES ('P30', "
               "'RIMESSA DIRETTA 30 GG', '30 DAYS NET', NULL)");
        Esegui("INSERT INTO Rese (Resa, Descr, descr_eng) VALUES ('FR', 'FRANCO FABBRICA', 'EX WORKS')");
        Esegui("INSERT INTO Spedizionieri (Spedizioniere, Nominativo) VALUES ('S01', 'CORRIERE ESPRESSO')");
        Esegui("INSERT INTO Composizioni (Codice, Comp_Ita, Comp_Ing, Comp_Ted) VALUES ('WO', 'LANA', 'WOOL', 'WOLLE')");
        Esegui("INSERT INTO Composizioni (Codice, Comp_Ita, Comp_Ing, Comp_Ted) VALUES ('PA', 'POLIAMMIDE', 'POLYAMIDE', "
               "'POLYAMID')");
        // The second argument is the serial, and price rows refer to it instead of the article
        // code: FLANELLA is 1, CREPE is 2.
        Articolo("FLANELLA", 1, "FLANELLA PETTINATA", "280", "150", "WO", "95", "PA", "5");
        Articolo("CREPE", 2, "CREPE DE CHINE", "120", "140", "WO", "100", "", "");
        // The price list of the company's row of the area: the print reads the prices there.
        Prezzo(1, "12,50");
        Prezzo(2, "18,00");
        auto t = dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
        // Another company's row of the same area comes first in the area's order.
        t.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES "
                  "('00', 'EST', 'ALTRA DITTA', 'C00', 'R0', 'USD', 'YD')");
        t.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES "
                  "('01', 'EST', 'ESTERO', 'C26', 'R1', 'EUR', 'MT')");
    }

    // The minimum quantity is stored in Raggr_Fisc. Weights, heights and percentages are passed as
    // text, and an empty code leaves the second fibre out.
    void Articolo(const QString& codice, int serial, const QString& descrizione, const QString& peso,
                  const QString& altezza, const QString& c1, const QString& p1, const QString& c2, const QString& p2,
                  const QString& minimo = "") {
        Esegui("INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, Peso, Altezza, Comp1, Perc1, Comp2, "
               "Perc2, Raggr_Fisc) VALUES (?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?)",
               {codice, serial, descrizione, peso, altezza, c1, p1, c2, p2, minimo});
    }

    // A price row of the area's list C26/R1/EUR/MT.
    void Prezzo(int serial, const QString& prezzo, const QString& tipo = " ", const QString& costo = " ",
                const QString& desCosto = "") {
        // Adds a row and replaces none, so a second call for the same serial gives the article two
        // prices. The four list keys must equal those of the EST area row of company 01, or the
        // look-up misses the price.
        Esegui("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, prezzo, "
               "des_costo) VALUES ('C26', 'R1', 'EUR', 'MT', ?, ?, ?, ?, ?)",
               {serial, tipo, costo, prezzo, desCosto});
    }

    void Ordine(const QString& serie, int numero, const QString& cliente = "C001", const QString& nota = "") {
        // DaStampare is left out of the insert, which is why an order that was not printed reads
        // "<null>" in Stampato.
        Esegui("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
               "CodiceArea, CodicePagamento, CodiceSpedizioniere, Classificazione, Attenzione1, Attenzione2, Note, "
               "Linea, datacreazione, CodiceDestinazione, DataConsegna, RiferimentoCliente, CodiceOperatore) VALUES "
               "(?, ?, ?, '20260301', ?, 'A01', 'EST', 'P30', 'S01', 'A', 'Sig. Verdi', '', ?, 'L1', ?, '', "
               "'20260415', NULL, NULL)",
               {fiera, serie, numero, cliente, nota, QDateTime(QDate(2026, 3, 1), QTime(10, 30))});
    }

    void Riga(const QString& serie, int numero, int riga, const QString& articolo, const QString& colore,
              const QString& um, double qta, const QString& prezzo, const QString& serieTipo = "") {
        // The colour type and cost code start empty, and tests that need them update the stored
        // lines afterwards. The price is free text and need not agree with the price list.
        Esegui("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, SerieTipo, UM, Qta, "
               "Prezzo, TipoColore, CodiceCosto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '')",
               {fiera, serie, numero, riga, articolo, colore, serieTipo, um, qta, prezzo});
    }

    QString Stampato(const QString& serie, int numero) const {
        const QVariant v = dao::Database::open(azienda).scalar(
            "SELECT DaStampare FROM TestateOrdiniFiera WHERE Manifestazione = ? AND Serie = ? AND Numero = ?",
            {fiera, serie, numero});
        return dao::isNull(v) ? QString("<null>") : v.toString();
    }

    // A column of the header row of the last print; "<null>" when it was never written.
    QString Testata(const QString& campo) const {
        // The path is asked for at each call, so the answer follows the latest print. Quoting the
        // name lets a column called like an SQL word, such as TOP, be read.
        const QVariant v = dao::Database::open(ModuloOrdine::DatabaseLavoroStampa())
                               .scalar(QString("SELECT %1 FROM TR_TestataOfferte").arg(dao::Database::quoteName(campo)));
        return dao::isNull(v) ? QString("<null>") : v.toString();
    }

    // The print rows of the last print, the given columns joined by "|".
    QStringList Righe(const QString& colonne, const QString& tabella = "TR_RigheOfferte") const {
        QStringList out;
        auto db = dao::Database::open(ModuloOrdine::DatabaseLavoroStampa());
        // Sorting by rowid returns the rows as they were written, so tests can check their order.
        // The column list goes into the SQL as it stands and may name several columns.
        auto rs = db.openRecordset(QString("SELECT %1 FROM %2 ORDER BY rowid").arg(colonne, tabella), {},
                                   dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList v;
            // Null and empty text stay apart: a size never written gives "<null>", an empty
            // minimum gives "".
            for (int i = 0; i < rs.fieldCount(); ++i)
                v << (dao::isNull(rs.value(i)) ? QString("<null>") : rs.value(i).toString());
            out << v.join('|');
        }
        return out;
    }

    static QString PdfText(const QString& pdf) {
        return testsupport::TestoPdf(pdf);
    }

    int fiera = 0;
    QString azienda;
    QString stampe;
};
