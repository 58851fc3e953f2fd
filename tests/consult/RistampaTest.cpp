// The reprint of orders: the panel's lists from the source of the consultations, the range
// checks, the selection from the live database, printing in series and number order through the
// order confirmation print, and the stop at the first order that cannot be printed.

#include "orderprint/OrderPrintFixture.h"

#include "consult/Ristampa.h"
#include "consult/frmConsultazioni.h"
#include "base/Traduzione.h"
#include "support/Copione.h"
#include "support/CupsPrivato.h"
#include "support/Foto.h"
#include "support/Leggibile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class Ristampa : public OrderPrintTest {
protected:
    void SetUp() override {
        OrderPrintTest::SetUp();
        gApplicazione.get();
        // Order A 3 has no rows: its confirmation cannot be printed.
        for (int n : {1, 2, 3, 4, 5, 9, 10}) {
            Ordine("A", n, "C001");
            if (n != 3) Riga("A", n, 1, "FLANELLA", "101", "MT", 10 * n, "12,50");
        }
        Ordine("B", 1, "C001");
        Riga("B", 1, 1, "CREPE", "B'22", "MT", 5, "18,00");
        finestra = std::make_unique<frmConsultazioni>();
        p = finestra->findChild<consult::PannelloRistampa*>();
        p->PreparaRistampa();
    }
    static QStringList Voci(const QComboBox* c) {
        QStringList v;
        for (int i = 0; i < c->count(); ++i) v << c->itemText(i);
        return v;
    }
    static void Scegli(QComboBox* c, const QString& testo) { c->setCurrentIndex(c->findText(testo)); }
    QStringList Stampati() const {
        QStringList v;
        for (const QString& f : QDir(stampe).entryList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed))
            v << f.section('_', 1, 2);
        return v;
    }
    void Conferma() {
        Copione nessuna;
        p->Command3->click();
    }
    std::unique_ptr<frmConsultazioni> finestra;
    consult::PannelloRistampa* p = nullptr;
};

TEST_F(Ristampa, ListeDelPannello) {
    EXPECT_EQ(Voci(p->cmbOrdiniDa), QStringList({"A 1", "A 2", "A 3", "A 4", "A 5", "A 9", "A 10", "B 1"}));
    EXPECT_EQ(Voci(p->cmbOrdiniA), Voci(p->cmbOrdiniDa));
    EXPECT_EQ(Voci(p->cmbCliente), QStringList({"ROSSI CONFEZIONI SRL"}));
    EXPECT_EQ(Voci(p->cmbAgente), QStringList({"MARIO BIANCHI"}));
    EXPECT_EQ(Voci(p->cmbData), QStringList({"01/03/2026"}));
    EXPECT_TRUE(p->chkStampaPrezzi->isChecked());
    for (QComboBox* c : {p->cmbOrdiniDa, p->cmbCliente, p->cmbAgente, p->cmbData})
        EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
    finestra->pannelli[2]->show();
    finestra->resize(1280, 990);
    testsupport::MostraA1280(finestra.get());
    Foto(*finestra, "picRistampa");
    EXPECT_TRUE(testsupport::TestiTagliati(finestra.get()).isEmpty())
        << testsupport::TestiTagliati(finestra.get()).join('|').toStdString();
}

TEST_F(Ristampa, IntervalliRifiutatiOVuoti) {
    const struct {
        const char *da, *a, *messaggio;
    } casi[] = {
        {"", "A 2", "Indicare il Numero ordine di Partenza !"},
        {"A 10", "A 9", "Numero Ordine di partenza maggiore di  Numero Ordine 'A' !"},
        {"B 1", "A 2", "Numero Ordine di partenza maggiore di  Numero Ordine 'A' !"},
        {"A 4", "B 1", "Nessun Ordine da Stampare!!"},
    };
    for (const auto& c : casi) {
        ui->clear();
        Scegli(p->cmbOrdiniDa, c.da);
        Scegli(p->cmbOrdiniA, c.a);
        Conferma();
        EXPECT_EQ(boxTexts(), QStringList{c.messaggio}) << c.da << " " << c.a;
    }
    EXPECT_TRUE(Stampati().isEmpty());
}

