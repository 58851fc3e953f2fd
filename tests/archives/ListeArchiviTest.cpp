// The archives window works on one company's lookup lists, rebuilt whenever the company changes.
#include "ClientiFixture.h"

#include "archives/GlobaliArticoli.h"
#include "archives/ModuloArchivi.h"
#include "archives/ListeAzienda.h"
#include "archives/frmArchivi.h"
#include "frame/frmSceltaAzienda.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "base/Globals.h"
#include "model/CORVEL.h"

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

// A collection that two entries of the company both name is listed for each of them.
TEST_F(ListeArchiviTest, EveryEntryOfTheCompanyNamesItsCollection) {
    Fiera({u"01|A|C1"_s, u"02|  |C2"_s, u"01|B|C1"_s, u"01|  |C1B"_s});
    frmArchivi a;
    a.Form_Load();
    Scegli(a, 0, 4);
    // In the fair's order of entries (by line).
    EXPECT_EQ(gComboAziendaCorrente->StrCollezioni(), u"'C1B','C1','C1'"_s);
    EXPECT_EQ(archivi::CollezioniCorrenti(), (QStringList{u"C1B"_s, u"C1"_s}));
    EXPECT_EQ(gComboAziende.Count(), 1);
}

// "Importazione Dati" checks the orders against the sales areas afterwards, when every price list
// of the fair lies in a sales area, and not otherwise.
TEST_F(ListeArchiviTest, ImportDataChecksTheOrdersAgainstTheAreasWhenEveryListHasOne) {
    const int fiera = Fiera({u"01|  |C1"_s});
    Azienda(u"01"_s).execute(u"INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) "
                             "VALUES ('0001', 'C1', 'R1', 'EUR', 'MT', 'Italia')"_s);
    dao::Database term = dao::Database::open(platform::Paths::toHost(testsupport::Dati(u"terminal.mdb"_s)));
    term.execute(u"INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) "
                 "VALUES ('01', '001', 'Italia', 'C1', 'R1', 'EUR', 'MT')"_s);
    // Written under the area before the import changed its currency.
    Azienda(u"01"_s).execute(u"INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceArea, AreaDescr, "
                             "AreaDivisa, AreaUM) VALUES (?, 'A', 1, '001', 'Italia', 'USD', 'MT')"_s,
                             {fiera});
    QStringList mostrati;
    ModuloArchivi::RegistraElencoControlli(
        [&](const QString& titolo, const QString&, const QString&) { mostrati << titolo; });
    int importazioni = 0;
    frmArchivi::RegistraImportazione(2, [&](QWidget*) { ++importazioni; });
    testsupport::ScriviImpostazione(u"TipoImportazione"_s, u"1"_s);
    frmArchivi a;
    a.Form_Load();
    ASSERT_EQ(gApplicazione->FileINI().AppTipoImportazione, 1);
    // The fair's one company is chosen without asking.
    const auto importa = [&] { a.cmdImportazione_Click(2); };
    importa();
    EXPECT_EQ(importazioni, 1);
    EXPECT_EQ(mostrati, QStringList{u"Controllo di congruita' Aree di Vendita a seguito modifica listini"_s});

    // A price list outside every area: no check.
    Azienda(u"01"_s).execute(u"INSERT INTO Testata_listini (Codice, Cod_list, raggr, Divisa, um, desc_raggr) "
                             "VALUES ('0002', 'C1', 'R2', 'USD', 'YD', 'Estero')"_s);
    mostrati.clear();
    importa();
    EXPECT_EQ(importazioni, 2);
    EXPECT_TRUE(mostrati.isEmpty()) << mostrati.join(u"|"_s).toStdString();
    ModuloArchivi::RegistraElencoControlli({});
    frmArchivi::RegistraImportazione(2, {});
}

}  // namespace
}  // namespace clienti
