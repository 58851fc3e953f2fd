/*
 * Searches orders by the chosen customer, agent, date and correction mark, and hands back the key
 * of the one picked. Form_Load fills three lists with nothing preselected; customer and agent
 * entries hold a position into side lists of codes, so the lists must be loaded before
 * FiltroScelto can turn a choice into a code. Confirming runs the search into T and opens
 * frmODLTrovati on the result. A pick there sets SerieODL and NumeroODL and accepts the dialog;
 * with no hit or no pick it stays open with its choices kept, ready for another search.
 */
#include "orderentry/frmSearchODL.h"

#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "orderentry/frmODLTrovati.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// A pick-only list kept sorted by its text.
QComboBox* ListaOrdinata(QWidget* parent, const QString& nome) {
    auto* c = frame::Controllo<QComboBox>(parent, nome);
    c->setEditable(false);
    c->setMinimumContentsLength(30);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// Entries sorted by text, each carrying its position among the codes as read.
void Riempi(QComboBox* lista, const std::vector<RicercaOrdini::Voce>& voci, QStringList& codici) {
    codici.clear();
    lista->clear();
    QList<QPair<QString, int>> ordinate;
    for (const auto& v : voci) {
        // The size is read before the code is appended, so it is the index that code is about to
        // get: the first entry carries 0, the second 1.
        ordinate.append({v.Testo, static_cast<int>(codici.size())});
        codici << v.Codice;
    }
    // Stable, so entries with the same text keep the order in which they were read.
    std::stable_sort(ordinate.begin(), ordinate.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [testo, posizione] : ordinate) lista->addItem(testo, posizione);
    // Qt selects the first entry added to an empty combo; without this reset the search would
    // start with a filter nobody chose.
    lista->setCurrentIndex(-1);
}

// Goes from the selected entry back to its code through the stored position, since the sorted row
// number no longer matches the code list. Gives an empty string when nothing is selected.
QString CodiceScelto(const QComboBox* lista, const QStringList& codici) {
    if (lista->currentIndex() < 0) return QString();
    const int posizione = lista->currentData().toInt();
    return posizione >= 0 && posizione < codici.size() ? codici[posizione].trimmed() : QString();
}

}  // namespace

frmSearchODL::frmSearchODL(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmSearchODL"_s);
    setWindowTitle(u"Ricerca Ordine"_s);
    auto* g = new QGridLayout(this);
    Label7 = frame::EtichettaTitolo(this, u"    Ricerca Ordine"_s);
    Label7->setObjectName(u"Label7"_s);
    g->addWidget(Label7, 0, 0, 1, 2);
    cmbCliente = ListaOrdinata(this, u"cmbCliente"_s);
    cmbAgente = ListaOrdinata(this, u"cmbAgente"_s);
    cmbData = ListaOrdinata(this, u"cmbData"_s);
    cmbData->setMinimumContentsLength(12);
    g->addWidget(frame::Etichetta(this, u"Label3_0"_s, u"Cliente"_s, cmbCliente), 1, 0);
    g->addWidget(cmbCliente, 1, 1);
    g->addWidget(frame::Etichetta(this, u"Label3_1"_s, u"Agente"_s, cmbAgente), 2, 0);
    g->addWidget(cmbAgente, 2, 1);
    g->addWidget(frame::Etichetta(this, u"Label3_2"_s, u"Data Ordine"_s, cmbData), 3, 0);
    g->addWidget(cmbData, 3, 1, Qt::AlignLeft);
    ChkDaRettificare = new QCheckBox(u"Ordini da Rettificare"_s, this);
    ChkDaRettificare->setObjectName(u"ChkDaRettificare"_s);
    ChkDaRettificare->setAccessibleName(u"Ordini da Rettificare"_s);
    g->addWidget(ChkDaRettificare, 4, 1);
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdOK);
    p->addWidget(cmdCancel);
    g->addLayout(p, 5, 0, 1, 2);
    setTabOrder(cmbCliente, cmbAgente);
    setTabOrder(cmbAgente, cmbData);
    setTabOrder(cmbData, ChkDaRettificare);
    setTabOrder(ChkDaRettificare, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

int frmSearchODL::Mostra() {
    Form_Load();
    return ModuloFinestre::EseguiModale(*this);
}

void frmSearchODL::Form_Load() {
    ModuleMain::ImpostaForm(this);
    Riempi(cmbCliente, RicercaOrdini::Clienti(), codiciClienti_);
    Riempi(cmbAgente, RicercaOrdini::Agenti(), codiciAgenti_);
    cmbData->clear();
    QStringList date = RicercaOrdini::Date();
    // The list shows the dates sorted as text, day first.
    date.sort();
    cmbData->addItems(date);
    cmbData->setCurrentIndex(-1);
}

RicercaOrdini::Filtro frmSearchODL::FiltroScelto() const {
    RicercaOrdini::Filtro f;
    f.CodiceCliente = CodiceScelto(cmbCliente, codiciClienti_);
    f.CodiceAgente = CodiceScelto(cmbAgente, codiciAgenti_);
    if (cmbData->currentIndex() >= 0) f.Data = cmbData->currentText();
    f.DaRettificare = ChkDaRettificare->isChecked();
    return f;
}

void frmSearchODL::cmdOK_Click() {
    {
        // The inner block ends the cursor guard's life right after the search, before the message
        // box or the list of results opens.
        frame::CursoreOccupato cursore;
        T = RicercaOrdini::Cerca(FiltroScelto());
    }
    if (T.empty()) {
        Msg::Messaggio(u"Nessun Ordine Trovato"_s, platform::vbCritical);
        return;
    }
    frmODLTrovati trovati(T, this);
    ModuloFinestre::EseguiModale(trovati);
    // Zero means the list was closed without a pick: this dialog stays open and its own result
    // fields are left as they were.
    if (trovati.NumeroODL == 0) return;
    SerieODL = trovati.SerieODL;
    NumeroODL = trovati.NumeroODL;
    accept();
}

void frmSearchODL::cmdCancel_Click() {
    reject();
}

void frmSearchODL::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}

