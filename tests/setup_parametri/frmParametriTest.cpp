/*
 * Checks the general parameters window, which gathers its values from three places: the company's
 * row for the fair, the accounts table and the settings file held in memory by gApplicazione.
 * Tests prepare those sources, select a company, open the window, change controls and confirm,
 * then read back what was stored. Several cases turn on what the window decides by itself:
 * controls hidden by company, terminal or import type, switches that exclude each other, and
 * fields whose text is not a number. Settings must be in place before the window opens, because
 * loading reads them.
 */
#include "FinestraParametriFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <memory>

using namespace testsupport;

namespace {

TEST_F(FinestraParametriTest, LoadsTheStoredRecordAndSavesTheEditsBack) {
    Memorizza("01", [](ParametriGenerali& p) {
        p.CntAreaVendita = true;
        p.CntSerieArticolo = true;
        p.GestioneSerieAlfanumeriche = true;
        p.DescrArticoloSuTerminalino = true;
        p.Obb_Nazione = true;
        p.Esp_Per_agente = true;
        p.TipoStampaOfferta = 1;
        p.CntArticoloColore = 2;
        p.SegnalazioneScelte = 25;
        p.LungMaxTaglio = 1200;
        p.Scaduto1 = 100;
        p.Rappresentazione1 = "*";
        p.Scaduto2 = 500;
        p.Rappresentazione2 = "**";
        p.Rappresentazione3 = "***";
    });
    // The accounts are added with line A first, but the window lists the one with the blank line
    // first, so the order shown is not the order of insertion.
    Conto("01", fiera, "05", "A ", "Italia", "AB", 100);
    Conto("01", fiera, "01", "  ", "Estero", "E", 1);
    Seleziona("01", "Lanificio Uno");
    auto f = Apri();
    EXPECT_TRUE(ui->messageBoxes().isEmpty());  // the series warning is not shown on loading
    EXPECT_TRUE(f->windowTitle().endsWith(" Lanificio Uno"));
    EXPECT_TRUE(f->Par_AreaVendita->isChecked());
    EXPECT_TRUE(f->Par_CntSerie->isChecked());
    EXPECT_FALSE(f->Par_TCC->isChecked());
    EXPECT_TRUE(f->Obb_Nazione->isChecked());
    EXPECT_FALSE(f->Obb_Agente->isChecked());
    // For the option groups the stored number is the index of the button: 1 selects optStampa[1],
    // and 2 selects Par_ArtCol[2].
    EXPECT_TRUE(f->optStampa[1]->isChecked());
    EXPECT_TRUE(f->Par_ArtCol[2]->isChecked());
    EXPECT_EQ(f->txtSegnalazioneScelte->text(), "25");
    EXPECT_EQ(f->txtLungMaxTaglio->text(), "1200");
    EXPECT_EQ(f->txtMilioni[1]->text(), "500");
    EXPECT_EQ(f->txtRappr[2]->text(), "***");
    ASSERT_EQ(f->RigheMastri().size(), 2);
    EXPECT_EQ(f->RigheMastri()[0], (frmParametri::RigaMastro{"  ", "01", "Estero", "E", "1"}));
    // The grid has one row more than there are accounts; the two stored ones are rows 0 and 1, so
    // the one marked with a star is row 2.
    EXPECT_EQ(f->DBGrid1->verticalHeaderItem(2)->text(), "*");

    f->Par_AreaVendita->setChecked(false);
    f->Par_GestioneColoriAlfanumerici->setChecked(true);
    f->Obb_Agente->setChecked(true);
    f->optStampa[2]->setChecked(true);
    f->Par_ArtCol[0]->setChecked(true);
    f->txtSegnalazioneScelte->setText("7");
    f->txtMilioni[0]->setText("abc");  // no number: the stored threshold stays
    // This text is trimmed when saved and comes back as "x", unlike the texts of the print
    // settings, which keep their spaces.
    f->txtRappr[0]->setText(" x ");
    f->cmdOK_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("; ").toStdString();

    const ParametriGenerali p = Memorizzati("01");
    EXPECT_FALSE(p.CntAreaVendita);
    EXPECT_TRUE(p.CntSerieArticolo);
    EXPECT_TRUE(p.GestioneColoriAlfanumerici);
    EXPECT_TRUE(p.GestioneSerieAlfanumeriche);
    EXPECT_TRUE(p.Obb_Agente);
    EXPECT_TRUE(p.Obb_Nazione);
    // This flag was stored but not touched in the window, so it shows that confirming carries over
    // what was not edited.
    EXPECT_TRUE(p.Esp_Per_agente);
    EXPECT_EQ(p.TipoStampaOfferta, 2);
    EXPECT_EQ(p.CntArticoloColore, 0);
    EXPECT_EQ(p.SegnalazioneScelte, 7);
    EXPECT_EQ(p.LungMaxTaglio, 1200);
    EXPECT_EQ(p.Scaduto1, 100);
    EXPECT_EQ(p.Scaduto2, 500);
    EXPECT_EQ(p.Rappresentazione1, "x");
    EXPECT_EQ(p.Rappresentazione3, "***");
    // The accounts were not edited, so confirming must neither lose nor duplicate them.
    EXPECT_EQ(Conti(), QStringList({"01|[  ]|Estero|E|1", "05|[A ]|Italia|AB|100"}));
}

// Tables that cannot be read show nothing stored: the window says so and cannot confirm, so it
// never writes initial values over the stored ones.
TEST_F(FinestraParametriTest, UnreadableTablesTakeConfirmAway) {
    {
        // With both tables in place confirm is available and nothing is reported, so the failures
        // below come from the renamed table alone.
        auto f = Apri();
        EXPECT_TRUE(f->cmdOK->isEnabled());
        EXPECT_TRUE(boxTexts().isEmpty());
    }
    // One table is taken away at a time, because failing to read either of them must be enough to
    // disable confirm.
    for (const char* tabella : {"ParametriPerAzienda/Manifestazione", "MastriPerAzienda/Manifestazione"}) {
        SCOPED_TRACE(tabella);
        db().renameTable(tabella, "Messa_da_parte");
        ui->clear();
        auto f = Apri();
        EXPECT_FALSE(f->cmdOK->isEnabled());
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_TRUE(boxTexts().first().startsWith("Impossibile leggere i parametri: ")) << boxTexts().first().toStdString();
        // The window is destroyed before the table gets its name back, so the next round starts
        // with both tables readable.
        f.reset();
        db().renameTable("Messa_da_parte", tabella);
    }
}

TEST_F(FinestraParametriTest, ACompanyWithoutARowGetsOneOnConfirm) {
    Seleziona("02");
    auto f = Apri();
    EXPECT_EQ(f->txtSegnalazioneScelte->text(), "0");
    f->txtSegnalazioneScelte->setText("3");
    f->cmdOK_Click();
    // The condition "1" selects the whole table, so this also proves that no row was made for
    // another company.
    EXPECT_EQ(rows("ParametriPerAzienda/Manifestazione", "Azienda, SegnalazioneScelte", "1", "Azienda"),
              QStringList({"02|3"}));
}

TEST_F(FinestraParametriTest, CompanyTypeShapesTheWindowAndWhatIsSaved) {
    struct Caso {
        const char* azienda;
        const char* didascalia;
        const char* qta;
        bool gestioneCC;
        bool tipo3;
    };
    // The fixture gives these companies the types 0, 1 and 3. Type 1 changes the caption and has
    // 0,20 as its standard quantity, where the others have 0,30. Only type 0 offers
    // Par_GestioneCC, and type 3 hides the swatch controls, the alphanumeric series and the
    // maximum cut length.
    const Caso casi[] = {{"01", "Gestione Tirelle", "0,30", true, false},
                         {"02", "Gestione Fondi Cono", "0,20", false, false},
                         {"03", "Gestione Tirelle", "0,30", false, true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.azienda);
        Memorizza(c.azienda, [](ParametriGenerali& p) {
            p.AutoTCC = true;
            p.GestioneSerieAlfanumeriche = true;
            p.LungMaxTaglio = 250;
        });
        // A quantity of "0" counts as not set, so loading puts the standard one for the company
        // type in its place. A real value such as 0,75 is kept.
        gApplicazione->FileINI().AppGestioneTirFCQta = "0";
        gApplicazione->FileINI().AppGestioneTirFC = "1";
        Seleziona(c.azienda);
        auto f = Apri();
        EXPECT_EQ(f->Par_GestioneTirFC->text(), c.didascalia);
        EXPECT_EQ(f->qtaStd->text(), c.qta);
        EXPECT_EQ(gApplicazione->FileINI().AppGestioneTirFCQta, c.qta);  // at once, in memory
        EXPECT_EQ(!f->Par_GestioneCC->isHidden(), c.gestioneCC);
        // isHidden reports whether the control itself was hidden, so the answer does not depend on
        // the window being on screen.
        for (QWidget* w :
             std::initializer_list<QWidget*>{f->Par_TCC, f->Par_GestioneSerieAlfanumeriche,
                                             f->Par_GestioneTirFC, f->txtLungMaxTaglio, f->label1_0})
            EXPECT_EQ(w->isHidden(), c.tipo3) << w->objectName().toStdString();
        EXPECT_EQ(f->frameTir->isHidden(), c.tipo3);
        f->cmdOK_Click();
        // All three records were stored with both switches on. For type 3 confirming turns them
        // off, because a hidden switch is saved as unticked, while the cut length survives.
        const ParametriGenerali p = Memorizzati(c.azienda);
        EXPECT_EQ(p.AutoTCC, !c.tipo3);
        EXPECT_EQ(p.GestioneSerieAlfanumeriche, !c.tipo3);
        EXPECT_EQ(p.LungMaxTaglio, 250);  // an empty hidden field is no number
        EXPECT_EQ(LeggiImpostazione("GestioneTirFC"), c.tipo3 ? "0" : "1");
        // The quantity is written for type 3 as well, although its frame is hidden and the swatch
        // switch is saved as 0.
        EXPECT_EQ(LeggiImpostazione("GestioneTirFCQta"), c.qta);
    }
}

TEST_F(FinestraParametriTest, SwatchSettingsRoundTripThroughTheSettingsFile) {
    struct Caso {
        const char* nr;
        bool qtaVisibile;
        int scelta;  // the option chosen before confirming
        const char* qta;
        const char* nrSalvato;
    };
    // Number 0 shows the quantity box and 1 hides it; the first two rounds then switch to the
    // other option. 7 matches no option and nothing is chosen, so the window treats it as 1 and
    // saves it that way.
    const Caso casi[] = {{"0", true, 1, "1,5", "1"}, {"1", false, 0, "abc", "0"}, {"7", false, -1, "2", "1"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nr);
        FileINI& ini = gApplicazione->FileINI();
        ini.AppGestioneTirFC = "1";
        ini.AppGestioneTirFCnr = c.nr;
        ini.AppGestioneTirFCQta = "0,75";
        Seleziona("01");
        auto f = Apri();
        EXPECT_TRUE(f->Par_GestioneTirFC->isChecked());
        EXPECT_FALSE(f->frameTir->isHidden());
        EXPECT_EQ(f->frameQtaStd->isHidden(), !c.qtaVisibile);
        EXPECT_EQ(f->qtaStd->text(), "0,75");
        if (c.scelta >= 0) f->optTir[c.scelta]->setChecked(true);
        // The box has to follow the option chosen now, not the number that was loaded.
        EXPECT_EQ(f->frameQtaStd->isHidden(), !f->optTir[0]->isChecked());
        f->qtaStd->setText(c.qta);
        // Turning swatches off hides the whole frame, but the option and the quantity in it are
        // still saved.
        f->Par_GestioneTirFC->setChecked(false);
        EXPECT_TRUE(f->frameTir->isHidden());
        f->cmdOK_Click();
        EXPECT_EQ(LeggiImpostazione("GestioneTirFC"), "0");
        EXPECT_EQ(LeggiImpostazione("GestioneTirFCnr"), c.nrSalvato);
        EXPECT_EQ(LeggiImpostazione("GestioneTirFCQta"), c.qta);  // as typed, number or not
    }
}

TEST_F(FinestraParametriTest, TerminalTypeForcesTheOperatorCode) {
    struct Caso {
        const char* tipoTerm;
        bool spunta;
        const char* salvato;
        bool nascosta;
    };
    // Types 1 and 3 hide the box and fix the result at 0 and 1. The tick is set against that
    // result each time, so a window that simply saved the box would fail. With type 2 the tick
    // decides.
    const Caso casi[] = {
        {"1", true, "0", true}, {"3", false, "1", true}, {"2", true, "1", false}, {"2", false, "0", false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.tipoTerm) + (c.spunta ? " on" : " off"));
        gApplicazione->FileINI().AppTipoTerm = c.tipoTerm;
        gApplicazione->FileINI().AppGestioneCodiceOperatore = "0";
        Seleziona("01");
        auto f = Apri();
        EXPECT_EQ(f->chkCodiceOperatore->isHidden(), c.nascosta);
        f->chkCodiceOperatore->setChecked(c.spunta);
        f->cmdOK_Click();
        EXPECT_EQ(LeggiImpostazione("GestioneCodiceOperatore"), c.salvato);
    }
}

