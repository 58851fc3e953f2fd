// The export window offscreen, from the main menu to the delivered files: folder, zip and
// e-mail deliveries, the commercial mode, the selection dialogs and the injected failures that
// must leave every row unmarked.

#include "EsportazioneFixture.h"
#include "support/Foto.h"
#include "ServerSmtp.h"

#include "backup/ArchivioZip.h"
#include "exchange/esportazione/FileINI_Email.h"
#include "exchange/esportazione/SceltaDaTrasferire.h"
#include "exchange/FinestreScambio.h"
#include "exchange/esportazione/Modulo_ExportXml.h"
#include "exchange/esportazione/frmExportazione.h"
#include "frame/frmMENU.h"
#include "frame/frmSceltaAzienda.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

// Scripted answers are matched on the whole text, so this must equal the box character by
// character, line breaks included. With any difference the box takes its default answer.
const QString kConferma = "ATTENZIONE: \r\nScegliendo il bottone \"OK\" su questa \r\nfinestra , non sarà più possibile \r\n"
                          "annullare il processo di trasferimento \r\ndelle \"Offerte ancora da trasferire\". \r\n"
                          "Vuoi continuare?";

// One key pressed and released on the control.
void Tasto(QWidget* w, int tasto, const QString& testo = {}) {
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the control has handled the key when the function returns.
    QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
    QApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier, testo);
    QApplication::sendEvent(w, &su);
}

// Typed into the control key by key.
void DigitaIn(QWidget* w, const QString& testo) {
    // A letter becomes its Qt key by its distance from A: "e" is 4 places on, so Key_E. Other
    // characters use their own code, which Qt shares for printable ASCII. The text keeps the real
    // case, so passwords arrive as written. Meant for ASCII text.
    for (QChar c : testo)
        Tasto(w, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(), QString(c));
}

// Drives the real windows without an event loop. DalMenu stores the test's actions in `finestra`
// and clicks the menu entry; the executor set in SetUp receives each dialog in place of a modal
// run and calls the matching callback. Message boxes go to the responder, which records their text
// in `mostrati` and looks for a scripted answer. Actions, answers and checks therefore all run
// synchronously inside DalMenu.
class FinestraEsportazioneTest : public EsportazioneTest {
protected:
    void SetUp() override {
        EsportazioneTest::SetUp();
        // Each dialog is noted by its object name, then handled by type. A type not listed here is
        // rejected, so an unexpected window cannot block a test.
        ModuloFinestre::ImpostaEsecutore([this](QDialog& d) {
            aperti << d.objectName();
            if (auto* z = dynamic_cast<DYNAZIPFORM1*>(&d)) {
                // Nobody waits in real time: the test clock is moved on by the form's own delay,
                // then the timer handler is called by hand.
                orologio.advance(DYNAZIPFORM1::kAttesaMs);
                z->Timer1_Timer();
                return z->result();
            }
            if (auto* s = dynamic_cast<frmSceltaAzienda*>(&d)) {
                s->cmdOK_Click();
                return s->result();
            }
            if (auto* f = dynamic_cast<frmExportazione*>(&d)) {
                // The window is open just for this call, so its controls must be read and clicked
                // inside the callback.
                if (finestra) finestra(*f);
                return int(QDialog::Accepted);
            }
            if (auto* s = dynamic_cast<SceltaDaTrasferire*>(&d)) {
                if (scelta) scelta(*s);
                return s->result();
            }
            d.reject();
            return int(QDialog::Rejected);
        });
        exchange::RegistraFinestre();
    }
    // The box answers, in order; every other box takes its default.
    void Risposte(std::vector<std::pair<QString, int>> r) { risposte = std::move(r); InstallaRisposte(); }
    // Each scripted answer serves one box: the first entry with the same text is used and removed.
    // A question expected twice needs two entries, and once they run out the box gets its default.
    void InstallaRisposte() {
        platform::Ui::setResponder([this](const platform::UiRequest& r) {
            mostrati << r.text;
            for (auto it = risposte.begin(); it != risposte.end(); ++it)
                if (it->first == r.text) {
                    // Copied before the erase, which invalidates the iterator. The hook runs after
                    // the removal and before the reply, so a test can change the surroundings
                    // while the question is still open.
                    const int b = it->second;
                    risposte.erase(it);
                    if (primaDellaRisposta) primaDellaRisposta(r.text);
                    return platform::UiReply{b, std::nullopt};
                }
            return platform::UiReply{};
        });
    }
    // The menu's export entry, with the window driven by `azione`.
    void DalMenu(std::function<void(frmExportazione&)> azione) {
        finestra = std::move(azione);
        frmMENU menu;
        menu.Label6_Click();
        // The callback usually refers to locals of the calling test, so it is dropped as soon as
        // the menu click returns.
        finestra = nullptr;
    }
    QString Dest(const QString& nome = {}) const { return platform::Paths::toHost("C:\\DEST\\" + nome); }
    // Keeps the rows whose first field is 0 and whose mark is 1 or 2. "0|A|13|1|1" passes;
    // "50|A|12|1|0" fails on both counts. A/13 is marked from the start, so an untouched database
    // gives one row and a full export five.
    QStringList segnate() const { return marche().filter(QRegularExpression("^0\\|.*\\|[12]$")); }

