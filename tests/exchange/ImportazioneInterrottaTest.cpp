// An import killed at the sales-area rebuild, before its commit, or after it around the settings,
// and the program started again: data, sales areas, parameters and settings are all as before or
// all imported, and nothing of the run is left beside the live files.

#include "importxml_fixture.h"
#include "server_fixture.h"

#include "archives/ModuloArchivi.h"
#include "exchange/importazione/GiornaleImportazione.h"
#include "support/Figlio.h"
#include "support/Sosta.h"

#include <csignal>

namespace {

struct Arresto {
    const char* punto;
    bool importato;        // the commit happened: the restart finishes the run
    const char* riavvio;   // what the restart says; empty before the journal was written
};

void PrintTo(const Arresto& a, std::ostream* os) {
    *os << a.punto;
}

const Arresto kArresti[] = {{"aree", false, ""},
                            {"commit", false, "annullata"},
                            {"impostazioni", true, "completata"},
                            {"configurazione", true, "completata"}};

void ControllaRiavvio(const Arresto& a, const QString& riavvio) {
    if (QString::fromLatin1(a.riavvio).isEmpty())
        EXPECT_TRUE(riavvio.isEmpty()) << riavvio.toStdString();
    else
        EXPECT_TRUE(riavvio.contains(QString::fromLatin1(a.riavvio))) << riavvio.toStdString();
}

// The run in a child process killed at the point: nothing after it runs, no destructor, no rollback.
void UccisoA(const QString& punto, const std::function<void()>& importa) {
    gDbCondiviso.close();
    EXPECT_EXIT(
        {
            if (punto == QLatin1String("aree"))
                ModuloArchivi::ImpostaGuastoAreePerTest([] { std::raise(SIGKILL); });
            ModuloArchivi::ImpostaArrestoImportazionePerTest([punto](const QString& p) {
                if (p == punto) std::raise(SIGKILL);
            });
            importa();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
}

// What the run could leave beside the settings and the journal.
QStringList Avanzi() {
    QStringList avanzi;
    const QFileInfo giornale(ModuloArchivi::PercorsoGiornaleImportazione());
    for (const QString& n : QDir(giornale.absolutePath()).entryList({"importazione.giornale*", "~orvel.importazione.giornale*"}, QDir::Files))
        avanzi << n;
    for (const QString& n : QDir(platform::Paths::toHost(gPercorsoDati)).entryList({"Orvel.ini.*", "~orvel.Orvel.ini.*"}, QDir::Files))
        avanzi << n;
    return avanzi;
}

Rec Testata(const QString& listino, const QString& raggr, const QString& divisa, const QString& numero) {
    return Rec(129).at(0, listino).at(5, raggr).at(12, divisa).at(17, "MT").at(79, "Area " + raggr).at(125, numero);
}

}  // namespace

class TracciatiInterrottiTest : public ScambioTest, public ::testing::WithParamInterface<Arresto> {
protected:
    void Collezioni(const std::vector<Rec>& testate) {
        Org("f314", testate);
        Org("f315", {Rec(49).at(19, "000001").at(25, "1").at(26, "A").at(27, "00010,00").at(45, "0001"),
                     Rec(49).at(19, "000002").at(25, "1").at(26, "A").at(27, "00012,00").at(45, "0002")});
        Org("a300", {Rec(325).at(0, "ART1").at(18, "1"), Rec(325).at(0, "ART2").at(18, "2")});
        Org("a062", {Rec(32).at(0, "ART1").at(18, "ROSSO")});
        Org("a063", {Rec(21).at(0, "SERIE1").at(12, "800001")});
        Org("f316", {Rec(14).at(0, "A1").at(5, "01").at(7, "AG1").at(12, "NO")});
    }
    // The alphanumeric series of a063 are allowed for the company in the fair.
    void SerieAmmesse() {
        ModuleMain::CaricaParametriGenerali(fiera, "01");
        gParametriGenerali.GestioneSerieAlfanumeriche = true;
        gParametriGenerali.Update();
        gDbCondiviso.close();
    }
};

TEST_P(TracciatiInterrottiTest, AlRiavvioTuttoPrimaOTuttoImportato) {
    const Arresto a = GetParam();
    SerieAmmesse();
    Collezioni({Testata("A1", "ITA", "EUR", "0001"), Testata("B2", "EXP", "USD", "0002")});
    ASSERT_TRUE(ModuloArchivi::ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false));
    const QString vecchio = firma();
    Collezioni({Testata("A1", "ITA", "EUR", "0001"), Testata("B2", "ITA", "EUR", "0002"),
                Testata("B2", "EXP", "USD", "0003")});

    UccisoA(a.punto, [this] { ModuloArchivi::ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false); });
    ControllaRiavvio(a, ModuloArchivi::CompletaImportazioneInterrotta());
    const QString dopo = firma();
    EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(", ").toStdString();

    // The same files imported without a kill: the new state to compare with.
    ASSERT_TRUE(ModuloArchivi::ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false));
    const QString nuovo = firma();
    ASSERT_NE(vecchio, nuovo);
    EXPECT_EQ(dopo, a.importato ? nuovo : vecchio);
    EXPECT_TRUE(ModuloArchivi::CompletaImportazioneInterrotta().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Arresti, TracciatiInterrottiTest, ::testing::ValuesIn(kArresti));

