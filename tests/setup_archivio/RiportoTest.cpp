// Carry-over from the previous fair's archive into the current company.

#include "ArchivioFixture.h"

#include "model/Manifestazione.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "support/Installazione.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace testsupport;

namespace {

// Checks the import that replaces the active fair's customers and collections of company 01 with
// those of the fair before it, and the two smaller imports that only add customers or themes. Each
// test builds archives through `Prepara`, queues an answer for the question box, makes the call
// and then compares the live database, the saved collections and the messages with what was there
// before. `prima` holds the signature of the live database and is valid only after `Prepara`,
// which therefore has to come before any comparison. Where a test runs several cases, it installs
// the data afresh for each, so that no case sees the changes of another.
class RiportoTest : public ArchivioTest {
protected:
    // Each fair's archive of company 01 holds customers and orders labelled with the fair;
    // the live database holds Primavera's. Then `attiva` is made the active fair.
    void Prepara(int attiva) {
        gAziendaCorrente = "01";
        // `Popola` adds to the rows already there, so the order matters: the Estate copy holds
        // only the E1 customers, while the Inverno copy, taken after the second call, holds both
        // the E1 and the I1 ones.
        Popola("01", "E1");
        Archivia("01", estate);
        Popola("01", "I1");
        Archivia("01", inverno);
        Popola("01", "P1");
        ImpostaFieraAttiva(attiva);
        // Taken last, after the active fair is set, so a later difference can only come from what
        // the test itself does.
        prima = Firma(Vivo("01"));
    }
    // The active fair's entries as company|line|collection, in order.
    static QStringList Voci(int fiera) {
        // Reads the entries through the application's objects, not the database; together with
        // `VociSalvate` it shows whether memory and disk agree.
        QStringList voci;
        for (const auto& v :
             gApplicazione->Manifestazioni().Item(QString::number(fiera))->AziendeManifestazione())
            voci << v->codice + "|" + v->linea + "|" + v->collezione;
        return voci;
    }
    static QStringList VociSalvate(int fiera) {
        // Opens the configuration database directly, so the result is what was really written,
        // whatever the application still holds in memory.
        dao::Database c = dao::Database::open(platform::Paths::toHost(Dati("configurazione.mdb")));
        QStringList voci;
        dao::Recordset rs = c.openRecordset(
            "SELECT Azienda, Linea, Collezione FROM AziendePerManifestazione WHERE Manifestazione = ? "
            "ORDER BY Azienda, Linea, Collezione",
            {fiera});
        for (; !rs.eof(); rs.moveNext())
            voci << rs.value(0).toString() + "|" + rs.value(1).toString() + "|" + rs.value(2).toString();
        return voci;
    }
    static QStringList Clienti() {
        QStringList codici;
        // Cuts the code out of each row's text: from "cliente=E11|..." the first `section` leaves
        // "E11|..." and the second "E11". An empty text still splits into one empty string, so an
        // empty table would not give an empty list.
        for (const QString& riga : Righe(Vivo("01"), "Clienti").split('\n'))
            codici << riga.section("cliente=", 1).section('|', 0, 0);
        return codici;
    }
    int Fiera(char c) const { return c == 'E' ? estate : c == 'I' ? inverno : c == 'P' ? primavera : 0; }
    void Chiama() {
        // The argument depends only on how many fairs there are, not on which is active; the
        // expected previous fair still changes with the active one.
        Modulo_Conf::ImportaDaManifestazionePrecedente(gApplicazione->Manifestazioni().Count() - 1);
    }
    QString prima;
};

TEST_F(RiportoTest, ThePreviousFairIsTheLatestOneBeforeTheActiveFair) {
    struct Caso {
        const char* attiva;
        char fiera;       // E(state), I(nverno), P(rimavera)
        char precedente;  // 0: none, nothing happens
        QStringList clienti;
        QStringList vociAzienda;
    };
    // Expected entries are in the query's order: for Estate the blank line "  " sorts before "L1",
    // so E0002 precedes E0001. The customers for Primavera include the E1 ones because the Inverno
    // copy contains them too.
    const Caso casi[] = {
        {"the latest fair", 'P', 'I', {"E11", "E12", "E13", "I11", "I12", "I13"}, {"01|L1|I0001"}},
        {"an earlier fair", 'I', 'E', {"E11", "E12", "E13"}, {"01|  |E0002", "01|L1|E0001"}},
        {"the first fair", 'E', 0, {}, {}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.attiva);
        Reinstalla();
        Prepara(Fiera(caso.fiera));
        // Entries of company 02 in the same fair, noted before the call: the import concerns the
        // current company only and must leave them alone.
        const QStringList altre = VociSalvate(Fiera(caso.fiera)).filter(QRegularExpression("^02"));
        ui->answer(platform::vbYes);
        Chiama();
        // With no earlier fair not even the question appears, although an answer is ready. Leaving
        // here also keeps `Fiera` from being asked for a previous fair that does not exist.
        if (!caso.precedente) {
            EXPECT_TRUE(ui->messageBoxes().isEmpty());
            EXPECT_EQ(Firma(Vivo("01")), prima);
            continue;
        }
        EXPECT_EQ(Clienti(), caso.clienti);
        // Customers are carried over but orders are not: both order tables must end up empty.
        EXPECT_EQ(Conta(Vivo("01"), "TestateOrdiniFiera"), 0);
        EXPECT_EQ(Conta(Vivo("01"), "RigheOrdiniFiera"), 0);
        QStringList voci = VociSalvate(Fiera(caso.fiera));
        EXPECT_EQ(voci.filter(QRegularExpression("^01")), caso.vociAzienda);
        EXPECT_EQ(voci.filter(QRegularExpression("^02")), altre);
        // The objects in memory must follow the database, without the application being restarted.
        EXPECT_EQ(Voci(Fiera(caso.fiera)).filter(QRegularExpression("^01")).size(), caso.vociAzienda.size());
        // Exactly two boxes: the question, then the closing message. The `ASSERT` stops the test
        // before `last()` is used on a list of the wrong size.
        ASSERT_EQ(ui->messageBoxes().size(), 2);
        const auto fine = ui->messageBoxes().last();
        auto precedente = gApplicazione->Manifestazioni().Item(QString::number(Fiera(caso.precedente)));
        EXPECT_EQ(fine.text, "Importazione dati dalla manifestazione " + precedente->descrizione +
                                 "\r\nè terminata correttamente.");
        EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(' ').toStdString();
    }
}

TEST_F(RiportoTest, TheQuestionShowsBothFairsAndNoChangesNothing) {
    Prepara(inverno);
    ui->answer(platform::vbNo);
    Chiama();
    ASSERT_EQ(ui->messageBoxes().size(), 1);
    // The text lists the active fair first and the previous one after it. A collection whose line
    // is blank, such as E0002, is shown without the "Linea" part.
    EXPECT_EQ(ui->messageBoxes().first().text,
              "Collezioni configurate per la manifestazione attiva (Inverno) \r\n"
              "relative alla azienda 01 Lanificio Uno\r\n\r\n"
              "I0001 Collezione Linea L1 Linea Uno\r\n"
              "\r\nCollezioni configurate per la manifestazione precedente (Estate) \r\n"
              "relative alla azienda 01 Lanificio Uno\r\n\r\n"
              "E0002 Collezione\r\n"
              "E0001 Collezione Linea L1 Linea Uno\r\n"
              "\r\nSi vuol procedere alla sostituzione dei suddetti dati importandoli dalla manifestazione "
              "precedente?");
    // Masking checks that the yes/no bits are set while allowing other flags, such as an icon, in
    // the same value.
    EXPECT_EQ(ui->messageBoxes().first().style & platform::vbYesNo, platform::vbYesNo);
    EXPECT_EQ(Firma(Vivo("01")), prima);
    EXPECT_EQ(VociSalvate(inverno), (QStringList{"01|L1|I0001", "02|  |I0003"}));
}

TEST_F(RiportoTest, NothingChangesWithoutEntriesOrArchiveOfThePreviousFair) {
    struct Caso {
        const char* cosa;
        void (*prepara)(int estate);
        QString box;
    };
    // A null `prepara` marks the case where the obstacle is an open handle instead of a changed
    // file. The lambdas become plain function pointers and cannot capture, so the fair's code
    // reaches them as a parameter.
    const Caso casi[] = {
        {"the previous fair has no entry of the company",
         [](int estate) {
             dao::Database::open(platform::Paths::toHost(Dati("configurazione.mdb")))
                 .execute("DELETE FROM AziendePerManifestazione WHERE Manifestazione = ? AND Azienda = '01'",
                          {estate});
         },
         "Non esistono dati relativi alla azienda corrente nella manifestazione precedente Estate.\r\n"
         "Impossibile effettuare l'importazione richiesta."},
        {"the archive copy is missing", [](int estate) { QFile::remove(Archivio("01", estate)); },
         "Impossibile accedere ai dati relativi alla azienda corrente nella manifestazione precedente "
         "Estate.\r\n"
         "Impossibile effettuare l'importazione richiesta."},
        {"the live database is open elsewhere", nullptr,
         "Il database della azienda corrente è in uso.\r\nImpossibile effettuare l'importazione richiesta."},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.cosa);
        Reinstalla();
        Prepara(inverno);
        if (caso.prepara) caso.prepara(estate);
        std::unique_ptr<dao::Database> altro;
        // The handle must stay open for the whole of the call, hence the pointer declared outside
        // the condition; it is closed before the signature is read.
        if (!caso.prepara) altro = std::make_unique<dao::Database>(dao::Database::open(Vivo("01")));
        ui->answer(platform::vbYes);
        Chiama();
        if (altro) altro->close();
        ASSERT_FALSE(ui->messageBoxes().isEmpty());
        // Only the last box is compared, so the case holds whether or not the question was asked
        // before the obstacle was found.
        EXPECT_EQ(ui->messageBoxes().last().text, caso.box);
        EXPECT_EQ(Firma(Vivo("01")), prima);
        EXPECT_EQ(VociSalvate(inverno).filter(QRegularExpression("^01")), QStringList{"01|L1|I0001"});
    }
}

