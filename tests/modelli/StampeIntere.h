/*
 * Builds, before each test, an installation with one company, its master data and two orders, and
 * offers helpers that run a print and collect its PDF. SetUp creates the databases in order, since
 * the column widths read from them decide how long the texts are. Anagrafiche then chooses the
 * shared codes, and Ordini writes them into the order rows so that the two sides match. Anteprima
 * drives the preview dialog of a print and reports the files it leaves. ParametriConferma, Taglie
 * and Ditta are not run by SetUp; a test calls them afterwards to change the starting state.
 */
#pragma once
// One company whose master data fill every field to the width it is stored with (the widths read
// from the databases themselves, or from the exchange record where a column is wider than what
// ever comes into it), orders of every kind of unit, and each print run through its own module,
// its boxes recorded by the report engine and its preview printed to a PDF.

#include "TestiInteri.h"

#include "base/Globals.h"
#include "base/Traduzione.h"
#include "consult/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ParametriStampa.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "schema/ModuleMainSchema.h"
#include "support/Anteprima.h"
#include "support/Copione.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include <QAction>
#include <QDir>
#include <QPrintPreviewDialog>

#include <functional>

namespace testsupport {

// Capital letters in words, as the archives write names and addresses: `n` characters, the last
// one no blank. `seme` starts on another word, so two values differ.
inline QString Maiuscole(int n, int seme = 0) {
    // The seed is an index into this list and wraps after fourteen words, so seeds 0 and 14 give
    // the same text. Seeds 2, 6 and 9 all start with MO and differ only from the third letter on.
    // A seed must not be negative, or the remainder would index before the list.
    static const QStringList parole = {"TESSITURA", "BIELLESE", "MONTEBELLO", "CONFEZIONI", "LANIFICIO",
                                       "VALLE",     "MOSSO",    "GRUPPO",     "ALTA",       "MODA",
                                       "ITALIANA",  "FILATURA", "PETTINATA",  "CARDATA"};
    QString t;
    for (int i = seme; t.size() < n; ++i) t += parole[i % parole.size()] + QLatin1Char(' ');
    // The loop stops at the first word that reaches n, so the text is usually too long and is cut
    // here, perhaps in the middle of a word.
    t = t.left(n);
    // A blank at the end could be trimmed on the way and the value would no longer fill its field.
    // Maiuscole(10) is cut to TESSITURA and a blank, and becomes TESSITURAX.
    if (t.endsWith(QLatin1Char(' '))) t[t.size() - 1] = QLatin1Char('X');
    return t;
}
// A code: capitals and hyphens, no blank.
inline QString Codice(int n, int seme = 0) {
    // The closing blank is already an X when the hyphens go in, so a code does not end in a
    // hyphen: Codice(5, 8) cuts ALTA and a blank, and gives ALTAX.
    return Maiuscole(n, seme).replace(QLatin1Char(' '), QLatin1Char('-'));
}
// A telephone number: digits in groups.
inline QString Cifre(int n) {
    // The cut may end on a blank, so the text is trimmed and then filled with nines back to n: for
    // 4 characters, "+39 " becomes "+39" and then "+399". Widths over the 27 characters of the
    // pattern are filled with nines too.
    return QStringLiteral("+39 0152 3456789 0123456789").left(n).trimmed().leftJustified(n, QLatin1Char('9'));
}
// An e-mail address: no blank to break it at.
inline QString Posta(int n) {
    // Unlike Cifre this does not pad: a width over the 55 characters of the address gets the
    // address as it is, and a narrower one loses its end.
    return (QStringLiteral("ufficio.acquisti.montebello@tessitura-biellese-mosso.it")).left(n);
}

}  // namespace testsupport

