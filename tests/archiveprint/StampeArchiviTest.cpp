// The list prints of the archives: agents, new customers, the short customer list and the price
// lists of a sales area with their window. Work tables are read back as rows, the previews as PDF
// text.

#include "archiveprint/FinestreStampeArchivi.h"
#include "archiveprint/StampaListini.h"
#include "archiveprint/ModuloSchedaCliente.h"
#include "archiveprint/StampeAnagrafiche.h"
#include "archiveprint/frmControlli.h"
#include "archiveprint/frmListini.h"
#include "archiveprint/frmStampaAreeDiVendita.h"
#include "archives/frmArchivi.h"
#include "base/Globals.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "schema/ModuleMainSchema.h"
#include "support/Anteprima.h"
#include "support/CodiciABarre.h"
#include "support/Copione.h"
#include "support/Foto.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"
#include "support/TestoGolden.h"
#include "support/TestoPdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Checks the list prints from two sides: the rows written to a temporary work database and the
// text of the PDF made from the preview. The base fixture sets up a fair with two companies; the
// derived ones add agents, customers, or articles and prices, and the last adds the price list
// window. Pdf() answers the preview that a print opens, while Valore() queries the work database
// the print hands back, so that handle must be kept while rows are read. Language, current company
// and fair are global state that the prints read when they run.
class Stampe : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        testsupport::AggiungiAzienda("01", "Tessitura Uno", 0, {{"01", "Tessuti"}, {"02", "Sciarpe"}});
        testsupport::AggiungiAzienda("02", "Seconda Spa", 0, {{"01", "Tessuti"}});
        fiera_ = testsupport::AggiungiFiera("Fiera di Milano", "20260210");
        testsupport::AggiungiVoce(fiera_, "01", "01", "A1");
        testsupport::AggiungiVoce(fiera_, "01", "02", "A");
        testsupport::ImpostaFieraAttiva(fiera_);
        testsupport::CreaDatabaseAzienda("01");
        gAziendaCorrente = "01";
        gApplicazione.get();
        gApplicazione->FileINI().Lingua = 1;
    }
    // Fixed to company 01: unlike the prints, it does not follow gAziendaCorrente when a test
    // switches company.
    static dao::Database Azienda() {
        return dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda("01")));
    }
    static dao::Database Terminale() {
        return dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()));
    }
    static void Area(const QString& azienda, const QString& codice, const QString& descrizione, const QString& coll,
                     const QString& raggr, const QString& divisa, const QString& um) {
        Terminale().execute(
            "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) VALUES "
            "(?, ?, ?, ?, ?, ?, ?)",
            {azienda, codice, descrizione, coll, raggr, divisa, um});
    }
    // The preview the action opens, printed to a PDF and read back; its window title checked.
    QString Pdf(const std::function<void()>& azione, const QString& titolo) {
        // The answer to the preview is queued before the action runs, because the preview waits
        // inside the action until the lambda rejects it. If no preview opens, the text returned
        // stays empty. The lambda works on locals by reference, which holds because the action
        // ends before this function does.
        QString testo;
        Copione copione;
        copione.poi<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
            EXPECT_EQ(d.windowTitle(), titolo);
            // The pages to look at, beside the window pictures.
            const QString foto =
                QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                QString("_%1.pdf").arg(++stampe_);
            // The PDF name is the same for each call, so stampa.pdf holds the latest print only;
            // the pictures are numbered by stampe_ instead.
            testo = testsupport::PdfAnteprima(d, QDir(root()).filePath("stampa.pdf"), false, foto);
            ultimo_ = testsupport::Pulito(testo);
            d.reject();
        });
        azione();
        return testo;
    }
    static QVariant Valore(const archiveprint::Lavoro& l, const QString& sql) {
        return dao::Database::open(l->Percorso()).scalar(sql);
    }
    // The user's language: the template folder and the translations.
    static void Lingua(int n) {
        gApplicazione->FileINI().Lingua = n;
        gLinguaUtente = n;
        ModuleMain::CaricaDizionario();
    }
    int fiera_ = 0;
    int stampe_ = 0;
    QString ultimo_;  // the last print's text, as the golden files hold it
};

// ------------------------------------------------------------------ agents

