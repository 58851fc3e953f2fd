/*
 * Collects how the ordered articles are to be ranked and passes the choices to
 * Modulo_Cons::ElaboraHitParade. The constructor builds the groups and the links between them;
 * Prepara then fits them to the company's plan, fills lines, collections and dates, and shows the
 * panel. cmdOK_Click reads the controls afresh at each confirmation, taking an option's Tag and
 * not its caption. The only choice kept outside the controls is tipologia_, which Prepara sets and
 * cmdOK_Click uses to replace two values with fixed ones.
 */
#include "consult/PannelloHitParade.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "consult/Globals.h"
#include "consult/HitParade.h"
#include "consult/ListeConsultazioni.h"
#include "consult/Modulo_Cons.h"
#include "consult/frmConsultazioni.h"
#include "platform/dao/Dao.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace consult {

// A null button gives an empty string. The Tag is read because captions may differ from the value:
// "Per Zona" yields "PER ZONA" whatever text the button shows.
QString ValoreOpzione(const QRadioButton* b) {
    return b ? b->property("Tag").toString().trimmed().toUpper() : QString();
}

namespace {

// Builds a box of N exclusive options, N being taken from the array that receives the buttons. The
// captions must be at least N, since they are read by index. Each button's group id is its index,
// and the first starts checked so that a group always has a value.
template <std::size_t N>
QGroupBox* Gruppo(QWidget* parent, const QString& nome, const QString& titolo, const QString& opzioni,
                  std::array<QRadioButton*, N>& bottoni, const QStringList& didascalie) {
    auto* g = new QGroupBox(titolo, parent);
    g->setObjectName(nome);
    auto* l = new QVBoxLayout(g);
    auto* esclusivi = new QButtonGroup(g);
    for (std::size_t i = 0; i < N; ++i) {
        auto* b = new QRadioButton(didascalie[int(i)], g);
        b->setObjectName(u"%1_%2"_s.arg(opzioni).arg(i));
        b->setProperty("Tag", didascalie[int(i)]);
        esclusivi->addButton(b, int(i));
        l->addWidget(b);
        bottoni[i] = b;
    }
    bottoni[0]->setChecked(true);
    return g;
}

}  // namespace