// GoogleTest makes a new object and calls SetUp for each test, so the members below start empty
// and are filled again every time.
class StampeIntere : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        using namespace testsupport;
        // The prints are checked for a decimal comma, as in 99999,75, so the Italian locale is in
        // force before data are written or printed.
        vb::setLocale(vb::Locale::italian());
        // The shared databases come first because the widths passed to AggiungiAzienda and
        // AggiungiFiera are read from the configuration database.
        PreparaDatabaseCondivisi();
        AggiungiAzienda(
            "01", Maiuscole(Larghezza(Configurazione(), "Aziende", "RagioneSociale"), 3), 0,
            {{"01", Maiuscole(Larghezza(Configurazione(), "LineeAzienda", "DescrizioneLinea"), 5)}});
        // The number returned is the key that ties the orders, the print parameters and the
        // MastriPerAzienda row to this fair.
        fiera = AggiungiFiera(
            Maiuscole(Larghezza(Configurazione(), "Manifestazioni", "DescrizioneManifestazione"), 7),
            "20260210");
        collezione = Codice(5, 8);
        AggiungiVoce(fiera, "01", "01", collezione);
        ImpostaFieraAttiva(fiera);
        // From here azienda holds the path that Azienda() opens. The database is brought up to
        // date before Anagrafiche, which measures its columns and writes into them.
        azienda = CreaDatabaseAzienda("01");
        ModuleMain::AggiornaDatabaseAzienda(azienda);
        gAziendaCorrente = "01";
        // Anagrafiche must run before Ordini: it sets articolo, colore, cliente and the other
        // codes, which would still be empty strings in the order rows.
        Anagrafiche();
        Ordini();
        // The same printing folder is named twice, here as the host path that Anteprima lists and
        // below in the Windows form the setting takes. The two must change together.
        stampe = root() + "/c/STAMPE";
        QDir().mkpath(stampe);
        testsupport::ScriviImpostazione("Stampante", "C:\\STAMPE");
        // Lingua reaches the settings through gApplicazione, so the object is obtained first.
        gApplicazione.get();
        Lingua(1);
        ModuloReport::InstallaReport();
    }

    // Looks the column up without regard to case and returns its declared size. An unknown name
    // marks the test as failed but returns 1, so that the filling goes on; a fatal assertion
    // cannot be used in a function that returns a value.
    static int Larghezza(const dao::Database& db, const QString& tabella, const QString& campo) {
        for (const auto& f : db.tableDef(tabella).fields())
            if (f.name.compare(campo, Qt::CaseInsensitive) == 0) return f.size;
        ADD_FAILURE() << "no field " << tabella.toStdString() << "." << campo.toStdString();
        return 1;
    }
    // Opens the database again at each call, so Pieno and PienoCodice measure columns through a
    // handle of their own while the caller is still writing through another.
    dao::Database Azienda() const { return dao::Database::open(azienda); }
    static dao::Database Terminale() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    }
    // A field of the company database filled to its width.
    QString Pieno(const QString& tabella, const QString& campo, int seme = 0) const {
        return testsupport::Maiuscole(Larghezza(Azienda(), tabella, campo), seme);
    }
    QString PienoCodice(const QString& tabella, const QString& campo, int seme = 0) const {
        return testsupport::Codice(Larghezza(Azienda(), tabella, campo), seme);
    }

    // A row's key and its texts in each language, each filled to its width.
    std::vector<std::pair<QString, QVariant>> InOgniLingua(const QString& tabella,
                                                           const std::pair<QString, QVariant>& chiave,
                                                           const QStringList& campi, int seme) const {
        // The seed moves on with each field, so every language starts on another word and a text
        // printed in the wrong language can be told apart. With seed 1 the five Pagamenti texts
        // start with BIELLESE, MONTEBELLO, CONFEZIONI, LANIFICIO and VALLE.
        std::vector<std::pair<QString, QVariant>> out{chiave};
        for (const QString& c : campi) out.push_back({c, Pieno(tabella, c, seme++)});
        return out;
    }

    // Inserts a row of named values.
    static void Riga(dao::Database& db, const QString& tabella,
                     const std::vector<std::pair<QString, QVariant>>& valori) {
        // The three lists grow together, so the n-th mark belongs to the n-th column. At least one
        // value is needed, or the statement would have empty brackets.
        QStringList campi, segni;
        QVariantList v;
        for (const auto& [c, x] : valori) {
            campi << dao::Database::quoteName(c);
            segni << "?";
            v << x;
        }
        // Names are quoted because some cannot stand bare in SQL, such as 1sc_mag_mt or
        // MastriPerAzienda/Manifestazione. The values are passed apart from the text, so quotes
        // inside them need no care.
        db.execute("INSERT INTO " + dao::Database::quoteName(tabella) + " (" + campi.join(", ") +
                       ") VALUES (" + segni.join(", ") + ")",
                   v);
    }

    void Anagrafiche() {
        using namespace testsupport;
        dao::Database db = Azienda();
        // The widths are those of the order line, and the same values are then used as keys in
        // Articoli, Colori and giacenze, so that the order rows find their master data.
        articolo = PienoCodice("RigheOrdiniFiera", "Articolo", 1);
        colore = PienoCodice("RigheOrdiniFiera", "Colore", 2);
        serie = PienoCodice("RigheOrdiniFiera", "SerieTipo", 4);
        // Seeds 6 and 9 start with MOSSO and MODA, so the two customer codes differ from the third
        // character on.
        cliente = PienoCodice("Clienti", "cliente", 6);
        clienteNuovo = PienoCodice("Clienti", "cliente", 9);
        raggr = PienoCodice("Articoli_in_listino", "raggr", 3);
        divisa = PienoCodice("Articoli_in_listino", "divisa", 10);
        // The zone's own row and an agent of it; a fax that is an e-mail address.
        Riga(db, "Agenti", {{"Agente", "01@@@"}, {"Nominativo", Pieno("Agenti", "Nominativo", 2)}});
        // This is the agent named by both customers and both orders. The postcode loses its blanks
        // after it has been cut to the width, so it ends up shorter than the column: a width of 5
        // gives "+39 0" and then "+390".
        Riga(db, "Agenti",
             {{"Agente", "01AAA"},
              {"Nominativo", Pieno("Agenti", "Nominativo", 4)},
              {"Indirizzo", Pieno("Agenti", "Indirizzo", 5)},
              {"CAP", Cifre(Larghezza(db, "Agenti", "CAP")).remove(' ')},
              {"Localita", Pieno("Agenti", "Localita", 6)},
              {"Provincia", "BI"},
              {"Nazione", Pieno("Agenti", "Nazione", 7)},
              {"Telefono", Cifre(Larghezza(db, "Agenti", "Telefono"))},
              {"Fax", Posta(Larghezza(db, "Agenti", "Fax"))}});
        // The second customer's seeds are shifted by 3, so the same field reads differently for
        // the two: ragione_sociale1 uses seed 2 and then 5. The turnovers 9876543.25 and 1713.25
        // are the figures NumeriTest looks for as 9.876.543,25 and 1.713,25.
        for (const auto& [codice, sotconto, seme] :
             {std::tuple{cliente, QString("0012345"), 0}, std::tuple{clienteNuovo, QString("n012345"), 3}})
            Riga(db, "Clienti",
                 {{"cliente", codice},
                  {"Mastro", "01"},
                  {"Sotconto", sotconto},
                  {"keyrag", "ABCDEF"},
                  {"Attivita", Pieno("Clienti", "Attivita", seme + 1)},
                  {"ragione_sociale1", Pieno("Clienti", "ragione_sociale1", seme + 2)},
                  {"ragione_sociale2", Pieno("Clienti", "ragione_sociale2", seme + 3)},
                  {"indirizzo", Pieno("Clienti", "indirizzo", seme + 4)},
                  {"cap", Cifre(Larghezza(db, "Clienti", "cap")).remove(' ')},
                  {"Localita", Pieno("Clienti", "Localita", seme + 5)},
                  {"Provincia", "BI"},
                  {"Nazione", Pieno("Clienti", "Nazione", seme + 6)},
                  {"Telefono", Cifre(Larghezza(db, "Clienti", "Telefono"))},
                  {"Fax", Cifre(Larghezza(db, "Clienti", "Fax"))},
                  {"Pagamento", "P001"},
                  {"banca_app1", Pieno("Clienti", "banca_app1", seme + 7)},
                  {"banca_app2", Pieno("Clienti", "banca_app2", seme + 8)},
                  {"Agente", "01AAA"},
                  {"Zona", "01"},
                  {"Resa", "R001"},
                  {"Spedizioniere", "S001"},
                  {"Lingua", "1"},
                  {"Cint", "01"},
                  {"Codice_Fiscale", "RSSMRA80A01A859X"},
                  {"Partita_Iva", "01234567890"},
                  {"Importo_Fido", 9876543.25},
                  {"Fatturato_Att", 9876543.25},
                  {"Fatturato_Prec", 1713.25},
                  {"Scaduto", 1713.25},
                  {"Rappr1", "ABCDE"},
                  {"area_vend", raggr},
                  {"div_abi", divisa}});
        // Destination 1 is written for the first customer only.
        Riga(db, "Destinazioni",
             {{"Cliente", cliente},
              {"destinazione", "1"},
              {"RagioneSociale", Pieno("Destinazioni", "RagioneSociale", 9)},
              {"Indirizzo", Pieno("Destinazioni", "Indirizzo", 10)},
              {"cap", "13900"},
              {"Provincia", "BI"},
              {"Localita", Pieno("Destinazioni", "Localita", 11)},
              {"Nazione", Pieno("Destinazioni", "Nazione", 12)}});
        // The keys P001, R001 and S001 in this and the next two tables are repeated in the
        // customer rows, and P001 and S001 in the order headers too; a change here has to be made
        // there as well.
        Riga(db, "Pagamenti",
             InOgniLingua(
                 "Pagamenti", {"Pagamento", "P001"},
                 {"Descrizione", "descrizione_eng", "descrizione_fra", "descrizione_ted", "descrizione_spa"},
                 1));
        Riga(db, "Rese",
             InOgniLingua("Rese", {"Resa", "R001"},
                          {"Descr", "descr_eng", "descr_fra", "descr_ted", "descr_spa"}, 6));
        Riga(db, "Spedizionieri",
             {{"Spedizioniere", "S001"}, {"Nominativo", Pieno("Spedizionieri", "Nominativo", 11)}});
        // Six components, each named in every language; two cost codes.
        const QStringList componenti = {"WO", "CO", "PA", "SE", "LI", "EA"};
        // Row i takes seeds i to i + 4 for its five languages, so the six components start on
        // different words within any one language.
        for (int i = 0; i < componenti.size(); ++i)
            Riga(db, "Composizioni",
                 InOgniLingua("Composizioni", {"Codice", componenti[i]},
                              {"Comp_Ita", "Comp_Ing", "Comp_Ted", "Comp_Fra", "Comp_Spa"}, i));
        // Cost codes 1 and 2 are those of the two price rows further down; the order lines use
        // code 1.
        for (int c = 1; c <= 2; ++c)
            Riga(db, "CodiciCosto",
                 InOgniLingua("CodiciCosto", {"Codice", QString::number(c)},
                              {"Costo_Ita", "Costo_Ing", "Costo_Ted", "Costo_Fra", "Costo_Spa"}, c));
        // Serial 123456 is repeated in Articoli_in_listino, whose rows carry no article code, so
        // the two values must stay equal.
        std::vector<std::pair<QString, QVariant>> a = {{"Articolo", articolo},
                                                       {"Serial", 123456},
                                                       {"Descrizione", Pieno("Articoli", "Descrizione", 2)},
                                                       {"Descrizione2", Pieno("Articoli", "Descrizione2", 3)},
                                                       {"Peso", "9999"},
                                                       {"Peso2", "9999"},
                                                       {"Altezza", "999"},
                                                       {"Altezza2", "999"},
                                                       {"Peso_Oz", Pieno("Articoli", "Peso_Oz", 4)},
                                                       {"Altezza_YD", Pieno("Articoli", "Altezza_YD", 5)},
                                                       {"Raggr_Fisc", "999"}};
        // The columns count from 1: the first pass fills Comp1 with WO and Perc1 with 99.9. The
        // percentages are there for their width and add up to 599.4, not to 100.
        for (int i = 0; i < componenti.size(); ++i) {
            a.push_back({QString("Comp%1").arg(i + 1), componenti[i]});
            a.push_back({QString("Perc%1").arg(i + 1), "99.9"});
        }
        Riga(db, "Articoli", a);
        // Cost code 1 and colour type 1 are the pair found in the order lines and in the first
        // price row.
        Riga(db, "Colori",
             {{"Articolo", articolo},
              {"Colore", colore},
              {"Codi_Costo", "1"},
              {"Tipo_Colore", "1"},
              {"des_colore", Pieno("Colori", "des_colore", 6)}});
        Riga(db, "ColoriAlfanumerici", {{"Colore", colore}, {"Serial", 654321}});
        // The series code gets a row in the same table as the colour, with a serial of its own;
        // the second line of each order carries it.
        Riga(db, "ColoriAlfanumerici", {{"Colore", serie}, {"Serial", 899999}});
        // Collection, raggr, currency and unit are the same here, in the price rows, in the sales
        // area and in the L_ columns of the order lines. Changing one place alone would part the
        // orders from their price list.
        Riga(db, "Testata_listini",
             {{"Codice", "01"},
              {"Cod_list", collezione},
              {"raggr", raggr},
              {"Divisa", divisa},
              {"um", "MT"},
              {"desc1", Pieno("Testata_listini", "desc1", 3)}});
        for (const auto& [tipo, costo] : {std::pair{"1", "1"}, std::pair{"2", "2"}})
            Riga(db, "Articoli_in_listino",
                 {{"Codice", "01"},
                  {"Cod_list", collezione},
                  {"raggr", raggr},
                  {"divisa", divisa},
                  {"um", "MT"},
                  {"serial", 123456},
                  {"tipo_colore", tipo},
                  {"codi_costo", costo},
                  {"prezzo", "99999,99"},  // as the imports store it
                  {"des_costo", Pieno("Articoli_in_listino", "des_costo", 4)}});
        // Four metre columns hold 9999999.75, but the available quantity expected by NumeriTest
        // counts three of them: 29999999.25 - 199999.5 - 982797.8 = 28817201.95. Changing a figure
        // here changes that result.
        Riga(db, "giacenze",
             {{"articolo", articolo},
              {"colore", colore},
              {"1sc_mag_mt", 9999999.75},
              {"1sc_mag_pz", 9999.0},
              {"1sc_lav_mt", 9999999.75},
              {"1sc_lav_pz", 9999.0},
              {"2sc_mt", 9999999.75},
              {"2sc_pz", 9999.0},
              {"campionario_mt", 9999999.75},
              {"qta_offerte", 0.0}});
        // Area 001 lives in the terminal database, not in the company's, and is the one the order
        // headers name in CodiceArea.
        auto t = Terminale();
        Riga(t, "AreeDiVendita",
             {{"Azienda", "01"},
              {"Codice", "001"},
              {"Descrizione", testsupport::Maiuscole(Larghezza(t, "AreeDiVendita", "Descrizione"), 2)},
              {"Collezione", collezione},
              {"Raggr", raggr},
              {"Divisa", divisa},
              {"UM", "MT"}});
        // This row goes into the shared configuration. Its series AB is the one both orders are
        // numbered under.
        auto conf = testsupport::Configurazione();
        Riga(conf, "MastriPerAzienda/Manifestazione",
             {{"Manifestazione", fiera},
              {"Azienda", "01"},
              {"Mastro", "01"},
              {"Linea", "  "},
              {"DescrizioneMastro",
               testsupport::Maiuscole(Larghezza(conf, "MastriPerAzienda/Manifestazione", "DescrizioneMastro"),
                                      4)},
              {"Serie", "AB"},
              {"NumeroPartenza", 1}});
    }

    // Order lines in every unit class, each quantity with decimals.
    void Ordini() {
        using namespace testsupport;
        dao::Database db = Azienda();
        // One order for each customer, alike in everything but number and customer, so totals over
        // both are twice those of one order. Taglie repeats these two numbers.
        for (const auto& [numero, codice] : {std::pair{999998, cliente}, std::pair{999999, clienteNuovo}}) {
            Riga(db, "TestateOrdiniFiera",
                 {{"Manifestazione", fiera},
                  {"Serie", "AB"},
                  {"Numero", numero},
                  {"Data", "20260212"},
                  {"CodiceCliente", codice},
                  {"CodiceAgente", "01AAA"},
                  {"CodiceArea", "001"},
                  {"CodicePagamento", "P001"},
                  {"CodiceSpedizioniere", "S001"},
                  {"Classificazione", "XY"},
                  {"Attenzione1", Pieno("TestateOrdiniFiera", "Attenzione1", 1)},
                  {"Attenzione2", Pieno("TestateOrdiniFiera", "Attenzione2", 2)},
                  {"Note", Maiuscole(200, 3)},
                  {"Linea", "01"},
                  {"CodiceDestinazione", "1"},
                  {"DataConsegna", "20260415"},
                  {"RiferimentoCliente", Pieno("TestateOrdiniFiera", "RiferimentoCliente", 4)},
                  {"CodiceOperatore", "ZZ"},
                  {"AreaDescr", Pieno("TestateOrdiniFiera", "AreaDescr", 5)},
                  {"AreaDivisa", divisa},
                  {"AreaUM", "MT"}});
            struct R {
                const char* um;
                QString colore, serie;
                double qta;
            };
            // NumeriTest's totals come from these quantities. The digit after the point of a YD
            // quantity counts eighths: 99999.7 is 99999.875 yards, which times 0.914 is
            // 91399.88575 metres, rounded to 91399.9. With the two MT rows that makes 291399.4 for
            // one order and 582798.8 for both. The N. rows are whole numbers, and T+CC is a colour
            // without a row in Colori.
            const R righe[] = {{"MT", colore, "", 99999.75}, {"MT", colore, serie, 99999.75},
                               {"YD", colore, "", 99999.7},  {"KG", colore, "", 99999.75},
                               {"MQ", colore, "", 99999.75}, {"N.", colore, "", 99999},
                               {"N.", "T+CC", "", 99},       {"PRMT", colore, "", 99999.75}};
            // The counter is declared inside the order loop, so the lines of each order are
            // numbered from 1 to 8.
            int n = 0;
            for (const R& r : righe)
                Riga(db, "RigheOrdiniFiera",
                     {{"Manifestazione", fiera},
                      {"Serie", "AB"},
                      {"Numero", numero},
                      {"Riga", ++n},
                      {"Articolo", articolo},
                      {"Colore", r.colore},
                      {"SerieTipo", r.serie},
                      {"CodiceCosto", "1"},
                      {"TipoColore", "1"},
                      {"Um", r.um},
                      {"Qta", r.qta},
                      {"Prezzo", "99999,99"},
                      {"L_Collezione", collezione},
                      {"L_Raggr", raggr},
                      {"L_Divisa", divisa},
                      {"L_Um", "MT"}});
        }
    }

    // The print parameters of the confirmation: every letterhead line, delivery note and footer
    // as long as the parameter windows take it, every term printed, `modello` the template.
    void ParametriConferma(const QString& modello) {
        // Needs the fair created by SetUp, and has to be called before the confirmation is
        // printed.
        ParametriStampa p;
        p.CodiceAzienda = "01";
        p.Manifestazione = fiera;
        p.linea = "01";
        p.Intestazione = testsupport::Maiuscole(60, 1);
        p.indirizzo1 = testsupport::Maiuscole(50, 2);
        p.ReportStampa = modello;
        p.pagamento = p.resa = p.Spedizioniere = p.PagamentoCamp = p.SpedizioniereCamp = p.agente = true;
        p.DesArticolo = p.TotaleOrdine = true;
        p.Indirizzo2 = p.Indirizzo3 = p.Indirizzo4 = p.Indirizzo5 = p.Indirizzo6 = p.Indirizzo7 =
            p.Indirizzo8 = p.Indirizzo9 = p.Indirizzo10 = p.Indirizzo11 = p.Indirizzo12 = p.Indirizzo13 =
                p.Indirizzo14 = p.Indirizzo15 = p.Indirizzo16 = testsupport::Maiuscole(50, 3);
        // The pointers let one loop write the same 20 characters, "LANIFICIO VALLE MOSS", into
        // both delivery lines of all five languages.
        for (QString* c :
             {&p.ConsegnaIta1, &p.ConsegnaIta2, &p.ConsegnaIng1, &p.ConsegnaIng2, &p.ConsegnaTed1,
              &p.ConsegnaTed2, &p.ConsegnaFra1, &p.ConsegnaFra2, &p.ConsegnaSpa1, &p.ConsegnaSpa2})
            *c = testsupport::Maiuscole(20, 4);
        // A footer has no length of its own: three lines as wide as the page takes them.
        const QString piede = testsupport::Maiuscole(80, 5) + "\r\n" + testsupport::Maiuscole(80, 6) +
                              "\r\n" + testsupport::Maiuscole(80, 7);
        for (QString* f :
             {&p.PieDiPaginaIta, &p.PieDiPaginaIng, &p.PieDiPaginaTed, &p.PieDiPaginaFra, &p.PieDiPaginaSpa})
            *f = piede;
        // Update is called once every field is set, and the global copy is taken last, so both
        // work from the same complete values.
        p.Update();
        gParametriStampa = p;
    }

    // A clothing maker's size grid of fifteen sizes, each name as wide as the exchange record has
    // it (five characters), and the order's lines one to a size.
    void Taglie() {
        // Called after SetUp, it replaces the lines written by Ordini and leaves the order headers
        // alone. The totals worked out for the ordinary lines no longer apply afterwards.
        dao::Database db = Azienda();
        std::vector<std::pair<QString, QVariant>> g = {{"Codice", "G1"}};
        // The number is padded to three digits, so all names have five characters: size 7 is XL007
        // in column Taglia7.
        for (int i = 1; i <= 15; ++i)
            g.push_back({QString("Taglia%1").arg(i), QString("XL%1").arg(i, 3, 10, QChar('0'))});
        Riga(db, "Taglie", g);
        db.execute("UPDATE Articoli SET CodiceTaglia = 'G1'");
        // The old lines go first because the new ones use the same order and line numbers again.
        db.execute("DELETE FROM RigheOrdiniFiera");
        // Each size's line carries the size name in Um, built by the same expression as in the
        // grid; the two must stay equal for a line to find its column. Fifteen lines of 9999 make
        // 149985 pieces an order.
        for (int numero : {999998, 999999})
            for (int i = 1; i <= 15; ++i)
                Riga(db, "RigheOrdiniFiera",
                     {{"Manifestazione", fiera},
                      {"Serie", "AB"},
                      {"Numero", numero},
                      {"Riga", i},
                      {"Articolo", articolo},
                      {"Colore", colore},
                      {"CodiceCosto", "1"},
                      {"TipoColore", "1"},
                      {"Um", QString("XL%1").arg(i, 3, 10, QChar('0'))},
                      {"Qta", 9999.0},
                      {"Prezzo", "99999,99"},
                      {"L_Collezione", collezione},
                      {"L_Raggr", raggr},
                      {"L_Divisa", divisa},
                      {"L_Um", "MT"}});
    }

    // The company's name and type, the application object read afresh.
    static void Ditta(const QString& nome, int tipologia) {
        testsupport::Configurazione().execute(
            "UPDATE Aziende SET RagioneSociale = ?, [Tipologia Azienda] = ? WHERE Azienda = '01'",
            {nome, tipologia});
        // The language is read before the application object is released and set again on the new
        // one, so that changing the company does not change the language of the print.
        const int lingua = gApplicazione->FileINI().Lingua;
        gApplicazione.Rilascia();
        gApplicazione.get();
        Lingua(lingua);
    }

    // The user's language: the template folder and the translations.
    static void Lingua(int n) {
        // The language is kept in two places, which have to agree. The dictionary is loaded last,
        // since it is given no argument and can only go by what is already set.
        gApplicazione->FileINI().Lingua = n;
        gLinguaUtente = n;
        ModuleMain::CaricaDizionario();
    }

    // Runs a print whose preview is printed to a PDF; the boxes drawn go to `scatole`, the PDF to
    // `pdf`.
    // The preview's "Stampa", as the user prints: a PDF in the printing folder. The preview draws
    // its pages as it opens: those boxes go, the printed ones stay.
    void Anteprima(const std::function<void()>& corsa, testsupport::TestiRegistrati& registro,
                   QStringList& pdf) {
        // Remembers how many boxes and which files were there before, so that several prints can
        // share one recorder and one folder.
        const size_t prima = registro.scatole.size();
        const QStringList gia = QDir(stampe).entryList(QDir::Files);
        Copione copione;
        // The handler is queued before the print starts, because the dialog opens inside corsa().
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            // Drops what the preview itself drew. With 5 boxes from before and 40 drawn on
            // opening, the list goes back to 5, and printing then adds its own.
            registro.scatole.resize(prima);
            QAction* stampa = d.findChild<QAction*>("actStampa");
            // A failed assertion leaves only this handler, not Anteprima, so the print still
            // returns and the caller sees no new PDF.
            ASSERT_NE(stampa, nullptr);
            stampa->trigger();
        });
        corsa();
        // A PDF counts as new by its name alone, so a print that overwrote an existing file would
        // not be listed. The paths are added to pdf, which is not emptied first.
        for (const QString& f : QDir(stampe).entryList(QDir::Files))
            if (!gia.contains(f)) pdf << QDir(stampe).filePath(f);
    }

    int fiera = 0;
    // azienda and stampe are host paths; the others are codes that SetUp and Anagrafiche choose
    // and the rows share.
    QString azienda, stampe, collezione, articolo, colore, serie, cliente, clienteNuovo, raggr, divisa;
};
