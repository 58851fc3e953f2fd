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

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

using namespace Qt::StringLiterals;

namespace {

std::map<int, frmArchivi::VoceImportazione>& Voci() {
    static std::map<int, frmArchivi::VoceImportazione> voci;
    return voci;
}

}  // namespace

void frmArchivi::RegistraImportazione(int indice, VoceImportazione voce) {
    Voci()[indice] = std::move(voce);
}

void frmArchivi::CostruisciPannelloImportazione() {
    auto* pannello = frame::Controllo<QGroupBox>(this, u"PicImportazione"_s);
    pannello->setTitle(u"Importazione"_s);
    PicImportazione = pannello;
    auto* l = new QHBoxLayout(pannello);
    const std::pair<int, QString> voci[] = {{1, u"Verifica Tracciati di Importazione"_s}, {2, u"Importazione Dati"_s}};
    for (const auto& [indice, testo] : voci) {
        cmdImportazione[indice] = frame::Pulsante(pannello, u"cmdImportazione_%1"_s.arg(indice), testo);
        l->addWidget(cmdImportazione[indice]);
        connect(cmdImportazione[indice], &QPushButton::clicked, this, [this, i = indice] { cmdImportazione_Click(i); });
    }
    l->addStretch(1);
    // Before the closing row.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->insertWidget(v->count() - 2, pannello);
    // The check of the fixed-record files has no place in an XML or warehouse set-up.
    const int tipo = gApplicazione->FileINI().AppTipoImportazione;
    cmdImportazione[1]->setVisible(tipo != 0 && tipo != 2);
}

void frmArchivi::cmdImportazione_Click(int indice) {
    const auto voce = Voci().find(indice);
    if (indice == 2 && gApplicazione->FileINI().AppTipoImportazione == 0) {
        // The warehouse copy does not exist here: the user is told which setting chooses an import
        // that does.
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
    if (indice == 2) {
        // The import works on the company chosen here, which stays the current one after it.
        frmSceltaAzienda scelta(this);
        scelta.Mostra();
        if (gSceltaAnnullata) {
            gSceltaAnnullata = false;
            return;
        }
    }
    if (voce == Voci().end() || !voce->second) return;
    voce->second(this);
    // Orders written under areas the import may have renumbered are listed.
    if (indice == 2 && ModuleMain::ControllaAreeDiVendita()) ModuloArchivi::ControlloCongruitaAreeVendita();
}