TEST_F(FinestraParametriTest, XmlImportHidesAndClearsTheCustomerCardSwitch) {
    struct Caso {
        int tipo;
        const char* memorizzato;
        bool nascosta;
        bool spuntata;
    };
    // Import type 2 hides the switch and unticks it, so confirming replaces the stored 1 with 0.
    // The other types show the stored value and save it unchanged.
    for (const Caso& c : {Caso{2, "1", true, false}, Caso{1, "1", false, true}, Caso{0, "0", false, false}}) {
        SCOPED_TRACE(c.tipo);
        gApplicazione->FileINI().AppTipoImportazione = c.tipo;
        gApplicazione->FileINI().AppSchedaClienteConInfoStag = c.memorizzato;
        Seleziona("01");
        auto f = Apri();
        EXPECT_EQ(f->Par_StampaSchClienteInfoStagPrec->isHidden(), c.nascosta);
        EXPECT_EQ(f->Par_StampaSchClienteInfoStagPrec->isChecked(), c.spuntata);
        f->cmdOK_Click();
        EXPECT_EQ(LeggiImpostazione("SchedaClienteInfoStagioniPrecedenti"), c.spuntata ? "1" : "0");
    }
}

TEST_F(FinestraParametriTest, TccAndCcExcludeEachOther) {
    // The record has both switches on, a state the window does not allow. Loading it leaves only
    // Par_GestioneCC ticked.
    Memorizza("01", [](ParametriGenerali& p) {
        p.AutoTCC = true;
        p.GestioneCC = true;
    });
    Seleziona("01");
    auto f = Apri();
    EXPECT_TRUE(f->Par_GestioneCC->isChecked());
    EXPECT_FALSE(f->Par_TCC->isChecked());
    // Ticking one unticks the other at once, and the saved record must show the same swap.
    f->Par_TCC->setChecked(true);
    EXPECT_FALSE(f->Par_GestioneCC->isChecked());
    f->cmdOK_Click();
    const ParametriGenerali p = Memorizzati("01");
    EXPECT_TRUE(p.AutoTCC);
    EXPECT_FALSE(p.GestioneCC);
}

