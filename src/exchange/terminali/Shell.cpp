/*
 * Runs an external program to its end and sorts the outcome into one Esito, with an Italian
 * message whenever it did not succeed. The path is checked first, so a bad one returns with
 * avviato still false and codice at -1. It also cuts a text at its first NUL.
 */
#include "exchange/terminali/Shell.h"

#include <QDir>
#include <QFileInfo>

namespace Shell {

Esito EseguiComandoEAttendi(const QString& programma, const QStringList& argomenti, int attesaMs,
                            const std::function<bool()>& interrompi) {
    Esito esito;
    const QFileInfo info(programma);
    const QString nome = QDir::toNativeSeparators(programma);
    if (programma.isEmpty() || !QDir::isAbsolutePath(programma)) {
        esito.errore = QStringLiteral("Il programma '%1' non e' indicato con un percorso completo.").arg(nome);
        return esito;
    }
    if (!info.isFile() || !info.isExecutable()) {
        esito.errore = QStringLiteral("Il programma '%1' non esiste o non e' eseguibile.").arg(nome);
        return esito;
    }
    // The process call gets a wait of at least 0 and a callable in every case: without interrompi,
    // one that never asks for the end.
    const platform::ProcessResult r =
        platform::Process::run(programma, argomenti, QString(), attesaMs < 0 ? 0 : attesaMs,
                               interrompi ? interrompi : std::function<bool()>([] { return false; }));
    esito.avviato = r.started;
    esito.scaduto = r.timedOut;
    esito.interrotto = r.ended;
    esito.codice = r.exitCode;
    esito.riuscito = r.ok();
    // The first matching cause gives the message, so the order matters: a program ended on request
    // or by the timeout is reported as such before its crash flag or exit code is looked at. The
    // seconds are rounded up, so 1500 ms reads as 2.
    if (!r.started)
        esito.errore = QStringLiteral("Impossibile avviare il programma '%1': %2").arg(nome, r.errorText);
    else if (r.ended)
        esito.errore = QStringLiteral("Il programma '%1' e' stato interrotto.").arg(nome);
    else if (r.timedOut)
        esito.errore = QStringLiteral("Il programma '%1' non e' terminato entro %2 secondi ed e' stato chiuso.")
                           .arg(nome)
                           .arg((attesaMs + 999) / 1000);
    else if (r.crashed)
        esito.errore = QStringLiteral("Il programma '%1' si e' chiuso in modo anomalo.").arg(nome);
    else if (r.exitCode != 0)
        esito.errore = QStringLiteral("Il programma '%1' e' terminato con il codice %2.").arg(nome).arg(r.exitCode);
    return esito;
}

// "AB", NUL, "CD" gives "AB"; a NUL in first place gives the empty text, as a missing one does.
QString TroncaAlNul(const QString& testo) {
    const qsizetype nul = testo.indexOf(QChar(0));
    return nul < 0 ? QString() : testo.left(nul);
}

}  // namespace Shell
