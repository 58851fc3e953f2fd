#pragma once
// The download past its source: the record file in place (desktop) or the records of one mobile
// order in gScelteServer (server) staged in Scarico, grouped by company, line and grouping, and
// handed group by group to the order builder; last the customers of the stored orders linked.

#include <QString>

#include <functional>

class CDMOrdine;
class frmOrdine;

namespace scarico {

// iosXml: the records came from the mobile device's choices file, which writes 54-byte records,
// so they are never read as the serial receiver's records whatever the terminal type.
void ScaricoRecord(frmOrdine& finestra, bool iosXml, const CDMOrdine* ordineServer);

// Who builds the order of each group handed over: empty, the order builder ScaricoNewOdl. The
// tests of the grouping alone put their own, so they don't depend on what a group's rows build.
using CostruttoreOrdine = std::function<void(frmOrdine&, const CDMOrdine*)>;
void ImpostaCostruttoreOrdine(CostruttoreOrdine costruttore);

// Tests: called at the download's steps "ricevuto" (the source has written the record file) and
// "accantonato" (the file is set aside, nothing staged yet), so a test can end the process there.
void ImpostaArrestoPerTest(std::function<void(const QString&)> arresto);

}  // namespace scarico
