// Every print template of the system, printed by its own module in each user or customer language
// with master data that fill every field to its width: no text is cut by its box or runs into its
// neighbour, every word reads back whole from the PDF, and every number has the comma.

#include "StampeIntere.h"

#include "archiveprint/ModuloSchedaCliente.h"
#include "archiveprint/StampaListini.h"
#include "archiveprint/StampeAnagrafiche.h"
#include "archiveprint/frmEtiArticoli.h"
#include "archiveprint/frmEtiArticoliSerie.h"
#include "archiveprint/frmEtiClienti.h"
#include "archiveprint/frmEtiColori.h"
#include "archiveprint/frmStampaAreeDiVendita.h"
#include "consult/AnalisiOrdini.h"
#include "consult/HitParade.h"
#include "consult/Presenze.h"
#include "orderprint/ModuloOrdineStampa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <QRegularExpression>

namespace {

using testsupport::TestiRegistrati;

// The parameter names a case, usually by its template file; one case adds a word to the name to
// print the same template with other data. Order confirmations go through Conferma, the other
// prints through Lista, and both end in Verifica, which calls the print once per language and
// judges the result.
class Modelli : public StampeIntere, public ::testing::WithParamInterface<const char*> {
protected:
    // One print of the template in every language; what it drew and the PDF read back.
    void Verifica(const QString& modello,
                  const std::function<void(int lingua, TestiRegistrati&, QStringList&)>& stampa) {
        for (int lingua = 1; lingua <= 6; ++lingua) {
            SCOPED_TRACE(QString("%1, lingua %2").arg(modello).arg(lingua).toStdString());
            // Made anew for each language, so boxes drawn in one are not judged again in the next.
            // It must exist before the print runs, since it collects the boxes while they are
            // drawn.
            TestiRegistrati registro;
            QStringList pdf;
            stampa(lingua, registro, pdf);
            // Only boxes of the template under test are judged. The names are compared without
            // regard to case, as the templates are spelled in both upper and lower case.
            std::vector<report::TextBox> sue;
            for (const auto& b : registro.scatole)
                if (b.templateFile.compare(modello, Qt::CaseInsensitive) == 0) sue.push_back(b);
            // With no boxes the checks below would find no defects and pass, so an empty print has
            // to fail here. ASSERT leaves the function, and the remaining languages are skipped
            // too.
            ASSERT_FALSE(sue.empty()) << "nothing printed";
            ASSERT_FALSE(pdf.isEmpty());
            const QStringList difetti = testsupport::Difetti(sue);
            EXPECT_TRUE(difetti.isEmpty()) << difetti.join("\n").toStdString();
            const QStringList mancanti = testsupport::ParoleMancanti(sue, pdf);
            EXPECT_TRUE(mancanti.isEmpty()) << mancanti.join("\n").toStdString();
            // A field that shows a number with a point before its decimals shows it the other way.
            static const QRegularExpression punto(QStringLiteral("^\\s*-?\\d+\\.\\d+\\s*$"));
            // The pattern must match a whole line, so the text is split first. "12.50" and "-3.5"
            // are caught, "1.234,50" is not because of its comma. A whole number grouped with a
            // point, such as "1.234", would be caught as well.
            for (const auto& b : sue)
                for (const QString& riga : b.text.split('\n'))
                    EXPECT_FALSE(riga.contains(punto)) << testsupport::Descrivi(b).toStdString();
            // A message box during the print fails the case, and its text becomes the failure
            // message.
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("\n").toStdString();
        }
    }
    // Each way of running the print, in every language.
    void Lista(const QString& modello, const std::vector<std::function<void()>>& corse) {
        // The trace counts the runs from 1, so "modo 2" is the second entry of the template's
        // list.
        for (size_t v = 0; v < corse.size(); ++v) {
            SCOPED_TRACE(QString("modo %1").arg(v + 1).toStdString());
            Verifica(modello, [&](int lingua, TestiRegistrati& registro, QStringList& pdf) {
                // The language has to be set before the run, which draws its texts while Anteprima
                // is recording.
                Lingua(lingua);
                Anteprima(corse[v], registro, pdf);
            });
        }
    }
    // Works in two steps on one work database: PreparaScheda fills it and MostraReport prints from
    // it, so `lavoro` must stay alive until the end. The same method serves both card templates;
    // which one is used depends on the company data set before it runs.
    void Scheda() {
        ModuloReport::DatabaseLavoro lavoro;
        ASSERT_EQ(
            ModuloSchedaCliente::PreparaScheda(lavoro.Percorso(), {cliente, "01", "001 ---- AREA", "001"}),
            ModuloSchedaCliente::Esito::Fatto);
        ModuloReport::MostraReport(lavoro.Percorso(), ModuloSchedaCliente::Modello("01"), "Scheda Cliente");
    }
    // The order's confirmation in the customer's language, with `modello` as the template.
    // `scelto`: the template the parameters name, when `modello` is its twin or the weight
    // variant the company's type takes.
    void Conferma(const QString& modello, QString scelto = {}) {
        if (scelto.isEmpty()) scelto = modello;
        // The recorder is not used by name here: it collects the boxes just by being alive during
        // the print. The PDF files come from FileStampati instead of Anteprima.
        Verifica(modello, [&](int lingua, TestiRegistrati&, QStringList& pdf) {
            // There is no WHERE, so each customer in the table gets the language, whichever one
            // the order belongs to. The number is stored as text.
            Azienda().execute("UPDATE Clienti SET Lingua = ?", {QString::number(lingua)});
            ParametriConferma(scelto);
            // A failure here leaves only the lambda. pdf is then still empty, so the ASSERTs in
            // Verifica stop the case.
            ASSERT_TRUE(ModuloOrdine::StampaOrdine(fiera, "AB", 999998, 1, true));
            pdf = ModuloOrdine::FileStampati();
        });
    }
};

// The Hit Parade's choices: grouping, article key, unit, order and layout.
void Hit(const char* elaborazione, const char* tipo, const char* layout) {
    // Unit and order are the same in each run; the cases vary grouping, article key and layout.
    Modulo_Cons::ElaboraHitParade(elaborazione, tipo, "MT", "QUANTITA' DECRESCENTE", layout, "", "", "");
}

void Giacenze(const char* layout) {
    Modulo_Cons::SceltaGiacenze g;
    g.stock = true;
    g.layout = layout;
    Modulo_Cons::ElaboraGiacenze(g);
}

// The order analysis by each grouping, its rows' article by code and by description.
std::vector<std::function<void()>> Analisi() {
    std::vector<std::function<void()>> out;
    // Six runs, one for each grouping, with the other two choices spread over them instead of
    // trying each combination: three runs show the code and three the description.
    for (const auto& [tipo, elaborazione, layout] :
         {std::tuple{"ARTICOLO", "TUTTO", "CODICE"}, std::tuple{"CLIENTE", "TUTTO", "DESCRIZIONE"},
          std::tuple{"NAZIONE", "PRODUZIONE", "CODICE"}, std::tuple{"ZONA", "TUTTO", "DESCRIZIONE"},
          std::tuple{"AGENTE", "PRODUZIONE", "DESCRIZIONE"}, std::tuple{"ZONA/AGENTE", "TUTTO", "CODICE"}})
        out.push_back([=] { Modulo_Cons::ElaboraAnalisiOrdini(tipo, elaborazione, layout, ""); });
    // The runs are called later, when the loop's variables are gone, so each lambda holds copies.
    // The copied pointers stay valid because they point to string literals.
    return out;
}

// The special cases come before the general test for "OFF", which would otherwise take them and
// name the wrong template in the parameters. Cases that are not confirmations set up the company
// if needed, then look up their runs in the map.
TEST_P(Modelli, OgniCampoInteroEDistintoDalVicino) {
    const QString m = QString::fromLatin1(GetParam());
    // The parameters name the plain template and the print is expected to use its twin: for
    // "OFFQAD_M.RPT" the first six characters give "OFFQAD.RPT" as the choice.
    if (m.endsWith("_M.RPT")) return Conferma(m, m.left(6) + ".RPT");
    // The parameters name OFFSTD.RPT, and the type 1 given to the company is what makes the print
    // take the weight variant.
    if (m == "OFFSTD_KG.RPT") {
        Ditta(testsupport::Maiuscole(30, 3), 1);
        return Conferma(m, "OFFSTD.RPT");
    }
    // The parameter is not a file name here, so the template is passed explicitly. It is the one
    // of the plain case, printed with a company of type 3 and the data that Taglie prepares.
    if (m == "OFFSTD.RPT taglie") {
        Ditta(testsupport::Maiuscole(30, 3), 3);
        Taglie();
        return Conferma("OFFSTD.RPT");
    }
    if (m.startsWith("OFF")) return Conferma(m);
    // Must come before the card is printed, as this name makes Modello choose the other template.
    // The prefix has 7 characters and 23 more are asked for, which gives the 30 used in the other
    // cases.
    if (m == "schedaclienteDRAVIN.rpt") Ditta("DRAVIN " + testsupport::Maiuscole(23, 1), 0);
    // report.rpt and reportconf.rpt have the same runs; the company's type 3 is what leads to the
    // second template.
    if (m == "reportconf.rpt") Ditta(testsupport::Maiuscole(30, 3), 3);
    const Modulo_Cons::FiltriPresenze tutte;
    using Corse = std::vector<std::function<void()>>;
    // The map is built in full for each case but only the runs found under its name are called.
    // Forms are therefore created inside the lambdas, and no other print's form comes to life.
    // Keys are matched with their exact case, unlike the template names in Verifica.
    const std::map<QString, Corse> stampe = {
        {"Agenti.rpt", Corse{[] { archiveprint::StampaListaAgenti(); }}},
        {"nuoviclienti.rpt", Corse{[] { archiveprint::StampaNuoviClienti(); }}},
        {"listaClienti.rpt", Corse{[] { archiveprint::StampaListaClientiMinima(); }}},
        {"listini.rpt", Corse{[] { archiveprint::StampaListini("001", "", false); }}},
        {"listiniBC.rpt", Corse{[] { archiveprint::StampaListini("001", "", true); }}},
        {"AreeDiVendita.rpt", Corse{[] {
             // The form is never shown: clicking its button in code is enough to start the print.
             frmStampaAreeDiVendita f;
             f.cmdStampa->click();
         }}},
        {"schedacliente.rpt", Corse{[this] { Scheda(); }}},
        {"schedaclienteDRAVIN.rpt", Corse{[this] { Scheda(); }}},
        {"Etiart1.rpt", Corse{[this] {
             frmEtiArticoli f;
             f.txtCodiceArticolo->setText(articolo);
             f.txtSerial->setText("123456");
             f.cmdOK->click();
         }}},
        {"Etiart.rpt", Corse{[] {
             frmEtiArticoli f;
             // Ticking this box instead of giving one article is what makes the same form print
             // Etiart.rpt and not Etiart1.rpt.
             f.chkTutti->click();
             f.cmdOK->click();
         }}},
        {"Etiartser.rpt", Corse{[this] {
             frmEtiArticoliSerie f;
             f.txtCodiceArticolo->setText(articolo);
             f.txtArticoloDescrizione->setText(Pieno("Articoli", "Descrizione", 2));
             f.txtSerial->setText("123456");
             f.txtCodiceSerie->setText(serie);
             f.txtSerialSerie->setText("899999");
             f.cmdOK->click();
         }}},
        {"Eticli.rpt", Corse{[] {
             frmEtiClienti f;
             // The range goes from the second entry to the last, count - 1.
             f.cmbOrdiniDa->setCurrentIndex(1);
             f.cmbOrdiniA->setCurrentIndex(f.cmbOrdiniA->count() - 1);
             f.cmdOK->click();
         }}},
        {"Eticol.rpt", Corse{[this] {
             frmEtiColori f;
             // Despite its name, this field takes a colour code in the colour labels' form.
             f.txtCodiceArticolo->setText(colore);
             f.txtSerial->setText("654321");
             f.cmdOK->click();
         }}},
        {"HitParade.rpt", Corse{[] { Hit("TUTTO", "ARTICOLO", "CODICE_DESCRIZIONE"); },
                                [] { Hit("TUTTO", "ARTICOLO", "DESCRIZIONE"); },
                                [] { Hit("TUTTO", "ARTICOLO/SERIE", "CODICE"); },
                                [] { Hit("TUTTO", "ARTICOLO/SERIE", "DESCRIZIONE"); }}},
        {"HitParade_g.rpt", Corse{[] { Hit("PER ZONA", "ARTICOLO/COLORE", "CODICE_DESCRIZIONE"); },
                                  [] { Hit("PER NAZIONE", "ARTICOLO", "DESCRIZIONE"); },
                                  [] { Hit("PER AGENTE", "ARTICOLO/SERIE", "CODICE"); },
                                  [] { Hit("PER ZONA/AGENTE", "ARTICOLO/SERIE", "DESCRIZIONE"); },
                                  [] { Hit("PER CLASSE", "ARTICOLO", "CODICE"); }}},
        {"HitParade_c.rpt", Corse{[] { Hit("PER CLIENTE", "ARTICOLO", "CODICE_DESCRIZIONE"); },
                                  [] { Hit("PER CLIENTE", "ARTICOLO", "DESCRIZIONE"); },
                                  [] { Hit("PER CLIENTE", "ARTICOLO/SERIE", "CODICE"); }}},
        {"HitParade_cc.rpt", Corse{[] { Hit("PER CLIENTE", "ARTICOLO/COLORE", "CODICE_DESCRIZIONE"); },
                                   [] { Hit("PER CLIENTE", "ARTICOLO/COLORE", "DESCRIZIONE"); }}},
        {"report.rpt", Analisi()},
        {"reportconf.rpt", Analisi()},
        {"presenzenazionesint.rpt", Corse{[&] { Modulo_Cons::PresenzeNazioneSintetica(tutte, false); }}},
        {"presenzenazioneriep.rpt", Corse{[&] { Modulo_Cons::PresenzeNazioneSintetica(tutte, true); }}},
        {"presenzenazionedett.rpt", Corse{[&] { Modulo_Cons::PresenzeNazioneAnalitica(tutte); }}},
        {"presenzeperagentesint.rpt", Corse{[&] { Modulo_Cons::PresenzeAgenteSintetica(tutte); }}},
        {"presenzeagentedett.rpt",
         Corse{[&] { Modulo_Cons::PresenzeAgenteAnalitica(tutte, "CODICE"); },
               [&] { Modulo_Cons::PresenzeAgenteAnalitica(tutte, "DESCRIZIONE"); }}},
        {"NonScelti.rpt", Corse{[] { Modulo_Cons::StampaArticoliNonScelti(""); }}},
        {"GIACEN.rpt", Corse{[] { Giacenze("CODICE"); }, [] { Giacenze("DESCRIZIONE"); }}},
        {"classe.rpt", Corse{[] { Modulo_Cons::StampaListaPerClasse(""); }}},
    };
    const auto s = stampe.find(m);
    // Stops before s is dereferenced, so a name listed below without an entry in the map fails
    // with a clear message.
    ASSERT_NE(s, stampe.end()) << "no print for " << GetParam();
    Lista(m, s->second);
}

// A new print needs its name here and, unless it starts with "OFF", an entry in the map spelled
// the same way.
INSTANTIATE_TEST_SUITE_P(
    Stampe, Modelli,
    ::testing::Values("Agenti.rpt", "nuoviclienti.rpt", "listaClienti.rpt", "listini.rpt", "listiniBC.rpt",
                      "AreeDiVendita.rpt", "schedacliente.rpt", "schedaclienteDRAVIN.rpt", "Etiart1.rpt",
                      "Etiart.rpt", "Etiartser.rpt", "Eticli.rpt", "Eticol.rpt", "HitParade.rpt",
                      "HitParade_g.rpt", "HitParade_c.rpt", "HitParade_cc.rpt", "report.rpt",
                      "reportconf.rpt", "presenzenazionesint.rpt", "presenzenazioneriep.rpt",
                      "presenzenazionedett.rpt", "presenzeperagentesint.rpt", "presenzeagentedett.rpt",
                      "NonScelti.rpt", "GIACEN.rpt", "classe.rpt", "OFFSTD.RPT", "OFFQAB.RPT", "OFFQAC.RPT",
                      "OFFQAD.RPT", "OFFQAE.RPT", "OFFQAF.RPT", "OFFQAG.RPT", "OFFQAH.RPT", "OFFQAJ.RPT",
                      "OFFQAK.RPT", "OFFQAL.RPT", "OFFQAM.RPT", "OFFQAN.RPT", "OFFQAP.RPT", "OFFQAQ.RPT",
                      "OFFQAR.RPT", "OFFQAS.RPT", "OFFQAT.RPT", "OFFQAU.RPT", "OFFQAV.RPT", "OFFQAW.RPT",
                      "OFFQAX.RPT", "OFFQAD_M.RPT", "OFFQAR_M.RPT", "OFFQAV_M.RPT", "OFFQAX_M.RPT",
                      "OFFSTD_KG.RPT", "OFFSTD.RPT taglie"),
    [](const ::testing::TestParamInfo<const char*>& i) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must
        // differ from each other. "OFFSTD.RPT taglie" becomes "OFFSTD_RPT_taglie", which stays
        // distinct from "OFFSTD_RPT".
        return QString::fromLatin1(i.param).replace('.', '_').replace(' ', '_').toStdString();
    });

}  // namespace
