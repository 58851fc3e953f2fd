#pragma once
// The session log: dated lines appended to a text file (Windows-1252, CRLF), the file moved aside
// to "<name>.bak" once it passes MaxFileSize. Every line is opened, written and closed on its
// own, so it is on disk when AddToLog returns and other programs can read the file meanwhile.

#include <QString>
#include <QVariant>
#include <QVariantList>

class CLog {
public:
    // Windows path ("C:\...\Orvelpro.log") or host path. Nothing is written while it is empty.
    QString fileName;
    // Size limit in bytes; 0 or less: no limit.
    qint32 MaxFileSize = 0;

    // Appends "[<general date>] : " + "<value> - " for each further value + the message.
    // Numbers are written as CStr writes them, Booleans as True/False; an invalid QVariant is a
    // value the caller left out and is skipped. A line is whole in the file or not there; one the
    // file does not take is told on the standard error, once for each reason, and the count of the
    // lines missed goes into the file with the next line it takes.
    void AddToLog(const QString& logMessage, const QVariantList& otherString = {});

    // The same with the further values given one by one: AddToLog(msg, "Modulo", "Proc", 3).
    template <typename... Altri>
    requires(sizeof...(Altri) > 0) void AddToLog(const QString& logMessage, const Altri&... altri) {
        AddToLog(logMessage, QVariantList{QVariant(altri)...});
    }

    // The line as AddToLog writes it, without the line end, for the moment given.
    static QString Riga(const QDateTime& momento, const QString& logMessage, const QVariantList& otherString);

private:
    void RuotaLog(const QString& file);
};
