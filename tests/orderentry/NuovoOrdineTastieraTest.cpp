// A new order taken at the stand from the keyboard alone, through the real windows: the mode bar,
// the company choice, the customer search and its hit list, the line dialog twice, the save; then
// the stored order as the database holds it.

#include "FinestraFixture.h"
#include "OrderEntryFixture.h"
#include "Tastiera.h"

#include "archives/frmClientiTrovati.h"
#include "archives/frmSearchClient.h"
#include "base/FileINI.h"
#include "frame/frmSceltaAzienda.h"
#include "model/Globals.h"
#include "orderentry/frmRigaOrdine.h"
#include "support/Copione.h"

#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using testsupport::Attiva;
using testsupport::Digita;
using testsupport::DigitaTesto;
using testsupport::Fuoco;
using testsupport::Premi;
using testsupport::RigaDigitata;
using testsupport::TabFino;

class NuovoOrdineTastiera : public FinestraTest {
protected:
    void SetUp() override {
        FinestraTest::SetUp();
        // A second company at the fair, the one chosen last time: the choice window shows and
        // the person moves it to the first.
        testsupport::AggiungiAzienda("02", "LANIFICIO BIANCHI", 0);
        testsupport::AggiungiVoce(fiera, "02", "  ", "B1");
        area("02", "001", "ITALIA", "B1");
        // Each collection's price lists have their sales areas, so the mode bar is open.
        inAzienda("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um) VALUES "
                  "('0001', 'A1', 'R1', 'EUR', 'MT')");
        dao::Database::open(creaAzienda("02"))
            .execute("INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um) VALUES "
                     "('0001', 'B1', 'R1', 'EUR', 'MT')");
        gApplicazione.Rilascia();
        gApplicazione->FileINI().AppCodiceDitta = "02";
        gApplicazione->FileINI().Save();
        inAzienda("INSERT INTO Clienti (cliente, mastro, ragione_sociale1, Localita) VALUES "
                  "('C100002', 'C1', 'ROSSETTI SNC', 'Biella')");
        inAzienda("INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) VALUES "
                  "('ART1', '001', 'A', '1')");
        prezzo("A1", 1, "12,50", "A", "1");
    }
};

TEST_F(NuovoOrdineTastiera, DallaBarraDeiModiAlDatabase) {
    frmOrdine& f = apri();
    Attiva(&f);
    Copione copione;
    copione.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) {
        Attiva(&s);
        ASSERT_TRUE(TabFino(&s, s.cmbAziende));
        EXPECT_EQ(s.cmbAziende->currentText(), "LANIFICIO BIANCHI");
        Digita(&s, Qt::Key_Up);
        EXPECT_EQ(s.cmbAziende->currentText(), "TESSITURA ROSSI");
        Premi(&s, s.cmdOK);
    });
    Premi(&f, f.lblFunz[1]);
    ASSERT_TRUE(f.PannelloVisibile());
    EXPECT_EQ(gAziendaCorrente, "01");
    EXPECT_EQ(gModoOrdine, "ADD");

    copione.poi<frmSearchClient>([](frmSearchClient& r) {
        Attiva(&r);
        ASSERT_EQ(Fuoco(&r), r.txtRagioneSociale);
        DigitaTesto(&r, "ROSS");
        Digita(&r, Qt::Key_Return);  // searches
    });
    copione.poi<frmClientiTrovati>([](frmClientiTrovati& l) {
        Attiva(&l);
        ASSERT_EQ(l.Griglia->rowCount(), 2);
        ASSERT_TRUE(TabFino(&l, l.Griglia));
        int riga = -1;
        for (int i = 0; i < 2 && riga < 0; ++i)
            if (l.Griglia->item(i, 3)->text().trimmed() == "ROSSI SPA") riga = i;
        ASSERT_GE(riga, 0);
        Digita(&l, Qt::Key_Home);
        for (int i = 0; i < riga; ++i) Digita(&l, Qt::Key_Down);
        Digita(&l, Qt::Key_Return);  // takes the customer of the row
    });
    Premi(&f, f.lblFunzODL[0]);
    EXPECT_EQ(f.lblCliente->text().trimmed(), "ROSSI SPA");
    EXPECT_EQ(gNumeroOrdine, 1);
    EXPECT_EQ(f.CodiceAreaScelta(), "001") << "the customer's sales area is proposed";
    EXPECT_EQ(f.cmbAgente->currentText().trimmed().right(5), "01ABC");

    copione.poi<frmRigaOrdine>([](frmRigaOrdine& d) { RigaDigitata(d, "ART1", "001", "12,5"); });
    Premi(&f, f.cmdRiga[0]);
    EXPECT_EQ(f.Righe().TextMatrix(1, Griglia::colArticolo), "ART1");

    // The second line's colour is not on file and the set-up checks every colour: the person
    // confirms it.
    gParametriGenerali.CntArticoloColore = 1;
    ui->answer(platform::vbYes);
    copione.poi<frmRigaOrdine>([](frmRigaOrdine& d) { RigaDigitata(d, "ART2", "7", "3"); });
    Premi(&f, f.cmdRiga[0]);
    EXPECT_EQ(boxTexts(), QStringList{"Il Colore impostato non e' presente in archivio !!\rConfermi ?"});
    EXPECT_EQ(f.Righe().TextMatrix(2, Griglia::colArticolo), "ART2");

    Premi(&f, f.lblFunzODL[3]);
    EXPECT_EQ(boxTexts().size(), 1) << boxTexts().join('|').toStdString();
    EXPECT_EQ(copione.aperte, (QStringList{"frmSceltaAzienda", "frmSearchClient", "frmClientiTrovati",
                                           "frmRigaOrdine", "frmRigaOrdine"}));
    EXPECT_FALSE(f.PannelloVisibile()) << "a saved new order goes back to the mode bar";

    auto db = azienda();
    EXPECT_EQ(testsupport::queryRows(db,
                                     "SELECT Manifestazione, Serie, Numero, CodiceCliente, CodiceArea, CodiceAgente, "
                                     "AreaDivisa, AreaUM, Classificazione FROM TestateOrdiniFiera"),
              QStringList{QString::number(fiera) + "|A|1|C100001|001|01ABC|EUR  |MT|K1"});
    EXPECT_EQ(testsupport::queryRows(db,
                                     "SELECT Riga, Articolo, Colore, TipoColore, CodiceCosto, Qta, Um, L_Collezione, L_Raggr, Prezzo "
                                     "FROM RigheOrdiniFiera WHERE Numero = 1 ORDER BY Riga"),
              (QStringList{"1|ART1|001|A|1|12.5|MT|A1   |R1     |12,50", "2|ART2|7| | |3|MT|A1   |R1     |20,00"}));
}

}  // namespace
