#pragma once
// Prints that go to a printer's queue count only once the queue took them: the queue's answer is
// read, and one that refuses the job, or a print server that does not answer, is a failed print,
// said in the user's words.

#include <QString>

namespace reports {

// The user's text for a print the printer's queue refused: which printer, and what to do.
QString TestoStampanteNonAccetta(const QString& stampante);
// The user's text for a print whose print server did not answer (`stampante` empty: the default
// printer), and what to do.
QString TestoServerNonRisponde(const QString& stampante);
// The user's text for a print ended on its way to the printer because the program was asked to stop.
QString TestoStampaInterrotta();
// The user's text for the report engine's error `codice` when it is the printer's (missing,
// unreachable, silent or refusing, or a stop while it waited); empty for any other error.
QString TestoErroreStampante(int codice, const QString& stampante);

}  // namespace reports
