#include "frame/ModuleMainLookup.h"

#include "StampaQt.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "support/RootedTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

class AreaVenditaTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        percorso = host(ModuleMain::PercorsoDatabaseAzienda(u"01"_s));
        schema::CreateDatabase(schema::DbKind::Kalmir, percorso);
        ModuleMain::AggiornaDatabaseAzienda(percorso);
        db = dao::Database::open(percorso);
        ASSERT_TRUE(db.hasTable(u"AreeVenditaAgenteZona"_s));
    }
    void TearDown() override {
        db.close();
        RootedTest::TearDown();
    }
    void riga(const QString& collezione, const QString& agente, const QString& zona, const QVariant& area) {
        db.execute(
            u"INSERT INTO AreeVenditaAgenteZona (Collezione, Agente, Zona, AreaDiVendita) "
            "VALUES (?, ?, ?, ?)"_s,
            {collezione, agente, zona, area});
    }

    QString percorso;
    dao::Database db;
};

}  // namespace

TEST_F(AreaVenditaTest, AgentThenZone) {
    // Written out of order: the last row by collection, agent and zone counts.
    riga(u"00012"_s, u"01AAA"_s, u"01"_s, u"Z1"_s);
    riga(u"00030"_s, u"01BBB"_s, u"01"_s, u"Z3"_s);
    riga(u"00020"_s, u"01CCC"_s, u"01"_s, u"Z2"_s);
    riga(u"00012"_s, u"02AAA"_s, u"02"_s, u"Y1"_s);
    riga(u"00012"_s, u"03XYZ"_s, u"07"_s, u"A1"_s);
    riga(u"00040"_s, u"03XYZ"_s, u"08"_s, u"A4"_s);
    riga(u"00040"_s, u"03XYZ"_s, u"07"_s, u"A2"_s);
    riga(u"00050"_s, u"04ONE"_s, u"04"_s, u"B"_s);
    riga(u"00050"_s, u"05NUL"_s, u"05"_s, QVariant());

    const struct {
        QString agente, zona, attesa;
    } casi[] = {
        {u"01ABC"_s, u""_s, u"Z3     "_s},    // no row for the agent: zone 01 from its code
        {u"01ABC"_s, u"02"_s, u"Y1     "_s},  // the zone given is searched, not 01
        {u"01ABC"_s, u"  "_s, u"Z3     "_s},  // a blank zone counts as none
        {u"03XYZ"_s, u"02"_s, u"A4     "_s},  // the agent's own rows win: collection, then zone
        {u"03xyz"_s, u""_s, u"A4     "_s},    // text compares without regard to case
        {u"04ONE"_s, u""_s, u"B      "_s},    // an area of one character
        {u"05NUL"_s, u""_s, u"       "_s},    // Null area
        {u""_s, u"02"_s, u"Y1     "_s},       // blank agent, zone given
        {u""_s, u""_s, u""_s},
        {u"09ZZZ"_s, u""_s, u""_s},         // nothing for the agent nor for zone 09
        {u"01ABC "_s, u"99"_s, u""_s},      // the agent exactly as passed
        {u"x' OR '1'='1"_s, u""_s, u""_s},  // a value, never SQL
        {u"01' OR Agente LIKE '%"_s, u"' OR 1=1 --"_s, u""_s},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ModuleMain::AreaVenditaAgenteZona(&db, c.agente, c.zona), c.attesa)
            << c.agente.toStdString() << " / " << c.zona.toStdString();
}

TEST_F(AreaVenditaTest, WithoutHandleOrTable) {
    riga(u"00012"_s, u"01AAA"_s, u"01"_s, u"Z1"_s);
    EXPECT_EQ(ModuleMain::AreaVenditaAgenteZona(nullptr, u"01AAA"_s, u""_s), QString());
    dao::Database chiuso;
    EXPECT_EQ(ModuleMain::AreaVenditaAgenteZona(&chiuso, u"01AAA"_s, u""_s), QString());

    db.execute(u"DROP TABLE AreeVenditaAgenteZona"_s);
    EXPECT_EQ(ModuleMain::AreaVenditaAgenteZona(&db, u"01AAA"_s, u""_s), u"       "_s);
    EXPECT_EQ(ModuleMain::AreaVenditaAgenteZona(&db, u""_s, u"01"_s), u"       "_s);
    // Blank agent and zone: no query at all, so no failure either.
    EXPECT_EQ(ModuleMain::AreaVenditaAgenteZona(&db, u" "_s, u""_s), QString());
}

