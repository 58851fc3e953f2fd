/*
 * Finds articles that a company of the fair prices more than once under the same conditions and
 * deletes the price rows the user ticks. Carica reads the companies' databases into the LV tree
 * and stores each price's database key on its row; the check box in column 0 is the state the
 * later steps read. cmdAggionaListaPrezzi_Click sets those ticks from the chosen collections,
 * cmdOK_Click checks them group by group, and Elimina turns them into DELETE statements. The check
 * and the deletion both walk the tree from top to bottom and count on the order Carica gave it, so
 * it must not be sorted in between.
 */
#include "archiveprint/frmCntArt.h"

#include "archives/ModuloArchivi.h"
#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "orders/Letture.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <list>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kFinestra = u"frmCntArt"_s;

// The price row's own key and whether its article was found, kept on each listed row.
const int kRuoloChiave = Qt::UserRole + 1;
// Held by the entries of LV_Collezioni, not by the price rows: the collection code with "K_" in
// front.
const int kRuoloCodice = Qt::UserRole + 2;
// Positions in the list stored under kRuoloChiave. Carica builds that list in this same order, so
// a change here has to be made there too.
enum Chiave { kAzienda, kCodList, kRaggr, kDivisa, kUm, kSerial, kTipoColore, kCodiCosto, kArticoloTrovato };

struct AziendaFiera {
    QString codice;
    // Trimmed codes of at most five characters, without repeats that differ in case alone.
    QStringList collezioni;
};

// The companies of the active fair, each with its collections, in the order of first appearance.
std::vector<AziendaFiera> AziendeFiera() {
    std::vector<AziendaFiera> out;
    for (const ModuloArchivi::Partecipante& p : ModuloArchivi::PartecipantiFiera()) {
        const QString codice = vb::Trim(p.azienda);
        // Trimmed before and after the cut: " AB12 XY" becomes "AB12 XY", its first five
        // characters are "AB12 ", and the code kept is "AB12".
        const QString collezione = vb::Trim(vb::Trim(p.collezione).left(5));
        auto it =
            std::find_if(out.begin(), out.end(), [&](const AziendaFiera& a) { return a.codice == codice; });
        // insert returns the position of the new entry, so `it` is valid below even when the
        // vector has moved its contents to grow.
        if (it == out.end()) it = out.insert(out.end(), AziendaFiera{codice, {}});
        if (!collezione.isEmpty() && !it->collezioni.contains(collezione, Qt::CaseInsensitive))
            it->collezioni << collezione;
    }
    return out;
}

QString PercorsoAzienda(const QString& codice) {
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(codice));
}

// Rows of one article that keep one price: same company, article, grouping, currency, unit,
// colour type and cost code.
QString ChiaveGruppo(const QTreeWidgetItem* r) {
    // The serial is taken from the stored key because column 1 shows the article code looked up
    // through it, which can be missing.
    const QVariantList k = r->data(0, kRuoloChiave).toList();
    return QStringList{
        r->text(0), k.value(kSerial).toString(), r->text(2), r->text(5), r->text(6), r->text(7), r->text(8)}
        .join(u',');
}

}  // namespace

