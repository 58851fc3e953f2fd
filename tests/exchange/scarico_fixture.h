#pragma once
// An installation for the order download: companies with their databases, price lists whose
// collections give the lines of the fair, customers, a record file written as the sources write
// it, and an order window to run the download on. The groups handed to the order builder are read
// from the session-log lines the driver writes for each.

#include "orders/OrdiniFixture.h"

#include "base/Globals.h"
#include "exchange/scarico/Scarico.h"
#include "exchange/scarico/ScaricoDriver.h"
#include "exchange/scarico/ScarichiSospesi.h"
#include "model/CORVEL.h"
#include "orderentry/frmOrdine.h"
#include "orders/Globals.h"
#include "orders/Scarico.h"
#include "platform/Paths.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>
#include <vector>

class ScaricoDriverFixture : public OrdiniTest {
protected:
    void SetUp() override {
        OrdiniTest::SetUp();
        // A terminal type that fetches nothing and whose record file holds 54-byte records.
        testsupport::ScriviImpostazione("TipoTerm", "0");
        // These tests look at the grouping alone; the builder has its own tests. The user leaves
        // each order, so no group is kept for the next download.
        scarico::ImpostaCostruttoreOrdine([](frmOrdine& f, const CDMOrdine*) { f.Scarico.OrdineAbbandonato = true; });
    }
    void TearDown() override {
        scarico::ImpostaCostruttoreOrdine({});
        scarico::ImpostaArrestoPerTest({});
        finestra.reset();
        OrdiniTest::TearDown();
    }

    // A selling company with its database (company 01's is made by the base fixture).
    void aziendaFiera(const QString& codice, const std::vector<std::pair<QString, QString>>& linee = {}) {
        testsupport::AggiungiAzienda(codice, QStringLiteral("AZIENDA ") + codice, 0, linee);
        if (!databaseAziende.contains(codice)) databaseAziende[codice] = codice == "01" ? aziendaPath : creaAzienda(codice);
    }
    dao::Database db(const QString& codice) const { return dao::Database::open(databaseAziende.at(codice)); }

    // The active fair; entries are (company, line, collection).
    int fieraAttiva(bool offertaPerLinea, bool clientiDiversiPerLinea,
                    const std::vector<std::tuple<QString, QString, QString>>& voci) {
        const int f = testsupport::AggiungiFiera("FIERA", "20260110", QString(), clientiDiversiPerLinea);
        configurazione().execute("UPDATE Manifestazioni SET OffertaUnica = ? WHERE Manifestazione = ?",
                                 {offertaPerLinea, f});
        for (const auto& [azienda, linea, collezione] : voci) testsupport::AggiungiVoce(f, azienda, linea, collezione);
        testsupport::ImpostaFieraAttiva(f);
        return f;
    }

    // The article serial in the company's price list of that collection, reached from sales area 001.
    void listino(const QString& azienda, const QString& collezione, int serial) {
        db(azienda).execute(
            "INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, prezzo, "
            "des_costo) VALUES (?, 'R1', 'EUR', 'MT', ?, ' ', ' ', '10', '')",
            {collezione, serial});
        const QVariant c = terminale().scalar(
            "SELECT COUNT(*) FROM AreeDiVendita WHERE Azienda = ? AND Codice = '001' AND Collezione = ?",
            {azienda, collezione});
        if (c.toInt() == 0) area(azienda, "001", "ITALIA", collezione);
    }

    void clienteAzienda(const QString& azienda, const QString& codice, const QString& cint = "  ") {
        db(azienda).execute("INSERT INTO Clienti (cliente, mastro, ragione_sociale1, Cint) VALUES (?, 'C1', ?, ?)",
                            {codice, QStringLiteral("CLIENTE ") + codice, cint});
    }

    static RecordR5 scelta(const QString& azienda, int serial, const QString& aziendaCli = "  ",
                           const QString& cliente = "", const QString& qta = "10") {
        RecordR5 r;
        r.Azienda = azienda;
        r.CodiceArea = "001";
        r.AziendaCli = aziendaCli;
        r.Cliente = cliente;
        r.SerialArticolo = serial;
        r.Colore = "ROSSO";
        r.TipoQta = "4";
        r.Qta = qta;
        r.Prezzo = 1500;
        r.Normalizza();
        return r;
    }

    // The record file as a source leaves it; extra bytes follow the whole records.
    void scriviR5(const std::vector<RecordR5>& record, const QByteArray& coda = {}) const {
        QByteArray byte;
        for (const RecordR5& r : record) byte += r.Codifica();
        byte += coda;
        scriviFile(scarico::PercorsoR5(), byte);
    }
    static void scriviFile(const QString& percorso, const QByteArray& byte) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(byte);
    }

    frmOrdine& apri() {
        finestra = std::make_unique<frmOrdine>();
        return *finestra;
    }
    // The desktop download of the record file in place.
    void scarica(bool iosXml = false) { scarico::ScaricoRecord(apri(), iosXml, nullptr); }

    // The groups handed over, as "company/line/rows".
    QStringList gruppi() const {
        QStringList out;
        const QString segno = QStringLiteral("Gruppo consegnato: ");
        for (const QString& l : logLines) {
            const int i = int(l.indexOf(segno));
            if (i < 0) continue;
            out << l.mid(i + segno.size());
        }
        return out;
    }
    static QString gruppo(const QString& azienda, const QString& linea, int righe) {
        return QStringLiteral("azienda %1, linea %2, raggruppamento , righe %3").arg(azienda, linea).arg(righe);
    }

    QStringList staging(const QString& colonne, const QString& percorso = QString()) const {
        dao::Database d = percorso.isEmpty() ? terminale() : dao::Database::open(percorso);
        return testsupport::queryRows(d, "SELECT " + colonne + " FROM Scarico ORDER BY rowid");
    }

    // A statement the database layer does not take (a trigger that refuses a row), run on the file.
    static void sqlDiretto(const QString& percorso, const QString& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(percorso).constData(), &db), SQLITE_OK);
        char* errore = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &errore);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << (errore ? errore : "");
    }

    static dao::Database configurazione() { return testsupport::Configurazione(); }

    // The received files kept for a later download.
    static qsizetype sospesi() { return qsizetype(scarico::Sospesi().size()); }

    std::map<QString, QString> databaseAziende;
    std::unique_ptr<frmOrdine> finestra;
};
