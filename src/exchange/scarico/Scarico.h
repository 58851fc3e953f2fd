#pragma once
// The order download: order choices that were not typed into the order window (serial receiver,
// Denso and Palm terminals, the mobile device's choices file, the server's uploaded mobile orders)
// become r5 records, are staged in Scarico, grouped, and built into orders on the order window.

#include "orders/Scarico.h"

#include <QString>
#include <QStringList>

class CDMOrdine;
class frmOrdine;

namespace scarico {

// ------------------------------------------------------------------ places
// The record file the sources write and the driver reads ("c:\windows\r5.dat"), the one a
// source may leave in the program folder, and the staging database (terminal.mdb, or
// terminalsrv.mdb in the server program) of the data folder. Host paths.
QString PercorsoR5();
QString PercorsoR5Programma();
QString PercorsoStaging();
// Where the Denso transfer program's file is received ("c:\r5.dat"); it is written beside it under
// the same name and ".part" first.
QString PercorsoDenso();
// The file whose system lock the Denso transfer holds, it and every program it starts, for as
// long as one may run on this station's port ("c:\densotrasf.lck").
QString PercorsoTrasferimentoDenso();

// ------------------------------------------------------------------ driver and customer links
// The one road from order choices to orders. Desktop: ordineServer null, the source chosen by the
// settings or (iosXml) the choices file. Server: the records of gScelteServer for that order.
void ScaricoOrdine(frmOrdine& finestra, bool iosXml, const CDMOrdine* ordineServer);
// Records the customers of the download (finestra.Scarico.ClientiScarico) as one group.
void CollegamentoAnaGrafici(frmOrdine& finestra);

// ------------------------------------------------------------------ order builder
// Builds the order of the current group (gRigheScarico, the download state, the current company
// and line) on the window; saves and prints it in the server program.
void ScaricoNewOdl(frmOrdine& finestra, const CDMOrdine* ordineServer);
// The bookkeeping of an order of the current group that an earlier download stored, for the
// customer code it was stored with: the customer links and the reference customer as if built now.
void OrdineGiaRegistrato(frmOrdine& finestra, const QString& cliente);
// The confirmation the server prints for a stored mobile order: the copies the order asks for,
// else the settings' (at least one; 0 when the settings store without printing), with prices
// as the order says ("SI"/"NO"), else as the settings say.
struct ConfermaServer {
    int copie = 0;
    bool prezzi = false;
};
ConfermaServer ConfermaOrdineServer(const CDMOrdine& ordine);
// Colour type and cost code of a line's colour, or two blanks; missing colours go to
// finestra.Scarico.ColoriInesistenti.
QString ScaricoCntColore(frmOrdine& finestra, const QString& articolo, const QString& colore);

// ------------------------------------------------------------------ sources
// Field n (from 1) of a comma-separated line.
QString EstraiCampoCSV(const QString& riga, int n);
// Upper-cased element name and value of one line; each left unchanged when not found.
void ParseXML(const QString& rigaXML, QString& tag, QString& campo);
// The mobile device's choices file into the record file.
void ScriviXmlR5(frmOrdine& finestra);
// The source the settings name (terminal type 1 serial, 2/4 Denso, 3 Palm) into the record
// file. False when the download must end at once (nothing received).
bool RiceviDaTerminale(frmOrdine& finestra, const QString& tipoTerminale);
// What a Denso transfer handed over and a killed download did not convert, with this station's
// note of a reception: converted into the record file before anything new is received. False,
// with the reason, when it is there and could not be converted: nothing may be received over it.
bool RiprendiDenso(frmOrdine& finestra, const QString& tipoTerminale, QString& errore);
// A file of the Denso transfer waits to be converted (terminal types 2 and 4), or a transfer may
// still run.
bool DensoLasciato(const QString& tipoTerminale);
// A Denso transfer program may still run on this station's port (terminal types 2 and 4): the
// user is told, and the download takes up nothing and receives nothing.
bool DensoInTrasferimento(const QString& tipoTerminale);
// Deletes the Palm file the last download chose, if any (the driver's clean-up).
void EliminaFilePalmScelto();

}  // namespace scarico
