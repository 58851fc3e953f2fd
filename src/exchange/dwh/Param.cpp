/*
 * Asks the user for the transfer parameters and then starts the warehouse update.
 * AvviaAggiornamentoDwh clears the run's flags, has Form_Load fill the window from the parameter
 * file and ask the host for its seasons, shows the window, and on confirmation opens Attesa for
 * the run. Window and caller speak through the globals of DwhNT: ParamAnnullato stays true until
 * the window is confirmed, while RicaricaTutto and SoloListini carry the kind of run. Form_Load
 * has to come before the window is shown, and when it answers false the window is not shown at
 * all.
 */
#include "exchange/dwh/Param.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/dwh/Attesa.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/ParametriDwh.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <memory>

namespace {

// Name of the dynamic property in which Campo leaves a field's character class for eventFilter to
// read back.
const char kCaratteri[] = "caratteri";

}  // namespace

// Builds one entry field that accepts only the characters of the class caratteri, such as "[0-9]",
// up to lunghezza of them. The same class serves twice: repeated in the validator for the whole
// text, and as a property for the key-by-key check in eventFilter. With avanza set, filling the
// field moves the focus on.
QLineEdit* Param::Campo(const QString& nome, const QString& caratteri, int lunghezza, bool avanza) {
    auto* c = frame::Controllo<QLineEdit>(this, nome, nome);
    // The validator also holds pasted text to the field's characters.
    c->setValidator(new QRegularExpressionValidator(QRegularExpression(caratteri + QLatin1Char('*')), c));
    c->setProperty(kCaratteri, caratteri);
    c->setMaxLength(lunghezza);
    c->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText, so filling the fields in
    // Form_Load does not move the focus.
    if (avanza)
        connect(c, &QLineEdit::textEdited, this, [this, c](const QString& t) {
            // Moves on only when the field is full and the cursor stands at its end: in a field of
            // 7, the seventh digit typed last advances, while a digit corrected in the middle
            // leaves the focus where it is.
            if (t.size() < c->maxLength() || c->cursorPosition() < c->maxLength()) return;
            // As Tab would: the next control of the chain that takes the focus.
            for (QWidget* w = c->nextInFocusChain(); w && w != c; w = w->nextInFocusChain())
                if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                    !w->focusProxy() && isAncestorOf(w)) {
                    w->setFocus(Qt::TabFocusReason);
                    return;
                }
        });
    return c;
}

