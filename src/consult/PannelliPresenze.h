#pragma once
// The presences, articles-not-chosen and stock panels of the consultation window: each builds its
// controls into the window's placeholder and registers the preparation its menu entry runs.

#include <QString>
#include <QVariantList>

class frmConsultazioni;
class QListWidget;

namespace consult {

void CostruisciPresenze(frmConsultazioni& finestra);
void CostruisciArticoliNonScelti(frmConsultazioni& finestra);
void CostruisciGiacenze(frmConsultazioni& finestra);
void CostruisciClasse(frmConsultazioni& finestra);

// The lines list of a panel: empty when several fairs are consulted, else "Tutte le Linee" (chosen)
// and the company's lines in the active fair, code, a blank and description.
void CaricaLinee(QListWidget& lista);
// The line code of a lines list's choice: empty for the first entry or none.
QString LineaScelta(const QListWidget& lista);

}  // namespace consult
