/*
 * Shows fifteen footer texts on three pages of five boxes and writes them back to gParametriStampa
 * only on confirmation. Mostra builds the dialog, calls Form_Load to fill the boxes, then runs it
 * modally. One index joins the parts: kProprieta[i], caricati_[i] and txtPiePagina[i] stand for
 * the same text, on page i / 5 and in language i % 5. cmdOK_Click compares the boxes with the
 * copies Form_Load took, so it must not run before it: with nothing loaded it would write fifteen
 * empty texts.
 */
#include "setup/frmPiePagina.h"

#include "base/ModuloFinestre.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "model/CORVEL.h"
#include "model/Globals.h"

#include <QApplication>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using P = ParametriStampa;

// Box i's property: five languages of the standard set, then of Bis1, then of Bis2.
QString P::*const kProprieta[frmPiePagina::kTesti] = {
    &P::PieDiPaginaIta,     &P::PieDiPaginaIng,     &P::PieDiPaginaTed,     &P::PieDiPaginaFra,
    &P::PieDiPaginaSpa,     &P::PieDiPaginaItaBis1, &P::PieDiPaginaIngBis1, &P::PieDiPaginaTedBis1,
    &P::PieDiPaginaFraBis1, &P::PieDiPaginaSpaBis1, &P::PieDiPaginaItaBis2, &P::PieDiPaginaIngBis2,
    &P::PieDiPaginaTedBis2, &P::PieDiPaginaFraBis2, &P::PieDiPaginaSpaBis2};

// The order must follow the five languages of kProprieta, since box l of a page takes its label
// from here. The names go through fromLatin1, so they must stay plain ASCII or an accent would
// show as two wrong characters.
const char* const kLingue[] = {"Italiano", "Inglese", "Tedesco", "Francese", "Spagnolo"};
const char* const kSchede[] = {"Standard", "PELLETTERIA", "CALZATURE"};

// The active tab's text is purple, the others' white; the backgrounds keep both readable.
const QColor kColoreAttivo(63, 50, 127);
const QColor kColoreInattivo(Qt::white);

using Clessidra = frame::CursoreOccupato;

// The stored texts keep the Windows line break; the box shows plain line feeds.
QString PerLaCasella(const QString& testo) {
    // replace works in place, so the const argument is copied first. A lone carriage return is
    // left as it is; only the pair is turned into one line feed.
    QString t = testo;
    return t.replace(u"\r\n"_s, u"\n"_s);
}
// Expects text with plain line feeds, as toPlainText gives it. Text that still held "\r\n" would
// come out as "\r\r\n", because the line feed inside the pair is replaced too.
QString DallaCasella(const QString& testo) {
    QString t = testo;
    return t.replace(u"\n"_s, u"\r\n"_s);
}

}  // namespace

