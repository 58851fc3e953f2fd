#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <dirent.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

QMutex gRootMutex;
QString gRootOverride;

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

// The last folder of this thread that could not be listed, and why.
thread_local QString tUnlistable;

// The folder was not read to its end: nobody can say what is missing in it.
void noteUnlistable(const QString& dir, int err) {
    tUnlistable = dir + u": "_s + QString::fromLocal8Bit(std::strerror(err));
}

// The entry of `dir` whose name differs from `name` only in case; empty when there is none, and
// also when the folder cannot be listed (noted).
QString findCaseBlind(const QString& dir, const QString& name) {
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d) {
        // A folder that is not there holds nothing; one that is there and cannot be read hides it.
        if (errno != ENOENT && errno != ENOTDIR) noteUnlistable(dir, errno);
        return {};
    }
    QStringList matches;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            if (errno != 0) {
                noteUnlistable(dir, errno);
                matches.clear();
            }
            break;
        }
        const QString entry = QFile::decodeName(e->d_name);
        if (entry == u"."_s || entry == u".."_s) continue;
        if (entry.compare(name, Qt::CaseInsensitive) == 0) matches << entry;
    }
    ::closedir(d);
    if (matches.isEmpty()) return {};
    // Several spellings of one name: the first in name order, as a sorted listing gives it.
    matches.sort();
    return matches.front();
}

// Finds `name` in `dir`: the exact spelling first, then any spelling that differs only in case.
QString findEntry(const QString& dir, const QString& name) {
    if (QFileInfo::exists(dir + u'/' + name)) return name;
    return findCaseBlind(dir, name);
}

// Splits on both separators, dropping empty parts and ".", and applying ".." (never above the
// first component kept, as Windows stops at the drive's root).
QStringList components(QStringView path) {
    QStringList out;
    QString part;
    auto flush = [&] {
        if (part.isEmpty() || part == u"."_s) {
        } else if (part == u".."_s) {
            if (!out.isEmpty()) out.removeLast();
        } else {
            out.append(part);
        }
        part.clear();
    };
    for (QChar c : path) {
        if (isSeparator(c))
            flush();
        else
            part.append(c);
    }
    flush();
    return out;
}

QString joinResolved(const QString& base, const QStringList& parts, bool trailingSlash) {
    const auto finish = [trailingSlash](QString path) { return trailingSlash ? path + u'/' : path; };
    if (parts.isEmpty()) return finish(base);
    // A path that exists as spelled, or whose folder does, is what the walk below would find,
    // with one or two questions to the file system instead of one per component.
    QString parent = base;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) parent += u'/' + parts[i];
    const QString& last = parts.back();
    if (QFileInfo::exists(parent + u'/' + last)) return finish(parent + u'/' + last);
    if (parts.size() == 1 || QFileInfo::exists(parent)) {
        const QString found = findCaseBlind(parent, last);
        return finish(parent + u'/' + (found.isEmpty() ? last : found));
    }
    QString current = base;
    bool existing = true;
    for (const QString& p : parts) {
        QString name = p;
        if (existing) {
            const QString found = findEntry(current, p);
            if (found.isEmpty())
                existing = false;  // nothing below a missing folder can exist
            else
                name = found;
        }
        current += u'/' + name;
    }
    return finish(current);
}

bool isDriveLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

QString Paths::root() {
    {
        QMutexLocker lock(&gRootMutex);
        if (!gRootOverride.isEmpty()) return gRootOverride;
    }
    QString r = qEnvironmentVariable("ORVELPRO_ROOT");
    if (r.isEmpty()) {
        const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
        // The XDG rules say a relative value is to be ignored.
        if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
            r = xdg + u"/orvelpro"_s;
        else
            r = QDir::homePath() + u"/.local/share/orvelpro"_s;
    }
    return QDir::cleanPath(QDir(r).absolutePath());
}

void Paths::setRoot(const QString& root) {
    QMutexLocker lock(&gRootMutex);
    gRootOverride = root.isEmpty() ? QString() : QDir::cleanPath(QDir(root).absolutePath());
}

