// The customer searches and saves on full company databases: three companies of 50,000 customers
// each in the active fair. Times the name, sub-account and key searches of one company, the
// all-company search, the look-up of a mobile customer by its id, a new customer's save, opening
// the card (new and change), the search dialog and a hit list of 1,000 rows.
//
//   build/bench/clienti_bench

#include "archives/CSearchClient.h"
#include "archives/Globals.h"
#include "archives/ModuloClienti.h"
#include "archives/frmClientiTrovati.h"
#include "archives/frmNewClient.h"
#include "archives/frmSearchClient.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Customers in each company. The search texts in main are chosen to match codes and names
// generated from 1 to this number.
constexpr int kClienti = 50000;
const QStringList kAziende = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};

// Keeps the Windows form of the path, which the search and the database upgrades are given. Dati
// gives the host form, used for the dao and QDir calls.
QString Windows(const QString& nome) {
    return QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + nome;
}
QString Dati(const QString& nome) {
    return platform::Paths::toHost(Windows(nome));
}

// Adds the customers with one statement in one transaction. Customer 7 becomes 'Verdi Srl 7' (7 %
// 5 is 2, 7 % 7 is 0) with sub-account C000007, key K00007 and id dev7-NEW7. The single arg() call
// replaces only the lowest-numbered marker, %1, and leaves the printf patterns as they are.
void Riempi(const QString& azienda) {
    dao::Database db = dao::Database::open(Dati("Azienda" + azienda + "\\kalmir.mdb"));
    dao::Transaction tx(db);
    // Names from a few words, so some searches hit many rows and some few.
    db.execute(QStringLiteral(
                   "WITH RECURSIVE seq(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM seq WHERE x < %1) "
                   "INSERT INTO Clienti (cliente, Mastro, Sotconto, keyrag, Attivita, ragione_sociale1, "
                   "ragione_sociale2, indirizzo, cap, Localita, Provincia, Nazione, Classe1, cint, banca_app2, "
                   "CodiceIPOD) SELECT printf('01C%06d', x), '01', printf('C%06d', x), printf('K%05d', x % 99999), "
                   "'ATT', printf('%s %s %d', CASE x % 5 WHEN 0 THEN 'Rossi' WHEN 1 THEN 'Bianchi' WHEN 2 THEN "
                   "'Verdi' WHEN 3 THEN 'Tessitura' ELSE 'Lanificio' END, CASE x % 7 WHEN 0 THEN 'Srl' ELSE "
                   "'Spa' END, x), '', 'Via Roma 1', '13900', 'Biella', 'BI', 'ITALIA', 'A1', '  ', ' ', "
                   "printf('dev%d-NEW%d', x % 50, x) FROM seq")
                   .arg(kClienti));
    tx.commit();
    db.close();
}

// Best of five runs, in milliseconds.
double Tempo(const std::function<void()>& lavoro) {
    // The work really runs five times, so anything it changes is changed five times. Taking the
    // minimum drops slower runs, such as a first one with cold caches.
    std::vector<double> tempi;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        lavoro();
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(tempi.begin(), tempi.end());
}