    std::function<void(frmExportazione&)> finestra;
    std::function<void(SceltaDaTrasferire&)> scelta;
    std::vector<std::pair<QString, int>> risposte;
    std::function<void(const QString&)> primaDellaRisposta;  // runs before each scripted answer
    QStringList mostrati;
};

}  // namespace

// Exports to a folder as four separate files, then tries again to show that marked orders are not
// offered twice.
TEST_F(FinestraEsportazioneTest, CartellaDalMenuAiFileConsegnati) {
    testsupport::ScriviImpostazione("ExportPath", "C:\\DEST\\");
    Risposte({{kConferma, platform::vbOK}});
    bool aperta = false;
    DalMenu([&](frmExportazione& f) {
        aperta = true;
        EXPECT_FALSE(f.Commerciale());
        EXPECT_TRUE(f.lblFunz[2]->isHidden());
        Foto(f, "frmExportazione_menu");
        f.lblFunz_Click(0);
        EXPECT_EQ(f.lblDest->text(), "C:\\DEST\\");
        EXPECT_TRUE(f.chkZIP->isChecked());
        // The choices by index: 0 takes everything, 1 the orders still to transfer, 2 orders
        // picked in a dialog, 3 agents picked in a dialog. Mode 1 is the one set on opening.
        EXPECT_TRUE(f.optElab[1]->isChecked());
        EXPECT_FALSE(f.optElab[3]->isHidden());  // per-agent export is on for the company
        Foto(f, "frmExportazione");
        // Zip delivery is on by default; without this the folder would receive EXPORT.ZIP in place
        // of the four files.
        f.chkZIP->setChecked(false);
        f.cmdOK->click();
    });
    ASSERT_TRUE(aperta);
    EXPECT_EQ(mostrati, (QStringList{kConferma, "Esportazione Terminata Correttamente"}));
    for (const char* n : {"exp1.dat", "exp2.dat", "exp3.dat", "exp4.dat"}) EXPECT_EQ(Leggi(Dest(n)), Leggi(GoldenExport(n))) << n;
    EXPECT_EQ(segnate().size(), 5);
    EXPECT_TRUE(fileDiLavoro().isEmpty());
    // The orders carry no sales area: the area check lists them before the files are written.
    EXPECT_TRUE(aperti.contains("frmStampaControlliL")) << aperti.join(", ").toStdString();
    // Everything went: the blank mode now refuses.
    mostrati.clear();
    DalMenu([&](frmExportazione& f) {
        f.lblFunz_Click(0);
        f.cmdOK->click();
    });
    // The refusal is the sole box, so it comes before the confirmation is asked.
    EXPECT_EQ(mostrati, QStringList{"Nessun ordine da Trasferire!!"});
}

