#pragma once
// A company "01" with its upgraded kalmir.mdb on a temporary drive root, and small writers of
// articles, price lists, colours and links for the article tests.

#include "archives/GlobaliArticoli.h"
#include "base/ModuloFinestre.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"
#include "support/Copione.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QDialog>

#include <sqlite3.h>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class ArticoliTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        archivi::ResetGlobaliArticoli();
        testsupport::PreparaDatabaseCondivisi();
        Azienda(0, QStringLiteral("Lanificio Uno"));
    }
    void TearDown() override {
        archivi::ResetGlobaliArticoli();
        RootedTest::TearDown();
    }

    // Company 01 of the type and name given, its database made afresh and upgraded.
    void Azienda(int tipologia, const QString& nome) {
        testsupport::AggiungiAzienda(QStringLiteral("01"), nome, tipologia);
        percorso = testsupport::CreaDatabaseAzienda(QStringLiteral("01"));
        ModuleMain::AggiornaDatabaseAzienda(percorso);
        gAziendaCorrente = QStringLiteral("01");
    }
    // The current company's lookup lists, holding these collections.
    static void Collezioni(const QStringList& codici) {
        auto combo = std::make_shared<ComboAzienda>();
        combo->Azienda = gAziendaCorrente;
        for (const QString& c : codici) combo->AggiungiCollezione(c);
        gComboAziendaCorrente = combo;
    }
    void Lunghezza(const QString& l) { gApplicazione->FileINI().AppLungBarcodeArticolo = l; }

    dao::Database db() { return dao::Database::open(percorso); }

    void Articolo(const QString& codice, int serial, const QString& d1 = QString(), const QString& d2 = QString(),
                  const QVariant& esteso = QVariant()) {
        db().execute("INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, SerialEsteso) VALUES "
                     "(?, ?, ?, ?, ?)",
                     {codice, serial, d1, d2, esteso});
    }
    void Listino(const QString& coll, const QString& divisa = QStringLiteral("EUR"),
                 const QString& codice = QStringLiteral("0001")) {
        db().execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) VALUES "
                     "(?, ?, 'R1', ?, 'MT', 'Gruppo')",
                     {codice, coll, divisa});
    }
    // A write the engine refuses, put straight into the file: how the tests make a step fail.
    void Grilletto(const QString& sql) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(percorso.toUtf8().constData(), &h), SQLITE_OK);
        char* errore = nullptr;
        const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &errore);
        EXPECT_EQ(rc, SQLITE_OK) << (errore ? errore : "");
        sqlite3_free(errore);
        sqlite3_close(h);
    }
    int Conta(const QString& sql, const QVariantList& p = {}) { return db().scalar(sql, p).toInt(); }
    QVariant Valore(const QString& sql, const QVariantList& p = {}) { return db().scalar(sql, p); }

    QString percorso;
};

