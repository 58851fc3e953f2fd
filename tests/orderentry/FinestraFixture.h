/*
 * Prepares the database and globals that the order-window tests start from, opens the window and
 * reads back what it saved. SetUp fills the tables and sets the active fair, company and line, and
 * apri() then builds a window that finestra owns. nuovoOrdine() builds on apri() and passes the
 * customer and order number through globals, because the window takes them from there. rigaDi()
 * writes grid rows, while ordini() and righeDi() turn stored rows into strings to compare.
 */
#pragma once
// One selling company "01" in the active fair with a customer account, two sales areas, agents,
// articles with prices and customers, and an order window over them.

#include "orders/OrdiniFixture.h"

#include "archives/Globals.h"
#include "base/ModuloFinestre.h"
#include "orderentry/frmOrdine.h"
#include "orders/Globals.h"
#include "orders/Ordine.h"

#include <QComboBox>
#include <QTableWidget>
#include <QToolButton>

#include <map>
#include <memory>

class FinestraTest : public OrdiniTest {
public:
    // Public, unlike rigaDi, so that lambdas in a parameter table, which stand outside any
    // fixture, can call it.
    static void riga(frmOrdine& f, int r, const QString& articolo, const QString& colore, const QString& qta,
                     const QString& um);

protected:
    void SetUp() override {
        OrdiniTest::SetUp();
        aziendaConNome("TESSITURA ROSSI", 0);
        fiera = testsupport::AggiungiFiera("FIERA MILANO", "20260101");
        // The two-blank line code appears here, in the ledger row and in gLineaCorrente; change
        // the three together.
        testsupport::AggiungiVoce(fiera, "01", "  ", "A1");
        testsupport::ImpostaFieraAttiva(fiera);
        // Series A starts from number 0, so the first new order saved in a test is number 1.
        testsupport::Configurazione()
            .execute("INSERT INTO " + dao::Database::quoteName("MastriPerAzienda/Manifestazione") + " (Manifestazione, Azienda, Linea, Mastro, "
                     "DescrizioneMastro, Serie, NumeroPartenza) VALUES (?, '01', '  ', 'C1', 'Clienti', 'A', 0)",
                     {fiera});
        gAziendaCorrente = "01";
        gLineaCorrente = "  ";
        articolo("ART1", 1, "Flanella");
        articolo("ART2", 2, "Velluto");
        prezzo("A1", 1, "10");
        prezzo("A1", 2, "20");
        // This price row carries the same R2, USD and YD as area 002 below. ART2 gets no such row.
        prezzo("A1", 1, "8", " ", " ", "R2", "USD", "YD");
        area("01", "001", "ITALIA", "A1");
        area("01", "002", "ESTERO", "A1", "R2", "USD", "YD");
        inAzienda("INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('01ABC', '1234567', 'Verdi')");
        inAzienda("INSERT INTO Agenti (Agente, Conto, Nominativo) VALUES ('01DEF', '1234567', 'Bianchi')");
        inAzienda("INSERT INTO Pagamenti (Pagamento, Descrizione) VALUES ('RB', 'Ricevuta')");
        // Group R1 and currency EUR lead to area 001, and agent 01ABC is the first agent above.
        // The value kept is the row's serial, not the customer code.
        rossi = cliente({{"cliente", "C100001"}, {"mastro", "C1"}, {"ragione_sociale1", "ROSSI SPA"},
                         {"Agente", "01ABC"}, {"area_vend", "R1"}, {"div_abi", "EUR"}, {"classe1", "K1"}});
        inAzienda("INSERT INTO Destinazioni (Cliente, destinazione, RagioneSociale, Indirizzo, Localita) VALUES "
                  "('C100001', 'A', 'Magazzino', 'Via Roma 1', 'Prato')");
    }
    void TearDown() override {
        // The window goes before the base fixture takes down what it works on.
        finestra.reset();
        OrdiniTest::TearDown();
    }

    void aziendaConNome(const QString& nome, int tipologia) {
        testsupport::AggiungiAzienda("01", nome, tipologia);
        // An application object built before this row was written is dropped, so it is not used
        // with the old company data.
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
    }

