/*
 * Stores, replaces and deletes fair orders in a real company database and checks the rows left
 * behind, along with the numbering of new orders and the counter of orders per customer. A test
 * fills an Ordine in memory, sends it through Ordine::Registra or the RegistroOrdini calls, and
 * reads TestateOrdiniFiera and RigheOrdiniFiera back over a new connection. Numbering and deletion
 * take input from globals such as gSerieOrdine, gNumeroOrdine and gMastri, so these are set before
 * the call. The failure tests compare table dumps from before and after, since a failed save must
 * leave no partial order.
 */
#include "OrdiniFixture.h"

#include "model/Mastri.h"
#include "orders/Globals.h"
#include "orders/ModuloOrdine.h"
#include "orders/Ordine.h"
#include "orders/RegistroOrdini.h"
#include "support/BloccoScrittura.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Builds orders in memory and reads the stored ones back as plain text, so that one string
// comparison checks the values, their order and the nulls together.
class OrdineTest : public OrdiniTest {
protected:
    void SetUp() override {
        OrdiniTest::SetUp();
        testsupport::AggiungiAzienda("01", "TESSITURA ROSSI", 0);
        gAziendaCorrente = "01";
        gMastri = std::make_shared<Mastri>();
        // The numbering looks up gClienteMastroOrdine in this register, so the code must be C1 in
        // both places. The series A matches the one ordine() writes, and a start of 0 leaves the
        // stored orders to decide the next number.
        gMastri->AddFromDB("C1", "", "Clienti", "A", 0);
        gClienteMastroOrdine = "C1";
    }
    static RigaOrdine riga(const QString& articolo, const QString& colore = "001", const QString& divisa = "EUR",
                           const QString& um = "MT") {
        RigaOrdine r;
        r.articolo = articolo;
        r.Colore = colore;
        r.SerieTipo = "S1";
        r.UM = "MT";
        r.Qta = 10.5;
        r.prezzo = "12,50";
        r.L_Collezione = "A1";
        r.L_Raggr = "R1";
        r.L_Divisa = divisa;
        r.L_Um = um;
        return r;
    }
    // Answers an order that is not stored yet. The mode goes into FUNZIONE_ODL: ADD for a new
    // order, VAR for a change to a stored one. The fair is 3 and the series A, the same key
    // testata() and righe() search for.
    Ordine ordine(const QString& modo, int numero, int righe) {
        Ordine o;
        o.FUNZIONE_ODL = modo;
        o.DbName = ModuleMain::PercorsoDatabaseAzienda("01");
        o.CodiceManifestazione = "3";
        o.Serie = "A";
        o.Numero = numero;
        o.Data = "20260110";
        o.CodiceCliente = "000000001";
        o.note = "abc";
        o.DataConsegna = "20260301";
        o.DataCreazione = QDateTime(QDate(2026, 1, 10), QTime(9, 30));
        // Articles count from 0 while stored rows count from 1, so ART0 ends up as row 1 and ART1
        // as row 2.
        for (int i = 0; i < righe; ++i) o.RigheOrdine().Add(riga(QStringLiteral("ART%1").arg(i)));
        return o;
    }
    // Reads columns of one order header, joined by a bar. The column list is pasted into the SQL
    // text and the number is bound. A header that does not exist answers "(nessuna)", which cannot
    // be mistaken for a header holding empty values.
    QString testata(const QString& campi, int numero = 1) const {
        auto rs = azienda().openRecordset(
            QStringLiteral("SELECT %1 FROM TestateOrdiniFiera WHERE Manifestazione = 3 AND Serie = 'A' AND Numero = ?")
                .arg(campi),
            {numero});
        if (rs.eof()) return "(nessuna)";
        QStringList v;
        // A null is spelled out, because toString() would turn it into the same empty text as a
        // stored empty string.
        for (int i = 0; i < rs.fieldCount(); ++i) v << (dao::isNull(rs.value(i)) ? "NULL" : rs.value(i).toString());
        return v.join('|');
    }
    // Rows are parted by semicolons and columns by bars, in order of Riga so that the text is the
    // same on every run. An order without rows gives an empty string.
    QString righe(const QString& campi, int numero = 1) const {
        auto rs = azienda().openRecordset(QStringLiteral("SELECT %1 FROM RigheOrdiniFiera WHERE Manifestazione = 3 "
                                                         "AND Serie = 'A' AND Numero = ? ORDER BY Riga")
                                              .arg(campi),
                                          {numero});
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList v;
            for (int i = 0; i < rs.fieldCount(); ++i)
                v << (dao::isNull(rs.value(i)) ? "NULL" : rs.value(i).toString());
            out << v.join('|');
        }
        return out.join(';');
    }
};

