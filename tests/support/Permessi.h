#pragma once
// File modes in tests: read and set a file's mode, and the process's umask fixed for a test so
// that the machine's does not decide the result.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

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

}  // namespace testsupport