// A failure while the database is replaced or the collections are written: the live database
// and the collections stay as they were, and the user is told.
TEST_F(RiportoTest, FailureLeavesDatabaseAndCollectionsAsTheyWere) {
    struct Caso {
        const char* dove;
        void (*guasta)();
    };
    // The first two faults hit the two steps of the replacement, the copy to a ".tmp" file and its
    // move onto the live database. The null one stands for the locked configuration database set
    // up below.
    const Caso casi[] = {
        {"copy into the working copy", [] { GuastoSu("COPIA", Vivo("01") + ".tmp"); }},
        {"move onto the live database", [] { GuastoSu("SPOSTA", Vivo("01")); }},
        {"writing the collections", nullptr},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.dove);
        Reinstalla();
        Prepara(inverno);
        (void)gApplicazione->Manifestazioni().Item(QString::number(inverno))->AziendeManifestazione();
        // Stays unopened in the cases with a fault, so `isOpen()` later tells whether there is a
        // lock to release.
        dao::Database blocco;
        if (caso.guasta) {
            caso.guasta();
        } else {
            // Another program holds the configuration database for writing.
            dao::setBusyTimeout(100);
            blocco = dao::Database::open(platform::Paths::toHost(Dati("configurazione.mdb")));
            blocco.beginTrans();
            // Setting a column to itself changes no data but makes the open transaction hold the
            // write lock; the short busy timeout keeps the import from waiting long for it.
            blocco.execute("UPDATE Aziende SET Ditta = Ditta");
        }
        ui->answer(platform::vbYes);
        Chiama();
        // The lock is released before the checks, which need to read the same configuration
        // database.
        if (blocco.isOpen()) {
            blocco.rollback();
            blocco.close();
        }
        EXPECT_EQ(Firma(Vivo("01")), prima);
        EXPECT_EQ(VociSalvate(inverno), (QStringList{"01|L1|I0001", "02|  |I0003"}));
        // The entries were loaded before the call, so this shows that a failed write does not
        // leave the imported collections in memory.
        EXPECT_EQ(Voci(inverno), (QStringList{"01|L1|I0001", "02|  |I0003"}));
        ASSERT_EQ(ui->messageBoxes().size(), 2);
        EXPECT_EQ(ui->messageBoxes().last().text,
                  "Si sono verifcati errori imprevisti nello svolgimento della importazione richiesta.");
        EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(' ').toStdString();
    }
}