// Saves five rows, then changes the order to two: rows 3 to 5 have to disappear, not linger behind
// the new ones. The expected texts also fix how values are stored. The note "abc" comes back as
// "abc ", an empty note as a single blank, and an empty cost code as a blank too.
TEST_F(OrdineTest, NuovoConRighePoiMenoRighe) {
    Ordine o = ordine("ADD", 1, 5);
    o.RigheOrdine().Item(2)->CodiceCosto = "";
    o.RigheOrdine().Item(2)->TipoColore = " ";
    // A different currency on the third row must not reach the header, whose AreaDivisa is still
    // expected to be EUR.
    o.RigheOrdine().Item(3)->L_Divisa = "USD";
    const EsitoOrdine esito = o.Registra();
    ASSERT_TRUE(esito) << esito.motivo.toStdString();
    EXPECT_EQ(testata("Note, AreaDivisa, AreaUM, DataConsegna, DaStampare, udid"), "abc |EUR|MT||NULL|NULL");
    // Keeps the first two of the five rows; Item(2), changed above, is the second of them, because
    // Item counts from 1.
    EXPECT_EQ(righe("Riga, Articolo, SerieTipo, CodiceCosto, TipoColore, DaTrasferire").section(';', 0, 1),
              "1|ART0|S1 | | |NULL;2|ART1|S1 | | |NULL");
    Ordine var = ordine("VAR", 1, 2);
    var.note = "";
    ASSERT_TRUE(var.Registra());
    EXPECT_EQ(righe("Riga, Articolo"), "1|ART0;2|ART1");
    EXPECT_EQ(testata("Note"), " ");
}

// The series, number and row set on a RigaOrdine do not count: the save writes the header's key
// and numbers the rows by position. The Z, 99 and 42 given here become A, 7 and rows 1 and 2.
TEST_F(OrdineTest, RigheTengonoLaChiaveDellaTestata) {
    Ordine o = ordine("ADD", 7, 0);
    RigaOrdine r = riga("X");
    r.Serie = "Z";
    r.Numero = 99;
    r.riga = 42;
    o.RigheOrdine().Add(r);
    o.RigheOrdine().Add(r);
    ASSERT_TRUE(o.Registra());
    EXPECT_EQ(righe("Serie, Numero, Riga", 7), "A|7|1;A|7|2");
}

// A change to an order that has no header inserts it, with the blanks around udid trimmed. A
// second change that carries no udid or version keeps the stored ones, and Registra leaves
// DaStampare as it was.
TEST_F(OrdineTest, VarSenzaTestataInserisceETieneUdid) {
    Ordine o = ordine("VAR", 4, 1);
    o.udid = " dev1 ";
    o.version = "2.0";
    ASSERT_TRUE(o.Registra());
    EXPECT_EQ(testata("udid, version", 4), "dev1|2.0");
    azienda().execute("UPDATE TestateOrdiniFiera SET DaStampare = 'N'");
    Ordine v = ordine("VAR", 4, 1);
    v.CodiceAgente = "AG1";
    ASSERT_TRUE(v.Registra());
    EXPECT_EQ(testata("udid, version, CodiceAgente, DaStampare", 4), "dev1|2.0|AG1|N");
}

// The delivery date depends on the company's name. The first two names share their first six
// letters in different case and keep the date. The third gets an empty text, not a null. The
// passes reuse order 1, so the last one must also clear the date stored by the pass before it.
TEST_F(OrdineTest, DataConsegnaSoloPerLaDitta) {
    struct {
        const char* nome;
        const char* atteso;
    } casi[] = {{"Dravin Tessuti", "20260301"}, {"DRAVINO", "20260301"}, {"TESSITURA ROSSI", ""}};
    for (const auto& c : casi) {
        datiAzienda(c.nome);
        Ordine o = ordine("VAR", 1, 1);
        ASSERT_TRUE(o.Registra());
        EXPECT_EQ(testata("DataConsegna"), c.atteso) << c.nome;
    }
}

