/*
 * Lets the user tick which orders, or which agents, an export should take. The base class owns the
 * window, the list and the result; each derived dialog supplies the headings, the query that fills
 * the list and the text returned for a ticked line. Scegli drives it all: it empties the previous
 * state, calls Carica, shows the window modally when there are lines, and returns what the confirm
 * button collected. Lines are identified by a key kept in the user data of their first column.
 */
#include "exchange/esportazione/SceltaDaTrasferire.h"

#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "model/CORVEL.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString Testo(const QVariant& v) {
    return dao::isNull(v) ? QString() : v.toString();
}

QString PercorsoDb() {
    return Modulo_Export::PercorsoDbAzienda();
}

// Each filling goes on past a failure with what it has: an empty list shows nothing.
template <class F>
void Leggi(const QString& procedura, F&& passo) {
    frame::Prova(u"frmSceltaOrdiniDaTrasf"_s, procedura, [&] {
        try {
            passo();
        } catch (const dao::Error& e) {
            frame::Log(u"frmSceltaOrdiniDaTrasf"_s, procedura, e.description());
        }
    });
}

}  // namespace

// Builds the window with an empty list. Carica is pure virtual and cannot be called from this
// constructor, so the filling waits for Scegli.
SceltaDaTrasferire::SceltaDaTrasferire(QWidget* owner, const QString& nome, const QString& titolo)
    : QDialog(owner) {
    setObjectName(nome);
    setWindowTitle(titolo.trimmed());
    auto* l = new QVBoxLayout(this);
    Label7 = frame::EtichettaTitolo(this, titolo);
    Label7->setObjectName(u"Label7"_s);
    LV = frame::Controllo<QTreeWidget>(this, u"LV"_s, titolo.trimmed());
    LV->setRootIsDecorated(false);
    LV->setMinimumSize(560, 320);
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdOK);
    p->addWidget(cmdCancel);
    l->addWidget(Label7);
    l->addWidget(LV, 1);
    l->addLayout(p);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Clearing both the result and the list lets the same dialog be asked more than once. With no
// lines the window is not shown, and the caller gets the same empty selection as after a cancel.
Modulo_Export::Selezione SceltaDaTrasferire::Scegli() {
    risultato_.clear();
    LV->clear();
    {
        // The inner block ends the busy pointer before the dialog opens and waits for the user.
        frame::CursoreOccupato clessidra;
        Carica();
    }
    ModuleMain::ImpostaForm(this);
    if (LV->topLevelItemCount() > 0) ModuloFinestre::EseguiModale(*this);
    return risultato_;
}

// A repeated key is ignored, since the queries return one record per order row: an order with
// three rows still to transfer gives three records but one line. The first record's columns are
// the ones shown.
void SceltaDaTrasferire::Aggiungi(const QString& chiave, const QStringList& colonne) {
    for (int i = 0; i < LV->topLevelItemCount(); ++i)
        if (Chiave(i) == chiave) return;
    // Building the item with the list as its parent already appends it, and the list then owns it.
    auto* r = new QTreeWidgetItem(LV, colonne);
    r->setData(0, Qt::UserRole, chiave);
    r->setFlags(r->flags() | Qt::ItemIsUserCheckable);
    r->setCheckState(0, Qt::Unchecked);
}

// The index must be that of an existing line: topLevelItem gives a null pointer outside the range,
// and it is used unchecked.
QString SceltaDaTrasferire::Chiave(int riga) const {
    return LV->topLevelItem(riga)->data(0, Qt::UserRole).toString();
}

