/*
 * Checks the string table, the dictionary built from its Italian texts, and the functions that
 * translate single texts, message boxes and whole forms. An id is the language times 10000 plus
 * the row, so a translation starts from the Italian id found in gDizionario and moves to the same
 * row of another block. SetUp fills that dictionary, and the tests that depend on the user's
 * language set gLinguaUtente before they translate. Both are globals, so their values carry over
 * from one call to the next within a test. Message boxes are read back through ui.
 */
#include <QSet>
#include "base/Msg.h"
#include "base/TabellaStringhe.h"
#include "base/Traduzione.h"

#include "StampaQt.h"
#include "support/RootedTest.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QApplication>
#include <QAbstractButton>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using frame::TabellaStringhe;

namespace {

// A missing row shows up as "<manca>" in a failed comparison. Two missing rows would compare
// equal, so tests that need a row to exist check the optional itself.
QString testo(int id) {
    return TabellaStringhe::Testo(id).value_or(u"<manca>"_s);
}

class TraduzioneTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        // Has to run before a test translates anything: with an empty dictionary texts come back
        // unchanged, as NothingIsFoundBeforeTheDictionaryIsBuilt shows.
        ModuleMain::CaricaDizionario();
    }
};

}  // namespace

TEST_F(TraduzioneTest, TableHasSixFullBlocksAndNothingElse) {
    for (int lingua = 1; lingua <= 6; ++lingua) {
        for (int n = 1; n <= TabellaStringhe::kRighe; ++n)
            ASSERT_TRUE(TabellaStringhe::Testo(lingua * 10000 + n)) << lingua * 10000 + n;
        // Rows count from 1, so the ids just outside a block must be empty. For language 2 these
        // are 20000 and 20000 + kRighe + 1.
        EXPECT_FALSE(TabellaStringhe::Testo(lingua * 10000));
        EXPECT_FALSE(TabellaStringhe::Testo(lingua * 10000 + TabellaStringhe::kRighe + 1));
    }
    EXPECT_FALSE(TabellaStringhe::Testo(70001));
    EXPECT_FALSE(TabellaStringhe::Testo(0));
}

TEST_F(TraduzioneTest, DictionaryHoldsEveryItalianRowOnce) {
    // Every distinct Italian text of the table, the blocks past the first included.
    QSet<QString> chiavi;
    // Runs up to id 19999 and not just to kRighe, because more Italian texts lie higher up, beyond
    // the gap at 10000 + kRighe + 1.
    for (int n = 1; n < 10000; ++n)
        if (const auto it = TabellaStringhe::Testo(10000 + n)) chiavi.insert(TabellaStringhe::Chiave(*it));
    // The set drops repeated texts, and the first block can give at most kRighe keys. A larger set
    // proves that the higher ids were read too.
    EXPECT_GT(chiavi.size(), TabellaStringhe::kRighe);
    EXPECT_EQ(gDizionario.size(), chiavi.size());
    int piuLungo = 0;
    for (int n = 1; n <= TabellaStringhe::kRighe; ++n) {
        const QString it = testo(10000 + n);
        EXPECT_EQ(it, it.trimmed()) << n;
        // Each row must lead back to its own id. Two rows of the first block with the same key
        // would fail here, since a key holds one id.
        EXPECT_EQ(gDizionario.value(TabellaStringhe::Chiave(it)), 10000 + n) << n;
        piuLungo = std::max(piuLungo, int(it.size()));
    }
    EXPECT_EQ(piuLungo, 146);
    // The key ignores outer blanks and letter case, so this spelling finds row 475, "Ravedoze
    // daziru".
    EXPECT_EQ(gDizionario.value(TabellaStringhe::Chiave(u"  RAVEDOZE Daziru "_s)), 10475);
}

