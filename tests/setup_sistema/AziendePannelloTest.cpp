// The companies panel: adding, changing and deleting companies with their lines, as stored in
// the configuration database and shown in the tree.

#include "setup/frmAzienda.h"
#include "setup/frmLinea.h"

#include "SistemaFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the panel and its nested dialogs against a real configuration database. Clicks go through
// frmConf_Systema, queued steps play the user in frmAzienda and frmLinea, and the results are read
// back with SQL, from the tree and from gApplicazione. Two companies are set up: 03 has two lines
// and filled paths, 05 has one line and null paths, so both kinds of stored row are at hand.
class AziendePannelloTest : public SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        testsupport::AggiungiAzienda(u"03"_s, u"Lanificio Rossi"_s, 0, {{u"01"_s, u"Cotone"_s}});
        // A one-character code as earlier versions stored it: with a blank in front.
        Esegui(u"INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('03', ' A', 'Lana')"_s);
        // The paths are filled so that a change which loses them shows up in the stored row. Ditta
        // is the value the dialog shows in txtKalmir.
        Esegui(
            u"UPDATE Aziende SET Ditta = '123', PathDataWareHouse = '\\\\server\\dwh\\kalmir.mdb', "
            u"DBRaccoltaOrdini = 'C:\\RACCOLTA' WHERE Azienda = '03'"_s);
        testsupport::AggiungiAzienda(u"05"_s, u"Filatura Verdi"_s, 1, {{u"02"_s, u"Lino"_s}});
    }

    // The tree as text: companies, and their lines indented.
    static QStringList Albero(const frmConf_Systema& f) {
        QStringList out;
        for (int i = 0; i < f.TreeViewAziende->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* nodo = f.TreeViewAziende->topLevelItem(i);
            out << nodo->text(0);
            for (int j = 0; j < nodo->childCount(); ++j) out << u"  "_s + nodo->child(j)->text(0);
        }
        return out;
    }
    // Imitates a click on a node: current item, selection and signal are all needed, since
    // selecting in code does not emit itemClicked. The text must match exactly one node at any
    // depth. A failed ASSERT leaves just this helper, so the calling test runs on.
    static void Seleziona(frmConf_Systema& f, const QString& testo) {
        const auto trovati = f.TreeViewAziende->findItems(testo, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(trovati.size(), 1) << testo.toStdString();
        f.TreeViewAziende->setCurrentItem(trovati.first());
        trovati.first()->setSelected(true);
        emit f.TreeViewAziende->itemClicked(trovati.first(), 0);
    }
    // Righe joins the columns of a row with a bar and spells out a null, so a null path and an
    // empty one stay distinguishable in the expected texts.
    static QStringList Aziende() {
        return Righe(
            u"SELECT Azienda, Ditta, RagioneSociale, PathDataWareHouse, DBRaccoltaOrdini, [Tipologia "
            u"Azienda] "
            u"FROM Aziende ORDER BY Azienda"_s);
    }
    static QStringList Linee(const QString& azienda) {
        return Righe(u"SELECT Linea, DescrizioneLinea FROM LineeAzienda WHERE Azienda = ? ORDER BY Linea"_s,
                     {azienda});
    }
    // Straight to the engine: a trigger that refuses every write of a company row.
    static void BloccaAziende() {
        // Triggers are stored in the database file, so they also hold for the connection the
        // application uses. ABORT undoes the refused statement and returns an error to its caller.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Configurazione().toUtf8().constData(), &db), SQLITE_OK);
        for (const char* evento : {"INSERT", "UPDATE"}) {
            const QByteArray sql = QByteArray("CREATE TRIGGER blocca_") + evento + " BEFORE " + evento +
                                   " ON Aziende BEGIN SELECT RAISE(ABORT, 'bloccato'); END";
            EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
        }
        sqlite3_close(db);
    }
    static QStringList Voci(const frmAzienda& d) {
        QStringList out;
        for (int i = 0; i < d.ListLinee->count(); ++i) out << d.ListLinee->item(i)->text();
        return out;
    }
    // The line dialog's part of one "Aggiungi".
    static void NuovaLinea(Copione& copione, const QString& codice, const QString& descrizione) {
        // May be queued while the company dialog's step is running, because the line dialog opens
        // only at the Command2 click that follows. setText does not emit editingFinished, so it is
        // raised here to run the formatting of the code: 1 becomes 01.
        copione.poi<frmLinea>([=](frmLinea& l) {
            l.txtLinea->setText(codice);
            emit l.txtLinea->editingFinished();
            l.txtDescr->setText(descrizione);
            l.cmdOK->click();
        });
    }
    static void SelezionaVoce(frmAzienda& d, const QString& voce) {
        const auto trovate = d.ListLinee->findItems(voce, Qt::MatchExactly);
        ASSERT_EQ(trovate.size(), 1) << voce.toStdString();
        trovate.first()->setSelected(true);
        emit d.ListLinee->itemClicked(trovate.first());
    }

    std::unique_ptr<frmConf_Systema> ApriPannello() {
        auto f = std::make_unique<frmConf_Systema>();
        f->lblFunz_Click(0);
        EXPECT_FALSE(f->PicFunz[0]->isHidden());
        return f;
    }
};

