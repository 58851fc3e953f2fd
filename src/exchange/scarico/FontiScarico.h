#pragma once
// The desktop sources of order choices and their conversion into the record file: the mobile
// device's choices file, the Denso terminal's fixed-column text file and the Palm devices'
// comma-separated order files. Each conversion works on a working record and host paths, so it
// runs without the order window; the entry points of Scarico.h hand it the window's record.

#include "orders/Scarico.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class frmOrdine;

namespace scarico {

// A line a source did not turn into a record, and why. Never silent: each is logged and the
// desktop user gets one warning listing them.
struct RigaRifiutata {
    int numero = 0;  // line of the source file, from 1
    QString testo;
    QString motivo;
};

struct EsitoFonte {
    bool letto = false;  // the source file was opened and the record file written
    int scritti = 0;     // records written
    QList<RigaRifiutata> rifiutate;
    QString errore;  // why the conversion stopped early, if it did
    bool nonScritto = false;  // the record file could not be written whole: none of it is there
};

// A whole number of the source (blanks around allowed, nothing else): no value when it is not one,
// so a bad field is never taken as 0 or as the line before's.
std::optional<qint32> LeggiIntero(const QString& testo);
// A price: blank is 0; otherwise a number as the exchange files write them (one decimal mark,
// comma or point), rounded half to even to a whole number.
std::optional<qint32> LeggiPrezzo(const QString& testo);

// One Denso line into the record; false (record unchanged) with the reason when refused.
bool RigaDensoInRecord(const QString& riga, RecordR5& record, QString& motivo);
// One Palm line into a cleared record; false (record unchanged) with the reason when refused.
bool RigaPalmInRecord(const QString& riga, RecordR5& record, QString& motivo);

// The conversions, from a source file into the record file (host paths).
EsitoFonte ConvertiSceltaXml(RecordR5& lavoro, const QString& scelta, const QString& recordFile);
EsitoFonte ConvertiDenso(RecordR5& lavoro, const QString& denso, const QString& recordFile);
EsitoFonte ConvertiPalm(RecordR5& lavoro, const QString& palm, const QString& recordFile);

// Logs each refused line and shows the user one warning naming them; nothing when none.
void AvvisaRifiutate(const QString& fonte, const EsitoFonte& esito);

// A transfer that failed: logged, and the user told why.
void AvvisaErrore(const QString& procedura, const QString& errore);

// Receives the Denso terminal's order file into the path through the transfer window; answers
// the path, or an empty text when nothing was received (the user has been told why).
QString UploadFileDenso(frmOrdine& finestra, const QString& percorso);

// ------------------------------------------------------------------ Palm files
// "c:\sincro palmare\export" on the host, made when missing.
QString CartellaPalm();
// The operator part of a Palm order file's name.
QString OperatorePalm(const QString& nomeFile);
// One item text per order file of the export folder: name|operator|dd/mm/yyyy hh:mm|full path.
QStringList ElencoOrdiniPalm();
// The Palm file the last terminal download chose (host path), empty when none.
QString FilePalmScelto();

}  // namespace scarico
