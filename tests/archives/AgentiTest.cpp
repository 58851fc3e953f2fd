// The registration of an agent of the working company: plain codes, the zone/agent hierarchy,
// changes with and without a line, refusals that write nothing, a failed write that leaves no row.

#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include "archives/ModuloAgenti.h"
#include "archives/frmNewAgent.h"
#include "schema/ModuleMainSchema.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>
#include <QApplication>
#include <QKeyEvent>

using ModuloAgenti::DatiAgente;

namespace {

// Gives each test its own company 01 database, opened as db, so that a test can write to Agenti
// without cleaning up afterwards.
class RegistraAgenteTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        // The file is created and its schema updated before db is opened, so the tests' connection
        // starts on the finished tables.
        const QString percorso = testsupport::CreaDatabaseAzienda("01");
        ModuleMain::AggiornaDatabaseAzienda(testsupport::Dati("Azienda01\\kalmir.mdb"));
        db = dao::Database::open(percorso);
    }
    void TearDown() override {
        // The connection is closed before the base class tears down its environment, so no handle
        // on the company file outlives it.
        db.close();
        RootedTest::TearDown();
    }
    // Each row becomes one string with its columns joined by '|', in code order: digits sort
    // before '@' and '@' before letters, hence 02@@@, 02BCD, @@BCD in the expected lists.
    QStringList Righe() {
        return testsupport::queryRows(db, "SELECT Agente, Conto, Nominativo, Indirizzo, Provincia, Nazione FROM Agenti "
                                          "ORDER BY Agente");
    }
    // The fixed address marks the agent's own row: zone and person rows that Registra adds by
    // itself are expected with a blank one.
    static DatiAgente Dati(const QString& codice, const QString& nome, const QString& linea = {}) {
        DatiAgente d;
        d.agente = codice;
        d.nominativo = nome;
        d.indirizzo = "Via Roma";
        d.linea = linea;
        return d;
    }
    // Adds one zone (01@@@), one person (@@AAA) and the agent joining them (01AAA). Registra
    // receives no flag for the hierarchy; the presence of such rows is all that separates the
    // hierarchical cases from the plain ones.
    void Gerarchia() {
        db.execute("INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('01@@@', '         ', 'Nord'), "
                   "('@@AAA', '         ', 'Aldo'), ('01AAA', '         ', 'Aldo Nord')");
    }
    dao::Database db;
};

}  // namespace

