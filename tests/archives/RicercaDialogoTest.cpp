// The customer search dialog and its hit list, driven as a person would through the modal
// dialogs they open.

#include "ClientiFixture.h"

#include "archives/CSearchClient.h"
#include "archives/frmArchivi.h"
#include "archives/frmClientiTrovati.h"
#include "archives/frmNewClient.h"
#include "archives/frmSearchClient.h"
#include "frame/frmMENU.h"
#include "frame/frmSceltaAzienda.h"
#include "model/ModuleMainParametri.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace clienti {
namespace {

// A double click of the left button on the first heading of the hit list, as the window system
// delivers it.
void DoppioClicSulleIntestazioni(frmClientiTrovati& l) {
    // The grid's heading is a scroll area, and Qt delivers mouse events to the viewport of one, so
    // the events are sent to v and not to h.
    QHeaderView* h = l.Griglia->horizontalHeader();
    QWidget* v = h->viewport();
    // The point is the middle of the first heading, in viewport coordinates. A heading that starts
    // at 0, is 80 wide and 20 high gives (40, 10), well away from the edges, where a press would
    // start a resize.
    const QPointF punto(h->sectionViewportPosition(0) + h->sectionSize(0) / 2.0, v->height() / 2.0);
    // The second argument is the state of the buttons after the event: LeftButton while it is held
    // down, NoButton once it is released. The button that caused the event stays LeftButton in the
    // four sends.
    auto invia = [&](QEvent::Type tipo, Qt::MouseButtons premuti) {
        QMouseEvent e(tipo, punto, v->mapToGlobal(punto), Qt::LeftButton, premuti, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    };
    invia(QEvent::MouseButtonPress, Qt::LeftButton);
    invia(QEvent::MouseButtonRelease, Qt::NoButton);
    // Qt reports the second press of a double click as MouseButtonDblClick in place of a press,
    // hence press, release, double click, release.
    invia(QEvent::MouseButtonDblClick, Qt::LeftButton);
    invia(QEvent::MouseButtonRelease, Qt::NoButton);
}

// Fixture with two companies at one fair. A modal dialog does not return until it is closed, so a
// handler is registered with dialoghi.poi before the call that opens its dialog, and the handler
// itself has to close it.
class RicercaDialogoTest : public ClientiTest {
protected:
    // The archives' customer panel, opened on the current company asked for before it opens.
    void ApriClienti(frmArchivi& a) {
        // Taken as a number because the entries of cmbAziende are looked up by their data: "01"
        // becomes 1, which findData then matches.
        const int azienda = gAziendaCorrente.toInt();
        dialoghi.poi<frmSceltaAzienda>([azienda](frmSceltaAzienda& s) {
            s.cmbAziende->setCurrentIndex(s.cmbAziende->findData(azienda));
            s.cmdOK_Click();
        });
        // The company choice opens inside this click, so its handler must already be waiting.
        a.lblFunz_Click(6);
        // In a helper that returns void, a failed ASSERT leaves the helper alone; the calling test
        // goes on.
        ASSERT_EQ(a.PannelloAperto(), a.picClienti);
    }
    // The order matters: the fair's number is needed by the ledger rows, and the parameters are
    // loaded after those rows are written.
    void SetUp() override {
        ClientiTest::SetUp();
        fiera = Fiera({u"01|A"_s, u"02|C"_s});
        // Each company gets one ledger account whose code equals its own, 01 for 01 and 02 for 02,
        // because azienda is bound to both columns. A wrong company therefore shows up as a wrong
        // account too.
        for (const char* azienda : {"01", "02"})
            Configurazione().execute(
                u"INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
                "DescrizioneMastro, Serie, NumeroPartenza) VALUES (?, ?, ?, 'A', 'Clienti', 'A', 1)"_s,
                {QString::fromLatin1(azienda), fiera, QString::fromLatin1(azienda)});
        // The customer code is the account followed by the sub-account: "01" and "n0001" give
        // "01n0001". This is the first customer written, and a test below expects serial 1 for it.
        Cliente(u"01"_s, u"01"_s, u"n0001"_s, u"L ORTO SRL"_s);
        Cliente(u"01"_s, u"01"_s, u"n0002"_s, u"Rossi Tessuti"_s);
        Cliente(u"02"_s, u"02"_s, u"n0003"_s, u"Rossi Filati"_s);
        // Under the first company's ledger account: the all-company search filters by it.
        Cliente(u"02"_s, u"01"_s, u"n0004"_s, u"Rossi Lane"_s);
        ModuleMain::CaricaParametri();
    }
    int fiera = 0;
};

TEST_F(RicercaDialogoTest, IlNomePropostoConLApostrofoSiCercaPerParole) {
    // "L'ORTO SRL" is looked for as "L ORTO SRL": found at once, the dialog never shown.
    dialoghi.poi<frmClientiTrovati>([](frmClientiTrovati& l) {
        ASSERT_EQ(l.Griglia->rowCount(), 1);
        EXPECT_EQ(l.Griglia->item(0, 1)->text(), u"01n0001"_s);
        // Griglia_DblClick counts rows from 1 while item() counts from 0, so row 1 here is the hit
        // just read with item(0, 1).
        l.Griglia_DblClick(1);
    });
    frmSearchClient d;
    // With this flag and a name in Cliente, Mostra searches at once. No handler is registered for
    // frmSearchClient, and the list of opened dialogs below shows that it stayed closed.
    d.PropongoClienteLinea = true;
    d.Cliente = u"L'ORTO SRL"_s;
    d.Mostra();
    EXPECT_EQ(dialoghi.aperti, QStringList{u"frmClientiTrovati"_s});
    EXPECT_EQ(d.ClienteSerial, 1);
    // Cliente is both input and output: the proposed name goes in, and the chosen customer's text
    // comes back with two blanks on either side.
    EXPECT_EQ(d.Cliente, u"  L ORTO SRL  "_s);
    EXPECT_EQ(d.ClienteCodice, u"01n0001"_s);
    EXPECT_EQ(d.ClienteMastro, u"01"_s);
    // The shared search object is given up by the time Mostra returns.
    EXPECT_EQ(gSearchClient, nullptr);
}

TEST_F(RicercaDialogoTest, UnNomeNonTrovatoSiRiprovaConLaPrimaParola) {
    dialoghi.poi<frmSearchClient>([](frmSearchClient& d) {
        // The whole name finds nobody, so the dialog opens with its first word proposed. The blank
        // after the word is kept.
        EXPECT_EQ(d.txtRagioneSociale->text(), u"Bianchi "_s);
        EXPECT_FALSE(d.chkInitial->isChecked());
        d.cmdCancel_Click();
    });
    frmSearchClient d;
    d.PropongoClienteLinea = true;
    d.Cliente = u"Bianchi Filati"_s;
    d.Mostra();
    // One box, for the whole name. Cancelling afterwards adds none and leaves the serial at 0,
    // which means no customer chosen.
    EXPECT_EQ(boxTexts(), QStringList{u"Nessun Cliente Trovato"_s});
    EXPECT_EQ(d.ClienteSerial, 0);
}

TEST_F(RicercaDialogoTest, NuovaRicercaLasciaLAziendaCambiataDalClic) {
    // This setting makes the all-company box visible; without it the box is hidden, as the next
    // test shows.
    gListeDaOrdine = u"SI"_s;
    dialoghi.poi<frmSearchClient>([this](frmSearchClient& d) {
        EXPECT_FALSE(d.chkTutteAziende->isHidden());
        EXPECT_FALSE(d.CmdDitta->isHidden());
        d.chkTutteAziende->setChecked(true);
        d.txtRagioneSociale->setText(u"rossi"_s);
        dialoghi.poi<frmClientiTrovati>([](frmClientiTrovati& l) {
            // Three customers contain the searched word, but 02n0003 is under account 02 and is
            // filtered out. That leaves 01n0002 and 02n0004, one from each company.
            ASSERT_EQ(l.Griglia->rowCount(), 2);
            EXPECT_FALSE(l.Griglia->isColumnHidden(8));
            EXPECT_FALSE(l.Command2->isEnabled());
            // Column 8 holds the company's name and column 9 its code. The first row is 02n0004,
            // since the hits are sorted by name.
            EXPECT_EQ(l.Griglia->item(0, 9)->text(), u"02"_s);
            // A single click is enough to move gAziendaCorrente to the company of the row and to
            // enable Command2. Cancelling the list does not undo the move.
            l.Griglia_Click(1);
            EXPECT_EQ(gAziendaCorrente, u"02"_s);
            EXPECT_TRUE(l.Command2->isEnabled());
            l.cmdCancel_Click();
        });
        d.cmdOK_Click();
        // Closing the list returns here, inside the search dialog, with the search object still
        // held for another search.
        EXPECT_NE(gSearchClient, nullptr);
        d.cmdCancel_Click();
    });
    frmSearchClient d;
    d.Mostra();
    EXPECT_EQ(gAziendaCorrente, u"02"_s);
    EXPECT_EQ(d.ClienteSerial, 0);
    // The tick is remembered in the settings although the dialog was finally cancelled.
    EXPECT_TRUE(gApplicazione->FileINI().AppCercaSuTutte);
}

TEST_F(RicercaDialogoTest, SenzaListeDaOrdineLaCasellaTutteLeAziendeResta_nascosta) {
    dialoghi.poi<frmSearchClient>([](frmSearchClient& d) {
        EXPECT_TRUE(d.chkTutteAziende->isHidden());
        // The box is ticked from code while hidden, and the search must still stay in the current
        // company. Over both companies the same word would give two rows, not the one asserted
        // below.
        d.chkTutteAziende->setChecked(true);
        d.txtRagioneSociale->setText(u"rossi"_s);
        d.txtMastro->setCurrentIndex(0);
        d.cmdOK_Click();
    });
    // This handler can be registered outside the first one because the two dialogs open in the
    // order in which their handlers were queued.
    dialoghi.poi<frmClientiTrovati>([](frmClientiTrovati& l) {
        ASSERT_EQ(l.Griglia->rowCount(), 1);
        l.Griglia_DblClick(1);
    });
    frmSearchClient d;
    d.Mostra();
    EXPECT_EQ(d.ClienteCodice, u"01n0002"_s);
}

TEST_F(RicercaDialogoTest, ScegliDittaCercaNellaNuovaAzienda) {
    dialoghi.poi<frmSearchClient>([this](frmSearchClient& d) {
        dialoghi.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) {
            // Entry 1 is the second company, 02.
            s.cmbAziende->setCurrentIndex(1);
            s.cmdOK_Click();
        });
        d.CmdDitta_Click();
        EXPECT_EQ(gAziendaCorrente, u"02"_s);
        // Changing company refills the ledger box: account 02 replaces 01, shown as the code, a
        // blank and the description.
        ASSERT_EQ(d.txtMastro->count(), 1);
        EXPECT_EQ(d.txtMastro->itemText(0), u"02 Clienti"_s);
        d.txtRagioneSociale->setText(u"rossi"_s);
        dialoghi.poi<frmClientiTrovati>([](frmClientiTrovati& l) {
            // Company 02 has two customers with this word, but 02n0004 in the data above was
            // written under account 01, so the search by account 02 leaves 02n0003.
            ASSERT_EQ(l.Griglia->rowCount(), 1);
            EXPECT_EQ(l.Griglia->item(0, 1)->text(), u"02n0003"_s);
            l.Griglia_DblClick(1);
        });
        d.cmdOK_Click();
    });
    frmSearchClient d;
    d.Mostra();
    EXPECT_EQ(d.ClienteCodice, u"02n0003"_s);
}

