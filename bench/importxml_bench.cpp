// The XML master-data import of a large company: 50,000 customers, 20,000 articles and 500,000
// price rows in two exchange files, loaded by the real driver in one run. Prints records per
// second per kind. The records reach the driver through its reader seam, so the figures are those
// of the check, the loaders and the one transaction.
//
//   build/bench/importxml_bench [divisor]

#include "base/Globals.h"
#include "exchange/ModuloArchiviXML.h"
#include "exchange/TracciatiImportXML.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace RecordXML;
using Documento = RecordXML::Azienda;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::Paths::setRoot(dir.path());
    platform::Ui::setResponder([](const platform::UiRequest&) { return platform::UiReply{}; });
    const QString dati = platform::Paths::toHost(QStringLiteral("C:\\KALMIR\\ORVELPRO"));
    QDir().mkpath(dati);
    QFile::copy(schema::EnsureTemplate(schema::DbKind::Configurazione), dati + "/configurazione.mdb");
    QFile::copy(schema::EnsureTemplate(schema::DbKind::Terminal), dati + "/terminal.mdb");
    const int listini = 20;
    {
        dao::Database db = dao::Database::open(dati + "/configurazione.mdb");
        db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('01', '001', "
                   "'Tessitura', 0)");
        db.execute("INSERT INTO Manifestazioni (DescrizioneManifestazione, Data, Sigla, OffertaUnica, ClientiDiversi, "
                   "DataArc, Scadenza) VALUES ('Fiera', '20240110', 'S', 1, 0, ' ', ' ')");
        const int fiera = int(db.lastInsertId());
        for (int l = 1; l <= listini; ++l)
            db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                       "DescrizioneCollezione) VALUES (?, '01', '01', ?, 'C')",
                       {fiera, QStringLiteral("L%1").arg(l, 2, 10, QLatin1Char('0'))});
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    gAziendaCorrente = QStringLiteral("01");
    gApplicazione.get();
    gApplicazione->FileINI().AppIOSDevice = true;
    gApplicazione->FileINI().AppTipoImportazione = 2;
    gApplicazione->FileINI().Save();

    const int scala = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int clienti = 50000 / scala, articoli = 20000 / scala, prezzi = 500000 / scala;

    Documento anagrafici;
    anagrafici.parametri = {{"NUM-LENBARCODEARTICOLO", "6", ""}, {"NUM-LENBARCODEARTSERIE", "6", ""},
                            {"NUM-LENBARCODECLIENTE", "9", ""},  {"NUM-LENBARCODECOLORE", "6", ""},
                            {"NUM-LENBARCODELISTINO", "4", ""}};
    for (int i = 1; i <= clienti; ++i) {
        Cliente c;
        c.codice = QStringLiteral("01%1").arg(i, 7, 10, QLatin1Char('0'));
        c.ragioneSociale1 = QStringLiteral("Cliente %1").arg(i);
        c.agente = "01ABC";
        c.fido = "1234,50";
        c.destinazioni.push_back({"1", "Sede", "Via Roma 1", "20100", "Milano", "MI", "ITALIA"});
        anagrafici.clienti.push_back(c);
    }
    Documento collezioni;
    for (int i = 1; i <= articoli; ++i) {
        Articolo a;
        a.barcode = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        a.codice = QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0'));
        a.descrizione1 = QStringLiteral("Tessuto %1").arg(i);
        a.composizione = "60%WO 40%PA";
        a.pesoGR = "200";
        a.altezzaCM = "150";
        collezioni.articoli.push_back(a);
    }
    for (int l = 1; l <= listini; ++l) {
        Listino ls;
        ls.collezione = QStringLiteral("L%1").arg(l, 2, 10, QLatin1Char('0'));
        ls.area = "ITA";
        ls.divisa = "EUR";
        ls.UM = "MT";
        collezioni.listini.push_back(ls);
    }
    for (int i = 0; i < prezzi; ++i) {
        const int art = i % articoli + 1;
        const int giro = i / articoli;  // one variant per round over the articles
        Listino& ls = collezioni.listini[giro % listini];
        ls.prezzi.push_back({QStringLiteral("ART%1").arg(art, 6, 10, QLatin1Char('0')),
                             QStringLiteral("%1A").arg(giro / listini + 1), "12,50", "", ""});
    }
    // Three runs, one kind each (the price lists need the articles of the run before).
    Documento articoliSoli, listiniSoli;
    articoliSoli.articoli = std::move(collezioni.articoli);
    listiniSoli.listini = std::move(collezioni.listini);
    const QString origine = platform::Paths::toHost(QStringLiteral("C:\\ORIGINE\\"));
    QDir().mkpath(origine);
    const Documento* corrente = nullptr;
    ModuloArchivi::ImpostaLettoreXML([&](const QString&, const QString& filtro) {
        Documento a;
        a.parametri = anagrafici.parametri;
        if (filtro.contains("CLIENTIFORNITORI")) a.clienti = corrente->clienti;
        if (filtro.contains("ARTICOLI")) a.articoli = corrente->articoli;
        if (filtro.contains("LISTINI")) {
            a.listini = corrente->listini;
            if (filtro.contains("TESTATELISTINI"))
                for (Listino& l : a.listini) l.prezzi.clear();
        }
        return std::vector<Documento>{a};
    });
    bool esito = true;
    auto corsa = [&](const Documento& documento) {
        corrente = &documento;
        QFile f(QDir(origine).filePath("master.xml"));
        f.open(QIODevice::WriteOnly);
        f.close();
        QElapsedTimer t;
        t.start();
        esito = ModuloArchivi::ImportaArchiviDaXML(QStringLiteral("C:\\ORIGINE\\"), false) && esito;
        return t.nsecsElapsed() / 1e9;
    };
    const double tClienti = corsa(anagrafici);
    const double tArticoli = corsa(articoliSoli);
    const double tListini = corsa(listiniSoli);

    dao::Database db = dao::Database::open(dati + "/Azienda01/kalmir.mdb");
    const int nClienti = db.scalar("SELECT count(*) FROM Clienti").toInt();
    const int nArticoli = db.scalar("SELECT count(*) FROM Articoli").toInt();
    const int nPrezzi = db.scalar("SELECT count(*) FROM Articoli_In_Listino").toInt();
    db.close();
    std::printf("customers:  %d + %d destinations in %.2f s = %.0f records/s\n", nClienti, clienti, tClienti,
                (nClienti + clienti) / tClienti);
    std::printf("articles:   %d in %.2f s = %.0f records/s\n", nArticoli, tArticoli, nArticoli / tArticoli);
    std::printf("price rows: %d in %d lists in %.2f s = %.0f records/s\n", nPrezzi, listini, tListini,
                nPrezzi / tListini);
    std::printf("whole:      %.0f records/s%s\n", (nClienti + clienti + nArticoli + nPrezzi) / (tClienti + tArticoli + tListini),
                esito ? "" : " (a run FAILED)");
    std::fflush(stdout);
    gApplicazione.Rilascia();
    return (esito && nClienti == clienti && nArticoli == articoli && nPrezzi == prezzi) ? 0 : 1;
}
