#pragma once
// An installation for the customer tests: three companies in the active fair, each with its
// company database brought up to date, customers added by plain rows, modal dialogs answered by a
// queue of scripted actions.

#include "archives/Globals.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"
#include "support/Installazione.h"
#include "support/Dialoghi.h"
#include "support/RootedTest.h"

#include <QDialog>
#include <QFile>

#include <sqlite3.h>

#include <deque>
#include <functional>
#include <map>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace clienti {

using namespace Qt::StringLiterals;

using testsupport::Dialoghi;

class ClientiTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        archivi::ResetGlobals();
        dao::setBusyTimeout(200);
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) { return dialoghi.esegui(d); });
        testsupport::PreparaDatabaseCondivisi();
        ModuleMain::AggiornaDatabaseConfigurazione(testsupport::Dati(u"configurazione.mdb"_s));
        testsupport::AggiungiAzienda(u"01"_s, u"Lanificio Uno"_s, 0, {{u"A"_s, u"Uomo"_s}, {u"B"_s, u"Donna"_s}});
        testsupport::AggiungiAzienda(u"02"_s, u"Filatura Due"_s, 1, {{u"C"_s, u"Cotone"_s}});
        testsupport::AggiungiAzienda(u"03"_s, u"Tessuti Tre"_s, 2);
        for (const char* a : {"01", "02", "03"}) {
            testsupport::CreaDatabaseAzienda(QString::fromLatin1(a));
            ModuleMain::AggiornaDatabaseAzienda(testsupport::Dati(u"Azienda%1\\kalmir.mdb"_s.arg(QLatin1String(a))));
        }
        gAziendaCorrente = u"01"_s;
        gLineaCorrente = u"  "_s;
    }
    void TearDown() override {
        EXPECT_TRUE(dialoghi.vuota()) << "azioni rimaste in coda";
        ModuloFinestre::ImpostaEsecutore({});
        archivi::ResetGlobals();
        dao::setBusyTimeout(3000);
        RootedTest::TearDown();
    }

    // The active fair with entries "company|line|collection".
    int Fiera(const QStringList& voci, bool clientiPerLinea = false) {
        const int fiera = testsupport::AggiungiFiera(u"Fiera"_s, u"20240110"_s, u"20991231"_s, clientiPerLinea);
        for (const QString& v : voci) {
            const QStringList p = v.split(u'|');
            testsupport::AggiungiVoce(fiera, p[0], p.value(1, u"  "_s), p.value(2, u"C1"_s));
        }
        testsupport::ImpostaFieraAttiva(fiera);
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        return fiera;
    }

    static dao::Database Azienda(const QString& codice) {
        return dao::Database::open(
            platform::Paths::toHost(testsupport::Dati(u"Azienda%1\\kalmir.mdb"_s.arg(codice))));
    }
    static dao::Database Configurazione() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati(u"configurazione.mdb"_s)));
    }

    // A customer row with the given columns (the rest Null); answers its Serial.
    static int Cliente(const QString& azienda, const std::map<QString, QVariant>& campi) {
        QStringList nomi, segni;
        QVariantList valori;
        for (const auto& [n, v] : campi) {
            nomi << n;
            segni << u"?"_s;
            valori << v;
        }
        dao::Database db = Azienda(azienda);
        db.execute(u"INSERT INTO Clienti (%1) VALUES (%2)"_s.arg(nomi.join(u", "_s), segni.join(u", "_s)), valori);
        return int(db.lastInsertId());
    }
    // A customer of the ordinary kind: code = ledger account + sub-account.
    static int Cliente(const QString& azienda, const QString& mastro, const QString& sotconto, const QString& rs1,
                       const std::map<QString, QVariant>& altri = {}) {
        std::map<QString, QVariant> campi{{u"cliente"_s, mastro + sotconto},
                                          {u"mastro"_s, mastro},
                                          {u"sotconto"_s, sotconto},
                                          {u"ragione_sociale1"_s, rs1},
                                          {u"ragione_sociale2"_s, u""_s}};
        for (const auto& [n, v] : altri) campi[n] = v;
        return Cliente(azienda, campi);
    }
    // One column of the customer with this code, "<null>" for Null, "<nessuno>" without the row.
    static QString Campo(const QString& azienda, const QString& codice, const QString& campo) {
        dao::Database db = Azienda(azienda);
        dao::Recordset rs = db.openRecordset(u"SELECT %1 FROM Clienti WHERE cliente = ?"_s.arg(campo), {codice},
                                             dao::RecordsetType::Snapshot);
        if (rs.eof()) return u"<nessuno>"_s;
        return dao::isNull(rs.value(0)) ? u"<null>"_s : rs.value(0).toString();
    }
    static int ContaClienti(const QString& azienda) {
        return Azienda(azienda).scalar(u"SELECT COUNT(*) FROM Clienti"_s).toInt();
    }
    static void Contatore(const QVariant& numero) {
        dao::Database db = Configurazione();
        db.execute(u"DELETE FROM ProgressivoClienti"_s);
        db.execute(u"INSERT INTO ProgressivoClienti (Numero) VALUES (?)"_s, {numero});
    }
    static QString ValoreContatore() {
        const QVariant v = Configurazione().scalar(u"SELECT Numero FROM ProgressivoClienti"_s);
        return dao::isNull(v) ? u"<null>"_s : v.toString();
    }
    static void Collega(const QString& azienda, const QString& cliente, int gruppo) {
        Configurazione().execute(
            u"INSERT INTO CollegamentoAnagrafici (Azienda, Cliente, Raggruppamento, Linea) VALUES (?, ?, ?, '  ')"_s,
            {azienda, cliente, gruppo});
    }

    // A fault planted in a company database: a trigger that refuses a kind of write. The database
    // layer creates no triggers, so it is written straight into the file.
    static void Guasto(const QString& azienda, const QString& sql) {
        sqlite3* db = nullptr;
        const QByteArray percorso =
            platform::Paths::toHost(testsupport::Dati(u"Azienda%1\\kalmir.mdb"_s.arg(azienda))).toUtf8();
        ASSERT_EQ(sqlite3_open(percorso.constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    static bool Vero(const QString& valore) { return valore == u"1"_s || valore.compare(u"true"_s, Qt::CaseInsensitive) == 0; }

    // Actions here may leave a dialog open; only the order of the dialogs is checked.
    Dialoghi dialoghi{false};
};

}  // namespace clienti