// A failure (not a kill) once the journal is written: the run stops, nothing of it is left.
TEST_F(TracciatiInterrottiTest, GuastoDopoIlGiornaleNonLasciaNulla) {
    SerieAmmesse();
    Collezioni({Testata("A1", "ITA", "EUR", "0001"), Testata("B2", "EXP", "USD", "0002")});
    ASSERT_TRUE(ModuloArchivi::ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false));
    const QString vecchio = firma();
    Collezioni({Testata("A1", "ITA", "EUR", "0001"), Testata("B2", "ITA", "EUR", "0002")});
    ModuloArchivi::ImpostaArrestoImportazionePerTest([](const QString& p) {
        if (p == QLatin1String("commit")) throw dao::Error(dao::errLockedByUser, "bloccato");
    });
    EXPECT_FALSE(ModuloArchivi::ImportaArchiviDaTracciati("COLLEZIONI", Origine(), false));
    EXPECT_EQ(firma(), vecchio);
    EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(", ").toStdString();
    EXPECT_EQ(boxTexts().size(), 1);
}

class XMLInterrottiTest : public ImportaXMLTest, public ::testing::WithParamInterface<Arresto> {};

// The barcode lengths of Orvel.ini go with the data: 8 before, 6 imported, never a mix.
TEST_P(XMLInterrottiTest, AlRiavvioTuttoPrimaOTuttoImportato) {
    const Arresto a = GetParam();
    Precedente();
    DueFile();
    const QString vecchio = stato();
    ASSERT_TRUE(vecchio.contains("IOSLungBarcodeArticolo=8"));

    UccisoA(a.punto, [this] { Importa(); });
    // The temporary file of a save of the new settings cut by a kill, as a file system without
    // unnamed temporary files keeps it; the restart removes it with the journal.
    if (QFileInfo::exists(ModuloArchivi::PercorsoGiornaleImportazione())) {
        QFile f(platform::Paths::toHost(gPercorsoDati + "\\Orvel.ini.nuovo.k3Jx9Q"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[GENERAL]\r\nIOSLungBarcodeArt");
    }
    ControllaRiavvio(a, ModuloArchivi::CompletaImportazioneInterrotta());
    const QString dopo = stato();
    EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(", ").toStdString();

    ASSERT_TRUE(Importa()) << boxTexts().join("\n").toStdString();
    const QString nuovo = stato();
    ASSERT_TRUE(nuovo.contains("IOSLungBarcodeArticolo=6"));
    // The re-import draws new serials; every other value must agree.
    static const QRegularExpression serial("Serial=\\d+");
    const QStringList d = QString(dopo).remove(serial).split('\n'),
                      atteso = QString(a.importato ? nuovo : vecchio).remove(serial).split('\n');
    for (int i = 0; i < std::min(d.size(), atteso.size()); ++i)
        ASSERT_EQ(d[i], atteso[i]) << "riga " << i;
    EXPECT_EQ(d.size(), atteso.size());
}

INSTANTIATE_TEST_SUITE_P(Arresti, XMLInterrottiTest, ::testing::ValuesIn(kArresti));

// An import paused in another program once its journal is written, before its commit, and the
// server started meanwhile: the start leaves the running import's journal and new settings alone,
// and the import then ends with data and settings all imported.
TEST_F(XMLInterrottiTest, UnAvvioLasciaStareLImportazioneInCorso) {
    Precedente();
    DueFile();
    ASSERT_TRUE(stato().contains("IOSLungBarcodeArticolo=8"));
    gDbCondiviso.close();
    testsupport::Sosta sosta;
    ModuloArchivi::ImpostaArrestoImportazionePerTest([&sosta](const QString& p) {
        if (p == QLatin1String("commit")) sosta.Qui();
    });
    bool importato = false;
    testsupport::Figlio importazione([&] { importato = Importa(); }, [&] { ::_exit(importato ? 0 : 1); });
    ModuloArchivi::ImpostaArrestoImportazionePerTest({});
    ASSERT_TRUE(sosta.Raggiunta()) << "the import never reached its commit";

    const QString giornale = ModuloArchivi::PercorsoGiornaleImportazione();
    const QString registro = QDir(platform::Paths::programDir()).filePath("OrvelproSRV.log");
    const auto lasciato = [&] {
        QFile f(registro);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("lasciato");
    };
    ServerUccisoQuando(root(), [&] { return !QFileInfo::exists(giornale) || lasciato(); });
    EXPECT_TRUE(QFileInfo::exists(giornale)) << "the running import's journal";

    sosta.Riprendi();
    ASSERT_TRUE(importazione.Pronto());
    const int esito = importazione.Continua();
    EXPECT_TRUE(WIFEXITED(esito) && WEXITSTATUS(esito) == 0) << esito;
    EXPECT_TRUE(stato().contains("IOSLungBarcodeArticolo=6")) << "the import's settings with its data";
    EXPECT_TRUE(Avanzi().isEmpty()) << Avanzi().join(", ").toStdString();
}
