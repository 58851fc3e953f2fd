// The article side of the archives window: articles, colours and series, article-colour links,
// themes and size grids, each opened on a fresh window and listed again once it closes.

#include "archives/GlobaliArticoli.h"
#include "base/Traduzione.h"
#include "archives/ModuloArticolo.h"
#include "archives/ModuloColori.h"
#include "archives/frmArchivi.h"
#include "archives/frmArtColori.h"
#include "archives/frmArticolo.h"
#include "archives/frmSearchArt.h"
#include "archives/frmColori.h"
#include "archives/frmTaglie.h"
#include "archives/frmTemi.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the article list and the three colour lists. The rows are padded text, so columns line
// up only in a fixed-width font.
QListWidget* Lista(QWidget* parent, const QString& nome, const QString& accessibile) {
    auto* l = frame::Controllo<QListWidget>(parent, nome, accessibile);
    l->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    l->setMinimumHeight(140);
    return l;
}

}  // namespace

// Builds two panels, articles and colours. The lists stay empty here; ArchivioArticoli and
// CaricaColoriSerie fill them.
void frmArchivi::CostruisciPannelliArticoli() {
    picArchivi = new QWidget(this);
    picArchivi->setObjectName(u"picArchivi"_s);
    auto* va = new QVBoxLayout(picArchivi);
    va->addWidget(frame::EtichettaTitolo(picArchivi, u"Articoli"_s));
    auto* ga = new QGridLayout();
    lstArticoli = Lista(picArchivi, u"lstArticoli"_s, u"Articoli"_s);
    lstArticoli->setSortingEnabled(true);
    // Over the rows' columns (code to 18, a blank, the description) in the list's fixed font.
    lblIntestazione = new QLabel(u"Codice"_s.leftJustified(19) + u"Descrizione Articoli"_s, picArchivi);
    lblIntestazione->setObjectName(u"lblIntestazione"_s);
    lblIntestazione->setFont(lstArticoli->font());
    ga->addWidget(lblIntestazione, 0, 0);
    // The list spans grid rows 1 to 7 beside the buttons, which take rows 1 to 6. Row 7 holds no
    // button and is the one that stretches, so the buttons stay together at the top.
    ga->addWidget(lstArticoli, 1, 0, 7, 1);
    const QString testi[] = {u"Crea Nuovo Articolo"_s, u"Modifica Articolo"_s, u"Cancella Articolo"_s};
    // The index is both the place in testi and the command in Command2_Click: 0 creates, 1
    // changes, 2 deletes.
    for (int i = 0; i < 3; ++i) {
        Command2[i] = frame::Pulsante(picArchivi, frame::NomeElemento(u"Command2"_s, i), testi[i]);
        ga->addWidget(Command2[i], i + 1, 1);
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    // Nothing is selected yet. The selection handler below keeps this button in step with the
    // list.
    Command2[1]->setEnabled(false);
    cmdRicerca = frame::Pulsante(picArchivi, u"cmdRicerca"_s, u"Ricerca "_s);
    Commandtemi = frame::Pulsante(picArchivi, u"Commandtemi"_s, u"Archivio Temi"_s);
    cmdArchivioTaglie = frame::Pulsante(picArchivi, u"cmdArchivioTaglie"_s, u"Archivio Taglie"_s);
    ga->addWidget(cmdRicerca, 4, 1);
    ga->addWidget(Commandtemi, 5, 1);
    ga->addWidget(cmdArchivioTaglie, 6, 1);
    ga->setColumnStretch(0, 1);
    // The buttons stack under the heading; the list takes the height left.
    ga->setRowStretch(7, 1);
    va->addLayout(ga, 1);
    Command1 = frame::Pulsante(picArchivi, u"Command1"_s, u"Chiudi"_s);
    va->addWidget(Command1, 0, Qt::AlignRight);
    connect(lstArticoli, &QListWidget::itemSelectionChanged, this,
            [this] { Command2[1]->setEnabled(!lstArticoli->selectedItems().isEmpty()); });
    // A double click does the same as "Modifica Articolo".
    connect(lstArticoli, &QListWidget::itemDoubleClicked, this, [this] { Command2_Click(1); });
    connect(cmdRicerca, &QPushButton::clicked, this, [this] { cmdRicerca_Click(); });
    connect(Commandtemi, &QPushButton::clicked, this, [this] { Commandtemi_Click(); });
    connect(cmdArchivioTaglie, &QPushButton::clicked, this, [this] { cmdArchivioTaglie_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { ChiudiPannello(); });
    Pannello(picArchivi);

    picColori = new QWidget(this);
    picColori->setObjectName(u"picColori"_s);
    // Makes one group of a list with its two buttons and writes the three pointers into the
    // members passed by reference. The selection handler inside copies those pointers, because the
    // reference parameters end with the call while the handler lives on.
    auto pannello = [this](const QString& nome, const QString& titolo, QListWidget*& lista, QPushButton*& nuovo,
                           const QString& nomeNuovo, const QString& testoNuovo, QPushButton*& modifica,
                           const QString& nomeModifica) {
        auto* p = frame::Controllo<QGroupBox>(picColori, nome);
        p->setTitle(titolo);
        auto* g = new QGridLayout(p);
        // The list's object name is chosen from the group's: picLegami gives List1, PicSerie gives
        // ListSerie and anything else ListColori. A fourth group would need its own case here.
        lista = Lista(p, nome == u"picLegami"_s ? u"List1"_s : nome == u"PicSerie"_s ? u"ListSerie"_s : u"ListColori"_s,
                      titolo);
        nuovo = frame::Pulsante(p, nomeNuovo, testoNuovo);
        modifica = frame::Pulsante(p, nomeModifica, nome == u"PicSerie"_s ? u"Modifica Serie"_s : u"Modifica Colore"_s);
        g->addWidget(lista, 0, 0, 3, 1);
        g->addWidget(nuovo, 0, 1);
        g->addWidget(modifica, 1, 1);
        // A change needs a chosen row: the card never opens empty.
        connect(lista, &QListWidget::itemSelectionChanged, modifica,
                [l = lista, m = modifica] { m->setEnabled(!l->selectedItems().isEmpty()); });
        // Set by hand because the handler above runs only when a selection changes, and an empty
        // list has had no change yet.
        modifica->setEnabled(false);
        return p;
    };
    auto* grpColori = pannello(u"grpColori"_s, u"Colori Alfanumerici"_s, ListColori, Command7, u"Command7"_s,
                               u"Nuovo Colore"_s, Command8, u"Command8"_s);
    PicSerie = pannello(u"PicSerie"_s, u"Serie Alfanumeriche"_s, ListSerie, Command9, u"Command9"_s, u"Nuova Serie"_s,
                        Command11, u"Command11"_s);
    auto* picLegami = pannello(u"picLegami"_s, u"Cartelle/Colori"_s, List1, Command13, u"Command13"_s,
                               u"Nuovo Colore"_s, Command12, u"Command12"_s);
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    Command6 = frame::Pulsante(picColori, u"Command6"_s, u"Chiudi"_s);
    connect(Command6, &QPushButton::clicked, this, [this] { ChiudiPannello(); });
    auto* vc = new QVBoxLayout(picColori);
    auto* colori = new QHBoxLayout();
    colori->addWidget(grpColori);
    colori->addWidget(PicSerie);
    vc->addLayout(colori);
    vc->addWidget(picLegami);
    vc->addStretch(1);
    vc->addWidget(Command6, 0, Qt::AlignRight);
    Pannello(picColori);
}

// Refills the article list from the current company's lookup lists. It does nothing before the
// panel is built, and leaves the list empty when there is no current company list.
void frmArchivi::ArchivioArticoli() {
    if (!lstArticoli) return;
    lstArticoli->clear();
    const auto combo = gComboAziendaCorrente;
    if (!combo) return;
    // Used as the last valid index, so the loop includes it; -1 leaves the list empty.
    const int ultimo = combo->cmbArticolo_Count();
    // Sorted once all are in: one sort, not one per article.
    lstArticoli->setSortingEnabled(false);
    for (int i = 0; i <= ultimo; ++i) {
        // The code is padded or cut to exactly 18 characters and followed by a blank, so the
        // description starts after 19 characters, as in the heading. "AB12" gets 14 blanks and
        // then the separator. Command2_Click and cmdRicerca_Click take the code back from the
        // first 18 characters, so the width must change in all of them together.
        auto* voce = new QListWidgetItem(combo->cmbArticolo_Articolo(i).leftJustified(18, u' ', true) + u" "_s +
                                         combo->cmbArticolo_Descrizione(i));
        voce->setData(Qt::UserRole, i);
        lstArticoli->addItem(voce);
    }
    lstArticoli->setSortingEnabled(true);
    lstArticoli->sortItems();
}

// Reads colours, series and links again and refills the three lists. It runs after each card on
// this panel closes, and returns at once if the panel is not built.
void frmArchivi::CaricaColoriSerie() {
    if (!ListColori) return;
    ListColori->clear();
    ListSerie->clear();
    List1->clear();
    // Cleared with List1, whose rows hold positions in this vector.
    legami_.clear();
    const auto elenchi = ModuloColori::CaricaColoriSerie();
    for (const auto& [codice, serial] : elenchi.colori) {
        // Passing the list as parent adds the item to it, so no addItem call is needed.
        auto* item = new QListWidgetItem(codice, ListColori);
        // The serial is kept behind the code, and ApriColore hands it to the card when the row is
        // changed.
        item->setData(Qt::UserRole, serial);
    }
    for (const auto& [codice, serial] : elenchi.serie) {
        auto* item = new QListWidgetItem(codice, ListSerie);
        item->setData(Qt::UserRole, serial);
    }
    for (const auto& l : elenchi.legami) {
        auto* item = new QListWidgetItem(l.articolo.leftJustified(19) + l.colore.leftJustified(12), List1);
        // The size is taken before the push below, so it is the position the new link is about to
        // get: 0 for the first, 1 for the second. Swapping the two lines would shift every row by
        // one.
        item->setData(Qt::UserRole, int(legami_.size()));
        legami_.push_back({l.articolo, l.colore, l.tipoColore, l.codiceCosto});
    }
    // The series group shows only where the general parameters turn alphanumeric series on.
    PicSerie->setVisible(gParametriGenerali.GestioneSerieAlfanumeriche);
    // Brings each change button in line with its list after the refill, whatever signals the
    // clearing gave.
    for (auto [lista, modifica] : {std::pair{ListColori, Command8}, {ListSerie, Command11}, {List1, Command12}})
        modifica->setEnabled(!lista->selectedItems().isEmpty());
}

namespace {

// Every pass of the card ends with the list unselected and "Modifica Articolo" off.
void AzzeraSelezione(frmArchivi& f) {
    // Clearing the selection leaves the current item in place, so that is reset separately on the
    // next line.
    f.lstArticoli->clearSelection();
    f.lstArticoli->setCurrentItem(nullptr);
    f.Command2[1]->setEnabled(false);
}

}  // namespace

// Creating needs no row, while changing and deleting return quietly without a selected one.
// Deleting ends inside its own branch; creating and changing go on to the card, then reload the
// list and clear the selection.
void frmArchivi::Command2_Click(int indice) {
    auto* scelto = lstArticoli->currentItem();
    // The row's first 18 characters are the code, and trimming removes the padding. Without a
    // selected row the code is empty.
    const QString codice = scelto && scelto->isSelected() ? scelto->text().left(18).trimmed() : QString();
    if (indice == 0) {
        // The mode and serial are globals, set before the card is created. A new article goes with
        // serial 0, a change with "VAR" and the serial looked up from the code.
        gModalitaArticolo = u"ADD"_s;
        gSerialArticoloCorrente = 0;
    } else {
        if (!scelto || !scelto->isSelected()) return;
        if (indice == 2) {
            if (codice.isEmpty()) return;
            QString errore;
            // A failed deletion shows the reason left in errore. The company object and the list
            // are refreshed either way, so the list shows what is really stored.
            if (!ModuloArticolo::CancellaArticolo(codice, &errore))
                Msg::Messaggio(ModuleMain::TraduciTesto(u"Articolo non cancellato: %1"_s).arg(errore), platform::vbCritical);
            SetObjAzienda();
            ArchivioArticoli();
            return;
        }
        // A blank code, or one that has no serial, gives 0. The card is then not opened and the
        // selection is dropped.
        const qint32 serial = codice.isEmpty() ? 0 : ModuloArticolo::SerialDaCodice(codice);
        if (serial == 0) {
            AzzeraSelezione(*this);
            return;
        }
        gSerialArticoloCorrente = serial;
        gModalitaArticolo = u"VAR"_s;
    }
    {
        frmArticolo scheda(this);
        // The load comes before the window is shown, and a false result means it is never shown.
        // The reload below still runs.
        if (scheda.Form_Load()) ModuloFinestre::EseguiModale(scheda);
    }
    {
        // The busy cursor is tied to this block, so it covers both reloads and ends with them.
        frame::CursoreOccupato cursore;
        SetObjAzienda();
        ArchivioArticoli();
    }
    AzzeraSelezione(*this);
}

// Lets the user search for an article, then opens it as if its row had been chosen and "Modifica
// Articolo" pressed. An empty result, or a code not in the list, changes nothing.
void frmArchivi::cmdRicerca_Click() {
    QString codice;
    {
        frmSearchArt ricerca(this);
        ModuloFinestre::EseguiModale(ricerca);
        // The code is copied out because the search window is destroyed at the end of the block.
        codice = ricerca.ArticoloCodice.trimmed();
    }
    if (codice.isEmpty()) return;
    for (int i = 0; i < lstArticoli->count(); ++i) {
        // Compares the code as the row shows it, cut to 18 characters and trimmed.
        if (lstArticoli->item(i)->text().left(18).trimmed() != codice) continue;
        // Command2_Click works on the current, selected row, so the row is set first. The loop
        // must stop after that call, because the list has been refilled by then.
        lstArticoli->setCurrentRow(i);
        Command2_Click(1);
        return;
    }
}

namespace {

// Opens a colour or series window modally. F must be a dialog built from its parent, with the
// members Colore and MODIFICA.
template <typename F>
void ApriColore(frmArchivi* archivi, QListWidget* lista, bool modifica) {
    F finestra(archivi);
    if (modifica) {
        // The card receives the serial as decimal text, so serial 42 becomes "42". Without a
        // current row it gets an empty string.
        finestra.Colore = lista->currentItem() ? QString::number(lista->currentItem()->data(Qt::UserRole).toInt()) : QString();
        finestra.MODIFICA = true;
    }
    ModuloFinestre::EseguiModale(finestra);
}

}  // namespace

// The list is read again after the window closes, whether or not anything was confirmed. The three
// handlers below work the same way.
void frmArchivi::Command7_Click() {
    ApriColore<frmColori>(this, ListColori, false);
    CaricaColoriSerie();
}

void frmArchivi::Command8_Click() {
    ApriColore<frmColori>(this, ListColori, true);
    CaricaColoriSerie();
}

void frmArchivi::Command9_Click() {
    ApriColore<frmSerie>(this, ListSerie, false);
    CaricaColoriSerie();
}

void frmArchivi::Command11_Click() {
    ApriColore<frmSerie>(this, ListSerie, true);
    CaricaColoriSerie();
}

// A new link starts from an empty window, and the block ends it before the lists are read again.
void frmArchivi::Command13_Click() {
    {
        frmArtColori d(this);
        ModuloFinestre::EseguiModale(d);
    }
    CaricaColoriSerie();
}

void frmArchivi::Command12_Click() {
    if (!List1->currentItem()) return;
    const int i = List1->currentItem()->data(Qt::UserRole).toInt();
    // The row's stored position is checked against legami_ before it is used as an index.
    if (i < 0 || i >= int(legami_.size())) return;
    {
        frmArtColori d(this);
        // Article and colour are padded to the same 19 and 12 characters as in the list row, while
        // type and cost are passed as read. All of it must be set before the window is shown, as
        // it loads its fields then.
        d.articolo = legami_[i].articolo.leftJustified(19);
        d.Colore = legami_[i].colore.leftJustified(12);
        d.TipoColore = legami_[i].tipo;
        d.CodiceCosto = legami_[i].costo;
        d.MODIFICA = true;
        ModuloFinestre::EseguiModale(d);
    }
    CaricaColoriSerie();
}

// Themes and size grids appear in none of the lists here, so nothing is reloaded after either
// window.
void frmArchivi::Commandtemi_Click() {
    frmTemi temi(this);
    ModuloFinestre::EseguiModale(temi);
}

void frmArchivi::cmdArchivioTaglie_Click() {
    frmTaglie taglie(this);
    ModuloFinestre::EseguiModale(taglie);
}
