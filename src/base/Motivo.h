#pragma once
// A failure in words the user can act on. The engine's, the system's, libzip's and curl's own
// texts name files by their host paths and speak English: they go to the session log, and the box
// or report says what kind of fault it was (a full disk, a folder that takes no writes, a damaged
// archive, a database that does not open) in the user's language. Every road that tells a failure
// takes its words from here, so that one fault reads the same whatever road met it.

#include <QString>

#include <exception>

namespace frame {

enum class Guasto {
    DiscoPieno,
    NonScrivibile,        // a read-only disk, a folder or file without write permission
    ArchivioDanneggiato,  // not a database, a cut or broken archive
    NonApribile,          // a database or file that does not open
    Occupato,             // held by another program
    ErroreDisco,          // a read or write the disk refused (a failing disk, a file-size limit)
    Collegamento,         // a server that does not answer or refuses the connection
    Rifiutato,            // a server that answered and refused what it was asked
    Credenziali,          // a server that refused the user name or the password
    Altro,
};

// The kind of a failure: a dao::Error by its number, anything else as Altro.
Guasto GuastoDi(const std::exception& e);
// A system error number (errno), as WholeFile::error() gives it.
Guasto GuastoErrno(int e);
// A write into the folder that failed without its system error at hand, told by the state of
// the folder's disk now: full, read-only, or not writable for this user.
Guasto GuastoCartella(const QString& cartella);
// libzip's error code (ZIP_ER_*) and the system error it carries.
Guasto GuastoZip(int zip, int sistema);
// curl's result code (CURLE_*).
Guasto GuastoPosta(int curl);

// The words of the kind, in the user's language: a clause that follows a colon ("il disco e'
// pieno").
QString Parole(Guasto g);

// The words of the failure; its own text, paths and all, is logged once under modulo/procedura.
QString Motivo(const QString& modulo, const QString& procedura, const std::exception& e);
QString MotivoErrno(const QString& modulo, const QString& procedura, int e, const QString& testo);

}  // namespace frame
