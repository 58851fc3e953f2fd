#pragma once
// The firm switches: a few firms get their own behaviour, known by the start of the company's
// name ("DRAVIN", "GRELDANO", ...).

#include <QString>

namespace model {

// The company's name, upper-cased and not trimmed, begins with a firm's name (given in upper
// case). False for a company that is not there or when the companies cannot be read.
bool Ditta(const QString& codiceAzienda, const QString& prefisso);
// The same for the current company (gAziendaCorrente).
bool DittaCorrente(const QString& prefisso);

}  // namespace model