TEST_F(RicercaDialogoTest, GreldanoApreLaSchedaColDoppioClic) {
    Configurazione().execute(u"UPDATE Aziende SET RagioneSociale = 'Greldano Spa' WHERE Azienda = '01'"_s);
    // The application object is released so that its next use reads the company name just changed.
    // Without this, a copy loaded earlier would still carry the old name.
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    // The hit list takes its rows from gSearchClient. No search dialog is opened here, so the test
    // fills the object and runs SEARCH before Form_Load.
    gSearchClient = std::make_shared<CSearchClient>();
    gSearchClient->DatabaseName = testsupport::Dati(u"Azienda01\\kalmir.mdb"_s);
    gSearchClient->ragioneSociale = u"rossi"_s;
    ASSERT_TRUE(gSearchClient->SEARCH());
    frmClientiTrovati l;
    l.Form_Load();
    // Left with "Chiudi": the list stays open with the row taken.
    dialoghi.poi<frmNewClient>([](frmNewClient& c) {
        EXPECT_EQ(c.txtRagSoc1->text(), u"Rossi Tessuti"_s);
        c.cmdUscita_Click();
    });
    l.Griglia_DblClick(1);
    // The result is still 0 because the list has not been accepted, yet the row's code has already
    // been taken over.
    EXPECT_EQ(l.result(), 0);
    EXPECT_EQ(l.ClienteCodice, u"01n0002"_s);
    // Saved: the list closes with the row as the choice.
    dialoghi.poi<frmNewClient>([](frmNewClient& c) {
        c.cmbLingua->setCurrentIndex(0);
        c.cmdRegistra_Click();
    });
    l.Griglia_DblClick(1);
    EXPECT_EQ(l.result(), int(QDialog::Accepted));
    // Both double clicks opened the card, the abandoned one and the saved one.
    EXPECT_EQ(dialoghi.aperti, (QStringList{u"frmNewClient"_s, u"frmNewClient"_s}));
}

