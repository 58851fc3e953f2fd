#pragma once
// A newcomer's installation as the README's first day leaves it: company 01 with line 01, the
// fair with collection PE26, the exchange-file import chosen; the sample master data of examples/
// imported through the import window as the README says.

#include "exchange/importazione/frmImportazione.h"
#include "model/ParametriStampa.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"
#include "support/Sorgenti.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

class PrimoGiornoTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Esempio", 0, {{"01", "Tessuti"}});
        fiera = testsupport::AggiungiFiera("Fiera di prova", "20260210");
        testsupport::AggiungiVoce(fiera, "01", "01", "PE26");
        testsupport::ImpostaFieraAttiva(fiera);
        testsupport::ScriviImpostazione("TipoImportazione", "1");
        gAziendaCorrente = "01";
        gApplicazione.get();
    }

    // The ledger account of the sample customers, "Mastri Gestiti" of the first day's step 5.
    void MastroDegliEsempi() const {
        testsupport::Configurazione().execute(
            "INSERT INTO " + dao::Database::quoteName("MastriPerAzienda/Manifestazione") +
                " (Manifestazione, Azienda, Linea, Mastro, DescrizioneMastro, Serie, NumeroPartenza) "
                "VALUES (?, '01', '01', '01', 'Clienti', 'A', 0)",
            {fiera});
    }

    static QString Esempi() {
        return QDir::cleanPath(testsupport::CartellaSorgente(__FILE__) + "/../../examples/tracciati");
    }

    // "Importazione Dati": the examples folder chosen with "Scegli", "ZIP format" off, then
    // "Anagrafiche Clienti" and "Listini" each confirmed.
    void ImportaEsempi() {
        ASSERT_TRUE(QFileInfo(Esempi() + "/a101").isFile()) << Esempi().toStdString();
        frmImportazione f;
        ui->answerText(Esempi());
        f.Command1->click();
        EXPECT_EQ(f.lblOrigine->text(), Esempi() + "/");
        f.chkZIP->setChecked(false);
        f.OptTipoImportazione[0]->setChecked(true);
        f.cmdOK->click();
        f.OptTipoImportazione[1]->setChecked(true);
        f.cmdOK->click();
        ASSERT_EQ(boxTexts(),
                  (QStringList{"Importazione Anagrafici Terminata!", "Importazione Collezioni Terminata!"}));
        ui->clear();
    }

    // Confirmations printed to a folder of PDF files, with the payment and the order's total.
    void StampaInCartella() {
        stampe = root() + "/stampe";
        QDir().mkpath(stampe);
        testsupport::ScriviImpostazione("Stampante", stampe);
        gApplicazione.Rilascia();
        ParametriStampa p;
        p.CodiceAzienda = "01";
        p.Manifestazione = fiera;
        p.linea = "01";
        p.Intestazione = "TESSITURA ESEMPIO";
        p.ReportStampa = "OFFSTD.RPT";
        p.pagamento = true;
        p.TotaleOrdine = true;
        p.Update();
        gDbCondiviso.close();
        gParametriStampa = p;
    }
    QStringList Pdf() const { return QDir(stampe).entryList({"*.pdf"}, QDir::Files, QDir::Name); }

    static dao::Database Azienda() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("Azienda01\\kalmir.mdb")));
    }
    static dao::Database Terminale() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    }

    int fiera = 0;
    QString stampe;
};
