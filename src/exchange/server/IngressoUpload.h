#pragma once
// How the server takes a file out of "Uploads": only a regular file of the folder itself, only
// when it has not changed across a look, and only once it is a whole document. The web server
// writes an upload as it arrives, and the app may pause or open the file empty first: a file that
// is not yet a whole document stays where it is until it is, or until it has not changed for the
// waiting bound, when it is filed as failed with that reason. A symbolic link (or any other file
// that is not a regular one) is never opened: a link is removed, never what it points to, and
// the log says where it pointed.
//
// A file is read as a stream, once: the document read is kept for the pass that stores it.
//
// Use (the server pass):
//     IngressoUpload ingresso(uploadsHost, RegoleIngresso::Da(ini), nota);
//     for (const QString& nome : ingresso.Guarda(nomi))
//         if (ingresso.Intero(nome)) { CDMCordalismobile d; QString errore = ingresso.Prendi(nome, d); ... }

#include "exchange/xml/CDMCordalismobile.h"
#include "exchange/xml/XMLParserUtility.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FileINI;

namespace server {

struct RegoleIngresso {
    int intervalloMs = 1000;                // between the two looks at a file
    qint64 attesaMassimaMs = 300 * 1000;    // an unfinished file unchanged this long is filed as failed
    XMLParserUtility::Limiti limiti = XMLParserUtility::Limiti::UploadPredefinito();

    static RegoleIngresso Da(const FileINI& ini);
};

class IngressoUpload {
public:
    // uploads is a host path; nota writes a line of the session log.
    IngressoUpload(QString uploads, RegoleIngresso regole, std::function<void(const QString&)> nota);
    ~IngressoUpload();

    // Looks at each name, waits the interval, looks again: the regular files unchanged across the
    // wait, in the given order. A file that changed waits for the next pass (logged); one that is
    // not a regular file is refused (logged).
    QStringList Guarda(const QStringList& nomi);

    // Reads the file Guarda returned. False when it stays in Uploads for a later pass: not yet a
    // whole document and within the bound (logged once while it does not change), or changed while
    // read. True when the pass takes it: the reading is kept for Prendi.
    bool Intero(const QString& nome);

    // The document read (moved into documento), or why the file cannot be taken, in words: "FILE
    // NON LEGGIBILE: ..." or "FILE INCOMPLETO: ..."; empty when read. sistema tells a file the
    // machine could not read (an I/O error), which is no fault of the upload.
    QString Prendi(const QString& nome, CDMCordalismobile& documento, bool* sistema = nullptr);

private:
    struct Lettura;
    bool Leggi(const QString& nome, Lettura& l);
    void Rifiuta(const QString& nome);

    QString uploads_;
    RegoleIngresso regole_;
    std::function<void(const QString&)> nota_;
    std::unique_ptr<Lettura> tenuta_;
};

}  // namespace server
