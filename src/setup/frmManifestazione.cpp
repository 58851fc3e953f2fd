/*
 * Lays out a modal editor for one fair and keeps what the operator enters until the caller reads
 * it back. Form_Load turns the Manif members into field contents, Command1_Click maintains the
 * grid through a nested company dialog, and cmdOK_Click checks the lot before it copies the grid
 * into tabella_ and overwrites those same Manif members. The row getters read tabella_ through
 * Voce and not the live grid, so they yield nothing before a confirmation. DataVuota is the shared
 * marker by which the date helpers tell a blank field from a real date.
 */
#include "setup/frmManifestazione.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "base/ModuloFinestre.h"
#include "setup/ModuloManifestazioni.h"
#include "setup/frmAziendaManif.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

QDateEdit* CampoData(const QString& nome, QWidget* padre) {
    auto* d = new QDateEdit(padre);
    d->setObjectName(nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    // The lowest date stands for "no date" and shows as a blank.
    d->setMinimumDate(frmManifestazione::DataVuota());
    // A single space is needed here, because Qt switches the special text off when it is empty and
    // would then show the minimum date itself.
    d->setSpecialValueText(QStringLiteral(" "));
    return d;
}

// ddmmyyyy as the caller hands a stored date over; an invalid date when it is no date.
QDate DaGiornoMeseAnno(const QString& testo) {
    // The text is split by position: "15032024" gives day 15, month 3 and year 2024. Any other
    // length, including an empty text, counts as no date.
    if (testo.size() != 8) return {};
    bool g = false, m = false, a = false;
    const QDate d(testo.mid(4, 4).toInt(&a), testo.mid(2, 2).toInt(&m), testo.left(2).toInt(&g));
    // The flags catch pieces that are not numbers. An impossible day such as "31022024" passes
    // them, but QDate itself comes out invalid.
    return g && m && a ? d : QDate();
}

// A QDateEdit holds a valid date even when it looks blank, so validity alone cannot tell whether
// the operator entered one.
bool HaData(const QDateEdit* campo) {
    return campo->date().isValid() && campo->date() != frmManifestazione::DataVuota();
}

// QDateEdit ignores an invalid date and keeps its old one, so without this mapping the field would
// go on showing the day that Form_Load put there first.
void MostraData(QDateEdit* campo, const QDate& data) {
    campo->setDate(data.isValid() ? data : frmManifestazione::DataVuota());
}

// Being void, it lets a check in cmdOK_Click show its message and leave in a single return
// statement.
void Avviso(const QString& testo) {
    Msg::Messaggio(testo);
}

}  // namespace

// This is also the lower limit that QDateEdit has by default. CampoData, HaData and MostraData
// must agree on it, otherwise a blank field would pass for a real date.
QDate frmManifestazione::DataVuota() {
    return QDate(1752, 9, 14);
}