frmCntArt::frmCntArt(QWidget* parent) : QDialog(parent) {
    setObjectName(kFinestra);
    setWindowTitle(u"Articoli presenti su piu' Listini"_s);
    auto* l = new QVBoxLayout(this);
    Label7 = frame::EtichettaTitolo(this, u"    Articoli presenti su piu' Listini"_s);
    Label7->setObjectName(u"Label7"_s);
    l->addWidget(Label7);
    LV = frame::Controllo<QTreeWidget>(this, u"LV"_s);
    LV->setRootIsDecorated(false);
    LV->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LV->setHeaderLabels({u"Azienda"_s, u"Articolo"_s, u"Divisa"_s, u"Prezzo"_s, u"Listino"_s, u"Area Ven."_s,
                         u"UM"_s, u"T"_s, u"C"_s});
    Label1 = frame::Etichetta(this, u"Label1"_s, u"Selezionare i Prezzi da Eliminare"_s, LV);
    QFont grassetto(u"Arial"_s, 10, QFont::Bold);
    Label1->setFont(grassetto);
    l->addWidget(Label1);
    l->addWidget(LV, 3);
    LV_Collezioni = frame::Controllo<QListWidget>(this, u"LV_Collezioni"_s);
    Label2 = frame::Etichetta(this, u"Label2"_s, QString(), LV_Collezioni);
    Label2->setFont(grassetto);
    Label2->setStyleSheet(u"color: #c00000"_s);
    Label2->setWordWrap(true);
    l->addWidget(Label2);
    l->addWidget(LV_Collezioni, 2);
    cmdAggionaListaPrezzi = frame::Pulsante(this, u"cmdAggionaListaPrezzi"_s, u"Aggiorna"_s);
    l->addWidget(cmdAggionaListaPrezzi, 0, Qt::AlignRight);
    auto* pulsanti = new QHBoxLayout;
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Conferma"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdCancel);
    l->addLayout(pulsanti);
    connect(cmdAggionaListaPrezzi, &QPushButton::clicked, this, &frmCntArt::cmdAggionaListaPrezzi_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmCntArt::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCntArt::cmdCancel_Click);
    resize(760, 620);
    // Starts as not cancelled; reject turns it to true, and cmdOK_Click writes false again just
    // before accepting.
    gSceltaAnnullata = false;
    ModuleMain::ImpostaForm(this);
    // Set after the set-up, so it stays as written.
    const QString avviso =
        u"Selezionare le Collezioni di cui vuoi MANTENERE il prezzo dell'articolo e premi aggiorna."_s;
    Label2->setText(avviso);
    LV_Collezioni->setAccessibleName(avviso);
    Carica();
}

