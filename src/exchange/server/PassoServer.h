#pragma once
// The server's pass over the web server's upload folder: every uploaded order document is read,
// each of its orders stored (and printed) in the mobile company, and the file moved out of
// "Uploads": to "Elaborati" when every order is stored, to "Duplicati" unread when it repeats an
// earlier upload, to "Errati" with a text report (same name, ".txt") when an order was not stored
// for what is wrong with it. What the machine keeps from being stored (a full disk, an I/O error, a
// database or folder that cannot be opened or written, a database another program holds) leaves
// the file in "Uploads", the orders stored so far recorded, for the next pass.
//
// The server runs unattended: no box waits for anyone; what went wrong goes to the session log and
// the report.

#include <QString>
#include <QStringList>

namespace server {

// The folders of the pass under the web-server folder.
struct CartelleUpload {
    QString web;  // Windows path
    QString Uploads() const { return web + QStringLiteral("\\Uploads"); }
    QString Elaborati() const { return web + QStringLiteral("\\Elaborati"); }
    QString Duplicati() const { return web + QStringLiteral("\\Duplicati"); }
    QString Errati() const { return web + QStringLiteral("\\Errati"); }
};

// The folder of the published master-data document: the setting names the document itself, so its
// file name (an ".xml" name, in any case) is taken off; a setting without one names the folder.
QString CartellaWeb(const QString& pathApache);

// An upload's name: "Ordine", anything, ".xml", without regard to case.
bool NomeUpload(const QString& nome);
// A name that is not read: a backslash, "..", or a control character.
bool NomeSospetto(const QString& nome);

// True when the upload is set aside unread: fewer than five "_" parts, or "Elaborati" holds a file
// whose first four parts are the same (compared without regard to case) and that ends ".xml".
// elaborati is a list of the names in "Elaborati".
bool FileOrdineDuplicato(const QStringList& elaborati, const QString& nome);
// The same, listing the folder (a Windows path).
bool FileOrdineDuplicato(const QString& uploads, const QString& cartellaElaborati, const QString& nome);

// One pass. False when the configuration does not let the server run (no web folder, no mobile
// company); true otherwise.
bool executeAsServer();

// A database held by another connection: an order is tried this many times, waiting the given
// time before the second try and twice as long before each next one; then its file stays in
// "Uploads" for the next pass. Defaults: 4 tries, 1000 ms.
void ImpostaAttesaBlocco(int tentativi, int primaAttesaMs);

// Forgets the files left in "Uploads" because they could not be moved, and why the machine last
// made the pass leave uploads there, as a restart does.
void DimenticaFileTrattenuti();

// The start of a run: files held back are forgotten, the marks of confirmations an earlier run
// printed and could not mark are taken up (SegniStampa), and the next pass clears the print folder
// of what a killed print left. Every pass writes those marks first, then prints, once, the stored
// uploaded orders still owed their confirmation (stored before a crash or a stop, or their print
// failed).
void Riavvio();

// Plugs the pass into the server loop (a start of a run).
void RegistraServer();

}  // namespace server
