/*
 * Gathers customer criteria from the dialog's fields into the shared gSearchClient, runs the
 * search and takes as its answer the customer picked from the hit list, or one just created.
 * Mostra is the way in: it loads the form first and may run a proposed search before the dialog is
 * ever shown. A ClienteSerial other than 0 means a customer was chosen, and chiuso_ tells Mostra
 * that the dialog has already ended. Changing company refills the account and line combos, whose
 * texts start with the code that the search later cuts out.
 */
#include "archives/frmSearchClient.h"

#include "archives/CSearchClient.h"
#include "archives/Globals.h"
#include "archives/VociLista.h"
#include "archives/ListeAzienda.h"
#include "archives/frmClientiTrovati.h"
#include "archives/frmNewClient.h"
#include "base/Controlli.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "frame/ModuleMainFiera.h"
#include "frame/frmSceltaAzienda.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Mastri.h"
#include "model/ModuleMainParametri.h"
#include "platform/Ui.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using archivi::FieraAttiva;
using archivi::VoceDaCodice;

}  // namespace

frmSearchClient::frmSearchClient(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSearchClient"));
    setWindowTitle(QStringLiteral("Ricerca Cliente"));
    Label7 = frame::EtichettaTitolo(this, QStringLiteral("    Ricerca Cliente"));
    Label7->setObjectName(QStringLiteral("Label7"));
    txtMastro = frame::Controllo<QComboBox>(this, QStringLiteral("txtMastro"));
    txtConto = frame::Controllo<QLineEdit>(this, QStringLiteral("txtConto"));
    txtConto->setMaxLength(7);
    txtKeyRag = frame::Controllo<QLineEdit>(this, QStringLiteral("txtKeyRag"));
    txtKeyRag->setMaxLength(6);
    txtKeyRag->installEventFilter(this);
    txtRagioneSociale = frame::Controllo<QLineEdit>(this, QStringLiteral("txtRagioneSociale"));
    chkInitial = frame::Controllo<QCheckBox>(this, QStringLiteral("chkInitial"));
    chkInitial->setText(QStringLiteral("Iniziale"));
    FrameLinea = frame::Controllo<QGroupBox>(this, QStringLiteral("FrameLinea"));
    // The combo and its label are children of FrameLinea, so hiding the frame hides both. A hidden
    // combo keeps its index, and cmdOK_Click still filters by that line.
    cmbLinea = new QComboBox(FrameLinea);
    cmbLinea->setObjectName(QStringLiteral("cmbLinea"));
    lblLinea = frame::Etichetta(FrameLinea, QStringLiteral("lblLinea"), QStringLiteral("Linea"), cmbLinea);
    auto* fl = new QHBoxLayout(FrameLinea);
    fl->addWidget(lblLinea);
    fl->addWidget(cmbLinea, 1);
    chkTutteAziende = frame::Controllo<QCheckBox>(this, QStringLiteral("chkTutteAziende"));
    chkTutteAziende->setText(QStringLiteral("Cerca su tutte le aziende"));
    chkTutteAziende->setVisible(false);
    CmdDitta = frame::Pulsante(this, QStringLiteral("CmdDitta"), QStringLiteral("Scegli Ditta"));
    Command1 = frame::Pulsante(this, QStringLiteral("Command1"), QStringLiteral("Nuovo Cliente"));
    cmdOK = frame::Pulsante(this, QStringLiteral("cmdOK"), QStringLiteral("Conferma"));
    cmdCancel = frame::Pulsante(this, QStringLiteral("cmdCancel"), QStringLiteral("Chiudi"));

    auto* g = new QGridLayout();
    auto* lblCodice = new QLabel(QStringLiteral("Codice Cliente"), this);
    lblCodice->setObjectName(QStringLiteral("Label3_0"));
    g->addWidget(lblCodice, 0, 0, 1, 2);
    g->addWidget(frame::Etichetta(this, QStringLiteral("label1_0"), QStringLiteral("Mastro"), txtMastro), 1, 0);
    g->addWidget(txtMastro, 1, 1);
    g->addWidget(frame::Etichetta(this, QStringLiteral("label1_1"), QStringLiteral("Codice"), txtConto), 1, 2);
    g->addWidget(txtConto, 1, 3);
    g->addWidget(frame::Etichetta(this, QStringLiteral("Label3_1"), QStringLiteral("Chiave Alfabetica di Ricerca"),
                                  txtKeyRag),
                 2, 0, 1, 2);
    g->addWidget(txtKeyRag, 2, 2, 1, 2);
    g->addWidget(frame::Etichetta(this, QStringLiteral("Label3_2"), QStringLiteral("Ragione Sociale"),
                                  txtRagioneSociale),
                 3, 0, 1, 2);
    g->addWidget(txtRagioneSociale, 3, 2, 1, 2);
    g->addWidget(chkInitial, 4, 2, 1, 2);
    g->addWidget(FrameLinea, 5, 0, 1, 4);
    g->addWidget(chkTutteAziende, 6, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    auto* pulsanti = new QHBoxLayout();
    pulsanti->addWidget(CmdDitta);
    pulsanti->addWidget(Command1);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label7);
    l->addLayout(g);
    l->addLayout(pulsanti);
    setMinimumWidth(560);

    // Row by row as the window shows them; the name still has the focus when the search opens.
    QWidget* ordine[] = {txtMastro, txtConto, txtKeyRag, txtRagioneSociale, chkInitial, cmbLinea,
                         chkTutteAziende, CmdDitta, Command1, cmdOK, cmdCancel};
    for (size_t i = 1; i < std::size(ordine); ++i) setTabOrder(ordine[i - 1], ordine[i]);

    // The key is converted before the search because a click need not take the focus from
    // txtKeyRag, for instance where the platform's buttons leave it there.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        txtKeyRag_LostFocus();
        cmdOK_Click();
    });
    connect(CmdDitta, &QPushButton::clicked, this, [this] { CmdDitta_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Passes the event on after converting the key: answering true would keep the focus loss from the
// field itself.
bool frmSearchClient::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == txtKeyRag && evento->type() == QEvent::FocusOut) txtKeyRag_LostFocus();
    return QDialog::eventFilter(oggetto, evento);
}

