// The order classes panel: the orders with their class, narrowed to one class, classes given to
// marked orders or typed into the grid, and the list of a class printed.

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/Traduzione.h"
#include "consult/Modulo_Cons.h"
#include "consult/PannelliPresenze.h"
#include "consult/Presenze.h"
#include "consult/frmConsultazioni.h"
#include "platform/dao/Dao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace consult {

namespace {

// Item role under which the first cell of a row keeps the key of its order, apart from the text
// shown.
const int kChiave = Qt::UserRole + 1;

// Runs the classes panel. PreparaClasse fills the combo and then calls cmbClasse_Click, which
// fills the grid; a class typed in a cell and a class given to marked rows both reach the database
// through Scrivi. The slots are lambdas, so the class needs no Q_OBJECT, and the panel widget owns
// the object as its QObject parent.
class PannelloClasse : public QObject {
public:
    PannelloClasse(frmConsultazioni& f, QWidget* p) : QObject(p), finestra(f), pannello(p) {
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(24, 24, 24, 24);
        auto* titolo = frame::EtichettaTitolo(p, u"Classe Ordine"_s);
        titolo->setObjectName(u"lblClasseOrdine"_s);
        l->addWidget(titolo);
        auto* alto = new QHBoxLayout;
        cmbClasse = frame::Controllo<QComboBox>(p, u"cmbClasse"_s, u"Classe Ordine"_s);
        cmbClasse->setMinimumWidth(220);
        Command10 = frame::Pulsante(p, u"Command10"_s, u"Aggiorna Tutto"_s);
        alto->addWidget(cmbClasse);
        alto->addWidget(Command10);
        alto->addStretch(1);
        l->addLayout(alto);
        DBGrid1 = frame::Controllo<QTableWidget>(p, u"DBGrid1"_s, u"Ordini"_s);
        DBGrid1->setColumnCount(5);
        DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
        DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
        // The panel reaches past the window's bottom edge: the grid keeps a height that leaves the
        // buttons under it in sight.
        DBGrid1->setMinimumSize(760, 360);
        DBGrid1->setMaximumSize(860, 520);
        // Arrows move among the cells; Tab goes on to the buttons.
        DBGrid1->setTabKeyNavigation(false);
        l->addWidget(DBGrid1);
        auto* basso = new QHBoxLayout;
        Command8 = frame::Pulsante(p, u"Command8"_s, u"Seleziona Tutti gli Ordini"_s);
        Command13 = frame::Pulsante(p, u"Command13"_s, u"Stampa Lista"_s);
        txtClasse = frame::Controllo<QLineEdit>(p, u"txtClasse"_s);
        // The same two-character limit that CellaCambiata applies to a class typed into the grid.
        txtClasse->setMaxLength(2);
        txtClasse->setFixedWidth(60);
        Command9 = frame::Pulsante(p, u"Command9"_s, u"Assegna Classe"_s);
        Command7 = frame::Pulsante(p, u"Command7"_s, u"Chiudi"_s);
        basso->addWidget(Command8);
        basso->addWidget(Command13);
        basso->addSpacing(24);
        basso->addWidget(frame::Etichetta(p, u"lblClasse"_s, u"Classe"_s, txtClasse));
        basso->addWidget(txtClasse);
        basso->addWidget(Command9);
        basso->addSpacing(24);
        basso->addWidget(Command7);
        basso->addStretch(1);
        l->addLayout(basso);
        l->addStretch(1);

        // The activated signal comes only from a choice of the user, so clearing and filling the
        // combo in PreparaClasse does not load the grid at each step.
        connect(cmbClasse, &QComboBox::activated, this, [this](int) { cmbClasse_Click(); });
        connect(Command10, &QPushButton::clicked, this, [this] { PreparaClasse(); });
        connect(Command8, &QPushButton::clicked, DBGrid1, &QTableWidget::selectAll);
        connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
        // Entry 0 stands for all the classes and is passed as an empty string, so its caption is
        // never taken for a class.
        connect(Command13, &QPushButton::clicked, this, [this] {
            Modulo_Cons::StampaListaPerClasse(cmbClasse->currentIndex() > 0 ? Classe() : QString());
        });
        connect(Command7, &QPushButton::clicked, this, [this] {
            DBGrid1->setRowCount(0);
            finestra.ChiudiPannello(pannello);
        });
        // setText moves the cursor to the end, so its position is saved and put back; otherwise a
        // letter typed before existing text would throw the cursor past it. The textEdited signal
        // does not fire for setText, so the handler does not call itself.
        connect(txtClasse, &QLineEdit::textEdited, this, [this](const QString& t) {
            const int pos = txtClasse->cursorPosition();
            txtClasse->setText(t.toUpper());
            txtClasse->setCursorPosition(pos);
        });
        // itemChanged also fires when the program changes a cell, which is why loading and
        // assigning raise caricando first.
        connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) { CellaCambiata(i); });
    }

    // The class shown in the combo without its trailing spaces; leading ones stay. "A " gives "A".
    QString Classe() const {
        QString c = cmbClasse->currentText();
        while (c.endsWith(u' ')) c.chop(1);
        return c;
    }

    void PreparaClasse() {
        txtClasse->clear();
        cmbClasse->clear();
        cmbClasse->addItem(u"TUTTE LE CLASSI"_s);
        // The source is asked for again at each preparation, so a change of current company is
        // followed.
        origine = Modulo_Cons::SorgenteDati(gAziendaCorrente);
        // A consultation copy takes no changes: assigning is disabled here, the cells are made
        // read-only in cmbClasse_Click and Scrivi refuses as a last barrier.
        Command8->setEnabled(!origine.consultazione);
        Command9->setEnabled(!origine.consultazione);
        try {
            dao::Database db = dao::Database::open(origine.percorso, dao::OpenOptions{true, false});
            QVariantList p;
            QString sql = u"SELECT Classificazione FROM TestateOrdiniFiera"_s;
            // Only the live database is narrowed to one fair; a consultation copy offers the
            // classes of all the orders it holds.
            if (!origine.consultazione) {
                sql += u" WHERE Manifestazione = ?"_s;
                p << origine.fiera;
            }
            dao::Recordset rs =
                db.openRecordset(sql + u" GROUP BY Classificazione"_s, p, dao::RecordsetType::Snapshot);
            // The grouping gives each class once. A missing class gets no entry, so orders without
            // one are found only under the first entry.
            for (; !rs.eof(); rs.moveNext())
                if (!dao::isNull(rs.value(0))) cmbClasse->addItem(rs.value(0).toString());
        } catch (const dao::Error& e) {
            // After an error the combo keeps the entries read so far, at least the first, and the
            // grid is still loaded below.
            frame::Log(u"frmConsultazioni"_s, u"PreparaClasse"_s, e.description());
        }
        cmbClasse->setCurrentIndex(0);
        cmbClasse_Click();
    }

    // Reloads the grid for the chosen class. The flag stays raised from the first change to the
    // last, because each cell set here would otherwise be written back to its order by
    // CellaCambiata.
    void cmbClasse_Click() {
        caricando = true;
        DBGrid1->setRowCount(0);
        DBGrid1->setHorizontalHeaderLabels({ModuleMain::Traduci(u"Serie"_s).trimmed(),
                                            ModuleMain::Traduci(u"Numero"_s).trimmed(),
                                            ModuleMain::Traduci(u"Cliente"_s).trimmed(),
                                            ModuleMain::Traduci(u"Agente"_s).trimmed(),
                                            ModuleMain::Traduci(u"Classificazione"_s).trimmed()});
        origine = Modulo_Cons::SorgenteDati(gAziendaCorrente);
        try {
            dao::Database db = dao::Database::open(origine.percorso, dao::OpenOptions{true, false});
            QStringList condizioni;
            QVariantList p;
            if (!origine.consultazione) {
                condizioni << u"t.Manifestazione = ?"_s;
                p << origine.fiera;
            }
            // Entry 0 adds no condition, so every class is listed, missing ones included.
            if (cmbClasse->currentIndex() > 0) {
                condizioni << u"t.Classificazione = ?"_s;
                p << Classe();
            }
            // The customer is required and the agent is not: an order whose customer code has no
            // row in Clienti is left out, while one without a known agent appears with its agent
            // cell empty.
            dao::Recordset rs = db.openRecordset(
                u"SELECT t.Manifestazione, t.Serie, t.Numero, c.ragione_sociale1, a.nominativo, t.Classificazione "
                "FROM TestateOrdiniFiera t INNER JOIN Clienti c ON c.cliente = t.CodiceCliente LEFT JOIN Agenti a "
                "ON t.CodiceAgente = a.agente"_s +
                    (condizioni.isEmpty() ? QString() : u" WHERE "_s + condizioni.join(u" AND "_s)) +
                    u" ORDER BY t.Manifestazione, t.Serie, t.Numero"_s,
                p, dao::RecordsetType::Snapshot);
            for (; !rs.eof(); rs.moveNext()) {
                const int r = DBGrid1->rowCount();
                DBGrid1->insertRow(r);
                // Column col shows field col + 1, because field 0 is the fair, which goes into the
                // key only. Column 4 is therefore field 5, the class.
                for (int col = 0; col < 5; ++col) {
                    auto* cella = new QTableWidgetItem(dao::text(rs.value(col + 1)));
                    // Only the class is typed into, and never into a consultation copy.
                    if (col < 4 || origine.consultazione) cella->setFlags(cella->flags() & ~Qt::ItemIsEditable);
                    DBGrid1->setItem(r, col, cella);
                }
                // The key holds fair, series and number as read from the database, not the cell
                // texts, so the update in Scrivi compares the original values.
                DBGrid1->item(r, 0)->setData(kChiave, QVariantList{rs.value(0), rs.value(1), rs.value(2)});
            }
        } catch (const dao::Error& e) {
            frame::Log(u"frmConsultazioni"_s, u"cmbClasse_Click"_s, e.description());
        }
        const int larghezze[] = {60, 90, 300, 240, 110};
        for (int col = 0; col < 5; ++col) DBGrid1->setColumnWidth(col, larghezze[col]);
        caricando = false;
    }

    // Writes the class of one order into the live company database.
    bool Scrivi(int riga, const QString& classe) {
        if (origine.consultazione) return false;
        // The key comes from the row itself, so the right order is written whatever filter filled
        // the grid.
        const QVariantList k = DBGrid1->item(riga, 0)->data(kChiave).toList();
        try {
            dao::Database db = dao::Database::open(origine.percorso);
            db.execute(u"UPDATE TestateOrdiniFiera SET Classificazione = ? WHERE Manifestazione = ? AND Serie = ? AND "
                       "Numero = ?"_s,
                       {classe, k.value(0), k.value(1), k.value(2)});
            return true;
        } catch (const dao::Error& e) {
            frame::Log(u"frmConsultazioni"_s, u"Classe"_s, e.description());
            // The false result tells Command9_Click to leave the cell as it was.
            return false;
        }
    }

    // Handles a class typed by the user: it is cut to two characters and upper-cased, so "abc" is
    // shown and stored as "AB". The flag is raised around setText, which would otherwise fire
    // itemChanged again and enter this method a second time.
    void CellaCambiata(QTableWidgetItem* cella) {
        if (caricando || cella->column() != 4) return;
        caricando = true;
        const QString classe = cella->text().left(2).toUpper();
        cella->setText(classe);
        Scrivi(cella->row(), classe);
        caricando = false;
    }

    // Gives the typed class to the selected rows, one update for each order. A cell changes only
    // after its own write succeeded, so one failure does not stop the others. An empty box clears
    // the class. The grid is not loaded again, so rows that no longer match the chosen class stay
    // in sight until the next load.
    void Command9_Click() {
        caricando = true;
        for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows())
            if (Scrivi(i.row(), txtClasse->text())) DBGrid1->item(i.row(), 4)->setText(txtClasse->text());
        DBGrid1->clearSelection();
        caricando = false;
        txtClasse->clear();
    }

    frmConsultazioni& finestra;
    QWidget* pannello;
    QComboBox* cmbClasse;
    QTableWidget* DBGrid1;
    QLineEdit* txtClasse;
    QPushButton *Command7, *Command8, *Command9, *Command10, *Command13;
    // Set by each load and read by Scrivi, so a class is written to the same source the rows came
    // from.
    Modulo_Cons::Sorgente origine;
    // Raised while the program itself changes cells; CellaCambiata does nothing meanwhile.
    bool caricando = false;
};

}  // namespace

// Needs the window to hold a panel named PicClasse already; that name is also the key under which
// the preparation is registered.
void CostruisciClasse(frmConsultazioni& finestra) {
    QWidget* p = nullptr;
    for (QWidget* w : finestra.pannelli)
        if (w->objectName() == u"PicClasse"_s) p = w;
    auto* pannello = new PannelloClasse(finestra, p);
    // The captured pointer stays valid as long as the panel widget, which owns the object.
    finestra.Preparazioni[p->objectName()] = [pannello] {
        pannello->PreparaClasse();
        return true;
    };
}

}  // namespace consult
