// The archives window as the first day leaves the installation: the function menu, its enabling,
// the company choice before a panel, the panels' lists and their "Chiudi" back to the menu.

#include "archives/GlobaliArticoli.h"
#include "archives/frmArchivi.h"
#include "archives/frmArticolo.h"
#include "archives/frmNewAgent.h"
#include "archives/frmSearchArt.h"
#include "base/Globals.h"
#include "frame/frmSceltaAzienda.h"
#include "model/Globals.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "support/Copione.h"
#include "support/Foto.h"
#include "support/PrimoGiorno.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the window's tests: the sample archive is imported into a fresh first-day
// installation, and the helpers below add companies and agents or read back the state of the menu
// and of the lists. The tests build the window themselves and call Form_Load by hand, mostly
// without showing it, so they can change the databases beforehand.
class FinestraArchivi : public PrimoGiornoTest {
protected:
    void SetUp() override {
        // The base set-up must run first, since the import needs the installation and its fair.
        PrimoGiornoTest::SetUp();
        ImportaEsempi();
        // Let go last, so that a window built by a test works on application state taken up after
        // the import.
        gApplicazione.Rilascia();
    }
    // Gives the indices of the enabled entries in ascending order. It asks for enabling, not
    // visibility, so a hidden entry can be among them: with the plain import entry 2 is hidden and
    // still counted.
    static std::vector<int> Accese(const frmArchivi& a) {
        std::vector<int> out;
        for (int i = 0; i < 9; ++i)
            if (a.lblFunz[size_t(i)]->isEnabled()) out.push_back(i);
        return out;
    }
    // A second company in the fair: the company choice is then shown.
    void SecondaAzienda() {
        // Order matters: the company with its one line, then its database, then the entry that
        // brings it into the fair, and last the release, so that the next window sees two
        // companies.
        testsupport::AggiungiAzienda(u"02"_s, u"Filatura Due"_s, 0, {{u"01"_s, u"Filati"_s}});
        testsupport::CreaDatabaseAzienda(u"02"_s);
        testsupport::AggiungiVoce(fiera, u"02"_s, u"01"_s, u"PE26"_s);
        gApplicazione.Rilascia();
    }
    // Writes an agent straight into the current company's database. In the accounts used here the
    // characters after the first seven carry the line: "000000001" ends in 01, while "0000000  "
    // ends in two blanks and has none.
    static void Agente(const QString& codice, const QString& conto, const QString& nome) {
        Azienda().execute(u"INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES (?, ?, ?)"_s, {codice, conto, nome});
    }
    // Texts in row order, so a comparison also checks the sorting.
    static QStringList Voci(const QListWidget* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
};

TEST_F(FinestraArchivi, LeVociSiAccendonoConLaFieraEConLeAree) {
    {
        // The block ends the window's life before the file under it is removed.
        frmArchivi a;
        a.Form_Load();
        // Every price list of the fair lies in a sales area after the import.
        EXPECT_EQ(Accese(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    }
    // Without the terminal database only the first three entries stay enabled.
    ASSERT_TRUE(QFile::remove(platform::Paths::toHost(testsupport::Dati(u"terminal.mdb"_s))));
    {
        frmArchivi a;
        a.Form_Load();
        EXPECT_EQ(Accese(a), (std::vector<int>{0, 1, 2}));
    }
    // A fair without companies: no import; no price list lacks its area.
    testsupport::ImpostaFieraAttiva(testsupport::AggiungiFiera(u"Vuota"_s, u"20260301"_s));
    gApplicazione.Rilascia();
    frmArchivi a;
    a.Form_Load();
    EXPECT_EQ(Accese(a), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8}));
    // The label carries the fair's name on its last line, so the check doesn't depend on the text
    // before it.
    EXPECT_TRUE(a.lblManifestazioneAttiva->text().endsWith(u"\nVuota"_s)) << a.lblManifestazioneAttiva->text().toStdString();
}

TEST_F(FinestraArchivi, IlMenuSiDisponeSulleVociVisibili) {
    // Top edge of an entry, the measure from which the spacing is checked.
    const auto sopra = [](const frmArchivi& a, int i) { return a.lblFunz[size_t(i)]->y(); };
    {
        frmArchivi a;
        a.Form_Load();
        // One company, one line: no sales areas to put together by hand.
        EXPECT_TRUE(a.lblFunz[2]->isHidden());
        const int h = a.lblFunz[1]->height();
        // The column starts at 72 and each visible entry stands its height plus 20 below the one
        // before. Entry 3 follows entry 1 directly here, so a hidden entry leaves no gap.
        EXPECT_EQ(sopra(a, 1), 72);
        EXPECT_EQ(sopra(a, 3), 72 + h + 20);
        int prima = sopra(a, 3);
        // The order on the window is not that of the indices: after 3 come 4, 6, 7, 8, 5 and 0.
        for (int i : {4, 6, 7, 8, 5, 0}) {
            EXPECT_EQ(sopra(a, i), prima + h + 20) << i;
            prima = sopra(a, i);
        }
        // Entry 2 is left out of the width check because it is hidden here.
        for (int i : {0, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(a.lblFunz[size_t(i)]->width(), a.lblFunz[1]->width()) << i;
    }
    // The same company in two lines: two entries in the fair.
    testsupport::AggiungiVoce(fiera, u"01"_s, u"02"_s, u"PE26"_s);
    gApplicazione.Rilascia();
    frmArchivi a;
    a.Form_Load();
    EXPECT_FALSE(a.lblFunz[2]->isHidden());
    // With entry 2 visible the others move down one step. If h were 40, entries 1, 2 and 3 would
    // stand at 72, 132 and 192.
    const int h = a.lblFunz[1]->height();
    EXPECT_EQ(sopra(a, 2), 72 + h + 20);
    EXPECT_EQ(sopra(a, 3), 72 + 2 * (h + 20));
}

// Two companies force the choice window. The first choice is cancelled and the second taken, on
// the same archives window, to show that a cancel leaves nothing behind that hinders the next
// click.
TEST_F(FinestraArchivi, SceltaAnnullataNessunPannello) {
    SecondaAzienda();
    frmArchivi a;
    a.Form_Load();
    // The script holds what to do with the windows to come. A step is queued before the click that
    // needs it, since the choice opens and is answered before lblFunz_Click returns.
    Copione c;
    c.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) { s.cmdCancel_Click(); });
    a.lblFunz_Click(7);
    EXPECT_EQ(a.PannelloAperto(), nullptr);
    // The cancel flag is already down again when the click returns, and the current company is
    // still the old one.
    EXPECT_FALSE(gSceltaAnnullata);
    EXPECT_EQ(gAziendaCorrente, u"01"_s);
    // Chosen this time: the agent panel of company 02.
    c.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) {
        // Index 1 is company 02, the second in the list; index 0 is 01.
        s.cmbAziende->setCurrentIndex(1);
        s.cmdOK_Click();
    });
    a.lblFunz_Click(7);
    EXPECT_EQ(a.PannelloAperto(), a.picAgenti);
    EXPECT_EQ(gAziendaCorrente, u"02"_s);
    // Stops the test before the pointer is used if the choice loaded no company data.
    ASSERT_TRUE(gComboAziendaCorrente);
    EXPECT_EQ(gComboAziendaCorrente->Azienda, u"02"_s);
    // One set of company data is held, that of 02: the cancelled choice added none.
    EXPECT_EQ(gComboAziende.Count(), 1);
}