QString Paths::resolveCase(const QString& base, const QString& relative) {
    const bool trailing = !relative.isEmpty() && isSeparator(relative.back());
    return joinResolved(base, components(relative), trailing);
}

QString Paths::driveDir(QChar letter) {
    return resolveCase(root(), QString(letter.toLower()));
}

QString Paths::toHost(const QString& windowsPath) {
    const QString& p = windowsPath;
    const bool trailing = !p.isEmpty() && isSeparator(p.back());
    if (p.startsWith(u'/')) {
        // A host folder the settings name (the data folder, say) gets the system's Windows names
        // joined on with backslashes: those are folders below it, found as Windows finds them.
        const qsizetype barra = p.indexOf(u'\\');
        if (barra < 0) return p;
        QString base = p.left(barra);
        while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
        return joinResolved(base, components(QStringView(p).mid(barra)), trailing);
    }

    if (p.size() >= 2 && isDriveLetter(p[0]) && p[1] == u':') {
        // "C:" and "C:x" are taken from the drive's root: the program has no per-drive
        // current folder to be relative to.
        QStringList parts = components(QStringView(p).mid(2));
        parts.prepend(QString(p[0].toLower()));
        return joinResolved(root(), parts, trailing || p.size() == 2);
    }
    if (p.size() >= 2 && isSeparator(p[0]) && isSeparator(p[1])) {
        QStringList parts = components(p);
        parts.prepend(u"unc"_s);
        return joinResolved(root(), parts, trailing);
    }
    if (!p.isEmpty() && isSeparator(p[0])) {
        QStringList parts = components(p);
        parts.prepend(u"c"_s);
        return joinResolved(root(), parts, trailing);
    }
    // A relative path: the folder the program was started in, which on Windows was its own.
    QStringList parts = components(p);
    parts.prepend(u"program"_s);
    return joinResolved(root(), parts, trailing);
}

QString Paths::toWindows(const QString& hostPath) {
    const QString r = root();
    if (!hostPath.startsWith(r + u'/')) return hostPath;
    const QString rest = hostPath.mid(r.size() + 1);
    if (rest.isEmpty() || !isDriveLetter(rest[0]) || (rest.size() > 1 && rest[1] != u'/')) return hostPath;
    QString out = QString(rest[0].toUpper()) + u":\\"_s + rest.mid(2);
    out.replace(u'/', u'\\');
    return out;
}

QString Paths::asFolder(const QString& path) {
    if (path.isEmpty() || isSeparator(path.back())) return path;
    return path + (path.startsWith(u'/') ? u'/' : u'\\');
}

QString Paths::programDir() {
    return resolveCase(root(), u"program"_s);
}

QString Paths::windowsDir() {
    return toHost(u"C:\\WINDOWS"_s);
}

QString Paths::registryFile() {
    return root() + u"/registry.ini"_s;
}

QString Paths::makePath(const QString& path) {
    QString error;
    QString host = toHost(path, &error);
    while (host.size() > 1 && host.endsWith(u'/')) host.chop(1);
    // Beside a folder whose names could not be read a second one would be made.
    if (!error.isEmpty()) {
        errno = EACCES;
        return {};
    }
    if (!QDir().mkpath(host)) return {};
    return host;
}

QString Paths::toHost(const QString& windowsPath, QString* unlistable) {
    tUnlistable.clear();
    const QString host = toHost(windowsPath);
    if (unlistable) *unlistable = tUnlistable;
    return host;
}

QString Paths::unlistable(const QString& folder) {
    QString error;
    const QString host = toHost(folder, &error);
    if (!error.isEmpty()) return error;
    DIR* d = ::opendir(QFile::encodeName(host).constData());
    // Not there, or not a folder: nothing hidden in it.
    if (!d) return errno == ENOENT || errno == ENOTDIR ? QString() : host + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
    QString out;
    for (;;) {
        errno = 0;
        if (::readdir(d)) continue;
        if (errno != 0) out = host + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
        break;
    }
    ::closedir(d);
    return out;
}

bool Paths::exists(const QString& windowsPath) {
    return QFileInfo::exists(toHost(windowsPath));
}

}  // namespace platform