TEST_F(AziendePannelloTest, TreeShowsCompaniesWithTheirLinesExpanded) {
    auto f = ApriPannello();
    // Lines in the order of the collection: by the code right-aligned, as in the dialog's list.
    EXPECT_EQ(Albero(*f), (QStringList{u"03-Lanificio Rossi"_s, u"  A-Lana"_s, u"  01-Cotone"_s,
                                       u"05-Filatura Verdi"_s, u"  02-Lino"_s}));
    for (int i = 0; i < f->TreeViewAziende->topLevelItemCount(); ++i)
        EXPECT_TRUE(f->TreeViewAziende->topLevelItem(i)->isExpanded());
    // Nothing is selected after loading, so change and delete stay disabled until a node is
    // chosen, be it a company or a line.
    EXPECT_TRUE(f->TreeViewAziende->selectedItems().isEmpty());
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_FALSE(f->Command2->isEnabled());
    Seleziona(*f, u"02-Lino"_s);
    EXPECT_TRUE(f->Command3->isEnabled());
    EXPECT_TRUE(f->Command2->isEnabled());
}

TEST_F(AziendePannelloTest, AddStoresTheCompanyAndExactlyItsLines) {
    // Rows left under the code by an earlier company go.
    Esegui(u"INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('07', 'ZZ', 'Vecchia')"_s);
    auto f = ApriPannello();
    Copione copione;
    // The step captures the script by reference because it queues the line dialogs' steps while it
    // is itself running. Each one is queued right before the click that uses it.
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        EXPECT_TRUE(d.txtAzienda->isEnabled());
        d.txtAzienda->setText(u"7"_s);
        emit d.txtAzienda->editingFinished();
        d.txtDescrAzienda->setText(u" Tessitura Bianchi "_s);
        d.txtKalmir->setText(u"7"_s);
        d.optTipologia[2]->setChecked(true);
        NuovaLinea(copione, u"A"_s, u"Lana"_s);
        d.Command2->click();
        NuovaLinea(copione, u"1"_s, u"Cotone"_s);
        d.Command2->click();
        d.cmdOK->click();
    });
    f->Command1->click();

    // The new row shows each conversion: code 7 becomes 07, Ditta 7 becomes 007, and the name
    // loses its outer blanks. A new company starts with \kalmir.mdb as its path and an empty, not
    // null, DBRaccoltaOrdini. Rows 03 and 05 are unchanged.
    EXPECT_EQ(Aziende(), (QStringList{u"03|123|Lanificio Rossi|\\\\server\\dwh\\kalmir.mdb|C:\\RACCOLTA|0"_s,
                                      u"05|D05|Filatura Verdi|<null>|<null>|1"_s,
                                      u"07|007|Tessitura Bianchi|\\kalmir.mdb||2"_s}));
    // The code A is stored without a leading blank, so SQL puts 01 before it, while the tree sorts
    // by the right-aligned code and puts A first. The old ZZ row must be absent.
    EXPECT_EQ(Linee(u"07"_s), (QStringList{u"01|Cotone"_s, u"A|Lana"_s}));
    // Skips the five nodes that were there before: two companies and three lines.
    EXPECT_EQ(Albero(*f).mid(5), (QStringList{u"07-Tessitura Bianchi"_s, u"  A-Lana"_s, u"  01-Cotone"_s}));
    EXPECT_TRUE(f->TreeViewAziende->selectedItems().isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(AziendePannelloTest, CancelledAddOrChangeStoresNothing) {
    const QStringList aziende = Aziende();
    const QStringList linee = Linee(u"03"_s);
    auto f = ApriPannello();
    Copione copione;
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        d.txtAzienda->setText(u"08"_s);
        d.txtDescrAzienda->setText(u"Nuova"_s);
        d.cmdCancel->click();
    });
    f->Command1->click();
    Seleziona(*f, u"03-Lanificio Rossi"_s);
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        d.txtDescrAzienda->setText(u"Cambiata"_s);
        // The deletion is confirmed inside the dialog but touches just the dialog's own list. The
        // stored lines are replaced only when the company itself is confirmed, so 01 must still be
        // in the table afterwards.
        SelezionaVoce(d, u"01 - Cotone"_s);
        ui->answer(platform::vbYes);
        d.Command4->click();
        // Closed with the window's own close box.
    });
    f->Command3->click();
    EXPECT_EQ(Aziende(), aziende);
    EXPECT_EQ(Linee(u"03"_s), linee);
    EXPECT_EQ(Albero(*f).first(), u"03-Lanificio Rossi"_s);
}

