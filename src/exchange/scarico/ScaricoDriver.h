#pragma once
// The download past its source: the record file in place (desktop) or the records of one mobile
// order in gScelteServer (server) staged in Scarico, grouped by company, line and grouping, and
// handed group by group to the order builder; last the customers of the stored orders linked.

class CDMOrdine;
class frmOrdine;

namespace scarico {

// iosXml: the records came from the mobile device's choices file, which writes 54-byte records,
// so they are never read as the serial receiver's records whatever the terminal type.
void ScaricoRecord(frmOrdine& finestra, bool iosXml, const CDMOrdine* ordineServer);

}  // namespace scarico
