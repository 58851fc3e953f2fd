/*
 * Drives the order window through its click handlers and checks the outcome in message boxes,
 * globals and stored rows. The tests go from the two button bars to new orders, changes, loading,
 * line commands and customer proposals. Most store an order first, open the window, enter a mode
 * with lblFunz_Click and pick the order with SelezionaOrdine, in that sequence. Answers to
 * questions are queued in ui before the click that asks. Mode, customer and order number are
 * globals shared with the window, so a test that switches customer sets them before calling the
 * window.
 */
#include <QFontMetrics>
#include "FinestraFixture.h"

#include "model/ModuleMainParametri.h"
#include "orderentry/ModuloRigaOrdine.h"
#include "orderentry/frmNtipi.h"
#include "support/DiscoPienoFiglio.h"
#include "support/Copione.h"
#include "orders/RegistroOrdini.h"
#include "platform/Vb.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>


namespace {

// The command-bar buttons a person can see, as "0,1,2".
QString Visibili(const frmOrdine& f) {
    // isHidden gives the button's own state even when the window is not on screen; isVisible would
    // then be false for all seven buttons.
    QStringList v;
    for (int i = 0; i < 7; ++i)
        if (!f.lblFunzODL[std::size_t(i)]->isHidden()) v << QString::number(i);
    return v.join(',');
}

class OrdineFinestra : public FinestraTest {
protected:
    // A stored order of the active fair: series A, the number given, one line.
    void ordineMemorizzato(int numero, const QString& serie = "A", int fieraOrdine = 0, bool stampato = false) {
        // A fieraOrdine of 0 stands for the active fair. A printed order has "N" in DaStampare,
        // one not yet printed has NULL there.
        inAzienda("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceArea, "
                  "CodiceAgente, CodiceDestinazione, Note, DaStampare, DataCreazione) VALUES (?, ?, ?, '20260110', "
                  "'C100001', '001', '01ABC', 'A', 'nota ', ?, '2026-01-10 09:30:00')",
                  {fieraOrdine ? fieraOrdine : fiera, serie, numero, stampato ? QVariant("N") : QVariant()});
        // No price is stored, so a test that needs one sets it afterwards.
        inAzienda("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Qta, UM, "
                  "TipoColore, CodiceCosto) VALUES (?, ?, ?, 1, 'ART1', '001', 5, 'MT', ' ', ' ')",
                  {fieraOrdine ? fieraOrdine : fiera, serie, numero});
    }
    // Both tables as one string, so a test can compare before and after and prove that a refused
    // action changed no row.
    QString dump() const {
        auto db = azienda();
        return testsupport::dumpRows(db, "TestateOrdiniFiera") + testsupport::dumpRows(db, "RigheOrdiniFiera");
    }
};

// ------------------------------------------------------------------ states and transitions

struct Passo {
    // Printed with a failed check; two steps share the same text, so it is no unique key.
    const char* evento;
    // Receives the scripted interface too, so that a step can queue its answer before the click
    // that opens the question.
    std::function<void(frmOrdine&, platform::ScriptedUi&)> fai;
    // Whether the order panel must be open once the step is done.
    bool manuale;
    const char* comandi;  // visible commands while Manuale is shown
    // Expected gModoOrdine after the step; leaving the panel does not reset it, so it outlasts an
    // exit.
    const char* modo;
};

// One window goes through all the steps, so each starts from the state the last one left and their
// order matters. The mode bar has no effect while the panel is open: clicking 2 in mode "ADD"
// leaves "ADD". Choosing an order in "VAR" turns "5,6" into "0,1,2,3,5,6", in "DEL" into "4,5,6".
// After a confirmed deletion the panel stays open for another choice, and leaving it then needs no
// answer.
TEST_F(OrdineFinestra, StatiEPassaggiDelleDueBarre) {
    ordineMemorizzato(7);
    frmOrdine& f = apri();
    const std::vector<Passo> passi = {
        {"nuovo ordine", [](frmOrdine& w, auto&) { w.lblFunz_Click(1); }, true, "0,1,2,3,5", "ADD"},
        {"barra dei modi con il pannello aperto", [](frmOrdine& w, auto&) { w.lblFunz_Click(2); }, true,
         "0,1,2,3,5", "ADD"},
        {"uscita confermata", [](frmOrdine& w, auto& u) { u.answer(platform::vbYes); w.lblFunzODL_Click(5); },
         false, "", "ADD"},
        {"variazione", [](frmOrdine& w, auto&) { w.lblFunz_Click(2); }, true, "5,6", "VAR"},
        {"ordine scelto", [](frmOrdine& w, auto&) { w.SelezionaOrdine("A", 7); }, true, "0,1,2,3,5,6", "VAR"},
        {"uscita senza domanda negata", [](frmOrdine& w, auto& u) { u.answer(platform::vbNo); w.lblFunzODL_Click(5); },
         true, "0,1,2,3,5,6", "VAR"},
        {"uscita confermata", [](frmOrdine& w, auto& u) { u.answer(platform::vbYes); w.lblFunzODL_Click(5); },
         false, "", "VAR"},
        {"cancellazione", [](frmOrdine& w, auto&) { w.lblFunz_Click(3); }, true, "5,6", "DEL"},
        {"ordine scelto", [](frmOrdine& w, auto&) { w.SelezionaOrdine("A", 7); }, true, "4,5,6", "DEL"},
        {"cancellazione negata", [](frmOrdine& w, auto& u) { u.answer(platform::vbNo); w.lblFunzODL_Click(4); },
         true, "4,5,6", "DEL"},
        {"cancellazione confermata", [](frmOrdine& w, auto& u) { u.answer(platform::vbYes); w.lblFunzODL_Click(4); },
         true, "5,6", "DEL"},
        {"uscita in cancellazione senza domanda", [](frmOrdine& w, auto&) { w.lblFunzODL_Click(5); }, false, "",
         "DEL"},
    };
    for (const auto& p : passi) {
        p.fai(f, *ui);
        EXPECT_EQ(f.PannelloVisibile(), p.manuale) << p.evento;
        // With the panel closed the expected list is just an empty string, so the buttons are not
        // compared.
        if (p.manuale) {
            EXPECT_EQ(Visibili(f), p.comandi) << p.evento;
        }
        EXPECT_EQ(gModoOrdine, p.modo) << p.evento;
    }
    EXPECT_TRUE(f.FlagUscita);
    EXPECT_TRUE(ordini().isEmpty()) << "the confirmed deletion removed order 7";
}

TEST_F(OrdineFinestra, DuplicaSoloConOrdineCaricatoEPortaANuovoNumero) {
    ordineMemorizzato(7);
    frmOrdine& f = apri();
    f.lblFunz_Click(2);
    EXPECT_TRUE(f.cmdDuplica->isHidden());
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    EXPECT_FALSE(f.cmdDuplica->isHidden());
    f.cmdDuplica_Click();
    EXPECT_EQ(gModoOrdine, "ADD");
    // Order 7 is the highest stored number, so the copy takes 8.
    EXPECT_EQ(gNumeroOrdine, 8);
    EXPECT_EQ(Visibili(f), "0,1,2,3,5");
    EXPECT_EQ(f.Righe().TextMatrix(1, Griglia::colArticolo), "ART1") << "the lines stay";
    f.lblFunzODL_Click(3);
    // Saving adds order 8 beside order 7, which shows that duplicating does not overwrite the
    // source.
    EXPECT_EQ(ordini().size(), 2);
}

TEST_F(OrdineFinestra, UnitaLungaScaricataSiLeggeIntera) {
    frmOrdine& f = apri();
    f.lblFunz_Click(1);
    // The unit column opens 26 pixels wide for this type of company, so a four-character unit
    // depends on AggiornaGriglia widening it.
    f.Righe().SetTextMatrix(1, Griglia::colUm, "T150");
    f.AggiornaGriglia();
    // Measured with the grid's own font, so the check does not depend on the fonts of the machine.
    const QFontMetrics fm(f.Griglia->font());
    EXPECT_GE(f.Griglia->columnWidth(Griglia::colUm), fm.horizontalAdvance("T150"));
}

// The copies are one number: the arrows beside it step it, the number they save with the settings.
TEST_F(OrdineFinestra, FrecceDelleCopieSenzaUnSecondoNumero) {
    frmOrdine& f = apri();
    f.lblFunz_Click(1);
    // The window has to be on screen here, because the isVisible check below would be false for
    // any child of a hidden window.
    f.show();
    const int prima = f.UpDown1->value();
    f.UpDown1->stepUp();
    EXPECT_EQ(f.txtCopie->text(), QString::number(prima + 1));
    EXPECT_EQ(gApplicazione->FileINI().AppNumeroCopie, prima + 1);
    // The spin box's built-in editor: it must exist but stay out of sight, leaving txtCopie as the
    // one number shown.
    const QLineEdit* numero = f.UpDown1->findChild<QLineEdit*>();
    ASSERT_NE(numero, nullptr);
    EXPECT_FALSE(numero->isVisible());
    EXPECT_LT(f.UpDown1->width(), f.txtCopie->width());
    f.hide();
}

TEST_F(OrdineFinestra, PulsantiDeiModiSenzaAreeSoloChiusura) {
    // Both areas of the fixture are on price list A1. An entry for B2 leaves the window without a
    // usable area, so the buttons that work on orders are off while 5 and 7 stay on.
    testsupport::AggiungiVoce(fiera, "01", "  ", "B2");
    // Dropped so that the window opens with the entry just added.
    gApplicazione.Rilascia();
    frmOrdine& f = apri();
    for (int i : {0, 1, 2, 3, 4}) EXPECT_FALSE(f.lblFunz[std::size_t(i)]->isEnabled()) << i;
    for (int i : {5, 7}) EXPECT_TRUE(f.lblFunz[std::size_t(i)]->isEnabled()) << i;
}

TEST_F(OrdineFinestra, ConsultazioniChiudonoConLaFinestraSeguente) {
    frmOrdine& f = apri();
    f.lblFunz_Click(7);
    // The following window is asked for through a global, so the test reads the letter and does
    // not look for a second window.
    EXPECT_EQ(gProssimaFinestra, "C");
}

// ------------------------------------------------------------------ a new order

TEST_F(OrdineFinestra, NuovoOrdineSalvatoConClienteAreaEDestinazione) {
    frmOrdine& f = nuovoOrdine(rossi);
    EXPECT_EQ(f.CodiceAreaScelta(), "001") << "the customer's area is proposed";
    // The entry is the agent's name padded with blanks, with the code at its end.
    EXPECT_EQ(f.cmbAgente->currentText().trimmed(), "Verdi                           01ABC");
    EXPECT_FALSE(f.cmbDest->isHidden());
    // A destination is offered but not preselected, so the test must choose it for the "A" to
    // reach the stored order.
    f.cmbDest->setCurrentIndex(0);
    riga(f, 1, "ART1", "001", "5", "MT");
    // The grid takes the decimal comma and the table holds a number: "2,5" here is read back as
    // 2.5 below.
    riga(f, 2, "ART2", "002", "2,5", "MT");
    f.lblFunzODL_Click(3);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    // The last field is the device, which stays null when an order is saved without one.
    EXPECT_EQ(ordini(), QStringList{QString::number(fiera) + "|A|1|C100001|001|01ABC|A|<null>"});
    EXPECT_EQ(righeDi(1), (QStringList{"1|ART1|001|5|MT", "2|ART2|002|2.5|MT"}));
    EXPECT_FALSE(f.PannelloVisibile()) << "a saved new order goes back to the mode bar";
}

// One way to spoil a valid order, with the two forms of its refusal: a box for the user, or a text
// in gErroreServer in server mode.
struct CasoControllo {
    const char* nome;
    // Runs after a complete order has been entered, so that the thing it spoils is the sole reason
    // for the refusal.
    std::function<void(frmOrdine&)> guasta;
    const char* box;
    const char* server;
};

class Controlli : public OrdineFinestra, public ::testing::WithParamInterface<CasoControllo> {};

TEST_P(Controlli, RifiutoSenzaNienteSalvato) {
    const auto& c = GetParam();
    datiAzienda("DRAVIN TESSUTI", 0);
    // Both modes get a new window and order, since the spoiled state includes globals: the case
    // without a customer sets the serial to 0 and nuovoOrdine puts it back.
    for (bool server : {false, true}) {
        frmOrdine& f = nuovoOrdine(rossi);
        riga(f, 1, "ART1", "001", "5", "MT");
        // A valid delivery date, so that a missing one cannot be the reason for refusal in the
        // other cases.
        f.txtDataConsegna->setDate(QDate(2026, 3, 15));
        c.guasta(f);
        // Boxes from the preparation are dropped, so the comparison below sees those of the save
        // alone.
        ui->clear();
        // Server mode is on just for the save: the window was built in normal mode, and the flag
        // is a global that the next round would inherit.
        gModalitaServer = server;
        gErroreServer.clear();
        EXPECT_FALSE(f.RegistraOrdine("dev-1", "2.0")) << c.nome;
        gModalitaServer = false;
        if (server) {
            EXPECT_TRUE(boxTexts().isEmpty()) << c.nome;
            EXPECT_EQ(gErroreServer, c.server) << c.nome;
        } else {
            EXPECT_EQ(boxTexts(), QStringList{c.box}) << c.nome;
        }
        // The refusal has to come before anything is written, in either mode.
        EXPECT_TRUE(ordini().isEmpty()) << c.nome;
    }
}

// The date case uses 1 January 2008, which the save treats as no date at all. The last argument
// names each test after nome, so the names must be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casi, Controlli,
    ::testing::Values(
        CasoControllo{"NessunCliente", [](frmOrdine&) { gClienteSerialOrdine = 0; }, "Indicare il Cliente",
                      "SERIAL CLIENTE NON DISPONIBILE"},
        CasoControllo{"NessunaArea", [](frmOrdine& f) { f.cmbArea->setCurrentIndex(-1); },
                      "Indicare l'Area di Vendita", "AREA DI VENDITA NON DISPONIBILE"},
        CasoControllo{"DataConsegnaMancante", [](frmOrdine& f) { f.txtDataConsegna->setDate(QDate(2008, 1, 1)); },
                      "Specificare la data di consegna", "DATA CONSEGNA NON DISPONIBILE"},
        CasoControllo{"PrimaRigaSenzaUnita",
                      [](frmOrdine& f) {
                          // Row 1 loses its unit while row 2 is complete, and the order is still
                          // refused: a good second row does not make up for the first.
                          f.Righe().SetTextMatrix(1, Griglia::colUm, " ");
                          FinestraTest::riga(f, 2, "ART2", "002", "1", "MT");
                      },
                      "Inserire almeno una scelta", "DATI INSUFFICIENTI"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(OrdineFinestra, QuantitaIllegibileDettaDalSalvataggio) {
    // The store's own refusal reaches the user, or the server's error text, and nothing is stored.
    frmOrdine& f = nuovoOrdine(rossi);
    // The window's own checks let this word through, so the refusal comes from the save itself.
    riga(f, 1, "ART1", "001", "cinque", "MT");
    EXPECT_FALSE(f.RegistraOrdine());
    // An assertion that stops the test, because the next line reads the first box.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("Ordine non registrato:")) << boxTexts()[0].toStdString();
    // The same window and order are saved again, now expecting the text in gErroreServer instead
    // of a box.
    gModalitaServer = true;
    EXPECT_FALSE(f.RegistraOrdine("dev-1", "2.0"));
    gModalitaServer = false;
    EXPECT_TRUE(gErroreServer.startsWith("ORDINE NON REGISTRATO: ")) << gErroreServer.toStdString();
    EXPECT_TRUE(ordini().isEmpty());
}

// A save on a disk that takes no more (a file-size limit in a child, any user): refused in the
// user's words, without the database's path or the engine's English, saying nothing was stored.
TEST_F(OrdineFinestra, SalvataggioSuUnDiscoPienoDettoInParole) {
    frmOrdine& f = nuovoOrdine(rossi);
    riga(f, 1, "ART1", "001", "5", "MT");
    bool registrato = true;
    const QStringList boxes = testsupport::SuUnDiscoPieno(1, [&] { registrato = f.RegistraOrdine(); }, *ui);
    // Other boxes may appear on a full disk, so the refusal is picked out by its text and must
    // occur exactly once.
    const QStringList rifiuti = boxes.filter("Ordine non registrato");
    ASSERT_EQ(rifiuti.size(), 1) << boxes.join('\n').toStdString();
    const QString box = rifiuti[0];
    EXPECT_TRUE(box.startsWith("Ordine non registrato: ")) << box.toStdString();
    EXPECT_TRUE(box.contains("Nulla e' stato registrato: l'ordine resta sullo schermo.")) << box.toStdString();
    // A slash would mean that a file path had reached the user.
    EXPECT_FALSE(box.contains('/')) << box.toStdString();
    // Catches a numbered error such as "ERRORE 5" as well as words from the database engine's own
    // messages.
    EXPECT_FALSE(box.contains(QRegularExpression("ERRORE \\d+|[Dd]atabase|[Cc]ould not|disk|full|attempt")))
        << box.toStdString();
    EXPECT_TRUE(ordini().isEmpty());
}

TEST_F(OrdineFinestra, ServerSalvaConDispositivoESenzaBox) {
    gModalitaServer = true;
    frmOrdine* f = frmOrdine::FinestraServer();
    EXPECT_EQ(frmOrdine::FinestraServer(), f) << "the server keeps one window";
    // No mode button is clicked on the server, so the mode is set by hand before the new order is
    // shown.
    gModoOrdine = "ADD";
    f->ShowNewOrdine();
    ModuleMain::CaricaParametri();  // the company's ledger accounts, as the download loads them
    // From here the steps match nuovoOrdine, but on the server's window, which finestra does not
    // own.
    gClienteSerialOrdine = rossi;
    gClienteCodiceOrdine = "C100001";
    gClienteMastroOrdine = "C1";
    gNumeroOrdine = ModuloOrdine::NuovoNumeroOrdine().toInt();
    f->PropongoDatiCliente();
    f->CercaListinoCliente();
    riga(*f, 1, "ART1", "001", "5", "MT");
    // Device and version arrive with blanks around them and are stored trimmed, as "dev-1" and
    // "2.0".
    EXPECT_TRUE(f->RegistraOrdine(" dev-1 ", " 2.0 "));
    // The shared window is released explicitly, since the fixture's TearDown resets finestra
    // alone.
    frmOrdine::RilasciaFinestraServer();
    gModalitaServer = false;
    EXPECT_TRUE(boxTexts().isEmpty());
    auto db = azienda();
    EXPECT_EQ(testsupport::queryRows(db, "SELECT udid, version FROM TestateOrdiniFiera"), QStringList{"dev-1|2.0"});
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Serie, Numero FROM TestateOrdiniFiera"), QStringList{"A|1"});
    // The key of the last save stays in a global: series "A" and number 1 give "A1".
    EXPECT_EQ(gUltimoSalvataggio.serie + QString::number(gUltimoSalvataggio.numero), "A1");
}

// ------------------------------------------------------------------ a change

TEST_F(OrdineFinestra, VariazioneSalvataSostituisceLOrdine) {
    ordineMemorizzato(7);
    frmOrdine& f = apri();
    f.lblFunz_Click(2);
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    f.Righe().SetTextMatrix(1, Griglia::colQta, "9");
    riga(f, 2, "ART2", "002", "1", "MT");
    f.lblFunzODL_Click(3);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(righeDi(7), (QStringList{"1|ART1|001|9|MT", "2|ART2|002|1|MT"}));
    EXPECT_EQ(Visibili(f), "5,6") << "back to choosing";
}

TEST_F(OrdineFinestra, VariazioneRifiutataLasciaLOrdineComEra) {
    ordineMemorizzato(7);
    // Taken before the window opens, so that it would also show a write made by loading the order.
    const QString prima = dump();
    frmOrdine& f = apri();
    f.lblFunz_Click(2);
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    f.Righe().SetTextMatrix(1, Griglia::colQta, "9");
    // With no area the save is refused, although the quantity has been changed as well; neither
    // edit may reach the tables.
    f.cmbArea->setCurrentIndex(-1);
    f.lblFunzODL_Click(3);
    EXPECT_EQ(boxTexts(), QStringList{"Indicare l'Area di Vendita"});
    EXPECT_EQ(dump(), prima);
    EXPECT_EQ(Visibili(f), "0,1,2,3,5,6") << "the order stays shown";
    // The commands must be usable again after a refusal, so the user can correct the order and
    // save once more.
    for (int i = 0; i <= 5; ++i) EXPECT_TRUE(f.lblFunzODL[std::size_t(i)]->isEnabled()) << i;
}

// Changing an order never erases a stored price: a line whose price the list cannot give (rows
// gone, or several rows for an ordinary colour) keeps it; one the list gives shows the list's.
TEST_F(OrdineFinestra, VariazioneTieneIPrezziCheIlListinoNonDa) {
    struct Caso {
        const char* nome;
        // Changes the price list after the order is stored. Each version first empties the price
        // table, so no case depends on the one before it.
        std::function<void()> listino;
        QStringList colonna;  // the price column after loading
        QStringList salvati;  // Prezzo of the two lines after the save
    };
    // In the last case the list has 13,00 for ART1 with type T and cost code 1, so 12,50 gives way
    // to it; ART2 has no row and keeps 18,90. In the middle case each article has two prices, 30
    // and 40, and the line's blank type and code pick neither, so the stored prices stay.
    const Caso casi[] = {
        {"price rows removed", [this] { inAzienda("DELETE FROM Articoli_in_listino"); },
         {"12,50", "18,90"}, {"12,50", "18,90"}},
        {"several rows for an ordinary colour",
         [this] {
             // Clears the fixture's own prices, leaving two rows for each article.
             inAzienda("DELETE FROM Articoli_in_listino");
             for (int serial : {1, 2}) {
                 prezzo("A1", serial, "30", "T", "1");
                 prezzo("A1", serial, "40", "T", "2");
             }
             inAzienda("UPDATE RigheOrdiniFiera SET TipoColore = ' ', CodiceCosto = ' '");
         },
         {"12,50", "18,90"}, {"12,50", "18,90"}},
        {"the list gives a price",
         [this] {
             inAzienda("DELETE FROM Articoli_in_listino");
             prezzo("A1", 1, "13,00", "T", "1");
         },
         {"13,00", "18,90"}, {"13,00", "18,90"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The window of the previous case is closed before its order is deleted and number 7 is
        // stored anew.
        finestra.reset();
        inAzienda("DELETE FROM TestateOrdiniFiera");
        inAzienda("DELETE FROM RigheOrdiniFiera");
        ordineMemorizzato(7);
        // Gives the first line a price and the colour type and cost code that the list rows are
        // matched on.
        inAzienda("UPDATE RigheOrdiniFiera SET TipoColore = 'T', CodiceCosto = '1', Prezzo = '12,50'");
        inAzienda("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Qta, UM, "
                  "TipoColore, CodiceCosto, Prezzo) VALUES (?, 'A', 7, 2, 'ART2', '002', 3, 'MT', 'T', '1', "
                  "'18,90')",
                  {fiera});
        c.listino();
        frmOrdine& f = apri();
        f.lblFunz_Click(2);
        ASSERT_TRUE(f.SelezionaOrdine("A", 7));
        // The column is checked before saving, so a wrong price shows whether loading or saving
        // caused it.
        EXPECT_EQ((QStringList{f.Righe().TextMatrix(1, Griglia::colPrezzo).trimmed(),
                               f.Righe().TextMatrix(2, Griglia::colPrezzo).trimmed()}),
                  c.colonna);
        f.lblFunzODL_Click(3);
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
        auto db = azienda();
        EXPECT_EQ(testsupport::queryRows(db, "SELECT Prezzo FROM RigheOrdiniFiera WHERE Numero = 7 ORDER BY Riga"),
                  c.salvati);
    }
}

TEST_F(OrdineFinestra, CambioOrdineConPrimaRigaIncompletaNonCambia) {
    ordineMemorizzato(7);
    ordineMemorizzato(8);
    const QString prima = dump();
    frmOrdine& f = apri();
    f.lblFunz_Click(2);
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    const int mostrato = f.IndiceOrdineMostrato;
    // Choosing another order in mode "VAR" first saves the one on screen. Without a unit in row 1
    // that save is refused, so the switch must not happen.
    f.Righe().SetTextMatrix(1, Griglia::colUm, "");
    // The result is true although order 7 stays on screen, so it does not prove that the order
    // asked for was loaded.
    EXPECT_TRUE(f.SelezionaOrdine("A", 8));
    EXPECT_EQ(boxTexts(), QStringList{"Inserire almeno una scelta"});
    // The selection has to go back to the order still shown, or the list and the screen would
    // disagree.
    EXPECT_EQ(f.IndiceOrdineMostrato, mostrato);
    EXPECT_EQ(gNumeroOrdine, 7);
    EXPECT_EQ(dump(), prima);
}

TEST_F(OrdineFinestra, CambioOrdineRiscriveQuelloMostrato) {
    ordineMemorizzato(7);
    ordineMemorizzato(8);
    frmOrdine& f = apri();
    f.lblFunz_Click(2);
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    // Changed in Righe() with no AggiornaGriglia call, and still saved: the save takes the lines
    // from there, not from the visible table.
    f.Righe().SetTextMatrix(1, Griglia::colQta, "3");
    ASSERT_TRUE(f.SelezionaOrdine("A", 8));
    // Order 7 was written by the switch itself; no save command was clicked.
    EXPECT_EQ(righeDi(7), QStringList{"1|ART1|001|3|MT"});
    EXPECT_EQ(gNumeroOrdine, 8);
}

// ------------------------------------------------------------------ the order list and a stored order

TEST_F(OrdineFinestra, ElencoDellaFieraAttivaConChiaveNellaVoce) {
    ordineMemorizzato(23, "A");
    ordineMemorizzato(3, "AB");
    // Marked as printed, which adds "(S)" to its entry in the list.
    ordineMemorizzato(5, "A", 0, true);
    ordineMemorizzato(99, "A", fiera + 50);  // another fair's order is not offered
    frmOrdine& f = apri();
    f.lblFunz_Click(2);
    QStringList voci;
    for (int i = 0; i < f.cmbOrdini->count(); ++i) voci << f.cmbOrdini->itemText(i);
    // Series A comes before AB, and 23 before 5 within it, which is not the order in which they
    // were stored.
    EXPECT_EQ(voci, (QStringList{"A23", "A5       (S)", "AB3"}));
    // A one-character series loads its own order, not "A2" number 3.
    ASSERT_TRUE(f.SelezionaOrdine("A", 23));
    EXPECT_EQ(gSerieOrdine, "A");
    EXPECT_EQ(gNumeroOrdine, 23);
    EXPECT_EQ(f.Righe().TextMatrix(1, Griglia::colArticolo), "ART1");
}

TEST_F(OrdineFinestra, OrdineCaricatoInTestataERighe) {
    ordineMemorizzato(7);
    inAzienda("UPDATE RigheOrdiniFiera SET Riga = 5 WHERE Numero = 7");
    frmOrdine& f = apri();
    f.lblFunz_Click(2);
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    // The blank at the end belongs to the label's text, and the blank after the note below is kept
    // too.
    EXPECT_EQ(f.lblCliente->text(), "ROSSI SPA ");
    EXPECT_EQ(f.CodiceAreaScelta(), "001");
    EXPECT_EQ(f.txtNote->text(), "nota ");
    EXPECT_EQ(f.cmbDest->currentText().left(1), "A");
    const auto& g = f.Righe();
    // Row 0 is the heading, where the price column shows the currency of the order's area.
    EXPECT_EQ(g.TextMatrix(0, Griglia::colPrezzo), "   EUR");
    EXPECT_EQ(g.TextMatrix(1, Griglia::colRiga), "05");
    EXPECT_EQ(g.TextMatrix(1, Griglia::colDescrizione), "Flanella");
    EXPECT_EQ(g.TextMatrix(1, Griglia::colQta), "5");
    // The stored line has no price, so this one comes from the price list of area 001.
    EXPECT_FALSE(g.TextMatrix(1, Griglia::colPrezzo).isEmpty());
    EXPECT_EQ(g.Rows(), 16);
}

TEST_F(OrdineFinestra, NullENessunaAreaNonLascianoNienteDelPrecedente) {
    ordineMemorizzato(7);
    ordineMemorizzato(8);
    // The customer does have an agent and a destination, so the empty boxes below also prove that
    // loading does not fill nulls with the customer's data.
    inAzienda("UPDATE TestateOrdiniFiera SET Note = NULL, CodiceArea = NULL, CodiceAgente = NULL, "
              "CodiceDestinazione = NULL, Attenzione1 = NULL WHERE Numero = 8");
    frmOrdine& f = apri();
    f.lblFunz_Click(3);  // delete mode: no write-back between the two
    // Order 7 fills the fields first; otherwise they would be empty anyway and the test would
    // prove nothing.
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    ASSERT_TRUE(f.SelezionaOrdine("A", 8));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(f.txtNote->text(), "");
    EXPECT_EQ(f.cmbArea->currentIndex(), -1);
    EXPECT_EQ(f.cmbAgente->currentIndex(), -1);
    EXPECT_EQ(f.cmbDest->currentIndex(), -1);
    EXPECT_EQ(f.Righe().TextMatrix(1, Griglia::colArticolo), "ART1");
    EXPECT_EQ(f.Righe().TextMatrix(1, Griglia::colPrezzo), "") << "no area, no price";
}

TEST_F(OrdineFinestra, TestataOClienteMancanti) {
    ordineMemorizzato(7);
    frmOrdine& f = apri();
    f.lblFunz_Click(3);
    // Deleted after the window has opened, so the order is still in the list and its customer is
    // missing when it loads. The order is selected all the same, and the user gets a box.
    inAzienda("DELETE FROM Clienti");
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    EXPECT_EQ(boxTexts(), QStringList{"ERRORE SU ODL (CLIENTE). AVVERTIRE VORANDEL !!!"});
    ui->clear();
    // The list could not offer an order of series Z, so ShowOrdine is called directly with a key
    // that has no header.
    gSerieOrdine = "Z";
    f.ShowOrdine();
    EXPECT_EQ(boxTexts(), QStringList{"ERRORE SU ODL (TESTATA). AVVERTIRE VORANDEL !!!"});
}

// ------------------------------------------------------------------ line commands

TEST_F(OrdineFinestra, CancellaRigaRinumeraEliminaTagliTiene) {
    frmOrdine& f = nuovoOrdine(rossi);
    // Row 3 goes first, leaving MT, N., PRMT and N. for articles 1, 2, 4 and 5. Removing the cuts
    // then takes MT and PRMT away, so ART2 and ART5 remain.
    const char* um[5] = {"MT", "N.", "KG", "PRMT", "N."};
    for (int r = 1; r <= 5; ++r) riga(f, r, QString("ART%1").arg(r), "001", "1", um[r - 1]);
    f.Griglia->setCurrentCell(2, 0);  // row 3
    f.cmdRiga_Click(2);
    QStringList numeri, articoli;
    for (int r = 1; r <= 4; ++r) numeri << f.Righe().TextMatrix(r, Griglia::colRiga);
    EXPECT_EQ(numeri, (QStringList{"01", "02", "03", "04"}));
    f.CommandTagli_Click();
    // Goes through the whole grid and skips rows without a number, so it does not rely on how many
    // rows are left.
    for (int r = 1; r < f.Righe().Rows(); ++r)
        if (!f.Righe().TextMatrix(r, Griglia::colRiga).isEmpty()) articoli << f.Righe().TextMatrix(r, Griglia::colArticolo);
    EXPECT_EQ(articoli, (QStringList{"ART2", "ART5"}));
}

TEST_F(OrdineFinestra, AreaSceltaAbilitaNuovaRigaEMetteLaValuta) {
    frmOrdine& f = apri();
    f.lblFunz_Click(1);
    EXPECT_FALSE(f.cmdRiga[0]->isEnabled());
    // Found by its beginning, because the entry starts with the area code. Area 002 is in dollars,
    // which the heading must show.
    f.cmbArea->setCurrentIndex(f.cmbArea->findText("002", Qt::MatchStartsWith));
    EXPECT_TRUE(f.cmdRiga[0]->isEnabled());
    // Choosing an area makes a new line possible, but the second line button stays off while no
    // line has been entered.
    EXPECT_FALSE(f.cmdRiga[1]->isEnabled());
    EXPECT_EQ(f.Righe().TextMatrix(0, Griglia::colPrezzo), "   USD");
}

// ------------------------------------------------------------------ customer proposal and areas

TEST_F(OrdineFinestra, PropostaDelCliente) {
    // Has neither an agent nor destinations, so whatever is still shown after the switch would
    // belong to the first customer.
    const int senzaAgente = cliente({{"cliente", "C100002"}, {"mastro", "C1"}, {"ragione_sociale1", "NERI"}});
    frmOrdine& f = nuovoOrdine(rossi);
    EXPECT_EQ(gClassificazioneOrdine, "K1");
    EXPECT_EQ(f.cmbDest->count(), 1);
    EXPECT_EQ(f.cmbDest->itemText(0), "A Magazzino Via Roma 1 Prato");
    // Even a single destination is left for the user to choose.
    EXPECT_EQ(f.cmbDest->currentIndex(), -1);
    // An agent must be selected at this point, or the empty box after the switch would say
    // nothing.
    ASSERT_NE(f.cmbAgente->currentIndex(), -1);
    gClienteSerialOrdine = senzaAgente;
    gClienteCodiceOrdine = "C100002";
    f.PropongoDatiCliente();
    EXPECT_EQ(f.cmbAgente->currentIndex(), -1) << "a customer without agent clears it in mode ADD";
    EXPECT_TRUE(f.cmbDest->isHidden());
}

// One customer's sales group and currency, with the area proposed for them and the areas the check
// lets through.
struct CasoArea {
    const char* nome;
    const char* raggr;
    const char* divisa;
    const char* scelta;  // area chosen by CercaListinoCliente
    const char* vere;    // codes CNTListinoCliente accepts among 001, 002, 009
};

class AreeCliente : public OrdineFinestra, public ::testing::WithParamInterface<CasoArea> {};

TEST_P(AreeCliente, SceltaEControllo) {
    const auto& c = GetParam();
    // The two values go into area_vend and div_abi; an empty string means that the customer gives
    // no such criterion.
    const int s = cliente({{"cliente", "C100009"}, {"mastro", "C1"}, {"area_vend", c.raggr}, {"div_abi", c.divisa}});
    frmOrdine& f = apri();
    f.lblFunz_Click(1);
    gClienteSerialOrdine = s;
    f.CercaListinoCliente();
    EXPECT_EQ(f.CodiceAreaScelta(), c.scelta);
    QStringList vere;
    // " 002 " has blanks around it to show that the check ignores them, and 009 is a code with no
    // area behind it.
    for (const char* codice : {"001", " 002 ", "009"})
        if (f.CNTListinoCliente(codice)) vere << QString(codice).trimmed();
    EXPECT_EQ(vere.join(','), c.vere);
}

// R1 with EUR fits area 001 alone, and USD without a group fits 002. With no criterion both areas
// pass and none is proposed. R9 fits no area, and then the check accepts any of the three codes,
// even 009.
INSTANTIATE_TEST_SUITE_P(Casi, AreeCliente,
                         ::testing::Values(CasoArea{"RaggruppamentoEDivisa", "R1", "EUR", "001", "001"},
                                           CasoArea{"SoloDivisa", "", "USD", "002", "002"},
                                           CasoArea{"NessunCriterio", "", "", "", "001,002"},
                                           CasoArea{"NessunaAreaAdatta", "R9", "", "", "001,002,009"}),
                         [](const auto& info) { return std::string(info.param.nome); });


// Quantities go into the grid and come back out of it with the Italian comma whatever the locale:
// the line dialog's plain form, a stored order loaded for a change, and its save.
TEST_F(OrdineFinestra, QuantitaConLaVirgolaInOgniLocale) {
    const QLocale prima;
    // Qt's default locale and the vb one are separate settings, so both are switched to English,
    // where the comma is not the decimal sign.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        const vb::LocaleScope inglese(vb::Locale::english());
        // The plain form drops leading zeros, closing zeros and the thousands dot: "007,50"
        // becomes "7,5" and "1.234,25" becomes "1234,25".
        const std::pair<const char*, const char*> piane[] = {{"1,5", "1,5"}, {"007,50", "7,5"}, {"1.234,25", "1234,25"}};
        for (const auto& [scritto, piano] : piane)
            EXPECT_EQ(ModuloRigaOrdine::QuantitaPiana(scritto).value_or("<none>"), piano) << scritto;

        ordineMemorizzato(7);
        // Large enough for a thousands separator, so a wrong locale would show in the grid or in
        // the saved number.
        inAzienda("UPDATE RigheOrdiniFiera SET Qta = 1234.25 WHERE Numero = 7");
        frmOrdine& f = apri();
        f.lblFunz_Click(2);
        ASSERT_TRUE(f.SelezionaOrdine("A", 7));
        EXPECT_EQ(f.Righe().TextMatrix(1, Griglia::colQta), "1234,25");
        f.lblFunzODL_Click(3);
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    }
    QLocale::setDefault(prima);
    EXPECT_EQ(righeDi(7), QStringList{"1|ART1|001|1234.25|MT"});
}


// "Varia Nr T+CC" proposes the count of the first whole-colour-card line and writes the confirmed
// count into every such line; an order without one proposes 0 and keeps its lines.
TEST_F(OrdineFinestra, VariaNumeroTCCSoloSulleRigheTCC) {
    struct Caso {
        const char* nome;
        bool conTcc;
        const char* proposto;
        QStringList quantita;
    };
    // With lines of 3 and 6 the dialog proposes 3, the first one's count; confirming 8 turns 5, 3,
    // 6 into 5, 8, 8. In the second case 8 is confirmed too, but there is no line to take it.
    const Caso casi[] = {
        {"with whole-colour-card lines", true, "3", {"5", "8", "8"}},
        {"without", false, "0", {"5"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        frmOrdine& f = nuovoOrdine(rossi);
        riga(f, 1, "ART1", "001", "5", "MT");
        if (c.conTcc) {
            riga(f, 2, "ART2", "T+CC", "3", "N.");
            riga(f, 3, "ART1", "T+CC", "6", "N.");
        }
        QString mostrato;
        Copione copione;
        // The dialog's steps are set up before the click that opens it; they note the proposed
        // number, type 8 and confirm.
        copione.poi<frmNtipi>([&](frmNtipi& d) {
            mostrato = d.txtNumero->text();
            d.txtNumero->setText("8");
            d.cmdRegistra->click();
        });
        f.cmdNumero_Click();
        EXPECT_EQ(mostrato, c.proposto);
        QStringList quantita;
        // Stops at the first row without an article, and tests the row count first so it never
        // reads past the grid.
        for (int r = 1; r < f.Righe().Rows() && !f.Righe().TextMatrix(r, Griglia::colArticolo).isEmpty(); ++r)
            quantita << f.Righe().TextMatrix(r, Griglia::colQta);
        EXPECT_EQ(quantita, c.quantita);
    }
}

// A stored order's lines go into consecutive grid rows whatever their numbers, the grid grows past
// its sixteen rows, an article outside the price lists has no description, and the destination is
// chosen by its code (none when the customer has no such destination).
TEST_F(OrdineFinestra, RigheEDestinazioneDiUnOrdineCaricato) {
    ordineMemorizzato(7);
    inAzienda("DELETE FROM RigheOrdiniFiera");
    const int numeri[] = {1, 2, 5, 7, 9};
    for (int n : numeri)
        inAzienda("INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Qta, UM, "
                  "TipoColore, CodiceCosto) VALUES (?, 'A', 7, ?, ?, '001', 1, 'MT', ' ', ' ')",
                  {fiera, n, n == 9 ? QString("FUORI") : QString("ART1")});
    frmOrdine& f = apri();
    f.lblFunz_Click(2);
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    const auto& g = f.Righe();
    // An order of one line gives 16 rows and these five lines give 20, so blank rows remain below
    // them.
    EXPECT_EQ(g.Rows(), 20);
    QStringList colonna0;
    for (int r = 1; r <= 5; ++r) colonna0 << g.TextMatrix(r, Griglia::colRiga);
    EXPECT_EQ(colonna0, (QStringList{"01", "02", "05", "07", "09"}));
    EXPECT_EQ(g.TextMatrix(1, Griglia::colDescrizione), "Flanella");
    EXPECT_EQ(g.TextMatrix(5, Griglia::colDescrizione), "");
    EXPECT_EQ(f.cmbDest->currentText().left(1), "A");

    inAzienda("UPDATE TestateOrdiniFiera SET CodiceDestinazione = 'Z'");
    // Opening this window destroys the previous one, so f and g must not be used from here on.
    frmOrdine& h = apri();
    h.lblFunz_Click(2);
    ASSERT_TRUE(h.SelezionaOrdine("A", 7));
    // The customer still has destination A, so the box stays visible, but code Z matches no entry
    // and nothing is selected.
    EXPECT_FALSE(h.cmbDest->isHidden());
    EXPECT_EQ(h.cmbDest->currentIndex(), -1);
}

// In mode "VAR" the agent of the stored order stays when the new customer has another one, and
// comes back when the new customer has it; the destinations are the new customer's, in order.
TEST_F(OrdineFinestra, PropostaDelClienteInVariazione) {
    const int bianchi = cliente({{"cliente", "C100003"}, {"mastro", "C1"}, {"ragione_sociale1", "BIANCHI"},
                                 {"Agente", "01DEF"}});
    // Stored out of order on purpose, so that A, B, C in the box proves that the window sorts
    // them.
    for (const char* d : {"C", "A", "B"})
        inAzienda("INSERT INTO Destinazioni (Cliente, destinazione, RagioneSociale, Indirizzo, Localita) VALUES "
                  "('C100003', ?, 'Deposito', 'Via Po 2', 'Biella')",
                  {QString(d)});
    ordineMemorizzato(7);
    frmOrdine& f = apri();
    f.lblFunz_Click(2);
    ASSERT_TRUE(f.SelezionaOrdine("A", 7));
    const QString agente = f.cmbAgente->currentText();
    // The order's own agent must be in the box first, since the checks below compare with this
    // text.
    ASSERT_TRUE(agente.contains("01ABC"));

    gClienteSerialOrdine = bianchi;
    gClienteCodiceOrdine = "C100003";
    f.PropongoDatiCliente();
    EXPECT_EQ(f.cmbAgente->currentText(), agente) << "another agent leaves the order's";
    QStringList dest;
    for (int i = 0; i < f.cmbDest->count(); ++i) dest << f.cmbDest->itemText(i).left(1);
    EXPECT_EQ(dest, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(f.cmbDest->currentIndex(), -1);

    // Emptied by hand, so that the agent can only come back through the proposal for the next
    // customer.
    f.cmbAgente->setCurrentIndex(-1);
    gClienteSerialOrdine = rossi;
    gClienteCodiceOrdine = "C100001";
    f.PropongoDatiCliente();
    EXPECT_EQ(f.cmbAgente->currentText(), agente) << "the order's agent comes back with a customer who has it";
    // The one destination replaces the three of the previous customer and is not added to them.
    EXPECT_EQ(f.cmbDest->count(), 1);
}

}  // namespace
