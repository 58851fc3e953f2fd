#pragma once
// The large master data the order benchmarks share: a temporary drive root with the three
// databases from their templates, company 01, its customers, articles and price rows, the small
// tables an order refers to, and the sales areas of terminal.mdb; the active fair with its five
// price lists; a timer giving the median of several runs.

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

// The size given as the first argument (the sanitizer run passes a small one), else the default.
inline int Misura(int argc, char** argv, int predefinita, int minima = 1) {
    return argc > 1 ? std::max(minima, QString::fromLocal8Bit(argv[1]).toInt()) : predefinita;
}

// Host path of a file of the data folder.
inline QString Dati(const QString& nome) {
    return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + nome);
}

// Statements over the numbers 1..n, as seq(x).
inline QString Sequenza(int n) {
    return QStringLiteral("WITH RECURSIVE seq(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM seq WHERE x < %1) ")
        .arg(n);
}

// Median of several runs, in milliseconds.
inline double Mediana(int giri, const std::function<void()>& f) {
    std::vector<double> tempi;
    for (int i = 0; i < giri; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(tempi.begin(), tempi.end());
    return tempi[tempi.size() / 2];
}

// The benchmark's drive root, unattended boxes and a count of the log lines; the databases of
// the data folder from their templates, upgraded, with company 01 "TESSITURA".
struct Ambiente {
    QTemporaryDir dir;
    int righeLog = 0;

    Ambiente() {
        platform::Ui::setUnattended(true);
        platform::Paths::setRoot(dir.path());
        qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
        frame::SetLogHook([this](const QString&, const QString&, const QString&) { ++righeLog; });
        QDir().mkpath(Dati("Azienda01"));
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), Dati("configurazione.mdb"));
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), Dati("terminal.mdb"));
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), Dati("Azienda01\\kalmir.mdb"));
        ModuleMain::AggiornaDatabaseTerminale(ModuleMain::PercorsoDatabaseTerminale());
        ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda("01"));
        dao::Database c = dao::Database::open(Dati("configurazione.mdb"));
        c.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', 'D01', "
                  "'TESSITURA', 0)");
    }
    ~Ambiente() { frame::SetLogHook({}); }
};

// The active fair with company 01's price lists L1..L5; answers its code.
inline int FieraConListini() {
    dao::Database c = dao::Database::open(Dati("configurazione.mdb"));
    c.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, ClientiDiversi, "
              "DataArc, Scadenza) VALUES ('FIERA', '20260110', 'S', 1, 0, ' ', ' ')");
    const int fiera = int(c.lastInsertId());
    for (int l = 1; l <= 5; ++l)
        c.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                  "DescrizioneCollezione) VALUES (?, '01', '  ', ?, 'Collezione')",
                  {fiera, QStringLiteral("L%1").arg(l)});
    c.execute("DELETE FROM ManifestazioneAttiva");
    c.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    return fiera;
}

// Company 01's master data, in the caller's transaction: customers "000000001".. of ledger C1,
// articles "ART000001".. with serials 1.., price rows (25 per article: price lists L1..L5 by
// colour types A..E, cost code 1), the cost code, 40 agents "01A01".., terms "P1".. and carriers
// "S1"..
inline void Anagrafiche(dao::Database& db, int clienti, int articoli, int prezzi) {
    db.execute(Sequenza(clienti) +
               "INSERT INTO Clienti (cliente, Mastro, Sotconto, keyrag, Attivita, ragione_sociale1, ragione_sociale2, "
               "indirizzo, cap, Localita, Provincia, Nazione) SELECT printf('%09d', x), 'C1', printf('%07d', x), "
               "'K', 'A', printf('Cliente %d', x), 'R', 'Via Roma 1', '13900', 'Biella', 'BI', 'ITALIA' FROM seq");
    db.execute(Sequenza(articoli) +
               "INSERT INTO Articoli (Articolo, Serial, Descrizione) SELECT printf('ART%06d', x), x, "
               "printf('Articolo %d', x) FROM seq");
    db.execute(Sequenza(prezzi) +
               "INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, prezzo, "
               "des_costo) SELECT 'L' || (((x - 1) / 5) % 5 + 1), 'R1', 'EUR', 'MT', (x - 1) / 25 + 1, "
               "char(65 + (x - 1) % 5), '1', printf('%d,%02d', 10 + x % 50, x % 100), '' FROM seq");
    db.execute("INSERT INTO CodiciCosto (Codice, Costo_ita, Costo_ing, Costo_ted, Costo_fra, Costo_spa) VALUES "
               "('1', 'Lavato', 'Washed', 'Gewaschen', 'Lave', 'Lavado')");
    for (int i = 1; i <= 40; ++i) {
        db.execute("INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES (?, '1234567A1', ?)",
                   {QStringLiteral("01A%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Agente %1").arg(i)});
        db.execute("INSERT INTO Pagamenti (Pagamento, Descrizione) VALUES (?, ?)",
                   {QStringLiteral("P%1").arg(i), QStringLiteral("Pagamento %1").arg(i)});
        db.execute("INSERT INTO Spedizionieri (Spedizioniere, Nominativo) VALUES (?, ?)",
                   {QStringLiteral("S%1").arg(i), QStringLiteral("Vettore %1").arg(i)});
    }
}

// Sales areas "001".."030" of company 01 in terminal.mdb, each in price lists L1..L5.
inline void AreeDiVendita() {
    dao::Database db = dao::Database::open(Dati("terminal.mdb"));
    dao::Transaction tx(db);
    for (int a = 1; a <= 30; ++a)
        for (int l = 1; l <= 5; ++l)
            db.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) "
                       "VALUES ('01', ?, ?, ?, 'R1', 'EUR', 'MT')",
                       {QStringLiteral("%1").arg(a, 3, 10, QLatin1Char('0')), QStringLiteral("Area %1").arg(a),
                        QStringLiteral("L%1").arg(l)});
    tx.commit();
}

// The mobile company's data folder, for the benchmarks of the mobile documents and the server:
// the databases from their templates, upgraded, with company 01, an active fair of one price list
// C1 and the company's parameters for it. Answers the fair's code.
inline int FieraMobile() {
    QDir().mkpath(Dati("Azienda01"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), Dati("configurazione.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), Dati("terminal.mdb"));
    int fiera = 0;
    {
        dao::Database db = dao::Database::open(Dati("configurazione.mdb"));
        db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', 'K01', "
                   "'Azienda 01', 0)");
        db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, "
                   "ClientiDiversi, DataArc) VALUES ('Fiera', '20240110', 'S', 1, 0, ' ')");
        fiera = int(db.lastInsertId());
        db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                   "DescrizioneCollezione) VALUES (?, '01', '  ', 'C1', 'Collezione')",
                   {fiera});
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    ModuleMain::AggiornaDatabaseConfigurazione(QStringLiteral("C:\\KALMIR\\ORVELPRO\\configurazione.mdb"));
    ModuleMain::AggiornaDatabaseTerminale(QStringLiteral("C:\\KALMIR\\ORVELPRO\\terminal.mdb"));
    {
        dao::Database db = dao::Database::open(Dati("configurazione.mdb"));
        db.execute("INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione) VALUES ('01', ?)",
                   {fiera});
    }
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), Dati("Azienda01\\kalmir.mdb"));
    ModuleMain::AggiornaDatabaseAzienda(QStringLiteral("C:\\KALMIR\\ORVELPRO\\Azienda01\\kalmir.mdb"));
    return fiera;
}

}  // namespace bench
