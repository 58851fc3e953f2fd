/*
 * Shows the size grids, a code with 15 sizes each, in a table and edits one at a time in a small
 * dialog. A grid travels between the two as one text with its fields divided by "|", and the same
 * text goes to the saving function. The list dialog writes a change at once, then reloads its
 * table from the archive. An empty text means the edit was given up, and a text equal to the one
 * sent means nothing changed.
 */
#include "archives/frmTaglie.h"

#include "archives/ModuloTaglie.h"
#include "base/Globals.h"
#include "platform/dao/Dao.h"
#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// "|" separates the fields of a grid's text: it cannot be typed. Typed letters a to z become
// capitals; accented letters keep their case.
void SenzaSeparatore(QLineEdit* campo) {
    campo->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[^|]*"_s), campo));
    // textEdited follows the user's edits but not setText, so the call below does not start the
    // handler again.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& testo) {
        QString su = testo;
        for (QChar& c : su)
            if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
        if (su == testo) return;
        // setText moves the cursor to the end. The length is unchanged, so the saved position
        // still fits and typing in mid-word goes on in place.
        const int pos = campo->cursorPosition();
        campo->setText(su);
        campo->setCursorPosition(pos);
    });
}

}  // namespace

frmTaglia::frmTaglia(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmTaglia"_s);
    setWindowTitle(u"Archivio Articoli"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(frame::EtichettaTitolo(this, u"    Archivio Articoli"_s), 0, 0, 1, 6);
    txtCodiceTaglia = frame::Controllo<QLineEdit>(this, u"txtCodiceTaglia"_s);
    txtCodiceTaglia->setMaxLength(2);
    SenzaSeparatore(txtCodiceTaglia);
    g->addWidget(frame::Etichetta(this, u"lblCodiceTaglia"_s, u"Codice Taglia"_s, txtCodiceTaglia), 1, 0);
    g->addWidget(txtCodiceTaglia, 1, 1);
    auto* intestazione = new QLabel(u"Descrizioni Taglie"_s, this);
    intestazione->setObjectName(u"lblDescrizioniTaglie"_s);
    g->addWidget(intestazione, 2, 0, 1, 6);
    for (int i = 0; i < 15; ++i) {
        txtTaglia[i] = frame::Controllo<QLineEdit>(this, frame::NomeElemento(u"txtTaglia"_s, i));
        txtTaglia[i]->setMaxLength(5);
        SenzaSeparatore(txtTaglia[i]);
        lblDescr[i] = frame::Etichetta(this, frame::NomeElemento(u"lblDescr"_s, i), QString::number(i + 1) + u"."_s,
                                       txtTaglia[i]);
        txtTaglia[i]->setAccessibleName(u"Taglia "_s + QString::number(i + 1));
        // Three blocks of five, a label and a field in each row: i = 7 gives colonna 2 and row 3 +
        // 2 = 5, with the field in column 3. Rows 3 to 7 fill up, so the buttons go in row 8.
        const int colonna = (i / 5) * 2;
        g->addWidget(lblDescr[i], 3 + i % 5, colonna);
        g->addWidget(txtTaglia[i], 3 + i % 5, colonna + 1);
    }
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdOK);
    p->addWidget(cmdCancel);
    g->addLayout(p, 8, 0, 1, 6);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

QString frmTaglia::updateTaglia(const QString& testo) {
    // The given text is the answer unless a button replaces it, so Escape or the window's close
    // box returns it unchanged.
    RigaTaglia = testo;
    if (const auto t = ModuloTaglie::LeggiTestoTaglia(testo)) {
        txtCodiceTaglia->setText(t->codice);
        for (int i = 0; i < 15; ++i) txtTaglia[i]->setText(t->taglie[i]);
    }
    // SalvaTaglia receives the edited text and no old code, so the code must stay what it was.
    txtCodiceTaglia->setEnabled(false);
    ModuleMain::ImpostaForm(this);
    ModuloFinestre::EseguiModale(*this);
    return RigaTaglia;
}

QString frmTaglia::newTaglia(const QString& testo) {
    RigaTaglia = testo;
    ModuleMain::ImpostaForm(this);
    ModuloFinestre::EseguiModale(*this);
    return RigaTaglia;
}

// Stays open with the typed values when DatiSufficienti refuses them. Otherwise RigaTaglia is set
// before accept(), since the waiting caller returns it next.
void frmTaglia::cmdOK_Click() {
    ModuloTaglie::Taglia t;
    t.codice = txtCodiceTaglia->text();
    for (int i = 0; i < 15; ++i) t.taglie[i] = txtTaglia[i]->text();
    if (!ModuloTaglie::DatiSufficienti(t)) {
        Msg::Messaggio(u"Parametri inseriti insufficienti"_s, 0);
        return;
    }
    RigaTaglia = ModuloTaglie::TestoTaglia(t);
    accept();
}

void frmTaglia::cmdCancel_Click() {
    RigaTaglia.clear();
    reject();
}

frmTaglie::frmTaglie(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmTaglie"_s);
    setWindowTitle(u"Archivio Taglie"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(frame::EtichettaTitolo(this, u"    Archivio Taglie"_s), 0, 0, 1, 4);
    DBGrid1 = frame::Controllo<QTableWidget>(this, u"DBGrid1"_s, u"Griglie delle taglie"_s);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumSize(900, 300);
    g->addWidget(DBGrid1, 1, 0, 1, 4);
    cmdModifica = frame::Pulsante(this, u"cmdModifica"_s, u"Modifica"_s);
    cmdAggiungi = frame::Pulsante(this, u"cmdAggiungi"_s, u"Aggiungi"_s);
    cmdElimina = frame::Pulsante(this, u"cmdElimina"_s, u"Elimina"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    g->addWidget(cmdModifica, 2, 0);
    g->addWidget(cmdAggiungi, 2, 1);
    g->addWidget(cmdElimina, 2, 2);
    g->addWidget(cmdCancel, 2, 3);
    connect(cmdModifica, &QPushButton::clicked, this, [this] { cmdModifica_Click(); });
    connect(cmdAggiungi, &QPushButton::clicked, this, [this] { cmdAggiungi_Click(); });
    connect(cmdElimina, &QPushButton::clicked, this, [this] { cmdElimina_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    CaricaGriglia();
    ModuleMain::ImpostaForm(this);
}

void frmTaglie::CaricaGriglia() {
    // The row is read before the table is cleared and restored below by position: after the last
    // of 5 rows is deleted, 4 is bounded to 3, and the -1 of the first load becomes 0.
    const int corrente = DBGrid1->currentRow();
    QStringList intestazioni{ModuleMain::Traduci(u"Codice Taglia"_s)};
    for (int i = 1; i <= 15; ++i) intestazioni << ModuleMain::Traduci(u"taglia"_s).trimmed() + u" "_s + QString::number(i);
    DBGrid1->clear();
    DBGrid1->setColumnCount(16);
    DBGrid1->setHorizontalHeaderLabels(intestazioni);
    std::vector<ModuloTaglie::Taglia> griglie;
    try {
        griglie = ModuloTaglie::CaricaTaglie();
    } catch (const dao::Error& e) {
        // A failed load is logged and leaves the vector empty, so the table shows no rows rather
        // than old ones.
        frame::Log(u"frmTaglie"_s, u"CaricaGriglia"_s, e.description());
    }
    DBGrid1->setRowCount(int(griglie.size()));
    for (int r = 0; r < int(griglie.size()); ++r) {
        DBGrid1->setItem(r, 0, new QTableWidgetItem(griglie[r].codice));
        for (int i = 0; i < 15; ++i) DBGrid1->setItem(r, i + 1, new QTableWidgetItem(griglie[r].taglie[i]));
    }
    DBGrid1->resizeColumnsToContents();
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(qBound(0, corrente, DBGrid1->rowCount() - 1), 0);
}

// Joins the row's 16 cells with a "|" after each: code 01 with sizes 38 and 40 gives 01|38|40| and
// 13 more bars. A missing cell counts as empty so that later sizes keep their place; no current
// row gives an empty text.
QString frmTaglie::LeggiRigaCorrente() const {
    const int r = DBGrid1->currentRow();
    if (r < 0) return {};
    QString out;
    for (int c = 0; c < 16; ++c) out += (DBGrid1->item(r, c) ? DBGrid1->item(r, c)->text().trimmed() : QString()) + u"|"_s;
    return out;
}

// Sends an empty text, so closing without Conferma comes back empty and nothing is saved.
void frmTaglie::cmdAggiungi_Click() {
    QString t;
    {
        frmTaglia dialogo(this);
        t = dialogo.newTaglia(QString());
    }
    if (t.trimmed().isEmpty()) return;
    QString errore;
    if (!ModuloTaglie::SalvaTaglia(t.trimmed(), false, &errore)) {
        Msg::Messaggio(u"Errore Database: aggiunta nuova taglia."_s, 0);
        frame::Log(u"frmTaglie"_s, u"cmdAggiungi_Click"_s, errore);
    }
    // Runs after a failed save too, so the table shows what is stored and not what was typed.
    CaricaGriglia();
}

void frmTaglie::cmdModifica_Click() {
    const QString t0 = LeggiRigaCorrente();
    if (t0.isEmpty()) return;
    QString t;
    {
        frmTaglia dialogo(this);
        t = dialogo.updateTaglia(t0);
    }
    // An unchanged text skips the write; this also covers Escape, which returns t0 itself.
    if (t.trimmed().isEmpty() || t == t0) return;
    QString errore;
    if (!ModuloTaglie::SalvaTaglia(t.trimmed(), true, &errore)) {
        Msg::Messaggio(u"Errore Database: modifica taglia."_s, 0);
        frame::Log(u"frmTaglie"_s, u"cmdModifica_Click"_s, errore);
    }
    CaricaGriglia();
}

void frmTaglie::cmdElimina_Click() {
    const int r = DBGrid1->currentRow();
    if (r < 0 || !DBGrid1->item(r, 0)) return;
    // The test is for Yes and not against No, so another answer also leaves the grid alone.
    if (Msg::Messaggio(u"La taglia selezionata sarà eliminata.\r\nVuoi procedere?"_s, platform::vbYesNo) != platform::vbYes)
        return;
    QString errore;
    if (!ModuloTaglie::EliminaTaglia(DBGrid1->item(r, 0)->text(), &errore))
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Errore Database: eliminazione taglia.\r\n%1"_s).arg(errore), 0);
    CaricaGriglia();
}

// Nothing is pending here: additions, changes and deletions were sent to the archive when made.
void frmTaglie::cmdCancel_Click() {
    reject();
}