PannelloHitParade::PannelloHitParade(frmConsultazioni& finestra, QWidget* pannello)
    : QWidget(pannello), finestra_(finestra), pannello_(pannello) {
    setObjectName(u"PannelloHitParade"_s);
    Frame1 = Gruppo(this, u"Frame1"_s, u"Elaborazione"_s, u"optElab"_s, optElab,
                    {u"Tutto"_s, u"Per Nazione"_s, u"Per Zona"_s, u"Per Agente"_s, u"Per Zona/Agente"_s,
                     u"Per Classe"_s, u"Per Cliente"_s});
    Frame2_0 = Gruppo(this, u"Frame2_0"_s, u"Tipo Elaborazione"_s, u"optTipoElab"_s, optTipoElab,
                      {u"Articolo"_s, u"Articolo/Serie"_s, u"Articolo/Colore"_s});
    // Hidden at the start because "Tutto" is checked; the handlers below show it only for "Per
    // Cliente".
    optTipoElab[2]->setVisible(false);
    Frame3 = Gruppo(this, u"Frame3"_s, u"Tipo Hit Parade"_s, u"optTipoHit"_s, optTipoHit,
                    {u"T+CC"_s, u"MT"_s, u"CC"_s, u"MQ"_s});
    Frame4 = Gruppo(this, u"Frame4"_s, u"Ordinamento"_s, u"optOrdinamento"_s, optOrdinamento,
                    {u"Quantita' Decrescente"_s, u"Quantita' Crescente"_s, u"Articolo"_s});
    // A local array is enough here: the buttons are kept in the map optLayout, whose keys 0, 1 and
    // 8 are not consecutive.
    std::array<QRadioButton*, 3> layout{};
    Frame2_1 = Gruppo(this, u"Frame2_1"_s, u"Layout con"_s, u"optLayout"_s, layout,
                      {u"Codice Articolo"_s, u"Descrizione Articolo"_s, u"Codice / Descrizione Articolo"_s});
    // These replace the names and Tags given by Gruppo. The third button, for instance, goes from
    // optLayout_2 to optLayout_8, and its value becomes CODICE_DESCRIZIONE instead of its caption.
    const std::pair<int, const char*> tags[] = {{0, "CODICE"}, {1, "DESCRIZIONE"}, {8, "CODICE_DESCRIZIONE"}};
    for (std::size_t i = 0; i < layout.size(); ++i) {
        layout[i]->setObjectName(u"optLayout_%1"_s.arg(tags[i].first));
        layout[i]->setProperty("Tag", QString::fromLatin1(tags[i].second));
        optLayout[tags[i].first] = layout[i];
    }
    frameData = new QGroupBox(u"Data"_s, this);
    frameData->setObjectName(u"frameData"_s);
    cmbDataDa1 = frame::Controllo<QComboBox>(frameData, u"cmbDataDa1"_s, u"Data"_s);
    (new QVBoxLayout(frameData))->addWidget(cmbDataDa1);
    FrameLinee = new QGroupBox(u"Linee"_s, this);
    FrameLinee->setObjectName(u"FrameLinee"_s);
    ListLinee = frame::Controllo<QListWidget>(FrameLinee, u"ListLinee"_s, u"Linee"_s);
    (new QVBoxLayout(FrameLinee))->addWidget(ListLinee);
    frameCollezioni = new QGroupBox(u"Collezioni"_s, this);
    frameCollezioni->setObjectName(u"frameCollezioni"_s);
    cmbCollezioni = frame::Controllo<QComboBox>(frameCollezioni, u"cmbCollezioni"_s, u"Collezioni"_s);
    (new QVBoxLayout(frameCollezioni))->addWidget(cmbCollezioni);
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);

    // Three columns, read row by row as the Tab goes.
    ListLinee->setMaximumHeight(110);
    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Frame1, 0, 0);
    griglia->addWidget(Frame2_0, 0, 1, Qt::AlignTop);
    griglia->addWidget(Frame3, 0, 2, Qt::AlignTop);
    griglia->addWidget(Frame4, 1, 0);
    griglia->addWidget(Frame2_1, 1, 1);
    griglia->addWidget(frameData, 1, 2, Qt::AlignTop);
    griglia->addWidget(FrameLinee, 2, 0, 1, 2);
    griglia->addWidget(frameCollezioni, 2, 2, Qt::AlignTop);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    griglia->addLayout(pulsanti, 3, 0, 1, 3);
    Ospita(pannello, this);

    connect(cmdOK, &QPushButton::clicked, this, &PannelloHitParade::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &PannelloHitParade::cmdCancel_Click);
    // Index 6 is "Per Cliente", the only grouping that offers the split by colour. The clicked
    // signal does not fire for setChecked, so the resets in Prepara do not pass through here.
    for (std::size_t i = 0; i < optElab.size(); ++i)
        connect(optElab[i], &QRadioButton::clicked, this, [this, i] { optTipoElab[2]->setVisible(i == 6); });
    // Choosing the second kind moves the processing to "Articolo/Serie"; the user can still change
    // it afterwards, as the rule runs only on a click in this group.
    for (QRadioButton* b : optTipoHit)
        connect(b, &QRadioButton::clicked, this, [this] {
            if (optTipoHit[1]->isChecked()) optTipoElab[1]->setChecked(true);
        });
}

void PannelloHitParade::Prepara(const PianoVoce& piano) {
    // The value 3 marks the reduced plan for cmdOK_Click, which does not see the plan itself.
    tipologia_ = piano.ridotta ? 3 : 0;
    // The two units are taken as a pair, and only the first is tested. Tag and caption change
    // together so that the ranking receives the unit shown.
    if (!piano.unitaHit1.isEmpty()) {
        optTipoHit[1]->setText(piano.unitaHit1);
        optTipoHit[1]->setProperty("Tag", piano.unitaHit1);
        optTipoHit[2]->setText(piano.unitaHit2);
        optTipoHit[2]->setProperty("Tag", piano.unitaHit2);
    }
    // The clothing maker ranks all its articles together: only layout, order and filters are chosen.
    for (QGroupBox* g : {Frame1, Frame2_0, Frame3}) g->setVisible(!piano.ridotta);
    // The hidden groups go back to their first options: cmdOK_Click still reads them, and the
    // grouping is passed on as it stands.
    if (piano.ridotta) {
        optElab[0]->setChecked(true);
        optTipoElab[0]->setChecked(true);
        optTipoHit[0]->setChecked(true);
    }
    CaricaListaLinee(ListLinee);
    CaricaComboCollezioni(cmbCollezioni, false);
    // The dates are read again at each opening, because company, line and chosen fairs may have
    // changed since the last one.
    PreparaHitParade();
    frameCollezioni->setVisible(cmbCollezioni->count() >= 2);
    if (cmbCollezioni->count() >= 2) cmbCollezioni->setCurrentIndex(0);
    FrameLinee->setVisible(ListLinee->count() >= 2);
    MenuNelTab(finestra_, false);
    pannello_->show();
    pannello_->raise();
    (piano.ridotta ? optOrdinamento[0] : optElab[0])->setFocus();
}