// A function of another part of the program, not in this installation, says so; registered, it runs.
TEST_F(FinestraArchivi, UnaFunzioneNonRegistrataLoDice) {
    // One function that another part registers, with the click that reaches it. Each case is run
    // twice on the same window, first unregistered and then registered.
    struct Caso {
        const char* nome;
        frmArchivi::Funzione funzione;
        int voce;                                  // the menu entry that opens its panel (-1: none)
        std::function<void(frmArchivi&)> esegui;   // the click
    };
    const Caso casi[] = {
        {"Aree di Vendita", frmArchivi::Funzione::AreeDiVendita, -1, [](frmArchivi& a) { a.lblFunz_Click(2); }},
        {"Stampa Scheda Cliente", frmArchivi::Funzione::SchedaCliente, 6, [](frmArchivi& a) { a.ImageCli[2]->click(); }},
        {"Stampa Lista Agenti", frmArchivi::Funzione::ListaAgenti, 7, [](frmArchivi& a) { a.Command14->click(); }},
        {"Stampa Listini", frmArchivi::Funzione::StampaListini, 5,
         [](frmArchivi& a) { a.picStampe->findChild<QPushButton*>(u"Label14"_s)->click(); }},
    };
    for (const auto& caso : casi) {
        // A new window for each case, so no panel left open by the previous one covers the menu.
        frmArchivi a;
        a.Form_Load();
        if (caso.voce >= 0) a.lblFunz_Click(caso.voce);
        // Boxes shown while the panel opened must not count for the click.
        ui->clear();
        caso.esegui(a);
        EXPECT_EQ(boxTexts(), QStringList{u"Funzione non ancora disponibile: "_s + QString::fromUtf8(caso.nome)})
            << caso.nome;
        ui->clear();
        // Starts as the window, so the null expected for two of the cases can only come from the
        // call. For the prints the expected value equals the starting one, and there the counter
        // proves that the call took place.
        QWidget* proprietario = &a;
        int volte = 0;
        // Registered after the window was built and already clicked: the function is looked up at
        // the click, not when the window loads.
        frmArchivi::RegistraFunzione(caso.funzione, [&](QWidget* p) {
            ++volte;
            proprietario = p;
        });
        caso.esegui(a);
        EXPECT_TRUE(boxTexts().isEmpty()) << caso.nome;
        EXPECT_EQ(volte, 1) << caso.nome;
        // The sales areas and the customer card open without an owner, the prints over the window.
        const bool senzaProprietario = caso.funzione == frmArchivi::Funzione::AreeDiVendita ||
                                       caso.funzione == frmArchivi::Funzione::SchedaCliente;
        EXPECT_EQ(proprietario, senzaProprietario ? nullptr : &a) << caso.nome;
        // The callback holds references to locals of this turn of the loop, so it must be taken
        // out before they go.
        frmArchivi::RegistraFunzione(caso.funzione, {});
    }
    // The import entries of the warehouse and of the checks, before any company is asked for.
    ui->clear();
    frmArchivi a;
    a.Form_Load();
    // Opens the import panel, whose buttons the next two calls press.
    a.lblFunz_Click(1);
    a.cmdImportazione_Click(3);
    a.cmdImportazione_Click(0);
    // The boxes come in the order of the clicks: entry 3 first, then entry 0.
    EXPECT_EQ(boxTexts(), (QStringList{u"Funzione non ancora disponibile: Controlli di congruita' sui dati Importati"_s,
                                       u"Funzione non ancora disponibile: Aggiornamento DataWareHouse"_s}));
}