// Checks the archive of a full export, then a destination that cannot be written, with and without
// zip, and last a retry that succeeds once the destination is usable.
TEST_F(FinestraEsportazioneTest, ZipNuovoEConsegnaFallitaNonSegna) {
    // An old archive with a stale entry is replaced by a fresh one.
    QDir().mkpath(Dest());
    {
        QFile vecchio(Dest("vecchio.dat"));
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("x");
    }
    ASSERT_EQ(backup::ArchivioZip::Comprimi(Dest("EXPORT.ZIP"), Dest("vecchio.dat"), {}, {}), 0);
    testsupport::ScriviImpostazione("ExportPath", "C:\\DEST\\");
    Risposte({{kConferma, platform::vbOK}});
    DalMenu([&](frmExportazione& f) {
        f.lblFunz_Click(0);
        f.optElab[0]->setChecked(true);
        f.cmdOK->click();
    });
    EXPECT_EQ(mostrati.last(), "Esportazione Terminata Correttamente");
    QMap<QString, qint64> attese;
    for (const char* n : {"exp1.dat", "exp2.dat", "exp3.dat", "exp4.dat"}) attese[n] = Leggi(GoldenExport(n)).size();
    // The golden files were made without A/13, so that order's bytes are added to the expected
    // sizes. exp4.dat gets no addition because the order does not change its size.
    attese["exp1.dat"] = Leggi(GoldenExport("exp1.dat")).size() + 57;  // "TUTTO" also takes A/13
    attese["exp2.dat"] = Leggi(GoldenExport("exp2.dat")).size() + 105;
    attese["exp3.dat"] = Leggi(GoldenExport("exp3.dat")).size() + 251;
    QString dettaglio;
    EXPECT_TRUE(backup::ArchivioZip::Verifica(Dest("EXPORT.ZIP"), attese, &dettaglio)) << dettaglio.toStdString();

    // A zip or a copy that fails marks nothing; "No" gives up with a failure message.
    db().execute("UPDATE RigheOrdiniFiera SET DaTrasferire = '0'");
    const QStringList prima = marche();
    // An ordinary file stands where the destination folder should be, so neither the archive nor
    // the copies can be written under it.
    QFile blocco(platform::Paths::toHost("C:\\BLOCCO"));
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    for (bool zip : {true, false}) {
        mostrati.clear();
        const QString domanda = zip ? "Errore Creazione File ZIP !!! Vuoi riprovare ?" : QString();
        // Just the confirmation is scripted. The retry question falls to its default, No, and the
        // export gives up.
        Risposte({{kConferma, platform::vbOK}});
        DalMenu([&](frmExportazione& f) {
            f.lblFunz_Click(0);
            f.lblDest->setText("C:\\BLOCCO\\");
            f.chkZIP->setChecked(zip);
            f.cmdOK->click();
        });
        ASSERT_GE(mostrati.size(), 3) << mostrati.join("\n").toStdString();
        if (zip) EXPECT_TRUE(mostrati.contains(domanda));
        else EXPECT_TRUE(mostrati[mostrati.size() - 2].startsWith("Errore nella copia dei file di esportazione"));
        EXPECT_EQ(mostrati.last(), "Esportazione non terminata: nessun ordine è stato segnato come trasferito.");
        EXPECT_EQ(marche(), prima);
        EXPECT_TRUE(fileDiLavoro().isEmpty());
    }

    // Yes after the obstacle is gone delivers the same files and marks them.
    mostrati.clear();
    Risposte({{kConferma, platform::vbOK}, {"Errore Creazione File ZIP !!! Vuoi riprovare ?", platform::vbYes}});
    // Swaps the blocking file for a real folder while the retry question is open, so the second
    // attempt finds a usable destination. The text check keeps the confirmation box from doing it
    // too early.
    primaDellaRisposta = [](const QString& testo) {
        if (testo != "Errore Creazione File ZIP !!! Vuoi riprovare ?") return;
        QFile::remove(platform::Paths::toHost("C:\\BLOCCO"));
        QDir().mkpath(platform::Paths::toHost("C:\\BLOCCO"));
    };
    DalMenu([&](frmExportazione& f) {
        f.lblFunz_Click(0);
        f.lblDest->setText("C:\\BLOCCO\\");
        f.cmdOK->click();
    });
    EXPECT_EQ(mostrati.last(), "Esportazione Terminata Correttamente") << mostrati.join("\n").toStdString();
    EXPECT_EQ(segnate().size(), 5);
    EXPECT_TRUE(QFile::exists(platform::Paths::toHost("C:\\BLOCCO\\EXPORT.ZIP")));
}

