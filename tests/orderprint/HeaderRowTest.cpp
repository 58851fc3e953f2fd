// The header row of the confirmation over template x customer language x firm, and the
// printed mark.

#include "OrderPrintFixture.h"

namespace {

// Separates the lines inside a header field. It must stay above the constants built from it,
// because those of one file are initialised in the order they are written.
const QString CR = "\r";

struct Caso {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and no name twice.
    const char* nome;
    // Some firms change a field. CARVENO writes MTL for MT in the price list and "Gr.Mtl" for the
    // weight caption, VALDROSINE drops the price list's caption, Q.V.Z. leaves that field empty,
    // and DRAVIN alone of the firms tried fills the contact.
    QString ditta;        // company name
    // Matched without regard to case or surrounding blanks: "offqab.rpt" and " offqag.rpt " choose
    // the same texts as the upper-case names would.
    QString modello;      // template parameter
    // The cases expect Italian for 1, English for 2, German for 3 and French for 4. Under 5
    // captions may be English while the footer is Spanish. A blank counts as Italian, and 7 has no
    // captions of its own.
    QString lingua;       // customer's stored language
    QString campo;        // header field
    // "<null>", an empty string and a single blank are three different results: under language 7
    // the order number expects the first and Resa the second, while a missing destination expects
    // the third.
    QString atteso;
};

class HeaderRowCases : public OrderPrintTest, public ::testing::WithParamInterface<Caso> {};

// Firm, template and language must be set before the print call, which fills the header row that
// Testata then reads. The call's result is not checked, as an order without lines prints nothing.
TEST_P(HeaderRowCases, FieldOfTheHeaderRow) {
    const Caso& c = GetParam();
    Ditta(c.ditta);
    Parametri([&](ParametriStampa& p) { p.ReportStampa = c.modello; });
    // Without a WHERE this changes every customer, the order's C001 included.
    Esegui("UPDATE Clienti SET Lingua = ?", {c.lingua});
    Ordine("A", 12);  // no lines: nothing prints, the header row stays to read
    ModuloOrdine::StampaOrdine(fiera, "A", 12, 1, true);
    EXPECT_EQ(Testata(c.campo), c.atteso);
}

// The empty second line and the blank after TO are part of the expected text. No line break ends
// the block, so the cases add their own before the telephone.
const QString cliente = "ROSSI CONFEZIONI SRL" + CR + CR + "Via Po 1" + CR + "10100 TORINO TO " + CR + "ITALIA";
// Seven blanks are the width of "Agente " with its blank. The Italian case puts the caption over
// the first six with mid(6), giving "Agente MARIO BIANCHI", and the lines below stay aligned.
// German indents by ten for "Vertreter ", language 7 by six with no caption. Unlike the customer
// block, this one ends with a line break.
const QString agente1 = "       MARIO BIANCHI" + CR + "       Corso Italia 2" + CR + "       20100 MILANO (MI)" + CR +
                        "       ITALIA" + CR + "       Tel. 02 1234" + CR + "       email.bianchi@example.com" + CR;

// Payment terms fall back to the Italian text when the customer's language has none, as the German
// case shows. With OFFQAX.RPT, language 5 takes the English terms but keeps its Spanish footer.
// Continuation lines follow the caption's width here too: "Consegna " is nine characters, so
// Aprile is set in by nine blanks.
INSTANTIATE_TEST_SUITE_P(
    Header, HeaderRowCases,
    ::testing::Values(
        Caso{"it_num", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Num_Ord", "N.Ord. A 12"},
        Caso{"en_num", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "2", "Num_Ord", "Order N. A 12"},
        Caso{"es_num", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "5", "Num_Ord", "Order N.A 12"},
        Caso{"de_num", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "3", "Num_Ord", "Auftrag A 12"},
        Caso{"x7_num", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "7", "Num_Ord", "<null>"},
        Caso{"blank_is_it", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", " ", "Num_Ord", "N.Ord. A 12"},
        Caso{"it_data", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Data", "Data 01/03/2026 10:30"},
        Caso{"qab_data", "TESSITURA ESEMPIO SPA", "offqab.rpt", "1", "Data", "01/03/2026 10:30"},
        Caso{"x7_data", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "7", "Data", "01/03/2026 10:30"},
        Caso{"it_cliente", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "DatiCliente",
             "Spett.le :" + CR + cliente + CR + "Tel. 011 555"},
        Caso{"qax_cliente", "TESSITURA ESEMPIO SPA", "OFFQAX.RPT", "2", "DatiCliente", "Messrs. :" + CR + cliente},
        Caso{"it_agente", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Agente", "Agente" + agente1.mid(6)},
        Caso{"de_agente", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "3", "Agente",
             "Vertreter MARIO BIANCHI" + CR + "          Corso Italia 2" + CR + "          20100 MILANO (MI)" + CR +
                 "          ITALIA" + CR + "          Tel. 02 1234" + CR + "          email.bianchi@example.com" + CR},
        Caso{"x7_agente", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "7", "Agente",
             "      MARIO BIANCHI" + CR + "      Corso Italia 2" + CR + "      20100 MILANO (MI)" + CR + "      ITALIA" +
                 CR + "      Tel. 02 1234" + CR + "      email.bianchi@example.com" + CR},
        Caso{"it_pag", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Pagamento", "Pagamento RIMESSA DIRETTA 30 GG"},
        Caso{"en_pag", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "2", "Pagamento", "Terms Of Payment 30 DAYS NET"},
        Caso{"de_pag_null_falls_back", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "3", "Pagamento",
             "Zahlungsbedingungen RIMESSA DIRETTA 30 GG"},
        Caso{"es_qax_is_en", "TESSITURA ESEMPIO SPA", "OFFQAX.RPT", "5", "Pagamento", "Terms Of Payment 30 DAYS NET"},
        Caso{"es_qax_footer", "TESSITURA ESEMPIO SPA", "OFFQAX.RPT", "5", "NotaPiePag", "Condiciones generales"},
        Caso{"en_footer", "TESSITURA ESEMPIO SPA", "OFFQAX.RPT", "2", "NotaPiePag", "General terms overleaf"},
        Caso{"it_resa", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Resa", "Resa FRANCO FABBRICA"},
        Caso{"fr_resa", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "4", "Resa", "Livraison FRANCO FABBRICA"},
        Caso{"x7_resa", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "7", "Resa", ""},
        Caso{"it_sped", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Spedizioniere", "Spedizioniere CORRIERE ESPRESSO"},
        Caso{"de_pagcamp", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "3", "Pag_Campionario",
             "Zahlung Fuer Muster RIMESSA DIRETTA 30 GG"},
        Caso{"it_listino", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Listino", "Listino ESTERO EUR/MT"},
        Caso{"qvz_listino", "Q.V.Z. TESSUTI", "OFFSTD.RPT", "2", "Listino", ""},
        Caso{"valdrosine_listino", "VALDROSINE SRL", "OFFSTD.RPT", "2", "Listino", "ESTERO EUR/MT"},
        Caso{"carveno_listino", "CARVENO SPA", "OFFSTD.RPT", "1", "Listino", "Listino ESTERO EUR/MTL"},
        Caso{"carveno_peso", "CARVENO SPA", "OFFSTD.RPT", "1", "i_peso", "Gr.Mtl"},
        Caso{"it_peso", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "i_peso", "Peso"},
        Caso{"it_colore", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "i_colore", "Serie/Colore"},
        Caso{"it_qab_colore", "TESSITURA ESEMPIO SPA", "OFFQAB.RPT", "1", "i_colore", "Variante"},
        Caso{"en_qab_colore", "TESSITURA ESEMPIO SPA", "OFFQAB.RPT", "2", "i_colore", "Colour"},
        Caso{"fr_qal_colore", "TESSITURA ESEMPIO SPA", "OFFQAL.RPT", "4", "i_colore", "Q.tè T+CC"},
        Caso{"de_qae_mat", "TESSITURA ESEMPIO SPA", "OFFQAE.RPT", "3", "i_materiale", "Total"},
        Caso{"it_qag_comp", "TESSITURA ESEMPIO SPA", " offqag.rpt ", "1", "i_composizione", "Cartelle"},
        Caso{"x7_caption", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "7", "i_articolo", "<null>"},
        Caso{"de_articolo", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "3", "i_articolo", "Artikel"},
        Caso{"dravin_contatto", "DRAVIN TESSUTI", "OFFSTD.RPT", "3", "NominativoContatto",
             "Kontaktperson:" + CR + "MARIO BIANCHI"},
        Caso{"other_contatto", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "3", "NominativoContatto", ""},
        Caso{"it_consegna", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Consegna",
             "Consegna Marzo" + CR + "         Aprile"},
        Caso{"it_dataconsegna", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "DataConsegna", "D.C.P. 15/04/2026"},
        Caso{"it_attenzione", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Attenzione",
             "All'Att.ne : Sig. Verdi             "},
        Caso{"en_attenzione", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "2", "Attenzione", "Attention Sig. Verdi"},
        Caso{"no_dest", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "2", "Destinazione", " "},
        Caso{"fair_of_order", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Manifestazione", "MILANO UNICA"},
        Caso{"qag_fair", "TESSITURA ESEMPIO SPA", "OFFQAG.RPT", "1", "Manifestazione", "S MILANO UNICA"},
        Caso{"marker", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "NuovoCliente", "C001" + QString(33, ' ') + "."},
        Caso{"qax_marker", "TESSITURA ESEMPIO SPA", "OFFQAX.RPT", "1", "NuovoCliente", "C001" + CR + "01234567890"},
        Caso{"letterhead", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "Indirizzo2", "13900 BIELLA"},
        Caso{"it_um", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "i_um", "MT"},
        Caso{"x7_divisa", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "7", "i_divisa", "EUR"},
        Caso{"it_headnota_without_note", "TESSITURA ESEMPIO SPA", "OFFSTD.RPT", "1", "HeadNota", " "}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// The notes caption follows the customer's language and needs a note on the order; the table's
// order has none and gets a single blank instead.
TEST_F(OrderPrintTest, NewCustomerMarkerAndNotesCaption) {
    Esegui("INSERT INTO Clienti (cliente, ragione_sociale1, Lingua) VALUES ('01n0007', 'NUOVO SRL', '2')");
    Ordine("A", 1, "01n0007", "consegna urgente");
    ModuloOrdine::StampaOrdine(fiera, "A", 1, 1, true);
    // Twenty blanks and the thirteen letters and blank of NUOVO CLIENTE make 33, the same width as
    // the blanks before the dot of an ordinary customer.
    EXPECT_EQ(Testata("NuovoCliente"), "01n0007" + QString(20, ' ') + "NUOVO CLIENTE");
    EXPECT_EQ(Testata("HeadNota"), "NOTES ");
    EXPECT_EQ(Testata("Nota"), "consegna urgente");

    // An order whose customer is missing: no language, the bare marker.
    Ordine("A", 2, "ZZZ");
    ModuloOrdine::StampaOrdine(fiera, "A", 2, 1, true);
    // The customer code is left out as well, although the order holds ZZZ: the field starts with
    // the blanks.
    EXPECT_EQ(Testata("NuovoCliente"), QString(33, ' ') + ".");
    // The whole block is null, without even the "Spett.le :" that opens it for an Italian
    // customer.
    EXPECT_EQ(Testata("DatiCliente"), "<null>");
}

// Needs the firm and the fair's Sigla together, so both are set before printing. The customer's
// bank then moves to Indirizzo16 and the heading reads PELLETTERIA.
TEST_F(OrderPrintTest, CarvenoAtAnLpFairTakesTheBankLineForTheLetterhead) {
    Ditta("CARVENO SPA");
    auto cfg = testsupport::Configurazione();
    // Fairs live in the configuration database, not in the company's one that Esegui writes to,
    // hence the separate connection.
    cfg.execute("UPDATE Manifestazioni SET Sigla = 'LP'");
    Esegui("UPDATE Clienti SET banca_app2 = 'BANCA DEL LAGO', ragione_sociale2 = 'DIVISIONE PELLE', Attivita = 'p'");
    Ordine("A", 3);
    ModuloOrdine::StampaOrdine(fiera, "A", 3, 1, true);
    EXPECT_EQ(Testata("Indirizzo16"), "BANCA DEL LAGO");
    EXPECT_EQ(Testata("Intestazione"), "PELLETTERIA");
    // The second company name, which would otherwise be the line after the first, must not show in
    // the customer block, and the bank must not be repeated there.
    EXPECT_FALSE(Testata("DatiCliente").contains("DIVISIONE PELLE"));
    EXPECT_FALSE(Testata("DatiCliente").contains("BANCA DEL LAGO"));
}

}  // namespace