// For a company of type 2 the article is cut at the carriage return and trimmed, so " ART9
// \rDescrizione" is stored as ART9. For type 0 the same text is stored untouched, blanks and
// description included.
TEST_F(OrdineTest, ArticoloTagliatoSoloPerTipo2) {
    for (int tipo : {2, 0}) {
        datiAzienda("ROSSI", tipo);
        Ordine o = ordine("VAR", 1, 0);
        o.RigheOrdine().Add(riga(" ART9 \rDescrizione"));
        ASSERT_TRUE(o.Registra());
        EXPECT_EQ(righe("Articolo"), tipo == 2 ? QString("ART9") : QString(" ART9 \rDescrizione")) << tipo;
    }
}

TEST_F(OrdineTest, OrdineSenzaRigheRifiutato) {
    Ordine o = ordine("ADD", 1, 0);
    const EsitoOrdine e = o.Registra();
    EXPECT_FALSE(e);
    EXPECT_FALSE(e.motivo.isEmpty());
    EXPECT_EQ(testata("Numero"), "(nessuna)");
}

// An ADD whose number is already in the table must not overwrite the other order. It moves on to
// 3, writes that number back into the Ordine and gives it to the rows, while header 2 keeps its
// customer.
TEST_F(OrdineTest, NumeroPresoDaAltraConnessioneVaAlSuccessivo) {
    ASSERT_TRUE(ordine("ADD", 1, 1).Registra());
    gMastri = std::make_shared<Mastri>();
    gMastri->AddFromDB("C1", "", "Clienti", "A", 0);
    // Another program stored number 2 after this one was given its number.
    Ordine o = ordine("ADD", 2, 3);
    dao::Database altro = azienda();
    altro.execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceCliente) VALUES (3, 'A', 2, "
                  "'ALTRO')");
    ASSERT_TRUE(o.Registra());
    EXPECT_EQ(o.Numero, 3);
    EXPECT_EQ(righe("Numero, Riga", 3), "3|1;3|2;3|3");
    EXPECT_EQ(testata("CodiceCliente", 2), "ALTRO");
}

// The save meets a write lock it cannot get and has to report failure with a reason, leaving the
// rows as they were.
TEST_F(OrdineTest, BloccoTenutoRiportatoSenzaScritture) {
    ASSERT_TRUE(ordine("ADD", 1, 2).Registra());
    dao::Database lettore = azienda();
    const QString prima = testsupport::dumpRows(lettore, "RigheOrdiniFiera");
    lettore.close();
    // The wait is a setting of the data layer, not of one connection. It is cut to 50 ms so that
    // the save gives up quickly, then put back, because another test asserts the usual 3000.
    const int attesa = dao::busyTimeout();
    dao::setBusyTimeout(50);
    dao::Database altro = azienda();
    altro.beginTrans();
    // The update turns the open transaction into a writing one, which keeps the write lock until
    // the rollback below. Nothing of it is ever committed.
    altro.execute("UPDATE Clienti SET Ordini = 0");
    Ordine o = ordine("VAR", 1, 4);
    const EsitoOrdine e = o.Registra();
    altro.rollback();
    dao::setBusyTimeout(attesa);
    EXPECT_FALSE(e);
    EXPECT_FALSE(e.motivo.isEmpty());
    dao::Database db = azienda();
    EXPECT_EQ(testsupport::dumpRows(db, "RigheOrdiniFiera"), prima);
}

// Makes the save break at the second row, when a header with a new agent may already have been
// written. Both tables must come out as before, which holds only if header and rows are undone
// together. The new agent is there so that a header left behind would show in the dump.
TEST_F(OrdineTest, GuastoDopoLaTestataLasciaLOrdineComEra) {
    ASSERT_TRUE(ordine("ADD", 1, 3).Registra());
    dao::Database db = azienda();
    const QString testate = testsupport::dumpRows(db, "TestateOrdiniFiera");
    const QString righePrima = testsupport::dumpRows(db, "RigheOrdiniFiera");
    Ordine o = ordine("VAR", 1, 2);
    o.CodiceAgente = "NUOVO";
    o.RigheOrdine().Item(2)->articolo = QString(30, 'X');  // longer than the column
    const EsitoOrdine e = o.Registra();
    EXPECT_FALSE(e);
    EXPECT_TRUE(e.motivo.contains("3163")) << e.motivo.toStdString();
    EXPECT_EQ(testsupport::dumpRows(db, "TestateOrdiniFiera"), testate);
    EXPECT_EQ(testsupport::dumpRows(db, "RigheOrdiniFiera"), righePrima);
}

