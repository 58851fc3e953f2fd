// The article side of the archives window: articles, colours and series, article-colour links,
// themes and size grids, each opened on a fresh window and listed again once it closes.

#include "archives/GlobaliArticoli.h"
#include "base/Traduzione.h"
#include "archives/ModuloArticolo.h"
#include "archives/ModuloColori.h"
#include "archives/frmArchivi.h"
#include "archives/frmArtColori.h"
#include "archives/frmArticolo.h"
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
#include "platform/Ui.h"
#include "platform/dao/Dao.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QListWidget* Lista(QWidget* parent, const QString& nome, const QString& accessibile) {
    auto* l = frame::Controllo<QListWidget>(parent, nome, accessibile);
    l->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    l->setMinimumHeight(140);
    return l;
}

}  // namespace

void frmArchivi::CostruisciPannelliArticoli() {
    auto* picArticoli = frame::Controllo<QGroupBox>(this, u"picArticoli"_s);
    picArticoli->setTitle(u"Articoli"_s);
    auto* ga = new QGridLayout(picArticoli);
    lstArticoli = Lista(picArticoli, u"lstArticoli"_s, u"Articoli"_s);
    ga->addWidget(lstArticoli, 0, 0, 6, 1);
    const QString testi[] = {u"Crea Nuovo Articolo"_s, u"Modifica Articolo"_s, u"Cancella Articolo"_s};
    for (int i = 0; i < 3; ++i) {
        Command2[i] = frame::Pulsante(picArticoli, frame::NomeElemento(u"Command2"_s, i), testi[i]);
        ga->addWidget(Command2[i], i, 1);
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    Commandtemi = frame::Pulsante(picArticoli, u"Commandtemi"_s, u"Archivio Temi"_s);
    cmdArchivioTaglie = frame::Pulsante(picArticoli, u"cmdArchivioTaglie"_s, u"Archivio Taglie"_s);
    ga->addWidget(Commandtemi, 3, 1);
    ga->addWidget(cmdArchivioTaglie, 4, 1);
    connect(Commandtemi, &QPushButton::clicked, this, [this] { Commandtemi_Click(); });
    connect(cmdArchivioTaglie, &QPushButton::clicked, this, [this] { cmdArchivioTaglie_Click(); });

    auto pannello = [this](const QString& nome, const QString& titolo, QListWidget*& lista, QPushButton*& nuovo,
                           const QString& nomeNuovo, const QString& testoNuovo, QPushButton*& modifica,
                           const QString& nomeModifica) {
        auto* p = frame::Controllo<QGroupBox>(this, nome);
        p->setTitle(titolo);
        auto* g = new QGridLayout(p);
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
        modifica->setEnabled(false);
        return p;
    };
    picColori = pannello(u"picColori"_s, u"Colori Alfanumerici"_s, ListColori, Command7, u"Command7"_s,
                         u"Nuovo Colore"_s, Command8, u"Command8"_s);
    PicSerie = pannello(u"PicSerie"_s, u"Serie Alfanumeriche"_s, ListSerie, Command9, u"Command9"_s, u"Nuova Serie"_s,
                        Command11, u"Command11"_s);
    auto* picLegami = pannello(u"picLegami"_s, u"Articoli/Colori"_s, List1, Command13, u"Command13"_s,
                               u"Nuovo Colore"_s, Command12, u"Command12"_s);
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });

    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) {
        // Before the stretch and the close button.
        int posto = qMax(0, l->count() - 2);
        auto* colori = new QHBoxLayout();
        colori->addWidget(picColori);
        colori->addWidget(PicSerie);
        l->insertWidget(posto++, picArticoli);
        l->insertLayout(posto++, colori);
        l->insertWidget(posto, picLegami);
    }
    setMinimumWidth(760);
}

