// One order from one download group: stored and printed by the server with the mobile order's
// header, refused with an error text when anything is missing, handed to the user on the desktop
// until saved or left; the download's bookkeeping only for stored orders.

#include "scarico_ordine_fixture.h"

#include "exchange/scarico/ScaricoDriver.h"
#include "support/Copione.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

namespace {

// Exercises scarico::ScaricoNewOdl, which turns the choices in gRigheScarico into one order, first
// through server() and then through desktop(). A test adds choices with scelta(), opens a window,
// adjusts its Scarico state, calls the builder and reads back the database, the PDFs, the boxes
// and gErroreServer. The server call returns by itself, while the desktop call blocks until the
// order is saved or left, so quandoAttende() must be armed before it. Lines and globals outlive a
// call, which is why a test that wants a fresh second group resets gRigheScarico. The last test
// goes through scarico::ScaricoRecord, which calls the builder by itself.
class ScaricoOrdine : public ScaricoOrdineTest {
public:
    // Public, like sql() below, because the lambdas in the CasoRifiuto table are not members of
    // the fixture and reach its helpers through these two.
    void rinomina(const QString& nome) { datiAzienda(nome); }
    void sql(const QString& testo) { inAzienda(testo); }

protected:
    // Runs the user's part once the builder waits for the order to be saved or left (its own
    // event loop), not at the pending events it lets run before.
    static void quandoAttende(frmOrdine& f, std::function<void()> utente) {
        // The window owns the timer, so a wait that is never reached cannot leave it running after
        // the window is gone.
        auto* t = new QTimer(&f);
        // With interval zero the timer fires at each pass of an event loop, so the check below is
        // repeated until the builder is really waiting.
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, &f, [t, utente] {
            // loopLevel() counts the event loops running on this thread. The tests run none of
            // their own, so it is 0 while the builder merely lets pending events through and at
            // least 1 once it waits in its own loop.
            if (QThread::currentThread()->loopLevel() < 1) return;
            // Stopped before the user's part runs: that part can process events itself, and a
            // timer still active would then start it a second time. The deletion is deferred
            // because this code runs inside the timer's own signal.
            t->stop();
            t->deleteLater();
            utente();
        });
        t->start();
    }

    // The header a mobile order brings. The blanks around attenzione and note are deliberate, and
    // the agent 01DEF differs from the customer's own 01ABC, so a test can tell which of the two
    // was stored.
    CDMOrdine documento() const {
        CDMOrdine o;
        o.udid = "dev-9";
        o.version = "3.1";
        o.attenzione = "  Sig. Neri ";
        o.note = " consegna presto ";
        o.Destinazione = "A";
        o.agente = "01DEF";
        o.stampaConPrezzi = "SI";
        o.numeroCopieStampa = "2";
        return o;
    }
    // Counts form feeds, one for each page in the extracted text, so a one-page order printed in
    // two copies gives 2.
    static int pagine(const QString& testo) { return int(testo.count('\f')); }
};