TEST_F(AziendePannelloTest, ChangeKeepsStoredPathsAndReplacesTheLines) {
    auto f = ApriPannello();
    // A line node stands for its company.
    Seleziona(*f, u"01-Cotone"_s);
    Copione copione;
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        EXPECT_EQ(d.txtAzienda->text(), u"03"_s);
        EXPECT_FALSE(d.txtAzienda->isEnabled());
        EXPECT_EQ(d.txtKalmir->text(), u"123"_s);
        EXPECT_EQ(d.txtDescrAzienda->text(), u"Lanificio Rossi"_s);
        EXPECT_TRUE(d.optTipologia[0]->isChecked());
        EXPECT_EQ(Voci(d), (QStringList{u" A - Lana"_s, u"01 - Cotone"_s}));
        d.txtDescrAzienda->setText(u"Lanificio Rossi & Figli"_s);
        d.txtKalmir->setText(u"45"_s);
        d.optTipologia[3]->setChecked(true);
        // Removes the line whose stored code has a blank in front and then adds B, so one change
        // covers deleting such a row, keeping 01 and inserting a new line.
        SelezionaVoce(d, u" A - Lana"_s);
        ui->answer(platform::vbYes);
        d.Command4->click();
        NuovaLinea(copione, u"B"_s, u"Seta"_s);
        d.Command2->click();
        d.cmdOK->click();
    });
    f->Command3->click();

    // 45 is padded to 045, and both paths come through as stored, although nothing in the step
    // touches them.
    EXPECT_EQ(Aziende().first(),
              u"03|045|Lanificio Rossi & Figli|\\\\server\\dwh\\kalmir.mdb|C:\\RACCOLTA|3"_s);
    // The row stored with a blank in front is gone too.
    EXPECT_EQ(Linee(u"03"_s), (QStringList{u"01|Cotone"_s, u"B|Seta"_s}));
    EXPECT_EQ(Linee(u"05"_s), QStringList{u"02|Lino"_s});
    // A changed company comes last until the program starts again.
    EXPECT_EQ(Albero(*f), (QStringList{u"05-Filatura Verdi"_s, u"  02-Lino"_s,
                                       u"03-Lanificio Rossi & Figli"_s, u"  B-Seta"_s, u"  01-Cotone"_s}));
    // The company in memory holds its own values, so the paths are checked there as well as in the
    // table.
    auto azienda = gApplicazione->Aziende().Item(u"03"_s);
    ASSERT_TRUE(azienda);
    EXPECT_EQ(azienda->PathDataWareHouse, u"\\\\server\\dwh\\kalmir.mdb"_s);
    EXPECT_EQ(azienda->DBRaccoltaOrdini, u"C:\\RACCOLTA"_s);
}

TEST_F(AziendePannelloTest, OneCharacterLineCodesStayRemovable) {
    auto f = ApriPannello();
    Copione copione;
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        d.txtAzienda->setText(u"09"_s);
        d.txtDescrAzienda->setText(u"Confezioni Neri"_s);
        NuovaLinea(copione, u"A"_s, u"Lana"_s);
        d.Command2->click();
        NuovaLinea(copione, u"C"_s, u"Cachemire"_s);
        d.Command2->click();
        d.cmdOK->click();
    });
    f->Command1->click();
    EXPECT_EQ(Linee(u"09"_s), (QStringList{u"A|Lana"_s, u"C|Cachemire"_s}));

    // As loaded at the next start, each line is found and deleted by its code.
    f.reset();
    // Releasing the application object makes its next use load the companies from the database.
    // Without this the checks would see the codes still in memory and miss a mismatch with their
    // stored form.
    gApplicazione.Rilascia();
    auto azienda = gApplicazione->Aziende().Item(u"09"_s);
    ASSERT_TRUE(azienda);
    // Remove takes the code without a leading blank and deletes the row in the table at once, with
    // no confirming step.
    azienda->Linee().Remove(u"C"_s);
    EXPECT_EQ(Linee(u"09"_s), QStringList{u"A|Lana"_s});

    // And through the dialog: the remaining one-character line removed.
    f = ApriPannello();
    Seleziona(*f, u"09-Confezioni Neri"_s);
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        EXPECT_EQ(Voci(d), QStringList{u" A - Lana"_s});
        SelezionaVoce(d, u" A - Lana"_s);
        ui->answer(platform::vbYes);
        d.Command4->click();
        d.cmdOK->click();
    });
    f->Command3->click();
    EXPECT_TRUE(Linee(u"09"_s).isEmpty());
}