class Agenti : public Stampe {
protected:
    void SetUp() override {
        Stampe::SetUp();
        dao::Database db = Azienda();
        // The first two characters of the code are the zone, the last three the agent: 01001 gives
        // 01 and 001. A row with at signs in either part is not an agent of a zone, so only 01001
        // and 02005 are to be printed.
        const char* righe[][3] = {{"01001", "Rossi Mario", "Torino"},
                                  {"01@@@", "Zona Nord", "Milano"},
                                  {"@@002", "Bianchi fuori zona", "Roma"},
                                  {"02005", "Verdi Anna", "Lione"}};
        for (auto& r : righe)
            db.execute("INSERT INTO Agenti (Agente, Nominativo, Localita) VALUES (?, ?, ?)", {r[0], r[1], r[2]});
    }
};

TEST_F(Agenti, SoloAgentiDiZoneVereConZonaEAgente) {
    Lingua(2);
    archiveprint::Lavoro l;
    // The preview carries the list's own title, in the user's language.
    const QString t = Pdf([&] { l = archiveprint::StampaListaAgenti(); }, "Agents List");
    ASSERT_TRUE(l);
    EXPECT_EQ(Valore(l, "SELECT group_concat(Agente || ':' || Expr1 || ':' || Expr2, ',') FROM "
                        "(SELECT * FROM TR_agenti ORDER BY Agente)").toString(),
              "01001:01:001,02005:02:005");
    EXPECT_EQ(Valore(l, "SELECT trim(Titolo) || '|' || Manifestazione || '|' || Nota1 || '|' || length(Nota2) "
                        "FROM TR_Titolo").toString(),
              "Agents List|Fiera di Milano| |60");
    for (const char* atteso : {"Agents List", "Fiera di Milano", "Zone", "Rossi Mario", "Verdi Anna", "Phone"})
        EXPECT_TRUE(t.contains(atteso)) << atteso << "\n" << t.toStdString();
    testsupport::ConfrontaGolden(__FILE__, "agenti_en.txt", ultimo_);
    EXPECT_FALSE(t.contains("Zona Nord"));
    EXPECT_FALSE(t.contains("Bianchi"));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_F(Agenti, DallaCopiaDiConsultazioneConLeFiereScelte) {
    const QString copia = host("C:\\KALMIR\\ORVELPRO\\cons\\azienda01\\kalmir.mdb");
    // The copy is cut down to one agent while the company database keeps all four, so the result
    // tells which was read: 02005 alone means the copy.
    QFile::copy(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda("01")), copia);
    dao::Database::open(copia).execute("DELETE FROM Agenti WHERE Agente <> '02005'");
    // Each carriage return becomes a comma in the title row, including the leading one. The chosen
    // fairs stand where the active fair's name is otherwise printed.
    ModuloReport::ManifestazioniSelezionate = "\rManifestazioni Selezionate:\rFiera A\rFiera B";
    archiveprint::Lavoro l;
    Pdf([&] { l = archiveprint::StampaListaAgenti(); }, "Elenco Agenti");
    EXPECT_EQ(Valore(l, "SELECT group_concat(Agente, ',') FROM TR_agenti").toString(), "02005");
    EXPECT_EQ(Valore(l, "SELECT trim(Titolo) || '|' || Manifestazione FROM TR_Titolo").toString(),
              "Elenco Agenti|,Manifestazioni Selezionate:,Fiera A,Fiera B");
}

TEST_F(Agenti, AziendaSenzaAgentiListaVuota) {
    Azienda().execute("DELETE FROM Agenti");
    archiveprint::Lavoro l;
    const QString t = Pdf([&] { l = archiveprint::StampaListaAgenti(); }, "Elenco Agenti");
    EXPECT_EQ(Valore(l, "SELECT count(*) FROM TR_agenti").toInt(), 0);
    EXPECT_TRUE(t.contains("Elenco Agenti"));
}

// The box names the print and the company in the user's words; the machine's path and the
// engine's English stay in the log.
TEST_F(Agenti, ArchivioAziendaMancanteUnMessaggioNessunaAnteprima) {
    const QString percorso = platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda("01"));
    QFile::remove(percorso);
    // Nothing is queued: this script only records the dialogs opened, and its list must stay empty
    // because the error comes before any preview.
    Copione nessuna;
    archiveprint::StampaListaAgenti();
    EXPECT_EQ(boxTexts(), QStringList{"Stampa non riuscita: Elenco Agenti\nL'azienda 01 non e' nell'archivio delle "
                                      "aziende o il suo database non esiste."});
    EXPECT_TRUE(logLines.join("\n").contains(percorso)) << logLines.join("\n").toStdString();
    EXPECT_TRUE(nessuna.aperte.isEmpty());
}