// Builds the widgets and connections only; the texts, the tab colours and the visibility of the
// tabs come from Form_Load. The widgets have the dialog or a child of it as parent, so Qt deletes
// them with it.
frmPiePagina::frmPiePagina(QWidget* owner) : QDialog(owner) {
    setObjectName(u"frmPiePagina"_s);
    setWindowTitle(u"Piè di Pagina"_s);
    auto* principale = new QVBoxLayout(this);
    lblTitolo = new QLabel(u"    Piè di Pagina"_s, this);
    lblTitolo->setObjectName(u"lblTitolo"_s);
    QFont grassetto = lblTitolo->font();
    grassetto.setBold(true);
    grassetto.setPointSize(grassetto.pointSize() + 3);
    lblTitolo->setFont(grassetto);
    principale->addWidget(lblTitolo);

    auto* schede = new QHBoxLayout();
    schede->setSpacing(0);
    for (int i = 0; i < kPagine; ++i) {
        lblTab[i] = new QToolButton(this);
        lblTab[i]->setObjectName(frame::NomeElemento(u"lblTab"_s, i));
        lblTab[i]->setText(QString::fromLatin1(kSchede[i]));
        lblTab[i]->setAutoRaise(true);
        lblTab[i]->setFocusPolicy(Qt::StrongFocus);
        // i is captured by value: the loop variable is gone by the time the button is clicked.
        connect(lblTab[i], &QToolButton::clicked, this, [this, i] { lblTab_Click(i); });
        schede->addWidget(lblTab[i]);
    }
    schede->addStretch(1);
    principale->addLayout(schede);

    QFont fisso(u"Courier New"_s);
    // If Courier New is not installed, the hint makes Qt look for another typewriter face.
    fisso.setStyleHint(QFont::TypeWriter);
    fisso.setPointSizeF(8.25);
    pagine_ = new QStackedWidget(this);
    for (int p = 0; p < kPagine; ++p) {
        picPiePagina[p] = new QWidget(pagine_);
        picPiePagina[p]->setObjectName(frame::NomeElemento(u"picPiePagina"_s, p));
        auto* righe = new QFormLayout(picPiePagina[p]);
        for (int l = 0; l < 5; ++l) {
            // Page 1, language 2 gives 1 * 5 + 2 = 7, the German text of Bis1 in kProprieta. The
            // same number goes into the object name, so names and array positions agree.
            const int i = p * 5 + l;
            auto* casella = new QPlainTextEdit(picPiePagina[p]);
            casella->setObjectName(frame::NomeElemento(u"txtPiePagina"_s, i));
            casella->setFont(fisso);
            casella->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Enter makes a new line; Tab must still leave the box.
            casella->setTabChangesFocus(true);
            casella->setMinimumHeight(60);
            txtPiePagina[i] = casella;
            righe->addRow(QString::fromLatin1(kLingue[l]), casella);
        }
        pagine_->addWidget(picPiePagina[p]);
    }
    principale->addWidget(pagine_, 1);

    auto* pulsanti = new QHBoxLayout();
    cmdOK = new QPushButton(u"Conferma"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    // Push buttons in a QDialog are auto-default, so Enter pressed on a tab could press one of
    // them. With both switched off, Enter does not close the dialog by accident.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(u"Chiudi"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdCancel->setAutoDefault(false);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    principale->addLayout(pulsanti);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(640, 520);
}

// The cut comes before the search, so the whole word must fit in the first ten characters and can
// start at position 3 at the latest. "XY CARVENO" is exactly ten long and matches; "THE CARVENO"
// is cut to "THE CARVEN" and does not. Upper-casing first makes the test ignore case.
bool frmPiePagina::ConSerieAlternative(const QString& ragioneSociale) {
    return ragioneSociale.toUpper().left(10).contains(u"CARVENO"_s);
}

void frmPiePagina::Form_Load() {
    frame::ProvaMuta([&] {
        ModuleMain::ImpostaForm(this);
        setWindowTitle(windowTitle().trimmed() + u' ' + gRagioneSocialeSelezionata);
    });
    frame::ProvaMuta([&] {
        ColoraSchede(0);
        pagine_->setCurrentIndex(0);
    });
    // The firm test is on the program's working company, not on the one chosen for editing. A
    // working company that cannot be found shows the standard set only.
    bool alternative = false;
    frame::ProvaMuta([&] {
        if (auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente))
            alternative = ConSerieAlternative(azienda->ragioneSociale);
    });
    for (int i = 0; i < kPagine; ++i) {
        lblTab[i]->setText(QString::fromLatin1(kSchede[i]));
        // With the tabs hidden, page 0 is the one the user can reach. The ten boxes of the other
        // pages are still filled below and still written by cmdOK_Click, so their texts survive a
        // confirmation unchanged.
        lblTab[i]->setVisible(alternative);
    }
    for (int i = 0; i < kTesti; ++i) {
        // The copy keeps the text as stored, because the conversion for the box loses which kind
        // of line break it had.
        caricati_[i] = gParametriStampa.*kProprieta[i];
        txtPiePagina[i]->setPlainText(PerLaCasella(caricati_[i]));
    }
}

// Swaps two colours: the active tab is purple on white, the others white on purple. All tabs are
// repainted at each call, so the previously active one needs no separate reset.
void frmPiePagina::ColoraSchede(int attiva) {
    for (int i = 0; i < kPagine; ++i) {
        QPalette pal = lblTab[i]->palette();
        const bool attivo = i == attiva;
        pal.setColor(QPalette::ButtonText, attivo ? kColoreAttivo : kColoreInattivo);
        pal.setColor(QPalette::Button, attivo ? kColoreInattivo : kColoreAttivo);
        pal.setColor(QPalette::Window, attivo ? kColoreInattivo : kColoreAttivo);
        lblTab[i]->setPalette(pal);
        lblTab[i]->setAutoFillBackground(true);
    }
}

int frmPiePagina::PaginaCorrente() const {
    return pagine_->currentIndex();
}

// Public, so the index is checked here: it addresses both the page stack and the box array.
void frmPiePagina::lblTab_Click(int indice) {
    if (indice < 0 || indice >= kPagine) return;
    pagine_->setCurrentIndex(indice);
    ColoraSchede(indice);
    // Focus goes to the first box of the page, the Italian one: tab 2 gives box 10.
    txtPiePagina[indice * 5]->setFocus();
}

// Writes the fifteen texts into the shared parameters before closing with Accepted, which is what
// makes Mostra answer true.
void frmPiePagina::cmdOK_Click() {
    Clessidra clessidra;
    // A text left as it was goes back exactly as loaded, whatever its line breaks.
    for (int i = 0; i < kTesti; ++i) {
        const QString testo = txtPiePagina[i]->toPlainText();
        // A stored "a\nb" that nobody edits goes back as "a\nb", without gaining a carriage
        // return. Edited to "a\nc" it is stored as "a\r\nc". Typing a change and undoing it by
        // hand counts as unedited, since only the final text is compared.
        gParametriStampa.*kProprieta[i] =
            testo == PerLaCasella(caricati_[i]) ? caricati_[i] : DallaCasella(testo);
    }
    accept();
}

// Nothing needs undoing: the edits live in the boxes until cmdOK_Click copies them out.
void frmPiePagina::cmdCancel_Click() {
    reject();
}

bool frmPiePagina::Mostra(QWidget* owner) {
    frmPiePagina f(owner);
    f.Form_Load();
    return ModuloFinestre::EseguiModale(f) == QDialog::Accepted;
}