TEST_F(FinestraArchivi, LeVociDellImportazioneSecondoIlTipo) {
    // A value of the import type and the buttons it leaves visible. Buttons 2 and 3 show for the
    // three values tried; 0 belongs to type "0" and 1 to type "1".
    struct Caso {
        const char* tipo;
        std::vector<int> visibili;
    };
    const Caso casi[] = {{"0", {0, 2, 3}}, {"1", {1, 2, 3}}, {"2", {2, 3}}};
    for (const auto& caso : casi) {
        // The program writes its settings back when it lets them go.
        gApplicazione.Rilascia();
        // Written only after the release, otherwise the settings written back there could cover
        // the new value.
        testsupport::ScriviImpostazione(u"TipoImportazione"_s, QString::fromLatin1(caso.tipo));
        frmArchivi a;
        a.Form_Load();
        a.lblFunz_Click(1);
        ASSERT_EQ(a.PannelloAperto(), a.PicImportazione) << caso.tipo;
        std::vector<int> visibili;
        // isVisibleTo tells whether the button would show if its panel did, so the result does not
        // depend on the window being on the screen.
        for (int i = 0; i < 4; ++i)
            if (a.cmdImportazione[i]->isVisibleTo(a.PicImportazione)) visibili.push_back(i);
        EXPECT_EQ(visibili, caso.visibili) << caso.tipo;
    }
}

