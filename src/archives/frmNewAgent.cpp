/*
 * Shows the card of one agent of the current company, either empty for a new agent or filled for a
 * change. MODIFICA and agente must be set before Mostra, which loads the fields through Form_Load
 * and then runs the window. Loading takes the lines from the current fair and the nations and
 * agent data from the company's database. Confirming hands everything to ModuloAgenti::Registra,
 * and the card closes as accepted only if there was neither a refusal nor a database error.
 */
#include "archives/frmNewAgent.h"

#include "archives/ModuloAgenti.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "schema/ModuleMainSchema.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString PercorsoAzienda() {
    // Worked out again at each call from gAziendaCorrente, so loading and saving both follow the
    // company that is current at that moment.
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
}

}  // namespace

frmNewAgent::frmNewAgent(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNewAgent"));
    auto* l = new QVBoxLayout(this);
    Label7 = frame::EtichettaTitolo(this, QString());
    Label7->setObjectName(QStringLiteral("Label7"));
    l->addWidget(Label7);
    auto* g = new QGridLayout;
    int riga = 0;
    // Puts a label and its field on one row and moves to the next. The row counter is shared by
    // reference, so the order of the calls below is the order on the card.
    auto campo = [&](QWidget* w, const QString& nome, const QString& testo) {
        g->addWidget(frame::Etichetta(this, nome, testo, w), riga, 0);
        g->addWidget(w, riga++, 1);
    };
    auto testo = [&](const QString& nome, const QString& didascalia, int lunghezza) {
        auto* t = frame::Controllo<QLineEdit>(this, nome);
        t->setMaxLength(lunghezza);
        // The label takes the field's name with its first three letters replaced: "txtCap" gives
        // "lblCap".
        campo(t, QStringLiteral("lbl") + nome.mid(3), didascalia);
        return t;
    };
    txtAgente = testo(QStringLiteral("txtAgente"), QStringLiteral("Codice"), 5);
    txtRagSoc1 = testo(QStringLiteral("txtRagSoc1"), QStringLiteral("Ragione Sociale"), 30);
    txtIndirizzo = testo(QStringLiteral("txtIndirizzo"), QStringLiteral("Indirizzo"), 30);
    txtCap = testo(QStringLiteral("txtCap"), QStringLiteral("C.A.P."), 5);
    txtLocalita = testo(QStringLiteral("txtLocalita"), QStringLiteral("Località"), 25);
    txtProvincia = testo(QStringLiteral("txtProvincia"), QStringLiteral("Prov."), 2);
    cmbNazione = frame::Controllo<QComboBox>(this, QStringLiteral("cmbNazione"));
    cmbNazione->setEditable(true);
    campo(cmbNazione, QStringLiteral("lblNazione"), QStringLiteral("Nazione"));
    txtTelefono = testo(QStringLiteral("txtTelefono"), QStringLiteral("Telefono"), 20);
    txtFax = testo(QStringLiteral("txtFax"), QStringLiteral("Fax"), 20);
    cmbLinea = frame::Controllo<QComboBox>(this, QStringLiteral("cmbLinea"));
    // Laid out by hand instead of through campo, because Form_Load needs the label in a member to
    // hide it together with the combo.
    lblLinea = frame::Etichetta(this, QStringLiteral("lblLinea"), QStringLiteral("Linea"), cmbLinea);
    g->addWidget(lblLinea, riga, 0);
    g->addWidget(cmbLinea, riga++, 1);
    l->addLayout(g);
    for (QWidget* w : std::initializer_list<QWidget*>{txtAgente, txtRagSoc1, cmbLinea})
        w->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    // Codes are stored in upper case, as typed letters show.
    connect(txtAgente, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so the position is kept and put back; otherwise a
        // letter typed in the middle would send the next one to the end. setText does not emit
        // textEdited, so the handler does not call itself.
        const int pos = txtAgente->cursorPosition();
        txtAgente->setText(t.toUpper());
        txtAgente->setCursorPosition(pos);
    });
    auto* b = new QHBoxLayout;
    cmdRegistra = frame::Pulsante(this, QStringLiteral("cmdRegistra"), QStringLiteral("Conferma"));
    cmdUscita = frame::Pulsante(this, QStringLiteral("cmdUscita"), QStringLiteral("Chiudi"));
    b->addStretch(1);
    b->addWidget(cmdRegistra);
    b->addWidget(cmdUscita);
    l->addLayout(b);
    connect(cmdRegistra, &QPushButton::clicked, this, [this] { cmdRegistra_Click(); });
    connect(cmdUscita, &QPushButton::clicked, this, &QDialog::reject);
}

frmNewAgent::~frmNewAgent() {
    frame::StaccaControlli(this);
}

int frmNewAgent::Mostra() {
    // Loading comes before the window is run, and is repeated at each call.
    Form_Load();
    return ModuloFinestre::EseguiModale(*this);
}

