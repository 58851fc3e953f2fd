#pragma once
// Windows paths of the system mapped onto the host. The drive root ORVELPRO_ROOT holds one folder
// per drive letter: "C:\X\Y" is $ORVELPRO_ROOT/c/X/Y. Windows ignores letter case in file names,
// so every component that already exists is found without regard to case; a component that
// doesn't exist keeps the spelling given.

#include <QString>

namespace platform {

class Paths {
public:
    // The drive root, absolute, without a trailing slash. ORVELPRO_ROOT is read on every call
    // unless setRoot() gave one; default $XDG_DATA_HOME/orvelpro, else ~/.local/share/orvelpro.
    static QString root();
    // Overrides the environment; an empty text goes back to it.
    static void setRoot(const QString& root);

    // "C:\KALMIR\x.mdb" -> $ROOT/c/KALMIR/x.mdb (existing components matched case-blind).
    // "\X" is on drive C; "\\server\share\X" is $ROOT/unc/server/share/X; a relative path is
    // taken in the program folder; "/..." is a host path and is returned as it is.
    // A trailing separator is kept ("A:\" -> $ROOT/a/).
    static QString toHost(const QString& windowsPath);
    // The same; `unlistable` gets the folder on the way that could not be listed and why (empty
    // when none): its answer is then only the spelling given, not what the disk holds.
    static QString toHost(const QString& windowsPath, QString* unlistable);
    // Why the folder, or one on the way to it, cannot be listed; empty when it can (or is not there).
    static QString unlistable(const QString& folder);

    // The reverse for paths under a drive folder ($ROOT/c/X -> "C:\X"); other paths unchanged.
    static QString toWindows(const QString& hostPath);

    // A folder path ending with its separator: "/" after a host path, a backslash after a
    // Windows path; a path that already ends with either is returned as it is.
    static QString asFolder(const QString& path);

    // Resolves each existing component of a host path case-blind, starting below `base`
    // (which must be a prefix of `hostPath` and is taken as it is).
    static QString resolveCase(const QString& base, const QString& relative);

    static QString driveDir(QChar letter);  // $ROOT/<letter lower-cased>, resolved case-blind
    static QString programDir();            // $ROOT/program
    static QString windowsDir();            // $ROOT/c/WINDOWS
    static QString registryFile();          // $ROOT/registry.ini

    // Creates the folder (and its parents), reusing existing components whatever their case.
    // Accepts a Windows or a host path. Returns the host path, or an empty text on failure; a
    // folder on the way that cannot be listed is a failure, never a reason to make another.
    static QString makePath(const QString& path);

    static bool exists(const QString& windowsPath);
};

}  // namespace platform
