// The fairs window: the list and its active mark, the restricted start, the parameters panel, and
// adding, changing, activating and deleting fairs through its buttons.

#include "setup/frmConfigurazione.h"

#include "Accessibile.h"
#include "support/AlberoAccessibile.h"
#include "FiereFixture.h"
#include "frame/frmMENU.h"
#include "model/Manifestazione.h"
#include "model/ModuleMainParametri.h"
#include "setup/Globals.h"
#include "setup/frmAziendaManif.h"
#include "setup/frmManifestazione.h"
#include "setup/frmParametri.h"
#include "support/Copione.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace fiere {
namespace {

// The list as "description:picture", top to bottom.
QStringList Elenco(const frmConfigurazione& w) {
    // The picture number tells the state of a fair: 3 for the active one, 1 for the others.
    // "Autunno:3" is therefore Autunno marked as active.
    QStringList out;
    for (int i = 0; i < w.ListView1->count(); ++i)
        out << w.ListView1->item(i)->text() + u':' +
                   w.ListView1->item(i)->data(frmConfigurazione::RuoloImmagine).toString();
    return out;
}

// Picks a fair as a mouse click would. setCurrentItem moves the selection but does not emit
// itemClicked, so the signal is emitted by hand. The ASSERT leaves only this helper: if the
// description does not match exactly one entry, the calling test continues without a choice.
void Scegli(frmConfigurazione& w, const QString& descrizione) {
    const auto trovati = w.ListView1->findItems(descrizione, Qt::MatchExactly);
    ASSERT_EQ(trovati.size(), 1) << descrizione.toStdString();
    w.ListView1->setCurrentItem(trovati.first());
    emit w.ListView1->itemClicked(trovati.first());
}

// Object names of the enabled buttons, in the order of the list below and not in that of the
// screen, so expected lists must follow it. The casts give the mixed button classes one common
// type for the initializer list.
QStringList Abilitati(const frmConfigurazione& w) {
    QStringList out;
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(w.lblFunz[0]), static_cast<QAbstractButton*>(w.lblFunz[1]),
          static_cast<QAbstractButton*>(w.lblFunz[2]), static_cast<QAbstractButton*>(w.Command5),
          static_cast<QAbstractButton*>(w.Command7), static_cast<QAbstractButton*>(w.Command1),
          static_cast<QAbstractButton*>(w.Command11)})
        if (b->isEnabled()) out << b->objectName();
    return out;
}

// The tests rely on two fairs: Primavera of January 2023 and the later Autunno, which is active at
// the start. Companies 01 and 03 take part in Autunno, 01 and 02 in Primavera.
class ConfigurazioneTest : public DueFiereTest {};

TEST_F(ConfigurazioneTest, ListShowsNewestFirstWithTheActiveFairMarked) {
    frmConfigurazione w;
    EXPECT_EQ(w.lblManifestazioneAttiva->text(), u"Manifestazione Attiva:\nAutunno"_s);
    EXPECT_TRUE(w.PicFunz[0]->isHidden());
    EXPECT_TRUE(w.PicFunz[1]->isHidden());
    w.lblFunz[0]->click();
    EXPECT_FALSE(w.PicFunz[0]->isHidden());
    EXPECT_EQ(Elenco(w), (QStringList{u"Autunno:3"_s, u"Primavera:1"_s}));
    EXPECT_FALSE(w.Command5->isEnabled());
    EXPECT_FALSE(w.Command1->isEnabled());
    // While a panel is open the side buttons do nothing, and show so by going grey.
    for (QToolButton* b : w.lblFunz) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // click() on a disabled button emits nothing, so the second panel must stay hidden.
    w.lblFunz[1]->click();
    EXPECT_TRUE(w.PicFunz[1]->isHidden());
    Scegli(w, u"Primavera"_s);
    EXPECT_TRUE(w.Command5->isEnabled());
    EXPECT_TRUE(w.Command1->isEnabled());
    // Chiudi with an active fair only hides the panel.
    w.Command11->click();
    EXPECT_TRUE(w.PicFunz[0]->isHidden());
    EXPECT_EQ(w.result(), 0);
    for (QToolButton* b : w.lblFunz) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(ControlliSenzaAccesso(&w), QStringList());
    EXPECT_EQ(testsupport::NomiMancantiOValori(&w), QStringList());
}