// A work database that cannot be made (no temporary folder) is told, not only logged.
TEST_F(Agenti, DatabaseDiLavoroNonCreato) {
    // The old value is kept so that it can be put back before the checks. isNull() tells a
    // variable that was not set from one set to an empty text, and the first has to be removed
    // again rather than set.
    const QByteArray prima = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/proc");  // no folder can be made there, not even by root
    Copione nessuna;
    archiveprint::StampaListaAgenti();
    archiveprint::StampaListini("001", "", false);
    if (prima.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", prima);
    const QString motivo =
        "\nIl database di lavoro della stampa non si puo' creare: spazio o permessi della cartella temporanea.";
    EXPECT_EQ(boxTexts(), QStringList({"Stampa non riuscita: Elenco Agenti" + motivo,
                                       "Stampa non riuscita: Stampa listini" + motivo}));
    EXPECT_TRUE(nessuna.aperte.isEmpty());
}

// ------------------------------------------------------------------ the archives window

// The archives window reaches each print through its registration.
TEST_F(Agenti, DallaFinestraArchivi) {
    archiveprint::RegistraFinestre();
    frmArchivi a;
    const QString t = Pdf([&] { a.Command14_Click(); }, "Elenco Agenti");
    EXPECT_TRUE(t.contains("Rossi Mario"));
    Pdf([&] { a.StampaFunzione(frmArchivi::Funzione::StampaNuoviClienti); }, "Nuovi Clienti");
    Pdf([&] { a.StampaFunzione(frmArchivi::Funzione::ListaClienti); }, "Nuovi Clienti");
    {
        // The two dialogs are kept for the next use: the second print starts from the first's choices.
        Area("01", "001", "Italia", "A1", "R1", "EUR", "MT");
        Area("01", "002", "Estero", "A", "R2", "USD", "YD");
        testsupport::CreaDatabaseAzienda("02");
        // The answers are used in order, so the four dialogs of the two rounds are queued
        // alternately. The first round changes a choice in each dialog and notes its address; the
        // second finds the same object with that choice still in place.
        Copione copione;
        frmListini* listini = nullptr;
        frmStampaAreeDiVendita* aree = nullptr;
        copione.poi<frmListini>([&](frmListini& f) {
            EXPECT_EQ(f.parentWidget(), &a);
            EXPECT_FALSE(f.chkBarCode->isChecked());
            f.chkBarCode->setChecked(true);
            listini = &f;
        });
        copione.poi<frmStampaAreeDiVendita>([&](frmStampaAreeDiVendita& f) {
            EXPECT_EQ(f.parentWidget(), &a);
            ASSERT_EQ(f.cmbArea->count(), 2);
            EXPECT_TRUE(f.cmbArea->item(0)->isSelected());
            f.cmbArea->item(0)->setSelected(false);
            aree = &f;
        });
        copione.poi<frmListini>([&](frmListini& f) {
            EXPECT_EQ(&f, listini);
            EXPECT_TRUE(f.chkBarCode->isChecked());
        });
        copione.poi<frmStampaAreeDiVendita>([&](frmStampaAreeDiVendita& f) {
            EXPECT_EQ(&f, aree);
            EXPECT_FALSE(f.cmbArea->item(0)->isSelected());
            EXPECT_TRUE(f.cmbArea->item(1)->isSelected());
        });
        for (int volta = 0; volta < 2; ++volta) {
            a.StampaFunzione(frmArchivi::Funzione::StampaListini);
            a.StampaFunzione(frmArchivi::Funzione::StampaAreeDiVendita);
        }
        // Another company: its own lists, from the defaults.
        gAziendaCorrente = "02";
        // The kept dialog belongs to one company. After the switch to 02 the barcode box is clear
        // again, and the child count of 1 shows that the old dialog was replaced and not left
        // beside the new one.
        copione.poi<frmListini>([&](frmListini& f) { EXPECT_FALSE(f.chkBarCode->isChecked()); });
        a.StampaFunzione(frmArchivi::Funzione::StampaListini);
        EXPECT_EQ(a.findChildren<frmListini*>().size(), 1);
        gAziendaCorrente = "01";
    }
    {
        // The checks of the imported data open without an owner.
        Copione copione;
        copione.poi<frmControlli>([](frmControlli& f) {
            EXPECT_EQ(f.parentWidget(), nullptr);
            f.reject();
        });
        a.cmdImportazione_Click(3);
    }
    // Registrations are made through static functions and are not tied to the window of this test,
    // so they are emptied here; otherwise later tests would find them still in place.
    frmArchivi::RegistraImportazione(3, {});
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    for (auto f : {frmArchivi::Funzione::StampaAreeDiVendita, frmArchivi::Funzione::ListaAgenti,
                   frmArchivi::Funzione::StampaNuoviClienti, frmArchivi::Funzione::ListaClienti,
                   frmArchivi::Funzione::StampaListini})
        frmArchivi::RegistraFunzione(f, {});
}

// ------------------------------------------------------------------ customers

TEST(CodiceSchedaCliente, AziendaAreaCodiceELunghezza) {
    // A plain TEST without the fixture: the code is worked out from its three arguments alone,
    // with no database or settings prepared.
    struct Caso {
        const char *area, *cliente, *azienda, *atteso;
    };
    // An empty area and area 0 both give 000. For C123 the parts 01, 005 and C123 make 9
    // characters, and 000004 brings them to 15, the 4 being the length of the customer code.
    const Caso casi[] = {
        {"3", "01n0007", "01", "0100301n0007007"},
        {"5", "C123", "01", "01005C123000004"},
        {"", "C123", "01", "01000C123000004"},
        {"0", " C123 ", "1", "01000C123000004"},
        {"5", "ABCDEFGHIJ", "01", "01005ABCDEFGHIJ"},   // 15 characters: as it is
        {"12", "ABCDEFGHIJK", "02", "02012ABCDEFGHIJK"}, // longer: as it is
    };
    for (const Caso& c : casi)
        EXPECT_EQ(ModuloSchedaCliente::CodiceSchedaCliente(c.area, c.cliente, c.azienda), c.atteso) << c.cliente;
}

class Clienti : public Stampe {
protected:
    void SetUp() override {
        Stampe::SetUp();
        Area("01", "005", "Italia", "A1", "R1", "EUR", "MT");
        Area("02", "007", "Altrove", "A1", "R1", "EUR", "MT");
        dao::Database db = Azienda();
        struct Riga {
            QVariant cliente, nome, sotconto, mastro, area, divisa;
        };
        // Each row differs in one respect. C1 has an n in front of Sotconto, C5 a Mastro without
        // description, C6 no Sotconto, C7 no Mastro: all four stay out of the short list. C4 has
        // no area, and the nine-character code has a group without a currency, which still leads
        // to area 005.
        const Riga righe[] = {
            {"C1", "Nuovo Uno", "n0001", "01", QVariant(), QVariant()},
            {"C3", "Cliente Tre", "0003", "01", "R1", "EUR"},
            {"C4", "Cliente Quattro", "0004", "02", QVariant(), QVariant()},
            {"C5", "Senza Mastro Noto", "0005", "09", QVariant(), QVariant()},
            {"C6", "Sottoconto Nullo", QVariant(), "01", QVariant(), QVariant()},
            {"C7", "Mastro Nullo", "0007", QVariant(), QVariant(), QVariant()},
            {"ABCDEFGHI", "Codice Lungo", "0008", "01", "R1", QVariant()},
        };
        for (const Riga& r : righe)
            db.execute("INSERT INTO Clienti (cliente, ragione_sociale1, Sotconto, Mastro, area_vend, div_abi, "
                       "Localita) VALUES (?, ?, ?, ?, ?, ?, 'Biella')",
                       {r.cliente, r.nome, r.sotconto, r.mastro, r.area, r.divisa});
        dao::Database conf = testsupport::Configurazione();
        // This description belongs to company 02 and fair 99, yet the short list shows it for
        // customers of company 01 with Mastro 01: neither company nor fair narrows the look-up. It
        // is stored in small letters between blanks and comes out trimmed and in capitals.
        conf.execute("INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
                     "DescrizioneMastro) VALUES ('02', 99, '01', '  ', ' clienti italia ')");
        conf.execute("INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
                     "DescrizioneMastro) VALUES ('01', ?, '02', '  ', 'Clienti Esteri')",
                     {fiera_});
        // A description longer than the customers' bank field.
        conf.execute("INSERT INTO [MastriPerAzienda/Manifestazione] (Azienda, Manifestazione, Mastro, Linea, "
                     "DescrizioneMastro) VALUES ('01', ?, '03', '  ', ?)",
                     {fiera_, QString("Clienti della rete commerciale estera e Oltremare")});
        db.execute("INSERT INTO Clienti (cliente, ragione_sociale1, Sotconto, Mastro, Localita) VALUES "
                   "('C9', 'Cliente Nove', '0009', '03', 'Biella')");
    }
};

// Only C1 qualifies, because its Sotconto n0001 begins with n. Titolo is one blank in this print,
// so the heading on the page does not come from that field.
TEST_F(Clienti, NuoviClientiSoloSottocontiN) {
    archiveprint::Lavoro l;
    const QString t = Pdf([&] { l = archiveprint::StampaNuoviClienti(); }, "Nuovi Clienti");
    EXPECT_EQ(Valore(l, "SELECT group_concat(cliente, ',') FROM TR_NuoviClienti").toString(), "C1");
    EXPECT_EQ(Valore(l, "SELECT Titolo || '|' || Manifestazione FROM TR_Titolo").toString(), " |Fiera di Milano");
    testsupport::ConfrontaGolden(__FILE__, "nuoviclienti_it.txt", ultimo_);
    EXPECT_TRUE(t.contains("Nuovi Clienti"));
    EXPECT_TRUE(t.contains("Nuovo Uno"));
    EXPECT_FALSE(t.contains("Cliente Tre"));
}

// The two bank fields are reused: banca_app1 holds the card code between the asterisks that Code
// 39 needs as start and stop, banca_app2 the description of the Mastro. ABCDEFGHI with area 005
// makes 14 characters, so only its length 9 follows. C4 has no area and gets 000.
TEST_F(Clienti, ListaMinimaCodiceSchedaEMastro) {
    archiveprint::Lavoro l;
    const QString t = Pdf([&] { l = archiveprint::StampaListaClientiMinima(); }, "Nuovi Clienti");
    EXPECT_EQ(Valore(l, "SELECT group_concat(cliente || '=' || banca_app1 || '=' || banca_app2, ',') FROM "
                        "(SELECT * FROM TR_NuoviClienti ORDER BY cliente)").toString(),
              "ABCDEFGHI=*01005ABCDEFGHI9*=CLIENTI ITALIA,"
              "C3=*01005C300000002*=CLIENTI ITALIA,"
              "C4=*01000C400000002*=CLIENTI ESTERI,"
              "C9=*01000C900000002*=CLIENTI DELLA RETE COMMERCIALE ESTERA E OLTREMARE");
    testsupport::ConfrontaGolden(__FILE__, "listaClienti_it.txt", ultimo_);
    for (const char* atteso : {"Lista Clienti", "CLIENTI ITALIA", "CLIENTI ESTERI", "*01005C300000002*", "Cliente Tre"})
        EXPECT_TRUE(t.contains(atteso)) << atteso << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("Nuovo Uno"));
    EXPECT_FALSE(t.contains("Sottoconto Nullo"));
}

