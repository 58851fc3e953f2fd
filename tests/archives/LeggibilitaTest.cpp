// The archive windows at 1280x1024: every caption whole, and Tab going through the cards and the
// searches as a person reads them.

#include "ClientiFixture.h"

#include "archives/CSearchArt.h"
#include "archives/CSearchClient.h"
#include "archives/GlobaliArticoli.h"
#include "archives/frmArchivi.h"
#include "archives/frmArticolo.h"
#include "archives/frmClientiTrovati.h"
#include "archives/frmNewClient.h"
#include "archives/frmOperatori.h"
#include "archives/frmSearchArt.h"
#include "archives/frmSearchClient.h"
#include "model/ModuleMainParametri.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "support/CatenaTab.h"
#include "support/Leggibile.h"

#include <QTableWidget>

#include <functional>
#include <memory>

namespace clienti {
namespace {

// Stores enough data for the windows to open with real content: a fair with two companies, an
// account group, three customers and the current company's lists. Texts are then measured on
// filled windows and not on empty ones.
class LeggibilitaArchivi : public ClientiTest {
protected:
    void SetUp() override {
        ClientiTest::SetUp();
        const int fiera = Fiera({u"01|A|A1"_s, u"02|C|C1"_s});
        Configurazione().execute(
            u"INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
            "DescrizioneMastro, Serie, NumeroPartenza) VALUES ('01', ?, '01', 'A', 'Clienti Italia', 'A', 1)"_s,
            {fiera});
        // Gives the codes n0001 to n0003 and names that all contain "Rossi", which the customer
        // search further down looks for.
        for (int i = 1; i <= 3; ++i)
            Cliente(u"01"_s, u"01"_s, u"n%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"Tessitura Rossi %1"_s.arg(i),
                    {{u"localita"_s, u"Biella"_s}, {u"nazione"_s, u"ITALIA"_s}});
        // Runs after the rows are stored, so that the parameters are read from the finished data.
        ModuleMain::CaricaParametri();
        auto combo = std::make_shared<ComboAzienda>();
        combo->Azienda = u"01"_s;
        combo->AggiungiCollezione(u"A1"_s);
        gComboAziendaCorrente = combo;
    }
    void TearDown() override {
        // These globals outlive a test, so they are cleared here, before the base fixture takes
        // down its own state.
        gComboAziendaCorrente.reset();
        archivi::ResetGlobaliArticoli();
        ClientiTest::TearDown();
    }
};

using Apertura = std::function<std::unique_ptr<QWidget>()>;
// A window to examine: the name shown when a check fails and the function that opens it.
struct Finestra {
    const char* nome;
    Apertura apri;
    bool tab;  // a card or a search, worked through with Tab
};

// The functions run only when a test calls them, so each window is built, used and destroyed
// before the next one sets its globals. Each hands ownership to the caller.
std::vector<Finestra> Finestre() {
    return {
        {"archivi", [] {
             auto a = std::make_unique<frmArchivi>();
             a->Form_Load();
             return std::unique_ptr<QWidget>(std::move(a));
         }, false},
        {"scheda cliente", [] {
             auto c = std::make_unique<frmNewClient>();
             c->Form_Load();
             return std::unique_ptr<QWidget>(std::move(c));
         }, true},
        {"ricerca clienti", [] {
             gListeDaOrdine = u"SI"_s;
             auto d = std::make_unique<frmSearchClient>();
             d->Form_Load();
             return std::unique_ptr<QWidget>(std::move(d));
         }, true},
        {"clienti trovati", [] {
             // The results window shows what gSearchClient found, so the search must run before
             // Form_Load.
             gSearchClient = std::make_shared<CSearchClient>();
             gSearchClient->DatabaseName = testsupport::Dati(u"Azienda01\\kalmir.mdb"_s);
             gSearchClient->ragioneSociale = u"rossi"_s;
             // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function
             // returning a pointer cannot do.
             EXPECT_TRUE(gSearchClient->SEARCH());
             auto l = std::make_unique<frmClientiTrovati>();
             l->Form_Load();
             return std::unique_ptr<QWidget>(std::move(l));
         }, true},
        {"scheda articolo", [] {
             gModalitaArticolo = u"ADD"_s;
             auto a = std::make_unique<frmArticolo>();
             EXPECT_TRUE(a->Form_Load());
             return std::unique_ptr<QWidget>(std::move(a));
         }, true},
        {"ricerca articoli", [] { return std::unique_ptr<QWidget>(std::make_unique<frmSearchArt>()); }, true},
        {"operatori", [] { return std::unique_ptr<QWidget>(std::make_unique<frmOperatori>()); }, false},
    };
}

TEST_F(LeggibilitaArchivi, OgniFinestraMostraInteroCioCheContiene) {
    for (const auto& f : Finestre()) {
        SCOPED_TRACE(f.nome);
        auto w = f.apri();
        // The window must be laid out at its final size first, since whether a text is cut depends
        // on the width its widget received.
        testsupport::MostraA1280(w.get());
        EXPECT_EQ(testsupport::TestiTagliati(w.get()), QStringList());
    }
}

// The customers found show their codes whole, nine digits as the imports write them, and the
// "_" key beside them.
TEST_F(LeggibilitaArchivi, ICodiciDeiClientiTrovatiSiLegganoInteri) {
    Cliente(u"01"_s, u"01"_s, u"0000202"_s, u"Textiles Dupont SARL"_s,
            {{u"localita"_s, u"Lyon"_s}, {u"nazione"_s, u"FRANCIA"_s}, {u"Attivita"_s, u"WWWWWWWWWW"_s}});
    gSearchClient = std::make_shared<CSearchClient>();
    gSearchClient->DatabaseName = testsupport::Dati(u"Azienda01\\kalmir.mdb"_s);
    // Matches the new customer alone and none of the three "Tessitura Rossi", so one row is
    // expected.
    gSearchClient->ragioneSociale = u"textiles"_s;
    ASSERT_TRUE(gSearchClient->SEARCH());
    frmClientiTrovati l;
    l.Form_Load();
    testsupport::MostraA1280(&l);
    ASSERT_EQ(l.Griglia->rowCount(), 1);
    // The company's group "01" followed by the customer code "0000202": nine digits.
    EXPECT_EQ(l.Griglia->item(0, 1)->text(), u"010000202"_s);
    for (int c : {1, 2}) {
        const int serve = l.Griglia->fontMetrics().horizontalAdvance(l.Griglia->item(0, c)->text());
        EXPECT_GE(l.Griglia->columnWidth(c), serve) << "column " << c;
        // The first check covers the bare text; the size hint also counts the margins of the cell.
        // The cast is needed because QTableView makes this method protected, while the base class
        // offers it publicly.
        EXPECT_GE(l.Griglia->columnWidth(c), static_cast<QAbstractItemView*>(l.Griglia)->sizeHintForColumn(c)) << "column " << c;
    }
}

TEST_F(LeggibilitaArchivi, TabSegueLaDisposizione) {
    for (const auto& f : Finestre()) {
        // The archive panel and the operators window are not filled in field by field, so their
        // Tab order is not checked.
        if (!f.tab) continue;
        SCOPED_TRACE(f.nome);
        auto w = f.apri();
        testsupport::MostraA1280(w.get());
        const auto giro = testsupport::GiraConTab(w.get());
        // On failure the path that Tab really took is printed beside the list of defects, so the
        // misplaced widget can be found.
        EXPECT_EQ(giro.difetti, QStringList()) << giro.Percorso().toStdString();
    }
}

}  // namespace
}  // namespace clienti
