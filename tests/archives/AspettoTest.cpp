// How the customer windows look: every caption whole at their natural size, and every control a
// person can act on named for screen readers. With ORVEL_ASPETTO set to a folder, each window is
// also saved there as a picture to look at.

#include "ClientiFixture.h"

#include "archives/CSearchClient.h"
#include "archives/frmArchivi.h"
#include "archives/frmClientiTrovati.h"
#include "archives/frmNewClient.h"
#include "archives/frmSearchClient.h"
#include "model/ModuleMainParametri.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace clienti {
namespace {

class AspettoTest : public ClientiTest {
protected:
    void SetUp() override {
        ClientiTest::SetUp();
        // The number of the new fair is kept because the ledger row below must belong to it.
        const int fiera = Fiera({u"01|A"_s, u"02|C"_s});
        Configurazione().execute(
            u"INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
            "DescrizioneMastro, Serie, NumeroPartenza) VALUES ('01', ?, '01', 'A', 'Clienti Italia', 'A', 1)"_s,
            {fiera});
        // Thirty customers under ledger account 01, with codes from 01n0001 to 01n0030. Each name
        // contains Rossi, so the search further down must find them all.
        for (int i = 1; i <= 30; ++i)
            Cliente(u"01"_s, u"01"_s, u"n%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"Tessitura Rossi %1"_s.arg(i),
                    {{u"localita"_s, u"Biella"_s}, {u"cap"_s, u"13900"_s}, {u"indirizzo"_s, u"Via Roma %1"_s.arg(i)},
                     {u"nazione"_s, u"ITALIA"_s}});
        ModuleMain::CaricaParametri();
    }
    // Expects a window whose Form_Load has already run.
    void Guarda(QWidget& w) {
        w.show();
        // The widths mean something only after the layout has run, so the window takes its natural
        // size, never below its minimum, and pending events are processed before measuring.
        w.resize(w.sizeHint().expandedTo(w.minimumSize()));
        QApplication::processEvents();
        // isVisibleTo skips labels hidden inside the window. A label narrower than its minimum
        // hint would show its caption cut.
        for (auto* l : w.findChildren<QLabel*>())
            if (l->isVisibleTo(&w) && !l->text().isEmpty()) {
                EXPECT_GE(l->width(), l->minimumSizeHint().width())
                    << w.objectName().toStdString() << "." << l->objectName().toStdString();
            }
        for (auto* b : w.findChildren<QAbstractButton*>())
            if (b->isVisibleTo(&w)) {
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
                // A button's own text serves as its name; one with neither text nor accessible
                // name, such as a bare icon, fails.
                EXPECT_FALSE(b->accessibleName().isEmpty() && b->text().isEmpty()) << b->objectName().toStdString();
            }
        // Only line edits and combo boxes that take focus are checked. The line edit inside an
        // editable combo is skipped, since the combo itself carries the name.
        for (QWidget* c : w.findChildren<QWidget*>())
            if (c->isVisibleTo(&w) && c->focusPolicy() != Qt::NoFocus &&
                (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)) && !qobject_cast<QLineEdit*>(c->parent()) &&
                !qobject_cast<QComboBox*>(c->parent())) {
                EXPECT_FALSE(c->accessibleName().isEmpty()) << w.objectName().toStdString() << "."
                                                            << c->objectName().toStdString();
            }
        // The folder must already exist, as saving a picture does not create it. The object name
        // becomes the file name, so windows need distinct names.
        const QString cartella = qEnvironmentVariable("ORVEL_ASPETTO");
        if (!cartella.isEmpty()) w.grab().save(cartella + u"/"_s + w.objectName() + u".png"_s);
    }
};

TEST_F(AspettoTest, LaSchedaCliente) {
    frmNewClient card;
    card.Form_Load();
    Guarda(card);
}

TEST_F(AspettoTest, LaRicercaELaListaDeiTrovati) {
    gListeDaOrdine = u"SI"_s;
    frmSearchClient d;
    d.Form_Load();
    Guarda(d);
    // The list window shows the outcome of this search, so the search must have succeeded before
    // that window loads. The lower-case text also shows that case does not matter.
    gSearchClient = std::make_shared<CSearchClient>();
    gSearchClient->DatabaseName = testsupport::Dati(u"Azienda01\\kalmir.mdb"_s);
    gSearchClient->ragioneSociale = u"rossi"_s;
    ASSERT_TRUE(gSearchClient->SEARCH());
    frmClientiTrovati l;
    l.Form_Load();
    Guarda(l);
    EXPECT_EQ(l.Griglia->rowCount(), 30);
}

TEST_F(AspettoTest, LArchivio) {
    frmArchivi a;
    a.Form_Load();
    Guarda(a);
}

}  // namespace
}  // namespace clienti