TEST_F(ScaricoOrdine, ServerSalvaEStampaConLaTestataDelDocumento) {
    scelta(1, "ROSSO", "4", "12.5");
    scelta(2, "BLU", "0", "3");
    frmOrdine& f = server();
    const CDMOrdine o = documento();
    scarico::ScaricoNewOdl(f, &o);
    EXPECT_EQ(gErroreServer, "");
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_TRUE(f.Scarico.OrdineRegistrato);
    // Destination A, agent 01DEF and device dev-9 come from the document; fair, series and number
    // identify the order, which is the first of series A.
    EXPECT_EQ(ordini(), QStringList{QString("%1|A|1|C100001|001|01DEF|A|dev-9").arg(fiera)});
    auto db = azienda();
    // The query itself trims Note, so for the note this pins the text and not its padding, whereas
    // Attenzione1 is expected back without the document's surrounding blanks.
    EXPECT_EQ(testsupport::queryRows(db, "SELECT Attenzione1, trim(Note), version FROM TestateOrdiniFiera"),
              QStringList{"Sig. Neri|consegna presto|3.1"});
    // The quantity type decides how a choice becomes a line: type 4 with 12.5 gives one piece of
    // 12.5 MT, type 0 with 3 gives quantity 3 in N.
    EXPECT_EQ(righeSalvate(), (QStringList{"1|ART1|ROSSO|A|1|12.5|MT|10,00", "2|ART2|BLU|C|3|3|N.|20,00"}));
    // Printed with prices, two copies.
    const QStringList stampe = pdf();
    ASSERT_EQ(stampe.size(), 1);
    const QString testo = testoPdf(root() + "/c/STAMPE/" + stampe[0]);
    EXPECT_TRUE(testo.contains("ROSSI SPA")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Flanella")) << testo.toStdString();
    EXPECT_EQ(pagine(testo), 2) << testo.toStdString();
    // The first order of the download is the reference for the next.
    EXPECT_FALSE(f.Scarico.PrimoOrdineScarico);
    EXPECT_EQ(f.Scarico.ClientePrecedenteScarico, "C100001");
    EXPECT_EQ(f.Scarico.RagioneSocialePrecedenteScarico.trimmed(), "ROSSI SPA");
}

TEST_F(ScaricoOrdine, ServerCopieEPrezziDaDocumentoOImpostazioni) {
    struct Caso {
        const char* prezzi;
        const char* copie;
        int copieIni;
        bool prezziIni;
        bool soloRegistra;
        int pagine;  // 0: not printed
        bool conPrezzi;
    };
    // A usable value in the document wins over the settings: "SI" with 3 copies prints three
    // priced pages although the settings say one without prices. An empty or non-numeric count
    // falls back to the setting, so "" gives 2 and "tre" gives 1, and zero in both places still
    // prints one copy. The last case asks for two copies but stores without printing.
    const Caso casi[] = {
        {"SI", "3", 1, false, false, 3, true}, {"NO", "", 2, true, false, 2, false},
        {"si", "0", 0, true, false, 1, true},  {"", "tre", 1, false, false, 1, false},
        {"SI", "2", 1, true, true, 0, false},
    };
    // The orders of the earlier cases stay in the database, so the expected total grows by one per
    // case.
    int numero = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.prezzi) + "/" + c.copie);
        // Removes the prints of the previous case, since each printing case expects to find
        // exactly one PDF.
        for (const QString& p : pdf()) QFile::remove(root() + "/c/STAMPE/" + p);
        // An error already present makes the builder refuse the order, as the case
        // ErroreGiaPresente shows, so one left over would spoil the cases that follow.
        gErroreServer.clear();
        // Element 0 is a blank placeholder and the choices start at index 1, which is why an empty
        // group has size one and the messages call the first choice RIGA 1.
        gRigheScarico.assign(1, RigaScarico());
        scelta(1, "ROSSO", "4", "5");
        frmOrdine& f = server();
        auto& ini = gApplicazione->FileINI();
        ini.AppNumeroCopie = c.copieIni;
        ini.AppStampaPrezzi = c.prezziIni;
        ini.AppIOSRegistraNoStampa = c.soloRegistra;
        CDMOrdine o = documento();
        o.stampaConPrezzi = c.prezzi;
        o.numeroCopieStampa = c.copie;
        scarico::ScaricoNewOdl(f, &o);
        EXPECT_EQ(gErroreServer, "");
        EXPECT_EQ(ordini().size(), ++numero) << "stored whether printed or not";
        // When the setting says to store without printing, the order still counts above but no
        // file may appear.
        if (c.pagine == 0) {
            EXPECT_TRUE(pdf().isEmpty());
            continue;
        }
        ASSERT_EQ(pdf().size(), 1);
        const QString testo = testoPdf(root() + "/c/STAMPE/" + pdf()[0]);
        EXPECT_EQ(pagine(testo), c.pagine);
        // 10,00 is the price of article 1, the one article in this order, so its presence in the
        // text shows whether prices were printed.
        EXPECT_EQ(testo.contains("10,00"), c.conPrezzi) << testo.toStdString();
    }
}