// --- numbering

struct CasoNumero {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores
    // and wants no name twice in a suite.
    const char* nome;
    std::vector<std::tuple<const char*, const char*, const char*, int>> mastri;  // code, line, series, start
    const char* cliente;
    const char* linea;
    std::vector<std::pair<int, int>> ordini;  // fair, number in series "A"
    // The expected number as text; empty means that no number can be given. The expected series is
    // then still OLD.
    const char* numero;
    const char* serie;
};

class Numerazione : public OrdineTest, public ::testing::WithParamInterface<CasoNumero> {};

// The next number is one more than the higher of the start value and the highest stored number in
// the series: start 500 gives 501 over a stored 120 and 731 over a stored 730. The exception
// tested is a start of 1 with nothing stored, which gives 1 and not 2.
TEST_P(Numerazione, ProssimoNumero) {
    const auto& c = GetParam();
    gMastri = std::make_shared<Mastri>();
    for (const auto& [codice, linea, serie, partenza] : c.mastri) gMastri->AddFromDB(codice, linea, "", serie, partenza);
    gClienteMastroOrdine = c.cliente;
    gLineaCorrente = c.linea;
    // A value no register entry has, so the check below tells whether the call set the series or
    // left it alone when it found no entry.
    gSerieOrdine = "OLD";
    for (const auto& [fiera, numero] : c.ordini)
        inAzienda("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (?, 'A', ?)", {fiera, numero});
    QString motivo;
    EXPECT_EQ(ModuloOrdine::NuovoNumeroOrdine(&motivo), c.numero);
    EXPECT_EQ(gSerieOrdine, c.serie);
    // A reason is given exactly when there is no number: the two sides are both true on success
    // and both false on failure.
    EXPECT_EQ(motivo.isEmpty(), QString(c.numero) != "");
}

INSTANTIATE_TEST_SUITE_P(
    Casi, Numerazione,
    ::testing::Values(CasoNumero{"PartenzaZeroVuota", {{"C1", "", "A", 0}}, "C1", "  ", {}, "1", "A"},
                      CasoNumero{"PartenzaSopraIlMassimo", {{"C1", "", "A", 500}}, "C1", "", {{3, 120}}, "501", "A"},
                      CasoNumero{"PartenzaUgualeAlMassimo", {{"C1", "", "A", 500}}, "C1", "", {{3, 500}}, "501", "A"},
                      CasoNumero{"MassimoSopraLaPartenza", {{"C1", "", "A", 500}}, "C1", "", {{3, 730}}, "731", "A"},
                      CasoNumero{"PartenzaUnoVuota", {{"C1", "", "A", 1}}, "C1", "", {}, "1", "A"},
                      CasoNumero{"PartenzaUnoConUno", {{"C1", "", "A", 1}}, "C1", "", {{3, 1}}, "2", "A"},
                      CasoNumero{"FieraPrecedenteConta", {{"C1", "", "A", 0}}, "C1", "", {{1, 900}, {3, 5}}, "901", "A"},
                      CasoNumero{"DueMastriLinea02", {{"C1", "01", "B", 0}, {"C1", "02", "A", 0}}, "C1", "02",
                                 {{3, 8}}, "9", "A"},
                      CasoNumero{"DueMastriSenzaLinea", {{"C1", "01", "B", 0}, {"C1", "02", "A", 0}}, "C1", "", {{3, 8}},
                                 "1", "B"},
                      CasoNumero{"NessunMastro", {{"C1", "01", "B", 0}}, "C9", "", {{3, 8}}, "", "OLD"},
                      CasoNumero{"NessunMastroPerLaLinea", {{"C1", "01", "B", 0}}, "C1", "03", {}, "", "OLD"}),
    [](const ::testing::TestParamInfo<CasoNumero>& info) { return std::string(info.param.nome); });

// Company 07 has no database here, so there are no stored orders to look at. The start value is
// then answered as it is, 40 and not 41, and no message box appears. The reason argument may be
// left out.
TEST_F(OrdineTest, NumeroSenzaDatabaseDaLaPartenza) {
    gMastri = std::make_shared<Mastri>();
    gMastri->AddFromDB("C1", "", "", "A", 40);
    gAziendaCorrente = "07";
    EXPECT_EQ(ModuloOrdine::NuovoNumeroOrdine(), "40");
    EXPECT_TRUE(boxTexts().isEmpty());
}

