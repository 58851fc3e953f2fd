#pragma once
// Real zip archives for the backup tests: written entry by entry with libzip, so a test can make
// the crafted ones (unsafe names, links, stored bytes to corrupt) that the program never writes.

#include "platform/WholeFile.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <zip.h>

#include <sys/stat.h>
#include <vector>

namespace zipfixture {

struct Voce {
    QString nome;
    QByteArray dati;
    bool link = false;
    bool memorizzata = false;  // stored, not deflated
};

inline void ScriviArchivio(const QString& percorso, const std::vector<Voce>& voci) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(percorso).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    std::vector<QByteArray> tenuti;
    tenuti.reserve(voci.size());
    for (const Voce& v : voci) {
        tenuti.push_back(v.dati);
        zip_source_t* s = zip_source_buffer(z, tenuti.back().constData(), static_cast<zip_uint64_t>(tenuti.back().size()), 0);
        const zip_int64_t i = zip_file_add(z, v.nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << v.nome.toStdString();
        if (v.memorizzata) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
        if (v.link)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

inline QByteArray Casuale(int n, quint32 seme) {
    QByteArray b(n, Qt::Uninitialized);
    quint32 x = seme * 2654435761u + 1;
    for (int i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = static_cast<char>(x & 0xFF);
    }
    return b;
}

inline void ScriviFile(const QString& percorso, const QByteArray& dati) {
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

inline QByteArray Leggi(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Every file under a folder, relative paths.
// The files of a folder, less the work folder's own lock, which stays for the next run.
inline QStringList TuttiIFile(const QString& cartella) {
    QStringList out;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = QDir(cartella).relativeFilePath(it.next());
        if (f != platform::FolderLock::fileName()) out << f;
    }
    out.sort();
    return out;
}

}  // namespace zipfixture