void PannelloHitParade::PreparaHitParade() {
    cmbDataDa1->clear();
    const Modulo_Cons::Sorgente sorgente = Modulo_Cons::SorgenteDati(gAziendaCorrente);
    int fiera = sorgente.fiera;
    if (sorgente.consultazione) {
        // A consultation copy can hold several fairs, so dates are offered only when exactly one
        // is chosen. Otherwise the combo stays empty and no date is set. Item counts from 1.
        if (gManifestazioniSelezionate.Count() != 1) return;
        fiera = gManifestazioniSelezionate.Item(1)->codice;
    }
    try {
        dao::Database db = dao::Database::open(sorgente.percorso, dao::OpenOptions{true, false});
        QString sql = u"SELECT Data FROM TestateOrdiniFiera WHERE Manifestazione = ?"_s;
        QVariantList params{fiera};
        if (!gLineaCorrente.trimmed().isEmpty()) {
            sql += u" AND Linea = ?"_s;
            params << gLineaCorrente;
        }
        dao::Recordset rs = db.openRecordset(sql + u" GROUP BY Data ORDER BY Data"_s, params, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            const QString data = dao::isNull(rs.value(0)) ? QString() : rs.value(0).toString();
            // Orders with a missing or blank date add no entry.
            if (data.trimmed().isEmpty()) continue;
            // The shown text is formatted, while the item data keeps the stored digits as a
            // number; "20240315" is held as 20240315 and turned back into the same text by
            // cmdOK_Click.
            cmbDataDa1->addItem(DataMostrata(data), data.trimmed().toLongLong());
        }
    } catch (const dao::Error& e) {
        frame::Log(u"frmConsultazioni"_s, u"PreparaHitParade"_s, e.description());
    }
    // Qt selects the first item added to an empty combo. Without this line the oldest date would
    // become a filter nobody chose.
    cmbDataDa1->setCurrentIndex(-1);
}

void PannelloHitParade::cmdOK_Click() {
    auto primo = [](const auto& gruppo) {
        for (const QRadioButton* b : gruppo)
            if (b->isChecked()) return ValoreOpzione(b);
        return QString();
    };
    Modulo_Cons::SceltaHit s;
    s.Elaborazione = primo(optElab);
    s.TipoElaborazione = primo(optTipoElab);
    s.TipoHit = primo(optTipoHit);
    s.Ordinamento = primo(optOrdinamento);
    // The map is walked by key and one button at most is checked, so the order does not matter.
    for (const auto& [indice, b] : optLayout)
        if (b->isChecked()) s.Layout = ValoreOpzione(b);
    s.Linea = LineaScelta(ListLinee);
    // With no date selected DataOrdine keeps its initial value.
    if (cmbDataDa1->currentIndex() >= 0) s.DataOrdine = cmbDataDa1->currentData().toString().trimmed();
    if (cmbCollezioni->currentIndex() >= 0) s.Collezione = cmbCollezioni->currentText().trimmed();
    // In the reduced plan the kind of processing and of ranking are fixed, whatever the hidden
    // buttons say.
    if (tipologia_ == 3) {
        s.TipoElaborazione = u"CONF_ARTICOLO"_s;
        s.TipoHit = u"QUANTITA'"_s;
    }
    Modulo_Cons::ElaboraHitParade(s.Elaborazione, s.TipoElaborazione, s.TipoHit, s.Ordinamento, s.Layout, s.Linea,
                                  s.DataOrdine, s.Collezione);
}

void PannelloHitParade::cmdCancel_Click() {
    ChiudiPannello(finestra_, pannello_);
}

}  // namespace consult