TEST_F(TraduzioneTest, RowsAsTheSystemKnowsThem) {
    // A null en or pt means that the language is not compared for that row.
    const struct {
        int riga;
        const char16_t* it;
        const char16_t* en;
        const char16_t* pt;
    } righe[] = {
        {7, u"About KalmirOrvel", u"About KalmirOrvel", u"Acerca do KalmirOrvel"},
        {24, u"Annulla", u"Cancel", u"Anula"},
        {48, u"Attenzione", u"Attention", u"Attenzione"},
        {256, u"Francese", u"French", u"Francês"},
        {302, u"Inglese", u"English", u"Inglês"},
        {316, u"Italiano", u"Italian", u"Italiano"},
        {318, u"La manifestazione attiva risulta scaduta", u"The active exhibition is expired",
         u"La manifestazione attiva risulta scaduta"},
        {323, u"Label1", u"Label1", u"Marca1"},
        {379, u"KalmirOrvel", u"KalmirFairs", u"Kalmir Orvel"},
        {394, u"No", u"No", u"Não"},
        {422, u"OK", u"OK", u"Ok"},
        {460, u"Portoghese", u"Portuguese", u"Português"},
        {475, u"Ravedoze daziru", u"Order download", u"Ravedoze daziru"},
        {540, u"Si", u"Yes", u"Si"},
        {550, u"Spagnolo", u"Spanish", u"Espanhol"},
        {590, u"Tedesco", u"German", u"Alemão"},
        {1, u"&Address:", u"&Address:", u"&Address:"},
        {79, u"Attivazione  Manifestazione", nullptr, nullptr},
        {479, u"Recupero dei \"Nuovi Clienti\" della Manifestazione Precedente", nullptr, nullptr},
        {638, u"Zone (Solo per i clienti KALMIR)", nullptr, nullptr},
    };
    for (const auto& r : righe) {
        EXPECT_EQ(testo(10000 + r.riga), QString::fromUtf16(r.it)) << r.riga;
        if (r.en) {
            EXPECT_EQ(testo(20000 + r.riga), QString::fromUtf16(r.en)) << r.riga;
        }
        if (r.pt) {
            EXPECT_EQ(testo(60000 + r.riga), QString::fromUtf16(r.pt)) << r.riga;
        }
    }
    // Blanks inside a text are kept as they are: 6 characters, 38 blanks and 20 characters make
    // 64.
    EXPECT_EQ(testo(10116), u"Codice"_s + QString(38, u' ') + u"Descrizione Articoli"_s);
}

// The import's messages as an English-speaking user reads them; the two without a translation
// read as written in every language.
TEST_F(TraduzioneTest, TheImportsMessagesInEnglish) {
    const std::pair<const char16_t*, const char16_t*> casi[] = {
        {u"Inserisci il dischetto con gli archivi !", u"Insert the floppy with the files !"},
        {u"Il Dischetto non contiene File da Importare !!", u"The floppy does not include the file to be imported!"},
        {u"File da importare non trovati nel percorso indicato !", u"File to be imported not found!"},
        {u"Ripristino Fallito!!! Vuoi riprovare ?", u"Restore failed! Try again?"},
        {u"Il Dischetto non appartiene all'azienda scelta in precedenza !!",
         u"Il Dischetto non appartiene all'azienda scelta in precedenza !!"},
        {u"Il Dischetto non contiene gli Anagrafici !!", u"The floppy does not include customer names file."},
        {u"Il percorso indicato  non contiene gli Anagrafici !!", u"The stated path does not include customer names file."},
        {u"Il Dischetto non contiene le Collezioni !!", u"The floppy does not include the Collections!"},
        {u"Il percorso indicato  non contiene le Collezioni !!", u"The stated path does not include the Collections!"},
        {u"Errore Copia DataBase !!", u"Error DataBase back-up"},
        {u"Attenzione: importazione annullata!!! Avvertire personale VORANDEL per parametrizzazione Serie Alfanumeriche.",
         u"Attention: import session annulled!!! Contact VORANDEL for the alphanumeric Series parametrization."},
        {u"Attenzione: importazione annullata!!! Dati elaborazione praziale dei listini incomgruenti.G",
         u"Attenzione: importazione annullata!!! Dati elaborazione praziale dei listini incomgruenti.G"},
        {u"Attenzione: importazione annullata!!! Tracciato Taglie Assente. Avvertire personale VORANDEL.",
         u"Attenzione: importazione annullata!!! Tracciato Taglie Assente. Avvertire personale VORANDEL."},
    };
    for (const auto& [it, en] : casi) {
        // The language is passed as an argument here. Unlike Traduci, this call adds no padding:
        // the shorter "File to be imported not found!" comes back without blanks at its end.
        EXPECT_EQ(ModuleMain::TraduciInLingua(QString::fromUtf16(it), 2), QString::fromUtf16(en));
        // The condition on the text lets this loop run just for the message that contains
        // "praziale". For the others it ends before its first pass.
        for (int lingua = 3; lingua <= 6 && QString::fromUtf16(it).contains(u"praziale"_s); ++lingua)
            EXPECT_EQ(ModuleMain::TraduciInLingua(QString::fromUtf16(it), lingua), QString::fromUtf16(it)) << lingua;
    }
}

