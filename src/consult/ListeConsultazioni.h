#pragma once
// The lists the consultation panels share: the product lines of the current company in the fair
// consulted and the collections of the fair's participants.

#include <QString>

class QComboBox;
class QListWidget;
class QWidget;
class frmConsultazioni;

namespace consult {

// "Tutte le Linee" (chosen), then each line of the current company in the fair consulted, as code,
// one blank and description; empty when more than one fair is consulted.
void CaricaListaLinee(QListWidget* Lista);
// One blank, then the collection of every participant of the fair consulted (or of the active
// fair with soloManifestazioneAttiva); empty when more than one fair is consulted.
void CaricaComboCollezioni(QComboBox* Combo, bool SoloManifestazioneAttiva);
// The line code of the chosen entry; empty for "Tutte le Linee" or no choice.
QString LineaScelta(const QListWidget* Lista);
// The panel's controls at the top left of the window's panel, which reaches past the window's edges.
void Ospita(QWidget* pannello, QWidget* contenuto);
// While a panel is open the menu does nothing: its buttons leave the Tab chain until it closes.
void MenuNelTab(frmConsultazioni& finestra, bool si);
// The panel hidden and the window laid out again.
void ChiudiPannello(frmConsultazioni& finestra, QWidget* pannello);
// "dd/mm/yyyy" of a stored "yyyymmdd".
QString DataMostrata(const QString& data);

}  // namespace consult
