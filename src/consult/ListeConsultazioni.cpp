/*
 * Fills the line and collection choices of the consultation panels and handles how those panels
 * open and close. Both lists start from the same choice of fair, read from the shared selection of
 * fairs, so they have to be filled again when that selection changes. The code of a chosen line is
 * read back from the text of its entry, which ties the reader to the format the filler writes.
 */
#include "consult/ListeConsultazioni.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "consult/Globals.h"
#include "consult/frmConsultazioni.h"
#include "model/CORVEL.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace consult {

namespace {

// The fair whose participants the lists show: the active one, the one consulted, or none.
std::shared_ptr<Manifestazione> FieraConsultata(bool soloAttiva) {
    // An empty selection also stands for the active fair, because PreparaManifestazioniSelezionate
    // clears it when that fair is the only one chosen.
    if (soloAttiva || gManifestazioniSelezionate.Count() == 0) return model::FieraAttiva();
    if (gManifestazioniSelezionate.Count() == 1) return gManifestazioniSelezionate.Item(1);
    return nullptr;
}

}  // namespace

void CaricaListaLinee(QListWidget* Lista) {
    Lista->clear();
    if (gManifestazioniSelezionate.Count() > 1) return;
    Lista->addItem(ModuleMain::Traduci(u"Tutte le Linee"_s));
    Lista->setCurrentRow(0);
    const auto fiera = FieraConsultata(false);
    if (!fiera || !gApplicazione.Esiste()) return;
    const auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    if (!azienda) return;
    const auto& voci = fiera->AziendeManifestazione();
    for (int i = 1; i <= voci.Count(); ++i) {
        const auto voce = voci.Item(i);
        if (voce->codice.trimmed() != gAziendaCorrente.trimmed()) continue;
        // A line can come up under several participants; the code is compared with the first two
        // characters shown, so "7 Uomo" yields "7".
        bool presente = false;
        for (int j = 0; j < Lista->count() && !presente; ++j)
            presente = Lista->item(j)->text().left(2).trimmed() == voce->linea.trimmed();
        if (presente) continue;
        if (const auto l = azienda->Linee().Item(voce->linea.trimmed()))
            Lista->addItem(voce->linea + u" "_s + l->descrizione);
    }
}

void CaricaComboCollezioni(QComboBox* Combo, bool SoloManifestazioneAttiva) {
    Combo->clear();
    const auto fiera = FieraConsultata(SoloManifestazioneAttiva);
    if (!fiera) return;
    const auto& voci = fiera->AziendeManifestazione();
    if (voci.Count() == 0) return;
    // The blank entry means no collection; it is added only when there are participants, and
    // repeated collections are kept.
    Combo->addItem(u" "_s);
    for (int i = 1; i <= voci.Count(); ++i) Combo->addItem(voci.Item(i)->collezione);
}

QString LineaScelta(const QListWidget* Lista) {
    const int riga = Lista->currentRow();
    // Row 0 is the entry for all lines, and a current row may exist without being selected.
    if (riga <= 0 || !Lista->currentItem() || !Lista->currentItem()->isSelected()) return {};
    const QString testo = Lista->currentItem()->text();
    const int spazio = testo.indexOf(u' ');
    return spazio < 0 ? testo : testo.left(spazio);
}

void MenuNelTab(frmConsultazioni& finestra, bool si) {
    for (QToolButton* b : finestra.lblFunz)
        if (b) b->setFocusPolicy(si ? Qt::StrongFocus : Qt::NoFocus);
}

// The stretches absorb spare width and height, keeping the contents at the top left; the panel
// must not have a layout yet.
void Ospita(QWidget* pannello, QWidget* contenuto) {
    auto* esterno = new QVBoxLayout(pannello);
    esterno->setContentsMargins(16, 12, 0, 0);
    auto* riga = new QHBoxLayout;
    riga->addWidget(contenuto);
    riga->addStretch(1);
    esterno->addLayout(riga);
    esterno->addStretch(1);
}

void ChiudiPannello(frmConsultazioni& finestra, QWidget* pannello) {
    pannello->hide();
    MenuNelTab(finestra, true);
    finestra.ShowDocument();
    // Pending events run before the resize, so other handlers may execute inside this call.
    QApplication::processEvents();
    finestra.Form_Resize();
    QApplication::processEvents();
}

// Cuts by position without checking: "20240315" becomes "15/03/2024", and an empty text becomes
// "//".
QString DataMostrata(const QString& data) {
    return data.mid(6, 2) + u"/"_s + data.mid(4, 2) + u"/"_s + data.left(4);
}

}  // namespace consult