TEST_F(RicercaDialogoTest, UnaSolaAziendaNascondeLaColonnaAzienda) {
    // A fair with a single company replaces the one from SetUp, which had two.
    Fiera({u"01|A"_s});
    gSearchClient = std::make_shared<CSearchClient>();
    gSearchClient->DatabaseName = testsupport::Dati(u"Azienda01\\kalmir.mdb"_s);
    gSearchClient->ragioneSociale = u"r"_s;
    ASSERT_TRUE(gSearchClient->SEARCH());
    frmClientiTrovati l;
    l.Form_Load();
    // With one company the column would repeat the same name on each row, so it is hidden and the
    // name stands in label1.
    EXPECT_TRUE(l.Griglia->isColumnHidden(8));
    EXPECT_EQ(l.label1->text(), u"Lanificio Uno"_s);
    // A double click on the headings before any row was clicked closes the list with nothing
    // chosen.
    l.show();
    DoppioClicSulleIntestazioni(l);
    // Accepted alone does not mean that a customer was chosen: here the serial is 0. A caller has
    // to look at the serial as well.
    EXPECT_EQ(l.ClienteSerial, 0);
    EXPECT_EQ(l.result(), int(QDialog::Accepted));

    // After a row was clicked a double click on the headings chooses that row.
    frmClientiTrovati m;
    // The second list loads the rows of the same search, still held in gSearchClient, without a
    // new SEARCH.
    m.Form_Load();
    m.show();
    ASSERT_GE(m.Griglia->rowCount(), 1);
    m.Griglia_Click(1);
    const qint32 scelto = m.ClienteSerial;
    // The serial must differ from 0 here, or the comparison after the double click would also pass
    // with nothing chosen.
    ASSERT_NE(scelto, 0);
    DoppioClicSulleIntestazioni(m);
    EXPECT_EQ(m.ClienteSerial, scelto);
    EXPECT_EQ(m.result(), int(QDialog::Accepted));
}

