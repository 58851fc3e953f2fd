#pragma once
// The registry stand-in: $ORVELPRO_ROOT/registry.ini, one section per full key
// ("[HKEY_USERS\.DEFAULT\Software\Vorandel\Orvelpro\Main]"), one name=value line per value.
// Text values only. Keys and names ignore letter case, as the registry's do; values come back
// exactly as written (no trimming, no length cut).

#include <QString>

#include <optional>

namespace platform {

class Registry {
public:
    // The predefined roots, with the handle values the system passed around.
    enum Root : quint32 {
        ClassesRoot = 0x80000000u,
        CurrentUser = 0x80000001u,
        LocalMachine = 0x80000002u,
        Users = 0x80000003u,
    };

    // "HKEY_USERS" + "\" + sub key with repeated and outer backslashes dropped; the short root
    // names (HKCU, HKLM, HKU, HKCR) are spelled out.
    static QString keyPath(Root root, const QString& subKey);
    static QString normalizeKey(const QString& fullKey);

    // nullopt when the key or value is missing. A value is cut at its first NUL, as a text
    // value is read back.
    static std::optional<QString> read(const QString& fullKey, const QString& name);
    // The value, or an empty text when missing.
    static QString value(const QString& fullKey, const QString& name);
    static QString value(Root root, const QString& subKey, const QString& name);

    // Creates the key (and the file) when missing. The unnamed default value is stored as "@".
    // False when the file can't be written or the name/value can't be held on one line.
    static bool setValue(const QString& fullKey, const QString& name, const QString& value);
    static bool setValue(Root root, const QString& subKey, const QString& name, const QString& value);

    static bool deleteValue(const QString& fullKey, const QString& name);
};

}  // namespace platform
