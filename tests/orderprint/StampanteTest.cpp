// Where a confirmation goes: a missing printer told in the user's language with the setting that
// chooses another, a reprint into a PDF file of its own, and the work folders of prints that a
// killed program left behind.

#include "OrderPrintFixture.h"

#include "base/Traduzione.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace {

// An environment variable set for one test and put back after it.
class Ambiente {
public:
    Ambiente(const char* nome, const QByteArray& valore)
        : nome_(nome), prima_(qgetenv(nome)), cera_(qEnvironmentVariableIsSet(nome)) {
        qputenv(nome, valore);
    }
    ~Ambiente() {
        if (cera_)
            qputenv(nome_, prima_);
        else
            qunsetenv(nome_);
    }

private:
    const char* nome_;
    QByteArray prima_;
    bool cera_;
};

class StampanteTest : public OrderPrintTest {
protected:
    void OrdineStampabile(const QString& serie, int numero) {
        Ordine(serie, numero);
        Riga(serie, numero, 1, "FLANELLA", "101", "MT", 120, "12,50", "7");
    }
    QStringList Pdf() const { return QDir(stampe).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    static QByteArray Leggi(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(StampanteTest, SenzaStampanteLoDiceNellaLinguaDellUtente) {
    // No print server answers: the machine has no default printer, whatever it is set up with.
    const Ambiente cups("CUPS_SERVER", root().toUtf8() + "/nessun-server-cups.sock");
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a default printer is still known";
    struct Caso {
        int lingua;
        QString stampante;  // the setting
        QString testo;
        QString titolo;
    };
    const Caso casi[] = {
        {1, "",
         "Nessuna stampante predefinita in questo computer.\nIndicare in Orvel.ini, sezione GENERAL, alla "
         "voce "
         "Stampante il nome di una stampante oppure una cartella in cui salvare le stampe come file PDF.",
         "ERRORE IN FASE DI STAMPA !!!"},
        {2, "",
         "There is no default printer on this computer.\nIn Orvel.ini, section GENERAL, set Stampante to the "
         "name of a "
         "printer or to a folder where the prints are saved as PDF files.",
         "PRINTING ERROR !!!"},
        {4, "",
         "Auf diesem Computer ist kein Standarddrucker eingerichtet.\nIn Orvel.ini, Abschnitt GENERAL, bei "
         "Stampante "
         "den Namen eines Druckers oder einen Ordner angeben, in dem die Ausdrucke als PDF-Dateien "
         "gespeichert werden.",
         "DRUCKFEHLER !!!"},
        {3, "Ufficio-Laser-9",
         "Imprimante non disponible : Ufficio-Laser-9\nDans Orvel.ini, section GENERAL, indiquer à la clé "
         "Stampante le "
         "nom d'une imprimante ou un dossier où enregistrer les impressions en fichiers PDF.",
         "ERREUR D'IMPRESSION !!!"},
    };
    OrdineStampabile("A", 30);
    const QString prima = Stampato("A", 30);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.lingua);
        gLinguaUtente = c.lingua;
        ModuleMain::CaricaDizionario();
        testsupport::ScriviImpostazione("Stampante", c.stampante);
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        ui->clear();
        EXPECT_FALSE(ModuloOrdine::StampaOrdine(fiera, "A", 30, 1, true));
        ASSERT_EQ(ui->messageBoxes().size(), 1);
        EXPECT_EQ(ui->messageBoxes()[0].text, c.testo);
        EXPECT_EQ(ui->messageBoxes()[0].title, c.titolo);
        // Nothing printed: the order is not marked, no file appears.
        EXPECT_EQ(Stampato("A", 30), prima);
        EXPECT_TRUE(Pdf().isEmpty());
    }
}

TEST_F(StampanteTest, UnaRistampaNonSovrascriveLaStampaPrecedente) {
    OrdineStampabile("A", 31);
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 31, 1, true));
    ASSERT_EQ(Pdf().size(), 1);
    const QString primo = Pdf()[0];
    const QByteArray contenuto = Leggi(stampe + "/" + primo);
    ASSERT_FALSE(contenuto.isEmpty());
    // The order changes before it is printed again: the first file must still be what it was.
    Riga("A", 31, 2, "CREPE", "B'22", "MT", 35.5, "18,00");
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 31, 1, true));
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 31, 1, true));
    const QString base = QString("%1_A_31_OFFSTD_1").arg(fiera);
    EXPECT_EQ(Pdf(), (QStringList{base + "-2.pdf", base + "-3.pdf", base + ".pdf"}));
    EXPECT_EQ(Leggi(stampe + "/" + primo), contenuto);
    EXPECT_EQ(ModuloOrdine::FileStampati(), QStringList{stampe + "/" + base + "-3.pdf"});
    EXPECT_TRUE(PdfText(stampe + "/" + base + "-3.pdf").contains("CREPE"));
    EXPECT_FALSE(PdfText(stampe + "/" + primo).contains("CREPE"));
}