TEST_F(TraduzioneTest, BlocksLeftInItalianWhereTheSystemLeftThem) {
    // Rows where blocks 4 and 5 hold an Italian wording different from the one in block 1. In the
    // remaining rows they must repeat block 1 exactly.
    const QMap<int, QString> vecchie = {
        {289, u"Importazione Anagrafici Terminata !"_s},
        {290, u"Importazione Collezioni Terminata !"_s},
        {421, u"Offerte ancora da Trasferire"_s},
        {516, u"Seleziona un prezzo da cancellare per ogni Articolo!!"_s},
        {518, u"Offerte ancora da Trasferire"_s},
        {587, u"Taglie/Colore"_s},
        {638, u"Solo per i clienti KALMIR"_s},
    };
    for (int r = 1; r <= TabellaStringhe::kRighe; ++r) {
        const QString atteso = vecchie.value(r, testo(10000 + r));
        EXPECT_EQ(testo(40000 + r), atteso) << r;
        EXPECT_EQ(testo(50000 + r), atteso) << r;
        // Block 3 has three cases. Row 540 is "Oui". A row from 309 to 401 that differs from the
        // Italian must carry the English text of block 2. The rest follows the same expectation as
        // blocks 4 and 5. No key of vecchie lies between 309 and 401, so a row there that equals
        // the Italian one also passes the last branch.
        if (r == 540)
            EXPECT_EQ(testo(30540), u"Oui"_s);
        else if (r >= 309 && r <= 401 && testo(30000 + r) != testo(10000 + r))
            EXPECT_EQ(testo(30000 + r), testo(20000 + r)) << r;  // the English wording
        else
            EXPECT_EQ(testo(30000 + r), atteso) << r;
    }
}

