// The confirmation's margins and the engine's error box, a customer missing from the archive, and
// a confirmation in the sixth customer language with its destination, reference and operator.

#include "OrderPrintFixture.h"

#include "base/Globals.h"
#include "platform/Ui.h"
#include "platform/report/Report.h"
#include "support/Installazione.h"
#include "support/TestoPdf.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace {

// A word of a PDF page with the top left corner of its box, in points, as pdftotext -bbox gives it.
struct Parola {
    QString testo;
    double x = -1;
    double y = -1;
};

QList<Parola> Parole(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    QList<Parola> parole;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        parole.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return parole;
}

Parola Cerca(const QList<Parola>& parole, const QString& testo) {
    for (const Parola& p : parole)
        if (p.testo == testo) return p;
    return {};
}

class ConfermaStampaTest : public OrderPrintTest {
protected:
    void OrdineSemplice(const QString& serie, int numero, const QString& cliente = "C001") {
        Ordine(serie, numero, cliente);
        Riga(serie, numero, 1, "FLANELLA", "101", "MT", 120, "12,50", "7");
    }
    // The PDF of the print that ran last.
    QString UltimoPdf() const {
        const QStringList f = ModuloOrdine::FileStampati();
        return f.isEmpty() ? QString() : f.last();
    }
    void ScriviModello(const QString& nome, const QByteArray& testo) {
        ModuloOrdine::InstallaReport();
        QFile f(QDir(ModuloOrdine::CartellaReport()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
};

// Top and bottom from the print parameters (centimetres, halves to even in twips); 0 keeps the
// template's own, and left and right are always the template's.
TEST_F(ConfermaStampaTest, MarginiDaiParametriOppureDelModello) {
    ModuloOrdine::InstallaReport();
    int l0 = 0, r0 = 0, t0 = 0, b0 = 0;
    {
        const int job = report::OpenPrintJob(ModuloOrdine::TrovaReport("OFFSTD.RPT"));
        ASSERT_NE(job, 0);
        report::GetMargins(job, l0, r0, t0, b0);
        report::ClosePrintJob(job);
    }
    struct Caso {
        const char* nome;
        double top, bottom;
        int twipsTop, twipsBottom;  // what the job prints with
    };
    const Caso casi[] = {
        {"both from the template", 0, 0, t0, b0},
        {"top 1.5 cm is 850 twips", 1.5, 0, 850, b0},
        {"bottom 5 cm", 0, 5, t0, 2835},
    };
    OrdineSemplice("A", 50);
    Parola primaRiferimento, piedeRiferimento;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Parametri([&](ParametriStampa& p) {
            p.Top = c.top;
            p.BOTTOM = c.bottom;
        });
        ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 50, 1, true));
        EXPECT_TRUE(ui->messageBoxes().isEmpty());
        const auto parole = Parole(UltimoPdf());
        const Parola prima = Cerca(parole, "TESSITURA");     // the letterhead, at the top margin
        const Parola piede = Cerca(parole, "Condizioni");    // the page footer, on the bottom margin
        ASSERT_GE(prima.y, 0);
        ASSERT_GE(piede.y, 0);
        if (primaRiferimento.y < 0) {
            primaRiferimento = prima;
            piedeRiferimento = piede;
            continue;
        }
        // Points are twentieths of twips.
        EXPECT_NEAR(prima.y - primaRiferimento.y, (c.twipsTop - t0) / 20.0, 0.6);
        EXPECT_NEAR(piedeRiferimento.y - piede.y, (c.twipsBottom - b0) / 20.0, 0.6);
        EXPECT_NEAR(prima.x, primaRiferimento.x, 0.1) << "the left margin is the template's";
    }
}

// The engine's error is told in words in its box (the template named, no engine text), titled
// "ERRORE IN FASE DI STAMPA !!!", OK alone, no icon, system-modal; the engine's own text goes to
// the log. A job without error shows none.
TEST_F(ConfermaStampaTest, ErroreDelMotoreNelSuoBox) {
    ScriviModello("ROTTO.RPT", "questo non e' un modello\n");
    const QString rotto = ModuloOrdine::TrovaReport("ROTTO.RPT");
    ASSERT_FALSE(rotto.isEmpty());
    EXPECT_FALSE(ModuloOrdine::StampaReport(rotto, 1, 0, 0));
    const QString testo = report::GetErrorText(0).trimmed();
    ASSERT_FALSE(testo.isEmpty());
    ASSERT_EQ(ui->messageBoxes().size(), 1);
    const auto box = ui->messageBoxes()[0];
    EXPECT_EQ(box.text, "Il modello di stampa ROTTO.RPT non e' leggibile.");
    EXPECT_FALSE(box.text.contains("caused an error")) << box.text.toStdString();
    EXPECT_EQ(logLines.filter(testo).size(), 1) << logLines.join('\n').toStdString();
    EXPECT_EQ(box.title, "ERRORE IN FASE DI STAMPA !!!");
    EXPECT_EQ(box.style, platform::vbOKOnly | platform::vbSystemModal);

    // For a caller that shows its own box the text waits, unshown.
    ui->clear();
    {
        const ModuloOrdine::ErroriAlChiamante alChiamante;
        EXPECT_FALSE(ModuloOrdine::StampaReport(rotto, 1, 0, 0));
    }
    EXPECT_TRUE(ui->messageBoxes().isEmpty());
    EXPECT_EQ(ModuloOrdine::UltimoErroreStampa(), "Il modello di stampa ROTTO.RPT non e' leggibile.");

    ui->clear();
    OrdineSemplice("A", 51);
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 51, 1, true));
    EXPECT_TRUE(ui->messageBoxes().isEmpty());
    EXPECT_TRUE(ModuloOrdine::UltimoErroreStampa().isEmpty());
}