// Builds and wires the widgets but loads no data; that is left to Form_Load. The widgets belong to
// the dialog, which deletes them.
frmManifestazione::frmManifestazione(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmManifestazione"));
    setWindowTitle(QStringLiteral("Manifestazione"));
    auto* griglia = new QGridLayout(this);

    lblTitolo = frame::EtichettaTitolo(this, QStringLiteral("    Manifestazione"));
    griglia->addWidget(lblTitolo, 0, 0, 1, 4);

    txtManifestazione = new QLineEdit(this);
    txtManifestazione->setObjectName(QStringLiteral("txtManifestazione"));
    txtManifestazione->setMaxLength(50);
    lblManifestazione = frame::Etichetta(this, QStringLiteral("lblManifestazione"),
                                         QStringLiteral("Manifestazione"), txtManifestazione);
    txtSigla = new QLineEdit(this);
    txtSigla->setObjectName(QStringLiteral("txtSigla"));
    txtSigla->setMaxLength(2);
    lblSigla =
        frame::Etichetta(this, QStringLiteral("lblSigla"), QStringLiteral("Sigla Manifestazione"), txtSigla);
    txtData = CampoData(QStringLiteral("txtData"), this);
    lblData = frame::Etichetta(this, QStringLiteral("lblData"), QStringLiteral("Data Inizio"), txtData);
    txtScadenza = CampoData(QStringLiteral("txtScadenza"), this);
    lblScadenza =
        frame::Etichetta(this, QStringLiteral("lblScadenza"), QStringLiteral("Data Scadenza"), txtScadenza);
    chkOffertaPerLinea = new QCheckBox(QStringLiteral("Elaborazione di un Offerta per Linea"), this);
    chkOffertaPerLinea->setObjectName(QStringLiteral("chkOffertaPerLinea"));
    chkOffertaPerLinea->setChecked(true);
    chkClientiDiversi = new QCheckBox(QStringLiteral("Classificazione dei Clienti  per Linea"), this);
    chkClientiDiversi->setObjectName(QStringLiteral("chkClientiDiversi"));
    chkClientiDiversi->setAccessibleName(QStringLiteral("Classificazione dei Clienti per Linea"));

    griglia->addWidget(lblManifestazione, 1, 0);
    griglia->addWidget(txtManifestazione, 1, 1, 1, 3);
    griglia->addWidget(lblSigla, 2, 0);
    griglia->addWidget(txtSigla, 2, 1);
    griglia->addWidget(lblData, 3, 0);
    griglia->addWidget(txtData, 3, 1);
    griglia->addWidget(lblScadenza, 3, 2);
    griglia->addWidget(txtScadenza, 3, 3);
    griglia->addWidget(chkOffertaPerLinea, 4, 0, 1, 4);
    griglia->addWidget(chkClientiDiversi, 5, 0, 1, 4);

    Griglia = new QTableWidget(0, 6, this);
    Griglia->setObjectName(QStringLiteral("Griglia"));
    // The operator cannot type into the cells, so changes made on screen go through Command1_Click
    // and its duplicate checks.
    Griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    Griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next control instead of walking through the cells.
    Griglia->setTabKeyNavigation(false);
    Griglia->verticalHeader()->setVisible(false);
    lblGriglia = frame::Etichetta(this, QStringLiteral("lblGriglia"),
                                  QStringLiteral("Aziende Gestite nella Manifestazione"), Griglia);
    griglia->addWidget(lblGriglia, 6, 0, 1, 4);
    griglia->addWidget(Griglia, 7, 0, 1, 4);

    auto* righe = new QHBoxLayout();
    const char* comandi[] = {"Aggiungi", "Modifica", "Elimina"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(comandi[i]), this);
        Command1[i]->setObjectName(frame::NomeElemento(QStringLiteral("Command1"), i));
        // The index is captured by value because the loop variable is gone by the time of a click.
        // Command1_Click reads it as 0 add, 1 change, 2 delete.
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        righe->addWidget(Command1[i]);
    }
    righe->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("Conferma"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    righe->addWidget(cmdOK);
    righe->addWidget(cmdCancel);
    griglia->addLayout(righe, 8, 0, 1, 4);

    // Customers per line only where offers are per line.
    connect(chkClientiDiversi, &QCheckBox::toggled, this, [this](bool on) {
        if (on) chkOffertaPerLinea->setChecked(true);
    });
    // The other half of the rule: dropping offers per line also drops customers per line. The two
    // handlers cannot chase each other, since toggled is emitted only when the state really
    // changes.
    connect(chkOffertaPerLinea, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) chkClientiDiversi->setChecked(false);
    });
    // textEdited reports typing but not setText, so the correction below does not call this
    // handler again.
    connect(txtSigla, &QLineEdit::textEdited, this, [this](const QString& testo) {
        const QString maiuscolo = testo.toUpper();
        if (maiuscolo == testo) return;
        // setText moves the cursor to the end, which would disturb typing in front of an existing
        // letter.
        const int cursore = txtSigla->cursorPosition();
        txtSigla->setText(maiuscolo);
        txtSigla->setCursorPosition(cursore);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(760, 520);
}

// Must run after the caller has set the Manif members and before it calls AggiungiRiga, because it
// empties the grid.
void frmManifestazione::Form_Load() {
    // Voce checks this count, so -1 hides any rows that tabella_ still holds from an earlier
    // confirmation.
    UserDataCount = -1;
    const QDate oggi = platform::Clock::instance().today();
    txtData->setDate(oggi);
    txtScadenza->setDate(oggi.addDays(2));

    Griglia->clearContents();
    Griglia->setRowCount(0);
    const char* intestazioni[] = {"Azienda", "Descrizione Azienda", "Linea", "Descrizione Linea",
                                  "Listino", "Descrizione Listino"};
    const int larghezze[] = {7, 15, 4, 15, 8, 30};
    const QFontMetrics metriche(Griglia->font());
    // Each column holds its values and its heading whole; the last one takes what is left, so no
    // column hides behind the scroll bar.
    Griglia->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 6; ++c) {
        Griglia->setHorizontalHeaderItem(
            c, new QTableWidgetItem(ModuleMain::Traduci(QString::fromLatin1(intestazioni[c])).trimmed()));
        // The widths are counted in characters and measured as a run of the wide letter Q. Column
        // 2 needs room for four of them or for its heading, whichever is larger; the last column
        // asks for its heading alone.
        const int valori = c == 5 ? 0 : metriche.horizontalAdvance(QString(larghezze[c], QLatin1Char('Q')));
        Griglia->setColumnWidth(c, std::max(valori, Griglia->horizontalHeader()->sectionSizeHint(c)));
    }
    // With no current row, Modifica and Elimina do nothing until the operator picks one.
    Griglia->setCurrentCell(-1, -1);

    if (!ManifNuova) {
        txtManifestazione->setText(ManifDescrizione);
        const QDate inizio = DaGiornoMeseAnno(ManifDataInizio);
        MostraData(txtData, inizio);
        const QDate scadenza = DaGiornoMeseAnno(ManifScadenza);
        // A missing expiry falls back to the start plus two days: start "10052024" without an
        // expiry shows 12/05/2024. If both are missing the field stays blank, and cmdOK_Click then
        // asks for a date.
        MostraData(txtScadenza, scadenza.isValid() ? scadenza
                                : inizio.isValid() ? inizio.addDays(2)
                                                   : QDate());
        txtSigla->setText(ManifSigla);
        chkOffertaPerLinea->setChecked(ManifOffertaPerLinea);
        // Set after the offer option so that the toggled handlers settle a conflicting pair:
        // offers off with customers on ends with both on.
        chkClientiDiversi->setChecked(ManifClientiDiversi);
    }
    ModuleMain::ImpostaForm(this);
}

