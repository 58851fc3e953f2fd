// The terminal operators: the list window and the operator dialog driven through their buttons,
// each nested dialog answered by a script.

#include "support/DbDump.h"
#include "support/Installazione.h"
#include "support/RootedTest.h"

#include "archives/frmOperatore.h"
#include "archives/frmOperatori.h"
#include "base/ModuloFinestre.h"
#include "schema/ModuleMainSchema.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <deque>
#include <functional>

namespace {

class OperatoriTest : public RootedTest {
protected:
    void SetUp() override {
        RootedTest::SetUp();
        testsupport::PreparaDatabaseCondivisi();
        ModuleMain::AggiornaDatabaseTerminale(ModuleMain::PercorsoDatabaseTerminale());
        Terminale().execute("INSERT INTO Operatori (Codice, Nominativo) VALUES ('01', 'Anna'), ('02', 'Bruno')");
        // Nested dialogs come here instead of waiting for a user. With no step left in copione the
        // dialog is rejected at once, so an unexpected one cannot block the test.
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) {
            if (copione.empty()) {
                d.reject();
                return int(QDialog::Rejected);
            }
            // The step leaves the queue before it runs, so a dialog opened while it is running
            // would take the following step and not this one again.
            auto passo = std::move(copione.front());
            copione.pop_front();
            passo(d);
            // The step returns nothing; the window under test gets the result that the step's
            // clicks left in the dialog.
            return d.result();
        });
    }
    static dao::Database Terminale() {
        return dao::Database::open(platform::Paths::toHost(testsupport::Dati("terminal.mdb")));
    }
    // Reads through a connection opened for this call, so it shows what the window has written to
    // the file and not what its grid displays. Columns are joined by a bar, as in "01|Anna".
    static QStringList Righe() { 
        dao::Database t = Terminale();
        return testsupport::queryRows(t, "SELECT Codice, Nominativo FROM Operatori ORDER BY Codice");
    }
    // The operator dialog filled and confirmed (or closed by "Chiudi").
    static std::function<void(QDialog&)> Scheda(const QString& codice, const QString& nome, bool conferma = true) {
        // Captured by value, because the step runs later, when the button opens the dialog, and
        // the arguments of Scheda may be gone by then.
        return [=](QDialog& d) {
            auto& f = dynamic_cast<frmOperatore&>(d);
            if (f.txtCodiceOperatore->isEnabled()) f.txtCodiceOperatore->setText(codice);
            f.txtNominativoOperatore->setText(nome);
            (conferma ? f.cmdOK : f.cmdCancel)->click();
        };
    }
    std::deque<std::function<void(QDialog&)>> copione;
};

}  // namespace

TEST_F(OperatoriTest, AggiungiModificaElimina) {
    frmOperatori f;
    EXPECT_EQ(f.DBGrid1->rowCount(), 2);
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(0)->text(), "Codice Operatore");

    // The step must be queued before the click, since the nested dialog opens and closes inside
    // click(). The spaces around the name are not stored.
    copione.push_back(Scheda("03", "  Carla  "));
    f.cmdAggiungi->click();
    EXPECT_EQ(Righe(), (QStringList{"01|Anna", "02|Bruno", "03|Carla"}));

    // Row 1 is the second operator, 02. The window works on the current row, so the cell has to be
    // selected before Modifica or Elimina is clicked.
    f.DBGrid1->setCurrentCell(1, 0);
    EXPECT_EQ(f.LeggiOperatoreSelezionato(), "02|Bruno|");
    // On a change the code arrives filled in and disabled; just the name can be edited, so the row
    // keeps its key.
    copione.push_back([](QDialog& d) {
        auto& s = dynamic_cast<frmOperatore&>(d);
        EXPECT_FALSE(s.txtCodiceOperatore->isEnabled());
        EXPECT_EQ(s.txtCodiceOperatore->text(), "02");
        s.txtNominativoOperatore->setText("Bruna");
        s.cmdOK->click();
    });
    f.cmdModifica->click();
    EXPECT_EQ(Righe(), (QStringList{"01|Anna", "02|Bruna", "03|Carla"}));

    f.DBGrid1->setCurrentCell(0, 0);
    // The same row is tried twice: No leaves three rows, Yes removes 01. The question appears both
    // times, hence the two equal texts expected at the end.
    ui->answer(platform::vbNo);
    f.cmdElimina->click();
    EXPECT_EQ(Righe().size(), 3);
    ui->answer(platform::vbYes);
    f.cmdElimina->click();
    EXPECT_EQ(Righe(), (QStringList{"02|Bruna", "03|Carla"}));
    EXPECT_EQ(boxTexts(), (QStringList(2, "L'Operatore selezionato sarà eliminato.\r\nVuoi procedere?")));
}

TEST_F(OperatoriTest, RifiutiENullaScritto) {
    frmOperatori f;
    const QStringList prima = Righe();
    // One attempt to add an operator: the steps that answer the dialog and the message boxes
    // expected. In every case the table must stay equal to prima.
    struct Caso {
        const char* nome;
        std::vector<std::function<void(QDialog&)>> passi;
        QStringList box;
    };
    // The duplicate 01 gets as far as the database and is reported from there, while the bar and
    // the empty fields are stopped with the dialog still open. Cancelling shows no box.
    const std::vector<Caso> casi{
        {"codice doppio", {Scheda("01", "Altro")}, {"Errore Database: aggiunto nuovo operatore."}},
        // The dialog stays open naming the field; then it is closed.
        {"barra nel nome",
         {[](QDialog& d) {
             auto& s = dynamic_cast<frmOperatore&>(d);
             s.txtCodiceOperatore->setText("05");
             s.txtNominativoOperatore->setText("A|B");
             s.cmdOK->click();
             // After a refused OK the dialog must not count as accepted, otherwise the list window
             // would go on as if the operator had been confirmed.
             EXPECT_FALSE(s.result() == QDialog::Accepted);
             s.cmdCancel->click();
         }},
         {"Il campo Nominativo non può contenere il carattere |"}},
        {"dati insufficienti",
         {[](QDialog& d) {
             auto& s = dynamic_cast<frmOperatore&>(d);
             s.cmdOK->click();
             s.cmdCancel->click();
         }},
         {"Parametri inseriti insufficienti"}},
        {"Chiudi", {Scheda("06", "Nuovo", false)}, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The window is shared by the cases, so the boxes of the previous one are dropped before
        // the texts are compared.
        ui->clear();
        for (const auto& p : c.passi) copione.push_back(p);
        f.cmdAggiungi->click();
        EXPECT_EQ(boxTexts(), c.box);
        EXPECT_EQ(Righe(), prima);
    }
}

TEST_F(OperatoriTest, ModificaChiusaDallaFinestraNonScrive) {
    frmOperatori f;
    f.DBGrid1->setCurrentCell(0, 0);
    // Closes through reject() and not through cmdCancel, with the name already changed in the
    // field: the edited text must be lost without a message.
    copione.push_back([](QDialog& d) {
        dynamic_cast<frmOperatore&>(d).txtNominativoOperatore->setText("Cambiato");
        d.reject();  // the close box
    });
    f.cmdModifica->click();
    EXPECT_EQ(Righe(), (QStringList{"01|Anna", "02|Bruno"}));
    EXPECT_TRUE(boxTexts().isEmpty());
}
