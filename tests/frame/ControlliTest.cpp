#include "base/Controlli.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

// A field's label is its buddy and names it for screen readers: the caption without the mnemonic
// marker, the surrounding blanks or a closing colon.
TEST(Controlli, EtichettaDaIlNomeAccessibileAlSuoCampo) {
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"Codice Azienda", "Codice Azienda"},
        {"&Descrizione", "Descrizione"},
        {"Data &Inizio:", "Data Inizio"},
        {"  Linea   di  Prodotto ", "Linea di Prodotto"},
    };
    QDialog finestra;
    for (const auto& c : casi) {
        const QString testo = QString::fromUtf8(c.testo);
        for (QWidget* campo : std::initializer_list<QWidget*>{
                 new QLineEdit(&finestra), new QComboBox(&finestra), new QListWidget(&finestra)}) {
            QLabel* l = frame::Etichetta(&finestra, QStringLiteral("lblCampo"), testo, campo);
            EXPECT_EQ(l->objectName(), QStringLiteral("lblCampo"));
            EXPECT_EQ(l->text(), testo);
            EXPECT_EQ(l->parent(), &finestra);
            EXPECT_EQ(l->buddy(), campo) << c.testo;
            EXPECT_EQ(campo->accessibleName(), QString::fromUtf8(c.atteso)) << c.testo;
        }
    }
    // A caption without a field names nothing.
    QLabel* sola = frame::Etichetta(&finestra, QStringLiteral("lblNota"), QStringLiteral("Nota"), nullptr);
    EXPECT_EQ(sola->buddy(), nullptr);
}

// A button is named by its caption and never takes Enter from the window by getting the focus.
TEST(Controlli, PulsanteNominatoESenzaPredefinitoAutomatico) {
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {{"Conferma", "Conferma"},
                {"&Chiudi", "Chiudi"},
                {"Attivazione  Manifestazione", "Attivazione Manifestazione"}};
    QDialog finestra;
    for (const auto& c : casi) {
        QPushButton* b = frame::Pulsante(&finestra, QStringLiteral("cmdProva"), QString::fromUtf8(c.testo));
        EXPECT_EQ(b->objectName(), QStringLiteral("cmdProva"));
        EXPECT_EQ(b->text(), QString::fromUtf8(c.testo));
        EXPECT_EQ(b->accessibleName(), QString::fromUtf8(c.atteso)) << c.testo;
        EXPECT_FALSE(b->autoDefault()) << c.testo;
    }
}

TEST(Controlli, ControlloNominatoPerTestEAutomazione) {
    QDialog finestra;
    auto* senza = frame::Controllo<QLineEdit>(&finestra, QStringLiteral("txtCodice"));
    EXPECT_EQ(senza->objectName(), QStringLiteral("txtCodice"));
    EXPECT_EQ(senza->parent(), &finestra);
    EXPECT_TRUE(senza->accessibleName().isEmpty());
    auto* con = frame::Controllo<QComboBox>(&finestra, QStringLiteral("cmbLinea"), QStringLiteral("Linea"));
    EXPECT_EQ(con->accessibleName(), QStringLiteral("Linea"));
}
