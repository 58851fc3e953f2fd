/*
 * Two fixtures build on each other: FiereTest lays down the shared databases with three companies,
 * and DueFiereTest adds two fairs, their entries and parameters, and a database for each company.
 * The base setup has to run first, because the later inserts refer to what it created. The helpers
 * go straight to the database files, so a test compares what was stored and not what a window
 * still holds in memory. Dialogs and the end of the program come back to the fixture through two
 * callbacks, and TearDown checks that the scripted actions were used up.
 */
#pragma once
// An installation with companies, lines and fairs for the tests of the fairs window and its
// dialogs: modal dialogs run through a queue of scripted actions, the end of the program is
// recorded instead of happening.

#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "setup/FinestreFiere.h"
#include "base/ModuloFinestre.h"
#include "setup/Modulo_Conf.h"
#include "support/Installazione.h"
#include "support/Dialoghi.h"
#include "support/RootedTest.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

#include <deque>
#include <functional>
#include <ostream>
#include <tuple>

// Readable texts in the failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace fiere {

using namespace Qt::StringLiterals;

using testsupport::Dialoghi;

class FiereTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        // Shortened so that waiting for a locked database ends soon instead of holding up the
        // test. The setting outlives the fixture, which is why TearDown puts 3000 back.
        dao::setBusyTimeout(50);
        // This callback and the next capture this, so they belong to the fixture object of the
        // running test and have to be installed again for each one.
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) { return dialoghi.esegui(d); });
        // Counted and not just flagged, so a test can tell one request to end from two.
        setup::ImpostaFineProgramma([this] { ++programmaTerminato; });
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Lanificio Uno", 0, {{"A", "Uomo"}, {"B", "Donna"}});
        testsupport::AggiungiAzienda("02", "Filatura Due", 1, {{"C", "Cotone"}});
        // Company 03 gets no lines, which gives the tests a case where the line code of an entry
        // is blank.
        testsupport::AggiungiAzienda("03", "Tessuti Tre", 2);
    }
    void TearDown() override {
        // A leftover action means that a dialog the test counted on did not open. EXPECT and not
        // ASSERT, so the steps below still run when it fails.
        EXPECT_TRUE(dialoghi.vuota()) << "azioni rimaste in coda";
        dao::setBusyTimeout(3000);
        RootedTest::TearDown();
    }

    // Returned by value: in a call such as Configurazione().execute(...) the object lives only
    // until the end of that statement, so the fixture keeps no long-lived database object of its
    // own.
    static dao::Database Configurazione() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati(u"configurazione.mdb"_s)));
    }
    // A fair under a number of our choice.
    static void AggiungiFieraNumero(int numero, const QString& descrizione, const QString& data) {
        // The one date is bound twice, as start and as expiry: "20230110" makes a fair that begins
        // and ends on 10 January 2023. The number comes from the caller, who must pick one that is
        // not yet taken.
        Configurazione().execute(
            u"INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data, Sigla, "
            u"OffertaUnica, "
            "ClientiDiversi, DataArc, OraArc, Supporto, Scadenza) VALUES (?, ?, ?, 'S', 1, 0, ' ', ' ', ' ', ?)"_s,
            {numero, descrizione, data, data});
    }
    static QString Scalare(const QString& sql, const QVariantList& parametri = {}) {
        // A null is turned into a visible text, so that a comparison can tell it from an empty
        // string.
        const QVariant v = Configurazione().scalar(sql, parametri);
        return dao::isNull(v) ? u"<null>"_s : v.toString();
    }
    // The text "<null>" does not convert to a number, so a null gives 0 here.
    static int Attiva() { return Scalare(u"SELECT Manifestazione FROM ManifestazioneAttiva"_s).toInt(); }
    // The entries of a fair as "company|line|collection|description", in key order.
    static QStringList Voci(int fiera) {
        QStringList out;
        // Kept in a variable so that the database object is still there while the recordset is
        // read row by row.
        dao::Database db = Configurazione();
        dao::Recordset rs = db.openRecordset(
            u"SELECT Azienda, Linea, Collezione, DescrizioneCollezione FROM AziendePerManifestazione "
            "WHERE Manifestazione = ? ORDER BY Azienda, Linea, Collezione"_s,
            {fiera}, dao::RecordsetType::Snapshot);
        // Codes are trimmed before joining, so a blank line code leaves an empty field: company 03
        // with line "  " and collection Q3 begins "03||Q3|".
        for (; !rs.eof(); rs.moveNext())
            out << QStringList{rs.value(0).toString().trimmed(), rs.value(1).toString().trimmed(),
                               rs.value(2).toString().trimmed(), rs.value(3).toString().trimmed()}
                       .join(u'|');
        return out;
    }

    // Tests queue an action for a dialog before the click that opens it; the list aperti then
    // shows which dialogs were opened.
    Dialoghi dialoghi;
    int programmaTerminato = 0;
};