void frmSearchClient::CaricaMastri() {
    txtMastro->clear();
    if (gMastri)
        for (int i = 1; i <= gMastri->Count(); ++i) {
            auto m = gMastri->Item(i);
            if (VoceDaCodice(txtMastro, m->codice.trimmed()) < 0)
                txtMastro->addItem(m->codice + QLatin1Char(' ') + m->descrizione);
        }
    // Qt selects the first item added to an empty combo; -1 undoes that, and cmdOK_Click reads it
    // as no single account chosen.
    txtMastro->setCurrentIndex(-1);
}

// Lists the current company's lines at the active fair, once per code. conImpostazione lets the
// line remembered in the INI file stand in when gLineaCorrente matches none; a change of company
// does not use it.
void frmSearchClient::CaricaLinee(bool conImpostazione) {
    auto fiera = FieraAttiva();
    cmbLinea->clear();
    // With no fair, or one without customers kept by line, the combo stays empty at index -1 and
    // the search gets a blank line.
    if (!fiera || !fiera->ClientiDiversiPerLinea) {
        FrameLinea->setVisible(false);
        return;
    }
    auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    auto& voci = fiera->AziendeManifestazione();
    int scelta = -1;
    for (int i = 1; i <= voci.Count(); ++i) {
        auto v = voci.Item(i);
        if (v->codice.trimmed() != gAziendaCorrente.trimmed()) continue;
        if (VoceDaCodice(cmbLinea, v->linea.trimmed()) >= 0) continue;
        QString descrizione;
        if (azienda)
            if (auto l = azienda->Linee().Item(v->linea.trimmed())) descrizione = l->descrizione;
        cmbLinea->addItem(v->linea + QLatin1Char(' ') + descrizione);
        if (!gLineaCorrente.trimmed().isEmpty() && gLineaCorrente.trimmed() == v->linea.trimmed())
            scelta = cmbLinea->count() - 1;
    }
    cmbLinea->setCurrentIndex(scelta);
    FrameLinea->setVisible(cmbLinea->count() >= 2);
    const QString ultima = gApplicazione->FileINI().AppCodiceLinea.trimmed();
    if (conImpostazione && scelta < 0 && !ultima.isEmpty()) cmbLinea->setCurrentIndex(VoceDaCodice(cmbLinea, ultima));
}