namespace {

class OperatoreTest : public RootedTest {
protected:
    // The terminal database as the upgrade leaves it, named in other letter case than the
    // system writes it.
    dao::Database creaTerminale() {
        const QString percorso = host(gPercorsoDati + u"\\TERMINAL.MDB"_s);
        schema::CreateDatabase(schema::DbKind::Terminal, percorso);
        ModuleMain::AggiornaDatabaseTerminale(percorso);
        return dao::Database::open(percorso);
    }
};

}  // namespace

TEST_F(OperatoreTest, NameOfTheCode) {
    {
        dao::Database db = creaTerminale();
        db.execute(u"INSERT INTO Operatori (Codice, Nominativo) VALUES (?, ?)"_s,
                   {u"01"_s, u"  Mario Rossi  "_s});
        db.execute(u"INSERT INTO Operatori (Codice, Nominativo) VALUES (?, ?)"_s, {u"02"_s, QVariant()});
        db.execute(u"INSERT INTO Operatori (Codice, Nominativo) VALUES (?, ?)"_s, {u"A1"_s, u"Anna"_s});
        db.close();
    }
    const struct {
        QString codice, atteso;
    } casi[] = {
        {u"01"_s, u"Mario Rossi"_s},
        {u"A1"_s, u"Anna"_s},
        {u"02"_s, u""_s},  // Null name
        {u"03"_s, u""_s},
        {u""_s, u""_s},
        {u"1"_s, u""_s},  // the code exactly as passed
    };
    for (const auto& c : casi)
        EXPECT_EQ(ModuleMain::NominativoOperatore(c.codice), c.atteso) << c.codice.toStdString();
}

TEST_F(OperatoreTest, NoDatabaseOrNoTable) {
    EXPECT_EQ(ModuleMain::NominativoOperatore(u"01"_s), QString());
    EXPECT_FALSE(
        platform::Paths::exists(ModuleMain::PercorsoDatabaseTerminale()));  // not made by the look-up

    dao::Database vuoto = dao::Database::create(host(ModuleMain::PercorsoDatabaseTerminale()));
    vuoto.close();
    EXPECT_EQ(ModuleMain::NominativoOperatore(u"01"_s), QString());
}

TEST(SelezionaVoceLista, ComboBox) {
    for (bool modificabile : {false, true}) {
        QComboBox cb;
        cb.setEditable(modificabile);
        cb.addItems({u"Alpha"_s, u"Beta"_s, u"Bet"_s});
        cb.setCurrentIndex(0);
        EXPECT_EQ(ModuleMain::SelezionaVoceLista(&cb, u"be"_s), 1);
        EXPECT_EQ(cb.currentIndex(), 1);
        EXPECT_EQ(cb.currentText(), u"Beta"_s);  // an editable box shows it in its edit field
        EXPECT_EQ(ModuleMain::SelezionaVoceLista(&cb, u"ALP"_s), 0);
        EXPECT_EQ(cb.currentIndex(), 0);
        EXPECT_EQ(ModuleMain::SelezionaVoceLista(&cb, u"x"_s), -1);
        EXPECT_EQ(cb.currentIndex(), 0);  // kept
        EXPECT_EQ(ModuleMain::SelezionaVoceLista(&cb, u"alphabet"_s), -1);
    }
}

TEST(SelezionaVoceLista, ListBox) {
    QListWidget lista;
    lista.addItems({u"Rossi"_s, u"Bianchi"_s, u"Bianco"_s});
    lista.setCurrentRow(0);
    EXPECT_EQ(ModuleMain::SelezionaVoceLista(&lista, u"BIANC"_s), 1);
    EXPECT_EQ(lista.currentRow(), 1);
    ASSERT_EQ(lista.selectedItems().size(), 1);
    EXPECT_EQ(lista.selectedItems().first()->text(), u"Bianchi"_s);

    EXPECT_EQ(ModuleMain::SelezionaVoceLista(&lista, u"Verdi"_s), -1);
    EXPECT_EQ(lista.currentRow(), 1);
    EXPECT_EQ(lista.selectedItems().size(), 1);

    QListWidget vuota;
    EXPECT_EQ(ModuleMain::SelezionaVoceLista(&vuota, u"a"_s), -1);
}

TEST(SelezionaVoceLista, OtherControls) {
    QLineEdit testo(u"Alpha"_s);
    EXPECT_EQ(ModuleMain::SelezionaVoceLista(&testo, u"Al"_s), -1);
    EXPECT_EQ(ModuleMain::SelezionaVoceLista(nullptr, u"Al"_s), -1);
}
