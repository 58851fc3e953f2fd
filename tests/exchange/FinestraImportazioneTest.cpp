// The import window: the run from "Conferma", its closing message and the recovery boxes.

#include "ScambioFixture.h"

#include "exchange/importazione/frmImportazione.h"

#include <QLineEdit>
#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// A customer record of 454 characters, the a101 record length, with only the name, two "01" codes
// and the sub-account filled in. Different sub-accounts give different customers.
Rec A101(const QString& sotconto) {
    return Rec(454).at(25, "Cliente " + sotconto).at(273, "01").at(419, "01").at(421, sotconto);
}
}  // namespace

TEST_F(ScambioTest, FinestraImportazione) {
    // Set before the window is built, because its title and origin folder are checked straight
    // after construction.
    gApplicazione->FileINI().AppTipoImportazione = 1;
    gApplicazione->FileINI().AppPathImportazione = "C:\\VECCHIA\\";
    frmImportazione f;
    EXPECT_EQ(f.windowTitle(), "Importazione dati Esterna");
    EXPECT_EQ(f.lblOrigine->text(), "C:\\VECCHIA\\");
    // One fair only: nothing to take over from a previous one.
    EXPECT_FALSE(f.Check1->isEnabled());
    // The window has not been shown, so isVisible would be false for every child; isVisibleTo asks
    // whether the control would appear with it.
    EXPECT_FALSE(f.chkImportaManifesPrev->isVisibleTo(&f));
    EXPECT_FALSE(f.Check2->isVisibleTo(&f));
    if (qEnvironmentVariableIsSet("ORVEL_FOTO")) {
        f.resize(640, 420);
        f.show();
        QCoreApplication::processEvents();
        f.grab().save(qEnvironmentVariable("ORVEL_FOTO"));
    }

    Org("a101", {A101("0000001"), A101("0000002")});
    f.lblOrigine->setText(Origine());
    // The origin holds a plain a101 file, not an archive.
    f.chkZIP->setChecked(false);
    f.cmdOK->click();
    EXPECT_EQ(boxTexts(), QStringList{"Importazione Anagrafici Terminata!"});
    EXPECT_EQ(conta("Clienti"), 2);
    // A completed run also stores the folder as the import path setting.
    EXPECT_EQ(testsupport::LeggiImpostazione("ImportPath"), Origine());
    EXPECT_TRUE(f.cmdOK->isEnabled());

    // A refused import says so, its boxes under the normal cursor and the hourglass gone after.
    ui->clear();
    QStringList cursori;
    // Runs as each box appears and notes whether an override cursor is active at that moment.
    ui->whenShown = [&](const platform::UiRequest&) {
        cursori << (QGuiApplication::overrideCursor() ? QStringLiteral("clessidra") : QStringLiteral("normale"));
    };
    // Switches to the collections import; the origin holds only a101, so the run is refused.
    f.OptTipoImportazione[1]->setChecked(true);
    EXPECT_FALSE(f.Check1->isVisibleTo(&f));
    f.cmdOK->click();
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(boxTexts().first(), "Il percorso indicato  non contiene le Collezioni !!");
    EXPECT_EQ(boxTexts().last(), "Importazione Collezioni non eseguita!");
    // One entry per box, each with the normal cursor.
    EXPECT_EQ(cursori, QStringList(boxTexts().size(), QStringLiteral("normale")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The hook captures the local list by reference, so it is removed before the list goes out of
    // scope.
    ui->whenShown = nullptr;
}

// A screen reader names the origin by its heading and reads the folder itself.
TEST_F(ScambioTest, OrigineLettaDaUnLettoreDelloSchermo) {
    gApplicazione->FileINI().AppTipoImportazione = 1;
    gApplicazione->FileINI().AppPathImportazione = "C:\\SCAMBIO\\";
    frmImportazione f;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.lblOrigine);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Origine");
    QAccessibleTextInterface* testo = a->textInterface();
    ASSERT_NE(testo, nullptr);
    EXPECT_EQ(testo->text(0, testo->characterCount()), "C:\\SCAMBIO\\");
    // The text is read again through the interface obtained earlier, which must follow the change.
    f.lblOrigine->setText("C:\\ALTRA\\");
    EXPECT_EQ(testo->text(0, testo->characterCount()), "C:\\ALTRA\\");
    // Tab must reach the field, or a keyboard user could not get to the folder to hear it.
    EXPECT_TRUE(f.lblOrigine->focusPolicy() & Qt::TabFocus);
}
