// The fair editor: its load from the hand-over values, the checks of Conferma, the participant
// rows and what it hands back.

#include "setup/frmManifestazione.h"

#include "Accessibile.h"
#include "support/AlberoAccessibile.h"
#include "FiereFixture.h"
#include "platform/Clock.h"
#include "setup/frmAziendaManif.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace fiere {
namespace {

// Adds a fixed clock and one active fair with a single entry, which is what the date checks of
// Conferma compare a new fair with.
class ManifestazioneTest : public FiereTest {
protected:
    void SetUp() override {
        FiereTest::SetUp();
        // With today pinned to 5 March 2024, the dates the editor proposes by itself can be
        // written out as constants.
        orologio = std::make_unique<platform::ManualClock>(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        platform::Clock::install(orologio.get());
        attiva = testsupport::AggiungiFiera(u"Primavera"_s, u"20240110"_s, u"20240131"_s);
        testsupport::AggiungiVoce(attiva, u"01"_s, u"A"_s, u"P1"_s);
        testsupport::ImpostaFieraAttiva(attiva);
    }
    void TearDown() override {
        // The clock was installed as a bare pointer, so it must be taken out before the unique_ptr
        // that owns it is destroyed with the fixture.
        platform::Clock::install(nullptr);
        FiereTest::TearDown();
    }
    static QStringList Riga(const frmManifestazione& d, int r) {
        QStringList celle;
        // A cell without an item reads as an empty string, so a row that is only partly filled
        // gives a failed comparison and not a crash.
        for (int c = 0; c < 6; ++c)
            celle << (d.Griglia->item(r, c) ? d.Griglia->item(r, c)->text() : QString());
        return celle;
    }
    // The company-in-fair dialog as a person fills it.
    void Scegli(const QString& azienda, const QString& linea, const QString& collezione,
                const QString& descrizione) {
        // Nothing happens yet: the action waits until a frmAziendaManif opens, so Scegli has to
        // come before the click. The texts are captured by copy because the parameters are gone by
        // then.
        dialoghi.poi<frmAziendaManif>([=](frmAziendaManif& a) {
            // The company is chosen before the line, since the lines on offer depend on it.
            a.cmbAzienda->setCurrentIndex(a.cmbAzienda->findData(azienda));
            // An empty line leaves the dialog's own choice alone, as needed for company 03, which
            // has no lines to pick from.
            if (!linea.isEmpty()) a.cmbLinea->setCurrentIndex(a.cmbLinea->findData(linea));
            // As typed: the field turns letters to capitals.
            a.txtCollezione->setText(collezione);
            // setText does not emit textEdited; only typing does. Without this signal the
            // conversion to capitals would not run.
            emit a.txtCollezione->textEdited(collezione);
            a.txtDescrColl->setText(descrizione);
            a.cmdOK->click();
        });
    }

    std::unique_ptr<platform::ManualClock> orologio;
    int attiva = 0;
};

TEST_F(ManifestazioneTest, NewFairStartsEmptyTodayWithTwoDaysToExpiry) {
    frmManifestazione d;
    d.ManifNuova = true;
    // Set on purpose although the fair is new: the field must still come up empty.
    d.ManifDescrizione = u"ignorata"_s;
    d.Form_Load();
    // -1 says that no rows have been handed back, which is different from 0, a count of no rows.
    EXPECT_EQ(d.UserDataCount, -1);
    EXPECT_TRUE(d.txtManifestazione->text().isEmpty());
    EXPECT_EQ(d.txtData->date(), QDate(2024, 3, 5));
    // The proposed expiry is the start plus two days: 5 March gives 7 March.
    EXPECT_EQ(d.txtScadenza->date(), QDate(2024, 3, 7));
    EXPECT_TRUE(d.chkOffertaPerLinea->isChecked());
    EXPECT_FALSE(d.chkClientiDiversi->isChecked());
    EXPECT_EQ(d.Griglia->rowCount(), 0);
    EXPECT_EQ(d.Griglia->columnCount(), 6);
    EXPECT_EQ(d.Griglia->horizontalHeaderItem(5)->text(), u"Descrizione Listino"_s);
    EXPECT_EQ(ControlliSenzaAccesso(&d), QStringList());
    EXPECT_EQ(testsupport::NomiMancantiOValori(&d), QStringList());
}

TEST_F(ManifestazioneTest, ChangedFairIsShownFromTheHandOverValues) {
    struct Caso {
        QString inizio, scadenza;                // ddmmyyyy as the caller hands them over
        QDate mostratoInizio, mostrataScadenza;  // invalid: the field shows no date
    };
    // The cases pair a good, missing or impossible expiry with a good or unreadable start. 31
    // February does not exist: as an expiry it is replaced by the start plus two days, as a start
    // it leaves the field without a date. In the last case no expiry can be worked out either, as
    // there is no start to count from.
    const Caso casi[] = {
        {u"10012024"_s, u"20012024"_s, QDate(2024, 1, 10), QDate(2024, 1, 20)},
        // Without an expiry date the start date plus two days is proposed.
        {u"10012024"_s, u""_s, QDate(2024, 1, 10), QDate(2024, 1, 12)},
        {u"10012024"_s, u" "_s, QDate(2024, 1, 10), QDate(2024, 1, 12)},
        {u"10012024"_s, u"31022024"_s, QDate(2024, 1, 10), QDate(2024, 1, 12)},
        // An unreadable start date is not replaced by another day: the user must give one.
        {u"31022024"_s, u"20012024"_s, QDate(), QDate(2024, 1, 20)},
        {u"2024"_s, u""_s, QDate(), QDate()},
    };
    for (const Caso& c : casi) {
        const std::string caso = (c.inizio + u"/"_s + c.scadenza).toStdString();
        frmManifestazione d;
        d.ManifNuova = false;
        d.ManifDescrizione = u"Autunno"_s;
        d.ManifDataInizio = c.inizio;
        d.ManifScadenza = c.scadenza;
        d.ManifSigla = u"AU"_s;
        // An inconsistent pair on purpose, offers per line off and customers per line on, to see
        // the load put it right.
        d.ManifOffertaPerLinea = false;
        d.ManifClientiDiversi = true;
        d.Form_Load();
        EXPECT_EQ(d.txtManifestazione->text(), u"Autunno"_s) << caso;
        EXPECT_EQ(d.txtSigla->text(), u"AU"_s) << caso;
        // A QDateEdit cannot hold an invalid date, so the editor uses DataVuota to mean "no date".
        // It is turned back into QDate() here to match the table.
        const auto mostrata = [](const QDateEdit* e) {
            return e->date() == frmManifestazione::DataVuota() ? QDate() : e->date();
        };
        EXPECT_EQ(mostrata(d.txtData), c.mostratoInizio) << caso;
        EXPECT_EQ(mostrata(d.txtScadenza), c.mostrataScadenza) << caso;
        // Customers per line need offers per line: both boxes checked.
        EXPECT_TRUE(d.chkOffertaPerLinea->isChecked()) << caso;
        EXPECT_TRUE(d.chkClientiDiversi->isChecked()) << caso;
    }
}

TEST_F(ManifestazioneTest, ConfirmChecksInOrder) {
    struct Caso {
        const char* nome;
        bool nuova;
        QString descrizione, sigla;
        QDate inizio, scadenza;  // invalid: no date in the field
        bool conRighe;
        QStringList messaggi;  // empty: accepted
    };
    // Later than the start of the active fair, so cases that use it pass the comparison and fail
    // only for the reason they name.
    const QDate dopo(2024, 2, 1);
    // A refusal because of the active fair brings a second box with its name and start date,
    // parted by a carriage return.
    const QString attivaMostrata = u"Primavera\r10/01/2024"_s;
    // Each refused case breaks one rule and keeps the other values valid, so its message can come
    // from that rule alone. The active fair starts on 10 January 2024, which gives the limits for
    // a new one: the 9th is too early, the 10th is taken, the 11th is accepted. An expiry on the
    // day of the start is accepted, one day before it is not.
    const Caso casi[] = {
        {"senza descrizione",
         true,
         u"  "_s,
         u"AU"_s,
         dopo,
         dopo,
         true,
         {u"Manifestazione Obbligatoria !!!"_s}},
        {"senza inizio",
         true,
         u"Autunno"_s,
         u"AU"_s,
         QDate(),
         dopo,
         true,
         {u"Data Inizio Manifestazione Obbligatoria !!!"_s}},
        {"senza scadenza",
         true,
         u"Autunno"_s,
         u"AU"_s,
         dopo,
         QDate(),
         true,
         {u"Data Scadenza Manifestazione Obbligatoria !!!"_s}},
        {"scadenza prima",
         true,
         u"Autunno"_s,
         u"AU"_s,
         dopo,
         dopo.addDays(-1),
         true,
         {u"Data Scadenza Manifestazione minore della Data di Inizio !!!"_s}},
        {"senza sigla",
         true,
         u"Autunno"_s,
         u" "_s,
         dopo,
         dopo,
         true,
         {u"Sigla Manifestazione Obbligatoria !!!"_s}},
        {"stesso giorno dell'attiva",
         true,
         u"Autunno"_s,
         u"AU"_s,
         QDate(2024, 1, 10),
         dopo,
         true,
         {u"Esiste gia' una Manifestazione con questa data !!!"_s, attivaMostrata}},
        {"prima dell'attiva",
         true,
         u"Autunno"_s,
         u"AU"_s,
         QDate(2024, 1, 9),
         dopo,
         true,
         {u"La Data Manifestazione e' inferiore a quella di una Manifestazione gia' esistente !!!"_s,
          attivaMostrata}},
        {"senza righe",
         true,
         u"Autunno"_s,
         u"AU"_s,
         dopo,
         dopo,
         false,
         {u"Inserire almeno un Listino !!!"_s}},
        {"scadenza uguale all'inizio",
         true,
         u" Autunno "_s,
         u"AU"_s,
         QDate(2024, 1, 11),
         QDate(2024, 1, 11),
         true,
         {}},
        // A change is not compared with the active fair.
        {"modifica prima dell'attiva",
         false,
         u"Autunno"_s,
         u"AU"_s,
         QDate(2023, 5, 1),
         QDate(2023, 5, 3),
         true,
         {}},
    };
    for (const Caso& c : casi) {
        // The recorded boxes would otherwise pile up from case to case.
        ui->clear();
        frmManifestazione d;
        d.ManifNuova = c.nuova;
        // A marker: if it is still there after a refusal, the editor has not written to its
        // hand-over values.
        d.ManifDescrizione = u"prima"_s;
        d.ManifDataInizio = u"01012023"_s;
        d.Form_Load();
        // The fields are set after Form_Load, which would overwrite them with the hand-over
        // values.
        d.txtManifestazione->setText(c.descrizione);
        d.txtSigla->setText(c.sigla);
        // setDate ignores an invalid date and would leave the loaded one in place, so a missing
        // date has to be given as DataVuota.
        d.txtData->setDate(c.inizio.isValid() ? c.inizio : frmManifestazione::DataVuota());
        d.txtScadenza->setDate(c.scadenza.isValid() ? c.scadenza : frmManifestazione::DataVuota());
        if (c.conRighe) d.AggiungiRiga(u"01"_s, u"Lanificio Uno"_s, u"A"_s, u"Uomo"_s, u"X1"_s, u"Coll"_s);
        // Shown first, because the visibility check after a refusal means nothing for a dialog
        // that was never on screen.
        d.show();
        d.cmdOK->click();
        EXPECT_EQ(boxTexts(), c.messaggi) << c.nome;
        if (!c.messaggi.isEmpty()) {
            EXPECT_TRUE(d.isVisible()) << c.nome;
            EXPECT_EQ(d.ManifDescrizione, u"prima"_s) << c.nome;
            // Most refusals come before the rows are counted and leave -1. The case without rows
            // is refused because of that count, so 0 is left behind.
            EXPECT_EQ(d.UserDataCount, c.conRighe ? -1 : 0) << c.nome;
            continue;
        }
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.nome;
        // The spaces around " Autunno " are gone in what is handed back.
        EXPECT_EQ(d.ManifDescrizione, u"Autunno"_s) << c.nome;
        // Dates go back as yyyyMMdd although they came in as ddmmyyyy: 11 January 2024 is returned
        // as "20240111".
        EXPECT_EQ(d.ManifDataInizio, c.inizio.toString(u"yyyyMMdd"_s)) << c.nome;
        EXPECT_EQ(d.ManifScadenza, c.scadenza.toString(u"yyyyMMdd"_s)) << c.nome;
        EXPECT_EQ(d.ManifSigla, u"AU"_s) << c.nome;
        EXPECT_EQ(d.UserDataCount, 1) << c.nome;
        // Rows are handed back counting from 1, not from 0 as in the grid. The checks on 0 and 2
        // below show that an index outside the range gives an empty text.
        EXPECT_EQ(d.AziendaManifestazioneCodice(1), u"01"_s) << c.nome;
        EXPECT_EQ(d.AziendaManifestazioneLinea(1), u"A"_s) << c.nome;
        EXPECT_EQ(d.AziendaManifestazioneCollezione(1), u"X1"_s) << c.nome;
        EXPECT_EQ(d.AziendaManifestazioneDescrizione(1), u"Coll"_s) << c.nome;
        EXPECT_TRUE(d.AziendaManifestazioneCodice(0).isEmpty()) << c.nome;
        EXPECT_TRUE(d.AziendaManifestazioneCodice(2).isEmpty()) << c.nome;
    }
}

TEST_F(ManifestazioneTest, ANewFairNeedsNoComparisonWithoutAnActiveFair) {
    for (const bool nessunaFiera : {true, false}) {
        ui->clear();
        if (gApplicazione.Esiste()) gApplicazione.Rilascia();
        if (nessunaFiera)
            Configurazione().execute(u"DELETE FROM Manifestazioni"_s);
        else
            testsupport::ImpostaFieraAttiva(-1);
        frmManifestazione d;
        d.ManifNuova = true;
        d.Form_Load();
        d.txtManifestazione->setText(u"Prima fiera"_s);
        d.txtSigla->setText(u"PF"_s);
        // Four years before the start of Primavera, so a comparison with that fair would refuse
        // this date.
        d.txtData->setDate(QDate(2020, 1, 1));
        d.txtScadenza->setDate(QDate(2020, 1, 2));
        // A company without lines has two blanks as line code and thirty as line description, the
        // same values the company dialog leaves in the grid.
        d.AggiungiRiga(u"03"_s, u"Tessuti Tre"_s, u"  "_s, QString(30, u' '), u"X1"_s, u"Coll"_s);
        d.cmdOK->click();
        EXPECT_EQ(boxTexts(), QStringList()) << nessunaFiera;
        EXPECT_EQ(d.result(), QDialog::Accepted) << nessunaFiera;
    }
}

TEST_F(ManifestazioneTest, CloseByAnyMeansHandsBackNothing) {
    // 0 presses the cancel button, 1 closes the window. Both must end in the same state.
    for (int modo = 0; modo < 2; ++modo) {
        frmManifestazione d;
        d.ManifNuova = false;
        d.ManifDescrizione = u"Autunno"_s;
        d.ManifDataInizio = u"10012024"_s;
        d.ManifSigla = u"AU"_s;
        d.Form_Load();
        d.AggiungiRiga(u"01"_s, u"Lanificio Uno"_s, u"A"_s, u"Uomo"_s, u"X1"_s, u"Coll"_s);
        d.show();
        if (modo == 0)
            d.cmdCancel->click();
        else
            d.close();
        // The caller must not read the preset description as a confirmation.
        EXPECT_TRUE(d.ManifDescrizione.isEmpty()) << modo;
        EXPECT_TRUE(d.ManifDataInizio.isEmpty()) << modo;
        // The grid holds a row by now, but rows are counted only on confirmation.
        EXPECT_EQ(d.UserDataCount, -1) << modo;
        // Not every value is cleared: the acronym keeps its preset, so a caller has to go by the
        // description to learn whether the fair was confirmed.
        EXPECT_EQ(d.ManifSigla, u"AU"_s) << modo;
    }
}

// One editor is used throughout, and each step relies on the rows left by the one before, so the
// order matters. Command1[0] adds a row, [1] changes the current one and [2] deletes it.
TEST_F(ManifestazioneTest, ParticipantRowsAreAddedChangedAndDeleted) {
    frmManifestazione d;
    d.ManifNuova = true;
    d.Form_Load();

    // Without a chosen row Modifica and Elimina do nothing.
    d.Command1[1]->click();
    d.Command1[2]->click();
    EXPECT_TRUE(dialoghi.aperti.isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());

    // The spaces and the small letter are deliberate: " x1 " must reach the grid as "X1" and "
    // Autunno " as "Autunno".
    Scegli(u"01"_s, u"A"_s, u" x1 "_s, u" Autunno "_s);
    d.Command1[0]->click();
    Scegli(u"03"_s, u""_s, u"Y1"_s, u"Tessuti"_s);
    d.Command1[0]->click();
    ASSERT_EQ(d.Griglia->rowCount(), 2);
    EXPECT_EQ(Riga(d, 0),
              (QStringList{u"01"_s, u"Lanificio Uno"_s, u"A"_s, u"Uomo"_s, u"X1"_s, u"Autunno"_s}));
    EXPECT_EQ(Riga(d, 1),
              (QStringList{u"03"_s, u"Tessuti Tre"_s, u"  "_s, QString(30, u' '), u"Y1"_s, u"Tessuti"_s}));

    // The same company, line and collection again: that row takes the new description.
    Scegli(u"01"_s, u"A"_s, u"X1"_s, u"Inverno"_s);
    d.Command1[0]->click();
    // The count stays at 2 because company, line and collection together identify a row, and
    // 01/A/X1 is already there.
    ASSERT_EQ(d.Griglia->rowCount(), 2);
    EXPECT_EQ(Riga(d, 0).at(5), u"Inverno"_s);

    // A collection belongs to one line of the company.
    Scegli(u"01"_s, u"B"_s, u"X1"_s, u"Altra"_s);
    d.Command1[0]->click();
    // Row 0 already holds X1 under line A of company 01, so the same collection under line B is
    // refused and no row is added.
    EXPECT_EQ(boxTexts(), QStringList{u"Una collezione deve essere abbinata solo ad una Linea !!"_s});
    EXPECT_EQ(d.Griglia->rowCount(), 2);

    // Modifica presets the row and lets only the description change.
    d.Griglia->setCurrentCell(0, 0);
    // These checks run while the dialog is open. Company and collection are locked because they
    // are part of the row's key.
    dialoghi.poi<frmAziendaManif>([](frmAziendaManif& a) {
        EXPECT_EQ(a.cmbAzienda->currentText(), u"01 Lanificio Uno"_s);
        EXPECT_EQ(a.cmbLinea->currentText(), u"A Uomo"_s);
        EXPECT_EQ(a.txtCollezione->text(), u"X1"_s);
        EXPECT_FALSE(a.cmbAzienda->isEnabled());
        EXPECT_TRUE(a.txtCollezione->isReadOnly());
        a.txtDescrColl->setText(u"Estate"_s);
        a.cmdOK->click();
    });
    d.Command1[1]->click();
    EXPECT_EQ(Riga(d, 0),
              (QStringList{u"01"_s, u"Lanificio Uno"_s, u"A"_s, u"Uomo"_s, u"X1"_s, u"Estate"_s}));

    // A cancelled company dialog changes nothing.
    dialoghi.poi<frmAziendaManif>([](frmAziendaManif& a) { a.cmdCancel->click(); });
    d.Command1[0]->click();
    EXPECT_EQ(d.Griglia->rowCount(), 2);

    // Drops the message about the collection, so that first() below finds the question about the
    // deletion.
    ui->clear();
    d.Griglia->setCurrentCell(1, 0);
    ui->answer(platform::vbNo);
    d.Command1[2]->click();
    EXPECT_EQ(boxTexts(), QStringList{u"Confermi eliminazione ?"_s});
    // The mask 0xF00 cuts out the bits for the default button. The second one is No, so pressing
    // Enter by mistake deletes nothing.
    EXPECT_EQ(ui->messageBoxes().first().style & 0xF00, platform::vbDefaultButton2);
    EXPECT_EQ(d.Griglia->rowCount(), 2);
    // resta is both the row to delete and the number of rows left: from two rows, deleting index 1
    // leaves 1, then deleting index 0 leaves 0.
    for (int resta : {1, 0}) {
        d.Griglia->setCurrentCell(resta, 0);
        ui->answer(platform::vbYes);
        d.Command1[2]->click();
        EXPECT_EQ(d.Griglia->rowCount(), resta);
    }
    // Four uses of the add button with Scegli, one change and one cancelled dialog. Deletions ask
    // through a message box and do not count here.
    EXPECT_EQ(dialoghi.aperti.size(), 6);
}

TEST_F(ManifestazioneTest, RowCommandsNeedCompanies) {
    // The companies are removed before the editor loads. No action is queued, since the command
    // must stop at the message without opening the dialog.
    Configurazione().execute(u"DELETE FROM Aziende"_s);
    frmManifestazione d;
    d.ManifNuova = true;
    d.Form_Load();
    d.Command1[0]->click();
    EXPECT_EQ(boxTexts(), QStringList{u"Nessuna Azienda memorizzata sul Sistema!"_s});
    EXPECT_TRUE(dialoghi.aperti.isEmpty());
}

TEST_F(ManifestazioneTest, OptionRuleAndCapitalAcronym) {
    frmManifestazione d;
    d.ManifNuova = true;
    d.Form_Load();
    // A new fair starts with this box checked, so it is cleared first; otherwise the next step
    // could not show that it gets switched on.
    d.chkOffertaPerLinea->setChecked(false);
    d.chkClientiDiversi->setChecked(true);
    EXPECT_TRUE(d.chkOffertaPerLinea->isChecked());
    // The rule from the other side: taking away offers per line takes customers per line with it.
    d.chkOffertaPerLinea->setChecked(false);
    EXPECT_FALSE(d.chkClientiDiversi->isChecked());
    d.txtSigla->setText(u"ab"_s);
    // Emitted by hand because setText alone does not count as typing and would leave "ab" as it
    // is.
    emit d.txtSigla->textEdited(d.txtSigla->text());
    EXPECT_EQ(d.txtSigla->text(), u"AB"_s);
    EXPECT_EQ(d.txtSigla->maxLength(), 2);
    EXPECT_EQ(d.txtManifestazione->maxLength(), 50);
}

}  // namespace
}  // namespace fiere
