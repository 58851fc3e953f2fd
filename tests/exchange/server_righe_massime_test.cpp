// The server keeps to the one cap on the lines of an order that every road keeps to, in the same
// words: an upload's order of as many lines as the cap is stored whole; one line more is refused
// before anything is stored, whether its lines are numbered past the cap or not.

#include "server_fixture.h"

#include "orders/RigheMassime.h"

namespace {

struct Caso {
    const char* nome;
    int righe;
    bool numeroRipetuto;  // the last line numbered 1 again, so no number passes the cap
    const char* esito;    // in the upload's report
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class RigheMassimeDelServer : public ServerTest, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        testsupport::ScriviImpostazione("IOSRegistraNoStampa", "True");
        testsupport::ScriviImpostazione("IOSLimiteUploadMB", "100");
        gApplicazione->FileINI().Load();
    }
};

TEST_P(RigheMassimeDelServer, FinoAlLimiteRegistratoIntero_OltreRifiutatoPrimaDiRegistrare) {
    const Caso& c = GetParam();
    QList<RigaX> righe;
    for (int i = 0; i < c.righe; ++i) righe << RigaX{"000012", "FL100"};
    QByteArray documento = DocumentoOrdini("DEV1", {{OrdineX{"05n0001", righe}}});
    if (c.numeroRipetuto)
        documento.replace(QByteArray("Riga=\"") + QByteArray::number(c.righe) + "\"", "Riga=\"1\"");
    Carica("Ordine_dev_1_1_1.xml", documento);
    EXPECT_TRUE(server::executeAsServer());

    auto d = db();
    const QStringList ordini = testsupport::queryRows(
        d,
        "SELECT t.Serie, t.Numero, count(r.Riga) FROM TestateOrdiniFiera t LEFT JOIN RigheOrdiniFiera r ON "
        "r.Serie = t.Serie AND r.Numero = t.Numero GROUP BY t.Serie, t.Numero");
    if (c.righe <= orders::kRigheMassime) {
        EXPECT_EQ(ordini, QStringList{QString("A|1|%1").arg(c.righe)});
        EXPECT_EQ(In("Elaborati"), QStringList{"Ordine_dev_1_1_1.xml"});
        return;
    }
    EXPECT_TRUE(ordini.isEmpty()) << ordini.join(' ');
    EXPECT_EQ(In("Errati"), (QStringList{"Ordine_dev_1_1_1.txt", "Ordine_dev_1_1_1.xml"}));
    const QString report = Report("Ordine_dev_1_1_1.txt");
    EXPECT_TRUE(report.contains(QString::fromUtf8(c.esito))) << report.left(2000);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n');
}

INSTANTIATE_TEST_SUITE_P(
    Righe, RigheMassimeDelServer,
    ::testing::Values(Caso{"al_limite", 32767, false, ""},
                      Caso{"numerate_oltre", 32768, false,
                           "FILE NON LEGGIBILE: NUMERO DI RIGA NON VALIDO (UN ORDINE HA AL PIU' 32767 RIGHE)"},
                      Caso{"numero_ripetuto", 32768, true,
                           "NON REGISTRATO | ORDINE DI 32768 RIGHE NON REGISTRATO: UN ORDINE HA AL PIU' 32767 RIGHE"}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