// Without the archive of descriptions no customer finds its Mastro, and the print opens with an
// empty list instead of an error.
TEST_F(Clienti, ListaMinimaSenzaArchivioMastriVuota) {
    QFile::remove(platform::Paths::toHost(ModuleMain::PercorsoDatabaseConfigurazione()));
    archiveprint::Lavoro l;
    Pdf([&] { l = archiveprint::StampaListaClientiMinima(); }, "Nuovi Clienti");
    EXPECT_EQ(Valore(l, "SELECT count(*) FROM TR_NuoviClienti").toInt(), 0);
}

// ------------------------------------------------------------------ price lists

class Listini : public Stampe {
protected:
    // Code 001 stands for three collections of company 01 (blank, A and A1) and for one area of
    // company 02, so the rows show whether company and collection are both respected.
    void SetUp() override {
        Stampe::SetUp();
        Area("02", "001", "Altrove", "A1", "R9", "GBP", "MT");
        Area("01", "001", "Blank", "", "R1", "EUR", "MT");
        Area("01", "001", "Lista A", "A", "R1", "EUR", "MT");
        Area("01", "001", "Italia", "A1", "R1", "EUR", "MT");
        Area("01", "002", "Estero", "A1", "R2", "USD", "YD");
        dao::Database db = Azienda();
        // ART1 covers the odd compositions: a percentage with a leading zero, an empty one, the
        // code XX without a description row, and EL after the empty Comp5, which is not printed.
        // Ounces and inches stand in columns of their own, used by the area in yards. ART2 has no
        // first description and a zero first weight.
        db.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, Peso, Peso2, Altezza, Altezza2, "
                   "Peso_Oz, Altezza_YD, Comp1, Perc1, Comp2, Perc2, Comp3, Perc3, Comp4, Perc4, Comp5, Comp6, Perc6) "
                   "VALUES ('ART1', 1, 'Tessuto uno', 'riga due', '250', '300', '150', '0', ' 7.5 oz', '59in', "
                   "'WO', '050', 'CO', '', 'XX', '10', 'PA', '5', '', 'EL', '3')");
        db.execute("INSERT INTO Articoli (Articolo, Serial, Descrizione, Descrizione2, Peso, Peso2, Altezza, Altezza2) "
                   "VALUES ('ART2', 2, '', 'nascosta', '0', '5', '0', '0')");
        db.execute("INSERT INTO Composizioni (Codice, Comp_Ita, Comp_Ing, Comp_Ted, Comp_Fra) VALUES "
                   "('WO', 'LANA', 'WOOL', 'WOLLE', 'LAINE')");
        db.execute("INSERT INTO Composizioni (Codice, Comp_Ita) VALUES ('CO', 'cotone')");
        db.execute("INSERT INTO Composizioni (Codice, Comp_Ita) VALUES ('PA', '')");
        // Two prices of ART1 in list A1 differ only by codi_costo and share one work row. Serial 3
        // has a price but no article, so it gives no row.
        const char* prezzi[][7] = {
            {"A1", "R1", "EUR", "MT", "1", "1", "12,50"}, {"A1", "R1", "EUR", "MT", "1", "2", "14,00"},
            {"A1", "R1", "EUR", "MT", "2", "1", "9,00"},  {"A1", "R1", "EUR", "MT", "3", "1", "1,00"},
            {"A", "R1", "EUR", "MT", "1", "1", "20,00"},  {"A1", "R2", "USD", "YD", "1", "1", "11,00"},
        };
        for (auto& p : prezzi)
            db.execute("INSERT INTO Articoli_in_listino (Codice, Cod_list, raggr, divisa, um, serial, tipo_colore, "
                       "codi_costo, prezzo) VALUES ('01', ?, ?, ?, ?, ?, 'T', ?, ?)",
                       {p[0], p[1], p[2], p[3], p[4], p[5], p[6]});
    }
    // The work rows as "list:article" in the order written.
    static QString Righe(const archiveprint::Lavoro& l) {
        return Valore(l, "SELECT group_concat(Articolo, ',') FROM TR_Listini").toString();
    }
    archiveprint::Lavoro Prepara(const QString& area, const QString& linea, bool barcode) {
        auto l = std::make_unique<ModuloReport::DatabaseLavoro>();
        EXPECT_TRUE(archiveprint::PreparaListini(l->Percorso(), area, linea, barcode));
        return l;
    }
};