void frmSearchClient::Form_Load() {
    ModuleMain::ImpostaForm(this);
    const bool piuAziende = ModuleMain::ContaAziendeDistinte() >= 2;
    CmdDitta->setVisible(piuAziende);
    // The decision is kept apart from the widget because isVisible() is still false when Mostra
    // searches before the dialog is shown.
    tutteVisibile_ = piuAziende && gListeDaOrdine == QLatin1String("SI");
    chkTutteAziende->setVisible(tutteVisibile_);
    chkInitial->setChecked(gApplicazione->FileINI().AppIniziale);
    chkTutteAziende->setChecked(gApplicazione->FileINI().AppCercaSuTutte);
    ClienteSerial = 0;
    ClienteCodice.clear();
    if (!PropongoClienteLinea) {
        Cliente.clear();
        ClienteMastro.clear();
    }
    CaricaMastri();
    CaricaLinee(true);
    txtRagioneSociale->setFocus();
}

int frmSearchClient::Mostra() {
    Form_Load();
    if (PropongoClienteLinea) {
        // Apostrophes become blanks: D'ANGELO is searched as D ANGELO, and that blank is also
        // where a second try may cut the name.
        txtRagioneSociale->setText(QString(Cliente).replace(QLatin1Char('\''), QLatin1Char(' ')));
        Cliente.clear();
        ClienteMastro.clear();
        cmdOK_Click();
        // A choice made in the proposed search has already called done(); running the dialog now
        // would show it again, so the stored result is returned.
        if (chiuso_) return result();
    }
    return ModuloFinestre::EseguiModale(*this);
}

