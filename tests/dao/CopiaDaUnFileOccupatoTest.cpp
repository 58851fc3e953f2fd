// A copy of a database that another program holds locked waits for it as a statement would, then
// gives up, and stops waiting at once when a stop is asked: the copy is refused and nothing is left
// under the destination's name.

#include "platform/Arresto.h"
#include "platform/dao/Dao.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <future>

using namespace dao;

namespace {

// Another connection holding the file's exclusive lock: no other connection reads it meanwhile.
class Esclusivo {
public:
    explicit Esclusivo(const QString& percorso) {
        sqlite3_open_v2(QFile::encodeName(percorso).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        preso_ = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                              nullptr) == SQLITE_OK;
    }
    ~Esclusivo() { lascia(); }
    bool preso() const { return preso_; }
    void lascia() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool preso_ = false;
};

class CopiaDaUnFileOccupato : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString sorgente, copia;
    int attesaPrima = 0;

    void SetUp() override {
        // In the rollback journal (a folder a network serves) a writer holding the file keeps out
        // the connections already open too.
        setFileSystemTypeForTest(0x6969);
        sorgente = dir.filePath("terminal.mdb");
        copia = dir.filePath("terminalsrv.mdb");
        Database db = Database::create(sorgente);
        TableDef t(QStringLiteral("Righe"));
        t.appendField(FieldInfo("Testo", dbText, 20));
        db.appendTableDef(t);
        db.execute("INSERT INTO Righe (Testo) VALUES ('uno')");
        attesaPrima = busyTimeout();
    }
    void TearDown() override {
        platform::Arresto::Imposta(false);
        setBusyTimeout(attesaPrima);
        setFileSystemTypeForTest(0);
    }
};

TEST_F(CopiaDaUnFileOccupato, AttesaLimitataEFermataDaUnArresto) {
    const struct {
        const char* caso;
        bool arresto;
        int attesaMs;     // the connections' busy timeout
        qint64 entroMs;   // the copy gives up within this
    } casi[] = {
        {"arresto chiesto", true, 60000, 5000},
        {"file tenuto oltre l'attesa", false, 300, 10000},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        setBusyTimeout(c.attesaMs);
        // The source's connection is opened before the other program takes the file, as one a run
        // of work already holds; the copy runs on a thread of its own, which holds that connection.
        std::promise<void> aperta, tenuto;
        auto fileTenuto = tenuto.get_future();
        auto esito = std::async(std::launch::async, [&] {
            SharedConnections scope;
            Database::open(sorgente).scalar("SELECT count(*) FROM Righe");
            aperta.set_value();
            fileTenuto.wait();
            try {
                Database::copyFile(sorgente, copia);
                return 0;
            } catch (const Error& e) {
                return e.number();
            }
        });
        aperta.get_future().wait();
        Esclusivo altro(sorgente);
        platform::Arresto::Imposta(c.arresto);
        tenuto.set_value();
        const bool finita = esito.wait_for(std::chrono::milliseconds(c.entroMs)) == std::future_status::ready;
        // Let go so that a copy still waiting ends and the test does not hang.
        altro.lascia();
        const int numero = esito.get();
        ASSERT_TRUE(altro.preso());
        EXPECT_TRUE(finita) << "still waiting after " << c.entroMs << " ms";
        EXPECT_EQ(numero, 3045);
        EXPECT_FALSE(QFileInfo::exists(copia));
        EXPECT_FALSE(QFileInfo::exists(Database::copyInProgress(copia)));
        platform::Arresto::Imposta(false);
    }
    // Once the other program has let it go, the copy is made.
    ASSERT_NO_THROW(Database::copyFile(sorgente, copia));
    EXPECT_EQ(Database::open(copia).scalar("SELECT Testo FROM Righe").toString(), "uno");
}


// A statement that meets another program's write lock waits no longer once a stop is asked: with
// a minute of busy timeout it gives up at once, and without a stop it waits its timeout.
TEST_F(CopiaDaUnFileOccupato, UnaScritturaCheAttendeIlBloccoFinisceAllArresto) {
    const struct {
        const char* caso;
        bool arresto;
        int attesaMs;
        qint64 almenoMs, entroMs;
    } casi[] = {
        {"arresto chiesto", true, 60000, 0, 5000},
        {"senza arresto", false, 300, 250, 10000},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        setBusyTimeout(c.attesaMs);
        sqlite3* altro = nullptr;
        sqlite3_open_v2(QFile::encodeName(sorgente).constData(), &altro, SQLITE_OPEN_READWRITE, nullptr);
        ASSERT_EQ(sqlite3_exec(altro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        platform::Arresto::Imposta(c.arresto);
        QElapsedTimer t;
        t.start();
        auto esito = std::async(std::launch::async, [&] {
            try {
                Database::open(sorgente).execute("INSERT INTO Righe (Testo) VALUES ('due')");
                return 0;
            } catch (const Error& e) {
                return e.number();
            }
        });
        const bool finita = esito.wait_for(std::chrono::milliseconds(c.entroMs)) == std::future_status::ready;
        const qint64 trascorsi = t.elapsed();
        sqlite3_exec(altro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(altro);
        const int numero = esito.get();
        platform::Arresto::Imposta(false);
        EXPECT_TRUE(finita) << "still waiting after " << c.entroMs << " ms";
        EXPECT_GE(trascorsi, c.almenoMs);
        EXPECT_NE(numero, 0) << "written through another program's lock";
    }
    EXPECT_EQ(Database::open(sorgente).scalar("SELECT count(*) FROM Righe").toInt(), 1);
}

}  // namespace
