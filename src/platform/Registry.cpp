/*
 * Maps registry keys and values onto the sections and lines of one INI file through ProfileIni.
 * Keys go through normalizeKey first, so the short and long spellings of a root reach the same
 * section, and value names go through valueName. Nothing is cached here: a read loads the file
 * again, and a change runs under ProfileIni's lock.
 */
#include "platform/Registry.h"

#include "platform/Paths.h"
#include "platform/ProfileIni.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

QString rootName(Registry::Root root) {
    switch (root) {
        case Registry::ClassesRoot:
            return u"HKEY_CLASSES_ROOT"_s;
        case Registry::CurrentUser:
            return u"HKEY_CURRENT_USER"_s;
        case Registry::LocalMachine:
            return u"HKEY_LOCAL_MACHINE"_s;
        case Registry::Users:
            return u"HKEY_USERS"_s;
    }
    return u"HKEY_UNKNOWN"_s;
}

// ProfileIni refuses an empty key and skips a line with nothing before its '=', so the unnamed
// value needs a written name.
QString valueName(const QString& name) {
    return name.isEmpty() ? u"@"_s : name;
}

}  // namespace

QString Registry::normalizeKey(const QString& fullKey) {
    QStringList parts = fullKey.split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty()) {
        const QString r = parts.front().toUpper();
        if (r == u"HKCU"_s)
            parts.front() = rootName(CurrentUser);
        else if (r == u"HKLM"_s)
            parts.front() = rootName(LocalMachine);
        else if (r == u"HKU"_s)
            parts.front() = rootName(Users);
        else if (r == u"HKCR"_s)
            parts.front() = rootName(ClassesRoot);
    }
    return parts.join(u'\\');
}

QString Registry::keyPath(Root root, const QString& subKey) {
    return normalizeKey(rootName(root) + u'\\' + subKey);
}

std::optional<QString> Registry::read(const QString& fullKey, const QString& name) {
    std::optional<QString> v =
        ProfileIni::readRaw(Paths::registryFile(), normalizeKey(fullKey), valueName(name));
    if (v) {
        const qsizetype nul = v->indexOf(QChar(u'\0'));
        if (nul >= 0) v->truncate(nul);
    }
    return v;
}

QString Registry::value(const QString& fullKey, const QString& name) {
    return read(fullKey, name).value_or(QString());
}

QString Registry::value(Root root, const QString& subKey, const QString& name) {
    return value(keyPath(root, subKey), name);
}

bool Registry::setValue(const QString& fullKey, const QString& name, const QString& value) {
    const QString key = normalizeKey(fullKey);
    if (key.isEmpty()) return false;
    // Has to come before the write, because ProfileIni puts its lock file in this folder and
    // refuses the write when it can't.
    QDir().mkpath(Paths::root());  // a first start on a fresh machine
    return ProfileIni::write(Paths::registryFile(), key, valueName(name), value);
}

bool Registry::setValue(Root root, const QString& subKey, const QString& name, const QString& value) {
    return setValue(keyPath(root, subKey), name, value);
}

bool Registry::deleteValue(const QString& fullKey, const QString& name) {
    return ProfileIni::deleteKey(Paths::registryFile(), normalizeKey(fullKey), valueName(name));
}

}  // namespace platform