    // Column names and values are collected in one pass over the map, so they stay paired: cliente
    // and mastro give "(cliente, mastro) VALUES (?, ?)". The names go into the SQL as they are.
    // Returns the serial of the new row, read on the connection that inserted it.
    int cliente(const std::map<QString, QVariant>& campi) {
        QStringList nomi, segni;
        QVariantList valori;
        for (const auto& [n, v] : campi) {
            nomi << n;
            segni << "?";
            valori << v;
        }
        dao::Database db = azienda();
        db.execute(QStringLiteral("INSERT INTO Clienti (%1) VALUES (%2)").arg(nomi.join(", "), segni.join(", ")),
                   valori);
        return int(db.lastInsertId());
    }

    // The fixture keeps ownership, and the next call destroys this window, so a reference from an
    // earlier call must not be used afterwards.
    frmOrdine& apri() {
        finestra.reset();  // the menu drops one window before it opens the next
        finestra = std::make_unique<frmOrdine>();
        finestra->Form_Load();
        return *finestra;
    }

    // The window in mode "ADD" for company 01 with the customer chosen, as the mode bar and the
    // customer search leave it.
    frmOrdine& nuovoOrdine(int serialCliente) {
        frmOrdine& f = apri();
        f.lblFunz_Click(1);
        // The globals must be set before the two proposal calls below. The code is fixed to
        // C100001, so the serial passed should be that customer's.
        gClienteSerialOrdine = serialCliente;
        gClienteCodiceOrdine = "C100001";
        gClienteMastroOrdine = "C1";
        gSerieOrdine = "A";
        gNumeroOrdine = ModuloOrdine::NuovoNumeroOrdine().toInt();
        f.PropongoDatiCliente();
        f.CercaListinoCliente();
        return f;
    }

    // Writes the cells directly, without the line dialog, so even an unreadable quantity gets in.
    // Row 3 is numbered "03"; price and description are not filled.
    static void rigaDi(frmOrdine& f, int r, const QString& articolo, const QString& colore, const QString& qta,
                       const QString& um) {
        auto& g = f.Righe();
        g.SetTextMatrix(r, Griglia::colRiga, QString::number(r).rightJustified(2, '0'));
        g.SetTextMatrix(r, Griglia::colArticolo, articolo);
        g.SetTextMatrix(r, Griglia::colColore, colore);
        g.SetTextMatrix(r, Griglia::colQta, qta);
        g.SetTextMatrix(r, Griglia::colUm, um);
        f.AggiornaGriglia();
    }

    QStringList ordini() const {
        auto db = azienda();
        return testsupport::queryRows(db,
                                      "SELECT Manifestazione, Serie, Numero, CodiceCliente, CodiceArea, CodiceAgente, "
                                      "CodiceDestinazione, udid FROM TestateOrdiniFiera ORDER BY Serie, Numero");
    }
    // Selects by number alone, so orders of two series with the same number would come back mixed.
    QStringList righeDi(int numero) const {
        auto db = azienda();
        return testsupport::queryRows(
            db, "SELECT Riga, Articolo, Colore, Qta, UM FROM RigheOrdiniFiera WHERE Numero = ? ORDER BY Riga",
            {numero});
    }

    // An order of company 01 in the fair with one line, as a save builds it.
    Ordine ordineDiUnaRiga(int numero, const QString& cliente, const QString& articolo, const QString& colore,
                           double qta) const {
        // Builds the order in memory and stores nothing; the line number and the price are left
        // unset.
        Ordine o;
        o.FUNZIONE_ODL = "ADD";
        o.DbName = ModuleMain::PercorsoDatabaseAzienda("01");
        o.CodiceManifestazione = QString::number(fiera);
        o.Serie = "A";
        o.Numero = numero;
        o.Data = "20260110";
        o.CodiceCliente = cliente;
        RigaOrdine r;
        r.articolo = articolo;
        r.Colore = colore;
        r.UM = "MT";
        r.Qta = qta;
        o.RigheOrdine().Add(r);
        return o;
    }

    int fiera = 0;
    int rossi = 0;
    std::unique_ptr<frmOrdine> finestra;
};

// Defined in a header that several test files include, so it has to be inline.
inline void FinestraTest::riga(frmOrdine& f, int r, const QString& articolo, const QString& colore,
                               const QString& qta, const QString& um) {
    rigaDi(f, r, articolo, colore, qta, um);
}