TEST_F(RicercaDialogoTest, LArchivioSulMenuVariaUnClienteTrovato) {
    // Registration makes the archives available from the menu. The last line of the test puts an
    // empty function in its place, so that later tests do not find the window registered.
    frmArchivi::Registra();
    EXPECT_TRUE(frmMENU::FinestraDisponibile(frmMENU::Archivi));
    dialoghi.poi<frmArchivi>([this](frmArchivi& a) {
        ApriClienti(a);
        // The dialogs open one inside the other: search, its hit list, then the card.
        dialoghi.poi<frmSearchClient>([](frmSearchClient& d) {
            EXPECT_EQ(gAziendaCorrente, u"01"_s);
            EXPECT_EQ(d.txtMastro->count(), 1);
            d.txtRagioneSociale->setText(u"tessuti"_s);
            // The searched word is the second one in the customer's name, so a search on the
            // beginning of the name would miss it.
            d.chkInitial->setChecked(false);
            d.cmdOK_Click();
        });
        dialoghi.poi<frmClientiTrovati>([](frmClientiTrovati& l) { l.Griglia_DblClick(1); });
        dialoghi.poi<frmNewClient>([](frmNewClient& c) {
            EXPECT_EQ(c.Label7->text(), u"Variazione Cliente"_s);
            c.txtRagSoc2->setText(u"di Biella"_s);
            c.cmbLingua->setCurrentIndex(1);
            c.cmdRegistra_Click();
        });
        // This click returns when the search, the list and the card have all closed. Then reject
        // closes the archives, and Apri below can return.
        a.ImageCli_Click(0);
        a.reject();
    });
    frmArchivi::Apri(nullptr);
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join(u"\n"_s).toStdString();
    // The second name line is read back from the database of company 01, which proves that the
    // card saved and not merely that it closed.
    EXPECT_EQ(Campo(u"01"_s, u"01n0002"_s, u"ragione_sociale2"_s), u"di Biella"_s);
    frmMENU::RegistraFinestra(frmMENU::Archivi, {});
}