// Four-digit numbers are followed through the list, the editor, the deletion and the parameters
// combo. Cutting 1000 or 1234 to three digits would give 100 or 123, and the checks below are
// chosen to notice it.
TEST_F(ConfigurazioneTest, FairNumbersFromAThousandUpAreKeptWhole) {
    AggiungiFieraNumero(999, u"Novecento"_s, u"20240101"_s);
    AggiungiFieraNumero(1000, u"Mille"_s, u"20240201"_s);
    AggiungiFieraNumero(1234, u"Milleduecento"_s, u"20240301"_s);
    testsupport::AggiungiVoce(1000, u"02"_s, u"C"_s, u"M1"_s);
    frmConfigurazione w;
    w.lblFunz[0]->click();
    // Only the three added fairs are compared; the two of the fixture are from 2023 and come after
    // them.
    EXPECT_EQ(Elenco(w).mid(0, 3), (QStringList{u"Milleduecento:1"_s, u"Mille:1"_s, u"Novecento:1"_s}));

    // The editor opens on fair 1000 itself, not on fair 100.
    Scegli(w, u"Mille"_s);
    // The script for the editor is queued before the click that opens it. It runs while that click
    // is still being handled and has to close the dialog itself, here with cmdOK; only then can
    // the checks after the click see the stored result.
    dialoghi.poi<frmManifestazione>([](frmManifestazione& d) {
        EXPECT_EQ(d.txtManifestazione->text(), u"Mille"_s);
        ASSERT_EQ(d.Griglia->rowCount(), 1);
        EXPECT_EQ(d.Griglia->item(0, 4)->text(), u"M1"_s);
        d.txtManifestazione->setText(u"Mille bis"_s);
        d.cmdOK->click();
    });
    w.Command5->click();
    EXPECT_EQ(Scalare(u"SELECT DescrizioneManifestazione FROM Manifestazioni WHERE Manifestazione = 1000"_s),
              u"Mille bis"_s);
    // Voci gives each participant as company, line, collection code and description. The row is
    // unchanged, so saving only a new name keeps the participants.
    EXPECT_EQ(Voci(1000), QStringList{u"02|C|M1|Collezione"_s});

    // Deleting fair 1234 deletes that fair and no other.
    Scegli(w, u"Milleduecento"_s);
    // Answers to message boxes are queued too, and must be there before the click that raises the
    // question.
    ui->answer(platform::vbYes);
    w.Command10->click();
    EXPECT_EQ(Scalare(u"SELECT count(*) FROM Manifestazioni WHERE Manifestazione IN (123, 1234)"_s), u"0"_s);
    // Two fairs of the fixture plus three added here, less the deleted one, leave 4.
    EXPECT_EQ(Scalare(u"SELECT count(*) FROM Manifestazioni"_s), u"4"_s);

    // The fair combo of the parameters panel hands over the whole number too.
    w.Command11->click();
    // The list panel had to be closed first, since the side buttons are disabled while a panel is
    // open.
    w.lblFunz[1]->click();
    w.cmbManifestazione->setCurrentIndex(w.cmbManifestazione->findData(1000));
    // Choosing in the combo writes the shared selection: number, fair object and company. The
    // company is 02 because that is the only participant given to fair 1000 above.
    EXPECT_EQ(CodiceManifestazioneSelezionata, 1000);
    ASSERT_NE(ManifestazioneSelezionata, nullptr);
    EXPECT_EQ(ManifestazioneSelezionata->codice, 1000);
    EXPECT_EQ(gAziendaSelezionata, u"02"_s);
}

