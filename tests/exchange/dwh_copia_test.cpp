// The master tables of the company database replaced from its warehouse database.

#include "HostDwhProcesso.h"
#include "exchange/dwh/CopiaArchiviDwh.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "model/CORVEL.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Copies warehouse tables over those of a company database and checks what was replaced, what was
// kept and what was said. SetUp gives the two databases different rows, so the origin of a row can
// be told after CopiaArchiviDwhInAzienda. The copy finds the warehouse through the parameter file
// of the current company, which must be written before it runs. When the copy cannot be made, the
// company database must stay exactly as it was.
class DwhCopiaTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura", 0, {{"01", "Uomo"}});
        // The returned number ties the entry and the active fair to this fair. PE26 is also the
        // collection code of the price list inserted below.
        const int fiera = testsupport::AggiungiFiera("Fiera", "20260110");
        testsupport::AggiungiVoce(fiera, "01", "01", "PE26");
        testsupport::ImpostaFieraAttiva(fiera);
        gAziendaCorrente = "01";
        gApplicazione.get();
        azienda = testsupport::CreaDatabaseAzienda("01");
        dwh = host("C:\\DWH\\kalmir.mdb");
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), dwh);
        QFile f(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
        f.open(QIODevice::WriteOnly);
        // The file is read by position: 20 blanks, then the folder padded to 31 characters, so the
        // path must start at offset 20.
        f.write(QByteArray(20, ' ') + QByteArray("C:\\DWH").leftJustified(31, ' '));
        f.close();
        // These are the rows from before the copy: the agent must disappear, the customer must
        // stay.
        dao::Database a = dao::Database::open(azienda);
        a.execute(
            "INSERT INTO Agenti (Agente, Conto, Nominativo, Indirizzo, CAP, Localita, Provincia, Nazione, "
            "Fax, "
            "Telex, Telefono) VALUES ('VECCH', '1', 'VECCHIO', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x')");
        a.execute(
            "INSERT INTO Clienti (cliente, Mastro, Sotconto, keyrag, Attivita, ragione_sociale1, "
            "ragione_sociale2, indirizzo, cap, Localita, Provincia, Nazione, Telefono, Fax, Pagamento, "
            "banca_app1, banca_app2, abi, cab, Agente, Zona, Resa, Spedizioniere, Lingua, sogiva, Cint, cin, "
            "Codice_Fiscale, Partita_Iva, TipoFido, Classe1, Rappr1, Classe2, Rappr2, area_vend, div_abi, "
            "Conto) VALUES ('C1', '01', '1', 'k', 'a', 'r', 'r', 'i', 'c', 'l', 'p', 'n', 't', 'f', 'p', "
            "'b', "
            "'b', 'a', 'c', 'a', 'z', 'r', 's', 'l', 's', 'c', 'c', 'c', 'p', 't', 'c', 'r', 'c', 'r', 'a', "
            "'d', 'c')");
        // The agent has another key than the old one, so a copy that only added rows would leave
        // two.
        dao::Database d = dao::Database::open(dwh);
        d.execute(
            "INSERT INTO agenti (Agente, Conto, Nominativo, Indirizzo, CAP, Localita, Provincia, Nazione, "
            "Fax, "
            "Telex, Telefono) VALUES ('00001', '1', 'NUOVO', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x')");
        d.execute(
            "INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc1, desc_raggr, "
            "scelta_coll) "
            "VALUES ('0001', 'PE26', 'R1', 'EUR', 'MT', 'Listino', 'Italia', 'Scelta')");
        d.execute(
            "INSERT INTO articoli (Articolo, Serial, Descrizione) VALUES ('GABARDINE', 7, 'Gabardine')");
    }

    // Puts the layout and every row of every table into one string, so comparing it before and
    // after a call shows any change to the company database.
    QString Stato() {
        dao::Database a = dao::Database::open(azienda);
        QString s = testsupport::dumpLayout(a);
        for (const QString& t : a.tableNames()) s += testsupport::dumpRows(a, t);
        return s;
    }

    QString azienda, dwh;
};

}  // namespace

