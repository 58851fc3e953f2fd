#pragma once
// The frame every mobile master-data document and the order document are written with: one
// document open at a time, written line by line as UTF-8 with CR LF endings, a running count of
// the lines that open or hold an element, the escaping of values and the document header.
//
// Use: n = ApriFileXML(path); ScriviRigaXML(n, ...) for every line; ChiudiFileXML(n) tells whether
// every line reached the file. ContatoreElementi, ErroreSezione and TimestampDocumento describe
// the document being written; the drivers set them back before each document.

#include <QString>
#include <QVariant>

#include <vector>

namespace ModuloArchivi {

// Lines counted by ScriviRigaXML since a driver last set it to 0.
extern qint32 ContatoreElementi;
// Set by a section writer that met an error; the driver then publishes the document marked ".err".
extern bool ErroreSezione;
// "yyyymmddhhmmss" of the document's header; the sections repeat it in their own Timestamp.
extern QString TimestampDocumento;
// The KALMIR code of the mobile company, trimmed and escaped; names the two-level documents.
extern QString DittaDocumento;
// Running number of the colour rows written, source of the "B" colour barcodes; never set back
// while the program runs.
extern qint32 ContatoreColori;

// The value as text with letters, digits and , . : ; % @ = kept, / > < ? & ' + - written as
// character references and every other character (blanks, accented letters, quotes, controls)
// as one blank. Null and texts past 32,767 characters give the empty text.
QString XmlEscape(const QVariant& valore);
// A database value as text: numbers in the regional form, null as the empty text (not trimmed).
QString TestoValore(const QVariant& valore);
// A value the documents write as it is: every character kept but the five XML reserves itself
// (& < > " ') as character references; control characters XML cannot carry become blanks.
QString XmlTesto(const QString& valore);

// Creates the document anew at a host path (its folder must exist) under the lowest free file
// number; 0 when it cannot be created.
int ApriFileXML(const QString& percorsoHost);
// Writes one line (the text and CR LF, UTF-8) and counts it unless it begins with "</". A line
// that cannot be written is lost; ChiudiFileXML then answers false.
void ScriviRigaXML(int numeroFile, const QString& testo);
// Closes the document; true when it was open and every line reached the disk.
bool ChiudiFileXML(int numeroFile);

// The Codice and Descrizione lines of the header for a company of the program (two characters)
// from table Aziende of the configuration database; sets DittaDocumento. With codiceKalmir the
// Codice is the KALMIR code, else the company code as two digits. A company missing from Aziende
// writes nothing and leaves DittaDocumento as it was; the answer says whether the row was read.
bool ScriviAziendaXML(int numeroFile, const QString& azienda, bool codiceKalmir);
// Header of the two-level documents: company lines, a new TimestampDocumento and its line, then
// the active fair's acronym.
bool ScriviTestataXML(int numeroFile, const QString& azienda, bool codiceKalmir);
// Sets DittaDocumento from Aziende without writing; false when the company has no row.
bool LeggiDittaKalmir(const QString& azienda);
// A new TimestampDocumento from the program's clock.
void NuovoTimestampDocumento();
// The active fair's acronym trimmed and escaped; empty when there is no active fair.
QString SiglaFieraAttiva();

// Sorts the first `conta` values into descending order, equal values keeping their places.
void OrdinaDecrescente(std::vector<int>& valori, int conta);
// The folder part of a Windows path up to and including its last backslash; "" without one.
QString CartellaDelPercorso(const QString& percorso);

// True when the text compares greater than a single blank (so neither empty nor " ").
bool Presente(const QString& testo);

// Puts the module state back to its start values and closes any document left open (tests).
void AzzeraStatoXML();

}  // namespace ModuloArchivi