// --- deletion and the customers' counter

class CancellaTest : public OrdineTest {
protected:
    void SetUp() override {
        OrdineTest::SetUp();
        // The application object is released last, so that it reads the fair just made active and
        // not one it already held.
        fiera = testsupport::AggiungiFiera("Fiera", "20260110", QString(), perLinea());
        testsupport::ImpostaFieraAttiva(fiera);
        gApplicazione.Rilascia();
    }
    // Decides whether the fair counts customers' orders per line. A derived class can change it
    // because SetUp makes the call; from a constructor the base version would run.
    virtual bool perLinea() const { return false; }
    // Starts as an ADD for the fair made in SetUp; a test that wants a change sets FUNZIONE_ODL to
    // VAR afterwards. The fair's id is given by the database, so these tests use nRighe() and
    // contatore() instead of the readers bound to fair 3.
    Ordine ordineFiera(int numero, int righe, const QString& cliente = "CLI1") {
        Ordine o = ordine("ADD", numero, righe);
        o.CodiceManifestazione = QString::number(fiera);
        o.CodiceCliente = cliente;
        return o;
    }
    // Stores the counter row of one customer. The line is NOLINE for a fair that does not count
    // per line.
    void scheda(const QString& linea, const QString& cliente, int cnt) {
        inAzienda("INSERT INTO clientiSchedati (Manifestazione, Azienda, Linea, Cliente, cntOrdini) VALUES (?, '01', "
                  "?, ?, ?)",
                  {QString::number(fiera), linea, cliente, cnt});
    }
    int contatore(const QString& linea, const QString& cliente) {
        return azienda()
            .scalar("SELECT cntOrdini FROM clientiSchedati WHERE Linea = ? AND Cliente = ?", {linea, cliente})
            .toInt();
    }
    int nRighe(int numero) {
        return azienda().scalar("SELECT count(*) FROM RigheOrdiniFiera WHERE Numero = ?", {numero}).toInt();
    }
    int fiera = 0;
};