// Two fairs: Primavera (01 with lines A and B, 02 with line C) and Autunno, the active one (01
// with line A, 03 without lines). Each company database holds one agent; each company has
// parameters in the fairs it took part in, but 03 has no general parameters in Autunno.
class DueFiereTest : public FiereTest {
protected:
    void SetUp() override {
        FiereTest::SetUp();
        // The numbers of the fairs are kept because the entries, parameters and archive paths
        // below are built from them.
        primavera = testsupport::AggiungiFiera(u"Primavera"_s, u"20230110"_s, u"20230131"_s);
        autunno = testsupport::AggiungiFiera(u"Autunno"_s, u"20230910"_s, u"20230930"_s);
        for (auto [fiera, azienda, linea, collezione] : {std::tuple{primavera, "01", "A", "P1"},
                                                         {primavera, "01", "B", "P2"},
                                                         {primavera, "02", "C", "P3"},
                                                         {autunno, "01", "A", "Q1"},
                                                         {autunno, "03", "  ", "Q3"}})
            testsupport::AggiungiVoce(fiera, QString::fromLatin1(azienda), QString::fromLatin1(linea),
                                      QString::fromLatin1(collezione));
        testsupport::ImpostaFieraAttiva(autunno);
        for (const char* a : {"01", "02", "03"}) {
            const QString azienda = QString::fromLatin1(a);
            // The agent's name carries the company code, "VIVO01" for 01, so a database that was
            // swapped or overwritten by an archive copy can be recognised by its content.
            AggiungiAgente(testsupport::CreaDatabaseAzienda(azienda), u"VIVO"_s + azienda);
        }
        // The values spell out their origin: 11 and 12 are company 01 in the first and second
        // fair, 21 is company 02 in the first. A row copied to the wrong place shows at once.
        for (auto [azienda, fiera, taglio] :
             {std::tuple{"01", primavera, 11}, {"01", autunno, 12}, {"02", primavera, 21}})
            Configurazione().execute(
                u"INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, LungMaxTaglio) "
                "VALUES (?, ?, ?)"_s,
                {QString::fromLatin1(azienda), fiera, taglio});
        // The letterhead repeats the key of its row. If primavera is 1 and autunno is 2, line A of
        // company 01 gives "01-1-A" and "01-2-A", while 03 with its blank line gives "03-2-",
        // ending in a hyphen.
        for (auto [azienda, fiera, linea] : {std::tuple{"01", primavera, "A"},
                                             {"01", primavera, "B"},
                                             {"01", autunno, "A"},
                                             {"02", primavera, "C"},
                                             {"03", autunno, "  "}})
            Configurazione().execute(
                u"INSERT INTO [ParametriPerAzienda/ManifestazioneLinea] (Azienda, Manifestazione, Linea, "
                "Intestazione) VALUES (?, ?, ?, ?)"_s,
                {QString::fromLatin1(azienda), fiera, QString::fromLatin1(linea),
                 QStringLiteral("%1-%2-%3")
                     .arg(QLatin1String(azienda))
                     .arg(fiera)
                     .arg(QLatin1String(linea).trimmed())});
    }

