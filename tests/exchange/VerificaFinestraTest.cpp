// The window naming the origin of the check, and the archives window's import entries.

#include "ScambioFixture.h"

#include "support/Foto.h"

#include "archives/frmArchivi.h"
#include "exchange/FinestreScambio.h"
#include "exchange/importazione/frmImportazione.h"
#include "exchange/importazione/frmVerTrac.h"
#include "base/Traduzione.h"
#include "support/Installazione.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

class VerTracTest : public ScambioTest {
protected:
    void SetUp() override {
        ScambioTest::SetUp();
        auto& ini = gApplicazione->FileINI();
        ini.AppPathImportazione = "C:\\PRIMA\\";
        ini.AppZipFormat = true;
        ini.Save();
    }
};

TEST_F(VerTracTest, ConfermaSalvaChiudiNo) {
    struct Caso {
        const char* nome;
        std::optional<QString> cartella;  // the browser's answer
        bool conferma;                    // else the window is closed
        QString origine;                  // saved afterwards
        bool annullata;
    };
    const QString scelta = host("C:\\NUOVA\\x");
    const Caso casi[] = {
        {"senza cambi", std::nullopt, true, "C:\\PRIMA\\", false},
        {"scelta e conferma", QFileInfo(scelta).absolutePath(), true, "c:\\NUOVA\\", false},
        {"scelta e chiudi", QFileInfo(scelta).absolutePath(), false, "C:\\PRIMA\\", true},
        {"radice del dischetto", host("A:\\x").section('/', 0, -2) + "/", true, "A:\\", false},
    };
    for (const Caso& c : casi) {
        gApplicazione.Rilascia();  // saves the settings it holds
        testsupport::ScriviImpostazione("ImportPath", "C:\\PRIMA\\");
        gApplicazione.get();
        frmVerTrac f;
        EXPECT_EQ(f.lblOrigine->text(), "C:\\PRIMA\\") << c.nome;
        EXPECT_TRUE(f.chkZIP->isChecked()) << c.nome;
        ui->answerText(c.cartella);
        f.Command1->click();
        if (c.conferma) f.cmdOK->click();
        else f.cmdCancel->click();
        EXPECT_EQ(testsupport::LeggiImpostazione("ImportPath").compare(c.origine, Qt::CaseInsensitive), 0)
            << c.nome << " " << testsupport::LeggiImpostazione("ImportPath").toStdString();
        EXPECT_EQ(gSceltaAnnullata, c.annullata) << c.nome;
        EXPECT_EQ(f.result(), c.conferma ? QDialog::Accepted : QDialog::Rejected) << c.nome;
    }
}

// Closing the window other than through "Conferma" cancels the check.
TEST_F(VerTracTest, ChiusuraDellaFinestraAnnulla) {
    frmVerTrac f;
    Foto(f, "frmVerTrac");
    f.chkZIP->setChecked(false);
    f.show();
    f.close();
    EXPECT_TRUE(gSceltaAnnullata);
    EXPECT_EQ(testsupport::LeggiImpostazione("ImportZipFormat").toLower(), "true");
}

class PannelloImportazione : public ScambioTest {
protected:
    void SetUp() override {
        ScambioTest::SetUp();
        exchange::RegistraFinestre();
    }
};

TEST_F(PannelloImportazione, VoceVisibileSecondoIlTipo) {
    const std::pair<int, bool> casi[] = {{0, false}, {1, true}, {2, false}, {9, true}};
    for (const auto& [tipo, verifica] : casi) {
        gApplicazione->FileINI().AppTipoImportazione = tipo;
        frmArchivi f;
        f.ApriImportazione();
        if (tipo == 1) Foto(f, "frmArchivi_importazione");
        EXPECT_EQ(f.cmdImportazione[1]->isVisibleTo(&f), verifica) << tipo;
        EXPECT_TRUE(f.cmdImportazione[2]->isVisibleTo(&f)) << tipo;
    }
}

TEST_F(PannelloImportazione, VerificaDopoLaSceltaDellOrigine) {
    gApplicazione->FileINI().AppTipoImportazione = 1;
    Org("a050", {Rec(69)});
    frmArchivi f;
    // Cancelled: no check runs, the flag is cleared.
    dialoghi.push_back([](QDialog& d) { d.reject(); });
    f.cmdImportazione[1]->click();
    EXPECT_EQ(aperti, QStringList{"frmVerTrac"});
    EXPECT_FALSE(gSceltaAnnullata);
    EXPECT_TRUE(boxTexts().isEmpty());
    // Confirmed: the check runs on the origin just saved and ends in the viewer.
    dialoghi.push_back([this](QDialog& d) {
        auto& v = dynamic_cast<frmVerTrac&>(d);
        v.lblOrigine->setText(Origine());
        v.chkZIP->setChecked(false);
        v.cmdOK->click();
    });
    dialoghi.push_back([](QDialog& d) { d.reject(); });
    ui->answer(platform::vbYes);
    ui->answer(platform::vbYes);
    f.cmdImportazione[1]->click();
    EXPECT_EQ(aperti, (QStringList{"frmVerTrac", "frmVerTrac", "frmVerifica"}));
    EXPECT_EQ(boxTexts().size(), 2);
}

// The warehouse copy is not there (no program registered it): the window says so, and which
// setting chooses an import that is, in the user's language; no company is asked for and nothing
// is imported.
TEST_F(PannelloImportazione, DataWareHouseNonDisponibileLoDiceNellaFinestra) {
    frmArchivi::RegistraCopiaDataWareHouse({});
    const std::pair<int, QString> casi[] = {
        {1,
         "Importazione dal DataWareHouse KALMIR non disponibile.\n"
         "Scegliere ESTERNA o XML in Configurazione di Sistema, Sistema, Modalita' di Importazione Dati."},
        {2,
         "Import from the KALMIR data warehouse is not available.\n"
         "Choose ESTERNA or XML in System Configuration, System, Data Import Mode."},
    };
    gApplicazione->FileINI().AppTipoImportazione = 0;
    for (const auto& [lingua, testo] : casi) {
        gLinguaUtente = lingua;
        ModuleMain::CaricaDizionario();
        ui->clear();
        logLines.clear();
        aperti.clear();
        frmArchivi f;
        f.cmdImportazione[2]->click();
        EXPECT_TRUE(aperti.isEmpty()) << aperti.join(",").toStdString();
        EXPECT_EQ(boxTexts(), QStringList{testo});
        EXPECT_TRUE(logLines.join("\n").contains("Copia dal DataWareHouse non disponibile"));
    }
}

// As the program registers it, "Importazione Dati" with the warehouse import type runs the copy
// from the warehouse, which without its parameter file says so and changes nothing.
TEST_F(PannelloImportazione, DataWareHouseCopiaRegistrataDalProgramma) {
    gApplicazione->FileINI().AppTipoImportazione = 0;
    frmArchivi f;
    f.cmdImportazione[2]->click();
    EXPECT_EQ(boxTexts(), QStringList{"Attenzione File di Parametri per DataWareHouse non Trovato !!"});
    EXPECT_FALSE(logLines.join("\n").contains("Copia dal DataWareHouse non disponibile"));
}

TEST_F(PannelloImportazione, ImportazioneDopoLaSceltaDellAzienda) {
    gApplicazione->FileINI().AppTipoImportazione = 1;
    frmArchivi f;
    dialoghi.push_back([](QDialog& d) { d.reject(); });
    f.cmdImportazione[2]->click();
    EXPECT_TRUE(aperti.contains("frmImportazione")) << aperti.join(",").toStdString();
    EXPECT_EQ(gAziendaCorrente, "01");
}

}  // namespace
