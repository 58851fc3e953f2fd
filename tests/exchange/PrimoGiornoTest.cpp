// The README's first day: the sample master data of examples/ brought in through the import
// window as the README says, from a folder outside the drive root, and an order of it printed.

#include "ScambioFixture.h"

#include "orderprint/ModuloOrdineStampa.h"
#include "support/DbDump.h"
#include "support/PrimoGiorno.h"
#include "support/TestoPdf.h"

#include <QDateTime>

namespace {

TEST_F(PrimoGiornoTest, EsempiImportatiComeDiceIlReadme) {
    ImportaEsempi();

    dao::Database db = Azienda();
    EXPECT_EQ(testsupport::queryRows(
                  db,
                  "SELECT cliente, rtrim(ragione_sociale1), lingua, rtrim(area_vend), rtrim(div_abi), "
                  "rtrim(agente) FROM Clienti ORDER BY cliente"),
              (QStringList{"010000101|Tessuti Rossi S.r.l.|1|ITALIA|EUR|01MAR",
                           "010000102|Moda Bianchi S.p.A.|1|ITALIA|EUR|01MAR",
                           "010000201|Stoffhaus Müller GmbH|3|ESTERO|EUR|02KLA",
                           "010000202|Textiles Dupont SARL|4|ESTERO|EUR|02KLA",
                           "010000203|Northern Cloth Ltd|2|ESTERO|EUR|02KLA"}));
    EXPECT_EQ(
        testsupport::queryRows(db, "SELECT rtrim(Articolo), Serial, rtrim(UM) FROM Articoli ORDER BY Serial"),
        (QStringList{"POPELINE|1|MT", "LINO-NATURA|2|MT", "FLANELLA|3|MT", "JERSEY-ST|4|MT",
                     "GABARDINE|5|MT"}));
    EXPECT_EQ(testsupport::queryRows(db,
                                     "SELECT rtrim(Articolo), Colore, Codi_Costo, Tipo_Colore FROM Colori "
                                     "WHERE rtrim(Articolo) = 'POPELINE' ORDER BY Colore"),
              (QStringList{"POPELINE|001|A|T", "POPELINE|010|A|T", "POPELINE|045|B|T", "POPELINE|099|B|T"}));
    EXPECT_EQ(testsupport::queryRows(
                  db,
                  "SELECT rtrim(Cod_list), rtrim(raggr), rtrim(Divisa), um, Codice FROM Testata_Listini "
                  "ORDER BY Codice"),
              (QStringList{"PE26|ITALIA|EUR|MT|0001", "PE26|ESTERO|EUR|MT|0002"}));
    // Two price rows per article and list, one per cost code, with the colour type and the
    // cost-code text as the import writes them.
    EXPECT_EQ(
        testsupport::queryRows(
            db,
            "SELECT count(*), count(DISTINCT serial), min(tipo_colore), max(tipo_colore), "
            "group_concat(DISTINCT codi_costo), min(des_costo), max(des_costo) FROM Articoli_In_Listino"),
        QStringList{"20|5|T|T|A,B|          |          "});
    EXPECT_EQ(
        testsupport::queryRows(
            db,
            "SELECT rtrim(raggr), codi_costo, prezzo FROM Articoli_In_Listino WHERE serial = 1 "
            "ORDER BY Codice, codi_costo"),
        (QStringList{"ITALIA|A|00008,50", "ITALIA|B|00009,50", "ESTERO|A|00009,20", "ESTERO|B|00010,30"}));
    EXPECT_EQ(testsupport::queryRows(
                  db, "SELECT rtrim(Pagamento), rtrim(Descrizione_eng) FROM pagamenti ORDER BY Pagamento"),
              (QStringList{"0001|Direct remittance 30 days", "0002|Bank transfer 60 days"}));

    dao::Database term = Terminale();
    EXPECT_EQ(testsupport::queryRows(
                  term,
                  "SELECT Azienda, Codice, rtrim(Collezione), rtrim(Raggr), rtrim(Divisa), rtrim(UM), "
                  "Descrizione FROM AreeDiVendita ORDER BY Codice"),
              (QStringList{"01|001|PE26|ESTERO|EUR|MT|Estero", "01|002|PE26|ITALIA|EUR|MT|Italia"}));
}

// An order of the sample data, stored as the order window stores it (the colour's type and cost
// code on the line), printed to a PDF file in the customer's language with its prices.
TEST_F(PrimoGiornoTest, OrdineDegliEsempiStampatoInPdf) {
    ImportaEsempi();
    StampaInCartella();
    dao::Database db = Azienda();
    db.execute(
        "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, "
        "CodiceArea, Linea, datacreazione) VALUES (?, 'A', 1, '20260210', '010000202', '02KLA', '001', '01', "
        "?)",
        {fiera, QDateTime(QDate(2026, 2, 10), QTime(10, 0))});
    db.execute(
        "INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, SerieTipo, UM, "
        "Qta, Prezzo, TipoColore, CodiceCosto) VALUES (?, 'A', 1, 1, 'GABARDINE', '060', '', 'MT', 75, "
        "'16,40', 'T', 'B'), (?, 'A', 1, 2, 'POPELINE', '001', '', 'MT', 120, '9,20', 'T', 'A')",
        {fiera, fiera});
    db.close();

    ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "A", 1, 1, true));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
    const QStringList pdf = Pdf();
    ASSERT_EQ(pdf.size(), 1);
    const QString testo = testsupport::TestoPdf(stampe + "/" + pdf[0]);
    for (const char* atteso : {"Textiles Dupont SARL", "Ordre A 1", "Gabardine di cotone",
                               "Popeline di cotone", "Virement bancaire 60 jours", "16,40", "9,20"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
}

}  // namespace
