// The customer card: its code, its description look-ups, the work row it fills, the card record
// of the firms that count carded customers, the window's customer and area choice, and the print
// straight to the printer setting (a folder: read back as PDF text).

#include "archiveprint/ModuloSchedaCliente.h"
#include "archiveprint/frmSceltaSetAreeVendita.h"
#include "archiveprint/frmStampa.h"
#include "archives/Globals.h"
#include "archives/frmNewClient.h"
#include "archives/frmSearchClient.h"
#include "base/Globals.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "orders/Globals.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "schema/ModuleMainSchema.h"
#include "support/Copione.h"
#include "support/Foto.h"
#include "support/AlberoAccessibile.h"
#include "support/CatenaTab.h"
#include "support/Installazione.h"
#include "support/Leggibile.h"
#include "support/RootedTest.h"
#include "support/CodiciABarre.h"
#include "support/TestoPdf.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <map>

namespace {

using Campi = std::map<QString, QVariant>;

// Checks the customer card first as the single row written to a work database, then through the
// window that chooses customer and area and prints it. The first fixture builds companies, a fair
// and a printer folder; tests insert a customer, and Riga() prepares the card and returns its row
// as a map. The derived fixture adds sales areas and queues dialog answers in a Copione before the
// call that opens the dialogs. Globals such as gAziendaCorrente steer the helpers as well as the
// code under test, so they are set before the helper that reads them is called.
class SchedaCliente : public RootedTest {
protected:
    // The shared databases come before the rows put into them. AggiungiFiera answers the fair's
    // serial, needed to make the fair active and found again as Manifestazione in the recorded
    // cards.
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Uno", 0, {{"01", "LANA"}, {"02", "SETA"}});
        testsupport::AggiungiAzienda("02", "GRELDANO SPA", 0, {{"01", "LANA"}});
        testsupport::AggiungiAzienda("03", "DRAVIN SRL", 0);
        testsupport::AggiungiAzienda("04", "KORVAL SPA", 0);
        testsupport::AggiungiAzienda("05", "DUVE SAS", 0);
        fiera = testsupport::AggiungiFiera("Fiera di Milano", "20260210");
        testsupport::ImpostaFieraAttiva(fiera);
        for (const char* a : {"01", "02", "03", "04", "05"}) testsupport::CreaDatabaseAzienda(a);
        // The last component x is there to be cut off: absolutePath() drops it and leaves the host
        // folder of C:\STAMPE, the one the printer setting names and Pdf() lists.
        stampe = host("C:\\STAMPE\\x");
        stampe = QFileInfo(stampe).absolutePath();
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        gAziendaCorrente = "01";
        gApplicazione.get();
        gApplicazione->FileINI().Lingua = 1;
    }

    // The default argument is evaluated at each call, not once, so Azienda() follows the company a
    // test has just switched to.
    static dao::Database Azienda(const QString& codice = gAziendaCorrente) {
        return dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(codice)));
    }
    // One walk over the map fills names, marks and values, so the three lists stay in step. Values
    // are bound, while table and column names enter the SQL as they are. At least one field is
    // needed, since an empty column list is not valid SQL.
    static void Inserisci(dao::Database db, const QString& tabella, const Campi& campi) {
        QStringList nomi, segni;
        QVariantList valori;
        for (const auto& [n, v] : campi) {
            nomi << n;
            segni << "?";
            valori << v;
        }
        db.execute(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, nomi.join(", "), segni.join(", ")), valori);
    }
    // A customer of the current company; answers its serial.
    static int Cliente(Campi campi) {
        // emplace leaves an existing key alone, so a test's own name wins. Map keys are case
        // sensitive: spelled with capitals, ragione_sociale1 would end up in the column list
        // twice.
        campi.emplace("ragione_sociale1", "Lanificio Rossi");
        dao::Database db = Azienda();
        Inserisci(db, "Clienti", campi);
        return int(db.lastInsertId());
    }
    // The areas of all companies share one terminal database and are told apart by Azienda. By
    // default an area has no collection choice, which is one blank in Scelta_Coll.
    static void Area(const QString& azienda, const QString& codice, const QString& descrizione, const QString& raggr,
                     const QString& divisa = "EUR", const QString& um = "MT", const QString& scelta = " ",
                     const QString& collezione = "PE26") {
        dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()))
            .execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM, "
                     "Scelta_Coll) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {azienda, codice, descrizione, collezione, raggr, divisa, um, scelta});
    }
    // The work row of a card prepared for the customer, as field -> text.
    QVariantMap Riga(const QString& cliente, const QString& voce = {}, const QString& area = {}) {
        // Held in the fixture so that it outlives this call. The next Riga() replaces it, so each
        // card starts from a work database of its own.
        lavoro = std::make_unique<ModuloReport::DatabaseLavoro>();
        ModuloSchedaCliente::Richiesta r{cliente, gAziendaCorrente, voce, area};
        EXPECT_EQ(ModuloSchedaCliente::PreparaScheda(lavoro->Percorso(), r), ModuloSchedaCliente::Esito::Fatto);
        dao::Database w = dao::Database::open(lavoro->Percorso());
        EXPECT_EQ(w.scalar("SELECT count(*) FROM TR_SchedaCliente").toInt(), 1);
        auto rs = w.openRecordset("SELECT * FROM TR_SchedaCliente", {}, dao::RecordsetType::Snapshot);
        QVariantMap out;
        for (int i = 0; i < rs.fieldCount(); ++i) out.insert(rs.fieldName(i).toLower(), rs.value(i));
        return out;
    }
    QStringList Pdf() const { return QDir(stampe).entryList({"*.pdf"}, QDir::Files, QDir::Name); }

    int fiera = 0;
    QString stampe;
    std::unique_ptr<ModuloReport::DatabaseLavoro> lavoro;
};