TEST_F(Listini, RigheDellAreaDescrizioneComposizioneCodiceABarre) {
    auto l = Prepara("001", "", false);
    // The lists of the area in key order: blank collection (no article), A, A1; serial 3 has no
    // article.
    EXPECT_EQ(Righe(l), "ART1,ART1,ART2");
    dao::Database w = dao::Database::open(l->Percorso());
    dao::Recordset rs = w.openRecordset("SELECT * FROM TR_Listini WHERE rowid = 2");
    // Carriage returns part the two descriptions and the measures. Both weights are joined by a
    // slash, while the second height is 0 and is left out.
    EXPECT_EQ(rs.value("ArticoloDescr").toString(), "Tessuto uno\rriga due\rPeso :250/300 Altezza :150");
    // Two fibres to a line, percentages right-aligned on three characters: 050 becomes 50 and an
    // empty one 0. Names found in Composizioni get a capital first letter and are padded to 18, so
    // Lana has 14 blanks, then two more before the 0. PA has an empty description, so its code is
    // padded; XX is not in the table and gets no padding.
    EXPECT_EQ(rs.value("Composizioni").toString(),
              " 50% Lana                0% Cotone            \r 10% XX  5% PA                ");
    EXPECT_EQ(rs.value("barcode").toString(), "000001");
    EXPECT_TRUE(rs.value("Prezzo").toString().contains("12")) << rs.value("Prezzo").toString().toStdString();
    EXPECT_FALSE(rs.value("Prezzo").toString().contains("\n"));
    dao::Recordset art2 = w.openRecordset("SELECT * FROM TR_Listini WHERE rowid = 3");
    // Without a first description the second, nascosta, is not shown either. The zero weight is
    // skipped, so 5 stands alone without a slash, and no height appears.
    EXPECT_EQ(art2.value("ArticoloDescr").toString(), "\rPeso :5 ");
    EXPECT_EQ(art2.value("Composizioni").toString(), "");
    EXPECT_EQ(w.scalar("SELECT trim(Titolo) || '|' || Manifestazione FROM TR_Titolo").toString(),
              "Italia EUR/MT|Tessitura Uno - Fiera di Milano");
}

