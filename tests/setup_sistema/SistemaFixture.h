#pragma once
// An installation on a temporary drive root for the system configuration window, its dialogs
// shown through a script instead of a modal loop, and ways to look at the configuration
// database and the settings file.

#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/dao/Dao.h"
#include "base/ModuloFinestre.h"
#include "setup/ModuloSistema.h"
#include "setup/frmConf_Systema.h"
#include "support/Copione.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QDialog>
#include <QFile>
#include <QStringList>

#include <deque>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class SistemaTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        ModuloSistema::ResetGlobals();
        testsupport::PreparaDatabaseCondivisi();
    }

    static QString Configurazione() {
        return platform::Paths::toHost(testsupport::Dati("configurazione.mdb"));
    }
    static dao::Database Db() { return dao::Database::open(Configurazione()); }
    static void Esegui(const QString& sql, const QVariantList& parametri = {}) {
        Db().execute(sql, parametri);
    }

    // The rows of a query, one text per row with its columns joined by '|'.
    static QStringList Righe(const QString& sql, const QVariantList& parametri = {}) {
        dao::Database db = Db();
        return testsupport::queryRows(db, sql, parametri);
    }

    static QString FileImpostazioni() { return platform::Paths::toHost(testsupport::Dati("Orvel.ini")); }
    // A key as the file holds it, blanks included; "<absent>" when missing.
    static QString Grezzo(const QString& chiave) {
        return platform::ProfileIni::readRaw(FileImpostazioni(), QStringLiteral("GENERAL"), chiave)
            .value_or(QStringLiteral("<absent>"));
    }
    static QByteArray ContenutoImpostazioni() {
        QFile f(FileImpostazioni());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
