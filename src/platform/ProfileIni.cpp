#include "platform/ProfileIni.h"

#include "platform/Codec1252.h"
#include "platform/FileLock.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

struct Line {
    QString text;
    QString ending;  // "\r\n", "\n" or "" for a last line without one
};

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (isBlank(s[b]) || s[b] == u'\r')) ++b;
    while (e > b && (isBlank(s[e - 1]) || s[e - 1] == u'\r')) --e;
    return s.mid(b, e - b);
}

bool parseSection(const QString& text, QString* name) {
    const QString t = trimBlanks(text);
    if (!t.startsWith(u'[')) return false;
    const qsizetype close = t.lastIndexOf(u']');
    if (close < 1) return false;
    *name = trimBlanks(t.mid(1, close - 1));
    return true;
}

bool parseKey(const QString& text, QString* key, QString* value) {
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0) return false;
    const QString k = trimBlanks(text.left(eq));
    if (k.isEmpty() || k.startsWith(u';') || k.startsWith(u'[')) return false;
    *key = k;
    *value = text.mid(eq + 1);
    return true;
}

bool sameName(const QString& a, const QString& b) {
    return trimBlanks(a).compare(trimBlanks(b), Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

class Document {
public:
    QList<Line> lines;
    QString eol = u"\r\n"_s;

    // False when the file exists but can't be read; a missing file is an empty document.
    bool load(const QString& path) {
        QFile f(path);
        if (!f.exists()) return true;
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QString all = Codec1252::decode(f.readAll());
        qsizetype start = 0;
        bool styleKnown = false;
        while (start < all.size()) {
            const qsizetype nl = all.indexOf(u'\n', start);
            if (nl < 0) {
                lines.append({all.mid(start), QString()});
                break;
            }
            const bool crlf = nl > start && all[nl - 1] == u'\r';
            const qsizetype textEnd = crlf ? nl - 1 : nl;
            Line line{all.mid(start, textEnd - start), crlf ? u"\r\n"_s : u"\n"_s};
            if (!styleKnown) {
                eol = line.ending;
                styleKnown = true;
            }
            lines.append(line);
            start = nl + 1;
        }
        return true;
    }

    // Replaced whole or not at all: a full disk or a kill never leaves the file cut short. So
    // a folder that takes no new file refuses the write, though Windows would write in place.
    bool save(const QString& path) const {
        QByteArray bytes;
        for (const Line& l : lines) {
            bytes += Codec1252::encode(l.text);
            bytes += Codec1252::encode(l.ending);
        }
        return WriteWholeFile(path, bytes);
    }

    qsizetype findSection(const QString& section) const {
        QString name;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (parseSection(lines[i].text, &name) && sameName(name, section)) return i;
        }
        return -1;
    }

    qsizetype sectionEnd(qsizetype header) const {
        QString name;
        for (qsizetype i = header + 1; i < lines.size(); ++i) {
            if (parseSection(lines[i].text, &name)) return i;
        }
        return lines.size();
    }

    qsizetype findKey(qsizetype header, const QString& key, QString* value = nullptr) const {
        const qsizetype end = sectionEnd(header);
        QString k, v;
        for (qsizetype i = header + 1; i < end; ++i) {
            if (parseKey(lines[i].text, &k, &v) && sameName(k, key)) {
                if (value) *value = v;
                return i;
            }
        }
        return -1;
    }

    void insert(qsizetype at, const QString& text) {
        // The line before gets an ending if it was the file's last one without it.
        if (at > 0 && lines[at - 1].ending.isEmpty()) lines[at - 1].ending = eol;
        lines.insert(at, {text, eol});
    }
};

// The desktop and the server write the same settings: one load, change and replace at a time, or
// the second replace would undo the first one's change. The turn is a lock file beside the file,
// removed by its holder when done; where the folder gives no lock the write is refused (the
// caller logs the keys not saved): another program's write could be undone unseen.
class WriteTurn {
public:
    explicit WriteTurn(const QString& file) {
        const QFileInfo fi(file);
        path_ = fi.absolutePath() + u"/~"_s + fi.fileName() + u".lck"_s;
        constexpr int kWaitMs = 5000;
        held_ = lock_.lock(path_, kWaitMs, FileLock::Open::Create) == FileLock::Result::Locked;
    }
    ~WriteTurn() {
        if (!lock_.isLocked()) return;
        QFile::remove(path_);
        lock_.unlock();
    }
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;
    // False when another writer kept it past the wait, or a stop was asked meanwhile.
    bool taken() const { return held_; }

private:
    QString path_;
    FileLock lock_;
    bool held_ = false;
};

// Windows refuses a file with the read-only attribute even to an administrator; here that is a
// file without any write permission, whoever runs us.
bool writable(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return true;
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return fi.isWritable() && (fi.permissions() & anyWrite);
}

QString cookValue(QString v) {
    v = trimBlanks(v);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.left(ProfileIni::kMaxValueLength);
}

QList<ProfileIni::Entry> sectionEntries(const QString& file, const QString& section, bool raw) {
    QList<ProfileIni::Entry> out;
    Document doc;
    if (!doc.load(file)) return out;
    const qsizetype h = doc.findSection(section);
    if (h < 0) return out;
    const qsizetype end = doc.sectionEnd(h);
    QString k, v;
    for (qsizetype i = h + 1; i < end; ++i) {
        if (parseKey(doc.lines[i].text, &k, &v)) out.append({k, raw ? v : cookValue(v)});
    }
    return out;
}

}  // namespace