// CancellaOrdine takes no arguments: the series and number come from the globals. Order 2 must
// survive with its two rows, and gNumeroOrdine still holds 1 afterwards.
TEST_F(CancellaTest, TestataERigheVannoLeAltreRestano) {
    ASSERT_TRUE(ordineFiera(1, 3).Registra());
    ASSERT_TRUE(ordineFiera(2, 2).Registra());
    gSerieOrdine = "A";
    gNumeroOrdine = 1;
    EXPECT_TRUE(RegistroOrdini::CancellaOrdine());
    EXPECT_EQ(nRighe(1), 0);
    EXPECT_EQ(nRighe(2), 2);
    EXPECT_EQ(azienda().scalar("SELECT count(*) FROM TestateOrdiniFiera").toInt(), 1);
    EXPECT_EQ(gNumeroOrdine, 1);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// There is no order 5, so the deletion fails with a message and touches nothing. The company is
// one that counts orders, so a counter still at 2 shows that the missing header stopped the
// countdown as well.
TEST_F(CancellaTest, TestataMancanteMessaggioNienteCancellato) {
    ASSERT_TRUE(ordineFiera(1, 3).Registra());
    datiAzienda("GRELDANO SPA");
    scheda("NOLINE", "CLI1", 2);
    gSerieOrdine = "A";
    gNumeroOrdine = 5;
    EXPECT_FALSE(RegistroOrdini::CancellaOrdine());
    EXPECT_EQ(boxTexts(), QStringList{"ERRORE SU ODL (TESTATA). AVVERTIRE VORANDEL !!!"});
    EXPECT_EQ(nRighe(1), 3);
    EXPECT_EQ(contatore("NOLINE", "CLI1"), 2);
}

TEST_F(CancellaTest, ContatoreDelleDitteCheContano) {
    // Name of the company, counter before and counter after the deletion. Three of the names
    // count, whatever their case, and the counter stops at 0. The last name does not count and
    // stays at 2. Registra does not move the counter: it is the deletion that turns 2 into 1.
    struct {
        const char* ditta;
        int prima;
        int dopo;
    } casi[] = {{"GRELDANO SPA", 2, 1}, {"Duve srl", 1, 0}, {"DUVE", 0, 0}, {"ROSSI", 2, 2}};
    int numero = 0;
    for (const auto& c : casi) {
        ++numero;
        datiAzienda(c.ditta);
        // contatore() filters by line and customer alone, so a row left by the pass before could
        // be read in place of this one.
        inAzienda("DELETE FROM clientiSchedati");
        scheda("NOLINE", "CLI1", c.prima);
        ASSERT_TRUE(ordineFiera(numero, 1).Registra());
        gSerieOrdine = "A";
        gNumeroOrdine = numero;
        EXPECT_TRUE(RegistroOrdini::CancellaOrdine());
        EXPECT_EQ(contatore("NOLINE", "CLI1"), c.dopo) << c.ditta;
    }
}

class CancellaPerLineaTest : public CancellaTest {
protected:
    bool perLinea() const override { return true; }
};

TEST_F(CancellaPerLineaTest, ContatoreDellaLineaDelCliente) {
    datiAzienda("DUVE");
    scheda("02", "CLI1", 3);
    scheda("NOLINE", "CLI1", 3);
    gClienteLineaOrdine = "02";
    ASSERT_TRUE(ordineFiera(1, 1).Registra());
    gSerieOrdine = "A";
    gNumeroOrdine = 1;
    EXPECT_TRUE(RegistroOrdini::CancellaOrdine());
    EXPECT_EQ(contatore("02", "CLI1"), 2);
    EXPECT_EQ(contatore("NOLINE", "CLI1"), 3);
}

// Replacing an order moves it from the old customer to the new one: CLI1 goes from 1 to 0 and CLI2
// from 0 to 1. The new order names only CLI2, so the old customer has to come from what was
// stored.
TEST_F(CancellaTest, SostituzioneSpostaIlContatoreComeCancellaESalva) {
    datiAzienda("GRELDANO");
    scheda("NOLINE", "CLI1", 1);
    scheda("NOLINE", "CLI2", 0);
    Ordine o = ordineFiera(1, 3);
    ASSERT_TRUE(o.Registra());
    azienda().execute("UPDATE TestateOrdiniFiera SET DaStampare = 'N', udid = 'dev'");
    Ordine var = ordineFiera(1, 2, "CLI2");
    var.FUNZIONE_ODL = "VAR";
    ASSERT_TRUE(RegistroOrdini::SostituisciOrdine(var));
    EXPECT_EQ(contatore("NOLINE", "CLI1"), 0);
    EXPECT_EQ(contatore("NOLINE", "CLI2"), 1);
    EXPECT_EQ(nRighe(1), 2);
    auto rs = azienda().openRecordset("SELECT CodiceCliente, DaStampare, udid FROM TestateOrdiniFiera");
    EXPECT_EQ(rs.value(0).toString(), "CLI2");
    // Unlike a plain Registra in VAR mode, which keeps the mark, the replacement clears
    // DaStampare.
    EXPECT_TRUE(dao::isNull(rs.value(1)));
    // The order changed is still the device's: it keeps its id.
    EXPECT_EQ(rs.value(2).toString(), "dev");
}

// The second row carries a price of forty digits that the save must refuse. The dump covers the
// counters as well as header and rows, so the three tables have to be undone as one.
TEST_F(CancellaTest, SostituzioneFallitaNonPerdeLOrdine) {
    datiAzienda("GRELDANO");
    scheda("NOLINE", "CLI1", 1);
    ASSERT_TRUE(ordineFiera(1, 3).Registra());
    dao::Database db = azienda();
    const QString prima = testsupport::dumpRows(db, "TestateOrdiniFiera") + testsupport::dumpRows(db, "RigheOrdiniFiera") +
                          testsupport::dumpRows(db, "clientiSchedati");
    Ordine var = ordineFiera(1, 2);
    var.FUNZIONE_ODL = "VAR";
    var.RigheOrdine().Item(2)->prezzo = QString(40, '9');
    EXPECT_FALSE(RegistroOrdini::SostituisciOrdine(var));
    EXPECT_EQ(testsupport::dumpRows(db, "TestateOrdiniFiera") + testsupport::dumpRows(db, "RigheOrdiniFiera") +
                  testsupport::dumpRows(db, "clientiSchedati"),
              prima);
}

// The last argument adds one when true and takes one away when false. Taking from 0 leaves 0. For
// CLI9, which has no row, the call must not create one, so the table still holds one row.
TEST_F(CancellaTest, ContatoreMaiSottoZeroERigaMancanteIgnorata) {
    scheda("NOLINE", "CLI1", 0);
    RegistroOrdini::AggiornaCntOrdiniCliente(QString::number(fiera), "01", "NOLINE", "CLI1", false);
    EXPECT_EQ(contatore("NOLINE", "CLI1"), 0);
    RegistroOrdini::AggiornaCntOrdiniCliente(QString::number(fiera), "01", "NOLINE", "CLI1", true);
    EXPECT_EQ(contatore("NOLINE", "CLI1"), 1);
    RegistroOrdini::AggiornaCntOrdiniCliente(QString::number(fiera), "01", "NOLINE", "CLI9", true);
    EXPECT_EQ(azienda().scalar("SELECT count(*) FROM clientiSchedati").toInt(), 1);
}

}  // namespace

