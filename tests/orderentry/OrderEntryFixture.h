#pragma once
// Company "01" taking part in the active fair with collection A1, its lookup lists loaded, and
// ways to put articles, prices, colours and sizes in its database.

#include "orders/OrdiniFixture.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

class OrderEntryTest : public OrdiniTest {
protected:
    void SetUp() override {
        OrdiniTest::SetUp();
        testsupport::AggiungiAzienda("01", nomeAzienda(), tipologia(), linee());
        fiera = testsupport::AggiungiFiera("Fiera", "20260110");
        testsupport::AggiungiVoce(fiera, "01", lineaA1(), "A1");
        testsupport::ImpostaFieraAttiva(fiera);
        gAziendaCorrente = "01";
        gTipoAzienda = ModuleMain::TestoTipologia(tipologia());
        area("01", "001", "Italia", "A1");
    }
    virtual QString nomeAzienda() const { return "TESSITURA ROSSI"; }
    virtual int tipologia() const { return 0; }
    virtual std::vector<std::pair<QString, QString>> linee() const { return {}; }
    virtual QString lineaA1() const { return "  "; }

    // The current company's lookup lists, read afresh.
    void carica() {
        gComboAziendaCorrente = std::make_shared<ComboAzienda>();
        gComboAziendaCorrente->Azienda = "01";
        gComboAziendaCorrente->AggiungiCollezione("A1");
        gComboAziendaCorrente->CaricaComboOrdine();
    }
    void colore(const QString& articolo, const QString& colore, const QString& tipo, const QString& costo) const {
        inAzienda("INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) VALUES (?, ?, ?, ?)",
                  {articolo, colore, tipo, costo});
    }

    int fiera = 0;
};

namespace testsupport {

// A key typed as a person types it: to the widget that has the focus, press then release.
inline void Digita(QWidget* finestra, int tasto, const QString& testo = QString()) {
    QWidget* w = finestra->focusWidget() ? finestra->focusWidget() : finestra;
    QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
    QApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier, testo);
    QApplication::sendEvent(w, &su);
}

inline void DigitaTesto(QWidget* finestra, const QString& testo) {
    for (QChar c : testo) {
        const int tasto = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        Digita(finestra, tasto, QString(c));
    }
}

// Shows the window and makes it the active one, so the focus moves as it does for a person.
inline void Attiva(QWidget* finestra) {
    finestra->show();
    finestra->activateWindow();
    QApplication::setActiveWindow(finestra);
    QCoreApplication::processEvents();
}

}  // namespace testsupport