    static QString DatabaseAzienda(const QString& azienda) {
        // The path is put together with backslashes and toHost turns it into one the test machine
        // can open.
        return platform::Paths::toHost(testsupport::Dati(u"Azienda%1\\kalmir.mdb"_s.arg(azienda)));
    }
    static QString Archivio(const QString& azienda, int fiera, const QString& file = u"kalmir.mdb"_s) {
        // The fair number goes in without leading zeros: company "01" and fair 2 give
        // Azienda01\Manif2\kalmir.mdb.
        return platform::Paths::toHost(
            testsupport::Dati(u"Azienda%1\\Manif%2\\%3"_s.arg(azienda).arg(fiera).arg(file)));
    }
    static void AggiungiAgente(const QString& percorso, const QString& nome) {
        // The agent code is the first five characters of the name, so "VIVO01" and "VIVO02" both
        // get "VIVO0". That works because they go into different databases; two such names in one
        // database would share a code.
        dao::Database::open(percorso).execute(u"INSERT INTO Agenti (Agente, Nominativo) VALUES (?, ?)"_s,
                                              {nome.left(5), nome});
    }
    static QStringList Agenti(const QString& percorso) {
        QStringList out;
        dao::Database db = dao::Database::open(percorso);
        for (dao::Recordset rs = db.openRecordset(u"SELECT Nominativo FROM Agenti ORDER BY Nominativo"_s);
             !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }
    // The archive copies of a fair for its companies, as an earlier archiving left them.
    static void PreparaArchivio(int fiera, const QStringList& aziende) {
        for (const QString& azienda : aziende) {
            // The folder has to exist before a file can be copied into it.
            QDir().mkpath(QFileInfo(Archivio(azienda, fiera)).absolutePath());
            dao::Database::copyFile(DatabaseAzienda(azienda), Archivio(azienda, fiera));
            dao::Database db = dao::Database::open(Archivio(azienda, fiera));
            // The copy starts with the live agent. Replacing it with "ARCHIVIO01-2", for company
            // 01 and fair 2, lets a test see whether it is reading live or archived data.
            db.execute(u"DELETE FROM Agenti"_s);
            db.execute(u"INSERT INTO Agenti (Agente, Nominativo) VALUES ('ARC', ?)"_s,
                       {u"ARCHIVIO%1-%2"_s.arg(azienda).arg(fiera)});
            // Closed by hand, so that the changed copy is no longer open here when the code under
            // test gets to it.
            db.close();
            dao::Database::copyFile(platform::Paths::toHost(testsupport::Dati(u"terminal.mdb"_s)),
                                    Archivio(azienda, fiera, u"terminal.mdb"_s));
        }
    }
    static QString TaglioMassimo(const QString& azienda, int fiera) {
        return Scalare(
            u"SELECT LungMaxTaglio FROM [ParametriPerAzienda/Manifestazione] WHERE Azienda = ? AND Manifestazione = ?"_s,
            {azienda, fiera});
    }
    // The letterhead of each print-parameter row of the fair, "company/line:letterhead".
    static QStringList Intestazioni(int fiera) {
        // With primavera as 1, its first row reads "01/A:01-1-A". A null letterhead leaves nothing
        // after the colon and so looks the same as an empty one.
        QStringList out;
        dao::Database db = Configurazione();
        for (dao::Recordset rs = db.openRecordset(
                 u"SELECT Azienda, Linea, Intestazione FROM [ParametriPerAzienda/ManifestazioneLinea] "
                 "WHERE Manifestazione = ? ORDER BY Azienda, Linea"_s,
                 {fiera}, dao::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext())
            out << rs.value(0).toString() + u'/' + rs.value(1).toString().trimmed() + u':' +
                       (dao::isNull(rs.value(2)) ? QString() : rs.value(2).toString());
        return out;
    }

    int primavera = 0;
    int autunno = 0;
};

}  // namespace fiere