// Each company's agents, payment terms and carriers, and one customer of company 02 holding codes
// of its own lists and one holding codes no list has.
class ListeScegliDittaTest : public RicercaDialogoTest {
protected:
    void SetUp() override {
        // The customers come from the base set-up and must exist before the UPDATE below gives
        // codes to 02n0003.
        RicercaDialogoTest::SetUp();
        // The two companies share no code and no description, so a box filled from the wrong
        // company cannot pass for the right one.
        Liste(u"01"_s, u"AAB01"_s, u"Rossi Mario"_s, u"PG1"_s, u"Rimessa diretta"_s, u"SP1"_s, u"Corriere Uno"_s);
        Liste(u"02"_s, u"BBC02"_s, u"Bianchi Luca"_s, u"PG2"_s, u"Bonifico 60 gg"_s, u"SP2"_s, u"Corriere Due"_s);
        // A second payment term for company 02 gives the card something else to choose.
        Azienda(u"02"_s).execute(u"INSERT INTO Pagamenti (Pagamento, Descrizione) VALUES ('PG3', 'Contanti')"_s);
        Azienda(u"02"_s).execute(
            u"UPDATE Clienti SET agente = 'BBC02', pagamento = 'PG2', spedizioniere = 'SP2' WHERE cliente = '02n0003'"_s);
        Cliente(u"02"_s, u"02"_s, u"n0005"_s, u"Verdi Orfano"_s,
                {{u"agente"_s, u"ZZ099"_s}, {u"pagamento"_s, u"PX9"_s}, {u"spedizioniere"_s, u"SX9"_s}});
    }
    static void Liste(const QString& azienda, const QString& agente, const QString& nome, const QString& pagamento,
                      const QString& descrizione, const QString& spedizioniere, const QString& corriere) {
        dao::Database db = Azienda(azienda);
        db.execute(u"INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES (?, '0000000  ', ?)"_s, {agente, nome});
        db.execute(u"INSERT INTO Pagamenti (Pagamento, Descrizione) VALUES (?, ?)"_s, {pagamento, descrizione});
        db.execute(u"INSERT INTO Spedizionieri (Spedizioniere, Nominativo) VALUES (?, ?)"_s,
                   {spedizioniere, corriere});
    }
    static QStringList Voci(const QComboBox* c) {
        QStringList out;
        // simplified() trims the entry and reduces runs of blanks to one, so the comparison does
        // not depend on padding.
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i).simplified();
        return out;
    }
    // From the archives window: the search, "Scegli Ditta" to company 02, the hit, the card.
    void ApriDalleArchivi(const QString& nome, const std::function<void(frmNewClient&)>& scheda) {
        // The handlers nest as the dialogs do, and each inner one is queued before the click that
        // opens its dialog. The name and the card handler are captured by value and passed down
        // the levels.
        dialoghi.poi<frmArchivi>([this, nome, scheda](frmArchivi& a) {
            ApriClienti(a);
            dialoghi.poi<frmSearchClient>([this, nome, scheda](frmSearchClient& d) {
                dialoghi.poi<frmSceltaAzienda>([](frmSceltaAzienda& s) {
                    s.cmbAziende->setCurrentIndex(1);
                    s.cmdOK_Click();
                });
                // The company changes before the search runs, so the hit and the card that follow
                // belong to 02 although the archives were opened on 01.
                d.CmdDitta_Click();
                EXPECT_EQ(gAziendaCorrente, u"02"_s);
                d.txtRagioneSociale->setText(nome);
                d.chkInitial->setChecked(false);
                dialoghi.poi<frmClientiTrovati>([](frmClientiTrovati& l) { l.Griglia_DblClick(1); });
                dialoghi.poi<frmNewClient>(scheda);
                d.cmdOK_Click();
            });
            a.ImageCli_Click(0);
            a.reject();
        });
        frmArchivi::Apri(nullptr);
    }
};