TEST_F(AziendePannelloTest, StoredTypeOutsideTheFourKeepsLanificio) {
    // The buttons run from 0 to 3, so 7 matches none of them and button 0 keeps its initial check.
    Esegui(u"UPDATE Aziende SET [Tipologia Azienda] = 7 WHERE Azienda = '05'"_s);
    auto f = ApriPannello();
    Seleziona(*f, u"05-Filatura Verdi"_s);
    Copione copione;
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        EXPECT_TRUE(d.optTipologia[0]->isChecked());
        d.cmdOK->click();
    });
    f->Command3->click();
    // Confirming writes back what the dialog shows, so the 7 becomes 0 even though nothing was
    // edited. The null paths come back as empty texts, and D05 survives although it is not all
    // digits.
    EXPECT_EQ(Aziende()[1], u"05|D05|Filatura Verdi|||0"_s);
}

TEST_F(AziendePannelloTest, CompanyInAnyFairCannotBeDeleted) {
    const int fiera = testsupport::AggiungiFiera(u"Fiera 2019"_s, u"20190101"_s);
    testsupport::AggiungiVoce(fiera, u"05"_s, u"02"_s, u"C1"_s);
    // Giving every fair a DataArc value shows that the refusal does not depend on that column
    // being empty.
    Esegui(u"UPDATE Manifestazioni SET DataArc = '20200101'"_s);
    const QStringList aziende = Aziende();
    auto f = ApriPannello();
    Seleziona(*f, u"05-Filatura Verdi"_s);
    // No answer is queued: the command must refuse with a plain message before it gets to the
    // question.
    f->Command2->click();
    EXPECT_EQ(boxTexts(),
              QStringList{u"Impossibile cancellare un'azienda gia' codificata in una Manifestazione!!"_s});
    EXPECT_EQ(Aziende(), aziende);
    EXPECT_EQ(Linee(u"05"_s), QStringList{u"02|Lino"_s});
}

TEST_F(AziendePannelloTest, DeleteAsksThenRemovesTheCompanyAndAllItsLines) {
    auto f = ApriPannello();
    // The chosen node is a line, but the question must name its company, and the whole company is
    // what goes.
    Seleziona(*f, u"A-Lana"_s);
    // The answer has to be queued before the click, because the question is asked during it.
    ui->answer(platform::vbNo);
    f->Command2->click();
    ASSERT_EQ(boxTexts(), QStringList{u"Confermi eliminazione Azienda 03-Lanificio Rossi ?"_s});
    EXPECT_EQ(ui->messageBoxes().first().style & 0xF, platform::vbYesNo);
    EXPECT_EQ(Aziende().size(), 2);

    ui->clear();
    Seleziona(*f, u"A-Lana"_s);
    ui->answer(platform::vbYes);
    f->Command2->click();
    EXPECT_EQ(Aziende(), QStringList{u"05|D05|Filatura Verdi|<null>|<null>|1"_s});
    EXPECT_TRUE(Linee(u"03"_s).isEmpty());
    EXPECT_EQ(Albero(*f), (QStringList{u"05-Filatura Verdi"_s, u"  02-Lino"_s}));
    EXPECT_FALSE(gApplicazione->Aziende().Item(u"03"_s));

    // With no node chosen, the commands do nothing.
    ui->clear();
    Copione nessuna;
    f->Command3->click();
    f->Command2->click();
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(AziendePannelloTest, FailedWriteIsShownAndLeavesTheLinesAsTheyWere) {
    // Has to come after SetUp, whose own company rows the triggers would otherwise refuse.
    BloccaAziende();
    const QStringList aziende = Aziende();
    auto f = ApriPannello();
    Copione copione;
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        d.txtAzienda->setText(u"07"_s);
        d.txtDescrAzienda->setText(u"Nuova"_s);
        NuovaLinea(copione, u"A"_s, u"Lana"_s);
        d.Command2->click();
        d.cmdOK->click();
    });
    f->Command1->click();
    Seleziona(*f, u"03-Lanificio Rossi"_s);
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        NuovaLinea(copione, u"B"_s, u"Seta"_s);
        d.Command2->click();
        d.cmdOK->click();
    });
    f->Command3->click();

    // One message per failed write, the add first and the change second. Only the beginning of
    // each is compared, which leaves the rest of the wording open.
    ASSERT_EQ(boxTexts().size(), 2);
    EXPECT_TRUE(boxTexts()[0].startsWith(u"Impossibile memorizzare l'azienda 07"_s))
        << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[1].startsWith(u"Impossibile memorizzare l'azienda 03"_s))
        << boxTexts()[1].toStdString();
    EXPECT_EQ(Aziende(), aziende);
    // Line changes must not outlive the refused company row: nothing is stored for 07, and B is
    // not added to 03. The tree keeps its five nodes too.
    EXPECT_TRUE(Linee(u"07"_s).isEmpty());
    EXPECT_EQ(Linee(u"03"_s), (QStringList{u"01|Cotone"_s, u"A|Lana"_s}));
    EXPECT_EQ(Albero(*f).size(), 5);
}

