/*
 * Sorts failures of several origins (database exceptions, errno values, libzip and curl codes)
 * into one small set of kinds, and turns a kind into a translated clause. The classifying
 * functions neither log nor word anything: Parole does the wording, while Motivo and MotivoErrno
 * log the raw detail first and then return the words. The zip and folder classifiers lean on
 * GuastoErrno when a system error is there to explain the failure.
 */
#include "base/Motivo.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "platform/dao/Dao.h"

#include <curl/curl.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace frame {

Guasto GuastoDi(const std::exception& e) {
    const auto* d = dynamic_cast<const dao::Error*>(&e);
    // The pointer form of dynamic_cast gives null for a foreign exception instead of throwing.
    if (!d) return Guasto::Altro;
    switch (d->number()) {
        case 3035:
            return Guasto::DiscoPieno;
        case dao::errReadOnlyDatabase:
            return Guasto::NonScrivibile;
        case dao::errUnrecognizedFormat:
            return Guasto::ArchivioDanneggiato;
        case dao::errCantOpenFile:
        case dao::errCantFindFile:
            return Guasto::NonApribile;
        case dao::errLocked:
        case dao::errLockedByUser:
            return Guasto::Occupato;
        case 3043:
            return Guasto::ErroreDisco;
        // This number alone doesn't tell the cause, so the description decides. The match is
        // case-sensitive, and a text without "disk full" counts as a disk error.
        case dao::errTransactionLost:
            // The engine gave the transaction up; the layer names the cause it met.
            return d->description().contains(QLatin1String("disk full")) ? Guasto::DiscoPieno : Guasto::ErroreDisco;
        default:
            return Guasto::Altro;
    }
}

Guasto GuastoErrno(int e) {
    switch (e) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // the file at the size limit of the process: no more room, as on a full disk
            return Guasto::DiscoPieno;
        case EROFS:
        case EACCES:
        case EPERM:
            return Guasto::NonScrivibile;
        case EIO:
            return Guasto::ErroreDisco;
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
            return Guasto::NonApribile;
        case EBUSY:
        case EWOULDBLOCK:
            return Guasto::Occupato;
        default:
            return Guasto::Altro;
    }
}

// Asks the file system in a fixed order, and the first match wins: read-only mount, free space,
// write permission. When none of them explains the failure, it is put down to the disk itself.
Guasto GuastoCartella(const QString& cartella) {
    // A folder that could not be made is told by the nearest one that is there.
    QString esistente = QDir::cleanPath(cartella);
    // With only /a present, /a/b/c steps to /a/b and then to /a. The second test ends the climb at
    // the root, whose parent is itself.
    while (!QFileInfo(esistente).isDir() && QFileInfo(esistente).dir().path() != esistente)
        esistente = QFileInfo(esistente).dir().path();
    const QByteArray c = QFile::encodeName(esistente);
    struct statvfs fs {};
    // If statvfs fails, the permission test below still gives an answer.
    if (::statvfs(c.constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return Guasto::NonScrivibile;
        // Less than a page left is a full disk: nothing more of a file goes in.
        if (fs.f_bavail * fs.f_frsize < 4096) return Guasto::DiscoPieno;
    }
    // errno must be read straight after the failed access(), before another call can change it.
    if (::access(c.constData(), W_OK) != 0) return GuastoErrno(errno);
    return Guasto::ErroreDisco;
}

Guasto GuastoZip(int zip, int sistema) {
    switch (zip) {
        // Damaged content is settled by libzip's code alone; sistema isn't looked at.
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_EOF:
        case ZIP_ER_ZLIB:
            return Guasto::ArchivioDanneggiato;
        case ZIP_ER_RDONLY:
            return Guasto::NonScrivibile;
        case ZIP_ER_NOENT:
            return Guasto::NonApribile;
        case ZIP_ER_OPEN:
        case ZIP_ER_TMPOPEN:
        case ZIP_ER_WRITE:
        case ZIP_ER_CLOSE:
        case ZIP_ER_RENAME:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_REMOVE: {
            // These codes tell which step failed, and the system error tells why: ZIP_ER_WRITE
            // with ENOSPC gives DiscoPieno. An errno that GuastoErrno doesn't list, 0 included,
            // becomes ErroreDisco rather than the vaguer Altro.
            const Guasto g = GuastoErrno(sistema);
            return g == Guasto::Altro ? Guasto::ErroreDisco : g;
        }
        default:
            return Guasto::Altro;
    }
}

Guasto GuastoPosta(int curl) {
    switch (curl) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_WEIRD_SERVER_REPLY:
            return Guasto::Collegamento;
        case CURLE_LOGIN_DENIED:
            return Guasto::Credenziali;
        // curl could not read the local data it was to send, so the server isn't blamed.
        case CURLE_READ_ERROR:
            return Guasto::NonApribile;
        default:
            return Guasto::Altro;
    }
}

// The switch has no default: a new kind needs its own case, or p reaches the translation empty.
QString Parole(Guasto g) {
    QString p;
    switch (g) {
        case Guasto::DiscoPieno:
            p = QStringLiteral("il disco e' pieno");
            break;
        case Guasto::NonScrivibile:
            p = QStringLiteral("la cartella o il file non si possono scrivere");
            break;
        case Guasto::ArchivioDanneggiato:
            p = QStringLiteral("l'archivio e' danneggiato");
            break;
        case Guasto::NonApribile:
            p = QStringLiteral("l'archivio non si puo' aprire");
            break;
        case Guasto::Occupato:
            p = QStringLiteral("l'archivio e' occupato da un altro programma");
            break;
        case Guasto::ErroreDisco:
            p = QStringLiteral("il disco non ha accettato la scrittura");
            break;
        case Guasto::Collegamento:
            p = QStringLiteral("il server non risponde o rifiuta il collegamento");
            break;
        case Guasto::Rifiutato:
            p = QStringLiteral("il server ha rifiutato la richiesta");
            break;
        case Guasto::Credenziali:
            p = QStringLiteral("il server ha rifiutato l'utente o la password");
            break;
        case Guasto::Altro:
            p = QStringLiteral("errore imprevisto");
            break;
    }
    return ModuleMain::TraduciTesto(p);
}

// The exception's own text goes only to the log; the caller gets just the generic clause.
QString Motivo(const QString& modulo, const QString& procedura, const std::exception& e) {
    if (const auto* d = dynamic_cast<const dao::Error*>(&e))
        Log(modulo, procedura, QStringLiteral("ERRORE %1 : %2").arg(d->number()).arg(d->description()));
    else
        Log(modulo, procedura, QStringLiteral("ERRORE : %1").arg(QString::fromUtf8(e.what())));
    return Parole(GuastoDi(e));
}

// An errno carries no text of its own, so the caller supplies the line to log; e only picks the
// words.
QString MotivoErrno(const QString& modulo, const QString& procedura, int e, const QString& testo) {
    Log(modulo, procedura, testo);
    return Parole(GuastoErrno(e));
}

}  // namespace frame
