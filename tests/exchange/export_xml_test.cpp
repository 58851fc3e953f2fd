// The order XML document: its golden form (the device line aside), well-formed UTF-8, the modes
// and marks, an order without its customer named, the hardware address, and the XML delivery of
// the export window.

#include "EsportazioneFixture.h"

#include "exchange/esportazione/Modulo_ExportXml.h"
#include "exchange/FinestreScambio.h"
#include "exchange/esportazione/frmExportazione.h"
#include "frame/frmMENU.h"
#include "frame/frmSceltaAzienda.h"

#include <QDateTime>
#include <QDomDocument>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QCheckBox>

namespace {

// The document with the device line put aside (it names this machine's adapter).
QByteArray SenzaDispositivo(const QByteArray& xml) {
    // Splitting at LF leaves the CR on each line, so the replacement line has to bring its own CR;
    // joining with LF then gives back the same line ends.
    QList<QByteArray> righe = xml.split('\n');
    for (QByteArray& r : righe)
        if (r.startsWith("<udid>")) r = "<udid>*</udid>\r";
    return righe.join('\n');
}

}  // namespace

// The address always has six bytes: a shorter one is filled with 00 and a longer one is cut.
// PrimaEthernet passes over adapters whose flag is false, even when they come first, and returns
// an empty text when none is left.
TEST(IndirizzoMac, FormaEPrimaEthernet) {
    EXPECT_EQ(modGetMACadr::FormattaMAC(QByteArray::fromHex("001a2b3c4d5e")), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(modGetMACadr::FormattaMAC(QByteArray::fromHex("0a0b")), "0A-0B-00-00-00-00");
    EXPECT_EQ(modGetMACadr::FormattaMAC(QByteArray::fromHex("0102030405060708")), "01-02-03-04-05-06");
    const modGetMACadr::Scheda senzaFili{false, QByteArray::fromHex("aaaaaaaaaaaa")};
    const modGetMACadr::Scheda cavo{true, QByteArray::fromHex("0000000000ff")};
    EXPECT_EQ(modGetMACadr::PrimaEthernet({senzaFili, cavo}), "00-00-00-00-00-FF");
    EXPECT_EQ(modGetMACadr::PrimaEthernet({senzaFili}), "");
}

// The data is chosen to strain the document: the ampersand and angle brackets of the destination
// must be escaped to keep it well formed, and the quantity of -5 must go out, although the
// fixed-layout field refuses negative values.
TEST_F(EsportazioneTest, OrdineXmlGoldenESegniDopo) {
    db().execute("INSERT INTO Destinazioni (Cliente, Destinazione, RagioneSociale, Indirizzo, Cap, Provincia, Localita, "
                 "Nazione) VALUES ('01n0002', '1', 'Magazzino & Co', 'Via <Po> 2', '10100', 'TO', 'Torino', 'ITALIA')");
    db().execute("UPDATE TestateOrdiniFiera SET CodiceArea = 'A02'");
    db().execute("UPDATE RigheOrdiniFiera SET Um = 'N.' WHERE Riga = 2");
    db().execute("UPDATE RigheOrdiniFiera SET Qta = -5 WHERE Serie = 'B'");
    const auto e = Modulo_Export::EsportaOrdiniXML(" ", {});
    ASSERT_TRUE(e.riuscita) << e.errore.toStdString();
    ASSERT_EQ(e.file.size(), 1);
    const QByteArray xml = Leggi(e.file[0]);
    QDomDocument d;
    EXPECT_TRUE(d.setContent(xml)) << "well formed";
    EXPECT_EQ(d.documentElement().tagName(), "CordalisMobile");
    // Golden compares a file, not bytes in memory, so the text without the device line is written
    // beside the export first. It must be closed before the comparison, or part of it could still
    // be in the buffer.
    const QString percorso = QDir(e.cartella).filePath("confronto.xml");
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SenzaDispositivo(xml));
    f.close();
    Golden(percorso, "Ordine.xml");
    EXPECT_EQ(e.righe.size(), 4);
    // The pattern keeps rows whose first field is 0 and whose mark is 1. Before marking that is
    // A/13 alone; afterwards the three rows of A/12 and the one of B/7 join it, which makes five.
    EXPECT_EQ(marche().filter(QRegularExpression("^0\\|.*\\|1$")), QStringList{"0|A|13|1|1"});
    ASSERT_TRUE(Modulo_Export::MarcaTrasferite(e));
    EXPECT_EQ(marche().filter(QRegularExpression("^0\\|.*\\|1$")).size(), 5);
    Modulo_Export::Elimina(e);
    // Nothing left: success without a document.
    const auto vuota = Modulo_Export::EsportaOrdiniXML(" ", {});
    EXPECT_TRUE(vuota.riuscita);
    EXPECT_TRUE(vuota.file.isEmpty());
    Modulo_Export::Elimina(vuota);
}