// A company made here has its database at once, with the company layout, before any import.
TEST_F(AziendePannelloTest, AddedCompanyGetsItsDatabaseFromTheTemplate) {
    // The path is built with backslashes, and toHost turns it into one the file system can open.
    // The file must not exist yet, or finding it later would prove nothing.
    const QString kalmir = platform::Paths::toHost(testsupport::Dati(u"Azienda07\\kalmir.mdb"_s));
    ASSERT_FALSE(QFileInfo::exists(kalmir));
    auto f = ApriPannello();
    Copione copione;
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        d.txtAzienda->setText(u"7"_s);
        emit d.txtAzienda->editingFinished();
        d.txtDescrAzienda->setText(u"Tessitura Bianchi"_s);
        d.cmdOK->click();
    });
    f->Command1->click();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u"; "_s).toStdString();
    ASSERT_TRUE(QFileInfo::exists(kalmir));
    {
        dao::Database db = dao::Database::open(kalmir);
        for (const char* tabella : {"Clienti", "Articoli", "Agenti", "Pagamenti", "Temi"})
            EXPECT_TRUE(db.hasTable(QString::fromLatin1(tabella))) << tabella;
        EXPECT_TRUE(db.tableDef(u"Clienti"_s).field(u"CodiceIPOD"_s).has_value());
        // A customer row goes in, with the layout the card writes.
        db.execute(u"INSERT INTO Clienti (cliente, mastro, sotconto, ragione_sociale1) VALUES ('01n0001', '01', "
                   u"'n0001', 'Prova')"_s);
    }
    // Exactly one log line mentions the new company's folder, so its creation is neither silent
    // nor reported twice.
    EXPECT_EQ(logLines.filter(u"Azienda07"_s).size(), 1) << logLines.join(u"\n"_s).toStdString();

    // Changing the company later leaves its database as it is.
    Seleziona(*f, u"07-Tessitura Bianchi"_s);
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        d.txtDescrAzienda->setText(u"Tessitura Bianchi & C."_s);
        d.cmdOK->click();
    });
    f->Command3->click();
    // The customer row inserted above is the proof: a database made again from the template would
    // have lost it.
    EXPECT_EQ(dao::Database::open(kalmir).scalar(u"SELECT COUNT(*) FROM Clienti"_s).toInt(), 1);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// A database that cannot be made is told by name; the company row stays stored.
TEST_F(AziendePannelloTest, CompanyDatabaseThatCannotBeMadeIsTold) {
    // A plain file where the company's folder should be.
    QFile ostacolo(platform::Paths::toHost(testsupport::Dati(u"Azienda08"_s)));
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    auto f = ApriPannello();
    Copione copione;
    copione.poi<frmAzienda>([&](frmAzienda& d) {
        d.txtAzienda->setText(u"08"_s);
        d.txtDescrAzienda->setText(u"Confezioni Otto"_s);
        d.cmdOK->click();
    });
    f->Command1->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith(u"L'azienda 08 è memorizzata, ma il suo database non è stato creato"_s))
        << boxTexts()[0].toStdString();
    // Three rows are the two from SetUp plus 08, since the failed database does not undo the
    // stored company.
    EXPECT_EQ(Aziende().size(), 3);
}

}  // namespace
