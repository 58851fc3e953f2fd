// The XML master-data import of a large company: 50,000 customers, 20,000 articles and 500,000
// price rows, written here as real exchange files and loaded by the real driver and document
// reader, one run per kind (each run reads its file once, as the import does). Prints records per
// second per kind, and how much of each run the reading of the file took.
//
//   build/bench/importxml_bench [divisor] [articles]   (the second word: the articles' run alone, to profile it)

#include "base/Globals.h"
#include "exchange/importazione/ModuloArchiviXML.h"
#include "exchange/importazione/ModuloArchiviXMLLettura.h"
#include "exchange/importazione/TracciatiImportXML.h"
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

#include "../tests/exchange/importxml_documento.h"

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
    // A default-built reply goes back for each request, so the import never stops for an answer.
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
        // The collections L01 to L20 must agree with the codes given to the price lists further
        // down; both loops run to listini.
        for (int l = 1; l <= listini; ++l)
            db.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                       "DescrizioneCollezione) VALUES (?, '01', '01', ?, 'C')",
                       {fiera, QStringLiteral("L%1").arg(l, 2, 10, QLatin1Char('0'))});
        db.execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (?)", {fiera});
    }
    gAziendaCorrente = QStringLiteral("01");
    gApplicazione.get();
    // The settings are changed and saved before the first run, so all the runs work under the same
    // ones.
    gApplicazione->FileINI().AppIOSDevice = true;
    gApplicazione->FileINI().AppTipoImportazione = 2;
    gApplicazione->FileINI().Save();

    // atoi gives 0 for text that is not a number, and max lifts 0 and negative values to 1, so
    // such an argument means the full size.
    const int scala = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int clienti = 50000 / scala, articoli = 20000 / scala, prezzi = 500000 / scala;

    Documento anagrafici;
    // The lengths agree with the codes built below: six digits for an article's barcode, nine
    // characters for a customer ("01" and seven digits).
    anagrafici.parametri = {{"NUM-LENBARCODEARTICOLO", "6", ""}, {"NUM-LENBARCODEARTSERIE", "6", ""},
                            {"NUM-LENBARCODECLIENTE", "9", ""},  {"NUM-LENBARCODECOLORE", "6", ""},
                            {"NUM-LENBARCODELISTINO", "4", ""}};
    for (int i = 1; i <= clienti; ++i) {
        Cliente c;
        c.codice = QStringLiteral("01%1").arg(i, 7, 10, QLatin1Char('0'));
        c.ragioneSociale1 = QStringLiteral("Cliente %1").arg(i);
        c.agente = "01ABC";
        c.fido = "1234,50";
        // One destination per customer, so the number of customers also serves as the number of
        // destinations in the report.
        c.destinazioni.push_back({"1", "Sede", "Via Roma 1", "20100", "Milano", "MI", "ITALIA"});
        anagrafici.clienti.push_back(c);
    }
    Documento collezioni;
    for (int i = 1; i <= articoli; ++i) {
        Articolo a;
        a.barcode = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        // The price rows name their article by this code, not by the barcode, so both places must
        // format it alike.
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
    // Here i starts at 0. At full size, i = 400,000 gives article 1 and round 20, which falls on
    // list 0 with variant "2A"; i = 0 gave the same article and list with "1A". The 25 rounds
    // therefore produce no duplicate price.
    for (int i = 0; i < prezzi; ++i) {
        const int art = i % articoli + 1;
        const int giro = i / articoli;  // one variant per round over the articles
        // A reference, so the row lands in the list itself and not in a copy. It stays valid
        // because the vector of lists does not grow in this loop.
        Listino& ls = collezioni.listini[giro % listini];
        ls.prezzi.push_back({QStringLiteral("ART%1").arg(art, 6, 10, QLatin1Char('0')),
                             QStringLiteral("%1A").arg(giro / listini + 1), "12,50", "", ""});
    }
    // Three runs, one kind each (the price lists need the articles of the run before).
    Documento articoliSoli, listiniSoli;
    // Each file is imported by itself, so each document needs its own copy of the parameters.
    articoliSoli.parametri = listiniSoli.parametri = anagrafici.parametri;
    // Moved, not copied, so the large vectors exist only once. After these two lines collezioni
    // must not be read for its contents.
    articoliSoli.articoli = std::move(collezioni.articoli);
    listiniSoli.listini = std::move(collezioni.listini);
    const QString origine = platform::Paths::toHost(QStringLiteral("C:\\ORIGINE\\"));
    QDir().mkpath(origine);
    // The reader is timed on its own as well, each reading counted.
    double tLettura = 0;
    // Wraps the real reader and adds the time of each call to tLettura. The lambda holds a
    // reference to that local, so it has to be replaced before main ends.
    ModuloArchivi::ImpostaLettoreXML([&](const QString& percorso, RecordXML::Deposito& deposito) {
        QElapsedTimer t;
        t.start();
        auto azienda = ModuloArchivi::LeggiFileXML(percorso, deposito);
        tLettura += t.nsecsElapsed() / 1e9;
        return azienda;
    });
    bool esito = true;
    // Times are in seconds; lettura is a part of totale, not an addition to it.
    struct Tempo {
        double totale, lettura;
        qint64 byte;
    };
    // The three files are written first and the records dropped: the runs start from a heap as
    // the program's own, not one holding the benchmark's half a million records.
    auto scrivi = [&](Documento& documento, const QString& nome) {
        QFile f(QDir(dir.path()).filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(importxml::Documento(documento));
        documento = Documento();
        return f.fileName();
    };
    const QString fClienti = scrivi(anagrafici, "clienti.xml");
    const QString fArticoli = scrivi(articoliSoli, "articoli.xml");
    const QString fListini = scrivi(listiniSoli, "listini.xml");
    // Imports one file as master.xml and returns its times. The folder is emptied first because
    // QFile::copy does not overwrite, and a master.xml left over would be imported again. The
    // clock starts after the copy, so the preparation is not timed.
    auto corsa = [&](const QString& file) {
        QDir(origine).removeRecursively();
        QDir().mkpath(origine);
        QFile::copy(file, QDir(origine).filePath("master.xml"));
        const qint64 byte = QFileInfo(file).size();
        // Reset for each run, otherwise the reading time of the earlier files would be added in.
        tLettura = 0;
        QElapsedTimer t;
        t.start();
        // The import stands left of &&, so it still runs after an earlier failure, and one failure
        // keeps esito false to the end.
        esito = ModuloArchivi::ImportaArchiviDaXML(QStringLiteral("C:\\ORIGINE\\"), false) && esito;
        return Tempo{t.nsecsElapsed() / 1e9, tLettura, byte};
    };
    // Any second word will do, but the divisor must come before it: "1 x" runs the articles alone
    // at full size.
    const bool soloArticoli = argc > 2;
    // A run that is left out counts as one second, which keeps the division in riga away from
    // zero.
    const Tempo tClienti = soloArticoli ? Tempo{1, 0, 0} : corsa(fClienti);
    // Has to come before the price lists, whose rows refer to these articles.
    const Tempo tArticoli = corsa(fArticoli);
    const Tempo tListini = soloArticoli ? Tempo{1, 0, 0} : corsa(fListini);
    // Takes the timing lambda out while tLettura, which it refers to, is still alive.
    ModuloArchivi::ImpostaLettoreXML({});

    dao::Database db = dao::Database::open(dati + "/Azienda01/kalmir.mdb");
    const int nClienti = db.scalar("SELECT count(*) FROM Clienti").toInt();
    const int nArticoli = db.scalar("SELECT count(*) FROM Articoli").toInt();
    const int nPrezzi = db.scalar("SELECT count(*) FROM Articoli_In_Listino").toInt();
    db.close();
    // The size is divided by 1,048,576, so MB here means 1024 x 1024 bytes. The qPrintable pointer
    // lasts until printf has returned, which is why it is used inside the call.
    auto riga = [](const char* tipo, int record, const QString& cosa, const Tempo& t) {
        std::printf("%-11s %7d %s in %6.2f s = %6.0f records/s  (file %.1f MB read in %.2f s)\n", tipo,
                    record, qPrintable(cosa), t.totale, record / t.totale, t.byte / 1048576.0, t.lettura);
    };
    // The customers are counted in the database, the destinations taken from the number written.
    riga("customers:", nClienti + clienti, QStringLiteral("(%1 + %2 destinations)").arg(nClienti).arg(clienti),
         tClienti);
    riga("articles:", nArticoli, QString(), tArticoli);
    riga("price rows:", nPrezzi, QStringLiteral("in %1 lists").arg(listini), tListini);
    const double totale = tClienti.totale + tArticoli.totale + tListini.totale;
    std::printf("whole:      %.0f records/s%s\n", (nClienti + clienti + nArticoli + nPrezzi) / totale,
                esito ? "" : " (a run FAILED)");
    std::fflush(stdout);
    gApplicazione.Rilascia();
    // Both signals are needed: the import's own result, and row counts equal to what was written.
    return (esito && nClienti == clienti && nArticoli == articoli && nPrezzi == prezzi) ? 0 : 1;
}
