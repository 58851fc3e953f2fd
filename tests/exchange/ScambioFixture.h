/*
 * Drives the exchange loaders from end to end in a test: records are built byte by byte, written
 * to the temporary or the origin folder, loaded in a transaction, and the resulting rows read back
 * as text. Set-up swaps the clock for a manual one and routes the program's windows through an
 * executor that answers them from a queue, so a window does not wait for a user. Databases are
 * opened afresh by path at each use, so readers see committed data. The application object is
 * shared state built from the configuration rows, which is why helpers that change those rows
 * release it and build it again.
 */
#pragma once
// A company 01 in an active fair with collections A1 and B2, its database from the template, and
// ways to write exchange files, run the loaders and read the rows back.

#include "backup/DYNAZIPFORM1.h"
#include "backup/ModuleZip.h"
#include "base/ModuloFinestre.h"
#include "platform/Clock.h"
#include "exchange/importazione/ModuloArchiviTracciati.h"
#include "exchange/importazione/Tracciati.h"
#include "exchange/importazione/TracciatiImport.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QDialog>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <deque>
#include <utility>
#include <functional>
#include <ostream>

// GoogleTest finds this overload by the argument's type and uses it in failure messages, where a
// QString would otherwise not show as plain quoted text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// One fixed-length record, blanks until fields are put in.
class Rec {
public:
    explicit Rec(int lunghezza) : b_(lunghezza, ' ') {}
    // The offset is zero-based and counts bytes of the encoded text. Text running past the end is
    // cut, so the record keeps its length: Rec(10).at(8, "ABC") writes A at 8 and B at 9 and drops
    // C. A shorter text put over a longer one leaves the tail of the old one. Returning the record
    // lets calls be chained.
    Rec& at(int offset, const QString& testo) {
        const QByteArray t = platform::Codec1252::encode(testo);
        for (int i = 0; i < t.size() && offset + i < b_.size(); ++i) b_[offset + i] = t[i];
        return *this;
    }
    const QByteArray& bytes() const { return b_; }

private:
    QByteArray b_;
};

class ScambioTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        dao::setBusyTimeout(50);
        orologio_ = std::make_unique<platform::ClockScope>(&orologio);
        ModuleZip::Azzera();
        // The executor captures this fixture, so TearDown must remove it before the object goes
        // away.
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) {
            aperti << d.objectName();
            // The zip window works from its timer: the manual clock is moved on by its waiting
            // time and the tick is called by hand. It takes no entry from the queue of answers,
            // though its name is recorded like the others.
            if (auto* z = dynamic_cast<DYNAZIPFORM1*>(&d)) {
                orologio.advance(DYNAZIPFORM1::kAttesaMs);
                z->Timer1_Timer();
                // The member is emptied before the callback runs, so the callback may set another
                // one for the following zip window.
                if (dialoghiZip) std::exchange(dialoghiZip, nullptr)();
                return z->result();
            }
            // A window nobody prepared an answer for counts as cancelled, instead of blocking the
            // test.
            if (dialoghi.empty()) {
                d.reject();
                return int(QDialog::Rejected);
            }
            // The answer leaves the queue before it runs, so a window opened from inside it gets
            // the next entry and not the same one.
            auto a = std::move(dialoghi.front());
            dialoghi.pop_front();
            a(d);
            // The answer has to accept or reject the window; one that does neither leaves the
            // initial result, which reads as rejected.
            return d.result();
        });
        testsupport::PreparaDatabaseCondivisi();
        Installa(0, "Tessitura Uno", {{"01", "Uomo"}, {"02", "Donna"}});
    }
    void TearDown() override {
        ModuloFinestre::ImpostaEsecutore({});
        ModuleZip::Azzera();
        orologio_.reset();
        RootedTest::TearDown();
    }

    void Installa(int tipologia, const QString& nome, const std::vector<std::pair<QString, QString>>& linee,
                  bool clientiPerLinea = false) {
        testsupport::AggiungiAzienda("01", nome, tipologia, linee);
        fiera = testsupport::AggiungiFiera("Fiera", "20240110", QString(), clientiPerLinea);
        testsupport::AggiungiVoce(fiera, "01", "01", "A1");
        testsupport::AggiungiVoce(fiera, "01", "02", "B2");
        testsupport::ImpostaFieraAttiva(fiera);
        percorsoDb = testsupport::CreaDatabaseAzienda("01");
        gAziendaCorrente = QStringLiteral("01");
        gApplicazione.get();
    }

    // A company row changed after set-up: the application object is built again.
    void CambiaAzienda(int tipologia, const QString& nome) {
        testsupport::Configurazione()
            .execute("UPDATE Aziende SET RagioneSociale = ?, [Tipologia Azienda] = ? WHERE Azienda = '01'",
                     {nome, tipologia});
        gApplicazione.Rilascia();
        gApplicazione.get();
    }
    void ClientiPerLinea(bool si) {
        // There is no WHERE, so the flag changes on every fair in the configuration.
        testsupport::Configurazione()
            .execute("UPDATE Manifestazioni SET ClientiDiversi = ?", {si});
        gApplicazione.Rilascia();
        gApplicazione.get();
    }

    // A file in the company's temporary folder (where the loaders read).
    void Tmp(const QString& nome, const std::vector<Rec>& record, const QByteArray& coda = {}) {
        // Records are written back to back with no separator; the tail adds raw bytes after them,
        // such as an incomplete last record.
        Scrivi(QDir(Tracciati::CartellaTemporanea()).filePath(nome), record, coda);
    }
    // A file in the origin folder "C:\ORIGINE\" (where an import fetches from).
    QString Origine() const { return QStringLiteral("C:\\ORIGINE\\"); }
    void Org(const QString& nome, const std::vector<Rec>& record, const QByteArray& coda = {}) {
        QDir().mkpath(platform::Paths::toHost(Origine()));
        Scrivi(QDir(platform::Paths::toHost(Origine())).filePath(nome), record, coda);
    }
    // It returns void because ASSERT_TRUE needs that. A failed open leaves only this function, and
    // the calling test goes on with the failure recorded.
    static void Scrivi(const QString& percorso, const std::vector<Rec>& record, const QByteArray& coda) {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const Rec& r : record) f.write(r.bytes());
        f.write(coda);
    }

    dao::Database db() const { return dao::Database::open(percorsoDb); }
    // A statement the database layer keeps out of reach (a trigger that makes writes fail).
    void SqlDiretto(const QString& sql) const {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(percorsoDb.toUtf8().constData(), &h), SQLITE_OK);
        char* errore = nullptr;
        const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &errore);
        EXPECT_EQ(rc, SQLITE_OK) << (errore ? errore : "");
        // On success the message pointer is still null, which sqlite3_free accepts.
        sqlite3_free(errore);
        sqlite3_close(h);
    }
    // Runs a loader on the company database, committed as the driver would.
    void Esegui(const std::function<void(dao::Database&)>& caricatore) {
        dao::Database d = db();
        // The transaction is declared after the database and so ends before it closes. A loader
        // that throws skips the commit.
        dao::Transaction tx(d);
        caricatore(d);
        tx.commit();
    }
    // Only the table name is quoted; columns and order go into the SQL as they are, so expressions
    // work too. Nulls stay distinct from empty text: a row of 01, null and an empty string reads
    // "01|<null>|".
    QStringList righe(const QString& tabella, const QString& colonne, const QString& ordine) const {
        QStringList out;
        dao::Database d = db();
        dao::Recordset rs = d.openRecordset(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(colonne, dao::Database::quoteName(tabella), ordine));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList v;
            for (int i = 0; i < rs.fieldCount(); ++i)
                v << (dao::isNull(rs.value(i)) ? QStringLiteral("<null>") : rs.value(i).toString());
            out << v.join('|');
        }
        return out;
    }
    int conta(const QString& tabella) const {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(dao::Database::quoteName(tabella))).toInt();
    }
    // Every row of every table the imports write, and the sales areas and parameters.
    QString firma() const {
        // Taken before and after an import, two equal texts show that none of these tables
        // changed. It spans three databases: the company's, the terminal one and the
        // configuration. Each dump follows its table's name, so rows can be told apart by table.
        QString out;
        dao::Database d = db();
        for (const char* t : {"Clienti", "pagamenti", "rese", "Agenti", "spedizionieri", "scadenziario", "esposizione",
                              "note", "zone", "Destinazioni", "Testata_Listini", "Composizioni", "CodiciCosto",
                              "Colori", "ColoriAlfanumerici", "Articoli", "Articoli_In_Listino", "giacenze", "Temi",
                              "AreeVenditaAgenteZona", "Taglie"})
            out += QString::fromLatin1(t) + "\n" + testsupport::dumpRows(d, QString::fromLatin1(t));
        dao::Database term = dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
        out += "AreeDiVendita\n" + testsupport::dumpRows(term, "AreeDiVendita");
        dao::Database cfg = testsupport::Configurazione();
        out += "Parametri\n" + testsupport::dumpRows(cfg, "ParametriPerAzienda/Manifestazione");
        return out;
    }
    QStringList fileTemporanei() const {
        return QDir(Tracciati::CartellaTemporanea()).entryList(QDir::Files);
    }

    int fiera = 0;
    QString percorsoDb;
    // Declared before the scope that points to it, so it is destroyed after that scope.
    platform::ManualClock orologio;
    std::function<void()> dialoghiZip;  // runs once, after the next zip window
    std::unique_ptr<platform::ClockScope> orologio_;
    // Answers to the windows other than the zip one, used in opening order, one each.
    std::deque<std::function<void(QDialog&)>> dialoghi;
    // Object names of the windows opened, in order; the fixture does not empty it between steps of
    // a test.
    QStringList aperti;
};