TEST_F(ConfigurazioneTest, ParametersPanelChoosesAFairAndOneOfItsCompanies) {
    QWidget* proprietario = nullptr;
    // Starts at a value no parameter load gives here, so a script that never ran would be noticed.
    // The script copies the global value at the moment the window opens, which shows that loading
    // came first.
    int taglio = -1;
    Copione copione;
    copione.poi<frmParametri>([&](frmParametri& d) {
        proprietario = d.parentWidget();
        taglio = gParametriGenerali.LungMaxTaglio;
    });
    const int vuota = testsupport::AggiungiFiera(u"Vuota"_s, u"20220101"_s);
    frmConfigurazione w;
    w.lblFunz[1]->click();
    ASSERT_FALSE(w.PicFunz[1]->isHidden());
    QStringList fiere;
    for (int i = 0; i < w.cmbManifestazione->count(); ++i) fiere << w.cmbManifestazione->itemText(i);
    // Entries join description and date, newest first: the stored 20220101 appears as 01/01/2022.
    EXPECT_EQ(fiere,
              (QStringList{u"Autunno 10/09/2023"_s, u"Primavera 10/01/2023"_s, u"Vuota 01/01/2022"_s}));
    // The active fair is chosen, with its first company.
    EXPECT_EQ(w.cmbManifestazione->currentIndex(), 0);
    EXPECT_EQ(CodiceManifestazioneSelezionata, autunno);
    EXPECT_EQ(gAziendaSelezionata, u"01"_s);
    EXPECT_EQ(gRagioneSocialeSelezionata, u"Lanificio Uno"_s);

    // A company taking part with two lines is listed once.
    w.cmbManifestazione->setCurrentIndex(1);
    QStringList aziende;
    for (int i = 0; i < w.cmbAziende->count(); ++i) aziende << w.cmbAziende->itemText(i);
    EXPECT_EQ(aziende, (QStringList{u"Lanificio Uno"_s, u"Filatura Due"_s}));
    w.cmbAziende->setCurrentIndex(1);
    EXPECT_EQ(gAziendaSelezionata, u"02"_s);
    EXPECT_EQ(gRagioneSocialeSelezionata, u"Filatura Due"_s);

    // The general parameters are loaded for the chosen company and fair before their window opens.
    EXPECT_TRUE(w.Picture1->isEnabled());
    EXPECT_TRUE(w.Picture2->isEnabled());
    w.Picture1->click();
    EXPECT_EQ(proprietario, &w);
    // 21 belongs to company 02 in Primavera; company 01 in Autunno has 12. The value therefore
    // proves that the parameters of the chosen pair were loaded and not those of the running
    // program.
    EXPECT_EQ(taglio, 21);
    EXPECT_EQ(copione.aperte, (QStringList{u"frmParametri"_s}));

    // A fair without participants: no company to set parameters for.
    w.cmbManifestazione->setCurrentIndex(w.cmbManifestazione->findData(vuota));
    EXPECT_EQ(w.cmbAziende->count(), 0);
    EXPECT_TRUE(w.cmbAziende->isEnabled());
    // An empty company list does not clear the global company, which keeps the last one chosen.
    // The disabled Picture1 is what prevents its parameters from being opened for this fair.
    EXPECT_EQ(gAziendaSelezionata, u"02"_s);
    EXPECT_FALSE(w.Picture1->isEnabled());

    w.Command12->click();
    EXPECT_TRUE(w.PicFunz[1]->isHidden());
}

TEST_F(ConfigurazioneTest, ClosingTheWindowGivesTheProgramItsOwnParametersBack) {
    // This is the company whose parameters must be back in place once the window is gone.
    gAziendaCorrente = u"01"_s;
    {
        frmConfigurazione w;
        w.lblFunz[1]->click();
        w.cmbManifestazione->setCurrentIndex(w.cmbManifestazione->findData(primavera));
        // Overwrites the global parameters with those of another fair and company, as opening a
        // parameters window does, so that there is something to restore.
        ModuleMain::CaricaParametriGenerali(primavera, u"02"_s);
        EXPECT_EQ(gParametriGenerali.LungMaxTaglio, 21);
    }
    // The window was destroyed at the end of the block above. That clears the selected fair and
    // reloads the parameters for the current company and the active fair, bringing the value from
    // 21 back to 12.
    EXPECT_EQ(ManifestazioneSelezionata, nullptr);
    EXPECT_EQ(gParametriGenerali.CodiceAzienda, u"01"_s);
    EXPECT_EQ(gParametriGenerali.Manifestazione, autunno);
    EXPECT_EQ(gParametriGenerali.LungMaxTaglio, 12);
}

TEST_F(ConfigurazioneTest, WithoutFairsTheRestrictedStartShowsNothing) {
    Configurazione().execute(u"DELETE FROM AziendePerManifestazione"_s);
    Configurazione().execute(u"DELETE FROM Manifestazioni"_s);
    frmConfigurazione w;
    EXPECT_FALSE(w.lblFunz[1]->isEnabled());
    // With no fair to activate the call returns at once with an empty text, and no window is
    // opened.
    EXPECT_EQ(w.RipristinaManifestazioneAttiva(), QString());
    EXPECT_TRUE(dialoghi.aperti.isEmpty());
}

