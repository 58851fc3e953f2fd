/*
 * Builds the choices for an order analysis and hands them to Modulo_Cons::ElaboraAnalisiOrdini.
 * The constructor creates the controls; Prepara then has to run at each opening, because it fits
 * the unit option to the plan, reloads the lines and brings the panel to the front. Between
 * opening and confirming the state lives in the controls alone. Command2_Click reads the checked
 * buttons through ValoreOpzione, which takes their Tag and not the visible caption.
 */
#include "consult/PannelloAnalisi.h"

#include "base/Controlli.h"
#include "consult/AnalisiOrdini.h"
#include "consult/ListeConsultazioni.h"
#include "consult/PannelloHitParade.h"
#include "consult/frmConsultazioni.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace consult {

namespace {

// The layout made here attaches itself to the box, so Opzione and the constructor can add to
// g->layout() without creating one.
QGroupBox* Riquadro(QWidget* parent, const QString& nome, const QString& titolo) {
    auto* g = new QGroupBox(titolo, parent);
    g->setObjectName(nome);
    new QVBoxLayout(g);
    return g;
}

// Caption and Tag start equal, but only the Tag is read back as the value, so a later change of
// the visible text does not alter what the analysis receives.
QRadioButton* Opzione(QGroupBox* g, QButtonGroup* esclusivi, const QString& nome, const QString& testo) {
    auto* b = new QRadioButton(testo, g);
    b->setObjectName(nome);
    b->setProperty("Tag", testo);
    esclusivi->addButton(b);
    g->layout()->addWidget(b);
    return b;
}

}  // namespace

PannelloAnalisi::PannelloAnalisi(frmConsultazioni& finestra, QWidget* pannello)
    : QWidget(pannello), finestra_(finestra), pannello_(pannello) {
    setObjectName(u"PannelloAnalisi"_s);
    Frame8 = Riquadro(this, u"Frame8"_s, u"Tipo Report"_s);
    auto* g8 = new QButtonGroup(Frame8);
    const char* report[] = {"Articolo", "Cliente", "Nazione", "Zona", "Agente", "Zona/Agente"};
    for (std::size_t i = 0; i < optReport.size(); ++i)
        optReport[i] = Opzione(Frame8, g8, u"optReport_%1"_s.arg(i), QString::fromLatin1(report[i]));
    Frame7 = Riquadro(this, u"Frame7"_s, u"Tipo Elaborazione"_s);
    auto* g7 = new QButtonGroup(Frame7);
    const char* elab[] = {"Tutto", "MT", "Materiali", "Produzione", "MQ"};
    for (std::size_t i = 0; i < optRTipoElab.size(); ++i)
        optRTipoElab[i] = Opzione(Frame7, g7, u"optRTipoElab_%1"_s.arg(i), QString::fromLatin1(elab[i]));
    Frame14 = Riquadro(this, u"Frame14"_s, u"Layout con"_s);
    auto* g14 = new QButtonGroup(Frame14);
    optLayout2 = Opzione(Frame14, g14, u"optLayout_2"_s, u"Codice Articolo"_s);
    optLayout3 = Opzione(Frame14, g14, u"optLayout_3"_s, u"Descrizione Articolo"_s);
    FrameLinee1 = Riquadro(this, u"FrameLinee1"_s, u"Linee"_s);
    ListLinee1 = frame::Controllo<QListWidget>(FrameLinee1, u"ListLinee1"_s, u"Linee"_s);
    FrameLinee1->layout()->addWidget(ListLinee1);
    ListLinee1->setMaximumHeight(110);
    optReport[0]->setChecked(true);
    optRTipoElab[0]->setChecked(true);
    optLayout2->setChecked(true);
    Command2 = frame::Pulsante(this, u"Command2"_s, u"Conferma"_s);
    Command1 = frame::Pulsante(this, u"Command1"_s, u"Chiudi"_s);

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Frame8, 0, 0);
    griglia->addWidget(Frame7, 0, 1);
    griglia->addWidget(Frame14, 1, 0);
    griglia->addWidget(FrameLinee1, 1, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(Command2);
    pulsanti->addWidget(Command1);
    griglia->addLayout(pulsanti, 2, 0, 1, 2);
    Ospita(pannello, this);
    connect(Command2, &QPushButton::clicked, this, &PannelloAnalisi::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &PannelloAnalisi::Command1_Click);
}

void PannelloAnalisi::Prepara(const PianoVoce& piano) {
    // Text and Tag change together: with the caption alone replaced, the analysis would still
    // receive the former unit.
    if (!piano.unitaAnalisi.isEmpty()) {
        optRTipoElab[1]->setText(piano.unitaAnalisi);
        optRTipoElab[1]->setProperty("Tag", piano.unitaAnalisi);
    }
    Frame8->setVisible(!piano.ridotta);
    Frame7->setVisible(!piano.ridotta);
    // The hidden groups are put back to their first option, since Command2_Click reads them even
    // when they cannot be seen and an earlier choice would still count.
    if (piano.ridotta) {
        optReport[0]->setChecked(true);
        optRTipoElab[0]->setChecked(true);
    }
    // The list is filled before it is counted; with fewer than two entries there is nothing to
    // choose and the box stays hidden.
    CaricaListaLinee(ListLinee1);
    FrameLinee1->setVisible(ListLinee1->count() >= 2);
    MenuNelTab(finestra_, false);
    pannello_->show();
    pannello_->raise();
    (piano.ridotta ? optLayout2 : optReport[0])->setFocus();
}

void PannelloAnalisi::Command2_Click() {
    // Gives the value of the first checked button of a group, or an empty string when none is
    // checked.
    auto primo = [](const auto& gruppo) {
        for (const QRadioButton* b : gruppo)
            if (b->isChecked()) return ValoreOpzione(b);
        return QString();
    };
    Modulo_Cons::ElaboraAnalisiOrdini(primo(optReport), primo(optRTipoElab),
                                      optLayout2->isChecked() ? u"CODICE"_s : u"DESCRIZIONE"_s, LineaScelta(ListLinee1));
}

void PannelloAnalisi::Command1_Click() {
    ChiudiPannello(finestra_, pannello_);
}

}  // namespace consult