// Checks which import runs and with which company, when the choice before it is cancelled, not
// needed or confirmed.
TEST_F(FinestraArchivi, LeImportazioniDopoLaSceltaDellAzienda) {
    SecondaAzienda();
    // Each registered import adds a line with the company it finds, so the list shows both the
    // order of the runs and the company of each.
    QStringList fatte;
    frmArchivi::RegistraImportazione(0, [&](QWidget*) { fatte << u"dwh "_s + gAziendaCorrente; });
    frmArchivi::RegistraImportazione(1, [&](QWidget*) { fatte << u"verifica "_s + gAziendaCorrente; });
    frmArchivi::RegistraImportazione(3, [&](QWidget*) {
        // The company data may not be loaded, and then the line is left without a code instead of
        // using a null pointer.
        fatte << u"controlli "_s + (gComboAziendaCorrente ? gComboAziendaCorrente->Azienda : QString());
    });
    frmArchivi a;
    a.Form_Load();
    a.lblFunz_Click(1);
    Copione c;
    // Cancelling the choice stops import 0, so no "dwh" line is expected below.
    c.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) { s.cmdCancel_Click(); });
    a.cmdImportazione_Click(0);
    a.cmdImportazione_Click(1);  // no company asked for
    // Queued after import 1 has run, so that one had no choice waiting for it.
    c.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) {
        s.cmbAziende->setCurrentIndex(1);
        s.cmdOK_Click();
    });
    a.cmdImportazione_Click(3);
    // Import 1 still sees company 01, because the cancelled choice changed nothing; import 3 sees
    // the 02 chosen for it.
    EXPECT_EQ(fatte, (QStringList{u"verifica 01"_s, u"controlli 02"_s}));
    EXPECT_EQ(a.PannelloAperto(), a.PicImportazione);
}

// Opens each panel in turn on one window and closes it with its own button, so a panel that did
// not give the menu back would make the next turn fail.
TEST_F(FinestraArchivi, OgniPannelloTornaAlMenu) {
    frmArchivi a;
    a.Form_Load();
    // Menu entry, the panel it must open and the button that closes that panel.
    const std::tuple<int, QWidget*, QPushButton*> casi[] = {
        {1, a.PicImportazione, a.cmdCancel}, {4, a.picArchivi, a.Command1}, {5, a.picStampe, a.Command3},
        {6, a.picClienti, a.command333},     {7, a.picAgenti, a.Command10}, {8, a.picColori, a.Command6}};
    Foto(a, u"frmArchivi_menu"_s);
    for (const auto& [voce, pannello, chiudi] : casi) {
        a.lblFunz_Click(voce);
        ASSERT_EQ(a.PannelloAperto(), pannello) << voce;
        Foto(a, u"frmArchivi_voce%1"_s.arg(voce));
        // The menu answers nothing while a panel covers it but the outcome label's reset.
        a.lblDisplay->setText(u"Fatto"_s);
        // Entry 2 has no registered function here and would show a box if it answered. The empty
        // box list below therefore proves that the click was ignored, while the label went back to
        // its resting text.
        a.lblFunz_Click(2);
        a.lblFunz_Click(0);
        EXPECT_EQ(a.PannelloAperto(), pannello) << voce;
        EXPECT_EQ(a.lblDisplay->text(), u"ESITO"_s);
        EXPECT_TRUE(boxTexts().isEmpty()) << voce;
        // Lighting an entry is refused too while a panel is open.
        a.EvidenziaPulsante(a.lblFunz[3]);
        EXPECT_EQ(a.PulsanteAcceso(), nullptr) << voce;
        chiudi->click();
        EXPECT_EQ(a.PannelloAperto(), nullptr) << voce;
    }
    // The enabling is computed again when a panel closes.
    a.lblFunz_Click(6);
    // Removed while the panel is open: the entries were enabled with the file in place, so the
    // shorter list below can only come from a new computation at closing.
    ASSERT_TRUE(QFile::remove(platform::Paths::toHost(testsupport::Dati(u"terminal.mdb"_s))));
    a.command333->click();
    EXPECT_EQ(Accese(a), (std::vector<int>{0, 1, 2}));
}