// Every text the windows and boxes put through the dictionary is there in all six languages, and
// the texts a user meets first are really translated.
TEST_F(TraduzioneTest, TextsTheProgramTranslatesHaveSixLanguages) {
    // The flag is false for "No" and "OK", which read the same in English and would fail the check
    // that the translation differs.
    const struct {
        const char16_t* it;
        bool tradottoInInglese;
    } usati[] = {
        {u"Si", true},           {u"No", false},          {u"OK", false},
        {u"Annulla", true},      {u"Conferma", true},     {u"Chiudi", true},
        {u"Attenzione", true},   {u"Ravedoze daziru", true}, {u"Confermi Eliminazione ?", true},
        {u"Confermi Cancellazione ?", true}, {u"Italiano", true}, {u"Inglese", true},
    };
    for (const auto& u : usati) {
        const QString it = QString::fromUtf16(u.it);
        SCOPED_TRACE(it.toStdString());
        // An unknown key gives 0. The assertion below stops the test then, before id - 10000 turns
        // into a negative row.
        const int id = gDizionario.value(TabellaStringhe::Chiave(it));
        ASSERT_GT(id, 10000);
        for (int lingua = 1; lingua <= 6; ++lingua) {
            // This form takes language and row apart: for "Annulla", id 10024, language 2 reads
            // row 24, the text that also has id 20024.
            const auto t = TabellaStringhe::Testo(lingua, id - 10000);
            ASSERT_TRUE(t) << lingua;
            EXPECT_FALSE(t->trimmed().isEmpty()) << lingua;
        }
        if (u.tradottoInInglese) {
            // Adding 10000 moves from the Italian block to the English one, such as from 10024
            // "Annulla" to 20024 "Cancel".
            EXPECT_NE(testo(id + 10000).trimmed(), it);
        }
    }
    // Every row of every block has a text where the Italian one has.
    for (int n = 1; n <= TabellaStringhe::kRighe; ++n) {
        // Rows that are blank in Italian carry no duty for the other languages, so they are left
        // out.
        if (testo(10000 + n).trimmed().isEmpty()) continue;
        for (int lingua = 2; lingua <= 6; ++lingua)
            EXPECT_FALSE(testo(lingua * 10000 + n).trimmed().isEmpty()) << lingua * 10000 + n;
    }
}

TEST_F(TraduzioneTest, TraduciCases) {
    // Traduci fills a shorter translation with blanks up to the length of its input: "Annulla   "
    // has 10 characters, so "Cancel" gets four blanks. A text that is not found, or a language
    // without a block, gives the input back with its blanks and letter case. Italian does the
    // same, so " annulla " is not replaced by the table's "Annulla".
    const struct {
        int lingua;
        QString dato;
        QString atteso;
    } casi[] = {
        {1, u" annulla "_s, u" annulla "_s},
        {2, u"Annulla   "_s, u"Cancel    "_s},
        {2, u"Annulla"_s, u"Cancel "_s},
        {2, u"   Annulla"_s, u"Cancel    "_s},  // leading blanks lost, the padding goes at the end
        {2, u"Si"_s, u"Yes"_s},                 // a longer translation is returned whole
        {2, u"ravedoze DAZIRU"_s, u"Order download "_s},
        {2, u" non nel vocabolario "_s, u" non nel vocabolario "_s},
        {2, QString(), QString()},
        {2, u"   "_s, u"   "_s},
        {6, u"Annulla"_s, u"Anula  "_s},
        {6, u"Label1"_s, u"Marca1"_s},
        {3, u"Si"_s, u"Oui"_s},
        {4, u"Taglia/Colore"_s, u"Taglie/Colore"_s},
        {7, u"Annulla"_s, u"Annulla"_s},  // no such block
        {0, u"Annulla"_s, u"Annulla"_s},
        {-3, u"Annulla"_s, u"Annulla"_s},
        {1000000, u"Annulla"_s, u"Annulla"_s},
    };
    for (const auto& c : casi) {
        // Traduci takes no language argument and reads this global, so it has to be set before
        // each call.
        gLinguaUtente = c.lingua;
        EXPECT_EQ(ModuleMain::Traduci(c.dato), c.atteso) << c.lingua << " '" << c.dato.toStdString() << "'";
    }
}

TEST_F(TraduzioneTest, NothingIsFoundBeforeTheDictionaryIsBuilt) {
    // Undoes the work of SetUp, so that the lookups below run against an empty dictionary although
    // a foreign language is set.
    gDizionario.clear();
    gLinguaUtente = 2;
    EXPECT_EQ(ModuleMain::Traduci(u"Annulla"_s), u"Annulla"_s);
    Msg::Messaggio(u" annulla "_s);
    EXPECT_EQ(ui->messageBoxes().at(0).text, u" annulla "_s);
    // The title goes through the dictionary as well. Without a match it keeps its own spelling
    // with the capital D, not the "Ravedoze daziru" of the table.
    EXPECT_EQ(ui->messageBoxes().at(0).title, u"Ravedoze Daziru"_s);
}

