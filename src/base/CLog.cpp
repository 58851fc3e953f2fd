#include "base/CLog.h"

#include "platform/Clock.h"
#include "platform/Codec1252.h"
#include "platform/ModoFile.h"
#include "platform/Paths.h"
#include "platform/Vb.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString testoValore(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? u"True"_s : u"False"_s;
        case QMetaType::Double:
        case QMetaType::Float:
            return vb::CStr(v.toDouble());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return vb::CStr(v.toLongLong());
        case QMetaType::QDateTime:
            return vb::Format(v.toDateTime(), u"General Date"_s);
        case QMetaType::QDate:
            return vb::Format(v.toDate(), u"Short Date"_s);
        default:
            return v.toString();
    }
}

// Appends the bytes in one go, or leaves the file as it was: a cut line is taken back. Answers
// why not, empty when every byte is in the file.
QString Accoda(const QString& file, const QByteArray& riga, mode_t modo) {
    const QByteArray nome = QFile::encodeName(file);
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, modo);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    struct stat prima {};
    const bool misurato = ::fstat(fd, &prima) == 0;
    // The mode of the files' rule, as every file the programs write gets it.
    if (misurato && (prima.st_mode & 0777) != modo) ::fchmod(fd, modo);
    qsizetype scritti = 0;
    int errore = 0;
    while (scritti < riga.size()) {
        const ssize_t n = ::write(fd, riga.constData() + scritti, size_t(riga.size() - scritti));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            errore = n < 0 ? errno : EIO;
            break;
        }
        scritti += n;
    }
    if (errore != 0 && scritti > 0 && misurato) {
        // Only the piece of this line: a line another program appended meanwhile stays.
        struct stat dopo {};
        if (::fstat(fd, &dopo) == 0 && dopo.st_size == prima.st_size + scritti) {
            while (::ftruncate(fd, prima.st_size) != 0 && errno == EINTR) {
            }
        }
    }
    if (::close(fd) != 0 && errore == 0 && errno != EINTR) errore = errno;
    return errore == 0 ? QString() : QString::fromLocal8Bit(std::strerror(errore));
}

// For each log file: the lines it could not take since it last took one, and the reason last told.
struct Mancate {
    QString motivo;
    qint64 righe = 0;
};

QMutex gMancateMutex;

Mancate& Perse(const QString& file) {
    static QHash<QString, Mancate> perFile;
    return perFile[file];
}

}  // namespace

QString CLog::Riga(const QDateTime& momento, const QString& logMessage, const QVariantList& otherString) {
    QString riga = u"["_s + vb::Format(momento, u"General Date"_s) + u"] : "_s;
    for (const QVariant& v : otherString) {
        if (!v.isValid()) continue;
        riga += testoValore(v) + u" - "_s;
    }
    return riga + logMessage;
}

void CLog::AddToLog(const QString& logMessage, const QVariantList& otherString) {
    if (fileName.isEmpty()) return;
    const QString file = platform::Paths::toHost(fileName);
    const QByteArray riga = platform::Codec1252::encode(
        Riga(platform::Clock::instance().now(), logMessage, otherString) + u"\r\n"_s);
    const mode_t modo = platform::ModoFile::Per(file);
    QMutexLocker lock(&gMancateMutex);
    Mancate& perse = Perse(file);
    QByteArray righe = riga;
    if (perse.righe > 0)
        righe.prepend(platform::Codec1252::encode(
            Riga(platform::Clock::instance().now(),
                 QStringLiteral("%1 righe del registro non scritte (%2)").arg(perse.righe).arg(perse.motivo), {}) +
            u"\r\n"_s));
    const QString motivo = Accoda(file, righe, modo);
    if (motivo.isEmpty()) {
        perse.righe = 0;
        perse.motivo.clear();
    } else {
        ++perse.righe;
        // The service manager's journal hears it once for each reason, with the first line missed.
        if (motivo != perse.motivo) {
            perse.motivo = motivo;
            std::fprintf(stderr, "%s\n",
                         QStringLiteral("Il registro della sessione '%1' non si puo' scrivere (%2): le sue righe "
                                        "mancano finche' non torna scrivibile. Riga non scritta: %3")
                             .arg(file, motivo, Riga(platform::Clock::instance().now(), logMessage, otherString))
                             .toLocal8Bit()
                             .constData());
            std::fflush(stderr);
        }
    }
    lock.unlock();
    RuotaLog(file);
}

// The file goes aside by a rename, which replaces an older backup at once; when the rename is
// refused the file stays as it is and the next line tries again, so no line is ever lost.
void CLog::RuotaLog(const QString& file) {
    if (MaxFileSize <= 0) return;
    const QFileInfo fi(file);
    if (!fi.exists() || fi.size() <= MaxFileSize) return;
    const QString backup = platform::Paths::toHost(fileName + u".bak"_s);
    std::rename(QFile::encodeName(file).constData(), QFile::encodeName(backup).constData());
}
