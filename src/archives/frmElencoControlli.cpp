/*
 * Fills a table with the rows of one query and shows it in a window that offers only closing. The
 * constructor does all the work, database reading included, so a dao::Error can leave it before
 * any window exists. MostraElencoSemplice is the entry that catches this, logs it and shows a
 * message instead.
 */
#include "archives/frmElencoControlli.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Traduzione.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

frmElencoControlli::frmElencoControlli(const QString& titolo, const QString& database, const QString& query,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmElencoControlli"));
    setWindowTitle(ModuleMain::Traduci(titolo));
    auto* l = new QVBoxLayout(this);
    lblTitolo = frame::EtichettaTitolo(this, ModuleMain::Traduci(titolo));
    l->addWidget(lblTitolo);
    lstElenco = new QTableWidget(this);
    lstElenco->setObjectName(QStringLiteral("lstElenco"));
    lstElenco->setAccessibleName(ModuleMain::Traduci(QStringLiteral("Elenco")));
    lstElenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstElenco->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->addWidget(lstElenco);
    auto* chiudi = frame::Pulsante(this, QStringLiteral("cmdChiudi"), ModuleMain::Traduci(QStringLiteral("Chiudi")));
    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(chiudi, 0, Qt::AlignRight);

    dao::OpenOptions sola;
    // The database is opened read-only and read as a snapshot, as the list never writes. Both are
    // local and end with the constructor; the table keeps its own text.
    sola.readOnly = true;
    dao::Database db = dao::Database::open(database, sola);
    dao::Recordset rs = db.openRecordset(query, {}, dao::RecordsetType::Snapshot);
    QStringList titoli;
    for (int i = 0; i < rs.fieldCount(); ++i) titoli << ModuleMain::Traduci(rs.fieldName(i));
    lstElenco->setColumnCount(int(titoli.size()));
    lstElenco->setHorizontalHeaderLabels(titoli);
    // Columns come from the query's fields, so any query fits. With no rows the headers stand over
    // an empty table.
    for (; !rs.eof(); rs.moveNext()) {
        const int r = lstElenco->rowCount();
        lstElenco->insertRow(r);
        for (int i = 0; i < rs.fieldCount(); ++i)
            lstElenco->setItem(r, i, new QTableWidgetItem(rs.value(i).toString()));
    }
    // In this mode the columns follow their contents and cannot be dragged by the user.
    lstElenco->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    resize(900, 480);
}

void MostraElencoSemplice(const QString& titolo, const QString& database, const QString& query) {
    try {
        // Built inside the try because the query runs in the constructor.
        frmElencoControlli f(titolo, database, query);
        ModuloFinestre::EseguiModale(f);
    } catch (const dao::Error& e) {
        frame::Log(QStringLiteral("frmElencoControlli"), QStringLiteral("MostraElencoSemplice"), e.description());
        platform::Ui::messageBox(e.description(), platform::vbOKOnly | platform::vbExclamation);
    }
}