// The code is the company on two digits, the area on three and the trimmed customer code, filled
// with zeros to 15 characters, the last digit being the length of the customer code. For area 3
// and customer 01n0007, the parts 01, 003 and 01n0007 make 12 characters and 007 completes them.
TEST_F(SchedaCliente, CodiceDellaScheda) {
    struct Caso {
        QString area, cliente, azienda, atteso;
    };
    // Trimming comes before counting: C1 between blanks counts 2, so 01007C1 is followed by
    // 00000002. Nine characters leave room for the length digit alone; from ten on nothing is
    // added and nothing is cut.
    const Caso casi[] = {
        {"3", "01n0007", "01", "0100301n0007007"},
        {"", "12345", "01", "010001234500005"},   // no area: "000"
        {"12", "123456789", "01", "010121234567899"},  // 14 characters: one "0", then the length
        {"3", "ABCDEFGHIJ", "01", "01003ABCDEFGHIJ"},  // 15 already: neither fill nor length
        {"3", "ABCDEFGHIJK", "01", "01003ABCDEFGHIJK"},
        {"7", " C1  ", "1", "01007C100000002"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ModuloSchedaCliente::CodiceSchedaCliente(c.area, c.cliente, c.azienda), c.atteso)
            << c.cliente.toStdString();
}

// The type letter picks the table: A agents, S carriers, P payments; the unlisted X gives an empty
// text. The language matters for payments, which have a description column per language.
TEST_F(SchedaCliente, DescrizioniPerTipoELingua) {
    dao::Database db = Azienda();
    Inserisci(db, "Agenti", {{"Agente", "01ABC"}, {"Conto", "1"}, {"Nominativo", " Verdi Mario "}});
    Inserisci(db, "Spedizionieri", {{"Spedizioniere", "SP1"}, {"Nominativo", "Corriere Rapido"}});
    Inserisci(db, "Pagamenti", {{"Pagamento", "RB"}, {"Descrizione", "Ricevuta bancaria"}, {"descrizione_eng", " "},
                                {"descrizione_ted", "Bankwechsel"}, {"descrizione_fra", "Traite"},
                                {"descrizione_spa", "Recibo"}});
    struct Caso {
        QString codice, tipo, lingua, attesa;
    };
    // An unknown code and a blank code both answer an empty text. For payments, an empty language
    // and the numbers 1, 6 and 9 end at the Italian description, as a blank translation does.
    const Caso casi[] = {
        {"01ABC", "A", "", "Verdi Mario"},     {"ZZZ", "A", "", ""},      {" ", "A", "", ""},
        {"01ABC", "X", "", ""},                {"SP1", "S", "", "Corriere Rapido"},
        {"RB", "P", "", "Ricevuta bancaria"},  {"RB", "P", "1", "Ricevuta bancaria"},
        {"RB", "P", "2", "Ricevuta bancaria"},  // blank English text: the Italian one
        {"RB", "P", "3", "Bankwechsel"},       // the customers' numbering: 3 German
        {"RB", "P", "4", "Traite"},            {"RB", "P", "5", "Recibo"},
        {"RB", "P", "6", "Ricevuta bancaria"}, {"RB", "P", "9", "Ricevuta bancaria"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ModuloSchedaCliente::CercaDescrizione(db, c.codice, c.tipo, c.lingua), c.attesa)
            << c.codice.toStdString() << " " << c.tipo.toStdString() << " " << c.lingua.toStdString();
}

TEST_F(SchedaCliente, RigaDiLavoro) {
    dao::Database db = Azienda();
    Inserisci(db, "Agenti", {{"Agente", "01ABC"}, {"Conto", "1"}, {"Nominativo", "Verdi"}});
    Inserisci(db, "Pagamenti", {{"Pagamento", "RB"}, {"Descrizione", "Ricevuta"}, {"descrizione_eng", "Bank receipt"}});
    // The two bank fields are read as one string in blocks of 20 characters: season 4, num_tipi 4,
    // campionario 6, produzione 6. The first block gives 2011, 25, 120.4 and 0. The second begins
    // with PE12 and 3 and runs across the end of banca_app1: its 10 and the .000 of banca_app2
    // join into 10.000, shown as 10, and 20 follows.
    Cliente({{"cliente", "01n0007"}, {"ragione_sociale2", "di Rossi Mario"}, {"indirizzo", "Via Roma 1"},
             {"cap", "20100"}, {"Localita", "Milano"}, {"Provincia", "MI"}, {"Nazione", "ITALIA"},
             {"Agente", "01ABC"}, {"Pagamento", "RB"}, {"Lingua", "2"}, {"Rappr1", "A1"}, {"Cint", "02"},
             {"Attivita", "LANE"}, {"Fatturato_Att", 1500.5}, {"Fatturato_Prec", 900},
             {"banca_app1", "2011  25120.4      0PE12   310"}, {"banca_app2", ".000    20"}});
    Inserisci(db, "Destinazioni", {{"Cliente", "01n0007"}, {"destinazione", "A"}, {"RagioneSociale", "Magazzino"},
                                   {"Indirizzo", "Via Po 2"}, {"cap", "10100"}, {"Localita", "Torino"},
                                   {"Provincia", "TO"}, {"Nazione", "ITALIA"}});
    Inserisci(db, "Destinazioni", {{"Cliente", "01n0007"}, {"destinazione", "B"}, {"RagioneSociale", "Negozio"}});
    Inserisci(db, "Destinazioni", {{"Cliente", "01n0008"}, {"destinazione", "A"}, {"RagioneSociale", "Altro"}});
    gApplicazione->FileINI().AppSchedaClienteConInfoStag = "1";

    const QVariantMap r = Riga("01n0007", "003 Italia EUR/MT   ---- PE26 Lana", "3");
    EXPECT_EQ(r["codice_cliente"], "*0100301n0007007*");
    EXPECT_EQ(r["rag_sociale1"], "Lanificio Rossi");
    EXPECT_EQ(r["localita"], "Milano");
    EXPECT_EQ(r["classificazione"], "A1 ");
    EXPECT_EQ(r["attivita"], "LANE");
    // Without a phone or fax the work row holds the pound sign, not an empty text. The print test
    // checks that the sign does not reach the page.
    EXPECT_EQ(r["telefono"], "£");
    EXPECT_EQ(r["fax"], "£");
    EXPECT_EQ(r["agente"], "Verdi");
    EXPECT_EQ(r["pagamento"], "Bank receipt");  // the customer's language
    EXPECT_EQ(r["collezione"], "003 Italia EUR/MT");
    EXPECT_EQ(r["linea"], "Tessitura Uno-SETA(02)");
    EXPECT_EQ(r["codice"], "01n0007");
    EXPECT_DOUBLE_EQ(r["fatt_att"].toDouble(), 1500.5);
    EXPECT_DOUBLE_EQ(r["fatt_prec"].toDouble(), 900);
    // Each destination is its letter, a dash, the name and five address fields joined by blanks,
    // closed by a carriage return. Empty fields keep their blank, so Negozio is followed by five.
    // One more blank ends the text, and a customer without destinations has that blank alone.
    EXPECT_EQ(r["destinazioni"], "A - Magazzino Via Po 2 10100 Torino TO ITALIA\rB - Negozio     \r ");
    const QStringList stagioni{"stagione_1", "num_tipi_1", "campionario_1", "produzione_1",
                               "stagione_2", "num_tipi_2", "campionario_2", "produzione_2",
                               "stagione_3", "num_tipi_3", "campionario_3", "produzione_3"};
    QStringList valori;
    for (const QString& s : stagioni) valori << r[s].toString();
    // A zero comes out as a blank, as produzione_1 shows. So does the third season, because the 40
    // characters stored make only two blocks.
    EXPECT_EQ(valori, QStringList({"2011", "25", "120", " ", "PE12", "3", "10", "20", " ", " ", " ", " "}));
    EXPECT_EQ(r["scaduto"], " ");
    EXPECT_EQ(r["fido"].toDouble(), 0);
    EXPECT_EQ(r["num_off_att"].toInt(), 0);

    // The settings not asking for the seasons: empty texts; a customer without destinations.
    gApplicazione->FileINI().AppSchedaClienteConInfoStag = "0";
    Cliente({{"cliente", "C2"}, {"Telefono", " 02 123 "}, {"Cint", "09"}});
    const QVariantMap s = Riga("C2");
    // With the setting off the season fields are empty texts; with it on, a season without data is
    // one blank.
    for (const QString& campo : stagioni) EXPECT_EQ(s[campo], "") << campo.toStdString();
    EXPECT_EQ(s["destinazioni"], " ");
    EXPECT_EQ(s["telefono"], "02 123");
    EXPECT_EQ(s["linea"], "Tessitura Uno");  // a line the company does not have
    EXPECT_EQ(s["collezione"], "");
    EXPECT_EQ(s["codice_cliente"], "*01000C200000002*");
}

// A company missing from the companies archive: the line field keeps its one blank.
TEST_F(SchedaCliente, AziendaMancanteDallArchivioLineaDiUnoSpazio) {
    // Only the database is made, without AggiungiAzienda: the company can be opened but has no
    // name or lines on record, so the customer's Cint leads nowhere.
    testsupport::CreaDatabaseAzienda("06");
    gAziendaCorrente = "06";
    Cliente({{"cliente", "C6"}, {"Cint", "01"}});
    EXPECT_EQ(Riga("C6")["linea"], " ");
}

// Halves go to the even neighbour: 120.5 becomes 120 and 121.5 becomes 122. Rounding halves up
// would give 121 for the first and fail here.
TEST_F(SchedaCliente, StagioniVuoteEArrotondamenti) {
    gApplicazione->FileINI().AppSchedaClienteConInfoStag = "1";
    Cliente({{"cliente", "C1"}});
    Cliente({{"cliente", "C2"}, {"banca_app1", "2012   1 120.5 121.5"}});
    const QVariantMap vuote = Riga("C1");
    for (const char* campo : {"stagione_1", "num_tipi_2", "produzione_3"}) EXPECT_EQ(vuote[campo], " ") << campo;
    const QVariantMap mezzi = Riga("C2");
    EXPECT_EQ(mezzi["campionario_1"], "120");
    EXPECT_EQ(mezzi["produzione_1"], "122");
}

// Zero or less prints a blank, an amount below Scaduto1 the first text, below Scaduto2 the second,
// and from there on the third. A limit belongs to the band above it: 999 gives Poco, 1000 already
// Medio, 5000 Molto. A first limit of 0 gives a blank even for 999.
TEST_F(SchedaCliente, ScadutoNelleTreRappresentazioni) {
    gParametriGenerali.Rappresentazione1 = "Poco";
    gParametriGenerali.Rappresentazione2 = "Medio";
    gParametriGenerali.Rappresentazione3 = "Molto";
    struct Caso {
        QString azienda;
        int soglia1, soglia2;
        double importo;
        QString atteso;
    };
    // Company 04 shows the amount itself instead of a band: 1500 followed by a blank, and for zero
    // just two blanks.
    const Caso casi[] = {
        {"01", 1000, 5000, 0, " "},        {"01", 1000, 5000, -5, " "},       {"01", 1000, 5000, 999, "Poco "},
        {"01", 1000, 5000, 1000, "Medio "}, {"01", 1000, 5000, 4999, "Medio "}, {"01", 1000, 5000, 5000, "Molto "},
        {"01", 1000, 5000, 90000, "Molto "}, {"01", 0, 5000, 999, " "},       {"04", 1000, 5000, 0, "  "},
        {"04", 1000, 5000, 1500, "1500 "},
    };
    int n = 0;
    for (const Caso& c : casi) {
        gAziendaCorrente = c.azienda;
        gParametriGenerali.Scaduto1 = c.soglia1;
        gParametriGenerali.Scaduto2 = c.soglia2;
        // A new code each round, S1 to S10, because the cases of company 01 share one database and
        // Riga() expects one row per card.
        const QString codice = QString("S%1").arg(++n);
        Cliente({{"cliente", codice}, {"Scaduto", c.importo}});
        EXPECT_EQ(Riga(codice)["scaduto"], c.atteso) << c.azienda.toStdString() << " " << c.importo;
    }
}

// For company 03 both offer counts come out of the single text TipoFido, here 12 and 5, and a text
// that is not a number counts as 0. A customer without Attivita shows its two classes and TipoFido
// joined by blanks instead; D2 has one and shows it alone.
TEST_F(SchedaCliente, DravinFidoOfferteEAttivita) {
    gAziendaCorrente = "03";
    Cliente({{"cliente", "D1"}, {"Importo_Fido", 25000}, {"TipoFido", "12        5"}, {"Classe1", "K1"},
             {"Classe2", "Z"}});
    Cliente({{"cliente", "D2"}, {"Attivita", "TESSILE"}, {"TipoFido", "x"}});
    const QVariantMap r = Riga("D1");
    EXPECT_DOUBLE_EQ(r["fido"].toDouble(), 25000);
    EXPECT_EQ(r["num_off_att"].toInt(), 12);
    EXPECT_EQ(r["num_off_pre"].toInt(), 5);
    EXPECT_EQ(r["attivita"], "K1 Z 12        5");
    const QVariantMap s = Riga("D2");
    EXPECT_EQ(s["attivita"], "TESSILE");
    EXPECT_EQ(s["num_off_att"].toInt(), 0);  // not a number
    EXPECT_EQ(ModuloSchedaCliente::Modello("03"), "schedaclienteDRAVIN.rpt");
    EXPECT_EQ(ModuloSchedaCliente::Modello("01"), "schedacliente.rpt");
}

// Preparing a card for companies 02 and 05 also writes a row in clientiSchedati, keyed by fair,
// company, line NOLINE and customer. Company 01 is the counter-case and leaves the table empty.
TEST_F(SchedaCliente, SchedaRegistrataPerGreldanoEDuve) {
    struct Caso {
        QString azienda;
        bool registrata;
    };
    for (const Caso& c : {Caso{"02", true}, Caso{"05", true}, Caso{"01", false}}) {
        SCOPED_TRACE(c.azienda.toStdString());
        gAziendaCorrente = c.azienda;
        Cliente({{"cliente", "C1000001"}, {"Localita", "Biella"}, {"Zona", "NO"}, {"Agente", "01ABC"},
                 {"Lingua", "1"}, {"Attivita", "LANA"}});
        Riga("C1000001");
        dao::Database db = Azienda();
        const QString chiave = "SELECT %1 FROM clientiSchedati WHERE Manifestazione = ? AND Azienda = ? AND "
                               "Linea = 'NOLINE' AND Cliente = 'C1000001'";
        if (!c.registrata) {
            EXPECT_EQ(db.scalar("SELECT count(*) FROM clientiSchedati").toInt(), 0);
            continue;
        }
        // The customer code is split after two characters, into C1 and 000001, and the order count
        // starts at 0. Joining with || also catches a field left null, because one null makes the
        // whole text null.
        EXPECT_EQ(db.scalar(chiave.arg("Mastro || '|' || sotConto || '|' || Localita || '|' || Zona || '|' || "
                                       "Agente || '|' || cntOrdini"),
                            {QString::number(fiera), c.azienda})
                      .toString(),
                  "C1|000001|Biella|NO|01ABC|0");
        // The orders count meanwhile; a second card refreshes the texts and keeps the count.
        db.execute("UPDATE clientiSchedati SET cntOrdini = 3");
        db.execute("UPDATE Clienti SET Localita = 'Prato' WHERE cliente = 'C1000001'");
        Riga("C1000001");
        EXPECT_EQ(db.scalar(chiave.arg("Localita || '|' || cntOrdini"), {QString::number(fiera), c.azienda}).toString(),
                  "Prato|3");
        EXPECT_EQ(db.scalar("SELECT count(*) FROM clientiSchedati").toInt(), 1);
    }
}

// ------------------------------------------------------------------ the window

class FinestraScheda : public SchedaCliente {
protected:
    // Group R1 fits one area of company 01 and R2 fits two, which separates the direct choice from
    // the chooser. The area of company 02 shares code 001 and group R1 with Italia, so a filter
    // without the company would show it as a fourth entry.
    void SetUp() override {
        SchedaCliente::SetUp();
        Area("01", "001", "Italia", "R1");
        Area("01", "002", "Estero", "R2", "USD", "YD");
        Area("01", "003", "Europa", "R2", "EUR", "MT");
        Area("02", "001", "Altrove", "R1");
        rossi = Cliente({{"cliente", "01n0007"}, {"Mastro", "01"}, {"area_vend", "R1"}, {"div_abi", "EUR"},
                         {"ragione_sociale2", "di Rossi Mario"}, {"indirizzo", "Via Roma 1"}, {"cap", "20100"},
                         {"Localita", "Milano"}, {"Provincia", "MI"}, {"Telefono", "02 1234567"}});
        bianchi = Cliente({{"cliente", "C200"}, {"ragione_sociale1", "Bianchi"}, {"area_vend", "R2"}});
    }
    // The customer search answering with a customer (0: cancelled).
    static void Ricerca(Copione& c, int serial, const QString& nome, const QString& codice) {
        // Queues the answer for the next search dialog, so it must be called before the action
        // that opens it. The lambda copies its arguments because it runs after this function has
        // returned. The result fields are set before accept(), which hands control back to the
        // waiting window.
        c.poi<frmSearchClient>([=](frmSearchClient& r) {
            if (serial == 0) return r.cmdCancel->click();
            r.ClienteSerial = serial;
            r.Cliente = "  " + nome;
            r.ClienteMastro = codice.left(2);
            r.ClienteCodice = codice;
            r.accept();
        });
    }
    // A star marks the chosen entry; with no choice the index is -1 and no star appears, so one
    // comparison checks content and choice.
    static QStringList Voci(const QComboBox& c) {
        QStringList out;
        for (int i = 0; i < c.count(); ++i) out << c.itemText(i) + (i == c.currentIndex() ? "*" : "");
        return out;
    }
    int rossi = 0, bianchi = 0;
};

// Form_Load itself opens the search, hence the answer queued before it. Group R1 matches only 001
// Italia, which the window picks without asking.
TEST_F(FinestraScheda, RicercaConUnaSolaArea) {
    frmStampa f;
    Copione copione;
    Ricerca(copione, rossi, "Lanificio Rossi", "01n0007");
    f.Form_Load();
    // Two blanks before the name as the search gives it (its own two blanks included), untrimmed.
    EXPECT_EQ(f.lblCliente->text(), "    Lanificio Rossi");
    EXPECT_EQ(gClienteCodiceOrdine, "01n0007");
    EXPECT_EQ(Voci(*f.cmbArea), QStringList({"002 Estero USD/YD", "003 Europa EUR/MT", "001 Italia EUR/MT*"}));
    EXPECT_TRUE(f.cmbArea->isEnabled());
    EXPECT_EQ(f.lblatt->text(), "");
    EXPECT_EQ(f.lblCodiceSchedaCliente[1]->text(), "0100101n0007007");
    EXPECT_TRUE(f.lstStagioniPrecedenti->isHidden());
    // The user picks another area: the code follows.
    f.cmbArea->setCurrentIndex(1);
    // Entry 1 is 003 Europa, the list being ordered by description, so only the area digits of the
    // code change. The notice holds one blank after this choice, where the automatic one left it
    // empty.
    EXPECT_EQ(f.lblCodiceSchedaCliente[1]->text(), "0100301n0007007");
    EXPECT_EQ(f.lblatt->text(), " ");
}

// The bank texts are those of the work row test, now read into the window's list. The empty third
// season gets no row here, though the work row keeps blanks for it.
TEST_F(FinestraScheda, StagioniPrecedentiNellaLista) {
    gApplicazione->FileINI().AppSchedaClienteConInfoStag = "1";
    Azienda().execute("UPDATE Clienti SET banca_app1 = '2011  25120.4      0PE12   310', banca_app2 = '.000    20' "
                      "WHERE cliente = '01n0007'");
    frmStampa f;
    Copione copione;
    Ricerca(copione, rossi, "Lanificio Rossi", "01n0007");
    f.Form_Load();
    EXPECT_FALSE(f.lstStagioniPrecedenti->isHidden());
    QStringList righe;
    for (int i = 0; i < f.lstStagioniPrecedenti->topLevelItemCount(); ++i) {
        QStringList colonne;
        for (int c = 0; c < 4; ++c) colonne << f.lstStagioniPrecedenti->topLevelItem(i)->text(c);
        righe << colonne.join('|');
    }
    EXPECT_EQ(righe, QStringList({"2011|25|120| ", "PE12|3|10|20"}));
    f.resize(680, 460);
    Foto(f, "frmStampa");
    // Every control read whole, named for a screen reader, and reached by Tab in reading order.
    testsupport::MostraA1280(&f);
    EXPECT_TRUE(testsupport::TestiTagliati(&f).isEmpty()) << testsupport::TestiTagliati(&f).join('|').toStdString();
    EXPECT_TRUE(testsupport::NomiMancantiOValori(&f).isEmpty())
        << testsupport::NomiMancantiOValori(&f).join('|').toStdString();
    const auto giro = testsupport::GiraConTab(&f);
    EXPECT_TRUE(giro.difetti.isEmpty()) << giro.difetti.join('|').toStdString();
    f.hide();
}

// GRELDANO lists each collection choice of an area as an entry of its own; one area that fits
// picks its first entry, and the card prints the area without the choice and is recorded.
TEST_F(FinestraScheda, GreldanoUnaAreaConPiuScelte) {
    gAziendaCorrente = "02";
    // Same code and group, two collection choices: they are two entries but count as one area, so
    // the chooser does not open and no answer is queued for it.
    Area("02", "004", "Nord", "R5", "EUR", "MT", "PE27 Seta", "PE27");
    Area("02", "004", "Nord", "R5", "EUR", "MT", "PE26 Lana");
    const int verdi = Cliente({{"cliente", "G1"}, {"area_vend", "R5"}});
    frmStampa f;
    Copione copione;
    Ricerca(copione, verdi, "Lanificio Rossi", "G1");
    f.Form_Load();
    QStringList voci = Voci(*f.cmbArea);
    ASSERT_EQ(voci.size(), 3);
    EXPECT_EQ(voci[0], "001 Altrove EUR/MT");
    EXPECT_TRUE(voci[1].endsWith("*")) << voci.join('|').toStdString();  // the first entry of the area
    // The star is removed before sorting, because the order of the two choices is left open; what
    // matters is that the first one listed was picked.
    voci[1].chop(1);
    voci.sort();
    EXPECT_EQ(voci, QStringList({"001 Altrove EUR/MT", "004 Nord EUR/MT   ---- PE26 Lana",
                                 "004 Nord EUR/MT   ---- PE27 Seta"}));
    f.cmdStampa->click();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(dao::Database::open(f.DatabaseLavoro()).scalar("SELECT Collezione FROM TR_SchedaCliente").toString(),
              "004 Nord EUR/MT");
    EXPECT_EQ(Azienda().scalar("SELECT count(*) FROM clientiSchedati WHERE Cliente = 'G1'").toInt(), 1);
}

// Two areas share this customer's group, so the window asks, offering those two and not Italia.
// Answers are queued in the order the dialogs open: the search, then the chooser.
TEST_F(FinestraScheda, RicercaConPiuAreeOffreLaScelta) {
    frmStampa f;
    Copione copione;
    Ricerca(copione, bianchi, "Bianchi", "C200");
    QStringList offerte;
    copione.poi<frmSceltaSetAreeVendita>([&](frmSceltaSetAreeVendita& d) {
        EXPECT_EQ(d.parentWidget(), nullptr);  // shown without an owner
        for (int i = 0; i < d.cmbSetAreeVendita->count(); ++i) offerte << d.cmbSetAreeVendita->itemText(i);
        d.cmbSetAreeVendita->setCurrentIndex(0);
        d.cmdOK->click();
    });
    f.Form_Load();
    EXPECT_EQ(offerte, QStringList({"002 Estero USD/YD", "003 Europa EUR/MT"}));
    EXPECT_EQ(f.cmbArea->currentText(), "002 Estero USD/YD");
    EXPECT_EQ(f.lblCodiceSchedaCliente[1]->text(), "01002C200000004");

    // Cancelled: no area, the warning stays.
    Ricerca(copione, bianchi, "Bianchi", "C200");
    copione.poi<frmSceltaSetAreeVendita>([](frmSceltaSetAreeVendita& d) { d.cmdAnnulla->click(); });
    f.cmdRicerca->click();
    EXPECT_EQ(f.cmbArea->currentIndex(), -1);
    EXPECT_EQ(f.lblatt->text(), "Scheda Cliente senza Area di Vendita");
}

// A search cancelled at opening still lists the three areas, with none chosen. Printing then stops
// at the customer: one message, no file, and the window stays open.
TEST_F(FinestraScheda, RicercaAnnullataAllaPrimaApertura) {
    frmStampa f;
    Copione copione;
    Ricerca(copione, 0, {}, {});
    f.Form_Load();
    EXPECT_EQ(f.lblCliente->text(), "");
    EXPECT_EQ(f.cmbArea->count(), 3);
    EXPECT_EQ(f.cmbArea->currentIndex(), -1);
    EXPECT_EQ(f.lblatt->text(), "Scheda Cliente senza Area di Vendita");
    f.cmdStampa->click();
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione: Specificare il Cliente."});
    EXPECT_FALSE(f.result() == QDialog::Accepted);
    EXPECT_TRUE(Pdf().isEmpty());
}

// After a new customer the list narrows to the areas of its group, shown without their codes, and
// none is preselected. A search lists all the company's areas with codes.
TEST_F(FinestraScheda, NuovoClienteSoloLeAreeDelSuoRaggruppamento) {
    frmStampa f;
    Copione copione;
    Ricerca(copione, rossi, "Lanificio Rossi", "01n0007");
    f.Form_Load();
    copione.poi<frmNewClient>([&](frmNewClient& n) {
        n.ClienteSerial = bianchi;
        n.Cliente = "Bianchi   ";  // as stored, padded
        n.ClienteMastro = "C2";
        n.ClienteCodice = "C200";
        n.accept();
    });
    f.cmdCliente->click();  // no chooser, though two areas fit
    EXPECT_EQ(f.lblCliente->text(), "  Bianchi   ");
    EXPECT_EQ(Voci(*f.cmbArea), QStringList({"Estero USD/YD", "Europa EUR/MT"}));
    EXPECT_EQ(f.lblatt->text(), "Scheda Cliente senza Area di Vendita");

    // Nothing saved: the list is filled again for the customer held.
    copione.poi<frmNewClient>([](frmNewClient& n) { n.reject(); });
    f.cmbArea->setCurrentIndex(0);
    f.cmdCliente->click();
    EXPECT_EQ(f.cmbArea->currentIndex(), -1);
    EXPECT_EQ(f.cmbArea->count(), 2);
    EXPECT_EQ(f.lblCliente->text(), "  Bianchi   ");
}

// The language is set in both places before the dictionary is loaded. gListeDaOrdine gets a value
// beforehand so that its clearing by a successful print can be seen.
TEST_F(FinestraScheda, StampaSullaStampanteEChiude) {
    gApplicazione->FileINI().Lingua = 2;
    gLinguaUtente = 2;
    ModuleMain::CaricaDizionario();
    gListeDaOrdine = "SI";
    frmStampa f;
    Copione copione;
    Ricerca(copione, rossi, "Lanificio Rossi", "01n0007");
    f.Form_Load();
    f.cmdStampa->click();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gListeDaOrdine, "");
    ASSERT_EQ(Pdf().size(), 1);
    const QString testo = testsupport::TestoPdf(QDir(stampe).filePath(Pdf()[0]));
    // The printed page, for a look, beside the window pictures.
    if (qEnvironmentVariableIsSet("ORVEL_FOTO_DIR"))
        QFile::copy(QDir(stampe).filePath(Pdf()[0]), QDir(qEnvironmentVariable("ORVEL_FOTO_DIR")).filePath("schedacliente.pdf"));
    EXPECT_TRUE(testo.contains("Customer Card")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("*0100101n0007007*"));
    EXPECT_TRUE(testo.contains("Lanificio Rossi"));
    EXPECT_TRUE(testo.contains("001 Italia EUR/MT"));
    // The card code as bars a scanner reads (a Code 39 font draws small letters as capitals); an
    // empty fax prints nothing.
    EXPECT_EQ(testsupport::CodiciABarre(QDir(stampe).filePath(Pdf()[0])), QStringList{"CODE-39:0100101N0007007"});
    EXPECT_TRUE(testo.contains("02 1234567"));
    EXPECT_FALSE(testo.contains(QString::fromUtf8("\u00a3"))) << testo.toStdString();
    dao::Database w = dao::Database::open(f.DatabaseLavoro());
    EXPECT_EQ(w.scalar("SELECT Collezione FROM TR_SchedaCliente").toString(), "001 Italia EUR/MT");
}

// The three faults pile up and are not undone, yet each attempt gives the message of the newest
// one. This fixes the order of the checks as well: the company database, then the customer, then
// the template.
TEST_F(FinestraScheda, ErroriCheLascianoLaFinestraAperta) {
    frmStampa f;
    Copione copione;
    Ricerca(copione, rossi, "Lanificio Rossi", "01n0007");
    f.Form_Load();
    // The template missing from the language folder, an older copy in the report folder.
    ModuloReport::InstallaReport();
    const QString cartella = ModuloReport::CartellaReport();
    QFile::remove(QDir(cartella).filePath("1/schedacliente.rpt"));
    // A folder takes the name of the removed template, so a file cannot simply be put back there.
    // The copy made next, one level up, must not serve in its place.
    QDir(cartella).mkpath("1/schedacliente.rpt");
    QFile::copy(":/report/1/schedacliente.rpt", QDir(cartella).filePath("schedacliente.rpt"));
    f.cmdStampa->click();
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione: REPORT NON TROVATO "});
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(Pdf().isEmpty());

    // The customer gone from the company database.
    Azienda().execute("DELETE FROM Clienti WHERE cliente = '01n0007'");
    // Messages add up in boxTexts(), so they are cleared before each new attempt is compared.
    ui->clear();
    f.cmdStampa->click();
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione: Cliente non trovato nel database."});
    EXPECT_NE(f.result(), QDialog::Accepted);

    // The company database gone: no card, and no empty database made in its place.
    const QString azienda = platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda("01"));
    // ASSERT, because with the file still there the last check proves nothing. SQLite creates a
    // missing file on opening by default, hence that check.
    ASSERT_TRUE(QFile::remove(azienda));
    ui->clear();
    f.cmdStampa->click();
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione: Impossibile creare la scheda cliente."});
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(azienda));
}

// This fault strikes after the card is prepared, and the outcome differs from the errors above:
// one message, then the window closes as accepted. Past the line break only the printer's name is
// checked, so the wording of the print error may vary.
TEST_F(FinestraScheda, StampanteCheRifiutaIlLavoro) {
    testsupport::ScriviImpostazione("Stampante", "stampante-che-non-esiste");
    frmStampa f;
    Copione copione;
    Ricerca(copione, rossi, "Lanificio Rossi", "01n0007");
    f.Form_Load();
    f.cmdStampa->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Attenzione: Errore in fase di stampa della scheda cliente.\n"))
        << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[0].contains("stampante-che-non-esiste")) << boxTexts()[0].toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);  // the window closes all the same
}

}  // namespace
