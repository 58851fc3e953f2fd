// The order window's dialogs on full master data: 20,000 articles with 500,000 price rows and
// 50,000 customers with 100,000 orders of the active fair. Times the order-line dialog from its
// opening with an article picked to the price shown, and the order search (its lists, then a
// search by customer and by date).
//
//   build/bench/orderentry_bench

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "orderentry/frmRigaOrdine.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "orders/RicercaOrdini.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kClienti = 50000;
constexpr int kArticoli = 20000;
constexpr int kPrezzi = 500000;  // 25 per article: 5 price lists x 5 colour types
constexpr int kOrdini = 100000;
constexpr int kGiri = 15;

QString Percorso(const QString& nome) {
    return platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO\\") + nome);
}

// Statements over the numbers 1..n.
QString Numeri(int n) {
    return QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ").arg(n);
}

double Mediana(const std::function<void()>& passo) {
    std::vector<double> ms;
    for (int i = 0; i < kGiri; ++i) {
        QElapsedTimer t;
        t.start();
        passo();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void Prepara() {
    QDir().mkpath(Percorso("Azienda01"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Configurazione), Percorso("configurazione.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Terminal), Percorso("terminal.mdb"));
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), Percorso("Azienda01\\kalmir.mdb"));
    ModuleMain::AggiornaDatabaseTerminale(ModuleMain::PercorsoDatabaseTerminale());
    ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda("01"));
    {
        dao::Database c = dao::Database::open(Percorso("configurazione.mdb"));
        c.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', 'D01', "
                  "'TESSITURA', 0)");
        c.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, ClientiDiversi, "
                  "DataArc, Scadenza) VALUES ('Fiera', '20260110', 'S', 1, 0, ' ', ' ')");
        const int fiera = int(c.lastInsertId());
        for (int l = 1; l <= 5; ++l)
            c.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                      "DescrizioneCollezione) VALUES (?, '01', '  ', ?, 'Collezione')",
                      {fiera, QStringLiteral("L%1").arg(l)});
        c.execute("DELETE FROM ManifestazioneAttiva");
        c.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    dao::Database db = dao::Database::open(Percorso("Azienda01\\kalmir.mdb"));
    dao::Transaction tx(db);
    db.execute(Numeri(kArticoli) +
               "INSERT INTO Articoli (Articolo, Serial, Descrizione) SELECT printf('ART%06d', x), x, "
               "printf('Articolo %d', x) FROM n");
    db.execute(Numeri(kPrezzi) +
               "INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, prezzo, "
               "des_costo) SELECT 'L' || (((x - 1) / 5) % 5 + 1), 'R1', 'EUR', 'MT', (x - 1) / 25 + 1, "
               "char(65 + (x - 1) % 5), '1', printf('%d,%02d', 10 + x % 50, x % 100), '' FROM n");
    db.execute(Numeri(kArticoli) +
               "INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) SELECT printf('ART%06d', x), '001', "
               "'A', '1' FROM n");
    db.execute(Numeri(kClienti) +
               "INSERT INTO Clienti (cliente, ragione_sociale1, ragione_sociale2) SELECT printf('%09d', x), "
               "printf('Cliente %d', x), 'SRL' FROM n");
    for (int i = 1; i <= 40; ++i)
        db.execute("INSERT INTO Agenti (Agente, Nominativo) VALUES (?, ?)",
                   {QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Agente %1").arg(i)});
    db.execute(Numeri(kOrdini) +
               "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
               "DaRettificare) SELECT 1, 'A', x, printf('2026%02d%02d', x % 12 + 1, x % 28 + 1), "
               "printf('%09d', x % 50000 + 1), printf('A%02d', x % 40 + 1), x % 7 = 0 FROM n");
    tx.commit();
    dao::Database t = dao::Database::open(Percorso("terminal.mdb"));
    for (int l = 1; l <= 5; ++l)
        t.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES "
                  "('01', '001', 'Italia', ?, 'R1', 'EUR', 'MT')",
                  {QStringLiteral("L%1").arg(l)});
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Ui::setUnattended(true);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    int righeLog = 0;
    frame::SetLogHook([&](const QString&, const QString&, const QString&) { ++righeLog; });

    QElapsedTimer t;
    t.start();
    Prepara();
    const double riempimento = double(t.elapsed()) / 1000.0;

    gAziendaCorrente = "01";
    gTipoAzienda = "LANIFICIO";
    gComboAziendaCorrente = std::make_shared<ComboAzienda>();
    gComboAziendaCorrente->Azienda = "01";
    for (int l = 1; l <= 5; ++l) gComboAziendaCorrente->AggiungiCollezione(QStringLiteral("L%1").arg(l));
    gComboAziendaCorrente->CaricaComboOrdine();
    gApplicazione->Manifestazione();

    Griglia griglia;
    QString prezzo;
    int voci = 0;
    double tApertura = 0;
    const double tRiga = Mediana([&] {
        QElapsedTimer a;
        a.start();
        frmRigaOrdine d;
        d.FUNZ = "ADD";
        d.codiceArea = "001";
        d.Griglia = &griglia;
        d.Form_Load();
        tApertura += double(a.nsecsElapsed()) / 1e6 / kGiri;
        voci = d.cmbArticolo->count();
        d.cmbArticolo->setCurrentIndex(d.cmbArticolo->findText("ART012345", Qt::MatchStartsWith));
        d.txtSerie_LostFocus();
        d.txtColore->setText("001");
        d.txtColore_LostFocus();
        prezzo = d.Prezzo();
    });

    int clienti = 0, agenti = 0, date = 0;
    const double tListe = Mediana([&] {
        clienti = int(RicercaOrdini::Clienti().size());
        RicercaOrdini::Agenti();
        date = int(RicercaOrdini::Date().size());
    });
    const double tClienti = Mediana([&] { clienti = int(RicercaOrdini::Clienti().size()); });
    const double tAgenti = Mediana([&] { agenti = int(RicercaOrdini::Agenti().size()); });
    const double tDate = Mediana([&] { date = int(RicercaOrdini::Date().size()); });
    size_t perCliente = 0, perData = 0;
    const double tCliente = Mediana([&] {
        RicercaOrdini::Filtro f;
        f.CodiceCliente = "000012345";
        perCliente = RicercaOrdini::Cerca(f).size();
    });
    const double tData = Mediana([&] {
        RicercaOrdini::Filtro f;
        f.Data = "05/03/2026";
        f.DaRettificare = true;
        perData = RicercaOrdini::Cerca(f).size();
    });

    std::printf("orderentry_bench: %d articles, %d price rows, %d customers, %d orders (filled in %.1f s)\n", kArticoli,
                kPrezzi, kClienti, kOrdini, riempimento);
    std::printf("  line dialog: opened, article picked, colour to its price  %8.2f ms  (%d articles, price %s)\n",
                tRiga, voci, qPrintable(prezzo));
    std::printf("    of which the opening with the article list (mean)      %8.2f ms\n", tApertura);
    std::printf("  order search lists (customers, agents, dates)             %8.2f ms  (%d customers, %d dates)\n",
                tListe, clienti, date);
    std::printf("    customers %.2f ms, agents %.2f ms (%d), dates %.2f ms\n", tClienti, tAgenti, agenti, tDate);
    std::printf("  order search by customer                                  %8.2f ms  (%zu orders)\n", tCliente,
                perCliente);
    std::printf("  order search by date and to-be-corrected mark             %8.2f ms  (%zu orders)\n", tData, perData);
    std::printf("  median of %d runs each; %d log lines\n", kGiri, righeLog);
    gApplicazione.Rilascia();
    return prezzo.isEmpty() ? 1 : 0;
}
