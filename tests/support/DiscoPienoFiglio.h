#pragma once
// A full disk without root: the run in a process of its own whose files cannot grow past a size
// (RLIMIT_FSIZE, SIGXFSZ ignored, so a write past it fails with EFBIG), its boxes read back.

#include "model/Globals.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "support/LimiteFile.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// `corsa` in a process of its own whose files cannot grow past `byte` (a full disk, without root:
// the writes fail with EFBIG); the texts of the boxes it showed.
inline QStringList SuUnDiscoPieno(qint64 byte, const std::function<void()>& corsa, platform::ScriptedUi& ui) {
    if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    gDbCondiviso.close();
    const auto letti = ConLimiteFile(static_cast<rlim_t>(byte), [&] {
        corsa();
        QStringList testi;
        for (const auto& r : ui.messageBoxes()) testi << r.text;
        return testi.join(QChar(0x1f)).toUtf8();
    });
    EXPECT_TRUE(letti.has_value()) << "the run on a full disk did not end by itself";
    return letti ? QString::fromUtf8(*letti).split(QChar(0x1f)) : QStringList{};
}

}  // namespace testsupport
