/*
 * Runs the environment operations on one company and on the whole list, and expects each to return
 * false, log the reason and leave the company's file and the Aziende table as they were. A second
 * test checks the lookups of the table list that Replicas holds.
 */
#include "ModelFixture.h"

#include "model/Aziende.h"
#include "model/DBDocuments.h"
#include "model/ModuloAmbiente.h"
#include "model/Replicas.h"

#include <QDir>

namespace {

class ReplicasTest : public ModelTest {};

TEST_F(ReplicasTest, EnvironmentOperationsReportThatReplicationIsMissingAndTouchNothing) {
    exec(
        "INSERT INTO Aziende (Azienda, RagioneSociale, PathDataWareHouse, DBRaccoltaOrdini) "
        "VALUES ('01', 'UNO', 'c:\\dw\\kalmir.mdb', ''), ('02', 'DUE', 'C:\\DW\\KALMIR.MDB', '')");
    // A company folder with its database, which rebuilding the environment used to empty.
    const QString kalmir = host("C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb");
    QFile f(kalmir);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("dati");
    f.close();
    const QString aziende = dump("Aziende");

    Aziende tutte;
    auto due = tutte.Item("02");
    EXPECT_FALSE(due->CreaAmbiente());
    EXPECT_FALSE(due->ImportaDati());
    EXPECT_FALSE(due->EsportaDati());
    EXPECT_FALSE(ModuloAmbiente::CreaAmbiente(tutte));
    EXPECT_FALSE(ModuloAmbiente::ImportaDati(tutte));
    EXPECT_FALSE(ModuloAmbiente::EsportaDati(tutte));

    // Three calls on one company and three on the list of two give six lines, so a call on the
    // list logs once, not once per company. ASSERT protects the logLines[0] below.
    ASSERT_EQ(logLines.size(), 6);
    for (const QString& riga : logLines)
        EXPECT_TRUE(riga.contains("Replica non disponibile")) << riga.toStdString();
    EXPECT_TRUE(logLines[0].startsWith("Replicas.MakeReplica: "));
    EXPECT_TRUE(logLines[0].contains("Azienda02\\kalmir.mdb"));
    EXPECT_TRUE(boxTexts().isEmpty());

    EXPECT_TRUE(QFileInfo::exists(kalmir));
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost("C:\\KALMIR\\ORVELPRO\\Azienda02")));
    EXPECT_EQ(dump("Aziende"), aziende);
    EXPECT_EQ(tutte.Item("01")->DBRaccoltaOrdini, "");
}

// Names are found whatever their case, positions count from 1 and an unknown name gives null.
TEST_F(ReplicasTest, TableListIsKeyedByName) {
    Replicas r;
    DBDocuments& tabelle = r.DBDocuments();
    const auto articoli = tabelle.Add("Articoli");
    tabelle.Add("Clienti");
    EXPECT_EQ(tabelle.Item("articoli"), articoli);
    EXPECT_EQ(tabelle.Item(2)->name, "Clienti");
    EXPECT_EQ(tabelle.Item("Colori"), nullptr);
    EXPECT_EQ(numeroErrore([&] { tabelle.Add("Articoli"); }), ErroreCollezione::ChiaveDuplicata);
    tabelle.Add("");
    tabelle.Add("");
    // The refused duplicate adds nothing: two names before it and two entries after it make 4.
    EXPECT_EQ(tabelle.Count(), 4);
    // Each call must return the same list, not a new one.
    EXPECT_EQ(&r.DBDocuments(), &tabelle);
}

}  // namespace
