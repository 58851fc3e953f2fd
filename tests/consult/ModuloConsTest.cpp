/*
 * Checks the yard conversion, the making of an empty database, the company copies that reports
 * read once earlier fairs are chosen, and the statement runner with its attached source. The copy
 * tests keep one order: PrendiCopie takes the lock on the consultation folder,
 * PreparaManifestazioniSelezionate fills the selection globals and builds the copies, and
 * SorgenteDati then points a company to its copy or to its live database.
 * EliminaDatabaseConsultazione removes the copies and LasciaCopie gives up the lock. While another
 * holder has the lock, an existing copy is neither rebuilt nor deleted.
 */
#include "ConsultFixture.h"
#include "reports/ModuloReport.h"

#include "platform/FileLock.h"
#include "support/Figlio.h"


namespace {

// ------------------------------------------------------------------ yards and eighths in metres

struct Misura {
    // The digits after the point count eighths: 2.5 stands for 2 5/8 yards, that is 2.625.
    double yarde;
    double metri;
};

// The expected values fit 0.914 metres to the yard, rounded to one decimal: 2.5 is 2.625 yards,
// 2.399 m, so 2.4. The long case tells the factor apart from 0.9144: 1000.4 is 1000.5 yards,
// 914.457 m and so 914.5, where the finer factor would give 914.9.
TEST(ConvertiYardeInMetri, EsempiEdEstremi) {
    // A second decimal is a tenth of an eighth: 2.25 is 2 yards and 2.5 eighths, or 2.3125 yards,
    // 2.114 m. Negative lengths mirror the positive ones.
    const Misura casi[] = {
        {2.5, 2.4},   {3.7, 3.5},  {10, 9.1},   {0, 0},      {1.7, 1.7},
        {5.0, 4.6},   {1.04, 1.0}, {2.25, 2.1}, {25.1, 23.0},  // a fraction of .95 or more: the next metre
        {-2.5, -2.4}, {-25.1, -23.0}, {1000.4, 914.5},
    };
    // EXPECT_EQ compares doubles exactly, so the result must be the same double as the literal,
    // not one a few bits away.
    for (const auto& c : casi)
        EXPECT_EQ(Modulo_Cons::ConvertiYardeInMetri(c.yarde), c.metri) << c.yarde;
}

// ------------------------------------------------------------------ empty database

using CreaDatabaseVuoto = ConsultTest;

TEST_F(CreaDatabaseVuoto, SostituisceUnFileChiusoENonCreaCartelle) {
    const QString percorso = platform::Paths::toHost(testsupport::Dati("vuoto\\kalmir.mdb"));
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    // The file starts as a copy of the live database, so finding no tables afterwards shows that
    // it was replaced; its mere existence would not.
    dao::Database::copyFile(live, percorso);
    Modulo_Cons::CreaDatabaseVuoto(percorso);
    ASSERT_TRUE(QFileInfo(percorso).isFile());
    EXPECT_TRUE(dao::Database::open(percorso).tableNames().isEmpty());

    // The parent folder does not exist here. The call must then leave no folder behind and show no
    // message.
    const QString senzaCartella = platform::Paths::toHost(testsupport::Dati("manca\\kalmir.mdb"));
    Modulo_Cons::CreaDatabaseVuoto(senzaCartella);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(senzaCartella).absolutePath()));
    EXPECT_TRUE(boxTexts().isEmpty());
}

// ------------------------------------------------------------------ chosen fairs and copies

using ScelteManifestazioni = ConsultTest;