TEST_F(FinestraEsportazioneTest, SelezioniDegliOrdiniEDegliAgenti) {
    testsupport::ScriviImpostazione("ExportPath", "C:\\DEST\\");
    // The order dialog lists each order still to transfer once, with its own customer.
    scelta = [](SceltaDaTrasferire& s) {
        QStringList righe;
        for (int i = 0; i < s.LV->topLevelItemCount(); ++i) {
            const auto* r = s.LV->topLevelItem(i);
            righe << r->text(0) + "|" + r->text(1) + "|" + r->text(2);
        }
        // A/12 has three rows but appears once, and A/13 is missing because it is already marked.
        // The first customer's name contains a bar of its own, so these joined texts are good for
        // comparing, not for splitting.
        EXPECT_EQ(righe, (QStringList{u"A|12|Bàr Ünïon € ☃ | Srl"_s, "B|7|Moda Cambiata"}));
        // The key is made of KEY_, the series and the number padded to five digits: B/7 gives
        // KEY_B00007. With this order ticked and A/12 left alone, B/7 is the one that goes.
        EXPECT_TRUE(s.Spunta("KEY_B00007"));
        Foto(s, "SceltaDaTrasferire_ordini");
        s.cmdOK_Click();
    };
    Risposte({{kConferma, platform::vbOK}});
    DalMenu([&](frmExportazione& f) {
        f.lblFunz_Click(0);
        f.chkZIP->setChecked(false);
        f.optElab[2]->setChecked(true);
        f.cmdOK->click();
    });
    EXPECT_EQ(mostrati.last(), "Esportazione Terminata Correttamente");
    // A/13 carries its old mark and B/7 its new one; the rows of A/12 are still to transfer.
    EXPECT_EQ(segnate(), (QStringList{"0|A|13|1|1", "0|B|7|1|1"}));
    // The agent dialog: agents with rows not sent by the general export, by name.
    scelta = [](SceltaDaTrasferire& s) {
        QStringList righe;
        for (int i = 0; i < s.LV->topLevelItemCount(); ++i) righe << s.LV->topLevelItem(i)->text(0) + "|" + s.LV->topLevelItem(i)->text(1);
        EXPECT_EQ(righe, QStringList{"01001|Rossi Mario"});
        Foto(s, "SceltaDaTrasferire_agenti");
        // Cancelling the choice ends like an empty selection: the same refusal, with no
        // confirmation asked.
        s.cmdCancel_Click();
    };
    mostrati.clear();
    DalMenu([&](frmExportazione& f) {
        f.lblFunz_Click(0);
        f.optElab[3]->setChecked(true);
        f.cmdOK->click();
    });
    EXPECT_EQ(mostrati, QStringList{"Nessun ordine da Trasferire!!"});
}