// The confirmation's folder is made at its first print, as every other print's is; one that
// cannot be made stops the print with a box that says how to make it, and no engine error.
TEST_F(ConfermaStampaTest, CartellaDelleStampeCreataOSpiegata) {
    OrdineSemplice("A", 52);
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE\\CONFERME\\OGGI");
    gApplicazione->FileINI().Load();
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 52, 1, true));
    EXPECT_TRUE(ui->messageBoxes().isEmpty());
    EXPECT_EQ(QFileInfo(UltimoPdf()).absolutePath(), stampe + "/CONFERME/OGGI");
    EXPECT_TRUE(testsupport::TestoPdf(UltimoPdf()).contains("FLANELLA"));

    QFile blocco(stampe + "/BLOCCO");
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE\\BLOCCO\\OGGI");
    gApplicazione->FileINI().Load();
    EXPECT_FALSE(ModuloOrdine::StampaOrdine(fiera, "A", 52, 1, true));
    ASSERT_EQ(ui->messageBoxes().size(), 1);
    EXPECT_TRUE(ui->messageBoxes()[0].text.startsWith(
        "La cartella delle stampe C:\\STAMPE\\BLOCCO\\OGGI non esiste e non si puo' creare.\nCrearla"))
        << ui->messageBoxes()[0].text.toStdString();
}

// An order whose customer is not in the archive hands the line preparation no language: the
// size captions of a garment order stay blank, where an Italian customer gets "Tgl.".
TEST_F(ConfermaStampaTest, ClienteMancanteSenzaLingua) {
    Ditta("CONFEZIONI MODA", 3);
    Esegui("INSERT INTO Taglie (Codice, Taglia1, Taglia2, Taglia3) VALUES ('T1', '44', '46', '48')");
    Esegui("UPDATE Articoli SET CodiceTaglia = 'T1'");
    struct Caso {
        const char* cliente;
        const char* didascalia;
    };
    const Caso casi[] = {{"C001", "Tgl."}, {"NESSUNO", ""}};
    int numero = 60;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cliente);
        Ordine("A", numero, c.cliente);
        Riga("A", numero, 1, "FLANELLA", "NERO", "44", 2, "100,00");
        ModuloOrdine::StampaOrdine(fiera, "A", numero, 1, true);
        const QStringList righe = Righe("Codice, Taglia1", "TR_Taglie");
        ASSERT_FALSE(righe.isEmpty());
        QString didascalia = righe[0].section('|', 1);
        if (didascalia == "<null>") didascalia.clear();
        EXPECT_EQ(didascalia.trimmed(), c.didascalia);
        ++numero;
    }
}

// Customer language 6: the captions of its column, the destination block, the customer's
// reference and the operator (kept when the terminal type is not 1 and operators are managed).
TEST_F(ConfermaStampaTest, LinguaSeiConDestinazioneRiferimentoEOperatore) {
    Esegui("UPDATE Clienti SET Lingua = '6'");
    Esegui("INSERT INTO Destinazioni (Cliente, destinazione, RagioneSociale, Indirizzo, cap, Localita, Provincia, "
           "Nazione) VALUES ('C001', 'D', 'MAGAZZINO NORD', 'Via Lago 3', '22100', 'COMO', 'CO', 'ITALIA')");
    testsupport::ScriviImpostazione("TipoTerm", "2");
    testsupport::ScriviImpostazione("GestioneCodiceOperatore", "1");
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    OrdineSemplice("A", 70);
    Esegui("UPDATE TestateOrdiniFiera SET CodiceDestinazione = 'D', RiferimentoCliente = 'PO-4471', "
           "CodiceOperatore = '07' WHERE Numero = 70");
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 70, 1, true));
    const QString testo = PdfText(UltimoPdf());
    for (const char* atteso : {"Messrs :", "Order N.", "Delivery To:", "MAGAZZINO NORD", "Via Lago 3",
                               "Referencia Shopper: PO-4471", "Opr. 07"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    EXPECT_FALSE(testo.contains("Spett.le")) << "no Italian caption";
}

}  // namespace