// Saves the options, then searches up to twice: the second pass is for a proposed name whose full
// form found nothing. If the hit list closes without a choice, the dialog keeps its criteria and
// gSearchClient stays for the next search.
void frmSearchClient::cmdOK_Click() {
    ::FileINI& ini = gApplicazione->FileINI();
    ini.AppIniziale = chkInitial->isChecked();
    ini.AppCercaSuTutte = chkTutteAziende->isChecked();
    ini.Save();
    for (int passaggio = 1; passaggio <= 2; ++passaggio) {
        if (PropongoClienteLinea) {
            chkInitial->setChecked(false);
        } else if (cmbLinea->currentIndex() >= 0) {
            ini.AppCodiceLinea = cmbLinea->currentText().left(2);
            ini.Save();
        }
        if (!gSearchClient) gSearchClient = std::make_shared<CSearchClient>();
        // The object may be left from an earlier search, so the criteria below are assigned even
        // when blank; otherwise an old value would still filter.
        CSearchClient& s = *gSearchClient;
        // The INI file can check the box while it is hidden, so its state counts only where it was
        // offered.
        s.TutteAziende = tutteVisibile_ && chkTutteAziende->isChecked();
        s.DatabaseName = ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente);
        // With no account chosen, the search gets the codes of gMastri as its admitted list, empty
        // when that is null. With one chosen, it gets the first two characters of the entry and
        // the list is unset.
        if (txtMastro->currentIndex() < 0) {
            s.mastro.clear();
            QStringList mastri;
            if (gMastri)
                for (int i = 1; i <= gMastri->Count(); ++i) mastri << gMastri->Item(i)->codice.trimmed();
            s.MastriAmmessi = mastri;
        } else {
            s.mastro = txtMastro->currentText().left(2);
            s.MastriAmmessi.reset();
        }
        s.SotConto = txtConto->text();
        s.Keyrag = txtKeyRag->text();
        s.ragioneSociale = txtRagioneSociale->text();
        s.codiceIPOD.clear();
        s.Initial = chkInitial->isChecked();
        s.linea = cmbLinea->currentIndex() >= 0 ? cmbLinea->currentText().left(2).trimmed() : QString();
        if (s.SEARCH()) {
            frmClientiTrovati lista(this);
            lista.Mostra();
            if (lista.ClienteSerial != 0) {
                ClienteSerial = lista.ClienteSerial;
                Cliente = QStringLiteral("  ") + lista.Cliente;
                ClienteMastro = lista.ClienteMastro;
                ClienteCodice = lista.ClienteCodice;
                gSearchClient.reset();
                chiuso_ = true;
                done(QDialog::Accepted);
            }
            return;
        }
        const QString nome = txtRagioneSociale->text();
        const int spazio = nome.indexOf(QLatin1Char(' '));
        // ROSSI MARIO, for example, has its blank at 5, so left(6) keeps ROSSI with the blank for
        // pass 2. A name without a blank, a dialog opened without a proposal or a second failure
        // goes on to the message.
        if (!(PropongoClienteLinea && passaggio == 1 && spazio >= 0)) break;
        txtRagioneSociale->setText(nome.left(spazio + 1));
    }
    Msg::Messaggio(QStringLiteral("Nessun Cliente Trovato"), platform::vbCritical);
    gSearchClient.reset();
}

void frmSearchClient::CmdDitta_Click() {
    frmSceltaAzienda scelta(this);
    if (scelta.Form_Load()) ModuloFinestre::EseguiModale(scelta);
    // The cancel flag is global and is reset once read; left set, it would make the next choice
    // look cancelled.
    if (gSceltaAnnullata) {
        gSceltaAnnullata = false;
        return;
    }
    ModuleMain::CaricaParametri();
    archivi::ListeDellaNuovaAzienda();
    // The combos come last because they read gMastri and gAziendaCorrente, which the steps above
    // may have changed.
    CaricaMastri();
    CaricaLinee(false);
}

// A customer just created ends the search as if picked from the list; serial 0 means none, and the
// dialog stays open.
void frmSearchClient::Command1_Click() {
    frmNewClient scheda(this);
    scheda.Mostra();
    if (scheda.ClienteSerial != 0) {
        ClienteSerial = scheda.ClienteSerial;
        Cliente = QStringLiteral("  ") + scheda.Cliente;
        ClienteMastro = scheda.ClienteMastro;
        ClienteCodice = scheda.ClienteCodice;
        chiuso_ = true;
        done(QDialog::Accepted);
    }
}

// ClienteSerial is still 0 here, because the two paths that set it otherwise close the dialog at
// once.
void frmSearchClient::cmdCancel_Click() {
    chiuso_ = true;
    done(QDialog::Rejected);
}

// Replaces the typed text with its search key; a blank field is left alone. Focus loss and
// Conferma can both call it, so a converted key may pass through GETKEYRAG again.
void frmSearchClient::txtKeyRag_LostFocus() {
    if (!txtKeyRag->text().trimmed().isEmpty()) txtKeyRag->setText(CORVEL::GETKEYRAG(txtKeyRag->text()).trimmed());
}

// Enter (13) starts the search and is zeroed so that the caller has no key left to handle; other
// keys go to the shared form handling.
void frmSearchClient::keyPress(int& keyAscii) {
    if (keyAscii == 13) {
        keyAscii = 0;
        cmdOK_Click();
        return;
    }
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