TEST_F(ScaricoOrdine, ServerDestinazioneEAgenteSoloSeTrovati) {
    // Adds destination B for the customer, so that the code in the document has a row to match.
    inAzienda("INSERT INTO Destinazioni (Cliente, destinazione, RagioneSociale, Indirizzo, Localita) VALUES "
              "('C100001', 'B', 'Deposito', 'Via Po 2', 'Biella')");
    scelta(1, "ROSSO", "4", "5");
    frmOrdine& f = server();
    CDMOrdine o = documento();
    o.Destinazione = "B";
    o.agente = "99XYZ";
    scarico::ScaricoNewOdl(f, &o);
    EXPECT_EQ(f.cmbDest->count(), 2);
    // The entry is made of code, name, address and town; the builder has to find it from the code
    // B alone.
    EXPECT_EQ(f.cmbDest->currentText(), "B Deposito Via Po 2 Biella");
    // An agent the window does not list leaves the customer's own.
    EXPECT_EQ(ordini(), QStringList{QString("%1|A|1|C100001|001|01ABC|B|dev-9").arg(fiera)});

    // The second order is built in the same window, so the group is cut back to its placeholder
    // before its single choice is added.
    gRigheScarico.assign(1, RigaScarico());
    scelta(1, "ROSSO", "4", "5");
    o.Destinazione = "Z";
    scarico::ScaricoNewOdl(f, &o);
    // An unknown destination must clear the selection. Otherwise B, chosen by the previous order,
    // would silently carry over to this one.
    EXPECT_EQ(f.cmbDest->currentIndex(), -1);
}

struct CasoRifiuto {
    const char* nome;
    std::function<void(ScaricoOrdine&, frmOrdine&)> prepara;
    // Looked for inside gErroreServer, so the message may carry more text around it.
    const char* errore;
};

// Found by GoogleTest through the type's namespace; it makes a failure show the case name instead
// of the raw bytes of the struct.
void PrintTo(const CasoRifiuto& c, std::ostream* os) {
    *os << c.nome;
}

class RifiutoServer : public ScaricoOrdine, public ::testing::WithParamInterface<CasoRifiuto> {};

