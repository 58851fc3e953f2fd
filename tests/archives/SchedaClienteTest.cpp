// The customer card on screen: its lists and what it shows, its key rules, its save, and the
// server's unattended creation through the hidden card.

#include "ClientiFixture.h"

#include "archives/ListeAzienda.h"
#include "archives/ModuloClienti.h"
#include "setup/ModuloAziende.h"
#include "archives/frmNewClient.h"
#include "orders/Globals.h"
#include "model/ModuleMainParametri.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <tuple>

namespace clienti {
namespace {

// Sends one key press per character straight to the widget and returns once each is handled, so a
// caller can read the field at once. The text keeps the case it was given: "mi" arrives as "m" and
// "i", and an upper-case result must come from the card's own key rules.
void Digita(QWidget* w, const QString& testo) {
    for (QChar c : testo) {
        // Qt numbers its letter keys by the upper-case character, so "x" goes out as key 0x58 with
        // the text "x". Digits, blanks and signs have no upper case and pass unchanged.
        QKeyEvent k(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &k);
    }
}

// Sets up company 01 at a fair with lines A and B, beside company 02 with line C, and stores two
// customers. Tests lean on this start: a count of 2 means that nothing was added, and the two
// nations stored here are the ones a new card lists.
class SchedaClienteTest : public ClientiTest {
protected:
    // The order matters: the fair's number must exist before Mastro writes rows that carry it, and
    // Carica comes last so that the parameters are loaded with the rows already in place.
    void SetUp() override {
        ClientiTest::SetUp();
        fiera = Fiera({u"01|A"_s, u"01|B"_s, u"02|C"_s});
        Mastro(u"01"_s, u"A"_s, u"Clienti Italia"_s);
        // The same code and description as the row above, for the other line. Three rows go in for
        // the fair, yet the card is expected to show "01 Clienti Italia" once and two entries in
        // all.
        Mastro(u"01"_s, u"B"_s, u"Clienti Italia"_s);
        Mastro(u"02"_s, u"A"_s, u"Clienti Estero"_s);
        Cliente(u"01"_s, u"01"_s, u"n0001"_s, u"Esistente"_s, {{u"nazione"_s, u"ITALIA"_s}});
        Cliente(u"01"_s, u"01"_s, u"n0002"_s, u"Secondo"_s, {{u"nazione"_s, u"GERMANIA"_s}});
        Carica();
    }
    // Writes for company 01 and for the fair held in fiera, so fiera must be set first. A test on
    // another company has to insert its own row, and a test that makes a new fair has to call this
    // again for it.
    void Mastro(const QString& codice, const QString& linea, const QString& descrizione) {
        Configurazione().execute(
            u"INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
            "DescrizioneMastro, Serie, NumeroPartenza) VALUES ('01', ?, ?, ?, ?, 'A', 1)"_s,
            {fiera, codice, linea, descrizione});
    }
    // Adds a row without removing an earlier one. A test that goes through several combinations
    // deletes the old row before each call, or two sets of switches would stand for the same
    // company and fair.
    void Parametri(bool agente, bool nazione, bool codfis) {
        Configurazione().execute(
            u"INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, obb_agente, obb_nazione, "
            "obb_codfis) VALUES ('01', ?, ?, ?, ?)"_s,
            {fiera, agente, nazione, codfis});
        // The switches take effect on cards built after this reload.
        Carica();
    }
    // Drops the current settings object and loads the parameters anew. Call it after changing
    // fairs, parameters, company data or settings, and before building the card that has to see
    // the change.
    void Carica() {
        // The check covers a call made with no object held, as in the tests that release it
        // themselves before writing a setting.
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        ModuleMain::CaricaParametri();
    }
    // Returns the entries in list order, so that comparing with a list checks order, number and
    // duplicates together.
    static QStringList Voci(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // Number of the fair the rows are written for; it is set in SetUp and replaced by a derived
    // fixture that makes its own fair.
    int fiera = 0;
};

TEST_F(SchedaClienteTest, NuovoClienteListeVuoteENessunaScelta) {
    frmNewClient card;
    card.Form_Load();
    EXPECT_EQ(card.Label7->text(), u"Nuovo Cliente"_s);
    EXPECT_TRUE(card.cmbMastro->isEnabled());
    EXPECT_EQ(Voci(card.cmbMastro), (QStringList{u"01 Clienti Italia"_s, u"02 Clienti Estero"_s}));
    EXPECT_EQ(Voci(card.cmbLingua), (QStringList{u"Italiano"_s, u"Inglese"_s, u"Tedesco"_s, u"Francese"_s,
                                                 u"Spagnolo"_s, u"Portoghese"_s}));
    // The entry's data is the language code, which is what gets stored, and not the row: the third
    // entry, row 2, carries 3 and the fourth carries 4.
    EXPECT_EQ(card.cmbLingua->itemData(2).toInt(), 3);
    EXPECT_EQ(card.cmbLingua->itemData(3).toInt(), 4);
    // Taken from the nations of the two stored customers, in the order they were stored and not
    // alphabetically. Other tests count on GERMANIA being row 1.
    EXPECT_EQ(Voci(card.cmbNazione), (QStringList{u"ITALIA"_s, u"GERMANIA"_s}));
    // Filled or empty, a list starts with no choice. Without this a user could save the first
    // entry without having chosen it.
    for (QComboBox* c : {card.cmbMastro, card.cmbLingua, card.cmbPagamento, card.cmbAgente, card.cmbSpedizioniere,
                         card.cmbLinea})
        EXPECT_EQ(c->currentIndex(), -1) << c->objectName().toStdString();
    // The search also finds the edit field inside an editable combo box, so the nation, left out
    // of the loop above, is checked to be empty here.
    for (QLineEdit* t : card.findChildren<QLineEdit*>()) EXPECT_TRUE(t->text().isEmpty()) << t->objectName().toStdString();
    // 0 stands for a card that has stored nothing yet; a successful save puts the new customer's
    // serial here.
    EXPECT_EQ(card.ClienteSerial, 0);
    // Without separate customers per line the line list is hidden and empty.
    EXPECT_TRUE(card.cmbLinea->isHidden());
    EXPECT_EQ(card.cmbLinea->count(), 0);
    EXPECT_TRUE(card.lstStagioniPrecedenti->isHidden());
    // The card is never shown in this test, so isVisible would be false for every field. isHidden
    // tells whether the field itself was hidden, which is what the card decides.
    EXPECT_FALSE(card.frameBanca->isHidden());
    EXPECT_TRUE(card.cmbMastro->property("obbligatorio").toBool());
    EXPECT_FALSE(card.cmbAgente->property("obbligatorio").toBool());
}

TEST_F(SchedaClienteTest, ParametriObbligatoriELeStagioniPrecedenti) {
    // Each switch alone: its fields are marked and the card's save asks for them, no other.
    struct Caso {
        const char* nome;
        bool agente, nazione, codfis;
        const char* box;  // nullptr: saved
    };
    const Caso casi[] = {
        {"agente", true, false, false, "Attenzione: Occorre specificare l'Agente del Cliente"},
        {"nazione", false, true, false, "Attenzione: Occorre specificare la Nazione del Cliente"},
        {"codice fiscale", false, false, true,
         "Attenzione: Occorre specificare il Codice Fiscale o la Partita IVA del Cliente"},
        {"nessuno", false, false, false, nullptr},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Leaves one row of switches per case, so the case before cannot add its own obligation to
        // this one.
        Configurazione().execute(u"DELETE FROM [ParametriPerAzienda/Manifestazione]"_s);
        Parametri(c.agente, c.nazione, c.codfis);
        frmNewClient card;
        card.Form_Load();
        EXPECT_EQ(card.cmbAgente->property("obbligatorio").toBool(), c.agente);
        EXPECT_EQ(card.cmbNazione->property("obbligatorio").toBool(), c.nazione);
        EXPECT_EQ(card.txtCodFiscale->property("obbligatorio").toBool(), c.codfis);
        // One switch marks both fields, since either of the two numbers satisfies it, as the text
        // of the message says.
        EXPECT_EQ(card.txtP_Iva->property("obbligatorio").toBool(), c.codfis);
        // Fills in what a save needs whatever the switches say: mastro, name and language. The
        // field under test is then the one thing missing, and the last case, with no switch on, is
        // stored.
        card.cmbMastro->setCurrentIndex(0);
        card.txtRagSoc1->setText(u"Obbligo Srl"_s);
        card.cmbLingua->setCurrentIndex(0);
        // Read afresh in each pass rather than fixed, so the check is on the difference this click
        // makes.
        const int prima = ContaClienti(u"01"_s);
        card.cmdRegistra->click();
        if (c.box) {
            // The whole list is compared, so a second message would fail the test as well as a
            // wrong one.
            EXPECT_EQ(boxTexts(), QStringList{QString::fromUtf8(c.box)});
            EXPECT_EQ(ContaClienti(u"01"_s), prima);
        } else {
            EXPECT_TRUE(boxTexts().isEmpty());
            EXPECT_EQ(ContaClienti(u"01"_s), prima + 1);
        }
        // The recorded boxes pile up across cards; left in place, they would break the exact
        // comparison in the next case.
        ui->clear();
    }

    // Written while no application object holds the settings: its release writes them back.
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    testsupport::ScriviImpostazione(u"SchedaClienteInfoStagioniPrecedenti"_s, u"1"_s);
    Carica();
    frmNewClient card;
    card.Form_Load();
    // With the setting on, the list of previous seasons is shown and the bank frame and the
    // customer line field are hidden, the reverse of the default seen on a plain new card.
    EXPECT_FALSE(card.lstStagioniPrecedenti->isHidden());
    EXPECT_TRUE(card.frameBanca->isHidden());
    EXPECT_TRUE(card.txtLineaCliente->isHidden());
}

// An entry reads company, line and an optional third part. In the first case line A comes twice
// for company 01 and is listed once; in the second, 02|C belongs to another company, which leaves
// a single line and nothing to choose, so the list is filled but hidden.
TEST_F(SchedaClienteTest, LeLineeDellAziendaInFieraPerCliente) {
    struct Caso {
        const char* nome;
        QStringList voci;
        QStringList attese;
        bool visibile;
    };
    const Caso casi[] = {
        {"due linee", {u"01|A"_s, u"01|B"_s, u"01|A|C2"_s}, {u"A Uomo"_s, u"B Donna"_s}, true},
        {"una linea sola: c'è ma nascosta", {u"01|B"_s, u"02|C"_s}, {u"B Donna"_s}, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The second argument makes the fair keep its customers per line; without it the list
        // would stay empty, as on the plain new card.
        Fiera(c.voci, true);
        Carica();
        frmNewClient card;
        card.Form_Load();
        EXPECT_EQ(Voci(card.cmbLinea), c.attese);
        EXPECT_EQ(!card.cmbLinea->isHidden(), c.visibile);
    }
}

// Three agents of company 01: lines A and B, and one without a line; the fair keeps its
// customers per line.
class AgentiTest : public SchedaClienteTest {
protected:
    // Replaces the base fixture's fair, so the mastro has to be written again for the new one.
    // Only 01 on line A is, which makes it the entry the tests pick as row 0.
    void SetUp() override {
        SchedaClienteTest::SetUp();
        fiera = Fiera({u"01|A"_s, u"01|B"_s}, true);
        Mastro(u"01"_s, u"A"_s, u"Clienti Italia"_s);
        // The eighth character of Conto carries the agent's line: "0000000A " belongs to line A,
        // "0000000B " to line B, and a blank there means no line.
        for (const auto& [codice, conto, nome] :
             {std::tuple{"AA001", "0000000A ", "Rossi"}, {"BB002", "0000000B ", "Bianchi"}, {"ZZ003", "0000000  ", "Verdi"}})
            Azienda(u"01"_s).execute(u"INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES (?, ?, ?)"_s,
                                     {QString::fromLatin1(codice), QString::fromLatin1(conto), QString::fromLatin1(nome)});
        Carica();
        // The agents were inserted after the base set-up, so the lists of the current company are
        // built again here; the card takes its agents from them.
        archivi::CostruisciListeAziendaCorrente();
    }
    // Builds an entry as the card shows it: the name filled with blanks to 30 characters, then the
    // rest. "Rossi" gets 25 blanks before " LINEA:A AA001", and an agent without a line has just
    // blanks before the code.
    static QString Voce(const char* nome, const char* resto) {
        return QString::fromLatin1(nome).leftJustified(30) + QString::fromLatin1(resto);
    }
    // Puts a downloaded record in the shared globals, to be called before the card loads. The name
    // is there as a second value because a record with fewer than two is not taken as a download.
    void Scarico(const QString& agente) {
        gScaricoInCorso = true;
        gClienteScaricato = {{u"agente"_s, agente}, {u"ragione_sociale1"_s, u"Scaricato Srl"_s}};
    }
};

// The current line filters the agents: those of that line stay, and so does the one without a
// line. A blank line filters nothing, and "A " with its trailing blank counts as A.
TEST_F(AgentiTest, GliAgentiDellaLineaCorrente) {
    struct Caso {
        const char* linea;
        QStringList voci;
    };
    const Caso casi[] = {
        {"A ", {Voce("Rossi", " LINEA:A AA001"), Voce("Verdi", "  ZZ003")}},
        {"B", {Voce("Bianchi", " LINEA:B BB002"), Voce("Verdi", "  ZZ003")}},
        {"  ", {Voce("Rossi", " LINEA:A AA001"), Voce("Bianchi", " LINEA:B BB002"), Voce("Verdi", "  ZZ003")}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.linea);
        // Read while the form loads, so it has to be set before the card is built.
        gLineaCorrente = QString::fromLatin1(c.linea);
        frmNewClient card;
        card.Form_Load();
        EXPECT_EQ(Voci(card.cmbAgente), c.voci);
        // The entry chosen gives its own code, whatever was left out before it.
        card.cmbAgente->setCurrentIndex(card.cmbAgente->count() - 1);
        // The entry's data is the position in CodiciAgente, which need not be its row. Under line
        // A Bianchi is left out and Verdi moves up to row 1, but the code found must still be
        // ZZ003.
        EXPECT_EQ(card.CodiciAgente[size_t(card.cmbAgente->currentData().toInt())], u"ZZ003"_s);
    }
}

// The agent is matched on the first two characters of the downloaded code, blanks aside: ZZ999
// finds ZZ003 in row 2, and " BB " finds BB002 in row 1. The proposal is made when the list gets
// the focus and not at load.
TEST_F(AgentiTest, LAgentePropostoAlClienteScaricato) {
    struct Caso {
        const char* nome;
        const char* agente;  // of the downloaded record
        bool scarico;
        int proposto;  // -1: none
    };
    const Caso casi[] = {
        {"zona del terzo agente", "ZZ999", true, 2},
        {"zona del secondo", " BB ", true, 1},
        {"solo il primo ha la zona: nessuna proposta", "AA123", true, -1},
        {"zona sconosciuta", "QQ001", true, -1},
        {"senza scarico in corso", "ZZ999", false, -1},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Scarico(QString::fromLatin1(c.agente));
        // Comes after Scarico, which always turns the flag on; the last case needs the record
        // present with the flag off.
        gScaricoInCorso = c.scarico;
        frmNewClient card;
        card.Form_Load();
        // Focus events reach the widgets of a shown card, and the proposal hangs on one.
        card.show();
        EXPECT_EQ(card.cmbAgente->currentIndex(), -1);  // nothing chosen at load
        card.cmbAgente->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(card.cmbAgente->currentIndex(), c.proposto);
        if (c.proposto < 0) continue;
        // Backspace clears the choice; entering the list again proposes again.
        QKeyEvent bs(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
        QApplication::sendEvent(card.cmbAgente, &bs);
        EXPECT_EQ(card.cmbAgente->currentIndex(), -1);
        // The focus has to leave first: setting it on the widget that already has it raises no
        // event, and nothing would be proposed.
        card.txtRagSoc1->setFocus();
        card.cmbAgente->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(card.cmbAgente->currentIndex(), c.proposto);
    }
    // A change never proposes.
    Scarico(u"ZZ999"_s);
    // The downloaded ZZ999 would be proposed as row 2 on a new card. MODIFICA and ClienteSerial
    // must be set before Form_Load, which reads the stored customer from them.
    frmNewClient cambio;
    cambio.MODIFICA = true;
    cambio.ClienteSerial = Cliente(u"01"_s, u"01"_s, u"n0005"_s, u"Cambio"_s);
    cambio.Form_Load();
    cambio.show();
    cambio.cmbAgente->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cambio.cmbAgente->currentIndex(), -1);
}

// The question is asked when both the agent and the customer have a line and the two differ. No
// keeps the card from saving, Yes stores the customer with the agent and the line as chosen.
TEST_F(AgentiTest, LaDomandaSullaLineaDellAgenteNellaScheda) {
    struct Caso {
        const char* nome;
        const char* agente;
        int risposta;  // 0: no question expected
        bool registrato;
    };
    const Caso casi[] = {
        {"agente di un'altra linea, No", "BB002", platform::vbNo, false},
        {"agente di un'altra linea, Si", "BB002", platform::vbYes, true},
        {"agente della stessa linea", "AA001", 0, true},
        {"agente senza linea", "ZZ003", 0, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        frmNewClient card;
        card.Form_Load();
        card.cmbMastro->setCurrentIndex(0);
        card.txtRagSoc1->setText(u"Linea Srl"_s);
        card.cmbLingua->setCurrentIndex(0);
        card.cmbLinea->setCurrentIndex(0);  // line A
        // Looks the agent up by the code that ends its entry, so the case does not depend on the
        // row or on the padding of the name.
        for (int i = 0; i < card.cmbAgente->count(); ++i)
            if (card.cmbAgente->itemText(i).endsWith(QString::fromLatin1(c.agente))) card.cmbAgente->setCurrentIndex(i);
        // Queued before the click, because the question is asked and answered inside it.
        if (c.risposta) ui->answer(c.risposta);
        const int prima = ContaClienti(u"01"_s);
        card.cmdRegistra->click();
        const QStringList attese =
            c.risposta ? QStringList{u"Attenzione !! Linea dell'Agente diversa da quella assegnata al Cliente. Confermi ?"_s}
                       : QStringList{};
        EXPECT_EQ(boxTexts(), attese);
        EXPECT_EQ(ContaClienti(u"01"_s), prima + (c.registrato ? 1 : 0));
        // The card closes as accepted just when the customer was stored; after a No it is still
        // open.
        EXPECT_EQ(card.result() == QDialog::Accepted, c.registrato);
        if (c.registrato) {
            EXPECT_EQ(Campo(u"01"_s, card.ClienteCodice, u"agente"_s), QString::fromLatin1(c.agente));
            // The customer's line goes into cint; it is trimmed here so that padding in the column
            // does not matter.
            EXPECT_EQ(Campo(u"01"_s, card.ClienteCodice, u"cint"_s).trimmed(), u"A"_s);
        }
    }
}

// For a firm whose name contains the searched word the nation can be picked but not typed: both
// "x" and "1" are refused and "IT" stays. For other firms the same keys give "ITX1".
TEST_F(SchedaClienteTest, LaNazioneSoloDallaListaPerLaDittaLusko) {
    struct Caso {
        const char* ditta;
        const char* atteso;  // after typing "x1" onto "IT"
    };
    const Caso casi[] = {
        {"Lanificio Uno", "ITX1"},
        {"LUSKO TESSUTI", "IT"},
        {"Tessitura Lusko", "IT"},  // anywhere in the name, in any case
        {"LUSK TESSUTI", "ITX1"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.ditta);
        // The name is part of what Carica loads, so the update has to come before it and the card
        // after both.
        Configurazione().execute(u"UPDATE Aziende SET RagioneSociale = ? WHERE Azienda = '01'"_s,
                                 {QString::fromLatin1(c.ditta)});
        Carica();
        frmNewClient card;
        card.Form_Load();
        card.show();
        card.cmbNazione->setFocus();
        // The keys go to whichever widget holds the focus inside the card, as they would from the
        // keyboard.
        QWidget* campo = card.focusWidget();
        // Sets the text from code, which passes by the key rules; the typing that follows is what
        // they are tested on.
        card.cmbNazione->setEditText(u"IT"_s);
        Digita(campo, u"x1"_s);
        EXPECT_EQ(card.cmbNazione->currentText(), QString::fromLatin1(c.atteso));
        // Backspace still deletes, and the list still chooses.
        QKeyEvent bs(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
        QApplication::sendEvent(campo, &bs);
        // One character less than before: "ITX1" becomes "ITX" and "IT" becomes "I", so the ban on
        // typing does not block deleting.
        EXPECT_EQ(card.cmbNazione->currentText(), QString::fromLatin1(c.atteso).chopped(1));
        card.cmbNazione->setCurrentIndex(1);
        EXPECT_EQ(card.cmbNazione->currentText(), u"GERMANIA"_s);
    }
}

// With the setting on, a new card closes a fixed group of fields and leaves the main ones open. A
// change of an existing customer is not touched by it.
TEST_F(SchedaClienteTest, LaGestioneCommercialeChiudeICampiDelNuovoCliente) {
    struct Caso {
        const char* nome;
        const char* impostazione;
        bool modifica;
        bool spenti;
    };
    const Caso casi[] = {
        {"nuovo con gestione commerciale", "S", false, true},
        {"nuovo senza", "N", false, false},
        {"variazione con gestione commerciale", "S", true, false},
    };
    const int serial = Cliente(u"01"_s, u"01"_s, u"n0007"_s, u"Variato"_s);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The release writes the settings back, so it must come before the new value is written or
        // it would overwrite it. Carica then finds no object and loads the new value.
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        testsupport::ScriviImpostazione(u"GestioneCommerciale"_s, QString::fromLatin1(c.impostazione));
        Carica();
        frmNewClient card;
        card.MODIFICA = c.modifica;
        // Given to the new cards too: MODIFICA alone decides whether the card is a change.
        card.ClienteSerial = serial;
        card.Form_Load();
        for (QWidget* w : std::initializer_list<QWidget*>{
                 card.txtAttivita, card.txtRagSoc2, card.txtCodFiscale, card.txtP_Iva, card.txtClasse, card.txtRappr,
                 card.txtBanca1, card.txtLineaCliente, card.lstStagioniPrecedenti, card.cmbAgente,
                 card.cmbSpedizioniere, card.txtAreaVend, card.txtDivisa, card.txtTelefono, card.txtFax})
            EXPECT_EQ(w->isEnabled(), !c.spenti) << w->objectName().toStdString();
        // The second name line is not just disabled but hidden along with the closed group.
        EXPECT_EQ(card.txtRagSoc2->isHidden(), c.spenti);
        for (QWidget* w : std::initializer_list<QWidget*>{card.txtRagSoc1, card.txtIndirizzo, card.txtCap,
                                                          card.txtLocalita, card.txtProvincia, card.cmbNazione,
                                                          card.cmbPagamento, card.cmbLingua, card.txtAbbonamento})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // Closed in a change whatever the setting, since the mastro is the first part of the
        // customer's code, as in 02n0001.
        EXPECT_EQ(card.cmbMastro->isEnabled(), !c.modifica);
        // The captions go off with their fields.
        for (const auto* l : {card.label1[1], card.label1[9], card.label1[20]})
            if (l) {
                // The captions are looked up by number and a number may have no label, hence the
                // check for null before this.
                EXPECT_EQ(l->isEnabled(), !c.spenti) << l->text().toStdString();
            }
    }
}

// The globals are filled before Form_Load, which copies them into the card. The name keeps its
// outer blanks, while class, currency, area and the two tax numbers lose theirs. Banca_app1 fills
// the field that holds the mail address and banca_app2 the customer line.
TEST_F(SchedaClienteTest, IlClienteScaricatoRiempieLaSchedaNuova) {
    gScaricoInCorso = true;
    gClienteScaricato = {
        {u"mastro"_s, u"02"_s},
        {u"ragione_sociale1"_s, u" Scaricato Srl "_s},
        {u"indirizzo"_s, u"Via Roma 1"_s},
        {u"cap"_s, u"59100"_s},
        {u"localita"_s, u"PRATO"_s},
        {u"provincia"_s, u"PO"_s},
        {u"nazione"_s, u"SAN MARINO"_s},  // no customer has it
        {u"telefono"_s, u"0574 1"_s},
        {u"banca_app1"_s, u"ordini@scaricato.it"_s},
        {u"banca_app2"_s, u"RIGA TRE"_s},
        {u"classe1"_s, u" B "_s},
        {u"div_abi"_s, u" EUR "_s},
        {u"area_vend"_s, u" EST "_s},
        {u"codice_fiscale"_s, u" RSSMRA "_s},
        {u"partita_iva"_s, u" 0123 "_s},
        {u"tipofido"_s, u"          ABBONATO12   "_s},
        {u"lingua"_s, u"3"_s},
        {u"agente"_s, u"AA001"_s},
    };
    frmNewClient card;
    card.Form_Load();
    EXPECT_EQ(card.cmbMastro->currentText(), u"02 Clienti Estero"_s);
    EXPECT_EQ(card.txtRagSoc1->text(), u" Scaricato Srl "_s);  // as stored
    EXPECT_EQ(card.txtIndirizzo->text(), u"Via Roma 1"_s);
    EXPECT_EQ(card.txtProvincia->text(), u"PO"_s);
    // A nation missing from the list is still shown, as text in the editable combo box.
    EXPECT_EQ(card.cmbNazione->currentText(), u"SAN MARINO"_s);
    EXPECT_EQ(card.txtBanca1->text(), u"ordini@scaricato.it"_s);
    EXPECT_EQ(card.txtLineaCliente->text(), u"RIGA TRE"_s);
    EXPECT_EQ(card.txtClasse->text(), u"B"_s);
    EXPECT_EQ(card.txtDivisa->text(), u"EUR"_s);  // trimmed
    EXPECT_EQ(card.txtAreaVend->text(), u"EST"_s);
    EXPECT_EQ(card.txtCodFiscale->text(), u"RSSMRA"_s);
    EXPECT_EQ(card.txtP_Iva->text(), u"0123"_s);
    EXPECT_EQ(card.txtAbbonamento->text(), u"ABBONATO12"_s);  // of the trimmed value
    // The language is found by the code in the entry's data, so "3" selects the third entry.
    EXPECT_EQ(card.cmbLingua->currentData().toInt(), 3);
    EXPECT_EQ(card.cmbAgente->currentIndex(), -1);  // an agent is only proposed

    // Outside a download the card opens empty.
    gScaricoInCorso = false;
    // The record is still in the global, so the flag alone is what keeps it out of this card.
    frmNewClient vuota;
    vuota.Form_Load();
    EXPECT_TRUE(vuota.txtRagSoc1->text().isEmpty());
    EXPECT_EQ(vuota.cmbMastro->currentIndex(), -1);
    // A record of fewer than two values is no download.
    gScaricoInCorso = true;
    gClienteScaricato = {{u"ragione_sociale1"_s, u"Solo"_s}};
    frmNewClient corta;
    corta.Form_Load();
    EXPECT_TRUE(corta.txtRagSoc1->text().isEmpty());
}

// Loads a stored customer for a change. The language code picks its entry, one row below its
// number: "2" gives row 1 and "4" gives row 3. A blank code falls back to row 0 instead of leaving
// the list without a choice.
TEST_F(SchedaClienteTest, VariazioneMostraIlClienteMemorizzato) {
    struct Caso {
        const char* lingua;
        int scelta;
    };
    for (const Caso& c : {Caso{"2", 1}, Caso{" ", 0}, Caso{"4", 3}}) {
        SCOPED_TRACE(c.lingua);
        const int serial = Cliente(u"01"_s, u"02"_s, u"n0009"_s, u"Mario Rossi"_s,
                                   {{u"lingua"_s, QString::fromLatin1(c.lingua)},
                                    {u"tipofido"_s, u"          ABBONATO12"_s},
                                    {u"nazione"_s, u"SVIZZERA"_s},
                                    {u"classe1"_s, u"B "_s}});
        frmNewClient card;
        // Both values must be in place before Form_Load, which decides there between an empty card
        // and a stored customer.
        card.MODIFICA = true;
        card.ClienteSerial = serial;
        card.Form_Load();
        EXPECT_EQ(card.Label7->text(), u"Variazione Cliente"_s);
        EXPECT_FALSE(card.cmbMastro->isEnabled());
        EXPECT_EQ(card.cmbMastro->currentText(), u"02 Clienti Estero"_s);
        EXPECT_EQ(card.txtRagSoc1->text(), u"Mario Rossi"_s);
        EXPECT_EQ(card.txtAbbonamento->text(), u"ABBONATO12"_s);
        EXPECT_EQ(card.cmbNazione->currentText(), u"SVIZZERA"_s);
        EXPECT_EQ(card.txtClasse->text(), u"B"_s);
        EXPECT_EQ(card.cmbLingua->currentIndex(), c.scelta);
        // Frees the code n0009, which the next pass stores again with another language.
        Azienda(u"01"_s).execute(u"DELETE FROM Clienti WHERE Serial = ?"_s, {serial});
    }
}

// What is typed on the left must end up as on the right. The province takes two letters, and a
// refused digit or blank uses up no place: "m1 i" still gives "MI". The class takes two characters
// and digits count, so "a1x" gives "A1". The name keeps its case.
TEST_F(SchedaClienteTest, LeRegoleDeiTasti) {
    struct Caso {
        const char* campo;
        const char* digitato;
        const char* risultato;
    };
    const Caso casi[] = {
        {"txtProvincia", "mi", "MI"},  {"txtProvincia", "mil", "MI"}, {"txtProvincia", "m1 i", "MI"},
        {"txtClasse", "a1x", "A1"},    {"txtAreaVend", "nord", "NORD"}, {"txtDivisa", "eur", "EUR"},
        {"txtRagSoc1", "Rossi", "Rossi"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitato);
        frmNewClient card;
        card.Form_Load();
        card.show();
        auto* campo = card.findChild<QLineEdit*>(QString::fromLatin1(c.campo));
        // The fields are found by object name; a wrong name in the table stops the test here
        // instead of sending keys to a null widget.
        ASSERT_NE(campo, nullptr);
        campo->setFocus();
        Digita(campo, QString::fromLatin1(c.digitato));
        EXPECT_EQ(campo->text(), QString::fromLatin1(c.risultato));
    }
}

TEST_F(SchedaClienteTest, LaNazioneMaiuscolaEAlPiuQuindiciLettere) {
    frmNewClient card;
    card.Form_Load();
    card.show();
    card.cmbNazione->setFocus();
    QWidget* campo = card.focusWidget();
    Digita(campo, u"italia"_s);
    EXPECT_EQ(card.cmbNazione->currentText(), u"ITALIA"_s);
    // Exactly 15 letters, set from code, so that the next key typed is the first one past the
    // limit.
    card.cmbNazione->setEditText(u"ABCDEFGHIJKLMNO"_s);
    // Past 15 a letter is refused, lower or upper case; a digit, a blank or a sign still goes in.
    Digita(campo, u"xZ"_s);
    EXPECT_EQ(card.cmbNazione->currentText(), u"ABCDEFGHIJKLMNO"_s);
    Digita(campo, u"1 -"_s);
    EXPECT_EQ(card.cmbNazione->currentText(), u"ABCDEFGHIJKLMNO1 -"_s);
    // Typing over a selection replaces it.
    card.cmbNazione->setEditText(u"ABCDEFGHIJKLMNO"_s);
    // Selects "MNO", the last 3 of 15 characters. The limit has to be judged without them: 12
    // remain, "z" fits and goes in as "Z", which makes 13.
    card.cmbNazione->lineEdit()->setSelection(12, 3);
    Digita(campo, u"z"_s);
    EXPECT_EQ(card.cmbNazione->currentText(), u"ABCDEFGHIJKLZ"_s);
}

// Leaving by the exit button raises the shared flag that tells the caller nothing was saved; the
// serial stays 0 and the two customers of the fixture are still the only ones.
TEST_F(SchedaClienteTest, ChiudiNonScriveNulla) {
    frmNewClient card;
    card.Form_Load();
    card.txtRagSoc1->setText(u"Non salvato"_s);
    card.cmdUscita->click();
    EXPECT_TRUE(gUscitaSenzaRegistrare);
    EXPECT_EQ(card.ClienteSerial, 0);
    EXPECT_EQ(ContaClienti(u"01"_s), 2);
}

// The same card is used for a refused save and then a good one: the missing language gives a
// message and leaves the card open, and once it is chosen the second click stores and closes.
TEST_F(SchedaClienteTest, ConfermaRegistraIlNuovoClienteEChiude) {
    frmNewClient card;
    card.Form_Load();
    card.cmbMastro->setCurrentIndex(1);
    card.txtRagSoc1->setText(u"Nuovo Srl"_s);
    card.cmdRegistra->click();
    EXPECT_EQ(boxTexts(), QStringList{u"Attenzione: Occorre specificare la lingua"_s});
    // 0 is the result of a dialog that has not been accepted.
    EXPECT_EQ(card.result(), 0);
    card.cmbLingua->setCurrentIndex(2);
    card.txtAreaVend->setText(u"EST"_s);
    card.cmdRegistra->click();
    EXPECT_EQ(card.result(), int(QDialog::Accepted));
    // Number 1 is free under mastro 02 although 01n0001 exists, since the mastro is part of the
    // code.
    EXPECT_EQ(card.ClienteCodice, u"02n0001"_s);
    EXPECT_EQ(card.ClienteMastro, u"02"_s);
    EXPECT_GT(card.ClienteSerial, 0);
    // Row 2 of the list is stored as its code, 3.
    EXPECT_EQ(Campo(u"01"_s, u"02n0001"_s, u"lingua"_s), u"3"_s);
    EXPECT_EQ(Campo(u"01"_s, u"02n0001"_s, u"area_vend"_s), u"EST"_s);
}

// What the card lets through but the stored field cannot hold is refused: the card stays open
// with everything typed, the field named and in focus, and no customer number is used up.
TEST_F(SchedaClienteTest, UnValoreRifiutatoLasciaLaSchedaApertaSulCampo) {
    // The counter holds the last number used, so the next customer would be 21.
    Contatore(20);
    frmNewClient card;
    card.Form_Load();
    card.show();
    card.cmbMastro->setCurrentIndex(0);
    card.txtRagSoc1->setText(u"Nuovo Srl"_s);
    card.cmbLingua->setCurrentIndex(1);
    // As a narrower field of an older database would: the control takes more than the column.
    card.txtLocalita->setMaxLength(40);
    card.txtLocalita->setText(u"San Giovanni in Persiceto di Bologna"_s);
    // Puts the focus on another field, so that finding it on the town afterwards proves the card
    // moved it.
    card.txtRagSoc1->setFocus();
    card.cmdRegistra->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(u"Località (25)"_s)) << boxTexts()[0].toStdString();
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.result(), 0);
    EXPECT_EQ(card.focusWidget(), card.txtLocalita);
    EXPECT_EQ(card.txtRagSoc1->text(), u"Nuovo Srl"_s);
    EXPECT_EQ(card.txtLocalita->text(), u"San Giovanni in Persiceto di Bologna"_s);
    EXPECT_EQ(card.ClienteSerial, 0);
    EXPECT_EQ(ContaClienti(u"01"_s), 2);
    // The value is refused before a number is taken, so the counter still stands at 20 and the
    // corrected save gets 21.
    EXPECT_EQ(ValoreContatore(), u"20"_s);

    // Corrected, it is stored once under the next number.
    card.txtLocalita->setText(u"Persiceto"_s);
    card.cmdRegistra->click();
    EXPECT_EQ(card.result(), int(QDialog::Accepted));
    EXPECT_EQ(card.ClienteCodice, card.cmbMastro->currentText().left(2) + u"n0021"_s);
    EXPECT_EQ(ContaClienti(u"01"_s), 3);
    EXPECT_EQ(ValoreContatore(), u"21"_s);
}

// Another station holds the company or the configuration database: the save fails, the card
// stays open with what was typed and the counter as it was; once free, the same card stores the
// customer once.
TEST_F(SchedaClienteTest, UnDatabaseBloccatoLasciaLaSchedaApertaEIlContatore) {
    struct Caso {
        const char* nome;
        const char* file;
    };
    const Caso casi[] = {{"azienda", "Azienda01\\kalmir.mdb"}, {"configurazione", "configurazione.mdb"}};
    // The expected count and counter run along with the loop, because each case ends by storing
    // one customer. The first goes from 2 to 3 and gets n0003, the second starts from there and
    // gets n0004.
    int clienti = ContaClienti(u"01"_s);
    int numero = 2;
    Contatore(numero);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ui->clear();
        frmNewClient card;
        card.Form_Load();
        card.show();
        card.cmbMastro->setCurrentIndex(0);
        card.txtRagSoc1->setText(u"Bloccato "_s + QString::fromLatin1(c.nome));
        card.cmbLingua->setCurrentIndex(1);
        // The code is the first two characters of the entry; the expected customer code is built
        // on it.
        const QString mastro = card.cmbMastro->currentText().left(2);

        // A second connection of its own plays the other station, outside the program's database
        // layer.
        sqlite3* altro = nullptr;
        const QByteArray percorso =
            platform::Paths::toHost(testsupport::Dati(QString::fromLatin1(c.file))).toUtf8();
        ASSERT_EQ(sqlite3_open(percorso.constData(), &altro), SQLITE_OK);
        // Takes the write lock at once without changing anything. Under it others can still read
        // in the default journal mode, but their writes fail.
        ASSERT_EQ(sqlite3_exec(altro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        card.cmdRegistra->click();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.result(), 0);
        EXPECT_EQ(card.ClienteSerial, 0);
        // At least two boxes: the database's own error and, last, the general message. The size is
        // asserted first because last() needs a list that is not empty.
        ASSERT_GE(boxTexts().size(), 2);
        EXPECT_EQ(boxTexts().last(), u"Attenzione: L' aggiornamento del database è fallito."_s);
        // The lock is given up before the counts are read and before the second attempt, which
        // could not write otherwise.
        sqlite3_exec(altro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(altro);
        EXPECT_EQ(ContaClienti(u"01"_s), clienti);
        EXPECT_EQ(ValoreContatore(), QString::number(numero));
        // The code that was tried, when the counter could be read.
        if (QLatin1String(c.nome) == QLatin1String("azienda"))
            EXPECT_EQ(card.ClienteCodice, mastro + ModuloClienti::Sotconto(numero + 1));
        EXPECT_EQ(card.txtRagSoc1->text(), u"Bloccato "_s + QString::fromLatin1(c.nome));

        // Drops the messages of the failed attempt, so that an empty list afterwards speaks for
        // the retry alone.
        ui->clear();
        card.cmdRegistra->click();
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u"; "_s).toStdString();
        EXPECT_EQ(card.result(), int(QDialog::Accepted));
        // The same number as in the failed attempt: it was not used up, so no gap is left in the
        // numbering.
        EXPECT_EQ(card.ClienteCodice, mastro + ModuloClienti::Sotconto(numero + 1));
        EXPECT_EQ(ContaClienti(u"01"_s), ++clienti);
        EXPECT_EQ(ValoreContatore(), QString::number(++numero));
        // Counts by name to show that the failed attempt left no row of its own beside the one
        // from the retry.
        EXPECT_EQ(Azienda(u"01"_s)
                      .scalar(u"SELECT COUNT(*) FROM Clienti WHERE ragione_sociale1 = ?"_s,
                              {u"Bloccato "_s + QString::fromLatin1(c.nome)})
                      .toInt(),
                  1);
    }
}

// A company made in the set-up windows, in the fair, never imported: its card stores a customer.
TEST_F(SchedaClienteTest, UnClienteNellaSchedaDiUnAziendaCreataNelProgramma) {
    ModuloAziende::DatiAzienda dati;
    dati.codice = u"04"_s;
    dati.ragioneSociale = u"Confezioni Quattro"_s;
    dati.voci = QStringList{u" A - Uomo"_s};
    ASSERT_TRUE(ModuloAziende::MemorizzaAzienda(dati)) << boxTexts().join(u"; "_s).toStdString();
    // Creating the company does not put it in the fair; this adds its line A there, so that it can
    // be the current company of the fair.
    testsupport::AggiungiVoce(fiera, u"04"_s, u"A"_s, u"C4"_s);
    // Written out here because Mastro inserts for company 01.
    Configurazione().execute(
        u"INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
        "DescrizioneMastro, Serie, NumeroPartenza) VALUES ('04', ?, '07', 'A', 'Clienti Quattro', 'A', 1)"_s,
        {fiera});
    // Must be set before Carica, which loads the parameters of the current company.
    gAziendaCorrente = u"04"_s;
    Carica();
    frmNewClient card;
    card.Form_Load();
    // The mastri of company 01 in the same fair do not show up here, so 07 is the one entry.
    ASSERT_EQ(card.cmbMastro->count(), 1);
    card.cmbMastro->setCurrentIndex(0);
    card.txtRagSoc1->setText(u"Primo Cliente"_s);
    card.cmbLingua->setCurrentIndex(0);
    card.cmdRegistra->click();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u"; "_s).toStdString();
    EXPECT_EQ(card.result(), int(QDialog::Accepted));
    EXPECT_EQ(card.ClienteCodice, u"07n0001"_s);
    EXPECT_EQ(Campo(u"04"_s, u"07n0001"_s, u"ragione_sociale1"_s), u"Primo Cliente"_s);
}

// A record the server accepts as it stands, so a test can spoil one field and know what caused the
// refusal. The name has outer blanks to show that they are trimmed. There is no tax number, which
// matters once the parameters make one obligatory.
CDMClienteFornitore Record() {
    CDMClienteFornitore x;
    x.codice = u"NEW12"_s;
    x.mastro = u"01"_s;
    x.ragioneSociale1 = u" Mobile Srl "_s;
    x.citta = u"Prato"_s;
    x.nazioneIsoA3 = u"ITA"_s;
    x.Lingua = u"2"_s;
    x.email = u"ordini@mobile.it"_s;
    x.Abbonamento = u"GOLD"_s;
    return x;
}

// Runs the card in server mode, where there is nobody to answer a box: a refusal comes back as
// false with its text in gErroreServer, and the tests check that no box was shown.
class ServerTest : public SchedaClienteTest {
protected:
    void SetUp() override {
        SchedaClienteTest::SetUp();
        gModalitaServer = true;
    }
    // A fresh hidden card, as the server pass loads one for each customer.
    bool Crea(const CDMClienteFornitore& x, const QString& id = u"ipad7-NEW12"_s) {
        // The card is gone when the call returns, so serial and code are copied into the fixture
        // for the checks. They are copied after a failure too, so look at them only when the
        // result was true.
        frmNewClient card;
        card.Form_Load();
        const bool ok = card.createClienteAsServer(x, id);
        serial = card.ClienteSerial;
        codice = card.ClienteCodice;
        return ok;
    }
    qint32 serial = 0;
    QString codice;
};

// The identifier is stored without its outer blanks, and that is how the second call, which passes
// it without blanks, is recognised as the same customer: it succeeds, gives the same code and adds
// no row.
TEST_F(ServerTest, CreaIlClienteConIlSuoIdentificativo) {
    ASSERT_TRUE(Crea(Record(), u" ipad7-NEW12 "_s)) << gErroreServer.toStdString();
    // 01n0001 and 01n0002 are taken: the next free number.
    EXPECT_EQ(codice, u"01n0003"_s);
    EXPECT_GT(serial, 0);
    EXPECT_EQ(Campo(u"01"_s, codice, u"CodiceIPOD"_s), u"ipad7-NEW12"_s);
    EXPECT_EQ(Campo(u"01"_s, codice, u"ragione_sociale1"_s), u"Mobile Srl"_s);
    // The ISO code ITA is turned into the nation as the customers have it.
    EXPECT_EQ(Campo(u"01"_s, codice, u"nazione"_s), u"ITALIA"_s);
    EXPECT_EQ(Campo(u"01"_s, codice, u"lingua"_s), u"2"_s);
    EXPECT_EQ(Campo(u"01"_s, codice, u"banca_app1"_s), u"ordini@mobile.it"_s);
    // The subscription is stored after ten blanks, the same layout the card reads back when it
    // shows a customer.
    EXPECT_EQ(Campo(u"01"_s, codice, u"tipofido"_s), u"          GOLD"_s);
    EXPECT_TRUE(boxTexts().isEmpty());
    // The same record again: the stored customer, not a second one.
    const int prima = ContaClienti(u"01"_s);
    EXPECT_TRUE(Crea(Record()));
    EXPECT_EQ(codice, u"01n0003"_s);
    EXPECT_EQ(ContaClienti(u"01"_s), prima);
}

TEST_F(ServerTest, IRifiutiConIlLoroTesto) {
    // All switches off, so that none of the refusals below can come from an obligatory field.
    Parametri(false, false, false);
    struct Caso {
        const char* nome;
        // Spoils one field of a valid record; the rest stays as Record gives it.
        std::function<void(CDMClienteFornitore&)> prepara;
        const char* testo;
    };
    const Caso casi[] = {
        {"prefisso minuscolo", [](CDMClienteFornitore& x) { x.codice = u"new5"_s; },
         "CODICE NUOVO CLIENTE NON VALIDO : DEVE INIZIARE CON NEW"},
        {"NE e una cifra", [](CDMClienteFornitore& x) { x.codice = u"NE1"_s; },
         "CODICE NUOVO CLIENTE NON VALIDO : DEVE INIZIARE CON NEW"},
        {"mastro di spazi", [](CDMClienteFornitore& x) { x.mastro = u"  "_s; },
         "NUOVO CLIENTE NON VALIDO : MASTRO NON SIGNIFICATIVO"},
        {"mastro sconosciuto", [](CDMClienteFornitore& x) { x.mastro = u"7"_s; },
         "CREAZIONE NUOVO CLIENTE : MASTRO NON INIZIALIZZATO"},
        {"lingua mancante", [](CDMClienteFornitore& x) { x.Lingua = u""_s; },
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE LA LINGUA"},
        {"lingua non numerica", [](CDMClienteFornitore& x) { x.Lingua = u"EN"_s; },
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE LA LINGUA"},
        {"ragione sociale vuota", [](CDMClienteFornitore& x) { x.ragioneSociale1 = u"  "_s; },
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE RAGIONE SOCIALE"},
        {"valore troppo lungo", [](CDMClienteFornitore& x) { x.cap = u"123456789"_s; },
         "CREAZIONE NUOVO CLIENTE : VALORE TROPPO LUNGO NEL CAMPO C.A.P. (5)"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The text stays in the global between calls; cleared here, a refusal that sets none
        // cannot pass on the one before.
        gErroreServer.clear();
        CDMClienteFornitore x = Record();
        c.prepara(x);
        EXPECT_FALSE(Crea(x));
        EXPECT_EQ(gErroreServer, QString::fromLatin1(c.testo));
        EXPECT_EQ(ContaClienti(u"01"_s), 2);
    }
    EXPECT_TRUE(boxTexts().isEmpty());
}

// With nation and tax number obligatory, ITA becomes ITALIA, while lower-case "ita" matches
// nothing and counts as a missing nation. A tax number of three blanks counts as empty.
TEST_F(ServerTest, LeNazioniItalianeEIParametriObbligatori) {
    Parametri(false, true, true);
    struct Caso {
        const char* nome;
        const char* nazione;
        const char* piva;
        const char* testo;  // nullptr: created
        const char* memorizzata;
    };
    const Caso casi[] = {
        {"ITA sceglie ITALIA", "ITA", "01234567890", nullptr, "ITALIA"},
        {"ita non ha ripiego", "ita", "01234567890", "CREAZIONE NUOVO CLIENTE : SPECIFICARE NAZIONE", nullptr},
        {"codice fiscale e partita IVA vuoti", "ITA", "   ",
         "CREAZIONE NUOVO CLIENTE : SPECIFICARE PARTITA IVA O CODICE FISCALE", nullptr},
    };
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        gErroreServer.clear();
        CDMClienteFornitore x = Record();
        x.nazioneIsoA3 = QString::fromLatin1(c.nazione);
        x.partitaIvaItalia = QString::fromLatin1(c.piva);
        // A new identifier for each case: with a repeated one the server would answer with the
        // customer already stored and skip the checks.
        const bool ok = Crea(x, u"dev-%1"_s.arg(++n));
        EXPECT_EQ(ok, c.testo == nullptr);
        if (c.testo) {
            EXPECT_EQ(gErroreServer, QString::fromLatin1(c.testo));
        }
        if (c.memorizzata) {
            EXPECT_EQ(Campo(u"01"_s, codice, u"nazione"_s), QString::fromLatin1(c.memorizzata));
        }
    }
}

TEST_F(ServerTest, UnGuastoInScritturaNonMemorizzaNullaERispondeFalso) {
    // Makes the database refuse each insert into Clienti with its own text, as a write error
    // would. That text has to reach gErroreServer, the call has to return false, and the two
    // customers must be all that is stored.
    Guasto(u"01"_s, u"CREATE TRIGGER guasto BEFORE INSERT ON Clienti BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    EXPECT_FALSE(Crea(Record()));
    EXPECT_EQ(ContaClienti(u"01"_s), 2);
    EXPECT_TRUE(gErroreServer.contains(u"disco pieno"_s)) << gErroreServer.toStdString();
    EXPECT_TRUE(boxTexts().isEmpty());
}

}  // namespace
}  // namespace clienti