TEST_F(FinestraParametriTest, SeriesSwitchWarnsInTheUserLanguage) {
    struct Caso {
        int lingua;
        const char* inizio;
        const char* riga;
    };
    // Language 2 gets the English text. Language 3 has no opening of its own and falls back to the
    // Italian one; for it only the first line of the example is compared.
    for (const Caso& c : {Caso{1, "Attenzione, con questo parametro", "\rART LONDRA\rCOLORE 1/300\rMetri 10"},
                          Caso{2, "Attention, with this parameter", "\rART LONDON\rCOLOUR 1/300\rMeters 10"},
                          Caso{3, "Attenzione, con questo parametro", "\rART LONDRA\r"}}) {
        SCOPED_TRACE(c.lingua);
        ui->clear();
        gLinguaUtente = c.lingua;
        Seleziona("01");
        auto f = Apri();
        f->Par_CntSerie->setChecked(true);
        f->Par_CntSerie->setChecked(false);  // turning it off says nothing
        // Exactly one box proves two things: ticking warns once, and unticking adds no second
        // warning.
        const auto boxes = ui->messageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.startsWith(c.inizio));
        EXPECT_TRUE(boxes[0].text.contains(c.riga));
        EXPECT_EQ(boxes[0].title, "ORVELPRO");
        EXPECT_TRUE(boxes[0].style & platform::vbSystemModal);
    }
}

