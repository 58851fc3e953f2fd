#pragma once
// The start of either program, before any database is opened: what a program killed at any point
// left is settled, the runs its journals name finished or undone unless another program still runs
// them, then what each subsystem leaves where it writes taken away when nobody holds it.

#include <QStringList>

namespace avvio {

// Answers the texts for the user (each also in the log); empty when there was nothing to settle.
QStringList RiprendiInterrotti();

}  // namespace avvio
