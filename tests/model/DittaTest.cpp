/*
 * Checks that a company is recognised by the start of its name regardless of case, for a code
 * passed in and for the one in gAziendaCorrente, and that a missing configuration database gives
 * false instead of an error.
 */
#include "ModelFixture.h"

#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Ditta.h"

#include <QFile>

namespace {

class DittaTest : public ModelTest {};

TEST_F(DittaTest, LInizioDelNomeDellAziendaSenzaRiguardoAlleMaiuscole) {
    exec("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, \"Tipologia Azienda\") VALUES "
         "('01', '001', 'Dravin Tessuti Spa', 0), ('02', '002', ' DRAVIN SPA', 0), ('03', '003', 'DRAVI', 0), "
         "('04', '004', 'Greldano ricami', 0)");
    // Blanks around the code are ignored, so " 01 " finds 01. "DRAVI" is shorter than the prefix
    // and fails, as does 09, which has no row.
    const struct {
        const char* azienda;
        const char* prefisso;
        bool atteso;
    } casi[] = {
        {"01", "DRAVIN", true},    {" 01 ", "DRAVIN", true},  {"02", "DRAVIN", false},  // a leading blank counts
        {"03", "DRAVIN", false},   {"04", "GRELDANO", true},  {"04", "DRAVIN", false},
        {"09", "DRAVIN", false},   {"01", "DRAVIN TESSUTI SPA", true},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(model::Ditta(QString::fromLatin1(c.azienda), QString::fromLatin1(c.prefisso)), c.atteso)
            << c.azienda << " " << c.prefisso;
        gAziendaCorrente = QString::fromLatin1(c.azienda);
        EXPECT_EQ(model::DittaCorrente(QString::fromLatin1(c.prefisso)), c.atteso) << c.azienda << " " << c.prefisso;
    }
}

TEST_F(DittaTest, SenzaDatabaseDiConfigurazioneNessunaDitta) {
    gApplicazione.Rilascia();
    // The removal must succeed, or false could simply mean that the company was not found.
    ASSERT_TRUE(QFile::remove(cfg));
    gAziendaCorrente = QStringLiteral("01");
    EXPECT_FALSE(model::DittaCorrente(QStringLiteral("DRAVIN")));
}

}  // namespace
