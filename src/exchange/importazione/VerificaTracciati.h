#pragma once
// The check of the exchange files of a medium before an import: unknown, missing and damaged
// files and half-filled compositions, without loading anything.

#include <QString>
#include <QStringList>

namespace ModuloArchivi {

// Fetches the files from the origin of the settings, checks them and, when nothing stopped the
// check, shows them in the viewer. Answers the files found (code, " - " and label of each),
// empty when the check ended before the viewer.
QStringList VerificaArchivi();

}  // namespace ModuloArchivi

namespace Funzioni {

// "Articoli con composizioni errate" at the first article of "a300" with a percentage and no
// code or a code and no percentage; empty otherwise.
QString ControllaComposizioni();

}  // namespace Funzioni