// Customer 0100003 belongs to B/7. Its absence refuses the whole document and the message names
// both order and customer. The agent export below still succeeds, because B/7 is not among that
// agent's orders.
TEST_F(EsportazioneTest, OrdineXmlSenzaClienteNominato) {
    db().execute("DELETE FROM Clienti WHERE cliente = '0100003'");
    const auto e = Modulo_Export::EsportaOrdiniXML("TUTTO", {});
    EXPECT_FALSE(e.riuscita);
    EXPECT_TRUE(e.errore.contains("B/7 (cliente 0100003)")) << e.errore.toStdString();
    EXPECT_TRUE(e.righe.isEmpty());
    const auto agente = Modulo_Export::EsportaOrdiniXML("SELEZIONEPERAGENTE", {{"01001", "01001"}});
    ASSERT_TRUE(agente.riuscita);
    EXPECT_EQ(agente.marca, "2");
    EXPECT_EQ(agente.righe.size(), 4);  // A/12 and A/13, whatever their marks
    Modulo_Export::Elimina(agente);
}

// The settings are written before Load so that the window finds them, and the executor is set
// before the menu click that opens it.
TEST_F(EsportazioneTest, FinestraConsegnaOrdineXml) {
    testsupport::ScriviImpostazione("ExportPath", "C:\\XML\\");
    testsupport::ScriviImpostazione("TipoImportazione", "2");
    testsupport::ScriviImpostazione("IOSDevice", "True");
    gApplicazione->FileINI().Load();
    exchange::RegistraFinestre();
    ui->answer(platform::vbOK);
    // Stands in for the user: the export window is driven by code, and any other dialog is
    // accepted at once.
    ModuloFinestre::ImpostaEsecutore([](QDialog& d) {
        if (auto* f = dynamic_cast<frmExportazione*>(&d)) {
            // isHidden tells whether the widget itself was hidden, so it also works if the window
            // has not been shown; isVisible would be false then.
            EXPECT_FALSE(f->lblFunz[2]->isHidden());
            f->lblFunz_Click(2);
            EXPECT_TRUE(f->chkZIP->isHidden());
            f->cmdOK->click();
        }
        return int(QDialog::Accepted);
    });
    frmMENU menu;
    menu.Label6_Click();
    EXPECT_EQ(boxTexts().last(), "Esportazione Terminata Correttamente");
    QDomDocument d;
    EXPECT_TRUE(d.setContent(Leggi(platform::Paths::toHost("C:\\XML\\Ordine.xml"))));
    // The window does the marking itself: the test never calls MarcaTrasferite, yet four more rows
    // have joined A/13 at mark 1.
    EXPECT_EQ(marche().filter(QRegularExpression("^0\\|.*\\|1$")).size(), 5);
}