TEST_F(DwhCopiaTest, CopiaSostituisceLeRigheETieneGliIndici) {
    dao::Database prima = dao::Database::open(azienda);
    const QString indici = testsupport::dumpLayout(prima);
    // Closed before the copy, so the test itself does not hold the database open while its tables
    // are replaced.
    prima.close();
    Funzioni::CopiaArchiviDwhInAzienda();
    ASSERT_EQ(boxTexts().size(), 1);
    bool ok = false;
    boxTexts()[0].replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << boxTexts()[0].toStdString();
    dao::Database a = dao::Database::open(azienda);
    EXPECT_EQ(testsupport::queryRows(a, "SELECT Agente, Nominativo FROM Agenti"), QStringList{"00001|NUOVO"});
    EXPECT_EQ(testsupport::queryRows(a, "SELECT Articolo, Serial FROM Articoli"), QStringList{"GABARDINE|7"});
    EXPECT_TRUE(a.hasTable("anticipi"));
    // Customers are not among the copied tables.
    EXPECT_EQ(testsupport::queryRows(a, "SELECT cliente FROM Clienti"), QStringList{"C1"});
    // The company layout lacks anticipi and collezioni: the copy made them; every other table
    // keeps its layout, indexes included.
    QString dopo = testsupport::dumpLayout(a);
    // Takes out the title line of each of the two tables and the lines indented by two blanks
    // below it, up to the next title. What remains must equal the layout taken before the copy.
    dopo.remove(QRegularExpression("TABLE (anticipi|collezioni)\n(  [^\n]*\n)*"));
    EXPECT_EQ(dopo, indici);
    a.close();
    dao::Database term = dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    // The copy also writes to the shared terminal.mdb: the price list heading becomes a sales area
    // under company 01. rtrim keeps padding out of the comparison.
    EXPECT_EQ(
        testsupport::queryRows(term, "SELECT Azienda, rtrim(Collezione), rtrim(Raggr) FROM AreeDiVendita"),
        QStringList{"01|PE26|R1"});
}

TEST_F(DwhCopiaTest, TabellaMancanteLasciaLAziendaIntatta) {
    {
        // The inner block closes the warehouse before the copy opens it.
        dao::Database d = dao::Database::open(dwh);
        d.deleteTableDef("Giacenze");
    }
    const QString prima = Stato();
    Funzioni::CopiaArchiviDwhInAzienda();
    // One missing table stops the whole copy: even the tables that are present in the warehouse
    // must not have been replaced.
    EXPECT_EQ(Stato(), prima);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains("Giacenze")) << boxTexts()[0].toStdString();
}

TEST_F(DwhCopiaTest, SenzaFileDiParametri) {
    // SetUp wrote this file; without it the copy has no warehouse folder and stops at the message.
    QFile::remove(host("C:\\kalmir\\system.net\\01dwhnt.ini"));
    const QString prima = Stato();
    Funzioni::CopiaArchiviDwhInAzienda();
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione File di Parametri per DataWareHouse non Trovato !!"});
    EXPECT_EQ(Stato(), prima);
}

// After an update that broke off, the copy takes the data of the last complete update (the
// broken one changed none of them) and says so before its closing box.
TEST_F(DwhCopiaTest, DopoUnAggiornamentoNonConclusoCopiaIlPrecedenteELoDice) {
    HostDwhProcesso h;
    // These two agents reach the update before the line drops, so finding 00077 or 00078 in the
    // company afterwards would mean that data of the broken run got through.
    h.uscite["DWX010"] = {"a052V00077", "a052V00078"};
    h.uscite["DWX020"] = {"a053V0001UNO", "a053V0002DUE"};
    // The host drops the line in the middle of a record of DWX020, after one whole record.
    h.guasto = HostDwhProcesso::Guasto::MetaRiga;
    h.guastoProgramma = "DWX020";
    h.guastoDopo = 1;
    ASSERT_NE(h.avvia(), 0);
    DwhNT::ParametriDwh = {"C:\\DWH", "1  ", "127.0.0.1", "PE26", "1      ", "9999   ", "010126", "26 "};
    DwhNT::DatabaseDwh = "C:\\DWH\\kalmir.mdb";
    // The third time is the wait for reception, kept at 400 ms so a silent line ends the test
    // quickly; the port is that of the test host.
    DwhNT::ImpostaLineaPerTest({2000, 2000, 400, 20000}, h.porta());
    DwhNT::AggiornaDataWareHouse();
    // The update's own box comes first, so the two boxes of the copy are found at positions 1 and
    // 2.
    ASSERT_EQ(boxTexts().size(), 1);
    ASSERT_TRUE(boxTexts()[0].startsWith("Aggiornamento del DataWareHouse non concluso.")) << boxTexts()[0].toStdString();
    Funzioni::CopiaArchiviDwhInAzienda();
    const QStringList box = boxTexts();
    ASSERT_EQ(box.size(), 3) << box.join("\n").toStdString();
    EXPECT_EQ(box[1],
              "L'ultimo aggiornamento del DataWareHouse non si e' concluso: vengono copiati i dati dell'ultimo "
              "aggiornamento completo.");
    bool ok = false;
    QString(box[2]).replace(',', '.').toDouble(&ok);
    EXPECT_TRUE(ok) << box[2].toStdString();
    dao::Database a = dao::Database::open(azienda);
    // The agent is the one SetUp put into the warehouse, which the broken update left as it was.
    EXPECT_EQ(testsupport::queryRows(a, "SELECT Agente, Nominativo FROM Agenti"), QStringList{"00001|NUOVO"});
}
