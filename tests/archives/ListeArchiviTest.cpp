// The archives window works on one company's lookup lists, rebuilt whenever the company changes.
#include "ClientiFixture.h"

#include "archives/GlobaliArticoli.h"
#include "archives/ListeAzienda.h"
#include "archives/frmArchivi.h"
#include "frame/frmSceltaAzienda.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"

#include <QComboBox>
#include <QPushButton>

namespace clienti {
namespace {

class ListeArchiviTest : public ClientiTest {
protected:
    // A panel opened on the n-th of the fair's companies, asked for before it opens.
    void Scegli(frmArchivi& a, int azienda, int voce) {
        dialoghi.poi<frmSceltaAzienda>([azienda](frmSceltaAzienda& s) {
            s.cmbAziende->setCurrentIndex(azienda);
            s.cmdOK_Click();
        });
        a.lblFunz_Click(voce);
    }
};

void Agente(const QString& azienda, const QString& codice, const QString& nome) {
    dao::Database db = dao::Database::open(
        platform::Paths::toHost(testsupport::Dati(u"Azienda%1\\kalmir.mdb"_s.arg(azienda))));
    db.execute(u"INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES (?, ?, ?)"_s,
               {codice, u"0000000A1"_s, nome});
}

TEST_F(ListeArchiviTest, TheChosenCompanysListsAloneAreLoadedAndCurrent) {
    Fiera({u"01|  |C1"_s, u"02|  |C2"_s});
    Agente(u"01"_s, u"AAB01"_s, u"Rossi Mario"_s);
    Agente(u"02"_s, u"BBC02"_s, u"Bianchi Luca"_s);

    frmArchivi a;
    a.Form_Load();
    Scegli(a, 0, 7);
    ASSERT_TRUE(gComboAziendaCorrente);
    EXPECT_EQ(gComboAziendaCorrente->Azienda, u"01"_s);
    EXPECT_EQ(gComboAziende.Count(), 1);
    EXPECT_EQ(gComboAziendaCorrente->Collezioni(), QStringList{u"C1"_s});
    const archivi::ListeAzienda uno = archivi::ListeAziendaCorrente();
    ASSERT_EQ(uno.agenti.size(), 1u);
    EXPECT_EQ(uno.agenti[0].nominativo.trimmed(), u"Rossi Mario"_s);
    EXPECT_EQ(uno.agenti[0].linea, u"A1"_s);

    // Choosing another company drops the first one's lists.
    a.Command10->click();
    Scegli(a, 1, 6);
    ASSERT_TRUE(gComboAziendaCorrente);
    EXPECT_EQ(gComboAziendaCorrente->Azienda, u"02"_s);
    EXPECT_EQ(gComboAziende.Count(), 1);
    EXPECT_FALSE(gComboAziende.Contiene(u"01"_s));
    const archivi::ListeAzienda due = archivi::ListeAziendaCorrente();
    ASSERT_EQ(due.agenti.size(), 1u);
    EXPECT_EQ(due.agenti[0].nominativo.trimmed(), u"Bianchi Luca"_s);
}

TEST_F(ListeArchiviTest, ArticleWindowsTakeTheCollectionsOfTheCurrentLists) {
    Fiera({u"01|  |C1"_s, u"01|  |C1B"_s, u"02|  |C2"_s});
    EXPECT_TRUE(archivi::CollezioniCorrenti().isEmpty());  // no company's lists yet
    frmArchivi a;
    a.Form_Load();
    Scegli(a, 0, 4);
    EXPECT_EQ(archivi::CollezioniCorrenti(), (QStringList{u"C1"_s, u"C1B"_s}));
    EXPECT_EQ(gComboAziendaCorrente->StrCollezioni(), u"'C1','C1B'"_s);
    a.Command1->click();
    Scegli(a, 1, 8);
    EXPECT_EQ(archivi::CollezioniCorrenti(), QStringList{u"C2"_s});
    // The lists decide, not the fair: the order window's lists serve the article windows as they are.
    auto combo = std::make_shared<ComboAzienda>();
    combo->Azienda = u"02"_s;
    combo->SetStrCollezioni(u"'X9', 'C2'"_s);
    gComboAziendaCorrente = combo;
    EXPECT_EQ(archivi::CollezioniCorrenti(), (QStringList{u"X9"_s, u"C2"_s}));
    gComboAziendaCorrente.reset();
    EXPECT_TRUE(archivi::CollezioniCorrenti().isEmpty());
}

}  // namespace
}  // namespace clienti