TEST_F(EsportazioneTest, OrdineXmlCodiciABarreDataDiCreazioneESelezione) {
    // Articles with and without an extended barcode (blank counts as none); ART4 is not in the archive.
    db().execute("INSERT INTO Articoli (Articolo, Serial, SerialEsteso) VALUES ('ART1', 1234, NULL), "
                 "('ART2', 5, '8001234567890'), ('ART3', 77, '   ')");
    db().execute("UPDATE Clienti SET serial = 42 WHERE cliente = '01n0002'");
    // The document carries the creation date to the minute: 09:07:33 becomes 0907 and the seconds
    // are dropped.
    db().execute("UPDATE TestateOrdiniFiera SET DataCreazione = ? WHERE Serie = 'A' AND Numero = 12",
                 {QDateTime(QDate(2024, 3, 5), QTime(9, 7, 33))});
    FileINI& ini = gApplicazione->FileINI();
    struct Caso {
        QString lunghezzaArticolo;
        QString lunghezzaCliente;
        QStringList articoli;  // the BarcodeArticolo values in row order
        QString cliente;
    };
    // The lengths are minimum widths, filled with zeros on the left: serial 77 gives 000000077
    // with 9, 0077 with 4 and 77 with 0. Nothing is cut, and an extended barcode goes out as it
    // stands whatever the width.
    const Caso casi[] = {
        {"9", "6", {"000001234", "8001234567890", "000000077"}, "000042"},
        {"4", "2", {"1234", "8001234567890", "0077"}, "42"},
        {"0", "0", {"1234", "8001234567890", "77"}, "42"},
    };
    // Only the chosen order, and only when its key holds something; the other keeps its rows unsent.
    const Modulo_Export::Selezione selezione{{"KEY_A00012", "A|12"}, {"KEY_B00007", ""}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.lunghezzaArticolo.toStdString());
        // Set on the loaded object directly, so each case takes effect without writing the
        // settings and loading them again.
        ini.AppLungBarcodeArticolo = c.lunghezzaArticolo;
        ini.AppLungBarcodeCliente = c.lunghezzaCliente;
        const auto e = Modulo_Export::EsportaOrdiniXML("SELEZIONE", selezione);
        ASSERT_TRUE(e.riuscita) << e.errore.toStdString();
        ASSERT_EQ(e.file.size(), 1);
        QDomDocument d;
        ASSERT_TRUE(d.setContent(Leggi(e.file[0])));
        const QDomNodeList ordini = d.elementsByTagName("Ordine");
        // The selection has two keys, but the one for B/7 has an empty value and so does not count
        // as chosen.
        ASSERT_EQ(ordini.size(), 1);
        const QDomElement ordine = ordini.at(0).toElement();
        EXPECT_EQ(ordine.attribute("Progressivo"), "12");
        EXPECT_EQ(ordine.firstChildElement("ClienteFornitore").attribute("Barcode"), c.cliente);
        EXPECT_EQ(ordine.firstChildElement("DataCreazione").text(), "202403050907");
        QStringList articoli;
        for (QDomElement r = ordine.firstChildElement("DettaglioOrdine"); !r.isNull();
             r = r.nextSiblingElement("DettaglioOrdine"))
            articoli << r.firstChildElement("BarcodeArticolo").text();
        EXPECT_EQ(articoli, c.articoli);
        EXPECT_EQ(e.righe.size(), 3);
        Modulo_Export::Elimina(e);
    }

    // An order without creation date has no such line; a row whose article is missing no barcode.
    const auto tutti = Modulo_Export::EsportaOrdiniXML("TUTTO", {});
    ASSERT_TRUE(tutti.riuscita) << tutti.errore.toStdString();
    const QByteArray xml = Leggi(tutti.file[0]);
    // The text from here to the end stands for B/7, which works only while it is the last order:
    // A/12 after it would bring in its own creation date. The check on the position matters
    // because a failed search gives -1.
    const qsizetype b7 = xml.indexOf("<Ordine Progressivo=\"7\">");
    ASSERT_GT(b7, 0);
    EXPECT_FALSE(xml.mid(b7).contains("<DataCreazione>"));
    EXPECT_FALSE(xml.mid(b7).contains("<BarcodeArticolo>"));
    // A/12 is the one order that was given a creation date, so A/13 must lack the line as well.
    EXPECT_EQ(xml.count("<DataCreazione>"), 1);
    ASSERT_TRUE(Modulo_Export::MarcaTrasferite(tutti));
    Modulo_Export::Elimina(tutti);
}
