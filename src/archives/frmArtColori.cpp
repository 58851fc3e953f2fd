/*
 * Lets the user create or change the link between an article and a colour, with its colour type
 * and cost code. The caller sets the public fields before showing the dialog, because the first
 * show copies them into the controls. Confirming passes the controls' values to ModuloColori, and
 * the dialog closes only if that succeeds. In change mode the article and colour are locked, so
 * only the type and the cost code can be edited.
 */
#include "archives/frmArtColori.h"

#include "archives/GlobaliArticoli.h"
#include "archives/ModuloColori.h"
#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLineEdit>
#include <QStringListModel>

using namespace Qt::StringLiterals;

frmArtColori::frmArtColori(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmArtColori"_s);
    setWindowTitle(u"Articoli/Colori"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(frame::EtichettaTitolo(this, u"    Articoli/Colori"_s), 0, 0, 1, 2);
    cmbArticolo = frame::Controllo<QComboBox>(this, u"cmbArticolo"_s);
    cmbArticolo->setEditable(true);
    QFont fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fisso.setBold(true);
    cmbArticolo->setFont(fisso);
    cmbArticolo->setMinimumWidth(420);
    cmbArticolo->setMaxVisibleItems(20);
    // Sized by its width, not by measuring every one of thousands of items.
    cmbArticolo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Together with the policy above, this makes the width depend on 40 characters rather than on
    // the contents.
    cmbArticolo->setMinimumContentsLength(40);
    txtColore = frame::Controllo<QLineEdit>(this, u"txtColore"_s);
    // Twelve characters is also the width to which the archives window pads a colour, so the
    // padded value fits whole.
    txtColore->setMaxLength(12);
    txtTipoColore = frame::Controllo<QLineEdit>(this, u"txtTipoColore"_s);
    txtTipoColore->setMaxLength(1);
    txtCodiceCosto = frame::Controllo<QLineEdit>(this, u"txtCodiceCosto"_s);
    txtCodiceCosto->setMaxLength(1);
    const std::pair<QWidget*, QString> campi[] = {{cmbArticolo, u"Codice Articolo"_s},
                                                  {txtColore, u"Codice Colore"_s},
                                                  {txtTipoColore, u"Tipo Colore"_s},
                                                  {txtCodiceCosto, u"Codice Costo"_s}};
    int riga = 1;
    // The label and its field share a grid row, and riga moves on only after the field is placed.
    // It starts at 1 below the title and ends at 5, where the buttons go.
    for (const auto& [campo, testo] : campi) {
        g->addWidget(frame::Etichetta(this, u"lbl"_s + campo->objectName(), testo, campo), riga, 0);
        g->addWidget(campo, riga++, 1);
    }
    for (QLineEdit* e : {txtColore, txtTipoColore, txtCodiceCosto}) archivi::Maiuscole(e);
    cmdRegistra = frame::Pulsante(this, u"cmdRegistra"_s, u"Conferma"_s);
    cmdUscita = frame::Pulsante(this, u"cmdUscita"_s, u"Chiudi"_s);
    auto* p = new QHBoxLayout();
    p->addStretch(1);
    p->addWidget(cmdRegistra);
    p->addWidget(cmdUscita);
    g->addLayout(p, riga, 0, 1, 2);
    connect(cmdRegistra, &QPushButton::clicked, this, [this] { cmdRegistra_Click(); });
    connect(cmdUscita, &QPushButton::clicked, this, [this] { cmdUscita_Click(); });
}

// Loads on the first show only, so hiding and showing the dialog again does not overwrite what was
// typed.
void frmArtColori::showEvent(QShowEvent* event) {
    if (!caricato_) Form_Load();
    QDialog::showEvent(event);
}

void frmArtColori::Form_Load() {
    caricato_ = true;
    ModuleMain::ImpostaForm(this);
    cmbArticolo->clear();
    int scelto = -1;
    // The articles of the company's price lists, as its lookup lists hold them (read once when
    // the company became the current one).
    QStringList voci;
    if (const auto& combo = gComboAziendaCorrente) {
        // Fills the company's lookup lists if that has not been done yet; otherwise the ones in
        // memory are used.
        if (!combo->Caricato()) combo->CaricaComboOrdine();
        voci.reserve(combo->cmbArticolo_Count() + 1);
        // The count is the last valid index, hence the inclusive loop and the + 1 above.
        for (int i = 0; i <= combo->cmbArticolo_Count(); ++i) {
            const QString codice = combo->cmbArticolo_Articolo(i);
            voci << codice.leftJustified(18, u' ', true) + u" "_s + combo->cmbArticolo_Descrizione(i).trimmed();
            // Both sides are trimmed, because the caller pads the article with blanks. If a code
            // appears twice, the last row wins.
            if (MODIFICA && codice.trimmed() == articolo.trimmed()) scelto = i;
        }
    }
    // With no articles, one blank row keeps the list from being empty.
    if (voci.isEmpty()) voci << QString(19, u' ');
    // The whole list is set as one model instead of adding items singly. The combo box is its
    // parent and deletes it.
    cmbArticolo->setModel(new QStringListModel(voci, cmbArticolo));
    // Must follow setModel, which makes a row current by itself. An index of -1 leaves no article
    // chosen.
    cmbArticolo->setCurrentIndex(scelto);
    // A link of an article no longer in the price lists can still be changed.
    if (scelto < 0) cmbArticolo->setEditText(MODIFICA ? articolo.trimmed() : QString());
    if (MODIFICA) {
        // An existing link is found by its article and colour, so these can be read but not
        // changed.
        cmbArticolo->setEnabled(false);
        txtColore->setReadOnly(true);
        txtColore->setText(Colore);
        txtTipoColore->setText(TipoColore.trimmed());
        txtCodiceCosto->setText(CodiceCosto.trimmed());
    }
}

void frmArtColori::cmdRegistra_Click() {
    // A chosen row gives its whole text, the code in the first 18 characters and then the
    // description; otherwise it is what was typed.
    ModuloColori::LinkColore link{cmbArticolo->currentText(), txtColore->text(), txtTipoColore->text(),
                                  txtCodiceCosto->text()};
    // The original article and colour go along with the edited values, so a change can find the
    // link it started from.
    const bool ok = ModuloColori::RegistraArtColore(link, MODIFICA, articolo, Colore);
    // Type and cost are copied back even after a refusal, so the fields show the values the call
    // left in link.
    txtTipoColore->setText(link.tipoColore);
    txtCodiceCosto->setText(link.codiceCosto);
    if (!ok) return;
    // The caller can read the registered colour from this field after the dialog closes.
    Colore = link.colore;
    accept();
}

void frmArtColori::cmdUscita_Click() {
    reject();
}