TEST_F(Listini, FiltroDellaLineaSuCollezioniIntere) {
    struct Caso {
        const char* linea;
        const char* righe;
        const char* manifestazione;
    };
    const Caso casi[] = {
        {"01", "ART1,ART2", "Tessitura Uno - Fiera di Milano - Linea 01 Tessuti"},  // A1 only
        {"02", "ART1", "Tessitura Uno - Fiera di Milano - Linea 02 Sciarpe"},      // A, never A1
        {"09", "ART1,ART1,ART2", "Tessitura Uno - Fiera di Milano"},                // no entry: every list
    };
    for (const Caso& c : casi) {
        auto l = Prepara("001", c.linea, false);
        EXPECT_EQ(Righe(l), c.righe) << c.linea;
        EXPECT_EQ(Valore(l, "SELECT Manifestazione FROM TR_Titolo").toString(), c.manifestazione) << c.linea;
    }
}

// Area 002 sells in yards, so weight and height come from the ounce and inch texts, trimmed, and
// not from 250/300 and 150. The barcode form puts each fibre on a line of its own without padding.
TEST_F(Listini, IardeEBarcodeNellaLinguaDellUtente) {
    struct Caso {
        int lingua;
        bool barcode;
        const char* composizione;
    };
    // These are the user's language numbers, where 3 is French and 4 German; the customer's
    // language on the card counts 3 as German. Language 6 gets the English names.
    const Caso casi[] = {
        // French user: Comp_Fra; a blank description in the language prints the code.
        {3, true, "50% Laine\r0% CO\r10% XX\r5% PA"},
        {4, true, "50% Wolle\r0% CO\r10% XX\r5% PA"},  // German user: Comp_Ted
        {6, false, " 50% Wool                0% CO                \r 10% XX  5% PA                "},
    };
    for (const Caso& c : casi) {
        Lingua(c.lingua);
        auto l = Prepara("002", "", c.barcode);
        dao::Recordset rs = dao::Database::open(l->Percorso()).openRecordset("SELECT * FROM TR_Listini");
        EXPECT_EQ(rs.value("ArticoloDescr").toString(), "Tessuto uno\rriga due\rPeso :7.5 oz Altezza :59in");
        EXPECT_EQ(rs.value("Composizioni").toString(), c.composizione) << c.lingua;
    }
}