// --- the save of the order window: no number 0, the stored key, a busy database

TEST_F(OrdineTest, NumeroZeroMaiRegistrato) {
    // Three ways to save behind one signature, each tried in both modes. Number 0 is refused even
    // in ADD, where a number already taken would be replaced by the next one.
    const std::vector<std::pair<const char*, std::function<EsitoOrdine(Ordine&)>>> salvataggi = {
        {"SalvaOrdine", [](Ordine& o) { return RegistroOrdini::SalvaOrdine(o); }},
        {"SostituisciOrdine", [](Ordine& o) { return RegistroOrdini::SostituisciOrdine(o); }},
        {"Registra", [](Ordine& o) { return o.Registra(); }},
    };
    for (const auto& [nome, salva] : salvataggi) {
        SCOPED_TRACE(nome);
        for (const char* modo : {"ADD", "VAR"}) {
            Ordine o = ordine(modo, 0, 2);
            const EsitoOrdine e = salva(o);
            EXPECT_FALSE(e);
            EXPECT_FALSE(e.bloccato) << "a refusal, not a lock";
            EXPECT_TRUE(e.motivo.contains("numero d'ordine 0")) << e.motivo.toStdString();
            auto db = azienda();
            EXPECT_EQ(testsupport::queryRows(db, "SELECT count(*) FROM TestateOrdiniFiera"), QStringList{"0"});
            EXPECT_EQ(testsupport::queryRows(db, "SELECT count(*) FROM RigheOrdiniFiera"), QStringList{"0"});
        }
    }
}

// The outcome carries the key under which the order was really stored. A caller that asked for 2
// must read 3 from it before it opens, prints or changes that order.
TEST_F(OrdineTest, SalvataggioDiceSerieENumeroRegistrati) {
    inAzienda("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceCliente) VALUES (3, 'A', 2, "
              "'ALTRO')");
    Ordine o = ordine("ADD", 2, 1);
    const EsitoOrdine e = RegistroOrdini::SalvaOrdine(o);
    ASSERT_TRUE(e) << e.motivo.toStdString();
    EXPECT_EQ(e.serie, "A");
    EXPECT_EQ(e.numero, 3) << "number 2 was taken meanwhile";
    EXPECT_EQ(testata("CodiceCliente", 3), "000000001");
    Ordine v = ordine("VAR", 3, 2);
    const EsitoOrdine s = RegistroOrdini::SostituisciOrdine(v);
    ASSERT_TRUE(s);
    EXPECT_EQ(s.serie + QString::number(s.numero), "A3");
}

// Another program holds the company database's write lock longer than the engine waits (3 s),
// then lets it go: the save waits for it and stores the order once.
TEST_F(OrdineTest, BloccoPiuLungoDellAttesaDelMotoreAttesoERegistrato) {
    // The 3300 and 3000 used below are chosen against this engine wait, so the test stops here if
    // the default differs.
    ASSERT_EQ(dao::busyTimeout(), 3000);
    testsupport::BloccoScrittura blocco(aziendaPath, testsupport::BloccoScrittura::kPerSempre);
    ASSERT_TRUE(blocco.preso());
    QElapsedTimer orologio;
    orologio.start();
    // Let go at the first pause of the save past one wait of the engine, however long it took.
    RegistroOrdini::AttesaBlocco attesa = RegistroOrdini::AttesaPredefinita();
    // Called while the save pauses, on this side of the lock, so the test can release it from
    // here. Waiting until 3300 ms makes sure that at least one full wait of 3000 ms has failed
    // first.
    attesa.inAttesa = [&] {
        if (orologio.elapsed() >= 3300) blocco.rilascia();
    };
    Ordine o = ordine("ADD", 1, 2);
    const EsitoOrdine e = RegistroOrdini::SalvaOrdine(o, attesa);
    EXPECT_TRUE(e) << e.motivo.toStdString();
    EXPECT_GE(orologio.elapsed(), 3000);
    EXPECT_EQ(testata("Numero"), "1");
    // Two rows and not four: a try that failed on the lock left nothing for the next one to
    // double.
    EXPECT_EQ(righe("Riga"), "1;2");
}