TEST_F(TraduzioneTest, MessaggioTextTitleAndStyle) {
    // A text found in the dictionary is shown without outer blanks, and even in Italian it takes
    // the table's spelling: " annulla " becomes "Annulla". An unknown text keeps its blanks. The
    // title is padded as in Traduci: "Ravedoze Daziru" has 15 characters and "Order download" 14,
    // hence one blank. Without a style the box gets 0x1000. A given style gains 0x1000 and 0x100,
    // so 0x10 becomes 0x1110; 0x100 makes the second button the default, which is why the yes/no
    // boxes answer vbNo.
    const struct {
        int lingua;
        QString testo;
        std::optional<int> stile;
        QString mostrato;
        QString titolo;
        int stileMostrato;
        int risposta;  // with no scripted answer: the default button
    } casi[] = {
        {1, u" annulla "_s, std::nullopt, u"Annulla"_s, u"Ravedoze Daziru"_s, 0x1000, platform::vbOK},
        {2, u"Annulla   "_s, std::nullopt, u"Cancel"_s, u"Order download "_s, 0x1000, platform::vbOK},
        {6, u"Attenzione"_s, std::nullopt, u"Attenzione"_s, u"Ravedoze daziru"_s, 0x1000, platform::vbOK},
        {2, u" testo libero "_s, 0x10, u" testo libero "_s, u"Order download "_s, 0x1110, platform::vbOK},
        {2, u"Confermi Cancellazione ?"_s, 0x1004, u"Confirm Deletion ?"_s, u"Order download "_s, 0x1104,
         platform::vbNo},
        {1, u"Vuoi Continuare la Verifica ?"_s, platform::vbYesNo | platform::vbQuestion,
         u"Vuoi Continuare la Verifica ?"_s, u"Ravedoze Daziru"_s, 0x1124, platform::vbNo},
    };
    for (const auto& c : casi) {
        // Drops the box of the previous case, so that the size check below counts just this one.
        ui->clear();
        gLinguaUtente = c.lingua;
        EXPECT_EQ(Msg::Messaggio(c.testo, c.stile), c.risposta);
        const auto boxes = ui->messageBoxes();
        ASSERT_EQ(boxes.size(), 1);
        const auto& box = boxes.at(0);
        EXPECT_EQ(box.text, c.mostrato);
        EXPECT_EQ(box.title, c.titolo);
        EXPECT_EQ(box.style, c.stileMostrato) << c.testo.toStdString();
    }
}

TEST_F(TraduzioneTest, MessaggioAnswersTheButtonPressed) {
    // Without this scripted answer a yes/no box would return its default, vbNo, so vbYes proves
    // that the pressed button is passed on.
    ui->answer(platform::vbYes);
    EXPECT_EQ(Msg::Messaggio(u"Vuoi Caricare un altro Terminalino ?"_s, platform::vbYesNo), platform::vbYes);
}

namespace {

// A dialog with one widget for each kind of caption the form tests look at, plus a text box whose
// content must stay. The pointers do not own anything: the widgets become children of dlg, or of a
// widget inside it, when they are added to a layout, and they go when dlg is destroyed.
struct Finestra {
    QDialog dlg;
    QLabel* label;
    QLabel* vuota;
    QLabel* nome;
    QPushButton* bottone;
    QCheckBox* check;
    QGroupBox* gruppo;
    QLineEdit* edit;
    QTableWidget* tabella;
    QTreeWidget* albero;
    QTableView* vista;
    QStandardItemModel* modello;
    QTabWidget* schede;
    QMenu* menu;
    QAction* azione;

