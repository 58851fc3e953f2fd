#pragma once
// An installation with companies, lines and an active fair, the fairs window's selection set on
// one company, and ways to read the configuration database or hold it locked from a second
// connection.

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Manifestazione.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "setup/Globals.h"
#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class ParametriTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        using namespace testsupport;
        PreparaDatabaseCondivisi();
        AggiungiAzienda("01", "Lanificio Uno", 0, {{"A", "Linea A"}, {"B", "Linea B"}, {"C", "Linea C"}});
        AggiungiAzienda("02", "Filatura Due", 1, {{"A", "Cotone"}});
        AggiungiAzienda("03", "Confezioni Tre", 3);
        fiera = AggiungiFiera("Milano Unica", "20240110", "20240131");
        AggiungiVoce(fiera, "01", "A", "C1");
        AggiungiVoce(fiera, "01", "B", "C1");
        AggiungiVoce(fiera, "01", "A", "C2");   // the same line again: listed once
        AggiungiVoce(fiera, "01", "  ", "C3");  // no line: not listed
        AggiungiVoce(fiera, "02", "  ", "C1");
        AggiungiVoce(fiera, "03", "  ", "C1");
        ImpostaFieraAttiva(fiera);
        gAziendaCorrente = "01";
    }
    void TearDown() override {
        blocco_.close();
        dao::setBusyTimeout(busyTimeout_);
        RootedTest::TearDown();
    }

    // The fairs window's choice of a company in the fair.
    void Seleziona(const QString& azienda, const QString& ragioneSociale = "Ditta") {
        gAziendaSelezionata = azienda;
        gRagioneSocialeSelezionata = ragioneSociale;
        CodiceManifestazioneSelezionata = fiera;
        ManifestazioneSelezionata = gApplicazione->Manifestazioni().Item(QString::number(fiera));
        ASSERT_NE(ManifestazioneSelezionata, nullptr);
    }

    static QString percorso() { return platform::Paths::toHost(testsupport::Dati("configurazione.mdb")); }
    static dao::Database db() { return dao::Database::open(percorso()); }
    static void exec(const QString& sql, const QVariantList& params = {}) { db().execute(sql, params); }
    // The rows of a table as text, in the order of the given columns.
    static QStringList rows(const QString& table, const QString& columns, const QString& where,
                            const QString& orderBy, const QVariantList& params = {}) {
        dao::Database d = db();
        return testsupport::queryRows(d,
                                      QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                          .arg(columns, dao::Database::quoteName(table), where, orderBy),
                                      params);
    }

    // Another workstation holds the database for writing: every write here gives up quickly.
    void blocca() {
        dao::setBusyTimeout(50);
        blocco_ = db();
        blocco_.beginTrans();
        blocco_.execute(QStringLiteral("UPDATE ManifestazioneAttiva SET Manifestazione = Manifestazione"));
    }
    void sblocca() {
        blocco_.rollback();
        blocco_.close();
    }

    // Runs `azione` on the next modal dialog as soon as it is shown.
    static void QuandoModale(std::function<void(QWidget*)> azione) {
        QTimer::singleShot(0, qApp, [azione] {
            QWidget* w = QApplication::activeModalWidget();
            if (w) azione(w);
        });
    }

    // Every visible control that takes the keyboard focus, without an accessible name.
    static QStringList SenzaNome(QWidget* finestra) {
        QStringList out;
        for (QWidget* w : finestra->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(finestra) || w->focusPolicy() == Qt::NoFocus) continue;
            if (!(w->focusPolicy() & Qt::TabFocus)) continue;
            // The text field inside a combo box belongs to the box.
            if (w->parentWidget() && w->parentWidget()->focusProxy() == w) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                out << w->objectName() + ":" + w->metaObject()->className();
        }
        return out;
    }

    static void Premi(QWidget* w, int tasto, const QString& testo = {}) {
        QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
        QApplication::sendEvent(w, &giu);
        QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier, testo);
        QApplication::sendEvent(w, &su);
    }
    static void Scrivi(QWidget* w, const QString& testo) {
        for (QChar c : testo) Premi(w, c.toUpper().unicode(), QString(c));
    }

    int fiera = 0;

private:
    dao::Database blocco_;
    int busyTimeout_ = dao::busyTimeout();
};
