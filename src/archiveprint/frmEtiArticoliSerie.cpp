/*
 * Collects an article and a colour series, each with its serial, and prints one sheet of labels
 * for the pair. Leaving a code field starts a lookup that fills the matching serial, and the
 * search button leads to the same lookup. The OK handler checks the fields again from top to
 * bottom, because a serial can also be typed by hand, and derives a missing series serial from a
 * numeric series code. The checked values are then passed to lavoro_, which prepares the work
 * database and shows the preview.
 */
#include "archiveprint/frmEtiArticoliSerie.h"

#include "archiveprint/EtichetteLavoro.h"
#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using etichette::Avviso;

frmEtiArticoliSerie::frmEtiArticoliSerie(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmEtiArticoliSerie"_s);
    setWindowTitle(u"Stampa Etichette Articoli/Serie"_s);
    auto* l = new QVBoxLayout(this);
    Label7 = etichette::Intestazione(this, l, u"    Stampa Etichette Articoli/Serie"_s);
    auto* g = new QGridLayout;
    txtCodiceArticolo = frame::Controllo<QLineEdit>(this, u"txtCodiceArticolo"_s);
    txtCodiceArticolo->setMaxLength(18);
    archivi::Maiuscole(txtCodiceArticolo);
    g->addWidget(frame::Etichetta(this, u"Label1"_s, u"Codice Articolo"_s, txtCodiceArticolo), 0, 0);
    g->addWidget(txtCodiceArticolo, 0, 1);
    cmdRicerca = frame::Pulsante(this, u"cmdRicerca"_s, u"Ricerca "_s);
    g->addWidget(cmdRicerca, 0, 2);
    txtSerial = frame::Controllo<QLineEdit>(this, u"txtSerial"_s);
    g->addWidget(frame::Etichetta(this, u"Label2"_s, u"Serial"_s, txtSerial), 1, 0);
    g->addWidget(txtSerial, 1, 1);
    txtCodiceSerie = frame::Controllo<QLineEdit>(this, u"txtCodiceSerie"_s);
    txtCodiceSerie->setMaxLength(7);
    archivi::Maiuscole(txtCodiceSerie);
    g->addWidget(frame::Etichetta(this, u"Label4"_s, u"Codice Serie"_s, txtCodiceSerie), 2, 0);
    g->addWidget(txtCodiceSerie, 2, 1);
    txtSerialSerie = frame::Controllo<QLineEdit>(this, u"txtSerialSerie"_s);
    g->addWidget(frame::Etichetta(this, u"Label3"_s, u"Serial Serie"_s, txtSerialSerie), 3, 0);
    g->addWidget(txtSerialSerie, 3, 1);
    // Out of view and out of the tab order: it only carries the searched description.
    txtArticoloDescrizione = frame::Controllo<QLineEdit>(this, u"txtArticoloDescrizione"_s);
    txtArticoloDescrizione->setVisible(false);
    txtArticoloDescrizione->setFocusPolicy(Qt::NoFocus);
    l->addLayout(g);
    etichette::Pulsanti(this, l, cmdOK, cmdCancel);

    // editingFinished fires on Enter as well as when the focus leaves, so either one starts the
    // lookup.
    connect(txtCodiceArticolo, &QLineEdit::editingFinished, this, [this] { txtCodiceArticolo_Validate(); });
    connect(txtCodiceSerie, &QLineEdit::editingFinished, this, [this] { txtCodiceSerie_Validate(); });
    connect(cmdRicerca, &QPushButton::clicked, this, [this] { cmdRicerca_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    ModuleMain::ImpostaForm(this);
}

frmEtiArticoliSerie::~frmEtiArticoliSerie() {
    frame::StaccaControlli(this);
}

// Forwards the path held by lavoro_, the same object that cmdOK_Click prepares and previews with.
QString frmEtiArticoliSerie::DatabaseLavoro() const {
    return lavoro_.Percorso();
}

void frmEtiArticoliSerie::txtCodiceArticolo_Validate() {
    etichette::CercaArticolo(txtCodiceArticolo, txtSerial);
}

// A series with a known serial fills the field and locks it. Otherwise the field is opened for
// typing and emptied, so that the serial of a series entered earlier is not carried over to the
// new one.
void frmEtiArticoliSerie::txtCodiceSerie_Validate() {
    const QString serial = etichette::SerialColore(txtCodiceSerie->text().trimmed(), true);
    if (serial.isEmpty()) {
        txtSerialSerie->setEnabled(true);
        txtSerialSerie->clear();
        return;
    }
    txtSerialSerie->setText(serial);
    txtSerialSerie->setEnabled(false);
}

void frmEtiArticoliSerie::cmdRicerca_Click() {
    // Both results are copied out before the block ends, because the search dialog is destroyed
    // there.
    QString codice, descrizione;
    {
        frmSearchArt ricerca(this);
        ModuloFinestre::EseguiModale(ricerca);
        codice = ricerca.ArticoloCodice.trimmed();
        descrizione = ricerca.ArticoloDescrizione.trimmed();
    }
    if (codice.isEmpty()) return;
    txtCodiceArticolo->setText(codice);
    txtArticoloDescrizione->setText(descrizione);
    // Called by hand, since setting the text from code does not emit editingFinished.
    txtCodiceArticolo_Validate();
}

// Each failed check shows its message and leaves in one statement, so the user sees one warning at
// a time and nothing is prepared until all of them pass.
void frmEtiArticoliSerie::cmdOK_Click() {
    if (txtCodiceArticolo->text().trimmed().isEmpty())
        return Avviso(u"Codice Articolo Obbligatorio!!"_s, txtCodiceArticolo);
    if (txtSerial->text().trimmed().isEmpty()) return Avviso(u"Serial Articolo Obbligatorio!!"_s, txtSerial);
    const QString serie = txtCodiceSerie->text().trimmed();
    if (serie.isEmpty()) return Avviso(u"Codice Serie Obbligatorio!!"_s, txtCodiceSerie);
    const bool serieNumerica = vb::IsNumeric(serie);
    if (txtSerialSerie->text().trimmed().isEmpty()) {
        if (!serieNumerica) return Avviso(u"Serial Serie Obbligatorio!!"_s, txtSerialSerie);
        // A numeric series without a serial gets one by adding 800000: series 25 becomes 800025.
        // It is written back to the field, so the user sees it and the range check below reads it
        // like a typed one.
        txtSerialSerie->setText(etichette::TestoNumero(vb::Val(serie) + 800000));
    }
    // Typed, looked-up and derived serials all pass this check. Both limits are accepted
    // themselves, so 800000 and 900000 go through, while a derived serial such as 900001, from
    // series 100001, is refused.
    const double valore = vb::Val(txtSerialSerie->text().trimmed());
    if (valore < 800000) return Avviso(u"il Serial Serie deve essere maggiore di 800000!!"_s, txtSerialSerie);
    if (valore > 900000) return Avviso(u"il Serial Serie deve essere minore di 900000!!"_s, txtSerialSerie);

    QString descrizione = txtArticoloDescrizione->text().trimmed();
    // With no description in the hidden field a single blank is handed over instead of an empty
    // text.
    if (descrizione.isEmpty()) descrizione = u" "_s;
    QString serial = etichette::Zeri(txtSerial->text(), 6);
    // For a numeric series the serial is written anew from the parsed number; for any other series
    // the typed text is kept. Both then go through Zeri with a width of 6, like the article's
    // serial.
    QString serialSerie = etichette::Zeri(
        serieNumerica ? etichette::TestoNumero(valore) : txtSerialSerie->text().trimmed(), 6);
    const bool preparato = lavoro_.Prepara(objectName(), [&](dao::Database& lavoro) {
        // Unlike the plain article sheet, the series code and its serial are real values here. The
        // last two arguments give the 51 labels of the sheet (3 x 17).
        ModuloArchivi::PreparaEtichetteArticoli(lavoro, txtCodiceArticolo->text().trimmed(), descrizione, u" "_s,
                                                serie, serial, serialSerie, 3, 17);
    });
    if (preparato) lavoro_.Mostra(u"Etiartser.rpt"_s, u"Stampa Etichette Articolo"_s);
}

void frmEtiArticoliSerie::cmdCancel_Click() {
    reject();
}

void frmEtiArticoliSerie::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
    // The second serial field is tried when the first call returns false, so one key press is
    // handled for one field at most.
    if (!etichette::SoloCifre(focusWidget(), txtSerial, keyAscii))
        etichette::SoloCifre(focusWidget(), txtSerialSerie, keyAscii);
}
