#pragma once
// External programs the terminal loadings start, and the cut of a fixed buffer at its NUL. A
// program is named by an absolute path and given an argument vector (no shell, no search of the
// PATH); the wait is bounded and can be ended from the window, and the outcome is handed back.

#include "platform/Process.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Shell {

struct Esito {
    bool avviato = false;
    bool riuscito = false;    // ended by itself with exit code 0
    bool scaduto = false;     // killed when the wait ran out
    bool interrotto = false;  // killed because the caller asked
    int codice = -1;          // exit code when it ended by itself
    QString errore;           // why it did not succeed, in Italian, naming the program
};

// Starts the program and waits for it at most attesaMs (a negative wait counts as 0), keeping the windows drawn; `interrompi`
// is asked between slices of the wait and ends the program (with what it started) when true. A
// program that is not an absolute path of an existing file is not started.
Esito EseguiComandoEAttendi(const QString& programma, const QStringList& argomenti, int attesaMs,
                            const std::function<bool()>& interrompi = {});

// The characters before the first NUL; the empty text when there is no NUL.
QString TroncaAlNul(const QString& testo);

}  // namespace Shell
