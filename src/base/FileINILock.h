#pragma once
// A lock value in its own profile file: gPercorsoDati + "\Orvellck.ini", section LOCK, key Lock,
// "1" locked and "0" free.

#include <QString>

class FileINILock {
public:
    FileINILock();

    // The stored value, "0" when absent or blank.
    QString Status();
    void UnLock_ORVEL();
    void Lock_ORVEL();

    const QString& NomeFile() const { return nomeFile_; }

private:
    bool ScriviValoreIni(const QString& sezione, const QString& chiave, const QString& valore);
    QString LeggiValoreIni(const QString& sezione, const QString& chiave);

    QString nomeFile_;
};