// A search that returns false counts as 0 rows, and its result list is then not read.
int Righe(CSearchClient& s) {
    return s.SEARCH() ? s.SearchResult.Count() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nobody is there to answer, so the interface is put in unattended mode before any form or
    // search runs.
    platform::Ui::setUnattended(true);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    frame::SetLogHook([](const QString&, const QString&, const QString&) {});
    QDir().mkpath(Dati(""));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), Dati("configurazione.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), Dati("terminal.mdb"));
    {
        dao::Database db = dao::Database::open(Dati("configurazione.mdb"));
        for (const QString& a : kAziende)
            db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES (?, ?, ?, 0)",
                       {a, "D" + a, "Azienda " + a});
        db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, "
                   "ClientiDiversi, DataArc) VALUES ('Fiera', '20240110', 'S', 1, 0, ' ')");
        // Read straight after the fair's own insert, since the inserts below would change the last
        // id.
        const int fiera = int(db.lastInsertId());
        for (const QString& a : kAziende) {
            db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                       "DescrizioneCollezione) VALUES (?, ?, '  ', 'C1', 'Collezione')",
                       {fiera, a});
            // Account '01' is the one the generated customers carry and the one the new customer
            // is saved under below, so each company needs it for this fair.
            db.execute("INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
                       "DescrizioneMastro, Serie, NumeroPartenza) VALUES (?, ?, '01', '  ', 'Clienti', 'A', 1)",
                       {a, fiera});
        }
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    ModuleMain::AggiornaDatabaseConfigurazione(Windows("configurazione.mdb"));
    for (const QString& a : kAziende) {
        QDir().mkpath(Dati("Azienda" + a));
        dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), Dati("Azienda" + a + "\\kalmir.mdb"));
        // The upgrade runs on the fresh template copy, before Riempi adds the rows, so it never
        // has to work through 50,000 customers.
        ModuleMain::AggiornaDatabaseAzienda(Windows("Azienda" + a + "\\kalmir.mdb"));
        Riempi(a);
    }
    // The current company is chosen before the parameters are loaded.
    gAziendaCorrente = QStringLiteral("01");
    ModuleMain::CaricaParametri();

    // Each run gets a new search object, so no criterion of an earlier search is carried into the
    // next one.
    auto ricerca = [] {
        CSearchClient s;
        s.DatabaseName = Windows("Azienda01\\kalmir.mdb");
        return s;
    };
    int righe = 0;
    std::printf("clienti_bench: %lld companies x %d customers\n", static_cast<long long>(kAziende.size()),
                kClienti);
    // Prints righe, which the timed work sets through its capture. This works because Tempo is an
    // argument of the call and so has finished before the body here reads the count.
    auto riga = [&](const char* nome, double ms) {
        std::printf("  %-46s %8.1f ms  (%d rows)\n", nome, ms, righe);
    };
    // Generated names that start this way belong to numbers that are 2 modulo 5 and 0 modulo 7,
    // written with a leading 1: 112, 147, 182 and so on.
    riga("SEARCH name begins with (\"Verdi Srl 1\")", Tempo([&] {
             CSearchClient s = ricerca();
             s.ragioneSociale = "Verdi Srl 1";
             s.Initial = true;
             righe = Righe(s);
         }));
    // Initial is left alone here, so the text may stand anywhere in the name. 'Bianchi Srl 126' is
    // one that fits, apart from the case of its letters.
    riga("SEARCH name contains (\"srl 12\")", Tempo([&] {
             CSearchClient s = ricerca();
             s.ragioneSociale = "srl 12";
             righe = Righe(s);
         }));
    // The generated sub-accounts beginning with this text are C012300 to C012399, one hundred
    // customers.
    riga("SEARCH sub-account (\"C0123\")", Tempo([&] {
             CSearchClient s = ricerca();
             s.SotConto = "C0123";
             righe = Righe(s);
         }));
    // Ten generated keys begin with this text, K43210 to K43219.
    riga("SEARCH search key (\"K4321\")", Tempo([&] {
             CSearchClient s = ricerca();
             s.Keyrag = "K4321";
             righe = Righe(s);
         }));
    // The three databases were filled with the same rows, so each company has the same candidates
    // for this text.
    riga("all-company search (\"srl 12\", 3 companies)", Tempo([&] {
             CSearchClient s = ricerca();
             s.TutteAziende = true;
             s.ragioneSociale = "srl 12";
             righe = Righe(s);
         }));
    // The id has to agree with the generated pattern: 40007 % 50 is 7, hence dev7. Exactly one
    // customer carries it.
    riga("look-up by CodiceIPOD", Tempo([&] {
             CSearchClient s = ricerca();
             s.codiceIPOD = "dev7-NEW40007";
             righe = Righe(s);
         }));
    // The next work adds to the count instead of setting it, so it must start from 0. Five
    // successful saves make it 5, and leave five more customers in the company's database.
    righe = 0;
    riga("new customer's save (number + row)", Tempo([&] {
             ModuloClienti::SchedaCliente c;
             c.mastro = "01";
             c.ragSoc1 = "Nuovo cliente";
             c.lingua = archivi::LinguaCliente::Italiano;
             righe += ModuloClienti::RegistraNuovo(c, {}).registrato ? 1 : 0;
         }));
    // Form_Load is called directly and the card is never shown. The time covers building the form,
    // loading it and destroying it.
    riga("opening the card, new", Tempo([&] {
             frmNewClient card;
             card.Form_Load();
         }));
    riga("opening the card, change", Tempo([&] {
             frmNewClient card;
             // The mode and the customer's serial are set before Form_Load, which takes no
             // arguments.
             card.MODIFICA = true;
             card.ClienteSerial = 25000;
             card.Form_Load();
         }));
    riga("opening the search dialog", Tempo([&] {
             frmSearchClient d;
             d.Form_Load();
         }));
    // The hit list form is given no search of its own, so the shared one is filled first. The
    // search runs once, outside the timing, and only the form is measured.
    gSearchClient = std::make_shared<CSearchClient>(ricerca());
    // Matches the generated names of every 35th customer ('Rossi Srl 35', 'Rossi Srl 70'), 1,428
    // in the company, if case is ignored.
    gSearchClient->ragioneSociale = "rossi srl";
    gSearchClient->Initial = true;
    righe = Righe(*gSearchClient);
    riga("hit list filled", Tempo([&] {
             frmClientiTrovati l;
             l.Form_Load();
         }));
    // Dropped here while the QApplication and the temporary folder still exist; left alone, the
    // global would be destroyed only after main has returned.
    gSearchClient.reset();
    gApplicazione.Rilascia();
    return 0;
}
