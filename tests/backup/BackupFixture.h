/*
 * Substitutes a hand-moved clock and its own way of running dialogs, so backup code can be driven
 * to its end without a person or real waiting. SetUp installs the substitutes first, then writes
 * the shared data, the company databases and the configuration, with a marker row in the last two
 * so that a test can later tell which contents a file holds. Dialogs opened meanwhile reach one
 * lambda, which notes their names and steers them through the hooks a test has set. TearDown takes
 * the substitutes away and closes the databases before the base class finishes.
 */
#pragma once
// An installation of two small companies taking part in the active fair, the clock at 3 March
// 09:05, the zip window run through its own timer on that clock and the choosers answered by
// the test.

#include "ZipFixture.h"

#include "backup/DYNAZIPFORM1.h"
#include "backup/ModuleZip.h"
#include "base/ModuloFinestre.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Clock.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"
#include "setup/Modulo_Conf.h"

#include <QDialog>

#include <functional>
#include <memory>

class BackupTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        dao::setBusyTimeout(50);
        scope_ = std::make_unique<platform::ClockScope>(&clock);
        ModuleZip::Azzera();
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) {
            aperti << d.objectName();
            if (auto* z = dynamic_cast<DYNAZIPFORM1*>(&d)) {
                // Moving the clock by the window's own wait makes this one direct call run the
                // action, with no event loop. dopoZip then acts before the caller learns the
                // result.
                clock.advance(DYNAZIPFORM1::kAttesaMs);
                z->Timer1_Timer();
                if (dopoZip) dopoZip();
                return z->result();
            }
            // With no scelta set, a chooser counts as cancelled, so the test does not hang on it.
            if (scelta)
                scelta(d);
            else
                d.reject();
            return d.result();
        });
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Lanificio Uno", 0, {{"A", "Uomo"}, {"B", "Donna"}});
        testsupport::AggiungiAzienda("02", "Filatura Due", 1, {{"C", "Cotone"}});
        fiera = testsupport::AggiungiFiera("Milano Unica", "20240301");
        testsupport::AggiungiVoce(fiera, "01", "A", "I24");
        testsupport::AggiungiVoce(fiera, "01", "B", "I24");
        testsupport::AggiungiVoce(fiera, "02", "C", "I24");
        testsupport::ImpostaFieraAttiva(fiera);
        for (const char* a : {"01", "02"}) {
            Segna(testsupport::CreaDatabaseAzienda(a), QStringLiteral("azienda ") + a);
        }
        Segna(Configurazione(), "prima");
    }
    void TearDown() override {
        Modulo_Conf::ImpostaGuastoPerTest({});
        ModuloFinestre::ImpostaEsecutore({});
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        gDbCondiviso.close();
        scope_.reset();
        RootedTest::TearDown();
    }

    static QString Azienda(const QString& codice) {
        return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\Azienda") + codice + QStringLiteral("\\kalmir.mdb"));
    }
    static QString Configurazione() { return platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()); }

    // A marker row of our own in any database, to tell its contents apart.
    static void Segna(const QString& db, const QString& testo) {
        dao::Database d = dao::Database::open(db);
        // SELECT INTO creates the table with a row already in it; the DELETE clears that one or an
        // earlier marker, so one row remains.
        if (!d.hasTable("Segno")) d.execute("SELECT 'x' AS testo INTO Segno");
        d.execute("DELETE FROM Segno");
        d.execute("INSERT INTO Segno (testo) VALUES (?)", {testo});
    }
    static QString Segno(const QString& db) {
        dao::Database d = dao::Database::open(db, dao::OpenOptions{});
        return d.scalar("SELECT testo FROM Segno").toString();
    }

    platform::ManualClock clock{QDateTime(QDate(2024, 3, 3), QTime(9, 5))};
    std::function<void(QDialog&)> scelta;
    std::function<void()> dopoZip;
    QStringList aperti;
    int fiera = 0;

private:
    std::unique_ptr<platform::ClockScope> scope_;
};