void frmNewAgent::Form_Load() {
    ModuleMain::ImpostaForm(this);
    // In a change the code identifies the stored record, so it cannot be edited. For a new agent
    // any code left in agente is cleared.
    txtAgente->setReadOnly(MODIFICA);
    if (!MODIFICA) agente.clear();
    Label7->setText(ModuleMain::Traduci(MODIFICA ? QStringLiteral("Variazione Agente") : QStringLiteral("Nuovo Agente")));

    cmbLinea->clear();
    auto fiera = gApplicazione->Manifestazione();
    // Lines are listed only when the fair has ClientiDiversiPerLinea set; otherwise the combo
    // stays empty and is hidden below.
    if (fiera && fiera->ClientiDiversiPerLinea) {
        auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
        auto& voci = fiera->AziendeManifestazione();
        // This collection is counted from 1 to Count() inclusive.
        for (int i = 1; i <= voci.Count(); ++i) {
            auto v = voci.Item(i);
            if (!v || v->codice.trimmed() != gAziendaCorrente.trimmed()) continue;
            const QString linea = v->linea.trimmed();
            bool presente = false;
            // A line already listed is recognised by the first two characters of its entry: "A
            // Rossa" gives "A " and, trimmed, "A". Repeated entries of the company for the same
            // line therefore appear once.
            for (int k = 0; k < cmbLinea->count(); ++k) presente |= cmbLinea->itemText(k).left(2).trimmed() == linea;
            if (presente) continue;
            QString descrizione;
            if (azienda)
                if (auto li = azienda->Linee().Item(linea)) descrizione = li->descrizione;
            cmbLinea->addItem(linea + QLatin1Char(' ') + descrizione);
        }
    }
    // With no line or just one there is nothing to choose, so label and combo are hidden.
    const bool linee = cmbLinea->count() >= 2;
    cmbLinea->setVisible(linee);
    lblLinea->setVisible(linee);
    // Qt selects the first entry added to an empty combo. Clearing that leaves the choice to the
    // user, and a hidden combo gives no line when saving.
    cmbLinea->setCurrentIndex(-1);

    cmbNazione->clear();
    try {
        dao::Database db = dao::Database::open(PercorsoAzienda());
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT DISTINCT Nazione FROM Agenti WHERE Nazione <> ' ' ORDER BY Nazione"), {},
            dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) cmbNazione->addItem(rs.value(0).toString());
        rs.close();
        // Stops the first nation in the list from being proposed as if it had been chosen.
        cmbNazione->setCurrentIndex(-1);
        if (MODIFICA) {
            // When this holds, the name is locked as well as the code, and the user is told so
            // before the card appears.
            if (ModuloAgenti::SegueGerarchia(db)) {
                txtRagSoc1->setReadOnly(true);
                Msg::Messaggio(QStringLiteral("Si possono modificare solo i dati anagrafici\r\ndell'agente selezionato"),
                               48);
            }
            dao::Recordset a = db.openRecordset(
                QStringLiteral("SELECT Agente, Nominativo, Indirizzo, CAP, Localita, Provincia, Nazione, Telefono, Fax, "
                               "Conto FROM Agenti WHERE Agente = ?"),
                {agente}, dao::RecordsetType::Snapshot);
            if (!a.eof()) {
                QLineEdit* campi[] = {txtAgente, txtRagSoc1, txtIndirizzo, txtCap, txtLocalita, txtProvincia};
                // Relies on the column order of the query: values 0 to 5 go to these six fields, 6
                // to 8 to nation, telephone and fax, and 9 is Conto. Adding a column in the middle
                // would shift them all.
                for (int i = 0; i < 6; ++i) campi[i]->setText(a.value(i).toString());
                cmbNazione->setEditText(a.value(6).toString());
                txtTelefono->setText(a.value(7).toString());
                txtFax->setText(a.value(8).toString());
                // The line is read from the eighth and ninth characters of Conto: "1234567AB"
                // gives "AB". A shorter value gives an empty text, and no line is selected.
                const QString linea = a.value(9).toString().mid(7, 2).trimmed();
                if (!linea.isEmpty())
                    for (int k = 0; k < cmbLinea->count(); ++k)
                        if (cmbLinea->itemText(k).left(2).trimmed() == linea) cmbLinea->setCurrentIndex(k);
            }
        }
    } catch (const dao::Error& e) {
        // The error does not leave Form_Load, so after the message Mostra still opens the card,
        // with the lines already listed and whatever was read before the failure.
        frame::Log(QStringLiteral("frmNewAgent"), QStringLiteral("Form_Load"), e.description());
        Msg::Messaggio(ModuleMain::Traduci(QStringLiteral("Database dell'azienda non accessibile:")) + QLatin1Char(' ') +
                           QDir::toNativeSeparators(PercorsoAzienda()),
                       48);
    }
}

void frmNewAgent::cmdRegistra_Click() {
    // The order must match the members of DatiAgente. Only the first two characters of the line
    // entry are passed, so "AB Rossa" gives "AB"; with no line selected the text is empty.
    ModuloAgenti::DatiAgente d{txtAgente->text(),   txtRagSoc1->text(),      txtIndirizzo->text(),
                               txtCap->text(),      txtLocalita->text(),     txtProvincia->text(),
                               cmbNazione->currentText(), txtTelefono->text(), txtFax->text(),
                               cmbLinea->currentIndex() >= 0 ? cmbLinea->currentText().left(2) : QString()};
    try {
        dao::Database db = dao::Database::open(PercorsoAzienda());
        // The last argument is the code of the record being changed, or an empty text for a new
        // agent. An answer that is not empty is the reason for refusal; it is shown and the card
        // stays open for correction.
        const QString rifiuto = ModuloAgenti::Registra(db, d, MODIFICA ? agente : QString());
        if (!rifiuto.isEmpty()) {
            Msg::Messaggio(rifiuto, 0);
            return;
        }
    } catch (const dao::Error& e) {
        // Nothing was written: the card stays open with what was typed.
        platform::Ui::messageBox(e.description(), platform::vbSystemModal);
        Msg::Messaggio(QStringLiteral("Attenzione: L' aggiornamento del database è fallito."), 16);
        return;
    }
    accept();
}