TEST_F(ConfigurazioneTest, RestrictedStartOffersOnlyActivationAndClosesOnSuccess) {
    // -1 stands for no active fair.
    testsupport::ImpostaFieraAttiva(-1);
    // Activation brings the company databases back from the archives of the chosen fair, so they
    // must exist for 01 and 02, the companies of Primavera.
    PreparaArchivio(primavera, {u"01"_s, u"02"_s});
    // The script receives the window while RipristinaManifestazioneAttiva is still running.
    // Command1 must close it by succeeding, otherwise the call below would not come back.
    dialoghi.poi<frmConfigurazione>([&](frmConfigurazione& w) {
        EXPECT_TRUE(w.Ristretta());
        EXPECT_EQ(w.lblManifestazioneAttiva->text(), u"Manifestazione Attiva:\nDa definire"_s);
        EXPECT_FALSE(w.PicFunz[0]->isHidden());
        EXPECT_EQ(Abilitati(w), (QStringList{u"Command1"_s, u"Command11"_s}));
        // The earliest fair is chosen.
        ASSERT_EQ(w.ListView1->selectedItems().size(), 1);
        EXPECT_EQ(w.ListView1->selectedItems().first()->text(), u"Primavera"_s);
        // Choosing a fair never enables Modifica here.
        Scegli(w, u"Autunno"_s);
        Scegli(w, u"Primavera"_s);
        EXPECT_EQ(Abilitati(w), (QStringList{u"Command1"_s, u"Command11"_s}));
        w.Command1->click();
    });
    frmConfigurazione w;
    EXPECT_EQ(w.RipristinaManifestazioneAttiva(), QString());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(Attiva(), primavera);
    EXPECT_TRUE(gApplicazione->IsManifestazioneAttiva());
    EXPECT_EQ(gApplicazione->Manifestazione()->codice, primavera);
    // The agent name identifies where the data comes from: ARCHIVIO01 with the fair number was put
    // into the archive, VIVO01 into the live database. Finding the former here proves the restore.
    EXPECT_EQ(Agenti(DatabaseAzienda(u"01"_s)), QStringList{u"ARCHIVIO01-%1"_s.arg(primavera)});
    // Nothing was active, so nothing was archived.
    EXPECT_FALSE(QFileInfo::exists(Archivio(u"01"_s, autunno)));
}

TEST_F(ConfigurazioneTest, RestrictedChiudiClosesWithoutAFair) {
    testsupport::ImpostaFieraAttiva(-1);
    dialoghi.poi<frmConfigurazione>([](frmConfigurazione& w) {
        w.lblFunz[2]->click();  // disabled: nothing happens
        EXPECT_FALSE(w.PicFunz[0]->isHidden());
        // With a fair active Command11 only hides the panel; without one there is nothing to go
        // back to, so it closes the window.
        w.Command11->click();
    });
    frmConfigurazione w;
    w.RipristinaManifestazioneAttiva();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(gApplicazione->IsManifestazioneAttiva());
    EXPECT_EQ(Attiva(), -1);
}

TEST_F(ConfigurazioneTest, ActivationSwitchesFairsAndKeepsTheWindowOpen) {
    PreparaArchivio(primavera, {u"01"_s, u"02"_s});
    frmConfigurazione w;
    w.lblFunz[0]->click();
    Scegli(w, u"Primavera"_s);
    w.Command1->click();
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(Attiva(), primavera);
    // After an activation the caption is the bare description, without the heading it has when the
    // window is built.
    EXPECT_EQ(w.lblManifestazioneAttiva->text(), u"Primavera"_s);
    EXPECT_EQ(Elenco(w), (QStringList{u"Autunno:1"_s, u"Primavera:3"_s}));
    // Rebuilding the list drops the choice, so the buttons that need a chosen fair go grey again.
    EXPECT_FALSE(w.Command5->isEnabled());
    EXPECT_FALSE(w.Command1->isEnabled());
    EXPECT_EQ(w.result(), 0);
    // Autunno's live data went into its archive; Primavera's came back.
    EXPECT_EQ(Agenti(Archivio(u"01"_s, autunno)), QStringList{u"VIVO01"_s});
    EXPECT_EQ(Agenti(Archivio(u"03"_s, autunno)), QStringList{u"VIVO03"_s});
    // Company 01 is in both fairs, so its data is first archived and then replaced. 03 is only in
    // Autunno and is just archived; 02 is only in Primavera and is just restored.
    EXPECT_EQ(Agenti(DatabaseAzienda(u"01"_s)), QStringList{u"ARCHIVIO01-%1"_s.arg(primavera)});
    EXPECT_EQ(Agenti(DatabaseAzienda(u"02"_s)), QStringList{u"ARCHIVIO02-%1"_s.arg(primavera)});
    EXPECT_TRUE(logLines.filter(u"Inizio Storicizzazione"_s).size() == 1)
        << logLines.join(u'\n').toStdString();
}

