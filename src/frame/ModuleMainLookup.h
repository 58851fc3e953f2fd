#pragma once
// Look-ups that windows and loaders of other subsystems share.

#include <QString>

class QWidget;

namespace dao {
class Database;
}

namespace ModuleMain {

// The sales area of an agent, else of its zone (the zone given, else the agent's first two
// characters), from AreeVenditaAgenteZona of the database given (the current company's): the
// area's two characters padded with blanks to 7. Empty without a handle or without a match; 7
// blanks when the table can't be read or the area is Null.
QString AreaVenditaAgenteZona(dao::Database* db, const QString& agente, const QString& zona);

// Selects the first entry of a QComboBox or QListWidget (any QListView) that begins with the
// text, ignoring case, and answers its index; -1 when none does (the selection stays) or when
// the control is of another kind.
int SelezionaVoceLista(QWidget* controllo, const QString& testo);

// The name of a terminal operator (Operatori of the terminal database), trimmed; empty when the
// code is missing or the database can't be read.
QString NominativoOperatore(const QString& codice);

}  // namespace ModuleMain
