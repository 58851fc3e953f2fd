#pragma once
// A fresh configuration database in the default data folder of a temporary drive root, and ways
// to look at its rows or make its writes fail.

#include "model/ErroreCollezione.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/RootedTest.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The number of the error a call raises (the engine's or a collection's), 0 when none.
inline int numeroErrore(const std::function<void()>& f) {
    try {
        f();
    } catch (const dao::Error& e) {
        return e.number();
    } catch (const ErroreCollezione& e) {
        return e.number();
    }
    return 0;
}

class ModelTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        cfg = host(ModuleMain::PercorsoDatabaseConfigurazione());
        dao::Database::copyFile(modello(), cfg);
    }
    void TearDown() override {
        blocco_.close();
        dao::setBusyTimeout(busyTimeout_);
        RootedTest::TearDown();
    }

    dao::Database db() const { return dao::Database::open(cfg); }
    void exec(const QString& sql, const QVariantList& params = {}) const { db().execute(sql, params); }
    int count(const QString& table, const QString& where = QStringLiteral("1"),
              const QVariantList& params = {}) const {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                        .arg(dao::Database::quoteName(table), where),
                    params)
            .toInt();
    }
    // The rows of a table as text, in the order of the given columns.
    QStringList rows(const QString& table, const QString& columns, const QString& orderBy) const {
        dao::Database d = db();
        return testsupport::queryRows(d, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                             .arg(columns, dao::Database::quoteName(table), orderBy));
    }
    QString dump(const QString& table) const {
        dao::Database d = db();
        return testsupport::dumpRows(d, table);
    }

    // Another workstation holds the database for writing: every write here gives up quickly.
    void lockDatabase() {
        dao::setBusyTimeout(50);
        blocco_ = db();
        blocco_.beginTrans();
        blocco_.execute(QStringLiteral("UPDATE ManifestazioneAttiva SET Manifestazione = Manifestazione"));
    }
    void unlockDatabase() {
        blocco_.rollback();
        blocco_.close();
    }

    QString cfg;

private:
    // The configuration database as a new installation gets it, made once per run.
    static QString modello() {
        static QTemporaryDir cartella;
        static const QString percorso = [] {
            const QString p = cartella.path() + QStringLiteral("/configurazione.mdb");
            schema::CreateDatabase(schema::DbKind::Configurazione, p);
            ModuleMain::AggiornaDatabaseConfigurazione(p);
            return p;
        }();
        return percorso;
    }

    dao::Database blocco_;
    int busyTimeout_ = dao::busyTimeout();
};