TEST_F(RiportoTest, NewCustomersAndThemesAreAddedFromThePreviousFairOnly) {
    Prepara(inverno);  // previous: Estate; Inverno, the active one, has its own archive too
    {
        dao::Database arc = dao::Database::open(Archivio("01", estate));
        // Only the Estate copy gets this change: E12's sub-account becomes "NE12". Reading the
        // Inverno archive by mistake would not find it, and E12 would not be imported.
        arc.execute("UPDATE Clienti SET Sotconto = 'N' || cliente WHERE cliente = 'E12'");
        arc.execute("INSERT INTO Temi (Serial, Componente) VALUES (7, 70)");
        dao::Database vivo = dao::Database::open(Vivo("01"));
        // A customer of Estate already here with another name stays as it is.
        vivo.execute("DELETE FROM Clienti");
        vivo.execute("DELETE FROM Temi");
        vivo.execute(
            "INSERT INTO Clienti (cliente, Mastro, Sotconto, ragione_sociale1) VALUES ('E11', '01', 'n1', "
            "'Mio')");
        vivo.execute("INSERT INTO Temi (Serial, Componente) VALUES (1, 10)");  // already there in Estate
    }
    const int serialeMassimo = 100;
    // Gives the one customer left in the live database, E11, a high serial, so that the check on
    // E12 proves a new customer is numbered above those present.
    dao::Database::open(Vivo("01")).execute("UPDATE Clienti SET Serial = ?", {serialeMassimo});
    // The second round must find everything already there and add nothing, so the same
    // expectations hold after both.
    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE(volta);
        Modulo_Conf::ImportaNuoviClientiManifPrecedente();
        Modulo_Conf::ImportaTemiManifPrecedente();
        // "n" and "N" sub-accounts come, "C" ones do not; E11 keeps its name here.
        EXPECT_EQ(Clienti(), (QStringList{"E11", "E12"}));
        EXPECT_TRUE(Righe(Vivo("01"), "Clienti").contains("ragione_sociale1=Mio"));
        dao::Database db = dao::Database::open(Vivo("01"), dao::OpenOptions{true, false});
        EXPECT_GT(db.scalar("SELECT Serial FROM Clienti WHERE cliente = 'E12'").toInt(), serialeMassimo);
        // One theme was already here and three come from Estate, number 7 among them; serial 1,
        // present in both, is not doubled.
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Temi").toInt(), 4);
        EXPECT_EQ(db.scalar("SELECT Componente FROM Temi WHERE Serial = 7").toInt(), 70);
        // Closed before the next round, so the imports do not run with this handle still open.
        db.close();
    }
    EXPECT_TRUE(ui->messageBoxes().isEmpty());

    // A previous archive without themes adds nothing and says nothing.
    dao::Database::open(Archivio("01", estate)).execute("DROP TABLE Temi");
    // The count stays at the four themes from the rounds above, and the missing table raises no
    // message.
    Modulo_Conf::ImportaTemiManifPrecedente();
    EXPECT_EQ(Conta(Vivo("01"), "Temi"), 4);
    EXPECT_TRUE(ui->messageBoxes().isEmpty());
}

}  // namespace
