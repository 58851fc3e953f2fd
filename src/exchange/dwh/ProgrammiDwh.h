#pragma once
// The conversation with the host's extract programs and the whole update run.

#include "exchange/dwh/LineaHost.h"

#include <QString>

#include <functional>

namespace DwhNT {

constexpr quint16 kPortaDwh = 7400;

// The line of this run; null when none is open.
LineaHost* SocketDwh();
// Tests and the bench shorten the waits and move the port.
void ImpostaLineaPerTest(TempiLinea tempi, quint16 porta);
TempiLinea TempiDwh();
quint16 PortaDwh();

// The field of ParametriDwh (or the host address) whose value may not go to the host, named as
// the parameter file names it; empty when every field the run sends is sound. The customer range
// must not run backwards (then c_clientea is named) and C_Da is a date, day, month and year in six
// digits. soloDalFile: only the fields the window Param takes from the file as they are (not the
// season it lets the user choose, nor the fiscal year a lists-only run does not send).
QString CampoNonValidoDwh(bool soloDalFile = false);
// The same fault in the user's words, naming the field as the window Param captions it, and that
// nothing was sent; empty when every field is sound.
QString ParametriDwhNonValidi(bool soloDalFile = false);

// Sends RigaDaInviare, receives the reply into RigaDwh; false (and a line in "dwh.log") when
// either fails. After a failure nothing more goes to the host in this run: the run ends.
bool InviaRiceviRiga();
// Its two halves: RigaDwh blanked and RigaDaInviare sent; one reply received into RigaDwh.
bool InviaRiga();
bool RiceviRiga();

void EseguiDWX010();
void EseguiDWX020();
void EseguiDWX021();
void EseguiDWX022();
void EseguiDWXDIF();

// One query on the host's SQL tool over the open line: result rows become list entries, the code
// right-aligned in five characters, a blank, the description. True when the output ended with
// "@ec". The host file of the result has a random suffix, so two queries never share it.
bool EseguiQueryRemota(LineaHost& linea, const QString& ditta, const QString& query, QStringList* voci);
// The season query of the parameters window.
extern const char* const kQueryStagioni;

// One whole update of the warehouse database of DatabaseDwh, as RicaricaTutto and SoloListini say.
// All or nothing: a run that does not reach its end (the line dropped or silent, a write failing,
// the user stopping it, the process killed) leaves the data as they were, with the reload marker
// of errori standing, and a box names the program and the step where it stopped.
void AggiornaDataWareHouse();
// The reload-marker row a run leaves while under way (errori.errore): the data are those of the
// last update that finished.
extern const char* const kAggiornamentoNonConcluso;
// Asks the run under way to stop at its next wait or line.
void InterrompiAggiornamento();

// The file transfer at the end of a run: no peer is known for it, so the default says so in the
// session log. Replaceable for a host that takes files.
using InvioFileDwh = std::function<void(LineaHost&, const QString& locale, const QString& remoto)>;
void ImpostaInvioFile(InvioFileDwh invio);

// Called about every quarter second during a run (the wait window repaints itself); empty: none.
void ImpostaSegnoDiVita(std::function<void()> f);

// The line, its waits, port and file transfer as at start.
void RipristinaLinea();

}  // namespace DwhNT