void frmCntArt::Carica() {
    frame::CursoreOccupato cursore;
    LV->clear();
    // Widths from the list's own font, so they hold with or without a printer.
    const QFontMetrics fm(LV->font());
    const int lettere[9] = {8, 19, 6, 9, 10, 8, 5, 3, 3};
    // The widths follow the order of the header labels: the second column, the article, gets room
    // for 19 letters Q.
    for (int i = 0; i < 9; ++i)
        LV->header()->resizeSection(i, fm.horizontalAdvance(QString(lettere[i], u'Q')));
    QStringList collezioniElencate;
    QList<QTreeWidgetItem*> righe;
    for (const AziendaFiera& a : AziendeFiera()) {
        // Without collections the IN list of the query would have no placeholder, and there would
        // be no prices to compare.
        if (a.collezioni.isEmpty()) continue;
        try {
            const QString percorso = PercorsoAzienda(a.codice);
            // Thrown to reach the catch of this same loop turn: the company is logged and the next
            // one is read.
            if (!QFileInfo::exists(percorso))
                throw dao::Error(dao::errCantFindFile,
                                 QDir::toNativeSeparators(ModuleMain::PercorsoDatabaseAzienda(a.codice)));
            dao::OpenOptions sola;
            sola.readOnly = true;
            dao::Database db = dao::Database::open(percorso, sola);
            QVariantList parametri;
            // Upper case to match upper(trim(cod_list)) in the query, so "a1 " in the table meets
            // "A1" from the fair.
            for (const QString& c : a.collezioni) parametri << c.toUpper();
            // The price groups with two or more rows, read in one grouped pass.
            dao::Recordset rs = db.openRecordset(
                u"SELECT g.serial, g.raggr, g.divisa, g.um, g.tipo_colore, g.codi_costo, g.cod_list, "
                u"g.prezzo, "
                "(SELECT Articolo FROM Articoli WHERE Articoli.Serial = g.serial LIMIT 1) AS Articolo "
                "FROM (SELECT serial, raggr, divisa, um, tipo_colore, codi_costo, cod_list, prezzo, "
                "count(*) OVER (PARTITION BY serial, raggr, divisa, um, tipo_colore, codi_costo) AS n "
                "FROM articoli_in_listino WHERE upper(trim(cod_list)) IN (%1)) AS g WHERE g.n > 1 "
                "ORDER BY g.serial, g.raggr, g.divisa, g.um, g.tipo_colore, g.codi_costo, g.cod_list"_s.arg(
                    orders::Segnaposti(a.collezioni.size())),
                parametri, dao::RecordsetType::ForwardOnly);
            // The window count n gives each row the size of its group: an article priced in A and
            // B with the same grouping, currency, unit, colour type and cost code yields two rows
            // with n = 2, while one priced in A alone has n = 1 and is left out. The ORDER BY puts
            // the rows of a group next to each other, which cmdOK_Click needs.
            for (; !rs.eof(); rs.moveNext()) {
                // Null when Articoli has no row with this serial; the price is still listed, but
                // Elimina will skip it.
                const QVariant articolo = rs.value(8);
                const QString codList = orders::Testo(rs.value(6));
                auto* r = new QTreeWidgetItem(QStringList{
                    a.codice, orders::Testo(articolo), orders::Testo(rs.value(2)), orders::Testo(rs.value(7)),
                    codList, orders::Testo(rs.value(1)), orders::Testo(rs.value(3)),
                    orders::Testo(rs.value(4)), orders::Testo(rs.value(5))});
                r->setFlags(r->flags() | Qt::ItemIsUserCheckable);
                r->setCheckState(0, Qt::Unchecked);
                // The values as read, not the displayed text, so that the DELETE compares with
                // what the table holds. They follow the order of Chiave, not of the SELECT:
                // cod_list is column 6 there and entry 1 here.
                r->setData(0, kRuoloChiave,
                           QVariantList{a.codice, rs.value(6), rs.value(1), rs.value(2), rs.value(3),
                                        rs.value(0), rs.value(4), rs.value(5), !dao::isNull(articolo)});
                righe << r;
                const QString c = codList.trimmed();
                if (!collezioniElencate.contains(c, Qt::CaseInsensitive)) collezioniElencate << c;
            }
        } catch (const dao::Error& e) {
            // One unreadable company does not stop the others; rows gathered from it before the
            // failure stay in the list.
            frame::Log(kFinestra, u"Form_Load"_s,
                       u"Azienda %1 non letta: %2"_s.arg(a.codice, e.description()));
        }
    }
    // From here the tree owns the items.
    LV->addTopLevelItems(righe);
    LV_Collezioni->clear();
    for (const QString& c : collezioniElencate) {
        auto* voce = new QListWidgetItem(c, LV_Collezioni);
        voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
        voce->setCheckState(Qt::Unchecked);
        voce->setData(kRuoloCodice, u"K_"_s + c);
    }
}

// Rewrites the tick of each price row, so ticks set by hand are lost. With A chosen, a row of A is
// unticked and stays while a row of B is ticked for deletion; with no collection chosen, every row
// ends up ticked.
void frmCntArt::cmdAggionaListaPrezzi_Click() {
    if (LV_Collezioni->count() == 0) return;
    QStringList mantenute;
    for (int i = 0; i < LV_Collezioni->count(); ++i) {
        const QListWidgetItem* voce = LV_Collezioni->item(i);
        if (voce->checkState() == Qt::Checked) mantenute << voce->data(kRuoloCodice).toString();
    }
    for (int i = 0; i < LV->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = LV->topLevelItem(i);
        // Codes are compared whole, trimmed and without regard to case: choosing A does not keep
        // the rows of A1.
        const bool resta = mantenute.contains(u"K_"_s + r->text(4).trimmed(), Qt::CaseInsensitive);
        r->setCheckState(0, resta ? Qt::Unchecked : Qt::Checked);
    }
}

