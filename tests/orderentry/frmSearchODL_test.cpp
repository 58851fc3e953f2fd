/*
 * Tests the order search form, its results window and the query behind them against a small
 * company database filled anew for each test. Some tests load the form without running its dialog,
 * choose entries in its lists and pass FiltroScelto() to RicercaOrdini::Cerca. Two others run the
 * dialog with Mostra(), driven by steps queued in a Copione beforehand, and then read the chosen
 * order from the form. The expected lists rest on the six orders of SetUp, so a changed row there
 * shifts several of them.
 */
#include "OrderEntryFixture.h"

#include "orderentry/frmODLTrovati.h"
#include "orderentry/frmSearchODL.h"
#include "orders/RicercaOrdini.h"
#include "support/Copione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

using testsupport::Attiva;
using testsupport::Digita;

class RicercaOrdiniTest : public OrderEntryTest {
protected:
    // The other fair's order reuses series A, number 1, so a search that ignored the fair would
    // find A1 twice. A2 and B7 share a day, which must give one entry in the date list but two
    // found orders.
    void SetUp() override {
        OrderEntryTest::SetUp();
        altra = testsupport::AggiungiFiera("Vecchia", "20250110");
        gApplicazione.Rilascia();
        cliente("C1", "ROSSI", "SPA", "01");
        cliente("C2", "BIANCHI", "", "  ");
        cliente("C3", "VERDI", "SRL", "02");
        agente("A1", "MARIO");
        agente("A2", "LUCA");
        ordine(fiera, "A", 1, "20260110", "C1", "A1", false);
        ordine(fiera, "A", 2, "20260211", "C2", "A2", true);
        ordine(fiera, "B", 7, "20260211", "C1", "A9", false);   // agent not on file
        ordine(fiera, "A", 3, "20251231", "C3", "A1", true);
        ordine(fiera, "A", 4, "20260301", "CX", "A1", false);   // customer not on file
        ordine(altra, "A", 1, "20260401", "C1", "A1", true);    // another fair
    }
    // An empty second name is stored as NULL; BIANCHI is the customer that takes this path.
    void cliente(const QString& codice, const QString& rs1, const QString& rs2, const QString& linea) const {
        inAzienda("INSERT INTO Clienti (cliente, ragione_sociale1, ragione_sociale2, Cint) VALUES (?, ?, ?, ?)",
                  {codice, rs1, rs2.isEmpty() ? QVariant() : QVariant(rs2), linea});
    }
    void agente(const QString& codice, const QString& nome) const {
        inAzienda("INSERT INTO Agenti (Agente, Nominativo) VALUES (?, ?)", {codice, nome});
    }
    // The date goes in as yyyyMMdd text, while the form shows it day first: 20260211 is listed as
    // 11/02/2026.
    void ordine(int f, const QString& serie, int numero, const QString& data, const QString& cliente,
                const QString& agente, bool daRettificare) const {
        inAzienda(
            "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
            "DaRettificare) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {f, serie, numero, data, cliente, agente, daRettificare});
    }
    static QString trovati(const std::vector<RicercaOrdini::OrdineTrovato>& t) {
        QStringList s;
        for (const auto& o : t) s << o.Serie.trimmed() + QString::number(o.Numero);
        return s.join(' ');
    }
    static QString voci(const QComboBox* c) {
        QStringList s;
        for (int i = 0; i < c->count(); ++i) s << c->itemText(i);
        return s.join('|');
    }
    // findText gives -1 for a text that is not in the list, and index -1 clears the choice. An
    // empty label therefore leaves that filter out, and any other label must match its entry
    // exactly.
    static void scegli(QComboBox* c, const QString& testo) { c->setCurrentIndex(c->findText(testo)); }

    int altra = 0;
};

// CX and A9 get no entry because they are not on file, yet the date of CX's order, 01/03/2026, is
// listed. The other fair's 01/04/2026 stays out.
TEST_F(RicercaOrdiniTest, ListeDellaFieraAttiva) {
    frmSearchODL d;
    d.Form_Load();
    EXPECT_EQ(voci(d.cmbCliente), "BIANCHI|ROSSI SPA|VERDI SRL");
    EXPECT_EQ(voci(d.cmbAgente), "LUCA|MARIO");
    // Sorted as text: day first.
    EXPECT_EQ(voci(d.cmbData), "01/03/2026|10/01/2026|11/02/2026|31/12/2025");
    EXPECT_EQ(d.cmbCliente->currentIndex(), -1);
    EXPECT_EQ(d.cmbAgente->currentIndex(), -1);
    EXPECT_EQ(d.cmbData->currentIndex(), -1);
}

class RicercaPerLinea : public RicercaOrdiniTest {
protected:
    std::vector<std::pair<QString, QString>> linee() const override { return {{"01", "Uomo"}}; }
    void SetUp() override {
        RicercaOrdiniTest::SetUp();
        testsupport::Configurazione()
            .execute("UPDATE Manifestazioni SET ClientiDiversi = 1");
        gApplicazione.Rilascia();
    }
};

TEST_F(RicercaPerLinea, ClientiConLaLoroLinea) {
    frmSearchODL d;
    d.Form_Load();
    // C3's line 02 is not one of the company's: no entry.
    EXPECT_EQ(voci(d.cmbCliente), "BIANCHI|ROSSI SPA LINEA:01-Uomo");
}

struct CasoFiltro {
    const char* nome;
    const char* cliente;
    const char* agente;
    const char* data;
    // False sets no condition: the case without filters still expects A2 and A3, which are marked.
    bool daRettificare;
    // Sorted as text. A4 is missing even without filters, since its customer is not on file.
    const char* attesi;
};

class FiltriRicerca : public RicercaOrdiniTest, public ::testing::WithParamInterface<CasoFiltro> {};

TEST_P(FiltriRicerca, OrdiniTrovati) {
    const auto& c = GetParam();
    frmSearchODL d;
    d.Form_Load();
    scegli(d.cmbCliente, c.cliente);
    scegli(d.cmbAgente, c.agente);
    scegli(d.cmbData, c.data);
    d.ChkDaRettificare->setChecked(c.daRettificare);
    const auto t = RicercaOrdini::Cerca(d.FiltroScelto());
    // The newest day first; orders of one day come in no promised order.
    for (size_t i = 1; i < t.size(); ++i) {
        // Turns the day-first text round so that it compares by time: "11/02/2026" becomes
        // "20260211".
        const auto ymd = [](const QString& dmy) { return dmy.mid(6, 4) + dmy.mid(3, 2) + dmy.left(2); };
        EXPECT_GE(ymd(t[i - 1].Data), ymd(t[i].Data));
    }
    QStringList s = trovati(t).split(' ', Qt::SkipEmptyParts);
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s.join(' '), QString(c.attesi));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, FiltriRicerca,
    ::testing::Values(CasoFiltro{"Nessuno", "", "", "", false, "A1 A2 A3 B7"},
                      CasoFiltro{"Cliente", "ROSSI SPA", "", "", false, "A1 B7"},
                      CasoFiltro{"Agente", "", "MARIO", "", false, "A1 A3"},
                      CasoFiltro{"Data", "", "", "11/02/2026", false, "A2 B7"},
                      CasoFiltro{"DaRettificare", "", "", "", true, "A2 A3"},
                      CasoFiltro{"ClienteEData", "ROSSI SPA", "", "10/01/2026", false, "A1"},
                      CasoFiltro{"TuttiInsieme", "BIANCHI", "LUCA", "11/02/2026", true, "A2"},
                      CasoFiltro{"NessunaCorrispondenza", "VERDI SRL", "LUCA", "", false, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// B7's agent A9 has no row in Agenti; the order is still found, with an empty agent name.
TEST_F(RicercaOrdiniTest, AgenteMancanteVuoto) {
    frmSearchODL d;
    d.Form_Load();
    scegli(d.cmbData, "11/02/2026");
    for (const auto& o : RicercaOrdini::Cerca(d.FiltroScelto()))
        if (o.Numero == 7) {
            EXPECT_EQ(o.Agente, "");
        }
}

// The results step runs inside the click on cmdOK, so the search is already closed when the click
// returns. ROSSI has B7 of 11 February and A1 of 10 January; row 0 is therefore B7.
TEST_F(RicercaOrdiniTest, DoppioClicSullOrdine) {
    Copione copione;
    copione.poi<frmSearchODL>([](frmSearchODL& s) {
        scegli(s.cmbCliente, "ROSSI SPA");
        s.cmdOK->click();
        EXPECT_FALSE(s.isVisible()) << "a choice closes the search";
    });
    copione.poi<frmODLTrovati>([](frmODLTrovati& t) {
        ASSERT_EQ(t.Griglia->rowCount(), 2);
        EXPECT_EQ(t.Griglia->item(0, 3)->text(), "ROSSI SPA");
        EXPECT_EQ(t.Griglia->item(0, 1)->text(), "7") << "newest first";
        t.Griglia_DblClick(0);
    });
    frmSearchODL d;
    d.Mostra();
    EXPECT_EQ(d.SerieODL, "B");
    EXPECT_EQ(d.NumeroODL, 7);
    EXPECT_EQ(copione.aperte, QStringList({"frmSearchODL", "frmODLTrovati"}));
}

// The heading row counts as -1 and leads back to the search. VERDI's only order belongs to MARIO,
// so adding LUCA finds nothing and shows the box; cancelling leaves the number at 0.
TEST_F(RicercaOrdiniTest, NuovaRicercaENessunOrdine) {
    Copione copione;
    copione.poi<frmSearchODL>([](frmSearchODL& s) {
        s.cmdOK->click();  // a double click on the heading row chooses nothing
        EXPECT_TRUE(s.isVisible());
        scegli(s.cmbCliente, "VERDI SRL");
        scegli(s.cmbAgente, "LUCA");
        s.cmdOK->click();  // nothing found
        EXPECT_TRUE(s.isVisible());
        s.cmdCancel->click();
    });
    copione.poi<frmODLTrovati>([](frmODLTrovati& t) {
        EXPECT_EQ(t.Griglia->rowCount(), 4);
        t.Griglia_DblClick(-1);
    });
    frmSearchODL d;
    d.Mostra();
    EXPECT_EQ(d.NumeroODL, 0);
    EXPECT_EQ(boxTexts(), QStringList{"Nessun Ordine Trovato"});
}

// Backspace clears the list that has the focus, so the form must be active first. With the agent
// gone, all four orders come back.
TEST_F(RicercaOrdiniTest, BackspaceTogliLaScelta) {
    frmSearchODL d;
    d.Form_Load();
    Attiva(&d);
    scegli(d.cmbAgente, "LUCA");
    d.cmbAgente->setFocus();
    Digita(&d, Qt::Key_Backspace, QString(QChar(8)));
    EXPECT_EQ(d.cmbAgente->currentIndex(), -1);
    EXPECT_EQ(trovati(RicercaOrdini::Cerca(d.FiltroScelto())).split(' ').size(), 4);
}

// With the company's database file removed, loading and searching must both end with empty
// results.
TEST_F(RicercaOrdiniTest, SenzaDatabaseListeVuote) {
    QFile::remove(aziendaPath);
    frmSearchODL d;
    d.Form_Load();
    EXPECT_EQ(d.cmbCliente->count(), 0);
    EXPECT_TRUE(RicercaOrdini::Cerca({}).empty());
}

}  // namespace
