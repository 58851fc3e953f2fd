/*
 * Answers the three environment requests without touching a company: each passes its own name to
 * one helper, which logs the refusal under that name and gives back false.
 */
#include "model/ModuloAmbiente.h"

#include "base/Globals.h"
#include "model/Aziende.h"

namespace ModuloAmbiente {

namespace {

// The companies are read only for their count in the message; the fixed false lets each caller
// return the result directly.
bool NonDisponibile(const QString& procedura, const Aziende& aziende) {
    frame::Log(QStringLiteral("CORVEL"), procedura,
               QStringLiteral("Replica non disponibile: il motore di database non gestisce la replica; "
                              "%1 aziende lasciate come sono.")
                   .arg(aziende.Count()));
    return false;
}

}  // namespace

bool CreaAmbiente(const Aziende& aziende) {
    return NonDisponibile(QStringLiteral("CreaAmbiente"), aziende);
}

bool ImportaDati(const Aziende& aziende) {
    return NonDisponibile(QStringLiteral("ImportaDati"), aziende);
}

bool EsportaDati(const Aziende& aziende) {
    return NonDisponibile(QStringLiteral("EsportaDati"), aziende);
}

}  // namespace ModuloAmbiente
