// The archives window's import panel: the check of the exchange files and the import.

#include "archives/frmArchivi.h"

#include "archives/ModuloArchivi.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "frame/ModuleMainFiera.h"
#include "frame/frmSceltaAzienda.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

using namespace Qt::StringLiterals;

namespace {

std::map<int, frmArchivi::VoceImportazione>& Voci() {
    static std::map<int, frmArchivi::VoceImportazione> voci;
    return voci;
}

// Entry 0 for the warehouse set-up, entry 1 for the exchange files, neither for XML.
void ApriImportazioneVisibilita(frmArchivi& f) {
    const int tipo = gApplicazione->FileINI().AppTipoImportazione;
    f.cmdImportazione[0]->setVisible(tipo == 0);
    f.cmdImportazione[1]->setVisible(tipo != 0 && tipo != 2);
}

frmArchivi::VoceImportazione& CopiaDwh() {
    static frmArchivi::VoceImportazione copia;
    return copia;
}

const QString kTesti[4] = {u"Aggiornamento DataWareHouse"_s, u"Verifica Tracciati di Importazione"_s,
                           u"Importazione Dati"_s, u"Controlli di congruita' sui dati Importati"_s};

}  // namespace

void frmArchivi::RegistraImportazione(int indice, VoceImportazione voce) {
    Voci()[indice] = std::move(voce);
}

void frmArchivi::RegistraCopiaDataWareHouse(VoceImportazione copia) {
    CopiaDwh() = std::move(copia);
}

void frmArchivi::CostruisciPannelloImportazione() {
    auto* pannello = new QWidget(this);
    pannello->setObjectName(u"PicImportazione"_s);
    PicImportazione = pannello;
    auto* v = new QVBoxLayout(pannello);
    v->addWidget(frame::EtichettaTitolo(pannello, u"Importazione"_s));
    // Entry 0 shares the slot of entry 1: one of the two shows, by the import type.
    auto* g = new QGridLayout();
    const int riga[4] = {0, 0, 1, 2};
    for (int indice = 0; indice < 4; ++indice) {
        cmdImportazione[indice] = frame::Pulsante(pannello, u"cmdImportazione_%1"_s.arg(indice), kTesti[indice]);
        cmdImportazione[indice]->setToolTip(kTesti[indice]);
        g->addWidget(cmdImportazione[indice], riga[indice], 0);
        connect(cmdImportazione[indice], &QPushButton::clicked, this, [this, indice] { cmdImportazione_Click(indice); });
    }
    v->addLayout(g);
    v->addStretch(1);
    cmdCancel = frame::Pulsante(pannello, u"cmdCancel"_s, u"Chiudi"_s);
    v->addWidget(cmdCancel, 0, Qt::AlignRight);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { ChiudiPannello(); });
    Pannello(pannello);
    ApriImportazioneVisibilita(*this);
}

void frmArchivi::ApriImportazione() {
    ApriImportazioneVisibilita(*this);
    MostraPannello(PicImportazione);
}

void frmArchivi::cmdImportazione_Click(int indice) {
    if (indice < 0 || indice > 3) return;
    const int tipo = gApplicazione->FileINI().AppTipoImportazione;
    const auto voce = Voci().find(indice);
    const bool registrata = voce != Voci().end() && voce->second;
    if (indice == 2 && tipo == 0 && !CopiaDwh()) {
        // The warehouse copy is not in this installation: the user is told which setting
        // chooses an import that is.
        frame::Log(u"frmArchivi"_s, u"cmdImportazione_Click"_s, u"Copia dal DataWareHouse non disponibile"_s);
        const QString testo =
            ModuleMain::Traduci(u"Importazione dal DataWareHouse KALMIR non disponibile."_s).trimmed() +
            u'\n' +
            ModuleMain::Traduci(
                u"Scegliere ESTERNA o XML in Configurazione di Sistema, Sistema, Modalita' di "
                "Importazione Dati."_s)
                .trimmed();
        Msg::Messaggio(testo, platform::vbOKOnly | platform::vbExclamation);
        return;
    }
    if (!registrata && !(indice == 2 && tipo == 0)) {
        archivi::FunzioneNonDisponibile(kTesti[indice]);
        return;
    }
    // Every entry but the check of the exchange files works on a company chosen here, which
    // stays the current one after it.
    if (indice != 1 && !ScegliAzienda()) return;
    if (indice == 3) SetObjAzienda();
    if (indice == 2 && tipo == 0) CopiaDwh()(this);
    else voce->second(this);
    // Orders written under areas the import may have renumbered are listed.
    if (indice == 2 && ModuleMain::ControllaAreeDiVendita()) ModuloArchivi::ControlloCongruitaAreeVendita();
}
