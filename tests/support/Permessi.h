#pragma once
// File modes in tests: read and set a file's mode, and the process's umask fixed for a test so
// that the machine's does not decide the result.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

namespace testsupport {

inline mode_t Modo(const QString& percorso) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(percorso).constData(), &st), 0) << percorso.toStdString();
    return st.st_mode & 0777;
}

inline void CambiaModo(const QString& percorso, mode_t modo) {
    ASSERT_EQ(::chmod(QFile::encodeName(percorso).constData(), modo), 0) << percorso.toStdString();
}

// Sets the umask for its life and puts the previous one back.
class UmaskFissa {
public:
    explicit UmaskFissa(mode_t maschera) : prima_(::umask(maschera)) {}
    ~UmaskFissa() { ::umask(prima_); }
    UmaskFissa(const UmaskFissa&) = delete;
    UmaskFissa& operator=(const UmaskFissa&) = delete;

private:
    mode_t prima_;
};

// Lets every user pass through a folder (adds the search bits, takes none away): the test's
// temporary folder sits in one the test does not own, such as /tmp, whose mode must stay its own.
inline void PassaggioPerTutti(const QString& cartella) {
    struct stat st {};
    const QByteArray n = QFile::encodeName(cartella);
    ASSERT_EQ(::stat(n.constData(), &st), 0) << cartella.toStdString();
    if ((st.st_mode & 0111) != 0111) ASSERT_EQ(::chmod(n.constData(), (st.st_mode & 07777) | 0111), 0);
}

// An ordinary user for a case whose point is a permission root does not meet: "tester" where the
// machine has one, else "nobody", which every Debian system has. Null when neither exists.
inline const passwd* UtenteOrdinario() {
    for (const char* nome : {"tester", "nobody"})
        if (const passwd* pw = ::getpwnam(nome); pw && pw->pw_uid != 0) return pw;
    return nullptr;
}

}  // namespace testsupport
