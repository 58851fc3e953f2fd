// One cap on the lines of one order, whatever road brings it to the desk: an order of as many
// lines as the cap is stored whole, one line more is refused before anything is stored, in the
// same words on every road.

#include "scarico_desktop_fixture.h"

#include "base/Traduzione.h"
#include "orders/RigheMassime.h"

#include <QCheckBox>

#include <map>
#include <string>

namespace {

// The road, the lines of the one order it brings (company 01, customer C100001), the user's
// language and the refusal the user reads there.
struct Caso {
    const char* strada;
    int righe;
    // Number of the user's language; the cases use 1 for Italian, 2 for English, 3 for French and
    // 4 for German.
    int lingua;
    // Empty for the orders that are stored, where no box is expected.
    const char* rifiuto;
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.strada << " " << c.righe;
}

const char* const kRifiuto = "Ordine di 32768 righe non registrato: un ordine ha al piu' 32767 righe.";

class RigheMassimeDelBanco : public ScaricoSeriale, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override {
        ScaricoSeriale::SetUp();
        // Drops the application object made during the base set-up, so the settings written by the
        // road are in place before the window opens.
        gApplicazione.Rilascia();
    }

    // The same choice, article 1 in red, once per line.
    void palm(int n) {
        // TipoTerm selects the road: 3 here, 2 for denso, 1 for seriale and 0 for the file of
        // choices.
        testsupport::ScriviImpostazione("TipoTerm", "3");
        // The qualifier is required: this palm(int) hides the base function, which takes the text
        // of the order file.
        ScaricoDesktop::palm(Ripeti("01,001,01,C1000017,1,1A,ROSSO,,0,1,,OP\r\n", n));
    }
    void denso(int n) {
        testsupport::ScriviImpostazione("TipoTerm", "2");
        testsupport::ScriviImpostazione("TempoDenso", "60");
        const QString programma = root() + "/densotrasf.sh";
        QFile p(programma);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        // Takes the place of the terminal's transfer program: it copies the text prepared below to
        // the path received as second argument.
        p.write("#!/bin/sh\ncat \"$ORVELPRO_ROOT/terminale.txt\" > \"$2\"\n");
        p.close();
        // The execute permission has to be added, as a newly written file does not have it and the
        // script could not be started.
        p.setPermissions(p.permissions() | QFileDevice::ExeOwner);
        testsupport::ScriviImpostazione("ProgrammaDenso", programma);
        QFile t(root() + "/terminale.txt");
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        // Adjacent literals join into one fixed-width record, split here by field. The blanks are
        // part of the widths: removing one would shift the fields after it.
        t.write(Ripeti("01" "001" "01" "C100001  " "000001" "A1" "ROSSO       " "       " "0 " "1    " "000000000"
                       "OP\r\n",
                       n));
    }
    void seriale(int n) {
        testsupport::ScriviImpostazione("TipoTerm", "1");
        testsupport::ScriviImpostazione("ComAttesa", "30");
        // The frame is given the record count besides the records, so both must come from the same
        // n.
        AvviaTerminale(TramaSeriale(Ripeti(SceltaR5("01", 1, "ROSSO", "1").CodificaSeriale(), n), n));
    }
    void scelte(int n) {
        testsupport::ScriviImpostazione("TipoTerm", "0");
        QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORDINE>\n<OPERATORE>OP</OPERATORE>\n"
                       "<CODICE>01</CODICE>\n<SCELTE>\n<SCELTA>\n<CLIENTE>C100001</CLIENTE>\n<LISTINO>001</LISTINO>\n"
                       "<ARTICOLO>1</ARTICOLO>\n<COLORE>ROSSO</COLORE>\n<VARIANTECOMMERCIALE>A1</VARIANTECOMMERCIALE>\n"
                       "<TIPQTA>0</TIPQTA>\n<QUANTITA>1</QUANTITA>\n</SCELTA>\n";
        // The choices after the first name only what changes: nothing.
        x += Ripeti("<SCELTA>\n</SCELTA>\n", n - 1) + "</SCELTE>\n</ORDINE>\n";
        QFile f(platform::Paths::toHost("c:\\scelta.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(x);
        // Remembered for the test body, which ticks CheckIos once the window exists so that the
        // download reads this file.
        ios = true;
    }
    // The terminal or file of the road, holding the order.
    void consegna(const std::string& strada, int n) {
        // Looked up with at(), so a misspelt road throws instead of passing without an order.
        const std::map<std::string, void (RigheMassimeDelBanco::*)(int)> strade{
            {"palm", &RigheMassimeDelBanco::palm},
            {"denso", &RigheMassimeDelBanco::denso},
            {"seriale", &RigheMassimeDelBanco::seriale},
            {"scelte", &RigheMassimeDelBanco::scelte}};
        (this->*strade.at(strada))(n);
    }
    static QByteArray Ripeti(const QByteArray& riga, int n) {
        QByteArray out;
        // Reserved once, as the text is built from up to 32768 pieces.
        out.reserve(riga.size() * n);
        for (int i = 0; i < n; ++i) out += riga;
        return out;
    }
    QStringList ordini(const QString& percorso) const {
        auto db = dao::Database::open(percorso);
        // The LEFT JOIN keeps a header without lines in the result with count 0, so an order
        // stored in part would also be noticed.
        return testsupport::queryRows(
            db,
            "SELECT t.Serie, t.Numero, t.CodiceCliente, count(r.Riga), min(r.Riga), max(r.Riga), "
            "sum(r.Qta) FROM TestateOrdiniFiera t LEFT JOIN RigheOrdiniFiera r ON r.Serie = t.Serie AND "
            "r.Numero = t.Numero GROUP BY t.Serie, t.Numero ORDER BY t.Numero");
    }

    bool ios = false;
};

TEST_P(RigheMassimeDelBanco, FinoAlLimiteRegistratoIntero_OltreRifiutatoPrimaDiRegistrare) {
    const Caso& c = GetParam();
    consegna(c.strada, c.righe);
    struct Lingua {
        // Sets the language for the length of one case. Being an object, it puts Italian back even
        // when an ASSERT leaves the test early, so the next case does not inherit it.
        explicit Lingua(int l) {
            testsupport::ScriviImpostazione("Lingua", QString::number(l));
            ModuleMain::CaricaDizionario();
        }
        ~Lingua() {
            gLinguaUtente = 1;
            ModuleMain::CaricaDizionario();
        }
    } lingua(c.lingua);
    frmOrdine& f = apri();
    f.CheckIos->setChecked(ios);
    // Armed before the click, because the download stops at the order until a user saves it.
    SalvaOgni(f, *ui);
    f.lblFunz_Click(0);

    if (c.righe <= orders::kRigheMassime) {
        // Every line has quantity 1, so for 32767 lines the count, the last line number and the
        // total are all 32767 and the first number is 1; a lost or renumbered line would change
        // one of them.
        EXPECT_EQ(ordini(aziendaPath), QStringList{QString("A|1|C100001|%1|1|%1|%1").arg(c.righe)});
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
        // The received file is not kept aside once its order is stored.
        EXPECT_TRUE(scarico::Sospesi().empty());
    } else {
        // Empty means not even the header was written: the count is checked before storing starts.
        EXPECT_TRUE(ordini(aziendaPath).isEmpty()) << ordini(aziendaPath).join(' ').toStdString();
        ASSERT_FALSE(boxTexts().isEmpty());
        // Only the first box is compared, decoded as UTF-8 because the French and German texts
        // have accented letters.
        EXPECT_EQ(boxTexts()[0], QString::fromUtf8(c.rifiuto));
    }
    // The choices name company 01 alone, so the second company must stay empty in both outcomes.
    EXPECT_TRUE(ordini(seconda).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Strade, RigheMassimeDelBanco,
    ::testing::Values(
        Caso{"palm", 32767, 1, ""}, Caso{"palm", 32768, 1, kRifiuto}, Caso{"denso", 32767, 1, ""},
        Caso{"denso", 32768, 2, "Order of 32768 lines not stored: an order has at most 32767 lines."},
        Caso{"seriale", 32767, 1, ""},
        Caso{"seriale", 32768, 3, "Commande de 32768 lignes non enregistrée : une commande a au plus 32767 lignes."},
        Caso{"scelte", 32767, 1, ""},
        Caso{"scelte", 32768, 4, "Auftrag mit 32768 Zeilen nicht gespeichert: ein Auftrag hat höchstens 32767 Zeilen."}),
    [](const ::testing::TestParamInfo<Caso>& i) {
        // Road and line count together are unique among the cases, and GoogleTest accepts only
        // letters, digits and underscores here.
        return std::string(i.param.strada) + "_" + std::to_string(i.param.righe);
    });

}  // namespace