TEST_F(Listini, ConPiuAziendeIlCodiceABarreHaLAzienda) {
    // The application object is released and asked for again after this entry is added, so that it
    // takes in the second company. The barcode then becomes serial 000001 followed by company 01;
    // with one company in the fair it is the serial alone.
    testsupport::AggiungiVoce(fiera_, "02", "01", "Z");
    gApplicazione.Rilascia();
    gApplicazione.get();
    auto l = Prepara("002", "", true);
    EXPECT_EQ(Valore(l, "SELECT barcode FROM TR_Listini").toString(), "00000101");
}

// An unknown area is not a failure: the preparation still answers true and writes the title row,
// with an empty title.
TEST_F(Listini, AreaSenzaRigheTabellaVuotaTitoloScritto) {
    auto l = Prepara("999", "", false);
    EXPECT_EQ(Valore(l, "SELECT count(*) FROM TR_Listini").toInt(), 0);
    EXPECT_EQ(Valore(l, "SELECT trim(Titolo) || '|' || Manifestazione FROM TR_Titolo").toString(),
              "|Tessitura Uno - Fiera di Milano");
}

TEST_F(Listini, TerminaleMancanteUnMessaggio) {
    QFile::remove(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()));
    Copione nessuna;
    archiveprint::StampaListini("001", "", false);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts()[0],
              "Stampa non riuscita: Stampa listini\nI dati della stampa non si possono leggere o scrivere.");
}

// The word Linea is translated to Line, while the name Tessuti stays as stored.
TEST_F(Listini, StampaNeiDueFormati) {
    Lingua(2);
    const QString t = Pdf([&] { archiveprint::StampaListini("001", "01", false); }, "Stampa listini");
    for (const char* atteso : {"Italia EUR/MT", "Tessitura Uno - Fiera di Milano - Line 01 Tessuti", "Article",
                               "Prices", "ART1", "Tessuto uno", "Peso :250/300", "Wool"})
        EXPECT_TRUE(t.contains(atteso)) << atteso << "\n" << t.toStdString();
    testsupport::ConfrontaGolden(__FILE__, "listini_en.txt", ultimo_);
    // The second print overwrites stampa.pdf, so the bars read at the end are those of the barcode
    // form.
    const QString bc = Pdf([&] { archiveprint::StampaListini("001", "01", true); }, "Stampa listini");
    testsupport::ConfrontaGolden(__FILE__, "listiniBC_en.txt", ultimo_);
    for (const char* atteso : {"Barcode", "000001", "000002", "50% Wool"})
        EXPECT_TRUE(bc.contains(atteso)) << atteso << "\n" << bc.toStdString();
    // Bars a scanner reads, one per article.
    EXPECT_EQ(testsupport::CodiciABarre(QDir(root()).filePath("stampa.pdf")),
              QStringList({"CODE-39:000001", "CODE-39:000002"}));
}