// Numbers compared as numbers: 9 to 10 is a range of two.
TEST_F(Ristampa, IntervalloNumerico) {
    Scegli(p->cmbOrdiniDa, "A 9");
    Scegli(p->cmbOrdiniA, "A 10");
    Conferma();
    EXPECT_EQ(boxTexts(), QStringList{"Stampa Terminata !"});
    EXPECT_EQ(Stampati(), QStringList({"A_9", "A_10"}));
}

// Only "DA": that order alone, and "A" shows it.
TEST_F(Ristampa, SoloDa) {
    Scegli(p->cmbOrdiniDa, "A 4");
    Conferma();
    EXPECT_EQ(p->cmbOrdiniA->currentText(), "A 4");
    EXPECT_EQ(Stampati(), QStringList({"A_4"}));
}

// Everything: the third order cannot be printed, the run stops there.
TEST_F(Ristampa, IlTerzoOrdineFallitoFermaLaStampa) {
    Conferma();
    EXPECT_EQ(boxTexts(), QStringList{"Ristampa interrotta: l'ordine A 3 non e' stato stampato."});
    EXPECT_EQ(Stampati(), QStringList({"A_1", "A_2"}));
    EXPECT_EQ(Stampato("A", 4), Stampato("A", 3));
}

// A queue that refuses the job: one box, the order and the queue's refusal in the user's language,
// not a second generic one after it; nothing is marked printed.
TEST_F(Ristampa, CodaCheRifiutaUnSoloBoxNellaLinguaDellUtente) {
    testsupport::CupsPrivato cups;
    if (cups.Motivo().contains("not installed")) GTEST_SKIP() << cups.Motivo().toStdString();
    ASSERT_TRUE(cups.Motivo().isEmpty()) << cups.Motivo().toStdString();
    ASSERT_TRUE(cups.AggiungiCoda("Ufficio_Ristampe")) << cups.UscitaComando().toStdString();
    ASSERT_TRUE(cups.Comando("cupsreject", {"Ufficio_Ristampe"}));
    cups.Usa();
    // The application object writes its settings as it goes: let go first.
    gApplicazione.Rilascia();
    testsupport::ScriviImpostazione("Stampante", "Ufficio_Ristampe");
    const QString dovuto = Stampato("A", 2);
    const struct {
        int lingua;
        const char* testo;
    } casi[] = {
        {1, "Ristampa interrotta: l'ordine A 2 non e' stato stampato.\nLa stampante Ufficio_Ristampe non accetta "
            "stampe: la sua coda le rifiuta.\nFar riattivare la coda della stampante, oppure indicare in Orvel.ini, "
            "sezione GENERAL, alla voce Stampante un'altra stampante o una cartella."},
        {2, "Reprint stopped: order A 2 was not printed.\nThe printer Ufficio_Ristampe is not accepting prints: its "
            "queue refuses them.\nHave the printer's queue enabled again, or set Stampante in Orvel.ini, section "
            "GENERAL, to another printer or a folder."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.lingua);
        gLinguaUtente = c.lingua;
        ModuleMain::CaricaDizionario();
        ui->clear();
        Scegli(p->cmbOrdiniDa, "A 2");
        Scegli(p->cmbOrdiniA, "A 2");
        Conferma();
        EXPECT_EQ(boxTexts(), QStringList{QString::fromUtf8(c.testo)});
        EXPECT_EQ(Stampato("A", 2), dovuto);
    }
    gLinguaUtente = 1;
    ModuleMain::CaricaDizionario();
    EXPECT_TRUE(cups.Lavori("Ufficio_Ristampe").empty());
    cups.Lascia();
}

// Backspace takes a choice away, the date's too.
TEST_F(Ristampa, BackspaceTogliLaScelta) {
    for (QComboBox* c : {p->cmbOrdiniDa, p->cmbOrdiniA, p->cmbCliente, p->cmbAgente, p->cmbData}) {
        c->setCurrentIndex(0);
        QKeyEvent tasto(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(c, &tasto);
        EXPECT_EQ(c->currentIndex(), -1) << c->objectName().toStdString();
    }
}

}  // namespace