// The Tag property names the picture set in use. Entry 8 has "SOFF" and "SON" without alphanumeric
// series, and the common "OFF" and "ON" with them.
TEST_F(FinestraArchivi, LaVoceOttoSenzaSerieHaLeSueImmagini) {
    frmArchivi a;
    a.Form_Load();
    // The expected tags hold only with the series switched off, so the test stops here if the
    // parameters differ.
    ASSERT_FALSE(gParametriGenerali.GestioneSerieAlfanumeriche);
    EXPECT_EQ(a.lblFunz[8]->property("Tag").toString(), u"SOFF"_s);
    a.EvidenziaPulsante(a.lblFunz[8]);
    EXPECT_EQ(a.lblFunz[8]->property("Tag").toString(), u"SON"_s);
    // Another entry while one is lit: nothing changes.
    a.EvidenziaPulsante(a.lblFunz[4]);
    EXPECT_EQ(a.PulsanteAcceso(), a.lblFunz[8]);
    EXPECT_EQ(a.lblFunz[4]->property("Tag").toString(), u"OFF"_s);
    // Called without an entry it puts out the one that is lit and gives it back its resting
    // picture.
    a.EvidenziaPulsante();
    EXPECT_EQ(a.lblFunz[8]->property("Tag").toString(), u"SOFF"_s);
    EXPECT_EQ(a.PulsanteAcceso(), nullptr);
    // Changed with the window already loaded: the picture set is chosen each time an entry is lit
    // or put out, not once at loading.
    gParametriGenerali.GestioneSerieAlfanumeriche = true;
    a.EvidenziaPulsante(a.lblFunz[8]);
    EXPECT_EQ(a.lblFunz[8]->property("Tag").toString(), u"ON"_s);
    a.EvidenziaPulsante();
    EXPECT_EQ(a.lblFunz[8]->property("Tag").toString(), u"OFF"_s);
}

TEST_F(FinestraArchivi, GliArticoliSonoQuelliDeiListiniDellAzienda) {
    // An article that no price list of the fair holds is not listed.
    Azienda().execute(u"INSERT INTO Articoli (Articolo, Descrizione, serial) VALUES ('FUORILISTINO', 'Mai prezzato', 999)"_s);
    frmArchivi a;
    a.Form_Load();
    a.lblFunz_Click(4);
    ASSERT_EQ(a.PannelloAperto(), a.picArchivi);
    ASSERT_TRUE(gComboAziendaCorrente);
    // Reference taken only after the pointer was checked; the rows below are compared with this
    // company data.
    const auto& combo = *gComboAziendaCorrente;
    // The list has one row more than cmbArticolo_Count() returns, so that value works as the last
    // index: 0 stands for one article, not for none.
    ASSERT_EQ(a.lstArticoli->count(), combo.cmbArticolo_Count() + 1);
    ASSERT_GE(a.lstArticoli->count(), 1);
    QStringList codici;
    for (int r = 0; r < a.lstArticoli->count(); ++r) {
        const QString testo = a.lstArticoli->item(r)->text();
        // Each row keeps the index of its article in the company data. The row number would not
        // do, since the list is sorted by text.
        const int i = a.lstArticoli->item(r)->data(Qt::UserRole).toInt();
        // The code is filled to 18 characters, then a blank, then the description. GABARDINE has 9
        // letters and gets 9 blanks before the separating one.
        EXPECT_EQ(testo, combo.cmbArticolo_Articolo(i).leftJustified(18) + u' ' + combo.cmbArticolo_Descrizione(i));
        // Filled in row order, so a position in codici is also a row of the list; the selection
        // below relies on it.
        codici << testo.left(18).trimmed();
    }
    EXPECT_TRUE(codici.contains(u"GABARDINE"_s)) << codici.join(u","_s).toStdString();
    EXPECT_FALSE(codici.contains(u"FUORILISTINO"_s));
    // A copy is sorted and compared with the list as shown, which must already be in that order.
    QStringList ordinati = Voci(a.lstArticoli);
    std::sort(ordinati.begin(), ordinati.end());
    EXPECT_EQ(Voci(a.lstArticoli), ordinati);
    // The heading stands over the rows' columns: the description starts after the code's 18 and a blank.
    EXPECT_TRUE(a.lblIntestazione->text().startsWith(u"Codice "_s));
    EXPECT_EQ(a.lblIntestazione->text().indexOf(u"Descrizione Articoli"_s), 19);

    // "Modifica Articolo" waits for a chosen article; the card changes the one chosen.
    EXPECT_FALSE(a.Command2[1]->isEnabled());
    const int riga = int(codici.indexOf(u"GABARDINE"_s));
    a.lstArticoli->setCurrentRow(riga);
    EXPECT_TRUE(a.Command2[1]->isEnabled());
    Copione c;
    c.poi<frmArticolo>([](frmArticolo& f) { EXPECT_EQ(f.txtCodiceArticolo->text().trimmed(), u"GABARDINE"_s); });
    // The signal is sent by hand, so the test needs no row on the screen to double-click.
    emit a.lstArticoli->itemDoubleClicked(a.lstArticoli->item(riga));
    // The card was opened to change an article. When it closes, the choice is dropped and the
    // button goes out again, so the next change needs a new choice.
    EXPECT_EQ(gModalitaArticolo, u"VAR"_s);
    EXPECT_TRUE(a.lstArticoli->selectedItems().isEmpty());
    EXPECT_FALSE(a.Command2[1]->isEnabled());
    // Found by the search: the same card.
    c.poi<frmSearchArt>([](frmSearchArt& s) {
        // The result is put in directly and the search accepted, so only what the window does with
        // a found code is tested.
        s.ArticoloCodice = u"GABARDINE"_s;
        s.accept();
    });
    c.poi<frmArticolo>([](frmArticolo& f) { EXPECT_EQ(f.txtCodiceArticolo->text().trimmed(), u"GABARDINE"_s); });
    a.cmdRicerca->click();
    // One that no price list holds: the search closes and nothing opens.
    c.poi<frmSearchArt>([](frmSearchArt& s) {
        s.ArticoloCodice = u"FUORILISTINO"_s;
        s.accept();
    });
    // No card step was queued after the search, in line with a click that opens nothing more.
    a.cmdRicerca->click();
}

