#pragma once
// A test with its own drive root in a fresh temporary folder, the system's globals at their start
// values, boxes answered by a script and log lines collected.

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "setup/Globals.h"
#include "model/Globals.h"
#include "orders/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class RootedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("ORVELPRO_ROOT", dir_.path().toUtf8());
        platform::Paths::setRoot(dir_.path());
        frame::ResetGlobals();
        model::ResetGlobals();
        setup::ResetGlobals();
        orders::ResetGlobals();
        ui = std::make_unique<platform::ScriptedUi>();
        frame::SetLogHook([this](const QString& m, const QString& p, const QString& t) {
            logLines << m + "." + p + ": " + t;
        });
    }
    void TearDown() override {
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        frame::SetLogHook({});
        ui.reset();
        platform::Paths::setRoot({});
    }

    QString root() const { return QDir::cleanPath(dir_.path()); }
    // Host path of a Windows path, its folder made.
    QString host(const QString& windowsPath) const {
        const QString h = platform::Paths::toHost(windowsPath);
        QDir().mkpath(QFileInfo(h).absolutePath());
        return h;
    }
    QStringList boxTexts() const {
        QStringList out;
        for (const auto& r : ui->messageBoxes()) out << r.text;
        return out;
    }

    std::unique_ptr<platform::ScriptedUi> ui;
    QStringList logLines;

private:
    QTemporaryDir dir_;
};
