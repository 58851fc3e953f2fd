#include "base/CLog.h"

#include "platform/Clock.h"
#include "platform/Codec1252.h"
#include "platform/ModoFile.h"
#include "platform/Paths.h"
#include "platform/Vb.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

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
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        platform::ModoFile::Applica(f, modo);
        f.write(riga);  // one write: a line is either whole in the file or not there
        f.close();
    }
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