void frmArchivi::ArchivioArticoli() {
    if (!lstArticoli) return;
    lstArticoli->clear();
    QStringList voci;
    try {
        auto db = dao::Database::open(archivi::DatabaseAziendaCorrente());
        auto rs = db.openRecordset(u"SELECT Articolo, Descrizione FROM Articoli ORDER BY Articolo"_s, {},
                                   dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            voci << rs.value(0).toString().leftJustified(18, u' ', true) + u" "_s + rs.value(1).toString().trimmed();
    } catch (const dao::Error& e) {
        frame::Log(u"frmArchivi"_s, u"ArchivioArticoli"_s, e.description());
    }
    lstArticoli->addItems(voci);
    auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    cmdArchivioTaglie->setVisible(azienda && azienda->Tipologia == 3);
}

void frmArchivi::CaricaColoriSerie() {
    if (!ListColori) return;
    ListColori->clear();
    ListSerie->clear();
    List1->clear();
    legami_.clear();
    const auto elenchi = ModuloColori::CaricaColoriSerie();
    for (const auto& [codice, serial] : elenchi.colori) {
        auto* item = new QListWidgetItem(codice, ListColori);
        item->setData(Qt::UserRole, serial);
    }
    for (const auto& [codice, serial] : elenchi.serie) {
        auto* item = new QListWidgetItem(codice, ListSerie);
        item->setData(Qt::UserRole, serial);
    }
    for (const auto& l : elenchi.legami) {
        auto* item = new QListWidgetItem(l.articolo.leftJustified(19) + l.colore.leftJustified(12), List1);
        item->setData(Qt::UserRole, int(legami_.size()));
        legami_.push_back({l.articolo, l.colore, l.tipoColore, l.codiceCosto});
    }
    PicSerie->setVisible(gParametriGenerali.GestioneSerieAlfanumeriche);
    for (auto [lista, modifica] : {std::pair{ListColori, Command8}, {ListSerie, Command11}, {List1, Command12}})
        modifica->setEnabled(!lista->selectedItems().isEmpty());
}

void frmArchivi::Command2_Click(int indice) {
    const QString codice = lstArticoli->currentItem() ? lstArticoli->currentItem()->text().left(18).trimmed() : QString();
    if (indice == 0) {
        gModalitaArticolo = u"ADD"_s;
        gSerialArticoloCorrente = 0;
    } else {
        if (codice.isEmpty()) return;
        if (indice == 2) {
            QString errore;
            if (!ModuloArticolo::CancellaArticolo(codice, &errore))
                Msg::Messaggio(ModuleMain::TraduciTesto(u"Articolo non cancellato: %1"_s).arg(errore), platform::vbCritical);
            ArchivioArticoli();
            return;
        }
        const qint32 serial = ModuloArticolo::SerialDaCodice(codice);
        if (serial == 0) return;
        gSerialArticoloCorrente = serial;
        gModalitaArticolo = u"VAR"_s;
    }
    {
        frmArticolo scheda(this);
        if (scheda.Form_Load()) ModuloFinestre::EseguiModale(scheda);
    }
    frame::CursoreOccupato cursore;
    SetObjAzienda();
    ArchivioArticoli();
}

namespace {

template <typename F>
void ApriColore(frmArchivi* archivi, QListWidget* lista, bool modifica) {
    F finestra(archivi);
    if (modifica) {
        finestra.Colore = lista->currentItem() ? QString::number(lista->currentItem()->data(Qt::UserRole).toInt()) : QString();
        finestra.MODIFICA = true;
    }
    ModuloFinestre::EseguiModale(finestra);
}

}  // namespace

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
    if (i < 0 || i >= int(legami_.size())) return;
    {
        frmArtColori d(this);
        d.articolo = legami_[i].articolo.leftJustified(19);
        d.Colore = legami_[i].colore.leftJustified(12);
        d.TipoColore = legami_[i].tipo;
        d.CodiceCosto = legami_[i].costo;
        d.MODIFICA = true;
        ModuloFinestre::EseguiModale(d);
    }
    CaricaColoriSerie();
}

void frmArchivi::Commandtemi_Click() {
    frmTemi temi(this);
    ModuloFinestre::EseguiModale(temi);
}

void frmArchivi::cmdArchivioTaglie_Click() {
    frmTaglie taglie(this);
    ModuloFinestre::EseguiModale(taglie);
}
