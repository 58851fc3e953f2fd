/*
 * Checks two functions on real QToolButtons: EvidenziaPulsante, which moves the light from one
 * button to another, and MostraImmagine, which picks a button's icon from an ImageList. For the
 * first, each case builds a new Barra, brings it to a starting state, calls the function once more
 * and compares the lit pointer, the recorded picture calls and the Tag properties. The second
 * reads back the colour of the icon shown.
 */
#include "base/ImageList.h"
#include "base/PulsantiAccesi.h"

#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A bar of two control arrays; the picture calls are written down as "name ON/OFF".
struct Barra {
    // Must stay the first member: the initialisers of a0, a1 and b0 call Pulsante, which makes
    // this dialog the parent of each button. The dialog also deletes them.
    QDialog finestra;
    QToolButton* a0 = Pulsante("lblFunz_0");
    QToolButton* a1 = Pulsante("lblFunz_1");
    QToolButton* b0 = Pulsante("lblFunzODL_0");
    QToolButton* acceso = nullptr;
    QStringList immagini;
    frame::ImmaginePulsante immagine = [this](QToolButton* p, bool on) {
        immagini << p->objectName() + (on ? QStringLiteral(" ON") : QStringLiteral(" OFF"));
    };

    QToolButton* Pulsante(const char* nome) {
        auto* p = new QToolButton(&finestra);
        p->setObjectName(QString::fromLatin1(nome));
        p->setProperty("Tag", QStringLiteral("OFF"));
        return p;
    }
};

}  // namespace

TEST(PulsantiAccesi, UnoSoloAccesoPerMatriceDiPulsanti) {
    struct Caso {
        const char* nome;
        // Pointers to members, because the buttons do not exist until the loop builds a Barra for
        // the case.
        QToolButton* Barra::*primaAcceso;  // lit before, through the pointer over it
        QToolButton* Barra::*sopra;        // where the pointer goes (nullptr: over no button)
        const char* tagSopra;              // Tag of that button before
        // Checked apart from the pictures: with the empty Tag, a0 goes OFF yet is still expected
        // here.
        QToolButton* Barra::*accesoDopo;
        QStringList immagini;
    };
    const Caso casi[] = {
        {"il primo si accende", nullptr, &Barra::a0, "OFF", &Barra::a0, {"lblFunz_0 ON"}},
        {"nella stessa matrice resta il primo", &Barra::a0, &Barra::a1, "OFF", &Barra::a0, {}},
        {"un'altra matrice passa la luce", &Barra::a0, &Barra::b0, "OFF", &Barra::b0,
         {"lblFunz_0 OFF", "lblFunzODL_0 ON"}},
        {"un pulsante senza segno non si accende", &Barra::a0, &Barra::b0, "", &Barra::a0, {"lblFunz_0 OFF"}},
        {"fuori dai pulsanti si spegne", &Barra::a0, nullptr, "", nullptr, {"lblFunz_0 OFF"}},
        {"fuori dai pulsanti senza acceso nulla", nullptr, nullptr, "", nullptr, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Barra b;
        // The starting state comes from the function itself, so acceso and the Tag agree; the
        // calls it records are then cleared, leaving only those of the second call.
        if (c.primaAcceso) frame::EvidenziaPulsante(b.acceso, b.*c.primaAcceso, b.immagine);
        b.immagini.clear();
        QToolButton* sopra = c.sopra ? b.*c.sopra : nullptr;
        if (sopra) sopra->setProperty("Tag", QString::fromLatin1(c.tagSopra));
        frame::EvidenziaPulsante(b.acceso, sopra, b.immagine);
        EXPECT_EQ(b.acceso, c.accesoDopo ? b.*c.accesoDopo : nullptr);
        EXPECT_EQ(b.immagini, c.immagini);
        // An entry such as "lblFunz_0 OFF" splits at the space: the button of that name must now
        // have the Tag "OFF".
        for (const QString& voce : c.immagini) {
            const QString nome = voce.section(QLatin1Char(' '), 0, 0);
            auto* p = b.finestra.findChild<QToolButton*>(nome);
            EXPECT_EQ(p->property("Tag").toString(), voce.section(QLatin1Char(' '), 1)) << nome.toStdString();
        }
    }
}

TEST(PulsantiAccesi, LImmagineDallIndiceDelPulsante) {
    QDialog finestra;
    frame::ImageList lista;
    QPixmap rosso(8, 8), verde(8, 8);
    rosso.fill(Qt::red);
    verde.fill(Qt::green);
    // The key is the number after the underscore plus the state: lblFunz_2 takes "2ON" or "2OFF".
    lista.add(QStringLiteral("2ON"), rosso);
    lista.add(QStringLiteral("2OFF"), verde);
    QToolButton p(&finestra);
    p.setObjectName(QStringLiteral("lblFunz_2"));
    auto colore = [&p] { return p.icon().pixmap(QSize(8, 8)).toImage().pixelColor(4, 4); };
    frame::MostraImmagine(&p, &lista, true);
    EXPECT_EQ(colore(), QColor(Qt::red));
    frame::MostraImmagine(&p, &lista, false);
    EXPECT_EQ(colore(), QColor(Qt::green));
    // A list without the key, or no list, leaves the picture shown.
    p.setObjectName(QStringLiteral("lblFunz_3"));
    // Index 3 has no key in the list, so the green set by the previous call must remain.
    frame::MostraImmagine(&p, &lista, true);
    frame::MostraImmagine(&p, nullptr, true);
    EXPECT_EQ(colore(), QColor(Qt::green));
}
