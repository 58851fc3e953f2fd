/*
 * Lets the user pick fairs from a multi-selection list and turns the choice into consultation
 * copies. The constructor only builds the widgets, so Form_Load has to run before the list shows
 * anything. Confirming checks the selection first, then takes hold of the copies, then deletes and
 * rebuilds them, and keeps the text that Titolo returns. Each refusal comes before the deletion,
 * so it leaves the dialog open and the existing copies as they were.
 */
#include "consult/FrmSceltaManif.h"

#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "consult/Modulo_Cons.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FrmSceltaManif::FrmSceltaManif(QWidget* parent) : QDialog(parent) {
    setObjectName(u"FrmSceltaManif"_s);
    setWindowTitle(u"Scelta Manifestazioni"_s);
    auto* radice = new QVBoxLayout(this);
    List1 = frame::Controllo<QListWidget>(this, u"List1"_s);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setToolTip(u"Manifestazioni da consultare"_s);
    Label7 = frame::Etichetta(this, u"Label7"_s, u"    Scelta Manifestazioni"_s, List1);
    QFont f = Label7->font();
    f.setBold(true);
    Label7->setFont(f);
    radice->addWidget(Label7);
    radice->addWidget(List1, 1);
    auto* pulsanti = new QHBoxLayout();
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdOK->setToolTip(u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    cmdCancel->setToolTip(u"Chiudi"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    radice->addLayout(pulsanti);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(480, 400);
}

void FrmSceltaManif::Form_Load() {
    ModuleMain::ImpostaForm(this);
    CaricaListaManifestazioni();
}

void FrmSceltaManif::CaricaListaManifestazioni() {
    const auto attiva = model::FieraAttiva();
    const int numeroAttiva = attiva ? attiva->codice : 0;
    List1->clear();
    auto& fiere = gApplicazione->Manifestazioni();
    // Item is 1-based here, so the walk goes from Count() down to 1; an empty collection adds no
    // entry.
    for (int n = fiere.Count(); n >= 1; --n) {
        const auto fiera = fiere.Item(n);
        if (!fiera) continue;
        auto* voce = new QListWidgetItem(fiera->descrizione, List1);
        voce->setData(Qt::UserRole, fiera->codice);
        if (fiera->codice == numeroAttiva) voce->setSelected(true);
    }
}

void FrmSceltaManif::cmdOK_Click() {
    QList<int> scelte;
    for (int i = 0; i < List1->count(); ++i) {
        const QListWidgetItem* voce = List1->item(i);
        if (!voce->isSelected()) continue;
        const int numero = voce->data(Qt::UserRole).toInt();
        const auto fiera = gApplicazione->Manifestazioni().Item(QString::number(numero));
        // The check sits inside the collecting loop: one archived fair ends the click before any
        // copy has been touched.
        if (fiera && !fiera->DataArc.trimmed().isEmpty()) {
            Msg::Messaggio(
                u"La Manifestazione risulta Archiviata occorre effettuare il ripristino da gestione DataBase prima di renderla Consultabile !!"_s,
                platform::vbCritical | platform::vbSystemModal);
            return;
        }
        scelte << numero;
    }
    if (QString motivo; !Modulo_Cons::PrendiCopie(&motivo)) {
        Msg::Messaggio(motivo, platform::vbExclamation);
        return;
    }
    const auto attiva = model::FieraAttiva();
    // True only for a choice of exactly the active fair: with 12 active, {12} gives true, while
    // {12, 13} and an empty selection give false.
    const bool soloAttiva = scelte.size() == 1 && attiva && scelte.front() == attiva->codice;
    QStringList esclusi;
    {
        // The busy cursor lives in the optional, so it can be left out for the active fair alone,
        // and the braces end it before the message below opens.
        std::optional<frame::CursoreOccupato> attesa;
        if (!soloAttiva) attesa.emplace();
        // Deletion has to come first, or it would take away the copies just prepared.
        Modulo_Cons::EliminaDatabaseConsultazione();
        titolo_ = Modulo_Cons::PreparaManifestazioniSelezionate(scelte, soloAttiva, &esclusi);
    }
    // Exclusions are only reported: the dialog still closes confirmed.
    if (!esclusi.isEmpty()) Msg::Messaggio(esclusi.join(u"\r\n"_s), platform::vbExclamation);
    accept();
}

void FrmSceltaManif::cmdCancel_Click() {
    reject();
}