TEST_F(OrdineTest, BloccoRilasciatoDuranteLeRiprove) {
    RegistroOrdini::AttesaBlocco attesa;
    // Up to 3 seconds in all, 20 ms for a single try and pauses of 10 to 80 ms, so the retries
    // happen quickly.
    attesa.durataMs = 3000;
    attesa.attesaTentativoMs = 20;
    attesa.pausaMinimaMs = 10;
    attesa.pausaMassimaMs = 80;
    int pause = 0;
    testsupport::BloccoScrittura blocco(aziendaPath, testsupport::BloccoScrittura::kPerSempre);
    // The lock goes while the save pauses between its tries.
    attesa.inAttesa = [&] {
        // Releasing at the second pause makes the save fail more than once before it can succeed.
        if (++pause == 2) blocco.rilascia();
    };
    ASSERT_TRUE(blocco.preso());
    inAzienda("SELECT 1");  // readers are not held up
    Ordine o = ordine("ADD", 1, 3);
    const EsitoOrdine e = RegistroOrdini::SalvaOrdine(o, attesa);
    ASSERT_TRUE(e) << e.motivo.toStdString();
    EXPECT_EQ(e.numero, 1);
    EXPECT_GT(pause, 0) << "the caller was let live while waiting";
    EXPECT_EQ(righe("Riga"), "1;2;3");
}

// A lock that never ends is reported with bloccato set, which lets the caller tell it from a
// refusal such as number 0, where the flag is false.
TEST_F(OrdineTest, BloccoCheNonFinisceDettoBloccatoSenzaScritture) {
    Ordine primo = ordine("ADD", 1, 2);
    ASSERT_TRUE(RegistroOrdini::SalvaOrdine(primo));
    dao::Database lettore = azienda();
    const QString prima =
        testsupport::dumpRows(lettore, "TestateOrdiniFiera") + testsupport::dumpRows(lettore, "RigheOrdiniFiera");
    lettore.close();
    RegistroOrdini::AttesaBlocco attesa;
    attesa.durataMs = 300;
    attesa.attesaTentativoMs = 20;
    attesa.pausaMinimaMs = 10;
    attesa.pausaMassimaMs = 50;
    testsupport::BloccoScrittura blocco(aziendaPath, testsupport::BloccoScrittura::kPerSempre);
    ASSERT_TRUE(blocco.preso());
    for (bool sostituisci : {false, true}) {
        SCOPED_TRACE(sostituisci);
        // The new order takes the free number 2, while the replacement aims at the stored order 1
        // with four rows instead of two, so a write by either would change the dump.
        Ordine o = ordine(sostituisci ? "VAR" : "ADD", sostituisci ? 1 : 2, 4);
        QElapsedTimer orologio;
        orologio.start();
        const EsitoOrdine e = sostituisci ? RegistroOrdini::SostituisciOrdine(o, attesa)
                                          : RegistroOrdini::SalvaOrdine(o, attesa);
        EXPECT_FALSE(e);
        EXPECT_TRUE(e.bloccato) << "a lock is not a refusal";
        EXPECT_TRUE(e.motivo.contains("3260")) << e.motivo.toStdString();
        // The limit is 300 ms; the lower bound of 200 leaves some room but still shows that the
        // save did retry.
        EXPECT_GE(orologio.elapsed(), 200);
        EXPECT_LT(orologio.elapsed(), 2000) << "the wait is bounded";
    }
    // The lock holder has to finish before the tables are compared, so that its transaction is
    // over.
    blocco.rilascia();
    while (!blocco.finito()) QThread::msleep(5);
    dao::Database db = azienda();
    EXPECT_EQ(testsupport::dumpRows(db, "TestateOrdiniFiera") + testsupport::dumpRows(db, "RigheOrdiniFiera"), prima);
}