// The values must stay in the order of the Colonna enum. Nothing is checked for duplicates here;
// rows from the caller are taken as they come, and Command1_Click does its own checks first.
void frmManifestazione::AggiungiRiga(const QString& azienda, const QString& ragioneSociale,
                                     const QString& linea, const QString& descrizioneLinea,
                                     const QString& collezione, const QString& descrizione) {
    const int r = Griglia->rowCount();
    Griglia->insertRow(r);
    const QString valori[] = {azienda, ragioneSociale, linea, descrizioneLinea, collezione, descrizione};
    for (int c = 0; c < 6; ++c) Griglia->setItem(r, c, new QTableWidgetItem(valori[c]));
}

// A cell without an item reads as empty text, so callers need no null check.
QString frmManifestazione::Cella(int riga, int colonna) const {
    const QTableWidgetItem* item = Griglia->item(riga, colonna);
    return item ? item->text() : QString();
}

// Add and change share one path: the nested dialog supplies a participant, which then replaces the
// row with the same codes or is appended. Delete asks for confirmation and finishes early.
void frmManifestazione::Command1_Click(int indice) {
    const int corrente = Griglia->currentRow();
    if (indice != 0 && corrente < 0) return;
    if (indice == 2) {
        if (Msg::Messaggio(QStringLiteral("Confermi eliminazione ?"), platform::vbYesNo) == platform::vbYes) {
            Griglia->removeRow(corrente);
            // Qt may make a neighbour current after a removal; clearing it keeps a second click on
            // Elimina from taking a row the operator did not choose.
            Griglia->setCurrentCell(-1, -1);
        }
        return;
    }
    if (gApplicazione->Aziende().Count() == 0) {
        Msg::Messaggio(QStringLiteral("Nessuna Azienda memorizzata sul Sistema!"));
        return;
    }
    frmAziendaManif dialogo(this);
    if (indice == 1) {
        dialogo.MyCmbAzienda = Cella(corrente, ColAzienda);
        dialogo.MyCmbLinea = Cella(corrente, ColLinea);
        dialogo.MytxtCollezione = Cella(corrente, ColCollezione);
        dialogo.MytxtDescrColl = Cella(corrente, ColDescrizione);
        dialogo.BloccaChiave(true);
    }
    if (!dialogo.Form_Load()) return;
    // A dialog accepted without a company in its list counts as cancelled, and the grid stays as
    // it was.
    if (ModuloFinestre::EseguiModale(dialogo) != QDialog::Accepted || dialogo.MyCmbAziendaListIndex == -1)
        return;

    // The chosen text is a two-character code, a separator and the name: "01 Azienda" gives "01"
    // and, from position 3, "Azienda".
    const QString azienda = dialogo.MyCmbAzienda.left(2);
    const QString ragioneSociale = dialogo.MyCmbAzienda.mid(3);
    // Without a line the code is two blanks. The comparison below trims, so this equals an empty
    // line cell.
    QString linea = QStringLiteral("  ");
    QString descrizioneLinea(30, QLatin1Char(' '));
    if (dialogo.MyCmbLineaListIndex != -1) {
        // Trimming first places the cut correctly for short codes: "A Sport" is cut at position 2
        // and "AB Sport" at position 3, both leaving "Sport".
        linea = dialogo.MyCmbLinea.left(2).trimmed();
        descrizioneLinea = dialogo.MyCmbLinea.mid(linea.size() + 1);
    }
    const QString collezione = dialogo.MytxtCollezione.trimmed();
    const QString descrizione = dialogo.MytxtDescrColl.trimmed();

    // Codes compare as the configuration database keys them: trimmed, without regard to case.
    const auto uguale = [](const QString& a, const QString& b) {
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    // A collection of a company belongs to one line. If company 01 has collection X1 on line A,
    // adding X1 on line B is refused, while adding it on line A again goes on to the search below.
    if (indice == 0) {
        for (int r = 0; r < Griglia->rowCount(); ++r) {
            if (uguale(Cella(r, ColAzienda), azienda) && uguale(Cella(r, ColCollezione), collezione) &&
                !uguale(Cella(r, ColLinea), linea)) {
                Msg::Messaggio(QStringLiteral("Una collezione deve essere abbinata solo ad una Linea !!"));
                return;
            }
        }
    }
    // The row is found by its three codes and not by the selection, so adding a participant that
    // is already listed updates its row instead of creating a duplicate.
    int riga = -1;
    for (int r = 0; r < Griglia->rowCount() && riga < 0; ++r)
        if (uguale(Cella(r, ColAzienda), azienda) && uguale(Cella(r, ColLinea), linea) &&
            uguale(Cella(r, ColCollezione), collezione))
            riga = r;
    if (riga < 0) {
        AggiungiRiga(azienda, ragioneSociale, linea, descrizioneLinea, collezione, descrizione);
        return;
    }
    const QString valori[] = {azienda, ragioneSociale, linea, descrizioneLinea, collezione, descrizione};
    for (int c = 0; c < 6; ++c) Griglia->setItem(riga, c, new QTableWidgetItem(valori[c]));
}

// Each failed check shows its message and leaves the dialog open. The Manif members and tabella_
// are written after the last check, so a refusal leaves them untouched.
void frmManifestazione::cmdOK_Click() {
    if (txtManifestazione->text().trimmed().isEmpty())
        return Avviso(QStringLiteral("Manifestazione Obbligatoria !!!"));
    if (!HaData(txtData)) return Avviso(QStringLiteral("Data Inizio Manifestazione Obbligatoria !!!"));
    if (!HaData(txtScadenza)) return Avviso(QStringLiteral("Data Scadenza Manifestazione Obbligatoria !!!"));
    // Only a negative distance is refused, so a fair may start and expire on the same day.
    if (txtData->date().daysTo(txtScadenza->date()) < 0)
        return Avviso(QStringLiteral("Data Scadenza Manifestazione minore della Data di Inizio !!!"));
    if (txtSigla->text().trimmed().isEmpty())
        return Avviso(QStringLiteral("Sigla Manifestazione Obbligatoria !!!"));

    const QString inizio = txtData->date().toString(QStringLiteral("yyyyMMdd"));
    if (ManifNuova && gApplicazione->Manifestazioni().Count() >= 1) {
        // A new fair starts after the active one; without an active fair there is nothing to compare.
        std::shared_ptr<Manifestazione> attiva;
        try {
            attiva = gApplicazione->Manifestazione();
        } catch (const std::exception&) {
            // Without the application object no fair is active.
        }
        if (attiva) {
            // Dates written as yyyymmdd compare correctly as numbers. With an active fair at
            // 20240510, a new one at 20240508 is refused as earlier, 20240510 as the same date,
            // and 20240511 passes. A start date that is no number becomes 0 and blocks nothing.
            const int suo = attiva->DataInizio.trimmed().toInt();
            const int nostro = inizio.toInt();
            if (suo >= nostro) {
                Avviso(
                    suo > nostro
                        ? QStringLiteral("La Data Manifestazione e' inferiore a quella di una Manifestazione "
                                         "gia' esistente !!!")
                        : QStringLiteral("Esiste gia' una Manifestazione con questa data !!!"));
                platform::Ui::messageBox(attiva->descrizione + QLatin1Char('\r') +
                                             ModuloManifestazioni::DataMostrata(attiva->DataInizio),
                                         platform::vbOKOnly + platform::vbSystemModal,
                                         frame::TitoloProgramma());
                return;
            }
        }
    }

    // After the loop below this equals the size of tabella_. An empty grid leaves it at 0, for
    // which the getters still return empty text.
    UserDataCount = Griglia->rowCount();
    if (UserDataCount < 1) return Avviso(QStringLiteral("Inserire almeno un Listino !!!"));
    tabella_.clear();
    for (int r = 0; r < UserDataCount; ++r) {
        std::array<QString, 6> riga;
        for (int c = 0; c < 6; ++c) riga[c] = Cella(r, c);
        tabella_.push_back(riga);
    }
    ManifDescrizione = txtManifestazione->text().trimmed();
    // The member came in as ddmmyyyy and now holds yyyymmdd. Before Form_Load runs again in change
    // mode the caller must set it anew, because "20240510" would be read as month 24 and shown
    // blank.
    ManifDataInizio = inizio;
    ManifScadenza = txtScadenza->date().toString(QStringLiteral("yyyyMMdd"));
    ManifSigla = txtSigla->text().trimmed();
    ManifOffertaPerLinea = chkOffertaPerLinea->isChecked();
    ManifClientiDiversi = chkClientiDiversi->isChecked();
    accept();
}

void frmManifestazione::cmdCancel_Click() {
    ManifDescrizione.clear();
    ManifDataInizio.clear();
    UserDataCount = -1;
    // The qualified call is essential: a plain reject() would reach the override below, which
    // calls this method again without end.
    QDialog::reject();
}

void frmManifestazione::reject() {
    // Closing the window any other way must not hand back the values the caller preset.
    cmdCancel_Click();
}

// Rows are numbered from 1, so i = 1 reads tabella_[0]. Both limits matter: after a cancel the
// count is -1 although older rows may remain in the vector.
QString frmManifestazione::Voce(int i, int colonna) const {
    if (i < 1 || i > UserDataCount || i > int(tabella_.size())) return {};
    return tabella_[i - 1][colonna];
}

QString frmManifestazione::AziendaManifestazioneCollezione(int i) const {
    return Voce(i, ColCollezione);
}
QString frmManifestazione::AziendaManifestazioneCodice(int i) const {
    return Voce(i, ColAzienda);
}
QString frmManifestazione::AziendaManifestazioneLinea(int i) const {
    return Voce(i, ColLinea);
}
QString frmManifestazione::AziendaManifestazioneDescrizione(int i) const {
    return Voce(i, ColDescrizione);
}

void frmManifestazione::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