TEST_F(ConfigurazioneTest, ActivationRefusals) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QStringList messaggi;
        bool pulsantiAttivi;  // Modifica and activation after the refusal
    };
    // Lives outside the closures because the second case has to keep its transaction open during
    // the whole attempt; it is released at the end of the loop body.
    dao::Database occupato;
    const Caso casi[] = {
        {"archiviata",
         [&] {
             Configurazione().execute(
                 u"UPDATE Manifestazioni SET DataArc = '20240101' WHERE Manifestazione = ?"_s, {primavera});
         },
         {u"La Manifestazione risulta Archiviata occorre effettuare il ripristino prima di renderla Attiva !!"_s},
         false},
        // A company of the chosen fair that the active one does not have is in use elsewhere.
        {"database in uso",
         [&] {
             occupato = dao::Database::open(DatabaseAzienda(u"02"_s));
             occupato.beginTrans();
             occupato.execute(u"UPDATE Agenti SET Nominativo = Nominativo"_s);
         },
         {u"PER ATTIVARE LA MANIFESTAZIONE SELEZIONATA E' \r\nNECESSARIO RIAVVIARE IL PROGRAMMA."_s},
         true},
    };
    for (const Caso& c : casi) {
        // The application object keeps fairs in memory. It is dropped before the data is prepared,
        // so that the window does not work with the state of the previous case.
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        ui->clear();
        PreparaArchivio(primavera, {u"01"_s, u"02"_s});
        // Runs after the archives are made and before the window is built, so the window meets the
        // obstacle already in place.
        c.prepara();
        frmConfigurazione w;
        w.lblFunz[0]->click();
        Scegli(w, u"Primavera"_s);
        w.Command1->click();
        EXPECT_EQ(boxTexts(), c.messaggi) << c.nome;
        // A fair marked as archived cannot be activated as it stands, so its buttons stay off. A
        // database in use may become free, and there the choice and its buttons are kept.
        EXPECT_EQ(w.Command1->isEnabled(), c.pulsantiAttivi) << c.nome;
        EXPECT_EQ(w.Command5->isEnabled(), c.pulsantiAttivi) << c.nome;
        // In both cases the refusal comes before any change: the active fair, its live data and
        // its missing archive are as before.
        EXPECT_EQ(Attiva(), autunno) << c.nome;
        EXPECT_EQ(Agenti(DatabaseAzienda(u"01"_s)), QStringList{u"VIVO01"_s}) << c.nome;
        EXPECT_FALSE(QFileInfo::exists(Archivio(u"01"_s, autunno))) << c.nome;
        if (occupato.isOpen()) {
            // Frees the database before later steps need it. The pending UPDATE set each name to
            // itself, so nothing is lost.
            occupato.rollback();
            occupato.close();
        }
    }
}

TEST_F(ConfigurazioneTest, GivingUpTheArchiveKeepsTheActiveFair) {
    PreparaArchivio(primavera, {u"01"_s, u"02"_s});
    int copie = 0;
    // The hook makes an operation fail by returning true. Because of the short-circuit only copies
    // are counted: the first and the second fail, and a third would go through.
    Modulo_Conf::ImpostaGuastoPerTest(
        [&](const QString& operazione, const QString&) { return operazione == u"COPIA"_s && ++copie <= 2; });
    frmConfigurazione w;
    w.lblFunz[0]->click();
    Scegli(w, u"Primavera"_s);
    ui->answer(platform::vbYes);  // the first failure is retried, the second given up
    ui->answer(platform::vbNo);
    w.Command1->click();
    const QString domanda = u"Impossibile Archiviare la Manifestazione corrente. Vuoi Riprovare ?"_s;
    ASSERT_EQ(boxTexts().size(), 2);
    // Each question names the file that could not be copied.
    for (const QString& testo : boxTexts()) {
        EXPECT_TRUE(testo.startsWith(domanda + u"\n\n"_s)) << testo.toStdString();
        EXPECT_TRUE(testo.contains(u"kalmir.mdb"_s)) << testo.toStdString();
    }
    // The mask covers buttons, icon and default button: 4 + 16 + 256 = 276. The second button, No,
    // is the default, so pressing Enter by mistake gives up rather than retries.
    EXPECT_EQ(ui->messageBoxes().first().style & 0xFFF,
              platform::vbYesNo + platform::vbCritical + platform::vbDefaultButton2);
    EXPECT_EQ(Attiva(), autunno);
    EXPECT_EQ(Agenti(DatabaseAzienda(u"01"_s)), QStringList{u"VIVO01"_s});
    // Giving up at this stage is harmless to the program: nothing was switched yet, so it goes on
    // with Autunno and the window stays open.
    EXPECT_EQ(programmaTerminato, 0);
    EXPECT_EQ(w.result(), 0);
    // The waiting window shown during the copy must not stay on the screen when the attempt is
    // abandoned.
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(t->objectName() == u"frmAttesa"_s && t->isVisible()) << "finestra di attesa aperta";
}

TEST_F(ConfigurazioneTest, NoArchiveOfTheChosenFairIsRefusedBeforeAnythingChanges) {
    // No archive of Primavera exists: it cannot come back, and Autunno stays active.
    frmConfigurazione w;
    w.lblFunz[0]->click();
    Scegli(w, u"Primavera"_s);
    w.Command1->click();
    // One box without a question: retrying could not create a missing archive. The check precedes
    // the archiving, so not even Autunno's archive has been written.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().startsWith(u"Impossibile Attivare la Manifestazione selezionata.\n\n"_s))
        << boxTexts().first().toStdString();
    EXPECT_EQ(programmaTerminato, 0);
    EXPECT_EQ(Attiva(), autunno);
    EXPECT_TRUE(gApplicazione->IsManifestazioneAttiva());
    EXPECT_FALSE(QFileInfo::exists(Archivio(u"01"_s, autunno)));
    EXPECT_EQ(w.result(), 0);
    EXPECT_TRUE(w.Command1->isEnabled());
}