// Refuses a wrong character with a beep before the field sees it; the validator alone would drop
// it without a sound. Navigation keys, control characters and Ctrl or Alt combinations go through,
// so shortcuts such as paste keep working and what they insert is left to the validator.
bool Param::eventFilter(QObject* o, QEvent* e) {
    auto* c = qobject_cast<QLineEdit*>(o);
    if (c && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (!frame::TastoDiNavigazione(k) && t.size() == 1 && t[0] >= u' ' && t[0] != QChar(0x7f) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !QRegularExpression(QStringLiteral("^") + c->property(kCaratteri).toString() + QStringLiteral("$"))
                 .match(t)
                 .hasMatch()) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

Param::Param(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Param"));
    setWindowTitle(QStringLiteral("Parametri per DataWareHouse"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame::EtichettaTitolo(this, QStringLiteral("    Parametri per DataWareHouse")));
    auto* f = new QFormLayout;
    v->addLayout(f);
    IndirizzoIP = Campo(QStringLiteral("IndirizzoIP"), QStringLiteral("[0-9.]"), 30, false);
    f->addRow(
        frame::Etichetta(this, QStringLiteral("Label2"), QStringLiteral("Indirizzo IP Host"), IndirizzoIP),
        IndirizzoIP);
    Ditta = Campo(QStringLiteral("Ditta"), QStringLiteral("[0-9]"), 3, true);
    f->addRow(QStringLiteral("Ditta"), Ditta);
    DbName = new QLabel(this);
    DbName->setObjectName(QStringLiteral("DbName"));
    f->addRow(QStringLiteral("Locazione Database :"), DbName);
    Command1 = frame::Pulsante(this, QStringLiteral("Command1"), QStringLiteral("Cambia Directory"));
    f->addRow(QString(), Command1);
    Combo1 =
        frame::Controllo<QComboBox>(this, QStringLiteral("Combo1"), QStringLiteral("Stagione di Inizio"));
    f->addRow(QStringLiteral("Stagione di Inizio"), Combo1);
    // Letters typed in lower case are taken in upper case by the field's own rule.
    Stagione = Campo(QStringLiteral("Stagione"), QStringLiteral("[A-Za-z0-9]"), 4, true);
    // setText raises no textEdited, so the correction does not call this slot again.
    connect(Stagione, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) Stagione->setText(t.toUpper());
    });
    f->addRow(QStringLiteral("Stagione di inizio"), Stagione);
    c_clienteda = Campo(QStringLiteral("c_clienteda"), QStringLiteral("[0-9]"), 7, true);
    c_clientea = Campo(QStringLiteral("c_clientea"), QStringLiteral("[0-9]"), 7, true);
    f->addRow(QStringLiteral("Clienti da aggiornare : Da"), c_clienteda);
    f->addRow(QStringLiteral("A"), c_clientea);
    C_Da = Campo(QStringLiteral("C_Da"), QStringLiteral("[0-9]"), 6, true);
    f->addRow(QStringLiteral("Data di riferimento (GGMMAA)"), C_Da);
    esercizio = Campo(QStringLiteral("esercizio"), QStringLiteral("[0-9]"), 3, false);
    f->addRow(QStringLiteral("Bilancio di verifica Esercizio"), esercizio);
    // These four are hidden, so the walk in Campo, which takes visible controls only, passes them
    // over.
    C_A = Campo(QStringLiteral("C_A"), QStringLiteral("[0-9]"), 6, true);
    f_clienteda = Campo(QStringLiteral("f_clienteda"), QStringLiteral("[0-9]"), 7, true);
    f_clientea = Campo(QStringLiteral("f_clientea"), QStringLiteral("[0-9]"), 7, true);
    f_a = Campo(QStringLiteral("f_a"), QStringLiteral("[0-9]"), 6, true);
    for (QLineEdit* c : {C_A, f_clienteda, f_clientea, f_a}) c->hide();
    chkListini = frame::Controllo<QCheckBox>(this, QStringLiteral("chkListini"));
    chkListini->setText(QStringLiteral("Aggiorna solo i Listini"));
    AZZERADWH = frame::Controllo<QCheckBox>(this, QStringLiteral("AZZERADWH"));
    AZZERADWH->setText(QStringLiteral("Reinizializzazione DATAWAREHOUSE"));
    Default = frame::Controllo<QCheckBox>(this, QStringLiteral("Default"));
    Default->setText(QStringLiteral("Memorizza questi Parametri come DEFAULT"));
    lblAvviso = new QLabel(this);
    lblAvviso->setObjectName(QStringLiteral("lblAvviso"));
    for (QWidget* w : {static_cast<QWidget*>(chkListini), static_cast<QWidget*>(AZZERADWH),
                       static_cast<QWidget*>(Default), static_cast<QWidget*>(lblAvviso)})
        v->addWidget(w);
    auto* b = new QHBoxLayout;
    Command3 = frame::Pulsante(this, QStringLiteral("Command3"), QStringLiteral("Conferma"));
    Command2 = frame::Pulsante(this, QStringLiteral("Command2"), QStringLiteral("Chiudi"));
    b->addStretch();
    b->addWidget(Command3);
    b->addWidget(Command2);
    v->addLayout(b);
    // Reload-all and lists-only exclude each other, though both may be left unticked. clicked is
    // raised by the user and not by setChecked, so the two slots do not set each other off.
    connect(AZZERADWH, &QCheckBox::clicked, this, [this](bool on) {
        if (on) chkListini->setChecked(false);
    });
    connect(chkListini, &QCheckBox::clicked, this, [this](bool on) {
        if (on) AZZERADWH->setChecked(false);
    });
    // The picked entry is copied into Stagione, the field that Command3_Click reads; the list
    // itself is not read on confirmation.
    connect(Combo1, &QComboBox::activated, this,
            [this](int) { Stagione->setText(Combo1->currentText().left(5).trimmed()); });
    connect(Command1, &QPushButton::clicked, this, &Param::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Param::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the window and fetches the season list. False means that the window must not open, after a
// refused parameter or a failed disconnection; a host that can't be reached or doesn't answer the
// query still gives true, because the season can be typed by hand.
bool Param::Form_Load() {
    using namespace DwhNT;
    // Set before anything can fail, so that Chiudi, or closing the window in another way, counts
    // as cancelled. Only Command3_Click clears it.
    ParamAnnullato = true;
    ParametriDwh = {};
    LeggiParametriDwh();
    // The fixed-width values are held blank-padded; without trimmed the blanks would fill the
    // fields up to their maximum length and be in the way of typing.
    DbName->setText(ParametriDwh.CartellaDwh.trimmed());
    Ditta->setText(ParametriDwh.Ditta.trimmed());
    IndirizzoIP->setText(ParametriDwh.IndirizzoIP.trimmed());
    Stagione->setText(ParametriDwh.Stagione.trimmed());
    c_clienteda->setText(ParametriDwh.c_clienteda.trimmed());
    c_clientea->setText(ParametriDwh.c_clientea.trimmed());
    C_Da->setText(ParametriDwh.C_Da.trimmed());
    esercizio->setText(ParametriDwh.esercizio.trimmed());
    // AvviaAggiornamentoDwh has just set RicaricaTutto to false, so true here comes from reading
    // the parameters. It is kept apart from the box because the user can untick the box, and
    // Command3_Click needs to know of it even then.
    marcatore_ = RicaricaTutto;
    if (RicaricaTutto) {
        AZZERADWH->setChecked(true);
        lblAvviso->setText(
            QStringLiteral("Il DataWareHouse richiede la reinizializzazione: l'ultimo caricamento "
                           "non si e' concluso correttamente."));
    }
    ModuleMain::ImpostaForm(this);
    // Nothing goes to the host, not even the season query, while a field the window takes from the
    // file as it is would be refused by the run: the user mends the file, not the window.
    const QString campo = CampoNonValidoDwh(true);
    if (!campo.isEmpty()) {
        frame::Log(QStringLiteral("Param"), QStringLiteral("Form_Load"),
                   QStringLiteral("Valore non valido per %1 nel file di parametri").arg(campo));
        Msg::Messaggio(ParametriDwhNonValidi(true), 0);
        return false;
    }
    LineaHost linea(TempiDwh());
    // A host that keeps the query waiting gets the wait window, drawn and live, whose button ends
    // the wait as a failed query.
    std::unique_ptr<Attesa> attesa;
    // The window is made on the first call, which comes after a slice of up to 250 ms without an
    // answer, so a quick host never makes it flash up. Later calls only keep it alive.
    linea.impostaInAttesa([&attesa] {
        if (!attesa) {
            attesa = std::make_unique<Attesa>();
            attesa->MostraAttesa(
                ModuleMain::TraduciTesto(QStringLiteral("Richiesta delle Stagioni al host in corso !!")));
        }
        attesa->Vivi();
    });
    // Without a wait window there is no button to press, so the answer is false until the first
    // slice has passed.
    linea.impostaInterruzione([&attesa] { return attesa && attesa->Interrotta(); });
    // Ends the waiting on each path that goes on past the connection attempt. The callbacks are
    // taken out first: they hold attesa by reference, and a late call would open a new window
    // after this one has gone.
    auto fineAttesa = [&] {
        linea.impostaInAttesa({});
        linea.impostaInterruzione({});
        if (attesa) attesa->Chiudi();
        attesa.reset();
    };
    // An interruption is kept out of the branch below, because the user who ended the wait should
    // not be told that the host failed.
    const int connesso = linea.connetti(ParametriDwh.IndirizzoIP.trimmed(), PortaDwh());
    if (connesso != 0 && connesso != LineaHost::kInterrotta) {
        // No season list, as from a silent host: the window opens and the season is typed.
        fineAttesa();
        frame::Log(QStringLiteral("Param"), QStringLiteral("Form_Load"),
                   QStringLiteral("ERRORE SOCKETCONNECT: %1").arg(connesso));
        Msg::Messaggio(connesso == LineaHost::kRifiutata
                           ? QStringLiteral("Il host rifiuta il collegamento: elenco delle Stagioni non "
                                            "ricevuto, indicare la Stagione.")
                           : connesso == LineaHost::kTempoScaduto
                                 ? QStringLiteral("Il host non risponde al collegamento: elenco delle "
                                                  "Stagioni non ricevuto, indicare la Stagione.")
                                 : QStringLiteral("Collegamento con il host non riuscito: elenco delle "
                                                  "Stagioni non ricevuto, indicare la Stagione."),
                       48);
        return true;
    }
    QStringList voci;
    // The query is sent only on an open connection; after an interrupted connetti the && stops
    // here and elenco is false.
    const bool elenco = connesso == 0 &&
                        EseguiQueryRemota(linea, ParametriDwh.Ditta, QString::fromLatin1(kQueryStagioni), &voci);
    // Read before fineAttesa, which destroys the window that knows the answer.
    const bool interrotta = attesa && attesa->Interrotta();
    fineAttesa();
    // Adding entries raises no activated signal, so Stagione keeps the season from the file until
    // the user picks another.
    Combo1->addItems(voci);
    // Only kInterrotta can still be here, since the other failures returned above. There is no
    // open line to disconnect.
    if (connesso != 0) {
        frame::Log(QStringLiteral("Param"), QStringLiteral("Form_Load"),
                   QStringLiteral("Collegamento con il host: attesa interrotta dall'utente"));
        Msg::Messaggio(QStringLiteral("Elenco delle Stagioni non ricevuto dal host: indicare la Stagione."), 48);
        return true;
    }
    if (!elenco) {
        // The window still opens: the season can be typed.
        frame::Log(
            QStringLiteral("Param"), QStringLiteral("Form_Load"),
            interrotta
                ? QStringLiteral("Elenco delle stagioni non ricevuto dal host: attesa interrotta dall'utente")
                : QStringLiteral("Elenco delle stagioni non ricevuto dal host"));
        Msg::Messaggio(QStringLiteral("Elenco delle Stagioni non ricevuto dal host: indicare la Stagione."), 48);
    }
    // Reached with or without a list, since the connection was made in both cases. disconnetti
    // answers non-zero only when the line no longer holds a socket.
    const int chiuso = linea.disconnetti();
    if (chiuso != 0) {
        Msg::Messaggio(ModuleMain::TraduciTesto(QStringLiteral("ERRORE SOCKETDISCONNECT:")) +
                           QStringLiteral(" ") + QString::number(chiuso),
                       0);
        return false;
    }
    return true;
}

void Param::Command1_Click() {
    const auto scelta = platform::Ui::browseFolder(QStringLiteral("Scegli directory destinazione"));
    // A cancelled choice leaves the folder as it was.
    if (!scelta || scelta->trimmed().isEmpty()) return;
    // Stored at once, without waiting for Conferma, and in Windows form, because
    // AvviaAggiornamentoDwh later adds "\kalmir.mdb" to it.
    DwhNT::ParametriDwh.CartellaDwh = platform::Paths::toWindows(scelta->trimmed());
    DbName->setText(DwhNT::ParametriDwh.CartellaDwh);
}

void Param::Command3_Click() {
    using namespace DwhNT;
    // Leaves before ParamAnnullato is cleared: the window stays open, and closing it afterwards
    // still counts as cancelled.
    if (Stagione->text().trimmed().isEmpty()) {
        Msg::Messaggio(QStringLiteral("Indicare la Stagione !!"), 4096);
        return;
    }
    ParamAnnullato = false;
    // Ticked lists-only wins. Otherwise a standing reload marker gives reload-all even with the box
    // unticked: a run that does not reload would delete the marker and leave the gap unfilled.
    SoloListini = chkListini->isChecked();
    // With the marker standing and both boxes unticked this gives true; with lists-only ticked it
    // gives false, whatever the marker says.
    RicaricaTutto = !SoloListini && (AZZERADWH->isChecked() || marcatore_);
    // Brought back to the field's fixed width of 4: "24" is stored as "24" followed by two blanks.
    ParametriDwh.Stagione = Stagione->text().trimmed().left(4).leftJustified(4, QLatin1Char(' '));
    accept();
}

namespace DwhNT {

// Entry point of the update. Each early return leaves before Attesa is created, so nothing of the
// run has started when the parameter file is missing, Form_Load refuses or the user cancels.
void AvviaAggiornamentoDwh() {
    if (!QFileInfo::exists(PercorsoParametriDwh())) {
        Msg::Messaggio(QStringLiteral("Attenzione File di Parametri per DataWareHouse non Trovato !!"), 4096);
        return;
    }
    // These are globals and would keep the values of an earlier run in the same session. They are
    // cleared before Form_Load, which takes a true RicaricaTutto as the sign of an unfinished
    // load.
    RicaricaTutto = SoloListini = ErroreDWX010 = false;
    // The program reads every number with the decimal comma and the point between thousands
    // itself, so the machine's regional settings need no check.
    Param p;
    if (!p.Form_Load()) return;
    ModuloFinestre::EseguiModale(p);
    // Tests the flag that Command3_Click clears, so the result of the modal call is not needed.
    if (ParamAnnullato) return;
    // Built only now, because the user may have changed the folder in the window: "c:\dati" gives
    // "c:\dati\kalmir.mdb".
    DatabaseDwh = ParametriDwh.CartellaDwh.trimmed() + QStringLiteral("\\kalmir.mdb");
    // The run, the log window and the closing all happen inside the wait window.
    Attesa attesa;
    // Prepared before it is shown, in the same order as Param above.
    attesa.Form_Load();
    ModuloFinestre::EseguiModale(attesa);
}

}  // namespace DwhNT