TEST_F(FinestraArchivi, GliAgentiColNomeELaLinea) {
    Agente(u"03ROS"_s, u"0000000  "_s, u"Rossi Mario"_s);
    Agente(u"04BIA"_s, u"000000001"_s, u"Bianchi Luca"_s);
    // As long as the stored field holds.
    Agente(u"05LUN"_s, u"0000000  "_s, u"Zeta Nome Lunghissimo Oltre Tr"_s);
    frmArchivi a;
    a.Form_Load();
    a.lblFunz_Click(7);
    ASSERT_EQ(a.PannelloAperto(), a.picAgenti);
    EXPECT_FALSE(a.Command5->isEnabled());
    // Goes from the start of a row's text to the agent's code: the row keeps an index into
    // CodiciAgenti(), as the code itself is not shown. A "?" means that no row begins so.
    const auto codice = [&a](const QString& inizio) {
        for (int r = 0; r < a.cmbAgente->count(); ++r)
            if (a.cmbAgente->item(r)->text().startsWith(inizio))
                return a.CodiciAgenti().at(size_t(a.cmbAgente->item(r)->data(Qt::UserRole).toInt()));
        return u"?"_s;
    };
    const QStringList prima = Voci(a.cmbAgente);
    // At first loading the name is not filled out: name, a blank, then the line if there is one.
    // Without a line the closing blank stays.
    EXPECT_TRUE(prima.contains(u"Rossi Mario "_s)) << prima.join(u"|"_s).toStdString();
    EXPECT_TRUE(prima.contains(u"Bianchi Luca LINEA:01"_s)) << prima.join(u"|"_s).toStdString();
    EXPECT_EQ(codice(u"Rossi"_s), u"03ROS"_s);
    EXPECT_EQ(codice(u"Bianchi"_s), u"04BIA"_s);

    // After the card the names stand in 30 characters.
    Copione c;
    c.poi<frmNewAgent>([](frmNewAgent& s) { EXPECT_FALSE(s.MODIFICA); });
    a.Command4->click();
    const QStringList dopo = Voci(a.cmbAgente);
    // "Rossi Mario" has 11 characters and gets 19 blanks, then the separating one. The name of 30
    // gets only the last.
    EXPECT_TRUE(dopo.contains(u"Rossi Mario"_s.leftJustified(30) + u" "_s)) << dopo.join(u"|"_s).toStdString();
    EXPECT_TRUE(dopo.contains(u"Bianchi Luca"_s.leftJustified(30) + u" LINEA:01"_s));
    EXPECT_TRUE(dopo.contains(u"Zeta Nome Lunghissimo Oltre Tr "_s)) << dopo.join(u"|"_s).toStdString();
    // The index must still lead to the right code after the list was filled again.
    EXPECT_EQ(codice(u"Bianchi"_s), u"04BIA"_s);
    // Looks for the row by its text, since its place depends on the sorting.
    for (int r = 0; r < a.cmbAgente->count(); ++r)
        if (a.cmbAgente->item(r)->text().startsWith(u"Bianchi"_s)) a.cmbAgente->setCurrentRow(r);
    EXPECT_TRUE(a.Command5->isEnabled());
    c.poi<frmNewAgent>([](frmNewAgent& s) {
        EXPECT_TRUE(s.MODIFICA);
        // The card for a change receives the code of the chosen agent, not the text of the row.
        EXPECT_EQ(s.agente, u"04BIA"_s);
    });
    a.Command5->click();
    // Filling the list again drops the choice, and the change button waits for a new one.
    EXPECT_FALSE(a.Command5->isEnabled());
}

