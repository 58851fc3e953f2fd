#pragma once
// A full disk without root: the run in a process of its own whose files cannot grow past a size
// (RLIMIT_FSIZE, SIGXFSZ ignored, so a write past it fails with EFBIG), its boxes read back.

#include "model/Globals.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// `corsa` in a process of its own whose files cannot grow past `byte` (a full disk, without root:
// the writes fail with EFBIG); the texts of the boxes it showed.
inline QStringList SuUnDiscoPieno(qint64 byte, const std::function<void()>& corsa, platform::ScriptedUi& ui) {
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    int tubo[2];
    if (::pipe(tubo) != 0) return {"pipe"};
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::close(tubo[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{static_cast<rlim_t>(byte), static_cast<rlim_t>(byte)};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        corsa();
        QStringList testi;
        for (const auto& r : ui.messageBoxes()) testi << r.text;
        const QByteArray b = testi.join(QChar(0x1f)).toUtf8();
        (void)!::write(tubo[1], b.constData(), static_cast<size_t>(b.size()));
        ::_exit(0);
    }
    ::close(tubo[1]);
    QByteArray letti;
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(tubo[0], buf, sizeof buf)) > 0) letti.append(buf, static_cast<int>(n));
    ::close(tubo[0]);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
    return QString::fromUtf8(letti).split(QChar(0x1f));
}

}  // namespace testsupport
