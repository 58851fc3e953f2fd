/*
 * Answers questions about the machine and looks after private work folders that carry their
 * owner's process id in the name. privateFolderPattern writes the id, and
 * removeAbandonedPrivateFolders reads it back and asks processRuns about it, so the two name
 * formats must change together.
 */
#include "platform/System.h"

#include "platform/Vb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

#include <cerrno>
#include <climits>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform::System {

QString tempPath() {
    QString p = QDir::tempPath();
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}

QString privateFolderPattern(const QString& prefix) {
    return tempPath() + u"%1-%2-XXXXXX"_s.arg(prefix).arg(QCoreApplication::applicationPid());
}

// Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but may not
// be signalled. For kill, zero and negative ids stand for groups of processes, and an id above
// INT_MAX wouldn't survive the cast.
bool processRuns(qint64 pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int removeAbandonedPrivateFolders(const QString& prefix) {
    const QRegularExpression nome(u"^%1-(\\d+)-[^/]+$"_s.arg(QRegularExpression::escape(prefix)));
    const QDir cartella(QDir::tempPath());
    int rimosse = 0;
    for (const QFileInfo& fi :
         cartella.entryInfoList({prefix + u"-*"_s}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (fi.isSymLink() || fi.ownerId() != ::getuid()) continue;
        // The wildcard for the prefix "ab" also lists "ab-cd-12-x1Y2z3"; this pattern wants digits
        // right after the prefix and passes it over.
        const auto m = nome.match(fi.fileName());
        if (!m.hasMatch()) continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        if (!ok || pid == QCoreApplication::applicationPid() || processRuns(pid)) continue;
        if (QDir(fi.filePath()).removeRecursively()) ++rimosse;
    }
    return rimosse;
}

QChar decimalSeparator() {
    return vb::locale().decimal;
}

QChar thousandsSeparator() {
    return vb::locale().thousands;
}

QString userName() {
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty()) u = qEnvironmentVariable("LOGNAME");
    return u;
}

QString computerName() {
    return QSysInfo::machineHostName();
}

QSize screenSize() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) return s->size();
    }
    return QSize(800, 600);
}

}  // namespace platform::System