TEST_F(FinestraArchivi, IlCaricamentoDeiTerminaliSecondoIlTipo) {
    struct Caso {
        const char* tipo;
        bool ripulito;        // the clean-up of articles priced twice confirmed
        QStringList fatti;    // terminal loadings run
        QStringList scatole;  // boxes shown
    };
    // Types 3, 1 and 4 load once the clean-up is confirmed. Type 5 loads nothing and says nothing,
    // an unknown type is named in a box, and a refused clean-up stops type 2 before its loading.
    const Caso casi[] = {
        {"3", true, {u"3 tutto"_s}, {}},
        {"1", true, {u"1 tutto"_s}, {}},
        {"4", true, {u"4 tutto"_s}, {}},
        {"5", true, {}, {}},
        {"X", true, {}, {u"Tipo terminale non valido: X"_s}},
        {"2", false, {}, {}},
    };
    for (const auto& caso : casi) {
        gApplicazione.Rilascia();
        testsupport::ScriviImpostazione(u"TipoTerm"_s, QString::fromLatin1(caso.tipo));
        QStringList fatti;
        // The first callback stands for the clean-up and returns its answer; the second for the
        // loading, noted as type plus extent, as in "3 tutto".
        frmArchivi::RegistraTerminali([&](QWidget*) { return caso.ripulito; },
                                      [&](int tipo, bool soloMdb) {
                                          fatti << QString::number(tipo) + (soloMdb ? u" mdb"_s : u" tutto"_s);
                                      });
        ui->clear();
        frmArchivi a;
        a.Form_Load();
        a.lblFunz_Click(3);
        EXPECT_EQ(fatti, caso.fatti) << caso.tipo;
        EXPECT_EQ(boxTexts(), caso.scatole) << caso.tipo;
        // The TMP folder must be there in every case, even when nothing was loaded.
        EXPECT_TRUE(QFileInfo(platform::Paths::toHost(testsupport::Dati(u"TMP"_s))).isDir());
    }
    // Not in this installation: said once, nothing loads.
    frmArchivi::RegistraTerminali({}, {});
    gApplicazione.Rilascia();
    testsupport::ScriviImpostazione(u"TipoTerm"_s, u"2"_s);
    ui->clear();
    frmArchivi a;
    a.Form_Load();
    a.lblFunz_Click(3);
    EXPECT_EQ(boxTexts(), QStringList{u"Funzione non ancora disponibile: Caricamento Terminali"_s});
}

}  // namespace

namespace {

// "Lista Clienti" is for one firm only, known by the first eight letters of its name.
TEST_F(FinestraArchivi, ListaClientiSoloPerLaDittaCheInizia) {
    // Capitals make no difference, but the word must stand at the start: in second place, or cut
    // to five letters, it does not match.
    const std::pair<const char*, bool> casi[] = {
        {"Mardusen Tessuti", true}, {"MARDUSEN", true}, {"Tessuti Mardusen", false}, {"Mardu", false}};
    for (const auto& [nome, visibile] : casi) {
        gApplicazione.Rilascia();
        // The name is changed in the shared configuration after the release, so the window of this
        // turn meets the new one.
        testsupport::Configurazione().execute(u"UPDATE Aziende SET RagioneSociale = ? WHERE Azienda = '01'"_s,
                                              {QString::fromLatin1(nome)});
        frmArchivi a;
        a.Form_Load();
        // Asked relative to the print panel, which is not open here.
        EXPECT_EQ(a.Label16->isVisibleTo(a.picStampe), visibile) << nome;
    }
}

}  // namespace