TEST_P(RifiutoServer, NienteSalvatoConIlMotivo) {
    // Every order that is not stored says why; no box, no print, no bookkeeping.
    const auto& c = GetParam();
    // Set for each case, but it shows up only in TaglioMinimoZero, which also changes the company
    // name; the other use of article 2 is refused for its quantity.
    inAzienda("UPDATE Articoli SET TaglioMinimo = 0 WHERE Serial = 2");
    scelta(1, "ROSSO", "4", "5");
    frmOrdine& f = server();
    // With more than one company a stored order is added to ClientiScarico. Without this setting
    // the empty list checked at the end would prove nothing.
    f.Scarico.NumeroAziendeScarico = 2;
    c.prepara(*this, f);
    const CDMOrdine o = documento();
    scarico::ScaricoNewOdl(f, &o);
    EXPECT_TRUE(gErroreServer.contains(c.errore)) << gErroreServer.toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" / ").toStdString();
    EXPECT_TRUE(ordini().isEmpty());
    EXPECT_TRUE(pdf().isEmpty());
    EXPECT_FALSE(f.Scarico.OrdineRegistrato);
    EXPECT_TRUE(f.Scarico.PrimoOrdineScarico);
    EXPECT_TRUE(f.Scarico.ClientiScarico.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, RifiutoServer,
    ::testing::Values(
        CasoRifiuto{"ArticoloInesistente", [](auto&, auto&) { ScaricoOrdineTest::scelta(42, "ROSSO", "4", "5"); },
                    "RIGA 2: ARTICOLO 42 NON PRESENTE IN ARCHIVIO"},
        CasoRifiuto{"QuantitaNonNumero", [](auto&, auto&) { ScaricoOrdineTest::scelta(2, "BLU", "0", "3x"); },
                    "RIGA 2: ARTICOLO ART2 QUANTITA' NON VALIDA \"3x\""},
        CasoRifiuto{"TaglioMinimoZero",
                    [](ScaricoOrdine& t, auto&) {
                        // The refusal is tested with this company name together with the zero
                        // TaglioMinimo that the test body gives to article 2.
                        t.rinomina("GRELDANO TESSUTI");
                        ScaricoOrdineTest::scelta(2, "BLU", "4", "30");
                    },
                    "RIGA 2: ARTICOLO ART2 SENZA TAGLIO MINIMO"},
        CasoRifiuto{"ClienteTroppoCorto", [](auto&, frmOrdine& f) { f.Scarico.ClienteOrdineScarico = "C1"; },
                    "ERRORE GESTIONE DATI SCARICO"},
        CasoRifiuto{"ClienteInesistente", [](auto&, frmOrdine& f) { f.Scarico.ClienteOrdineScarico = "C999999"; },
                    "CLIENTE NON PRESENTE IN ARCHIVIO C999999"},
        CasoRifiuto{"AreaNonDellAzienda", [](auto&, frmOrdine& f) { f.Scarico.AreaOrdineScarico = "009"; },
                    "AREA DI VENDITA 009 NON PRESENTE PER L'AZIENDA 01"},
        CasoRifiuto{"ErroreGiaPresente", [](auto&, auto&) { gErroreServer = "BARCODE ARTICOLO ERRATO X"; },
                    "BARCODE ARTICOLO ERRATO X"},
        CasoRifiuto{"NessunaSerieDelMastro",
                    [](ScaricoOrdine& t, auto&) { t.sql("UPDATE Clienti SET mastro = 'ZZ'"); },
                    "NUMERO ORDINE NON DISPONIBILE"},
        CasoRifiuto{"RigaSenzaUnita", [](auto&, auto&) { gRigheScarico[1].TipoQta = "B "; },
                    "DATI INSUFFICIENTI"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ScaricoOrdine, ServerClienteDiAltraLineaSenzaCicloInfinito) {
    // The customer is of line L2 and the current line is L1. On the desktop this mismatch opens
    // the customer search; the server has nobody to ask, so it must end with an error instead of
    // asking again.
    testsupport::Configurazione()
        .execute("UPDATE Manifestazioni SET ClientiDiversi = true");
    inAzienda("UPDATE Clienti SET Cint = 'L2'");
    scelta(1, "ROSSO", "4", "5");
    frmOrdine& f = server();
    gLineaCorrente = "L1";
    const CDMOrdine o = documento();
    scarico::ScaricoNewOdl(f, &o);
    EXPECT_EQ(gErroreServer, "CLIENTE C100001 DELLA LINEA L2 IN UN ORDINE DELLA LINEA L1");
    EXPECT_TRUE(ordini().isEmpty());
    // The refused order leaves the current line as it was, whereas the desktop test with the same
    // data ends on L2.
    EXPECT_EQ(gLineaCorrente, "L1");
}

TEST_F(ScaricoOrdine, GruppoVuotoNonToccaLaFinestra) {
    frmOrdine& f = server();
    // A leftover from an earlier order: this list is emptied even when the group holds no choice.
    f.Scarico.ColoriInesistenti = "\rX";
    // An arbitrary marker: had the builder started a new order in the window, the number would no
    // longer be 77.
    gNumeroOrdine = 77;
    scarico::ScaricoNewOdl(f, nullptr);
    EXPECT_EQ(f.Scarico.ColoriInesistenti, "");
    EXPECT_EQ(gNumeroOrdine, 77);
    EXPECT_EQ(gErroreServer, "");
    EXPECT_TRUE(ordini().isEmpty());
}

TEST_F(ScaricoOrdine, ServerRegistraLaLineaEIlClienteDegliOrdiniSalvati) {
    // Several companies in the download: each stored order records company, customer and line,
    // and the first one the customer's link group in this company.
    testsupport::Configurazione()
        .execute("INSERT INTO CollegamentoAnagrafici (Azienda, Cliente, Raggruppamento, Linea) VALUES "
                 "('02', 'X1', 7, '  '), ('01', 'C100001', 7, '  ')");
    scelta(1, "ROSSO", "4", "5");
    frmOrdine& f = server();
    f.Scarico.NumeroAziendeScarico = 2;
    const CDMOrdine o = documento();
    scarico::ScaricoNewOdl(f, &o);
    ASSERT_EQ(gErroreServer, "");
    // The entry is company, customer and line at fixed widths: 01, then C100001 padded to 9, then
    // a blank line code of 2, which makes 13 characters.
    EXPECT_EQ(f.Scarico.ClientiScarico, QStringList{"01C100001    "});
    // 7 is the group in company 01's row for C100001. The row of company 02 shares it, which is
    // how a later order finds the linked customer there.
    EXPECT_EQ(f.Scarico.RaggruppamentoPrecedenteScarico, 7);
}

// ---------------------------------------------------------------- desktop

TEST_F(ScaricoOrdine, DesktopMostraLOrdineEAttendeIlSalvataggio) {
    parametri(1, false);
    scelta(1, "ROSSO", "4", "5");
    // VERDE is not a colour of article 1 and article 42 on the next line does not exist. On the
    // desktop neither stops the order: the unknown colour is reported and its line kept, the
    // unknown article is reported and its line dropped.
    scelta(1, "VERDE", "4", "2");
    scelta(42, "ROSSO", "4", "1");
    frmOrdine& f = desktop();
    bool visto = false;
    quandoAttende(f, [&] {
        // The user sees the order and types a note, then saves.
        visto = !f.Manuale->isHidden();
        EXPECT_EQ(f.lblCliente->text(), "ROSSI SPA ");
        EXPECT_EQ(f.CodiceAreaScelta(), "001");
        // Three choices give two lines: ROSSO and VERDE remain, article 42 is missing.
        EXPECT_EQ(griglia(f).size(), 2);
        f.txtAttenzione[1]->setText("Sig. Neri");
        // Blanks only, so that the second order can show they are carried over as an empty note.
        f.txtNote->setText("   ");
        f.txtDataConsegna->setDate(QDate(2026, 5, 4));
        // Function 3 saves the order and so ends the builder's wait; without it the call below
        // would not return.
        f.lblFunzODL_Click(3);
    });
    scarico::ScaricoNewOdl(f, nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(boxTexts(), (QStringList{"Elenco Colori Inesistenti: \r\rVERDE       ",
                                       "Righe non scaricate: \rRIGA 3: ARTICOLO 42 NON PRESENTE IN ARCHIVIO"}));
    EXPECT_EQ(ordini().size(), 1);
    EXPECT_TRUE(f.Scarico.OrdineRegistrato);
    EXPECT_FALSE(f.Scarico.PrimoOrdineScarico);
    EXPECT_EQ(f.Scarico.ClientePrecedenteScarico, "C100001");

    // The second order of the download: the same customer, whatever the group names, and the
    // header texts of the first.
    ui->clear();
    gRigheScarico.assign(1, RigaScarico());
    scelta(2, "BLU", "0", "1");
    // The group names no customer, so C100001 has to come from the order stored before.
    f.Scarico.ClienteOrdineScarico = "";
    quandoAttende(f, [&] {
        EXPECT_EQ(f.txtAttenzione[1]->text(), "Sig. Neri");
        EXPECT_EQ(f.txtNote->text(), "");
        EXPECT_EQ(f.txtDataConsegna->date(), QDate(2026, 5, 4));
        EXPECT_EQ(f.lblCliente->text(), "ROSSI SPA ");
        f.lblFunzODL_Click(3);
    });
    scarico::ScaricoNewOdl(f, nullptr);
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(ordini().size(), 2);
}

TEST_F(ScaricoOrdine, DesktopOrdineLasciatoNonRegistraNulla) {
    parametri(0, true);
    scelta(1, "ROSSO", "4", "5");
    frmOrdine& f = desktop();
    // Differs from the customer's own area, which leads to a warning and not, as an area unknown
    // to the company does on the server, to a refusal.
    f.Scarico.AreaOrdineScarico = "002";
    f.Scarico.NumeroAziendeScarico = 2;
    quandoAttende(f, [&] {
        // The answer is queued before function 5, which leaves the order, because the question is
        // put while that click is being handled.
        ui->answer(platform::vbYes);
        f.lblFunzODL_Click(5);
    });
    scarico::ScaricoNewOdl(f, nullptr);
    const QStringList box = boxTexts();
    // One box is the area warning, the other the question answered with yes on leaving.
    ASSERT_EQ(box.size(), 2);
    EXPECT_EQ(box[0], "Attenzione !! Area di vendita del Cliente diversa da Area di vendita dell'Ordine !!");
    EXPECT_TRUE(f.Scarico.OrdineAbbandonato);
    EXPECT_FALSE(f.Scarico.OrdineRegistrato);
    EXPECT_TRUE(ordini().isEmpty());
    EXPECT_TRUE(f.Scarico.PrimoOrdineScarico);
    EXPECT_TRUE(f.Scarico.ClientiScarico.isEmpty());
}

TEST_F(ScaricoOrdine, DesktopClienteDiAltraLineaApreLaRicerca) {
    // The customer of another line: a box, then the links of the line; none: the customer search,
    // once, proposing the customer's name.
    testsupport::Configurazione()
        .execute("UPDATE Manifestazioni SET ClientiDiversi = true");
    inAzienda("UPDATE Clienti SET Cint = 'L2'");
    scelta(1, "ROSSO", "4", "5");
    frmOrdine& f = desktop();
    gLineaCorrente = "L1";
    Copione copione;
    // Each step handles one window and does nothing in it, so both searches end without a customer
    // being chosen.
    copione.poi<QDialog>([](QDialog&) {});
    copione.poi<QDialog>([](QDialog&) {});
    quandoAttende(f, [&] {
        ui->answer(platform::vbYes);
        f.lblFunzODL_Click(5);
    });
    scarico::ScaricoNewOdl(f, nullptr);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts()[0].startsWith("Attenzione !! Nessun Articolo relativo alla Linea L2"))
        << boxTexts()[0].toStdString();
    // The search ran with the proposed name (it lists ROSSI SPA), then stayed open for a choice.
    EXPECT_EQ(copione.aperte, (QStringList{"frmClientiTrovati", "frmSearchClient"}));
    EXPECT_EQ(f.Scarico.RagioneSocialePrecedenteScarico.trimmed(), "ROSSI SPA");
    EXPECT_FALSE(f.Scarico.SceltaClienteScarico);
    EXPECT_TRUE(ordini().isEmpty());
    // The line follows the customer on the desktop, even though the order is then left.
    EXPECT_EQ(gLineaCorrente, "L1");
}

TEST_F(ScaricoOrdine, DesktopSecondaAziendaPrendeIlClienteCollegato) {
    // A later order of a download over two companies: the customer linked to the first order's
    // customer in this company; no link: the customer search, proposing the first one's name.
    testsupport::AggiungiAzienda("02", "FILATURA BIANCHI", 0);
    testsupport::AggiungiVoce(fiera, "02", "  ", "B1");
    const QString secondaPath = creaAzienda("02");
    auto seconda = dao::Database::open(secondaPath);
    seconda.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('FIL1', 1, 'Filato')");
    seconda.execute("INSERT INTO Clienti (cliente, mastro, ragione_sociale1) VALUES ('C200002', 'C1', 'ROSSI FILATI')");
    auto config = testsupport::Configurazione();
    config.execute("INSERT INTO CollegamentoAnagrafici (Azienda, Cliente, Raggruppamento, Linea) VALUES "
                   "('01', 'C100001', 7, '  '), ('02', 'C200002', 7, '  ')");
    config.execute("INSERT INTO " + dao::Database::quoteName("MastriPerAzienda/Manifestazione") +
                       " (Manifestazione, Azienda, Linea, Mastro, DescrizioneMastro, Serie, NumeroPartenza) VALUES "
                       "(?, '02', '  ', 'C1', 'Clienti', 'B', 0)",
                   {fiera});
    config.close();
    // Drops the application object before the window opens, because the second company and its
    // rows were added to the configuration after the fixture was set up.
    gApplicazione.Rilascia();
    scelta(1, "ROSSO", "4", "5");
    frmOrdine& f = desktop();
    gAziendaCorrente = "02";
    // From here on the state is set by hand to what a stored first order for C100001 of company 01
    // would have left, so that order need not be run.
    f.Scarico.PrimoOrdineScarico = false;
    f.Scarico.NumeroAziendeScarico = 2;
    f.Scarico.ClientePrecedenteScarico = "C100001";
    f.Scarico.RagioneSocialePrecedenteScarico = "ROSSI SPA";
    f.Scarico.RaggruppamentoPrecedenteScarico = 7;
    // With no customer in the group, the link has to supply it: group 7 joins C100001 of company
    // 01 to C200002 of company 02.
    f.Scarico.ClienteOrdineScarico = "";
    QString cliente;
    quandoAttende(f, [&] {
        // Taken while the order is on screen, since the window's content after leaving it is not
        // what is being tested.
        cliente = f.lblCliente->text();
        ui->answer(platform::vbYes);
        f.lblFunzODL_Click(5);
    });
    scarico::ScaricoNewOdl(f, nullptr);
    EXPECT_EQ(cliente, "ROSSI FILATI ");
    EXPECT_EQ(gClienteCodiceOrdine, "C200002");
    // Series B comes from the row added above for company 02 and mastro C1, the mastro of the
    // linked customer.
    EXPECT_EQ(gSerieOrdine, "B");

    // Removes company 02's half of the link. The Scarico state still holds group 7, but it no
    // longer leads to a customer here.
    testsupport::Configurazione()
        .execute("DELETE FROM CollegamentoAnagrafici WHERE Azienda = '02'");
    Copione copione;
    copione.poi<QDialog>([](QDialog&) {});
    copione.poi<QDialog>([](QDialog&) {});
    quandoAttende(f, [&] {
        ui->answer(platform::vbYes);
        f.lblFunzODL_Click(5);
    });
    scarico::ScaricoNewOdl(f, nullptr);
    // The proposed name's first word finds this company's ROSSI FILATI, left unchosen.
    EXPECT_EQ(copione.aperte, (QStringList{"frmClientiTrovati", "frmSearchClient"}));
    EXPECT_EQ(f.lblCliente->text(), "");
    EXPECT_FALSE(f.Scarico.SceltaClienteScarico);
}

TEST_F(ScaricoOrdine, DriverSecondaAziendaConLaPropriaAreaESenzaIlClienteDellaPrima) {
    // A download over two companies whose customer is coded under 01, the company that sorts
    // first; the first order is left unsaved. The second sweep's order (company 02) takes its area
    // and customer from its own rows: area 003 and no customer, never company 01's area nor the
    // customer of 02 that happens to share the code of 01's customer.
    testsupport::AggiungiAzienda("02", "FILATURA BIANCHI", 0);
    testsupport::AggiungiVoce(fiera, "02", "  ", "B1");
    auto seconda = dao::Database::open(creaAzienda("02"));
    seconda.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('FIL1', 1, 'Filato')");
    seconda.execute("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, um, serial, tipo_colore, codi_costo, "
                    "prezzo, des_costo) VALUES ('B1', 'R3', 'CHF', 'KG', 1, ' ', ' ', '30', '')");
    seconda.execute("INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) VALUES ('FIL1', 'ROSSO', ' ', ' ')");
    // Same code as company 01's customer but another firm. Looking the code up without regard to
    // its company would put OMONIMO SRL on the order.
    seconda.execute("INSERT INTO Clienti (cliente, mastro, ragione_sociale1) VALUES ('C100001', 'C1', 'OMONIMO SRL')");
    // B1, R3, CHF and KG repeat the key of the price list row above, so article 1 has a price in
    // this area.
    area("02", "003", "SVIZZERA", "B1", "R3", "CHF", "KG");
    testsupport::Configurazione().execute(
        "INSERT INTO " + dao::Database::quoteName("MastriPerAzienda/Manifestazione") +
            " (Manifestazione, Azienda, Linea, Mastro, DescrizioneMastro, Serie, NumeroPartenza) VALUES "
            "(?, '02', '  ', 'C1', 'Clienti', 'B', 0)",
        {fiera});
    // One offer for every line, so the customer's company goes first.
    testsupport::Configurazione().execute("UPDATE Manifestazioni SET OffertaUnica = ? WHERE Manifestazione = ?",
                                          {false, fiera});
    gApplicazione.Rilascia();
    testsupport::ScriviImpostazione("TipoTerm", "0");

    // AziendaCli stays 01 whatever the company of the article, which is what makes the customer
    // foreign to the records of company 02.
    auto record = [](const QString& azienda, const QString& area) {
        RecordR5 r{.Azienda = azienda, .CodiceArea = area, .AziendaCli = "01", .Cliente = "C100001",
                   .SerialArticolo = 1, .Colore = "ROSSO", .TipoQta = "4", .Qta = "5"};
        r.Normalizza();
        return r.Codifica();
    };
    QFile r5(scarico::PercorsoR5());
    QDir().mkpath(QFileInfo(r5).absolutePath());
    ASSERT_TRUE(r5.open(QIODevice::WriteOnly));
    // Company 02 comes first and is split around 01 on purpose: the sweep must still take 01 first
    // and gather both 02 records into one order.
    r5.write(record("02", "003") + record("01", "001") + record("02", "003"));
    r5.close();

    // The user looks at each order and leaves it.
    QStringList visti;
    // Wraps the real builder so that a user is armed for each order the driver makes, since one
    // call to the driver may build several.
    scarico::ImpostaCostruttoreOrdine([&](frmOrdine& f, const CDMOrdine* o) {
        // A group holding just the placeholder returns without waiting. A timer armed for it would
        // stay alive and fire during the next order's wait, next to that order's own.
        if (gRigheScarico.size() > 1)
            quandoAttende(f, [&] {
                visti << gAziendaCorrente.trimmed() + "|" + f.lblCliente->text().trimmed() + "|" +
                             f.CodiceAreaScelta() + "|" + QString::number(griglia(f).size());
                ui->answer(platform::vbYes);
                f.lblFunzODL_Click(5);
            });
        scarico::ScaricoNewOdl(f, o);
    });
    // No window of its own opens: the second order simply has no customer yet.
    Copione copione;
    frmOrdine& f = apri();
    scarico::ScaricoRecord(f, false, nullptr);
    EXPECT_TRUE(copione.aperte.isEmpty());
    // The 01 order has its customer, area 001 and one line. The 02 order has no customer, its own
    // area 003 and the two lines gathered from the file.
    EXPECT_EQ(visti, (QStringList{"01|ROSSI SPA|001|1", "02||003|2"}));
    // Still the first order of the download, because being shown and left does not count as
    // stored.
    EXPECT_TRUE(f.Scarico.PrimoOrdineScarico);
    EXPECT_TRUE(ordini().isEmpty());
}

}  // namespace