// Sends the archive by mail, first to a refused recipient and then through a dropped connection
// with a retry that works.
TEST_F(FinestraEsportazioneTest, EmailConArchivioERiprova) {
    testsupport::ServerSmtp smtp;
    const int porta = smtp.Avvia();
    {
        FileINI_Email p;
        p.ServerMail = "127.0.0.1";
        p.Porta = QString::number(porta);
        p.indirizzo = "rifiuta@kalmir.example";
        p.Mittente = "export@orvel.example";
        p.Save();
    }
    // A 550 on the recipient: "No" gives up and nothing is marked.
    Risposte({{kConferma, platform::vbOK}});
    DalMenu([&](frmExportazione& f) {
        f.lblFunz_Click(1);
        EXPECT_EQ(f.txtServerMail->text(), "127.0.0.1");
        EXPECT_EQ(f.txtDestinatario->text(), "rifiuta@kalmir.example");
        f.cmdOK->click();
    });
    EXPECT_TRUE(mostrati.contains("Invio email non terminato correttamente !!! Vuoi riprovare ?"));
    EXPECT_EQ(mostrati.last(), "Esportazione non terminata: nessun ordine è stato segnato come trasferito.");
    // This is A/13, marked before the test began; the failed mail has added nothing.
    EXPECT_EQ(segnate(), QStringList{"0|A|13|1|1"});
    EXPECT_TRUE(smtp.Arrivati().isEmpty());

    // A dropped connection, then "Yes" once the recipient is a good one: the same archive goes.
    mostrati.clear();
    Risposte({{kConferma, platform::vbOK}, {"Invio email non terminato correttamente !!! Vuoi riprovare ?", platform::vbYes}});
    // The answer hook needs the window's controls but is called from outside the window callback,
    // so the pointer is kept here. It is valid while DalMenu has the window open.
    frmExportazione* aperta = nullptr;
    primaDellaRisposta = nullptr;
    DalMenu([&](frmExportazione& f) {
        aperta = &f;
        f.lblFunz_Click(1);
        f.txtDestinatario->setText("cade@kalmir.example");
        f.txtTesto->setPlainText(u"Ordini della fiera: più righe"_s);
        // The address is changed while the question is open, and the mail then arrives: each
        // attempt reads the recipient from the box again. The prefix check leaves the confirmation
        // box out.
        primaDellaRisposta = [&](const QString& testo) {
            if (testo.startsWith("Invio email")) aperta->txtDestinatario->setText("ordini@kalmir.example");
        };
        f.cmdOK->click();
    });
    EXPECT_EQ(mostrati.last(), "Esportazione Terminata !!!") << mostrati.join("\n").toStdString();
    const auto arrivati = smtp.Arrivati();
    ASSERT_EQ(arrivati.size(), 1);
    EXPECT_EQ(arrivati[0]["subject"].toString(), "Esportazione Dati Procedura Orvel");
    EXPECT_EQ(arrivati[0]["from"].toString(), "PROCEDURA ORVEL - Fiera <export@orvel.example>");
    EXPECT_EQ(arrivati[0]["text"].toString().trimmed(), u"Ordini della fiera: più righe"_s);
    EXPECT_EQ(testsupport::ServerSmtp::NomiAllegati(arrivati[0]), QStringList{"EXPORT.ZIP"});
    // The check works on an archive on disk, so the attachment's bytes are first written to a
    // temporary file.
    const QString zip = QDir(QDir::tempPath()).filePath("orvel-export-test.zip");
    QFile z(zip);
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    z.write(testsupport::ServerSmtp::Allegato(arrivati[0], "EXPORT.ZIP"));
    z.close();
    QMap<QString, qint64> attese;
    for (const char* n : {"exp1.dat", "exp2.dat", "exp3.dat", "exp4.dat"}) attese[n] = Leggi(GoldenExport(n)).size();
    EXPECT_TRUE(backup::ArchivioZip::Verifica(zip, attese));
    QFile::remove(zip);
    EXPECT_EQ(segnate().size(), 5);
    EXPECT_TRUE(fileDiLavoro().isEmpty());
}