TEST_F(ScelteManifestazioni, AttivaEPrecedenteInUnaCopiaPerAzienda) {
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    // Taken before the copies are built, to be compared with the live database's state at the end.
    const QString prima_ = statoLive();
    QStringList esclusi;
    // The list shows the latest fair first.
    const QString titolo = Modulo_Cons::PreparaManifestazioniSelezionate({attiva, prima}, false, &esclusi);

    EXPECT_EQ(titolo, "Manifestazioni Selezionate:\rInverno 2026\rPrimavera 2025");
    ASSERT_EQ(gManifestazioniSelezionate.Count(), 2);
    // The collection is keyed by "K_" and the fair's code padded to two digits, so a fair 5 would
    // be found under "K_05" and not under "K_5".
    EXPECT_EQ(gManifestazioniSelezionate.Item(QStringLiteral("K_%1").arg(attiva, 2, 10, QChar('0')))->codice, attiva);
    EXPECT_EQ(gManifestazioniSelezionate.Item(QStringLiteral("K_%1").arg(prima, 2, 10, QChar('0')))->codice, prima);
    // Company 02 has no archive of the earlier fair: left out, said, and nothing made in its place.
    EXPECT_EQ(gCollezioniSelezionate, "'PE26','AI25'");
    ASSERT_EQ(esclusi.size(), 1);
    EXPECT_TRUE(esclusi.front().contains("Primavera 2025") && esclusi.front().contains("02")) << esclusi.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(copia("02")));
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::toHost(testsupport::Dati(QStringLiteral("Azienda02")))));

    // The active fair's orders from the live database, the earlier fair's from its archive only.
    EXPECT_EQ(righe(copia(), "SELECT Manifestazione, Serie, Numero FROM TestateOrdiniFiera ORDER BY Manifestazione, Numero"),
              (QStringList{QStringLiteral("%1|A|5").arg(prima), QStringLiteral("%1|A|1").arg(attiva)}));
    EXPECT_EQ(righe(copia(), "SELECT Numero, Riga, Articolo, Qta FROM RigheOrdiniFiera ORDER BY Manifestazione, Numero, Riga"),
              (QStringList{"5|1|FLANELLA|2.5", "5|2|TWEED|40", "1|1|GABARDINE|12.5"}));
    // On equal keys the active fair's master data stay.
    EXPECT_EQ(righe(copia(), "SELECT cliente, ragione_sociale1 FROM Clienti ORDER BY cliente"),
              (QStringList{"C1|Tessuti Vivi", "C2|Drapery Ltd"}));
    EXPECT_EQ(righe(copia(), "SELECT Agente, Nominativo FROM Agenti ORDER BY Agente"),
              (QStringList{"01AAA|Rossi", "02BBB|Bianchi"}));
    // The full company layout, its other tables empty.
    EXPECT_TRUE(dao::Database::open(copia()).hasTable("Temi"));
    EXPECT_EQ(statoLive(), prima_) << "the live database is read, never written";
}

TEST_F(ScelteManifestazioni, TitoloERaccoltaPerOgniScelta) {
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    struct Caso {
        const char* nome;
        QList<int> scelte;
        bool soloAttiva;
        QString titolo;
        // Expected number of entries in gManifestazioniSelezionate; it stays 0 where no copy is
        // built.
        int selezionate;
        bool copia01;
    };
    // The last case has to be the one that builds a copy, because the check after the loop reads
    // what it leaves on disk.
    const Caso casi[] = {
        {"sola attiva", {attiva}, true, "Manifestazione Selezionata:\rInverno 2026", 0, false},
        {"nessuna", {}, false, "Manifestazione Selezionata:\r", 0, false},
        {"sola precedente", {prima}, false, "Manifestazione Selezionata:\rPrimavera 2025", 1, true},
    };
    for (const auto& c : casi) {
        // Clears any copy from the case before, so that copia01 tells what this choice built.
        Modulo_Cons::EliminaDatabaseConsultazione();
        EXPECT_EQ(Modulo_Cons::PreparaManifestazioniSelezionate(c.scelte, c.soloAttiva), c.titolo) << c.nome;
        EXPECT_EQ(ModuloReport::ManifestazioniSelezionate, c.titolo) << c.nome;
        EXPECT_EQ(gManifestazioniSelezionate.Count(), c.selezionate) << c.nome;
        EXPECT_EQ(QFileInfo::exists(copia()), c.copia01) << c.nome;
    }
    // Taken from the archive alone: the orders of the live database are not there.
    EXPECT_EQ(righe(copia(), "SELECT Manifestazione, Numero FROM TestateOrdiniFiera"),
              QStringList{QStringLiteral("%1|5").arg(prima)});
}

