/*
 * Prepares the databases the order tests run on and offers short ways to fill them. SetUp creates
 * the shared databases, brings the terminal one up to date, then creates and updates company 01
 * and keeps its path in aziendaPath. The helpers write through connections of their own, so their
 * rows are stored by the time the code under test opens the files.
 */
#pragma once
// One selling company "01" with its database brought to the current layout and the shared
// databases of the data folder, with ways to put rows in them.

#include "schema/ModuleMainSchema.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QStringList>

#include <ostream>

// GoogleTest finds this through the namespace of QString, so it has to stay in the global one.
// With it a failed comparison shows quoted text instead of a list of characters.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class OrdiniTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        ModuleMain::AggiornaDatabaseTerminale(ModuleMain::PercorsoDatabaseTerminale());
        aziendaPath = creaAzienda("01");
    }

    // A company database on the current layout; answers its host path.
    QString creaAzienda(const QString& codice) {
        const QString h = testsupport::CreaDatabaseAzienda(codice);
        ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda(codice));
        return h;
    }

    // Opens a new connection at each call, so a test reads what has been committed. Keep the
    // result in a variable when several statements must share a transaction.
    dao::Database azienda() const { return dao::Database::open(aziendaPath); }
    dao::Database terminale() const {
        return dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()));
    }
    void inAzienda(const QString& sql, const QVariantList& p = {}) const { azienda().execute(sql, p); }
    void inTerminale(const QString& sql, const QVariantList& p = {}) const { terminale().execute(sql, p); }

    void articolo(const QString& codice, int serial, const QString& descrizione) const {
        inAzienda("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES (?, ?, ?)",
                  {codice, serial, descrizione});
    }
    // The single blanks stand for no colour type and no cost code. Grouping, currency and unit
    // default to the same values as in area(), so the two rows match.
    void prezzo(const QString& listino, int serial, const QString& prezzo, const QString& tipo = " ",
                const QString& costo = " ", const QString& raggr = "R1", const QString& divisa = "EUR",
                const QString& um = "MT") const {
        inAzienda(
            "INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
            "prezzo, des_costo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '')",
            {listino, raggr, divisa, um, serial, tipo, costo, prezzo});
    }
    void area(const QString& azienda, const QString& codice, const QString& descrizione,
              const QString& collezione, const QString& raggr = "R1", const QString& divisa = "EUR",
              const QString& um = "MT") const {
        inTerminale(
            "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES "
            "(?, ?, ?, ?, ?, ?, ?)",
            {azienda, codice, descrizione, collezione, raggr, divisa, um});
    }

    // Renames the company 01 and sets its type; the application object reads them afresh.
    void datiAzienda(const QString& nome, int tipologia = 0) const {
        testsupport::Configurazione()
            .execute("UPDATE Aziende SET RagioneSociale = ?, [Tipologia Azienda] = ? WHERE Azienda = '01'",
                     {nome, tipologia});
        gApplicazione.Rilascia();
    }

    QString aziendaPath;
};