// In commercial mode the window fills in the recipient itself and locks it. The test follows that
// address from the settings to the server and back into the stored mail settings, then tries a
// company whose code is refused.
TEST_F(FinestraEsportazioneTest, CommercialeSpedisceAllaSedeDellAzienda) {
    testsupport::ServerSmtp smtp;
    const int porta = smtp.Avvia();
    {
        FileINI_Email p;
        p.ServerMail = "127.0.0.1";
        p.Porta = QString::number(porta);
        // An address from earlier use, there to show that the commercial one replaces it both in
        // the window and, after the send, in the stored settings.
        p.indirizzo = "vecchio@example.com";
        p.Save();
    }
    // No answers are scripted, but the call is still needed: it installs the responder that fills
    // `mostrati`.
    Risposte({});
    testsupport::ScriviImpostazione("GestioneCommerciale", "S");
    testsupport::ScriviImpostazione("CodiceLDAP", "7");
    testsupport::ScriviImpostazione("EmailMittenteCordalis", "palmare@orvel.example");
    testsupport::ScriviImpostazione(Modulo_Export::kChiaveDominioCommerciale, "sede.example");
    // The settings above were written to storage; Load brings them into the running application
    // before the window opens.
    gApplicazione->FileINI().Load();
    DalMenu([&](frmExportazione& f) {
        EXPECT_TRUE(f.Commerciale());
        // Delivery 1 is e-mail. Commercial mode opens on it directly, which is why no menu entry
        // is clicked in this test.
        EXPECT_EQ(f.ModoConsegna(), 1);
        EXPECT_EQ(f.txtDestinatario->text(), "palmari123@sede.example");
        EXPECT_FALSE(f.txtDestinatario->isEnabled());
        EXPECT_TRUE(f.txtTesto->isHidden());
        Foto(f, "frmExportazione_commerciale");
        f.cmdOK->click();
    });
    ASSERT_FALSE(mostrati.isEmpty());
    EXPECT_EQ(mostrati.last(), "Esportazione Terminata !!!") << mostrati.join("\n").toStdString();
    const auto arrivati = smtp.Arrivati();
    ASSERT_EQ(arrivati.size(), 1);
    EXPECT_EQ(arrivati[0]["rcpt_tos"].toArray().at(0).toString(), "palmari123@sede.example");
    EXPECT_EQ(arrivati[0]["subject"].toString(), "ACQUISIZIONE ORDINI PALMARE 00007");
    EXPECT_EQ(segnate().size(), 5);
    FileINI_Email p;
    p.Load();
    EXPECT_EQ(p.indirizzo, "palmari123@sede.example");
    // A company without its management-system code is refused before anything goes.
    testsupport::Configurazione()
        .execute("UPDATE Aziende SET Ditta = '000'");
    // The loaded application is released after the table changes, so that the next opening starts
    // from the new company code.
    gApplicazione.Rilascia();
    mostrati.clear();
    DalMenu([&](frmExportazione& f) { f.cmdOK->click(); });
    ASSERT_FALSE(mostrati.isEmpty());
    EXPECT_TRUE(mostrati.last().startsWith("GESTIONE COMMERCIALE: ")) << mostrati.join("\n").toStdString();
}