std::optional<QString> ProfileIni::readRaw(const QString& file, const QString& section, const QString& key) {
    Document doc;
    if (!doc.load(file)) return std::nullopt;
    const qsizetype h = doc.findSection(section);
    if (h < 0) return std::nullopt;
    QString value;
    if (doc.findKey(h, key, &value) < 0) return std::nullopt;
    return value;
}

QString ProfileIni::read(const QString& file, const QString& section, const QString& key,
                         const QString& defaultValue) {
    const std::optional<QString> raw = readRaw(file, section, key);
    if (!raw) {
        QString d = defaultValue;
        while (!d.isEmpty() && isBlank(d.back())) d.chop(1);
        return d;
    }
    return cookValue(*raw);
}

namespace {

// The key's line replaced or added in the document; false when a line can't hold it.
bool put(Document& doc, const QString& section, const QString& key, const QString& value) {
    if (trimBlanks(section).isEmpty() || trimBlanks(key).isEmpty()) return false;
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) || key.contains(u'=')) return false;
    const qsizetype h = doc.findSection(section);
    if (h < 0) {
        if (!doc.lines.isEmpty() && doc.lines.back().ending.isEmpty()) doc.lines.back().ending = doc.eol;
        doc.insert(doc.lines.size(), u'[' + trimBlanks(section) + u']');
        doc.insert(doc.lines.size(), trimBlanks(key) + u'=' + value);
        return true;
    }
    QString old;
    const qsizetype at = doc.findKey(h, key, &old);
    if (at >= 0) {
        QString spelled, ignored;
        parseKey(doc.lines[at].text, &spelled, &ignored);
        doc.lines[at].text = spelled + u'=' + value;  // the key keeps the spelling the file has
        return true;
    }
    qsizetype last = h;
    for (qsizetype i = h + 1; i < doc.sectionEnd(h); ++i) {
        if (!trimBlanks(doc.lines[i].text).isEmpty()) last = i;
    }
    doc.insert(last + 1, trimBlanks(key) + u'=' + value);
    return true;
}

}  // namespace

bool ProfileIni::write(const QString& file, const QString& section, const QString& key,
                       const QString& value) {
    QStringList refused;
    return write(file, section, {{key, value}}, &refused) && refused.isEmpty();
}

bool ProfileIni::write(const QString& file, const QString& section, const QList<Entry>& entries,
                       QStringList* refused, const QString& from) {
    QStringList out;
    const auto answer = [&](bool written) {
        if (refused) *refused = out;
        return written;
    };
    const WriteTurn turn(file);
    if (!turn.taken() || !writable(file)) {
        for (const Entry& e : entries) out << e.key;
        return answer(false);
    }
    Document doc;
    if (!doc.load(from.isEmpty() ? file : from)) {
        for (const Entry& e : entries) out << e.key;
        return answer(false);
    }
    bool changed = false;
    for (const Entry& e : entries) {
        if (put(doc, section, e.key, e.value))
            changed = true;
        else
            out << e.key;
    }
    if (!changed && from.isEmpty()) return answer(true);
    if (doc.save(file)) return answer(true);
    out.clear();
    for (const Entry& e : entries) out << e.key;
    return answer(false);
}

QList<ProfileIni::Entry> ProfileIni::readSection(const QString& file, const QString& section) {
    return sectionEntries(file, section, false);
}

QList<ProfileIni::Entry> ProfileIni::readSectionRaw(const QString& file, const QString& section) {
    return sectionEntries(file, section, true);
}

bool ProfileIni::deleteKey(const QString& file, const QString& section, const QString& key) {
    const WriteTurn turn(file);
    if (!turn.taken()) return false;
    Document doc;
    if (!doc.load(file)) return false;
    const qsizetype h = doc.findSection(section);
    if (h < 0) return true;
    const qsizetype at = doc.findKey(h, key);
    if (at < 0) return true;
    if (!writable(file)) return false;
    doc.lines.removeAt(at);
    return doc.save(file);
}

bool ProfileIni::deleteSection(const QString& file, const QString& section) {
    const WriteTurn turn(file);
    if (!turn.taken()) return false;
    Document doc;
    if (!doc.load(file)) return false;
    const qsizetype h = doc.findSection(section);
    if (h < 0) return true;
    if (!writable(file)) return false;
    doc.lines.remove(h, doc.sectionEnd(h) - h);
    return doc.save(file);
}

QStringList ProfileIni::sectionNames(const QString& file) {
    QStringList out;
    Document doc;
    if (!doc.load(file)) return out;
    QString name;
    for (const Line& l : doc.lines) {
        if (parseSection(l.text, &name)) out.append(name);
    }
    return out;
}

}  // namespace platform
