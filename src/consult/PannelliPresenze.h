#pragma once
// The presences, articles-not-chosen and stock panels of the consultation window: each builds its
// controls into the window's placeholder and registers the preparation its menu entry runs.

#include <QString>
#include <QVariantList>

class frmConsultazioni;

namespace consult {

void CostruisciPresenze(frmConsultazioni& finestra);
void CostruisciArticoliNonScelti(frmConsultazioni& finestra);
void CostruisciGiacenze(frmConsultazioni& finestra);
void CostruisciClasse(frmConsultazioni& finestra);

}  // namespace consult