// Types the mail settings as a user would, sends with a login, and checks what is stored and
// where. A third opening then sends with the stored password without typing it again.
TEST_F(FinestraEsportazioneTest, ImpostazioniPostaDigitateNellaFinestra) {
    testsupport::ServerSmtp smtp;
    const QString password = "S3greta-Fiera!";
    const int porta = smtp.Avvia("plain", {"orvel", password});
    // Fills the boxes through key events, so the controls' own key handling takes part. `mittente`
    // decides whether the sender is typed, which lets the same steps serve the refused run and the
    // good one.
    const auto digita = [&](frmExportazione& f, bool mittente) {
        DigitaIn(f.txtServerMail, "127.0.0.1");
        DigitaIn(f.txtPorta, QString::number(porta));
        DigitaIn(f.txtDestinatario, "ordini@kalmir.example");
        if (mittente) DigitaIn(f.txtMittente, "export@orvel.example");
        // One step down: "Nessuna", the explicit choice a password in clear needs (loopback here).
        Tasto(f.cmbSicurezza, Qt::Key_Down);
        DigitaIn(f.txtUtente, "orvel");
        DigitaIn(f.txtPassword, password);
    };
    // The fair's name is no address: without the sender's address nothing is exported.
    Risposte({});
    DalMenu([&](frmExportazione& f) {
        f.lblFunz_Click(1);
        EXPECT_TRUE(f.txtMittente->text().isEmpty());
        digita(f, false);
        f.cmdOK->click();
    });
    // This is the sole box, so the missing sender is noticed before the confirmation and before
    // any file is delivered.
    EXPECT_EQ(mostrati, QStringList{"Inserisci l'Indirizzo E-Mail del Mittente!!"});

    mostrati.clear();
    Risposte({{kConferma, platform::vbOK}});
    DalMenu([&](frmExportazione& f) {
        f.lblFunz_Click(1);
        // The typing starts again from boxes without the refused run's values: keys add to the
        // text already there, and a second step down in the combo would not end on "Nessuna".
        digita(f, true);
        EXPECT_EQ(f.cmbSicurezza->currentText(), "Nessuna");
        Foto(f, "frmExportazione_email");
        f.cmdOK->click();
    });
    EXPECT_EQ(mostrati.last(), "Esportazione Terminata !!!") << mostrati.join("\n").toStdString();
    ASSERT_EQ(smtp.Arrivati().size(), 1);
    EXPECT_EQ(smtp.Arrivati()[0]["mail_from"].toString(), "export@orvel.example");
    EXPECT_EQ(smtp.Arrivati()[0]["from"].toString(), "PROCEDURA ORVEL - Fiera <export@orvel.example>");
    EXPECT_TRUE(smtp.Arrivati()[0]["auth"].toBool());
    EXPECT_EQ(segnate().size(), 5);

    // Stored: the settings in Email.ini, the password in a file of its own for the owner alone.
    FileINI_Email p;
    p.Load();
    EXPECT_EQ(p.Mittente, "export@orvel.example");
    EXPECT_EQ(p.Porta, QString::number(porta));
    EXPECT_EQ(p.Sicurezza, "NESSUNA");
    EXPECT_EQ(p.Utente, "orvel");
    EXPECT_EQ(p.LeggiPassword(), password);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(platform::Paths::toHost(p.NomeFilePassword())).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type; 0600 means read and write for
    // the owner and nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(Leggi(platform::Paths::toHost(p.NomeFile())).contains("S3greta"));
    // Neither the log nor a message box may carry the password, whether the send works or not.
    EXPECT_FALSE((logLines + mostrati).join("\n").contains(password));

    // Opened again the password is not shown back, and the empty box keeps it.
    db().execute("UPDATE RigheOrdiniFiera SET DaTrasferire = '0'");
    mostrati.clear();
    Risposte({{kConferma, platform::vbOK}});
    DalMenu([&](frmExportazione& f) {
        f.lblFunz_Click(1);
        EXPECT_EQ(f.txtMittente->text(), "export@orvel.example");
        EXPECT_EQ(f.txtPorta->text(), QString::number(porta));
        EXPECT_EQ(f.cmbSicurezza->currentText(), "Nessuna");
        EXPECT_EQ(f.txtUtente->text(), "orvel");
        EXPECT_TRUE(f.txtPassword->text().isEmpty());
        // The box stays empty, and the placeholder tells the user that a password is already
        // stored.
        EXPECT_FALSE(f.txtPassword->placeholderText().isEmpty());
        f.cmdOK->click();
    });
    // The server was started with a user and password, so this delivery depends on the stored one
    // having been used.
    EXPECT_EQ(mostrati.last(), "Esportazione Terminata !!!") << mostrati.join("\n").toStdString();
    EXPECT_EQ(smtp.Arrivati().size(), 2);
    EXPECT_EQ(p.LeggiPassword(), password);
}