void frmCntArt::cmdOK_Click() {
    if (LV->selectedItems().isEmpty()) {
        Msg::Messaggio(u"Seleziona i Prezzi da Cancellare"_s, platform::vbSystemModal);
        return;
    }
    // Every article keeps at most one price: checked over all rows before anything is deleted.
    QString gruppo;
    // Unticked rows met so far in the current group; back to 0 when the group key changes.
    int lasciate = 0;
    for (int i = 0; i < LV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = LV->topLevelItem(i);
        const QString chiave = ChiaveGruppo(r);
        if (i == 0 || chiave != gruppo) {
            gruppo = chiave;
            lasciate = 0;
        }
        // && stops at a ticked row, so the count grows for unticked ones alone. A group of three
        // with one tick reaches 2 at its second unticked row and is refused; with two or three
        // ticks it passes, so a group may lose all its prices.
        if (r->checkState(0) != Qt::Checked && ++lasciate > 1) {
            Msg::Messaggio(u"Seleziona i prezzi da cancellare per ogni Articolo!!"_s,
                           platform::vbSystemModal);
            return;
        }
    }
    // On failure the window stays open with its ticks, and the user can try again or close it.
    if (!Elimina()) return;
    gSceltaAnnullata = false;
    accept();
}

bool frmCntArt::Elimina() {
    // Each company's rows in one transaction; the transactions commit together once every
    // company's deletions went through.
    std::list<dao::Database> basi;
    // std::list leaves its elements in place as it grows, so a database does not move after a
    // transaction has been built on it. Declared after `basi`, the transactions are also destroyed
    // before their databases.
    std::list<dao::Transaction> transazioni;
    QString azienda;
    try {
        for (int i = 0; i < LV->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = LV->topLevelItem(i);
            if (r->checkState(0) != Qt::Checked) continue;
            const QVariantList k = r->data(0, kRuoloChiave).toList();
            // A new database is opened when the company changes from one ticked row to the next.
            // This relies on the rows of a company standing together, as Carica adds them.
            if (basi.empty() || k.value(kAzienda).toString() != azienda) {
                azienda = k.value(kAzienda).toString();
                basi.push_back(dao::Database::open(PercorsoAzienda(azienda)));
                transazioni.emplace_back(basi.back());
            }
            // Logged and passed over, not treated as a failure: the other deletions go on and the
            // result can still be true.
            if (!k.value(kArticoloTrovato).toBool()) {
                frame::Log(kFinestra, u"cmdOK_Click"_s,
                           u"Azienda %1: articolo del serial %2 non trovato, prezzo non cancellato"_s.arg(
                               azienda, k.value(kSerial).toString()));
                continue;
            }
            // The whole price key is matched, so the article's price in another currency or
            // collection is untouched. The serial is passed twice, the second time for EXISTS,
            // which spares a price whose article has left Articoli since the list was loaded.
            basi.back().execute(
                u"DELETE FROM Articoli_in_listino WHERE Cod_list = ? AND raggr = ? AND divisa = ? AND um = ? "
                "AND serial = ? AND tipo_colore = ? AND codi_costo = ? "
                "AND EXISTS (SELECT 1 FROM Articoli WHERE Articoli.Serial = ?)"_s,
                {k.value(kCodList), k.value(kRaggr), k.value(kDivisa), k.value(kUm), k.value(kSerial),
                 k.value(kTipoColore), k.value(kCodiCosto), k.value(kSerial)});
        }
        for (dao::Transaction& t : transazioni) t.commit();
        return true;
    } catch (const dao::Error& e) {
        // The transactions are destroyed before the message appears, so none stays open while the
        // box waits for the user.
        transazioni.clear();
        frame::Log(kFinestra, u"cmdOK_Click"_s, u"Azienda %1: %2"_s.arg(azienda, e.description()));
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Prezzi non cancellati, azienda %1: %2"_s)
                           .arg(azienda, e.description()),
                       platform::vbOKOnly | platform::vbExclamation);
        return false;
    }
}

void frmCntArt::cmdCancel_Click() {
    reject();
}

// Escape and the window's close button arrive here through QDialog, so setting the flag in this
// method covers them as well as "Chiudi".
void frmCntArt::reject() {
    // Closed in any way but "Conferma": nothing deleted, no loading.
    gSceltaAnnullata = true;
    QDialog::reject();
}