TEST_F(RegistraAgenteTest, Tabella) {
    struct Caso {
        const char* nome;
        bool gerarchia;
        DatiAgente dati;
        // Empty when the registration is accepted, otherwise the exact refusal text.
        QString esito;
        QStringList nuove;  // rows added
    };
    const QString esistente = "Attenzione: Codice Agente gia' Esistente!!!";
    const std::vector<Caso> casi{
        {"semplice", false, Dati(" ab1", "Rossi", "02"), {}, {"AB1|       02|Rossi|Via Roma| | "}},
        {"un carattere senza gerarchia", false, Dati("X", "Verdi"), {}, {"X|         |Verdi|Via Roma| | "}},
        {"gerarchia: zona e persona nuove", true, Dati("02bcd", "Bianchi"), {},
         {"02@@@|         |Zona da definire| | | ", "02BCD|         |Bianchi|Via Roma| | ", "@@BCD|         |Bianchi| | | "}},
        {"gerarchia: zona presente", true, Dati("01BCD", "Bianchi"), {},
         {"01BCD|         |Bianchi|Via Roma| | ", "@@BCD|         |Bianchi| | | "}},
        {"gerarchia: persona presente", true, Dati("02AAA", "Aldo"), esistente, {}},
        {"gerarchia: codice corto", true, Dati("02", "Corto"), "Attenzione: Lunghezza Codice Agente minore di 3!!!", {}},
        {"doppio con uno spazio davanti", true, Dati(" 01AAA", "Altro"), esistente, {}},
        {"senza codice", false, Dati("  ", "Nome"), "Attenzione: Occorre specificare il Codice.", {}},
        {"senza nome", false, Dati("A1", " "), "Attenzione: Occorre specificare la ragione sociale.", {}},
        {"nazione troppo lunga", false, [] { auto d = Dati("A2", "Neri"); d.nazione = QString(16, 'N'); return d; }(),
         "Il campo Nazione contiene al massimo 15 caratteri", {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so each starts from an empty table.
        db.execute("DELETE FROM Agenti");
        if (c.gerarchia) Gerarchia();
        const QStringList prima = Righe();
        EXPECT_EQ(ModuloAgenti::Registra(db, c.dati), c.esito);
        QStringList nuove = Righe();
        // Removes one occurrence for each earlier row, so a second identical row would still count
        // as new.
        for (const QString& r : prima) nuove.removeOne(r);
        EXPECT_EQ(nuove, c.nuove);
        // The difference above shows only additions; comparing the whole table also catches a
        // refusal that deleted a row.
        if (!c.esito.isEmpty()) {
            EXPECT_EQ(Righe(), prima);
        }
    }
}

TEST_F(RegistraAgenteTest, ModificaConESenzaLinea) {
    db.execute("INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('A1', '1234567  ', 'Rossi'), "
               "('A2', '123', 'Bianchi')");
    auto d = Dati("A1", "Rossi Mario");
    d.nazione = " ITALIA ";
    // The third argument selects the row to change. With no line given, A1 keeps its account
    // 1234567 as it was.
    EXPECT_EQ(ModuloAgenti::Registra(db, d, "A1"), "");
    d.linea = "05";
    // d.agente still says A1 here, yet row A2 is updated and keeps its own code.
    EXPECT_EQ(ModuloAgenti::Registra(db, d, "A2"), "");  // a short account is padded first
    EXPECT_EQ(Righe(), (QStringList{"A1|1234567  |Rossi Mario|Via Roma| |ITALIA", "A2|123    05|Rossi Mario|Via Roma| |ITALIA"}));
    // The first seven characters stay, 89 is replaced, and the one-character line is padded on the
    // right to two.
    EXPECT_EQ(ModuloAgenti::ContoConLinea("123456789", "1"), "12345671 ");
}

// The agent row refused by the database: neither zone nor person row stays.
TEST_F(RegistraAgenteTest, GuastoNessunaRiga) {
    Gerarchia();
    // A trigger, which the database layer keeps out of reach, makes the agent's row fail.
    sqlite3* h = nullptr;
    // Opens a second connection to the same file while db stays open; the path must first be
    // translated to the host's form.
    ASSERT_EQ(sqlite3_open(platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb")).toUtf8().constData(), &h),
              SQLITE_OK);
    // The condition matches only the agent's row, so zone 03@@@ and person @@XYZ can still be
    // inserted and must be undone with it.
    EXPECT_EQ(sqlite3_exec(h, "CREATE TRIGGER guasto BEFORE INSERT ON Agenti WHEN NEW.Agente = '03XYZ' "
                              "BEGIN SELECT RAISE(ABORT, 'guasto'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    const QStringList prima = Righe();
    // A database failure is expected to surface as an error, not as a refusal text in the return
    // value.
    EXPECT_NE(testsupport::errorOf([&] { ModuloAgenti::Registra(db, Dati("03XYZ", "Gialli")); }), 0);
    EXPECT_EQ(Righe(), prima);
}

TEST_F(RegistraAgenteTest, RigheDiServizio) {
    // A service row has '@' filling either the zone part or the person part of its code.
    for (const char* c : {"@@ABC", "01@@@"}) EXPECT_TRUE(ModuloAgenti::RigaDiServizio(c)) << c;
    for (const char* c : {"01ABC", "AB1"}) EXPECT_FALSE(ModuloAgenti::RigaDiServizio(c)) << c;
}

namespace {

// The card on company 01 of an active fair with two lines and customers per line.
class SchedaAgenteTest : public RegistraAgenteTest {
protected:
    // The base set-up runs first because it prepares the shared databases that the company and the
    // fair are then added to. The hierarchy rows go in last, so the card works with zones and
    // persons.
    void SetUp() override {
        RegistraAgenteTest::SetUp();
        testsupport::AggiungiAzienda("01", "Tessitura", 0, {{"01", "Uomo"}, {"02", "Donna"}});
        const int fiera = testsupport::AggiungiFiera("Fiera", "20240110", QString(), true);
        testsupport::AggiungiVoce(fiera, "01", "01", "A1");
        testsupport::AggiungiVoce(fiera, "01", "02", "B2");
        testsupport::ImpostaFieraAttiva(fiera);
        gAziendaCorrente = "01";
        gApplicazione.get();
        Gerarchia();
    }
};

}  // namespace

TEST_F(SchedaAgenteTest, NuovoAgenteDallaScheda) {
    frmNewAgent f;
    f.Form_Load();
    EXPECT_EQ(f.Label7->text(), "Nuovo Agente");
    // isHidden() reflects the widget's own state; isVisible() would be false anyway, since the
    // dialog is never shown.
    EXPECT_FALSE(f.cmbLinea->isHidden());
    EXPECT_EQ(f.cmbLinea->count(), 2);
    // Letters typed into the code become upper case.
    for (QChar c : QStringLiteral("02xy")) {
        // Real key events are sent because the conversion to upper case is tested as typing, which
        // setText would bypass.
        QKeyEvent giu(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(f.txtAgente, &giu);
    }
    EXPECT_EQ(f.txtAgente->text(), "02XY");
    f.cmdRegistra->click();
    // The refusal leaves the card unaccepted with its code still filled in, so the second click
    // needs only the name and line.
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione: Occorre specificare la ragione sociale."});
    EXPECT_NE(f.result(), int(QDialog::Accepted));
    f.txtRagSoc1->setText("Bianchi");
    // Index 1 is the second line, 02, which ends up in the last two characters of Conto.
    f.cmbLinea->setCurrentIndex(1);
    f.cmdRegistra->click();
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    // A four-character code also splits after the second one: 02XY brings in zone 02@@@ and person
    // @@XY, both with a blank account.
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Agente, Conto FROM Agenti WHERE Agente LIKE '02%' OR Agente = '@@XY' "
                                         "ORDER BY Agente"),
              (QStringList{"02@@@|         ", "02XY|       02", "@@XY|         "}));
}

TEST_F(SchedaAgenteTest, ModificaNomeBloccatoConLaGerarchia) {
    frmNewAgent f;
    // The code and the edit flag are set before Form_Load, which uses them to fill and lock the
    // fields.
    f.agente = "01AAA";
    f.MODIFICA = true;
    f.Form_Load();
    EXPECT_EQ(f.Label7->text(), "Variazione Agente");
    EXPECT_TRUE(f.txtAgente->isReadOnly());
    EXPECT_TRUE(f.txtRagSoc1->isReadOnly());
    EXPECT_EQ(f.txtRagSoc1->text(), "Aldo Nord");
    EXPECT_EQ(boxTexts(), QStringList{"Si possono modificare solo i dati anagrafici\r\ndell'agente selezionato"});
    // Personal details such as the town stay editable and are saved even though code and name are
    // locked.
    f.txtLocalita->setText("Milano");
    f.cmdRegistra->click();
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Localita FROM Agenti WHERE Agente = '01AAA'"), QStringList{"Milano"});
}