TEST_F(ScelteManifestazioni, SorgenteDeiResoconti) {
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    auto s = Modulo_Cons::SorgenteDati("01");
    EXPECT_FALSE(s.consultazione);
    EXPECT_EQ(s.percorso, live);
    EXPECT_EQ(s.fiera, attiva);

    Modulo_Cons::PreparaManifestazioniSelezionate({prima}, false);
    s = Modulo_Cons::SorgenteDati("01");
    EXPECT_TRUE(s.consultazione);
    EXPECT_EQ(s.percorso, copia());
    // The copy already holds the chosen fairs' orders alone, so the source carries 0 and not the
    // code of one fair.
    EXPECT_EQ(s.fiera, 0);
    // A company outside the chosen fairs reads its live database and the active fair.
    s = Modulo_Cons::SorgenteDati("02");
    EXPECT_FALSE(s.consultazione);
    EXPECT_EQ(s.fiera, attiva);
}

// A station that crashed holds nothing: neither one on another machine, whose lock file names its
// host, nor a program killed here.
TEST_F(ScelteManifestazioni, UnaPostazioneCadutaNonTieneLeCopie) {
    // The lock file is written by hand before any PrendiCopie, so its folder must be there first.
    QDir().mkpath(Modulo_Cons::CartellaConsultazione());
    const QString lock = Modulo_Cons::CartellaConsultazione() + "/consultazioni.lock";
    {
        // The file is written and closed with no lock held on it: its presence alone must not
        // count as copies in use.
        QFile lasciato(lock);
        ASSERT_TRUE(lasciato.open(QIODevice::WriteOnly));
        lasciato.write("4242\norvelpro\naltra-postazione\n");
    }
    EXPECT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::LasciaCopie();

    {
        // The child takes the copies in its own process. On failure _exit ends it at once, without
        // exit handlers or static destructors.
        testsupport::Figlio altro([] {
            if (!Modulo_Cons::PrendiCopie()) ::_exit(1);
        });
        ASSERT_TRUE(altro.Pronto());
        QString motivo;
        EXPECT_FALSE(Modulo_Cons::PrendiCopie(&motivo));
        EXPECT_EQ(motivo, "Le consultazioni di questa cartella dati sono in uso su un'altra postazione: scelta "
                          "non possibile ora.");
        // A killed child cannot call LasciaCopie, so the next PrendiCopie works only if the lock
        // went with the process.
        altro.Uccidi();
    }
    EXPECT_TRUE(Modulo_Cons::PrendiCopie());
    // No fair was prepared in this test: deleting succeeds with no copy to delete.
    EXPECT_TRUE(Modulo_Cons::EliminaDatabaseConsultazione());
}

