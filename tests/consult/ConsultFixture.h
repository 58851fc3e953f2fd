/*
 * Builds a complete data folder before each test: shared tables, companies, fairs, then a live
 * database for company 01 and an archive copied from it. The order matters, because the data files
 * are loaded with the fair numbers put in, so the fairs must exist first. Tests then change state
 * through the consultation code and read it back with small query helpers. The globals for the
 * current company and the application object are set last.
 */
#pragma once
// Two companies (01 a wool mill, 02 a clothing maker) and three fairs: the active one, an earlier
// one whose archive folder holds company 01 only, and an archived one. Rows from data/*.sql.

#include "base/Globals.h"
#include "consult/Globals.h"
#include "consult/Modulo_Cons.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"
#include "support/Sorgenti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class ConsultTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Lanificio Uno", 0, {{"01", "Tessuti"}});
        testsupport::AggiungiAzienda("02", "Confezioni Due", 3, {{"01", "Capi"}});
        archiviata = testsupport::AggiungiFiera("Autunno 2024", "20241010");
        prima = testsupport::AggiungiFiera("Primavera 2025", "20250210");
        attiva = testsupport::AggiungiFiera("Inverno 2026", "20260210");
        testsupport::Configurazione().execute("UPDATE Manifestazioni SET DataArc = '20250101' WHERE Manifestazione = ?",
                                              {archiviata});
        testsupport::AggiungiVoce(attiva, "01", "01", "PE26");
        testsupport::AggiungiVoce(prima, "01", "01", "AI25");
        // Company 02 is entered in the earlier fair but gets no archive database, so building
        // copies for that fair meets a missing file.
        testsupport::AggiungiVoce(prima, "02", "01", "XX25");
        testsupport::AggiungiVoce(archiviata, "01", "01", "AU24");
        testsupport::ImpostaFieraAttiva(attiva);
        live = testsupport::CreaDatabaseAzienda("01");
        ModuleMain::AggiornaDatabaseAzienda(live);
        Carica(live, "azienda01.sql");
        archivio = platform::Paths::toHost(testsupport::Dati(QStringLiteral("Azienda01\\Manif%1\\kalmir.mdb").arg(prima)));
        QDir().mkpath(QFileInfo(archivio).absolutePath());
        // Copied after the schema update and the load, so the archive has the same tables. Four of
        // them are then emptied and filled with rows of its own; the others keep the live rows.
        dao::Database::copyFile(live, archivio);
        {
            auto db = dao::Database::open(archivio);
            for (const char* t : {"Agenti", "Clienti", "TestateOrdiniFiera", "RigheOrdiniFiera"})
                db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        }
        Carica(archivio, "archivio01.sql");
        gAziendaCorrente = "01";
        gApplicazione.get();
    }

    // Runs a data file's statements, the fair numbers put in.
    void Carica(const QString& percorso, const char* file) const {
        QFile f(testsupport::CartellaSorgente(__FILE__) + "/data/" + file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        auto db = dao::Database::open(percorso);
        // One statement per line: a statement split over two lines would run as two broken ones.
        // The last character is cut off as the terminator, so a line without its semicolon would
        // lose a real character.
        for (QString riga : QString::fromUtf8(f.readAll()).split('\n')) {
            riga = riga.trimmed();
            if (riga.isEmpty() || riga.startsWith("--")) continue;
            riga.replace("{ATTIVA}", QString::number(attiva)).replace("{PRIMA}", QString::number(prima));
            db.execute(riga.chopped(1));
        }
    }

    QString copia(const QString& azienda = "01") const { return Modulo_Cons::DatabaseConsultazione(azienda); }

    QStringList righe(const QString& percorso, const QString& sql) const {
        auto db = dao::Database::open(percorso, dao::OpenOptions{true, false});
        return testsupport::queryRows(db, sql);
    }

    // Covers these four tables only; a change to another table does not show in a before and after
    // comparison.
    QString statoLive() const {
        auto db = dao::Database::open(live, dao::OpenOptions{true, false});
        QString s;
        for (const char* t : {"Agenti", "Clienti", "TestateOrdiniFiera", "RigheOrdiniFiera"})
            s += testsupport::dumpRows(db, QLatin1String(t));
        return s;
    }

    int archiviata = 0, prima = 0, attiva = 0;
    QString live, archivio;
};