// Makes the XML document vanish between its creation and its delivery, then answers the retry
// question once with No and once with Yes.
TEST_F(FinestraEsportazioneTest, OrdineXmlMancanteRiprovaOFerma) {
    testsupport::ScriviImpostazione("ExportPath", "C:\\XML\\");
    const QString domanda = "Errore Creazione File Ordine.xml !!! Vuoi riprovare ?";
    int esportazioni = 0;
    // Wraps the real export: it writes the document as usual and, on the first call of each pass,
    // deletes it before returning. The result still lists the files, so the loss comes to light at
    // delivery.
    frmExportazione::RegistraEsportazioneXml([&](const QString& modo, const Modulo_Export::Selezione& s) {
        auto e = Modulo_Export::EsportaOrdiniXML(modo, s);
        // The first document goes missing before the delivery looks for it.
        if (++esportazioni == 1)
            for (const QString& f : e.file) QFile::remove(f);
        return e;
    });
    const QStringList prima = segnate();
    const QString consegnato = platform::Paths::toHost("C:\\XML\\Ordine.xml");
    // No must come first: its pass expects that no Ordine.xml has been delivered and that the
    // marks are as before, and the Yes pass changes both.
    for (const int risposta : {platform::vbNo, platform::vbYes}) {
        SCOPED_TRACE(risposta);
        esportazioni = 0;
        mostrati.clear();
        // The second confirmation is there for Yes, which starts the export over. With No it stays
        // unused and is discarded when the next pass sets its own answers.
        Risposte({{kConferma, platform::vbOK}, {domanda, risposta}, {kConferma, platform::vbOK}});
        DalMenu([&](frmExportazione& f) {
            // Calls the entry's handler directly, so the XML delivery is chosen whether or not its
            // menu entry is visible.
            f.lblFunz_Click(2);
            f.cmdOK->click();
        });
        ASSERT_TRUE(mostrati.contains(domanda)) << mostrati.join("\n").toStdString();
        if (risposta == platform::vbNo) {
            // No: the export stops there, nothing delivered, nothing marked.
            EXPECT_EQ(esportazioni, 1);
            EXPECT_FALSE(QFile::exists(consegnato));
            EXPECT_EQ(segnate(), prima);
        } else {
            // Yes: the whole confirmation again, and this time the document goes.
            EXPECT_EQ(esportazioni, 2);
            EXPECT_EQ(mostrati.count(kConferma), 2);
            EXPECT_EQ(mostrati.last(), "Esportazione Terminata Correttamente");
            EXPECT_TRUE(QFile::exists(consegnato));
            EXPECT_EQ(segnate().size(), 5);
        }
        EXPECT_TRUE(fileDiLavoro().isEmpty());
    }
    // The function registered above refers to locals of this test, so the registration is run
    // again before they go out of scope.
    exchange::RegistraFinestre();
}

// Checks the menu highlight: entering an entry lights it, and moving over anything around it turns
// it off.
TEST_F(FinestraEsportazioneTest, VoceDelMenuSottoIlPuntatore) {
    const auto entra = [](QWidget* w) {
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(w, &e);
    };
    // A move needs both a local and a global position; the global one is worked out from the same
    // point, so the two agree for whichever widget is passed.
    const auto muovi = [](QWidget* w) {
        QMouseEvent m(QEvent::MouseMove, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &m);
    };
    DalMenu([&](frmExportazione& f) {
        const auto tag = [](QWidget* w) { return w->property("Tag").toString(); };
        EXPECT_EQ(f.PulsanteAcceso(), nullptr);
        for (int i : {0, 1, 5}) {
            // Each entry is lit again before every surrounding widget, because the previous move
            // has turned it off. That gives 3 entries by 5 widgets, 15 pairs, with the window
            // itself among the widgets.
            for (QWidget* fuori : std::initializer_list<QWidget*>{f.imgLogo, f.lblTop1, f.lblLeft, f.menu, &f}) {
                entra(f.lblFunz[i]);
                EXPECT_EQ(f.PulsanteAcceso(), f.lblFunz[i]) << i;
                EXPECT_EQ(tag(f.lblFunz[i]), "ON");
                muovi(fuori);
                EXPECT_EQ(f.PulsanteAcceso(), nullptr) << fuori->objectName().toStdString();
                EXPECT_EQ(tag(f.lblFunz[i]), "OFF");
            }
        }
        // With the panel shown the menu does not react.
        f.lblFunz_Click(0);
        entra(f.lblFunz[1]);
        EXPECT_EQ(f.PulsanteAcceso(), nullptr);
        EXPECT_EQ(tag(f.lblFunz[1]), "OFF");
    });
}