TEST_F(ScelteManifestazioni, LeCopieDiUnAltroProgrammaRestano) {
    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    Modulo_Cons::PreparaManifestazioniSelezionate({prima}, false);
    ASSERT_TRUE(QFileInfo::exists(copia()));
    // Gives up the lock but leaves the copy on disk, which the checks below rely on.
    Modulo_Cons::LasciaCopie();

    // Another program on the same data folder holds the copies now.
    platform::FileLock altro;
    // A second FileLock in this same process is enough to shut PrendiCopie out, so no child
    // process is needed here.
    ASSERT_EQ(altro.tryLock(Modulo_Cons::CartellaConsultazione() + "/consultazioni.lock",
                            platform::FileLock::Open::Create),
              platform::FileLock::Result::Locked);
    EXPECT_FALSE(Modulo_Cons::PrendiCopie());
    EXPECT_FALSE(Modulo_Cons::EliminaDatabaseConsultazione());
    // A rebuild from both fairs would add the active fair's order 1 to the copy; finding order 5
    // alone shows that the call left the file as it was.
    Modulo_Cons::PreparaManifestazioniSelezionate({attiva, prima}, false);
    EXPECT_TRUE(QFileInfo::exists(copia()));
    EXPECT_EQ(righe(copia(), "SELECT Numero FROM TestateOrdiniFiera"), QStringList{"5"}) << "not built over";
    altro.unlock();

    ASSERT_TRUE(Modulo_Cons::PrendiCopie());
    EXPECT_TRUE(Modulo_Cons::EliminaDatabaseConsultazione());
    EXPECT_FALSE(QFileInfo::exists(copia()));
    // The company's folder goes with its copy. The failure text lists hidden entries too, since
    // one of them would be enough to keep the folder from being removed.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copia()).absolutePath()))
        << QDir(QFileInfo(copia()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System).join(' ').toStdString();
}


// ------------------------------------------------------------------ the statement runner

using EseguiSQL = ConsultTest;

TEST_F(EseguiSQL, AccodaLeRigheBuoneESaltaQuelleFuoriChiave) {
    const QString lavoro = platform::Paths::toHost(testsupport::Dati("lavoro.mdb"));
    Modulo_Cons::CreaDatabaseVuoto(lavoro);
    auto db = dao::Database::open(lavoro);
    dao::TableDef t("TR_Prova");
    t.appendField(dao::FieldInfo("Codice", dao::dbText, 10));
    t.appendField(dao::FieldInfo("Nome", dao::dbText, 40));
    // This key is what the row 'B' breaks below; without it three rows would be appended, not two.
    t.appendIndex(dao::IndexInfo("PrimaryKey", "Codice", true, true));
    db.appendTableDef(t);
    db.execute("INSERT INTO TR_Prova (Codice, Nome) VALUES ('B', 'gia'' presente')");

    // Three source rows, one of which breaks the key: the other two are appended, no error.
    EXPECT_EQ(Modulo_Cons::EseguiSQL(db, "sorgente", live,
                                     "INSERT INTO TR_Prova (Codice, Nome) "
                                     "SELECT Codice, Nome FROM (SELECT 'A' AS Codice, 'uno' AS Nome UNION ALL "
                                     "SELECT 'B', 'doppio' UNION ALL SELECT 'C', 'tre') AS s "
                                     "WHERE EXISTS (SELECT 1 FROM sorgente.Clienti)"),
              2);
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Codice, Nome FROM TR_Prova ORDER BY Codice"),
              QStringList({"A|uno", "B|gia' presente", "C|tre"}));
    // An update that would make a duplicate key skips that row only.
    Modulo_Cons::EseguiSQL(db, "UPDATE TR_Prova SET Codice = 'C' WHERE Codice = 'A'");
    // 'A' cannot become 'C' and stays as it was. Had the update replaced the existing 'C', two
    // rows would be left.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM TR_Prova").toInt(), 3);
}

TEST_F(EseguiSQL, UnaTabellaGiaPresenteFermaLaCreazioneENonScriveNulla) {
    const QString lavoro = platform::Paths::toHost(testsupport::Dati("lavoro.mdb"));
    Modulo_Cons::CreaDatabaseVuoto(lavoro);
    auto db = dao::Database::open(lavoro);
    // SELECT INTO creates TR_Clienti itself, so running the same text again meets a table that is
    // already there.
    const QString crea = "SELECT Serie, Numero, CodiceCliente INTO TR_Clienti FROM sorgente.TestateOrdiniFiera";
    const int righe = Modulo_Cons::EseguiSQL(db, "sorgente", live, crea);
    // With no rows at all, the equal count after the second run could not show that nothing was
    // appended or lost.
    ASSERT_GT(righe, 0);
    EXPECT_THROW(Modulo_Cons::EseguiSQL(db, "sorgente", live, crea), dao::Error);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM TR_Clienti").toInt(), righe);
    // The source is detached after a failure too.
    EXPECT_THROW(db.execute("SELECT COUNT(*) FROM sorgente.Clienti"), dao::Error);
    // Rows that break a key are skipped quietly, but a statement that cannot be parsed still
    // throws.
    EXPECT_THROW(Modulo_Cons::EseguiSQL(db, "SELEC 1"), dao::Error);
}

}  // namespace