TEST_F(ConfigurazioneTest, GivingUpTheReactivationEndsTheProgramWithNoActiveFair) {
    // The archive of Primavera is there, but its copies fail every time.
    PreparaArchivio(primavera, {u"01"_s, u"02"_s});
    // Only copies whose path ends in .tmp fail. The archiving of Autunno is not touched by this
    // and succeeds, so the failure falls in the second half of the switch, when the old fair is no
    // longer active.
    Modulo_Conf::ImpostaGuastoPerTest([](const QString& operazione, const QString& percorso) {
        return operazione == u"COPIA"_s && percorso.endsWith(u".tmp"_s);
    });
    frmConfigurazione w;
    w.lblFunz[0]->click();
    Scegli(w, u"Primavera"_s);
    // Yes retries once and fails again, No gives up. Two questions and the closing notice make the
    // 3 boxes counted below.
    ui->answer(platform::vbYes);
    ui->answer(platform::vbNo);
    w.Command1->click();
    Modulo_Conf::ImpostaGuastoPerTest({});
    const QString domanda = u"Impossibile Attivare la Manifestazione selezionata. Vuoi Riprovare ?"_s;
    ASSERT_EQ(boxTexts().size(), 3);
    for (const QString& testo : boxTexts().mid(0, 2)) EXPECT_TRUE(testo.startsWith(domanda + u"\n\n"_s)) << testo.toStdString();
    EXPECT_EQ(boxTexts().last(), u"Il Programma verrà terminato. Al prossimo riavvio verrà richiesto di attivare una "
                                  "manifestazione"_s);
    // At this point there is no fair to return to, so the program is asked to end once, the stored
    // active fair is -1 and the application object is released.
    EXPECT_EQ(programmaTerminato, 1);
    EXPECT_EQ(Attiva(), -1);
    EXPECT_FALSE(gApplicazione.Esiste());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    // Autunno is safe in its archive.
    EXPECT_EQ(Agenti(Archivio(u"01"_s, autunno)), QStringList{u"VIVO01"_s});
}

TEST_F(ConfigurazioneTest, AddingAFairThroughTheWindow) {
    dialoghi.poi<frmManifestazione>([](frmManifestazione& d) {
        EXPECT_TRUE(d.ManifNuova);
        d.txtManifestazione->setText(u"Inverno"_s);
        d.txtSigla->setText(u"IN"_s);
        d.txtData->setDate(QDate(2024, 1, 15));
        d.txtScadenza->setDate(QDate(2024, 1, 20));
        d.chkOffertaPerLinea->setChecked(false);
        // Opens the company dialog from within the editor. Its script is the next one queued, and
        // it runs to its end before cmdOK is clicked here.
        d.Command1[0]->click();
        d.cmdOK->click();
    });
    dialoghi.poi<frmAziendaManif>([](frmAziendaManif& a) {
        a.cmbAzienda->setCurrentIndex(a.cmbAzienda->findData(u"01"_s));
        a.cmbLinea->setCurrentIndex(a.cmbLinea->findData(u"B"_s));
        a.txtCollezione->setText(u"W1"_s);
        a.txtDescrColl->setText(u"Lane"_s);
        a.cmdOK->click();
    });
    frmConfigurazione w;
    w.lblFunz[0]->click();
    Scegli(w, u"Autunno"_s);
    w.Command7->click();
    EXPECT_EQ(boxTexts(), QStringList());
    // The number is assigned on saving, so it is read back through the description.
    const int inverno =
        Scalare(u"SELECT Manifestazione FROM Manifestazioni WHERE DescrizioneManifestazione = 'Inverno'"_s)
            .toInt();
    ASSERT_GT(inverno, autunno);
    // Dates are stored as year, month and day without separators, 15 January 2024 being 20240115.
    // The unchecked box gives 0, and the archive fields of a new fair hold one blank each, not an
    // empty text.
    EXPECT_EQ(
        Scalare(u"SELECT Data || '|' || Scadenza || '|' || Sigla || '|' || OffertaUnica || '|' || DataArc || "
                "'|' || OraArc || '|' || Supporto FROM Manifestazioni WHERE Manifestazione = ?"_s,
                {inverno}),
        u"20240115|20240120|IN|0| | | "_s);
    EXPECT_EQ(Voci(inverno), QStringList{u"01|B|W1|Lane"_s});
    // A new fair becomes the active one at once, with no click on Command1. The switch therefore
    // archives Autunno as an activation would.
    EXPECT_EQ(Attiva(), inverno);
    EXPECT_EQ(w.lblManifestazioneAttiva->text(), u"Inverno"_s);
    EXPECT_EQ(Elenco(w), (QStringList{u"Inverno:3"_s, u"Autunno:1"_s, u"Primavera:1"_s}));
    EXPECT_FALSE(w.Command5->isEnabled());
    EXPECT_FALSE(w.Command1->isEnabled());
    // Autunno archived and emptied.
    EXPECT_EQ(Agenti(Archivio(u"01"_s, autunno)), QStringList{u"VIVO01"_s});
    // A new fair has no archive to restore, so the live database of 01 is left without agents.
    EXPECT_EQ(Agenti(DatabaseAzienda(u"01"_s)), QStringList());
    // Line B of 01 is not in Autunno: a row of initial values.
    EXPECT_EQ(TaglioMassimo(u"01"_s, inverno), u"12"_s);
    EXPECT_EQ(Intestazioni(inverno), QStringList{u"01/B:"_s});
}

