/*
 * Points ORVELPRO_ROOT at a temporary folder while a test runs, then restores the environment; a
 * fixture overriding SetUp or TearDown must call these too.
 */
#pragma once
// Every test gets its own drive root in a fresh temporary folder.

#include "platform/Paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TempRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        saved_ = qgetenv("ORVELPRO_ROOT");
        // An unset variable and an empty one both read as an empty array, so this flag tells
        // TearDown whether to restore or unset.
        hadRoot_ = qEnvironmentVariableIsSet("ORVELPRO_ROOT");
        qputenv("ORVELPRO_ROOT", dir_.path().toUtf8());
        platform::Paths::setRoot({});
    }
    void TearDown() override {
        if (hadRoot_)
            qputenv("ORVELPRO_ROOT", saved_);
        else
            qunsetenv("ORVELPRO_ROOT");
    }

    QString root() const { return QDir::cleanPath(dir_.path()); }
    QString path(const QString& relative) const { return root() + u'/' + relative; }

    // A failed ASSERT_TRUE returns from this helper alone; the calling test goes on.
    void mkdir(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }

    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readBytes(const QString& file) {
        QFile f(file);
        // An unreadable file and an empty one give the same result.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
    bool hadRoot_ = false;
};
