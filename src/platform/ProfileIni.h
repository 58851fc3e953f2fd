#pragma once
// Profile (INI) files read and written with the Windows profile-string rules the system was
// written against: sections and keys matched without regard to case or surrounding blanks,
// values read trimmed and cut to 126 characters, the default when the key is missing, and every
// line the write doesn't concern kept byte for byte. Files are Windows-1252. QSettings rewrites
// whole files and escapes values, so it can't stand in for these.
//
// Paths are host paths (see Paths::toHost).

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

class ProfileIni {
public:
    // The system reads with a 128-character buffer and asks for at most 127 with the terminator.
    static constexpr int kMaxValueLength = 126;

    struct Entry {
        QString key;  // as spelled in the file, trimmed
        QString value;
    };

    // The value trimmed, one pair of enclosing quotes ('' or "") removed, cut to 126 characters.
    // A key present with an empty value reads as empty, not as the default. As in Windows, the
    // default loses its trailing blanks.
    static QString read(const QString& file, const QString& section, const QString& key,
                        const QString& defaultValue = {});

    // The text after the first '=' exactly as written (no trimming, no cut); nullopt when the
    // file, section or key is missing.
    static std::optional<QString> readRaw(const QString& file, const QString& section, const QString& key);

    // Replaces the key's line, or adds the key after the last non-blank line of its section; a
    // missing section goes at the end of the file, a missing file is created (its folder must
    // exist). The file is replaced whole (WholeFile), or not at all. One program at a time loads,
    // changes and replaces a file (the system's lock on "~<name>.lck" beside it, there only while
    // held): a second writer waits its turn for a few seconds. Returns false when the write is
    // refused (read-only file, missing folder, a folder that takes no new file, a full disk, a key
    // or value that a line can't hold, another writer holding the file past the wait or a stop
    // asked while waiting); never throws.
    static bool write(const QString& file, const QString& section, const QString& key, const QString& value);
    // Several keys of one section, each as write() would put it, in one replacement of the file.
    // A key or value that a line can't hold is left out and named in `refused`; every key is
    // named there when the file could not be written. With `from` the new file starts from that
    // file's lines instead of its own (a copy of the settings being prepared beside them).
    // Answers whether the file was written.
    static bool write(const QString& file, const QString& section, const QList<Entry>& entries,
                      QStringList* refused = nullptr, const QString& from = {});

    // Every key line of the section in file order, values as read() gives them.
    static QList<Entry> readSection(const QString& file, const QString& section);
    // The same with values as readRaw() gives them.
    static QList<Entry> readSectionRaw(const QString& file, const QString& section);

    // Removes the key's line. True when the key is gone afterwards (absent already included).
    static bool deleteKey(const QString& file, const QString& section, const QString& key);
    // Removes the section's header and every line up to the next section.
    static bool deleteSection(const QString& file, const QString& section);

    static QStringList sectionNames(const QString& file);
};

}  // namespace platform