TEST_F(ConfigurazioneTest, CancelledEditorAddsNothing) {
    dialoghi.poi<frmManifestazione>([](frmManifestazione& d) {
        d.txtManifestazione->setText(u"Inverno"_s);
        d.cmdCancel->click();
    });
    frmConfigurazione w;
    w.lblFunz[0]->click();
    // The choice enables both buttons, so the checks after the cancelled editor prove that they
    // were switched off again.
    Scegli(w, u"Autunno"_s);
    w.Command7->click();
    EXPECT_EQ(Scalare(u"SELECT count(*) FROM Manifestazioni"_s), u"2"_s);
    EXPECT_EQ(Attiva(), autunno);
    EXPECT_FALSE(w.Command5->isEnabled());
    EXPECT_FALSE(w.Command1->isEnabled());
    EXPECT_EQ(w.lblManifestazioneAttiva->text(), u"Manifestazione Attiva:\nAutunno"_s);
}

TEST_F(ConfigurazioneTest, ChangingAFairReplacesItsParticipants) {
    dialoghi.poi<frmManifestazione>([](frmManifestazione& d) {
        EXPECT_FALSE(d.ManifNuova);
        EXPECT_EQ(d.txtData->date(), QDate(2023, 9, 10));
        EXPECT_EQ(d.txtScadenza->date(), QDate(2023, 9, 30));
        ASSERT_EQ(d.Griglia->rowCount(), 2);
        QStringList prima;
        for (int c = 0; c < 6; ++c) prima << d.Griglia->item(0, c)->text();
        EXPECT_EQ(prima,
                  (QStringList{u"01"_s, u"Lanificio Uno"_s, u"A"_s, u"Uomo"_s, u"Q1"_s, u"Collezione"_s}));
        EXPECT_EQ(d.Griglia->item(1, 1)->text(), u"Tessuti Tre"_s);
        // Selects the row of Tessuti Tre, which Command1[2] then removes. Command1[0] adds a row
        // through the company dialog scripted below.
        d.Griglia->setCurrentCell(1, 0);
        d.Command1[2]->click();
        d.Command1[0]->click();
        d.txtManifestazione->setText(u"Autunno 2023"_s);
        d.txtData->setDate(QDate(2023, 9, 12));
        d.cmdOK->click();
    });
    dialoghi.poi<frmAziendaManif>([](frmAziendaManif& a) {
        a.cmbAzienda->setCurrentIndex(a.cmbAzienda->findData(u"02"_s));
        // The line has to be chosen even though company 02 has only one, because picking a company
        // in the dialog leaves no line selected.
        a.cmbLinea->setCurrentIndex(0);
        a.txtCollezione->setText(u"Q2"_s);
        a.txtDescrColl->setText(u"Cotoni"_s);
        a.cmdOK->click();
    });
    frmConfigurazione w;
    w.lblFunz[0]->click();
    Scegli(w, u"Autunno"_s);
    // Queued before the click, since the editor, the removal of the row and the saving all happen
    // inside it.
    ui->answer(platform::vbYes);
    w.Command5->click();
    // 03 is gone, 02 has come in and the untouched row of 01 is still there: the stored
    // participants match the grid as it was confirmed.
    EXPECT_EQ(Voci(autunno), (QStringList{u"01|A|Q1|Collezione"_s, u"02|C|Q2|Cotoni"_s}));
    EXPECT_EQ(
        Scalare(
            u"SELECT DescrizioneManifestazione || '|' || Data FROM Manifestazioni WHERE Manifestazione = ?"_s,
            {autunno}),
        u"Autunno 2023|20230912"_s);
    // Still the active fair; the caption keeps what it showed.
    EXPECT_EQ(Attiva(), autunno);
    EXPECT_EQ(Elenco(w), (QStringList{u"Autunno 2023:3"_s, u"Primavera:1"_s}));
    EXPECT_EQ(w.lblManifestazioneAttiva->text(), u"Manifestazione Attiva:\nAutunno"_s);
}

