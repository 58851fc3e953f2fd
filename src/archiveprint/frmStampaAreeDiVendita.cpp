/*
 * Shows the working company's sales areas in a list and prints the chosen ones through a report.
 * The constructor builds the widgets and then fills the list from the terminal database, opened
 * read-only. A print builds a new work database, copies one row into it for each selected entry
 * and passes its path to the report preview. That work database is held in the dialog's state, so
 * it stays there after the click until the next print replaces it.
 */
#include "archiveprint/frmStampaAreeDiVendita.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"
#include "reports/Stampante.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kModello = u"AreeDiVendita.rpt"_s;
const QString kTitolo = u"Stampa Aree Di Vendita"_s;
// The area's code, as listed.
const int kRuoloCodice = Qt::UserRole + 1;

}  // namespace

// The pointer is null before the first print and again when the work database could not be
// created; the path getter and the choice of error text both rely on that.
struct frmStampaAreeDiVendita::Stato {
    std::unique_ptr<ModuloReport::DatabaseLavoro> lavoro;
};

frmStampaAreeDiVendita::frmStampaAreeDiVendita(QWidget* parent)
    : QDialog(parent), d(std::make_shared<Stato>()) {
    setObjectName(u"frmStampaAreeDiVendita"_s);
    setWindowTitle(u"Stampa Aree Di Vendita"_s);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label7 = frame::EtichettaTitolo(this, u"    Stampa Aree Di Vendita"_s));
    Label7->setObjectName(u"Label7"_s);
    cmbArea = frame::Controllo<QListWidget>(this, u"cmbArea"_s, u"Aree di Vendita"_s);
    // This has to come before Carica: in single-selection mode each setSelected there would clear
    // the one before, leaving just the last area selected.
    cmbArea->setSelectionMode(QAbstractItemView::MultiSelection);
    l->addWidget(cmbArea, 1);
    auto* pulsanti = new QHBoxLayout;
    cmdStampa = frame::Pulsante(this, u"cmdStampa"_s, u"Stampa"_s);
    cmdUscita = frame::Pulsante(this, u"cmdUscita"_s, u"Chiudi"_s);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdStampa);
    pulsanti->addWidget(cmdUscita);
    l->addLayout(pulsanti);
    connect(cmdStampa, &QPushButton::clicked, this, &frmStampaAreeDiVendita::cmdStampa_Click);
    connect(cmdUscita, &QPushButton::clicked, this, &frmStampaAreeDiVendita::cmdUscita_Click);
    ModuleMain::ImpostaForm(this);
    // The areas are read here, once; a change made to the table while the window is open does not
    // reach the list.
    Carica();
}

QString frmStampaAreeDiVendita::DatabaseLavoro() const {
    return d->lavoro ? d->lavoro->Percorso() : QString();
}

void frmStampaAreeDiVendita::Carica() {
    cmbArea->clear();
    try {
        dao::OpenOptions sola;
        sola.readOnly = true;
        dao::Database db = dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale()), sola);
        // DISTINCT covers all four columns, so a code kept in two currencies gives two entries,
        // each with its own label.
        dao::Recordset rs = db.openRecordset(
            u"SELECT DISTINCT Divisa, UM, Codice, Descrizione FROM AreeDiVendita WHERE Azienda = ? "
            "ORDER BY Descrizione"_s,
            {gAziendaCorrente}, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            const QStringList riga{dao::text(rs.value(u"Codice"_s)), dao::text(rs.value(u"Descrizione"_s)),
                                   dao::text(rs.value(u"Divisa"_s)), dao::text(rs.value(u"UM"_s))};
            auto* voce = new QListWidgetItem(riga[0] + u" "_s + riga[1] + u" "_s + riga[2] + u"/"_s + riga[3], cmbArea);
            // The code is stored apart from the label, whose parts are joined with spaces and
            // could not be split again reliably.
            voce->setData(kRuoloCodice, riga[0]);
            // This works because the item was constructed into the list; setSelected does nothing
            // on an item without a view.
            voce->setSelected(true);
        }
    } catch (const dao::Error& e) {
        // An error is logged without a message: the window still opens, with the entries read so
        // far.
        frame::Log(objectName(), u"Form_Load"_s, e.description());
    }
}

void frmStampaAreeDiVendita::cmdStampa_Click() {
    // Dropping the previous database first means that a failed creation leaves the pointer null,
    // which the handler below uses to tell the two kinds of failure apart.
    d->lavoro.reset();
    try {
        d->lavoro = std::make_unique<ModuloReport::DatabaseLavoro>();
        dao::Database lavoro = dao::Database::open(d->lavoro->Percorso());
        if (lavoro.hasTable(u"TR_Aree"_s)) lavoro.execute(u"DROP TABLE TR_Aree"_s);
        // The SELECT of blanks gives the table its columns but also one blank row; the DELETE that
        // follows removes it so that it is not printed.
        lavoro.execute(
            u"SELECT Space$(3) AS Codice, Space$(11) AS Descrizione, Space$(2) AS Azienda, Space$(7) AS Raggr, "
            "Space$(5) AS Divisa, Space$(2) AS UM INTO TR_Aree;"_s);
        lavoro.execute(u"DELETE FROM TR_Aree"_s);
        // Each selected entry prints the working company's first row of its code, as the code's
        // index finds it: entries of one code that differ in description, currency or unit print
        // that same row.
        const QString terminale = platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale());
        // With nothing selected the table stays empty and the report is still shown.
        for (int i = 0; i < cmbArea->count(); ++i) {
            const QListWidgetItem* voce = cmbArea->item(i);
            if (!voce->isSelected()) continue;
            lavoro.executeFrom(u"terminale"_s, terminale,
                               u"INSERT INTO TR_Aree (Codice, Descrizione, Azienda, Raggr, Divisa, UM) "
                               "SELECT Codice, Descrizione, Azienda, Raggr, Divisa, UM FROM terminale.AreeDiVendita "
                               "WHERE Azienda = ? AND Codice = ? ORDER BY rowid LIMIT 1"_s,
                               {gAziendaCorrente, voce->data(kRuoloCodice).toString()});
        }
    } catch (const dao::Error& e) {
        // A null pointer means the creation itself failed; otherwise the reason is worked out from
        // the database error.
        reports::StampaNonRiuscita(objectName(), u"cmdStampa_Click"_s, kTitolo,
                                   d->lavoro ? ModuloReport::MotivoDati(e) : ModuloReport::MotivoLavoroNonCreato(),
                                   e.description());
        // Leaving here keeps the existing template copy untouched and shows no preview of a
        // half-filled table.
        return;
    }
    // The old copy goes first, so a template missing from the language folder is always reported.
    const QString vecchia = ModuloReport::TrovaReport(kModello);
    if (!vecchia.isEmpty()) QFile::remove(vecchia);
    ModuloReport::MostraReport(d->lavoro->Percorso(), kModello, kTitolo);
}

void frmStampaAreeDiVendita::cmdUscita_Click() {
    reject();
}
