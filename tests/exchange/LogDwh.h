#pragma once
// The lines of a log the warehouse link writes (CR LF ended, Latin-1); none when it is missing.

#include <QFile>
#include <QString>
#include <QStringList>

inline QStringList LeggiRighe(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList r = QString::fromLatin1(f.readAll()).split("\r\n");
    if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r;
}
