/*
 * Gives the history and activation functions a typed face: fair numbers and modes are turned into
 * text, handed to the overloads that take strings, and the textual outcome is turned back into an
 * Esito. The string arguments select those other overloads, so the calls do not recurse.
 */
#include "setup/Modulo_Conf.h"

namespace Modulo_Conf {

namespace {

// Compares with the names Testo produces, so both directions share one spelling. An unknown text
// becomes the caller's own failure value, never OK. A new Esito must be added to this list as well
// as to the switch.
Esito DaTesto(const QString& testo, Esito fallimento) {
    for (Esito e : {Esito::OK, Esito::ERRORE_STORIA, Esito::ERRORE_ATTIVAZIONE})
        if (testo == Testo(e)) return e;
    return fallimento;
}

}  // namespace

QString Testo(Esito esito) {
    switch (esito) {
        case Esito::OK:
            return QStringLiteral("OK");
        case Esito::ERRORE_STORIA:
            return QStringLiteral("ERRORE_STORIA");
        case Esito::ERRORE_ATTIVAZIONE:
            return QStringLiteral("ERRORE_ATTIVAZIONE");
    }
    return {};
}

QString Testo(ModalitaStoria modalita) {
    return modalita == ModalitaStoria::NUOVAFIERA ? QStringLiteral("NUOVAFIERA") : QStringLiteral("ATTIVAZIONE");
}

Esito StoricizzaManifestazioneAttiva(qint32 manifestazione, ModalitaStoria modalita) {
    return DaTesto(StoricizzaManifestazioneAttiva(QString::number(manifestazione), Testo(modalita)),
                   Esito::ERRORE_STORIA);
}

Esito AttivaManifestazioneStoricizzata(qint32 manifestazione) {
    return DaTesto(AttivaManifestazioneStoricizzata(QString::number(manifestazione)), Esito::ERRORE_ATTIVAZIONE);
}

QStringList DatabaseInUsoStoricizzazione(qint32 manifestazione, ModalitaStoria modalita) {
    return DatabaseInUsoStoricizzazione(QString::number(manifestazione), Testo(modalita));
}

QStringList DatabaseInUsoAttivazione(qint32 manifestazione) {
    return DatabaseInUsoAttivazione(QString::number(manifestazione));
}

QStringList ImpedimentiAttivazione(qint32 manifestazione) {
    return ImpedimentiAttivazione(QString::number(manifestazione));
}

}  // namespace Modulo_Conf