// The work folders of this program in the temporary folder: one of a process that ended is
// removed at start; those of running processes, links and other programs' folders stay.
TEST_F(StampanteTest, CartelleDiLavoroAbbandonateRimosseAllAvvio) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const Ambiente temporanea("TMPDIR", tmp.path().toUtf8());

    // A print makes its folder under this process's id.
    OrdineStampabile("A", 32);
    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 32, 1, true));
    const QString mia = QFileInfo(ModuloOrdine::DatabaseLavoroStampa()).absolutePath();
    EXPECT_TRUE(QFileInfo(mia).fileName().startsWith(
        QString("orvelpro-stampa-%1-").arg(QCoreApplication::applicationPid())))
        << mia.toStdString();

    // The id of a process that has ended, and one that runs.
    const qint64 pidMorto = [] {
        QProcess p;
        p.start("true", {});
        p.waitForStarted(10000);
        const qint64 id = p.processId();
        p.waitForFinished(10000);
        return id;
    }();
    ASSERT_GT(pidMorto, 0);
    QProcess vivo;
    vivo.start("sleep", {"60"});
    ASSERT_TRUE(vivo.waitForStarted(10000));
    ASSERT_GT(vivo.processId(), 0);

    auto cartella = [&](const QString& nome) {
        const QString p = tmp.filePath(nome);
        EXPECT_TRUE(QDir().mkpath(p + "/sotto"));
        QFile f(p + "/sotto/workdb.mdb");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return p;
    };
    const QString abbandonata = cartella(QString("orvelpro-stampa-%1-a1B2c3").arg(pidMorto));
    const QString inUso = cartella(QString("orvelpro-stampa-%1-d4E5f6").arg(vivo.processId()));
    const QString altroProgramma = cartella(QString("altro-stampa-%1-g7H8i9").arg(pidMorto));
    QTemporaryDir fuori;
    const QString bersaglio = fuori.filePath("da-tenere");
    QDir().mkpath(bersaglio);
    const QString collegamento = tmp.filePath(QString("orvelpro-stampa-%1-link00").arg(pidMorto));
    ASSERT_TRUE(QFile::link(bersaglio, collegamento));

    EXPECT_EQ(ModuloOrdine::RimuoviCartelleLavoroAbbandonate(), 1);
    EXPECT_FALSE(QFileInfo::exists(abbandonata));
    EXPECT_TRUE(QFileInfo::exists(inUso));
    EXPECT_TRUE(QFileInfo::exists(mia));
    EXPECT_TRUE(QFileInfo::exists(altroProgramma));
    EXPECT_TRUE(QFileInfo(collegamento).isSymLink());
    EXPECT_TRUE(QFileInfo(bersaglio).isDir());

    vivo.kill();
    vivo.waitForFinished(10000);
}

}  // namespace