// Answers false when no line has the key, and then changes nothing.
bool SceltaDaTrasferire::Spunta(const QString& chiave, bool si) {
    for (int i = 0; i < LV->topLevelItemCount(); ++i)
        if (Chiave(i) == chiave) {
            LV->topLevelItem(i)->setCheckState(0, si ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    return false;
}

// The result is filled only here, so closing the window otherwise leaves it empty. Confirming with
// nothing ticked is accepted and also gives an empty selection.
void SceltaDaTrasferire::cmdOK_Click() {
    for (int i = 0; i < LV->topLevelItemCount(); ++i)
        if (LV->topLevelItem(i)->checkState(0) == Qt::Checked) risultato_.insert(ChiaveRisultato(i), Voce(i));
    accept();
}

void SceltaDaTrasferire::cmdCancel_Click() {
    reject();
}

frmSceltaOrdiniDaTrasf::frmSceltaOrdiniDaTrasf(QWidget* owner)
    : SceltaDaTrasferire(owner, u"frmSceltaOrdiniDaTrasf"_s, u"    Seleziona ordini da trasferire"_s) {
    LV->setHeaderLabels({u"SERIE"_s, u"NUMERO"_s, u"CLIENTE"_s});
}

void frmSceltaOrdiniDaTrasf::Carica() {
    auto fiera = model::FieraAttiva();
    if (!fiera) return;
    Leggi(u"CaricaOrdiniDaTrasferire"_s, [&] {
        // Null marks have to become "0" first, because NOT IN does not hold for a Null and those
        // orders would be absent from the list.
        Modulo_Export::AzzeraMarcheNulle(PercorsoDb());
        dao::Database db = dao::Database::open(PercorsoDb(), {.readOnly = true});
        // The customer is the one of the order's own header: an earlier fair's order of the same
        // series and number never lends its customer.
        dao::Recordset rs = db.openRecordset(
            u"SELECT t.Serie, t.Numero, c.ragione_sociale1 FROM TestateOrdiniFiera t INNER JOIN RigheOrdiniFiera r"
            " ON r.Manifestazione = t.Manifestazione AND r.Serie = t.Serie AND r.Numero = t.Numero"
            " LEFT JOIN Clienti c ON c.cliente = t.CodiceCliente"
            " WHERE r.Manifestazione = ? AND r.DaTrasferire NOT IN ('1', '2') ORDER BY t.Serie, t.Numero"_s,
            {fiera->codice}, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            const QString serie = Testo(rs.value(0)).trimmed();
            const QString numero = Testo(rs.value(1)).trimmed();
            // The export looks the orders up by this same key, so it has to come from
            // ChiaveOrdine; series "A" and number 12 give "KEY_A00012".
            Aggiungi(Modulo_Export::ChiaveOrdine(serie, numero), {serie, numero, Testo(rs.value(2)).trimmed()});
        }
    });
}

// Series "A" and number 12 give "A|12". The bar is there even when both parts are blank, so the
// item is not empty, which the XML export relies on when it tests the selection.
QString frmSceltaOrdiniDaTrasf::Voce(int riga) const {
    const auto* r = LV->topLevelItem(riga);
    return r->text(0) + u'|' + r->text(1);
}

frmSceltaOrdiniDaTrasfPerAgente::frmSceltaOrdiniDaTrasfPerAgente(QWidget* owner)
    : SceltaDaTrasferire(owner, u"frmSceltaOrdiniDaTrasfPerAgente"_s, u"    Seleziona gli agenti"_s) {
    LV->setHeaderLabels({u"AGENTE"_s, u"NOMINATIVO"_s});
}

// Only marks of "1" are excluded: an agent whose rows are all marked "2" by an earlier agent
// export is offered again. The inner join leaves out headers whose agent is not in Agenti.
void frmSceltaOrdiniDaTrasfPerAgente::Carica() {
    auto fiera = model::FieraAttiva();
    if (!fiera) return;
    Leggi(u"CaricaAgentiDaTrasferire"_s, [&] {
        Modulo_Export::AzzeraMarcheNulle(PercorsoDb());
        dao::Database db = dao::Database::open(PercorsoDb(), {.readOnly = true});
        dao::Recordset rs = db.openRecordset(
            u"SELECT a.Agente, a.Nominativo FROM Agenti a INNER JOIN TestateOrdiniFiera t ON a.Agente = t.CodiceAgente"
            " INNER JOIN RigheOrdiniFiera r ON r.Manifestazione = t.Manifestazione AND r.Serie = t.Serie"
            " AND r.Numero = t.Numero WHERE t.Manifestazione = ? AND r.DaTrasferire <> '1'"
            " ORDER BY a.Nominativo, a.Agente"_s,
            {fiera->codice}, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            const QString agente = Testo(rs.value(0)).trimmed();
            // The prefixed key serves only inside the list; the selection returned is keyed by the
            // bare agent code, through Voce.
            Aggiungi(u"K_"_s + agente, {agente, Testo(rs.value(1)).trimmed()});
        }
    });
}

QString frmSceltaOrdiniDaTrasfPerAgente::Voce(int riga) const {
    return LV->topLevelItem(riga)->text(0);
}