TEST_F(ListeScegliDittaTest, LaSchedaDopoScegliDittaMostraLeListeDellAziendaScelta) {
    frmArchivi::Registra();
    ASSERT_EQ(gAziendaCorrente, u"01"_s);
    ApriDalleArchivi(u"rossi filati"_s, [](frmNewClient& c) {
        EXPECT_EQ(c.Label7->text(), u"Variazione Cliente"_s);
        EXPECT_EQ(Voci(c.cmbPagamento), (QStringList{u"Bonifico 60 gg"_s, u"Contanti"_s}));
        EXPECT_EQ(Voci(c.cmbSpedizioniere), QStringList{u"Corriere Due"_s});
        // The agent's entry holds more than the name, hence the test on its beginning where
        // payments and carriers are compared whole.
        ASSERT_EQ(c.cmbAgente->count(), 1);
        EXPECT_TRUE(c.cmbAgente->itemText(0).startsWith(u"Bianchi Luca"_s)) << c.cmbAgente->itemText(0).toStdString();
        EXPECT_EQ(c.cmbPagamento->currentText(), u"Bonifico 60 gg"_s);
        EXPECT_TRUE(c.cmbAgente->currentText().startsWith(u"Bianchi Luca"_s));
        EXPECT_EQ(c.cmbSpedizioniere->currentText(), u"Corriere Due"_s);
        // Confirmed untouched.
        c.cmdRegistra_Click();
    });
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u"; "_s).toStdString();
    EXPECT_EQ(Campo(u"02"_s, u"02n0003"_s, u"agente"_s), u"BBC02"_s);
    EXPECT_EQ(Campo(u"02"_s, u"02n0003"_s, u"pagamento"_s), u"PG2"_s);
    EXPECT_EQ(Campo(u"02"_s, u"02n0003"_s, u"spedizioniere"_s), u"SP2"_s);
    // Saving marks the customer as modified even when nothing on the card was changed.
    EXPECT_TRUE(Vero(Campo(u"02"_s, u"02n0003"_s, u"modificato"_s)));
    frmMENU::RegistraFinestra(frmMENU::Archivi, {});
}

TEST_F(ListeScegliDittaTest, UnCodiceCheLeListeNonHannoResta) {
    frmArchivi::Registra();
    ApriDalleArchivi(u"verdi"_s, [](frmNewClient& c) {
        // A code without an entry in its list is shown as the bare code, and saving writes it
        // back. Were the box left empty, confirming the card could wipe the customer's code.
        EXPECT_EQ(c.cmbAgente->currentText(), u"ZZ099"_s);
        EXPECT_EQ(c.cmbPagamento->currentText(), u"PX9"_s);
        EXPECT_EQ(c.cmbSpedizioniere->currentText(), u"SX9"_s);
        c.cmdRegistra_Click();
    });
    EXPECT_EQ(Campo(u"02"_s, u"02n0005"_s, u"agente"_s), u"ZZ099"_s);
    EXPECT_EQ(Campo(u"02"_s, u"02n0005"_s, u"pagamento"_s), u"PX9"_s);
    EXPECT_EQ(Campo(u"02"_s, u"02n0005"_s, u"spedizioniere"_s), u"SX9"_s);

    // A choice from the list replaces the kept code; the others stay.
    gAziendaCorrente = u"01"_s;
    ApriDalleArchivi(u"verdi"_s, [](frmNewClient& c) {
        // findText takes the exact text of the entry. This one belongs to PG3, the code expected
        // in the database after saving.
        c.cmbPagamento->setCurrentIndex(c.cmbPagamento->findText(u"Contanti"_s));
        c.cmdRegistra_Click();
    });
    EXPECT_EQ(Campo(u"02"_s, u"02n0005"_s, u"pagamento"_s), u"PG3"_s);
    EXPECT_EQ(Campo(u"02"_s, u"02n0005"_s, u"agente"_s), u"ZZ099"_s);
    EXPECT_EQ(Campo(u"02"_s, u"02n0005"_s, u"spedizioniere"_s), u"SX9"_s);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u"; "_s).toStdString();
    frmMENU::RegistraFinestra(frmMENU::Archivi, {});
}

}  // namespace
}  // namespace clienti
