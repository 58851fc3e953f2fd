/*
 * Lists the operators of the terminal database and lets the user add, change or delete one. The
 * constructor opens terminale_ and fills the grid, and the database stays open until the
 * destructor closes it. Adding and changing pass a bar-separated text to the frmOperatore dialog
 * and hand its answer to RegistraOperatore, which checks it, writes it and reloads the grid. The
 * current grid row decides which operator a change or a deletion applies to.
 */
#include "archives/frmOperatori.h"

#include "archives/ModuloOperatori.h"
#include "archives/frmOperatore.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "schema/ModuleMainSchema.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

frmOperatori::frmOperatori(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOperatori"));
    setWindowTitle(ModuleMain::Traduci(QStringLiteral("Operatori")));
    auto* l = new QVBoxLayout(this);
    l->addWidget(frame::EtichettaTitolo(this, ModuleMain::Traduci(QStringLiteral("    Operatori"))));
    DBGrid1 = frame::Controllo<QTableWidget>(this, QStringLiteral("DBGrid1"), ModuleMain::Traduci(QStringLiteral("Operatori")));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setColumnCount(2);
    // Headings in the user's language, in the view; the query keeps its own column names.
    DBGrid1->setHorizontalHeaderLabels(
        {ModuleMain::Traduci(QStringLiteral("Codice Operatore")), ModuleMain::Traduci(QStringLiteral("Nome"))});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The code column is as wide as its heading, in every language.
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    l->addWidget(DBGrid1);
    auto* b = new QHBoxLayout;
    cmdAggiungi = frame::Pulsante(this, QStringLiteral("cmdAggiungi"), ModuleMain::Traduci(QStringLiteral("Aggiungi")));
    cmdModifica = frame::Pulsante(this, QStringLiteral("cmdModifica"), ModuleMain::Traduci(QStringLiteral("Modifica")));
    cmdElimina = frame::Pulsante(this, QStringLiteral("cmdElimina"), ModuleMain::Traduci(QStringLiteral("Elimina")));
    cmdCancel = frame::Pulsante(this, QStringLiteral("cmdCancel"), ModuleMain::Traduci(QStringLiteral("Chiudi")));
    for (QPushButton* p : {cmdAggiungi, cmdModifica, cmdElimina, cmdCancel}) b->addWidget(p);
    l->addLayout(b);
    connect(cmdAggiungi, &QPushButton::clicked, this, [this] { cmdAggiungi_Click(); });
    connect(cmdModifica, &QPushButton::clicked, this, [this] { cmdModifica_Click(); });
    connect(cmdElimina, &QPushButton::clicked, this, [this] { cmdElimina_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A failure here is logged without a message and the window still opens; if the database did
    // not open, CaricaOperatori leaves the grid empty.
    try {
        terminale_ = dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()));
        CaricaOperatori();
    } catch (const dao::Error& e) {
        frame::Log(QStringLiteral("frmOperatori"), QStringLiteral("CaricaOperatori"), e.description());
    }
    ModuleMain::ImpostaForm(this);
}

frmOperatori::~frmOperatori() {
    frame::StaccaControlli(this);
    terminale_.close();
}

void frmOperatori::Apri(QWidget* proprietario) {
    frmOperatori f(proprietario);
    ModuloFinestre::EseguiModale(f);
}

void frmOperatori::CaricaOperatori() {
    // Read before the grid is emptied, because removing the rows loses the current one.
    const int riga = DBGrid1->currentRow();
    DBGrid1->setRowCount(0);
    if (!terminale_.isOpen()) return;
    for (const auto& op : ModuloOperatori::CaricaOperatori(terminale_)) {
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        DBGrid1->setItem(r, 0, new QTableWidgetItem(op.codice));
        DBGrid1->setItem(r, 1, new QTableWidgetItem(op.nominativo));
    }
    // Keeps the selection near where it was: after deleting row 4 of five, four rows remain and
    // clamp(4, 0, 3) selects row 3. With no earlier row, -1 becomes 0. The test for rows is needed
    // because clamp requires its upper bound not to be below the lower one.
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(std::clamp(riga, 0, DBGrid1->rowCount() - 1), 0);
}

// The closing bar makes this text split into three parts, which tells it apart from the two-part
// answer of a confirmed dialog.
QString frmOperatori::LeggiOperatoreSelezionato() const {
    const int r = DBGrid1->currentRow();
    if (r < 0 || !DBGrid1->item(r, 0)) return {};
    return DBGrid1->item(r, 0)->text().trimmed() + QLatin1Char('|') + DBGrid1->item(r, 1)->text().trimmed() +
           QLatin1Char('|');
}

bool frmOperatori::RegistraOperatore(const QString& testo, bool modifica) {
    const QStringList parti = testo.split(QLatin1Char('|'));
    // Exactly two parts are required, so a name containing a bar is refused, and so is the
    // three-part text of LeggiOperatoreSelezionato.
    if (parti.size() != 2) return false;
    const ModuloOperatori::Operatore op{parti[0], parti[1]};
    if (!ModuloOperatori::Controlla(op).isEmpty()) return false;
    // The stored code of the operator to change; it stays empty for a new one. It comes from the
    // current row, so the selection must not move between opening the dialog and this call.
    QString esistente;
    if (modifica) {
        esistente = LeggiOperatoreSelezionato().section(QLatin1Char('|'), 0, 0);
        if (esistente.isEmpty()) return false;
    }
    try {
        ModuloOperatori::RegistraOperatore(terminale_, esistente, op);
    } catch (const dao::Error& e) {
        frame::Log(QStringLiteral("frmOperatori"), QStringLiteral("RegistraOperatore"), e.description());
        return false;
    }
    // Reached only after a successful write; a refused or failed one leaves the grid as it was.
    CaricaOperatori();
    return true;
}

void frmOperatori::cmdAggiungi_Click() {
    frmOperatore d(this);
    // Given an empty text, the dialog answers empty both for "Chiudi" and for a plain close, so
    // neither writes anything.
    const QString risposta = d.newOperatore(QString());
    if (!risposta.trimmed().isEmpty() && !RegistraOperatore(risposta, false))
        Msg::Messaggio(QStringLiteral("Errore Database: aggiunto nuovo operatore."), 0);
}

void frmOperatori::cmdModifica_Click() {
    const QString corrente = LeggiOperatoreSelezionato();
    frmOperatore d(this);
    const QString risposta = d.updateOperatore(corrente);
    // A plain close returns corrente itself and is skipped by the comparison. A confirmed answer
    // lacks the closing bar, "01|ROSSI" against "01|ROSSI|", so it differs and is written even
    // when the name was not edited.
    if (!risposta.trimmed().isEmpty() && risposta != corrente && !RegistraOperatore(risposta, true))
        Msg::Messaggio(QStringLiteral("Errore Database: modifica operatore."), 0);
}

void frmOperatori::cmdElimina_Click() {
    const QString corrente = LeggiOperatoreSelezionato();
    // Without a current row there is nothing to delete, and no question is asked.
    if (corrente.isEmpty()) return;
    if (Msg::Messaggio(QStringLiteral("L'Operatore selezionato sarà eliminato.\r\nVuoi procedere?"),
                       platform::vbYesNo) != platform::vbYes)
        return;
    try {
        ModuloOperatori::EliminaOperatore(terminale_, corrente.section(QLatin1Char('|'), 0, 0));
    } catch (const dao::Error& e) {
        frame::Log(QStringLiteral("frmOperatori"), QStringLiteral("cmdElimina_Click"), e.description());
    }
    // Reloaded after a failed deletion too, so the grid shows what the table still holds.
    CaricaOperatori();
}
