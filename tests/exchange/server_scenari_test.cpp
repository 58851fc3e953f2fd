// The server pass with the real download: uploads stored in the mobile company, a new customer
// created once over two uploads, a failing order reported while the others are stored.

#include "server_fixture.h"

#include "exchange/mobile/ModuloCaricaMobile.h"
#include "support/TestoPdf.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

class ServerScenari : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "True");
    }
    int Testate(const QString& where = "1 = 1", const QVariantList& v = {}) {
        return db().scalar("SELECT count(*) FROM TestateOrdiniFiera WHERE " + where, v).toInt();
    }
};

TEST_F(ServerScenari, NuovoClienteUnaVoltaEOrdineFallitoRiportato) {
    const RigaX riga{"000012", "FL100"};
    Carica("Ordine_dev_1_1_1.xml", DocumentoOrdini("  DEV-9 ", {{OrdineX{"NEW0001", {riga}}, OrdineX{"05n9999", {riga}},
                                                                 OrdineX{"05n0001", {riga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 2);
    EXPECT_EQ(Clienti("CodiceIPOD = ?", {"DEV-9-NEW0001"}), 1);
    EXPECT_EQ(In("Errati"), (QStringList{"Ordine_dev_1_1_1.txt", "Ordine_dev_1_1_1.xml"}));
    const QString report = Report("Ordine_dev_1_1_1.txt");
    EXPECT_TRUE(report.contains("ORDINE 1.1 | CLIENTE NEW0001 | REGISTRATO | SERIE")) << report;
    EXPECT_TRUE(report.contains("ORDINE 1.2 | CLIENTE 05n9999 | NON REGISTRATO | CLIENTE NON PRESENTE")) << report;
    EXPECT_TRUE(report.contains("ORDINE 1.3 | CLIENTE 05n0001 | REGISTRATO | SERIE")) << report;
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n');

    // The corrected upload stores the missing order once, and the new customer is not made again.
    Carica("Ordine_dev_1_1_2.xml", DocumentoOrdini("DEV-9", {{OrdineX{"NEW0001", {riga}}, OrdineX{"05n0002", {riga}},
                                                             OrdineX{"05n0001", {riga}}}}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 3);
    EXPECT_EQ(Clienti("CodiceIPOD LIKE 'DEV-9%'"), 1);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_dev_1_1_2.xml"});
}

// Printing on: every stored order of the upload comes out of the printer (a PDF folder here), the
// server connections shared over the file and the print's own work database made per order.
TEST_F(ServerScenari, OrdiniDellUploadStampati) {
    testsupport::ScriviImpostazione("IOSRegistraNoStampa", "False");
    testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
    const QString stampe = root() + "/c/STAMPE";
    QDir().mkpath(stampe);
    Carica("Ordine_pdf_1_1_1.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", {RigaX{"000012", "FL100"}}},
                                                            OrdineX{"05n0002", {RigaX{"1234567", "TW200"}}}}}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 2);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_pdf_1_1_1.xml"});
    const QStringList pdf = QDir(stampe).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pdf.size(), 2);
    QStringList testi;
    for (const QString& nome : pdf) testi << testsupport::TestoPdf(QDir(stampe).filePath(nome));
    // Each order's confirmation: its number, its customer and its article.
    for (const QStringList& atteso : {QStringList{"N.Ord. A 1", "Rossi & Figli", "Flanella"},
                                      QStringList{"N.Ord. A 2", "Schmidt GmbH", "Tweed <Scozia>"}}) {
        const bool trovato = std::any_of(testi.begin(), testi.end(), [&](const QString& t) {
            return std::all_of(atteso.begin(), atteso.end(), [&](const QString& a) { return t.contains(a); });
        });
        EXPECT_TRUE(trovato) << atteso.join(", ").toStdString() << "\n" << testi.join("\n").toStdString();
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

TEST_F(ServerScenari, OrdineDiTremilaRighe) {
    QList<RigaX> righe;
    for (int i = 0; i < 3000; ++i) righe << RigaX{i % 2 ? "000012" : "1234567", i % 2 ? "FL100" : "TW200"};
    Carica("Ordine_big_1_1_1.xml", DocumentoOrdini("DEV1", {{OrdineX{"05n0001", righe}}}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(Testate(), 1);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RigheOrdiniFiera").toInt(), 3000);
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_big_1_1_1.xml"});
}

// What the app sends back is what the export published: every article barcode and customer code
// of the full document, uploaded without article codes, comes back as the same article and customer.
TEST_F(ServerScenari, CodiciDelDocumentoPubblicatoTornanoAlloStessoArticoloEClienteTramiteUpload) {
    // The barcode lengths the menu's start copies from the settings, as the mobile fixture has them.
    gLungBarcodeArticolo = QStringLiteral("6");
    gLungBarcodeColore = QStringLiteral("6");
    gLungBarcodeCliente = QStringLiteral("9");
    gLungBarcodeListino = QStringLiteral("3");
    gLungBarcodeSerie = QStringLiteral("7");
    ASSERT_TRUE(ModuloArchivi::CaricaDispositivoMobile(etichetta));
    ASSERT_TRUE(QFileInfo::exists(Web("orvel.xml"))) << etichetta.text();
    const QString doc = QString::fromUtf8(Leggi(Web("orvel.xml")));
    QStringList barcode, clienti;
    for (const auto& m : QRegularExpression("<Articolo BarCode=\"([^\"]+)\">").globalMatch(doc)) barcode << m.captured(1);
    for (const auto& m : QRegularExpression("<ClienteFornitore BarCode=\"[^\"]*\">\\s*<Codice>([^<]+)</Codice>").globalMatch(doc))
        clienti << m.captured(1);
    ASSERT_FALSE(barcode.isEmpty());
    ASSERT_FALSE(clienti.isEmpty());

    QList<OrdineX> ordini;
    for (const QString& cliente : clienti) {
        OrdineX o(cliente);
        for (const QString& b : barcode) o.righe << RigaX{b, QString()};
        ordini << o;
    }
    Carica("Ordine_rt_1_1_1.xml", DocumentoOrdini("DEV-RT", {ordini}));
    EXPECT_TRUE(server::executeAsServer());
    EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_rt_1_1_1.xml"}) << Report("Ordine_rt_1_1_1.txt");
    EXPECT_EQ(Testate(), clienti.size());
    for (const QString& cliente : clienti)
        EXPECT_EQ(Testate("CodiceCliente = ?", {cliente}), 1) << cliente;
    // No article was made again from a barcode: every line names an article the export wrote.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Articoli WHERE Articolo LIKE 'ART%'").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RigheOrdiniFiera").toInt(), clienti.size() * barcode.size());
}

}  // namespace