TEST_F(ConfigurazioneTest, AFailedReplacementOfParticipantsLeavesTheFairAsItWas) {
    dialoghi.poi<frmManifestazione>([](frmManifestazione& d) {
        d.txtManifestazione->setText(u"Cambiata"_s);
        // A collection code too long for its column: the second row written fails.
        d.AggiungiRiga(u"02"_s, u"Filatura Due"_s, u"C"_s, u"Cotone"_s, u"TROPPO"_s, u"Mai"_s);
        d.cmdOK->click();
    });
    frmConfigurazione w;
    w.lblFunz[0]->click();
    Scegli(w, u"Autunno"_s);
    w.Command5->click();
    EXPECT_EQ(boxTexts(), QStringList{u"Impossibile modificare la manifestazione."_s});
    // The change is all or nothing: neither the new description nor part of the new participants
    // remains after the failure.
    EXPECT_EQ(Voci(autunno), (QStringList{u"01|A|Q1|Collezione"_s, u"03||Q3|Collezione"_s}));
    EXPECT_EQ(Scalare(u"SELECT DescrizioneManifestazione FROM Manifestazioni WHERE Manifestazione = ?"_s,
                      {autunno}),
              u"Autunno"_s);
    EXPECT_EQ(Elenco(w), (QStringList{u"Autunno:3"_s, u"Primavera:1"_s}));
    // The application object holds the stored fair with its stored participants.
    const auto fiera = gApplicazione->Manifestazioni().Item(QString::number(autunno));
    EXPECT_EQ(fiera->descrizione, u"Autunno"_s);
    // Two participants and not three: the rejected row must not linger in memory after the
    // database has been put back.
    EXPECT_EQ(fiera->AziendeManifestazione().Count(), 2);
}

TEST_F(ConfigurazioneTest, DeletingAFairAsksAndRefusesTheActiveOne) {
    frmConfigurazione w;
    w.lblFunz[0]->click();
    Scegli(w, u"Autunno"_s);
    w.Command10->click();
    // The active fair is refused outright, without first asking for confirmation.
    EXPECT_EQ(boxTexts(), QStringList{u"Impossibile eliminare la manifestazione attiva !!"_s});
    EXPECT_EQ(Scalare(u"SELECT count(*) FROM Manifestazioni"_s), u"2"_s);

    // No comes first, because the second round needs Primavera still in the list to choose it
    // again.
    for (int risposta : {platform::vbNo, platform::vbYes}) {
        ui->clear();
        Scegli(w, u"Primavera"_s);
        ui->answer(risposta);
        w.Command10->click();
        EXPECT_EQ(boxTexts(), QStringList{u"Confermi Eliminazione ?"_s});
        // The mask 0xF00 isolates the default button, which is the second, so an accidental Enter
        // does not delete.
        EXPECT_EQ(ui->messageBoxes().first().style & 0xF00, platform::vbDefaultButton2);
    }
    EXPECT_EQ(Scalare(u"SELECT count(*) FROM Manifestazioni WHERE Manifestazione = ?"_s, {primavera}),
              u"0"_s);
    // The participants go with the fair, so no row is left that refers to a number no longer
    // present.
    EXPECT_EQ(Voci(primavera), QStringList());
    EXPECT_EQ(Elenco(w), QStringList{u"Autunno:3"_s});
}

TEST_F(ConfigurazioneTest, TheMenuOpensTheWindow) {
    // The menu reaches the window through a registered opener, so Label2_Click depends on this
    // call coming first.
    setup::RegistraFinestraManifestazioni();
    dialoghi.poi<frmConfigurazione>([](frmConfigurazione& w) {
        EXPECT_FALSE(w.Ristretta());
        // Closes the window opened from the menu. The same button is disabled in the restricted
        // start.
        w.lblFunz[2]->click();
    });
    frmMENU menu;
    menu.Label2_Click();
    EXPECT_EQ(dialoghi.aperti, QStringList{u"frmConfigurazione"_s});
    // The registrations belong to the class and not to this menu object, so they would outlive the
    // test; empty ones replace them.
    frmMENU::RegistraFinestra(frmMENU::Manifestazioni, {});
    frmMENU::RegistraRipristinoManifestazione({});
}

}  // namespace
}  // namespace fiere
