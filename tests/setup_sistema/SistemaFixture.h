#pragma once
// An installation on a temporary drive root for the system configuration window, its dialogs
// shown through a script instead of a modal loop, and ways to look at the configuration
// database and the settings file.

#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/dao/Dao.h"
#include "base/ModuloFinestre.h"
#include "setup/ModuloSistema.h"
#include "setup/frmConf_Systema.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QDialog>
#include <QFile>
#include <QStringList>

#include <deque>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The modal windows of a test, played in the order they open. Each step gets the window
// already shown; a window the step leaves open is closed as by its close box.
class Copione {
public:
    Copione() {
        precedente_ = ModuloFinestre::ImpostaEsecutore([this](QDialog& d) { return Esegui(d); });
    }
    ~Copione() {
        ModuloFinestre::ImpostaEsecutore(std::move(precedente_));
        EXPECT_TRUE(passi_.empty()) << passi_.size() << " window(s) expected but never opened";
    }
    Copione(const Copione&) = delete;
    Copione& operator=(const Copione&) = delete;

    template <typename T>
    void poi(std::function<void(T&)> passo) {
        passi_.push_back([passo](QDialog& d) {
            auto* finestra = dynamic_cast<T*>(&d);
            ASSERT_NE(finestra, nullptr) << "another window opened: " << d.objectName().toStdString();
            passo(*finestra);
        });
    }

    // The object names of the windows shown, in order.
    QStringList aperte;

private:
    int Esegui(QDialog& d) {
        aperte << d.objectName();
        d.show();
        if (passi_.empty()) {
            ADD_FAILURE() << "unexpected window " << d.objectName().toStdString();
        } else {
            auto passo = std::move(passi_.front());
            passi_.pop_front();
            passo(d);
        }
        if (d.isVisible()) d.reject();
        return d.result();
    }

    std::deque<std::function<void(QDialog&)>> passi_;
    ModuloFinestre::Esecutore precedente_;
};

class SistemaTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        ModuloSistema::ResetGlobals();
        testsupport::PreparaDatabaseCondivisi();
    }

    static QString Configurazione() {
        return platform::Paths::toHost(testsupport::Dati("configurazione.mdb"));
    }
    static dao::Database Db() { return dao::Database::open(Configurazione()); }
    static void Esegui(const QString& sql, const QVariantList& parametri = {}) {
        Db().execute(sql, parametri);
    }

    // The rows of a query, one text per row with its columns joined by '|'.
    static QStringList Righe(const QString& sql, const QVariantList& parametri = {}) {
        dao::Database db = Db();
        return testsupport::queryRows(db, sql, parametri);
    }

    static QString FileImpostazioni() { return platform::Paths::toHost(testsupport::Dati("Orvel.ini")); }
    // A key as the file holds it, blanks included; "<absent>" when missing.
    static QString Grezzo(const QString& chiave) {
        return platform::ProfileIni::readRaw(FileImpostazioni(), QStringLiteral("GENERAL"), chiave)
            .value_or(QStringLiteral("<absent>"));
    }
    static QByteArray ContenutoImpostazioni() {
        QFile f(FileImpostazioni());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