// ------------------------------------------------------------------ the window

class FinestraListini : public Listini {
protected:
    void SetUp() override {
        Listini::SetUp();
        // The company and its collections are set before CaricaComboOrdine(), and the filled
        // object is then handed to the global list the price list window draws on.
        auto combo = std::make_shared<ComboAzienda>();
        combo->Azienda = "01";
        combo->AggiungiCollezione("A1");
        combo->AggiungiCollezione("A");
        combo->CaricaComboOrdine();
        gComboAziende.Add(combo);
    }
    struct Chiamata {
        QString area, linea;
        bool barcode = false;
    };
    std::vector<Chiamata> chiamate;
    void Registra(frmListini& f) {
        // Puts a recorder in place of the real print, so the tests see the arguments the window
        // passes. The lambda holds the fixture, which outlives the window local to the test.
        f.ImpostaStampa([this](const QString& a, const QString& l, bool b) { chiamate.push_back({a, l, b}); });
    }
};

// The list has three rows for two lines, because row 0 means all lines. That row and no row at all
// both pass an empty line, which the print takes as no filter.
TEST_F(FinestraListini, AreeLineeEScelte) {
    frmListini f;
    Registra(f);
    Foto(f, "frmListini");
    EXPECT_EQ(f.Label7->text().left(4), "    ");
    EXPECT_EQ(f.cmbArea->currentIndex(), -1);
    ASSERT_GE(f.cmbArea->count(), 2);
    EXPECT_FALSE(f.ListLinee->isHidden());
    EXPECT_FALSE(f.ShapeLinee->isHidden());
    EXPECT_EQ(f.ListLinee->count(), 3);
    f.cmdStampa->click();
    EXPECT_EQ(boxTexts(), QStringList({"Attenzione: Specificare l' Area di Vendita"}));
    EXPECT_TRUE(chiamate.empty());

    const int italia = f.cmbArea->findText("Italia", Qt::MatchStartsWith);
    ASSERT_GE(italia, 0);
    f.cmbArea->setCurrentIndex(italia);
    f.cmdStampa->click();  // no line chosen
    f.ListLinee->setCurrentRow(0);
    f.cmdStampa->click();  // "Tutte le Linee"
    // Row 2 is the second line, hence code 02; the barcode box is ticked only for this last call.
    f.ListLinee->setCurrentRow(2);
    f.chkBarCode->setChecked(true);
    f.cmdStampa->click();
    ASSERT_EQ(chiamate.size(), 3u);
    EXPECT_EQ(chiamate[0].area, "001");
    EXPECT_EQ(chiamate[0].linea, "");
    EXPECT_EQ(chiamate[1].linea, "");
    EXPECT_EQ(chiamate[2].linea, "02");
    EXPECT_FALSE(chiamate[1].barcode);
    EXPECT_TRUE(chiamate[2].barcode);
}

// Company 02 has no line in the fair, so the list with its label and frame is hidden. Selecting
// row 0 of the hidden list must still pass an empty line.
TEST_F(FinestraListini, SenzaLineeNellaFieraElencoNascosto) {
    gAziendaCorrente = "02";
    auto combo = std::make_shared<ComboAzienda>();
    combo->Azienda = "02";
    combo->CaricaComboOrdine();
    gComboAziende.Add(combo);
    frmListini f;
    Registra(f);
    EXPECT_TRUE(f.ListLinee->isHidden());
    EXPECT_TRUE(f.LabelLinee->isHidden());
    EXPECT_TRUE(f.ShapeLinee->isHidden());
    f.cmbArea->setCurrentIndex(0);
    f.ListLinee->setCurrentRow(0);
    f.cmdStampa->click();
    ASSERT_EQ(chiamate.size(), 1u);
    EXPECT_EQ(chiamate[0].linea, "");
}

TEST_F(FinestraListini, StampaLaListaScelta) {
    frmListini f;
    f.cmbArea->setCurrentIndex(f.cmbArea->findText("Italia", Qt::MatchStartsWith));
    f.ListLinee->setCurrentRow(1);
    const QString t = Pdf([&] { f.cmdStampa->click(); }, "Stampa listini");
    EXPECT_TRUE(t.contains("Linea 01 Tessuti")) << t.toStdString();
    EXPECT_TRUE(t.contains("ART2"));
}

}  // namespace