    Finestra() {
        dlg.setWindowTitle(u"Scelta Azienda"_s);
        auto* layout = new QVBoxLayout(&dlg);
        auto* barra = new QMenuBar(&dlg);
        menu = barra->addMenu(u"Stampa"_s);
        azione = menu->addAction(u"Chiudi"_s);
        layout->setMenuBar(barra);
        gruppo = new QGroupBox(u"Lingua"_s);
        auto* interno = new QVBoxLayout(gruppo);
        label = new QLabel(u"Codice Azienda"_s);
        // An empty caption, to show that it stays empty and gets no padding.
        vuota = new QLabel;
        // "Label1" is a row of the table, so even this caption can change: it stays in English and
        // becomes "Marca1" in Portuguese.
        nome = new QLabel(u"Label1"_s);
        check = new QCheckBox(u"Iniziale"_s);
        interno->addWidget(label);
        interno->addWidget(vuota);
        interno->addWidget(nome);
        interno->addWidget(check);
        layout->addWidget(gruppo);
        edit = new QLineEdit(u"Annulla"_s);
        layout->addWidget(edit);
        tabella = new QTableWidget(0, 3);
        tabella->setHorizontalHeaderLabels({u"Codice"_s, u"Descrizione"_s, u"Colonna libera"_s});
        layout->addWidget(tabella);
        albero = new QTreeWidget;
        albero->setHeaderLabels({u"Azienda"_s, u"Linea"_s});
        layout->addWidget(albero);
        // A view does not take ownership of its model, so the dialog is given as parent to have it
        // deleted in the end.
        modello = new QStandardItemModel(0, 2, &dlg);
        modello->setHorizontalHeaderLabels({u"Prezzo"_s, u"Taglia"_s});
        vista = new QTableView;
        vista->setModel(modello);
        layout->addWidget(vista);
        schede = new QTabWidget;
        schede->addTab(new QWidget, u"Parametri"_s);
        schede->addTab(new QWidget, u"Colori"_s);
        layout->addWidget(schede);
        bottone = new QPushButton(u"Annulla"_s);
        layout->addWidget(bottone);
    }
};

}  // namespace

TEST_F(TraduzioneTest, TraduciFormTranslatesEveryCaption) {
    gLinguaUtente = 2;
    Finestra f;
    // Works on the finished widgets, so the captions must be set before. Each caption is
    // translated as by Traduci, padding included: "Codice Azienda" has 14 characters and "Company
    // Code" 12, so two blanks follow.
    ModuleMain::TraduciForm(&f.dlg);
    EXPECT_EQ(f.dlg.windowTitle(), u"Company Choice"_s);
    EXPECT_EQ(f.label->text(), u"Company Code  "_s);
    EXPECT_EQ(f.vuota->text(), QString());
    EXPECT_EQ(f.nome->text(), u"Label1"_s);
    EXPECT_EQ(f.check->text(), u"Initial "_s);
    EXPECT_EQ(f.gruppo->title(), u"Language"_s);
    EXPECT_EQ(f.edit->text(), u"Annulla"_s);  // a text box has no caption
    EXPECT_EQ(f.bottone->text(), u"Cancel "_s);
    EXPECT_EQ(f.tabella->horizontalHeaderItem(0)->text(), u"Code  "_s);
    EXPECT_EQ(f.tabella->horizontalHeaderItem(1)->text(), u"Description"_s);
    // A heading that the dictionary does not know stays as it was, while its neighbours in the
    // same table change.
    EXPECT_EQ(f.tabella->horizontalHeaderItem(2)->text(), u"Colonna libera"_s);
    EXPECT_EQ(f.albero->headerItem()->text(0), u"Company"_s);
    EXPECT_EQ(f.albero->headerItem()->text(1), u"Line "_s);
    // The view has no headings of its own. The new ones have to arrive in the model, which is
    // where the test reads them.
    EXPECT_EQ(f.modello->headerData(0, Qt::Horizontal).toString(), u"Price "_s);
    EXPECT_EQ(f.modello->headerData(1, Qt::Horizontal).toString(), u"Size  "_s);
    EXPECT_EQ(f.schede->tabText(0), u"Parameters"_s);
    EXPECT_EQ(f.schede->tabText(1), u"Colours"_s);
    EXPECT_EQ(f.menu->title(), u"Print "_s);
    EXPECT_EQ(f.azione->text(), u"Close "_s);
}

