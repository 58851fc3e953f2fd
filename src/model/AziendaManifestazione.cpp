/*
 * Finds the company folder that belongs to a fair entry.
 */
#include "model/AziendaManifestazione.h"

#include "model/DbConfigurazione.h"

QString AziendaManifestazione::GetPath() const {
    return DbConfigurazione::CartellaAzienda(codice);
}