TEST_F(FinestraParametriTest, CountFieldsTakeDigitsOnlyAndTidyUpOnLeaving) {
    Seleziona("01");
    auto f = Apri();
    QLineEdit* e = f->txtSegnalazioneScelte;
    e->clear();
    Scrivi(e, "0a7-");
    Premi(e, Qt::Key_Backspace, "\b");  // refused as well
    EXPECT_EQ(e->text(), "07");
    // Leaving the field is imitated by sending it the event directly, so no real change of focus
    // is needed. The text is then rewritten as a plain number: "07" becomes "7" and an empty field
    // becomes "0".
    QFocusEvent uscita(QEvent::FocusOut);
    QApplication::sendEvent(e, &uscita);
    EXPECT_EQ(e->text(), "7");
    e->clear();
    QApplication::sendEvent(e, &uscita);
    EXPECT_EQ(e->text(), "0");
    f->cmdOK_Click();
    EXPECT_EQ(Memorizzati("01").SegnalazioneScelte, 0);
}

TEST_F(FinestraParametriTest, LinesOfTheCompanyInTheFairDecideTheLineColumn) {
    Seleziona("01");
    {
        auto f = Apri();
        QStringList voci;
        for (int i = 0; i < f->cmbLinea->count(); ++i) voci << f->cmbLinea->itemText(i);
        // Line C belongs to the company but has no entry in the fair, so it is not offered. A has
        // two entries and appears once.
        EXPECT_EQ(voci, QStringList({"A Linea A", "B Linea B"}));
        EXPECT_TRUE(f->ColonnaLinea());
        EXPECT_FALSE(f->FrameLinee->isHidden());
        EXPECT_FALSE(f->DBGrid1->isColumnHidden(frmParametri::ColLinea));
    }
    exec("UPDATE Manifestazioni SET OffertaUnica = 0");
    // The SQL above changes the table behind the model's back. Releasing the model makes the next
    // Seleziona take the fair with the new flag.
    gApplicazione.Rilascia();
    Seleziona("01");
    {
        auto f = Apri();
        EXPECT_FALSE(f->ColonnaLinea());
        EXPECT_TRUE(f->FrameLinee->isHidden());
        EXPECT_TRUE(f->DBGrid1->isColumnHidden(frmParametri::ColLinea));
    }
    // The flag is set back to 1 first, so for company 02 the column can be absent only because its
    // entry names no line.
    exec("UPDATE Manifestazioni SET OffertaUnica = 1");
    gApplicazione.Rilascia();
    Seleziona("02");  // only an entry without a line
    EXPECT_FALSE(Apri()->ColonnaLinea());
}

}  // namespace