TEST_F(TraduzioneTest, TraduciFormPortugueseRenamesControlCaptions) {
    gLinguaUtente = 6;
    Finestra f;
    ModuleMain::TraduciForm(&f.dlg);
    EXPECT_EQ(f.nome->text(), u"Marca1"_s);
    EXPECT_EQ(f.dlg.windowTitle(), u"Escolha da Empresa"_s);
}

TEST_F(TraduzioneTest, TraduciFormInItalianChangesNothing) {
    gLinguaUtente = 1;
    Finestra f;
    // Differs from the table's text by a leading blank and by case, so putting the table's row in
    // its place would show up here.
    f.label->setText(u" codice azienda"_s);
    ModuleMain::TraduciForm(&f.dlg);
    EXPECT_EQ(f.dlg.windowTitle(), u"Scelta Azienda"_s);
    EXPECT_EQ(f.label->text(), u" codice azienda"_s);
    EXPECT_EQ(f.tabella->horizontalHeaderItem(0)->text(), u"Codice"_s);
    EXPECT_EQ(f.menu->title(), u"Stampa"_s);
}

namespace {

// The boxes' buttons follow the user's language: the captions the seam reports and those of the
// real box on the screen.
TEST_F(TraduzioneTest, BoxButtonsSpeakTheUsersLanguage) {
    struct Caso {
        int lingua;
        int stile;
        QStringList attesi;
    };
    // The captions come from the table without padding, "Cancel" and not "Cancel ". Portuguese
    // shows "Si" because row 540 has no other wording in that block.
    const Caso casi[] = {
        {1, platform::vbYesNo, {u"Si"_s, u"No"_s}},
        {2, platform::vbYesNo, {u"Yes"_s, u"No"_s}},
        {3, platform::vbYesNo, {u"Oui"_s, u"No"_s}},
        {6, platform::vbYesNoCancel, {u"Si"_s, u"Não"_s, u"Anula"_s}},
        {2, platform::vbOKCancel, {u"OK"_s, u"Cancel"_s}},
        {1, platform::vbOKOnly, {u"OK"_s}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.lingua);
        gLinguaUtente = c.lingua;
        ui->clear();
        Msg::Messaggio(u"Confermi Eliminazione ?"_s, c.stile);
        ASSERT_EQ(ui->messageBoxes().size(), 1);
        EXPECT_EQ(ui->messageBoxes().first().buttons, c.attesi);

        // The box a person sees.
        const platform::UiResponder copione = platform::Ui::setResponder({});
        // With the responder taken away and a display declared present, Messaggio opens a real
        // QMessageBox. The old responder stays in copione, to be put back afterwards.
        platform::Ui::setDisplayPresent(true);
        QStringList visti;
        // Has to be queued before Messaggio, which does not return while the box is open. The
        // timer fires inside the box's event loop, collects the captions and clicks a button to
        // close it. Without that click the call would wait for a person.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons()) visti << b->text();
            box->buttons().first()->click();
        });
        Msg::Messaggio(u"Confermi Eliminazione ?"_s, c.stile);
        // Both settings go back before the next case, which again expects its first box to be
        // recorded by ui.
        platform::Ui::setDisplayPresent(std::nullopt);
        platform::Ui::setResponder(copione);
        // The order in which the box lists its buttons need not be that of the expected list, so
        // both are sorted and just the captions count.
        std::sort(visti.begin(), visti.end());
        QStringList attesi = c.attesi;
        std::sort(attesi.begin(), attesi.end());
        EXPECT_EQ(visti, attesi);
    }
}

}  // namespace
