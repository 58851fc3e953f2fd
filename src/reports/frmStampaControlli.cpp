/*
 * Runs one query read-only on the current company's database, shows its rows as a table and prints
 * that table through the list printer. The constructor builds the widgets, ties a printer set-up
 * to the list and then fills it. Printing makes the set-up anew, so that the page header takes the
 * heading and date of that moment. getColumnValues runs the window modally, and the repair button
 * gathers the wanted column before it closes the window. One flag, fixed at construction, picks
 * between the plain and the price-list form of margins, fonts and title.
 */
#include "reports/frmStampaControlli.h"

#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/CPrintListView.h"
#include "reports/Stampante.h"
#include "schema/ModuleMainSchema.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The label passes this text to Traduci whole, while StampaLista passes the same warning in four
// parts; a change of wording has to be made in both places and in their translations.
const QString kAvviso =
    u"A seguito delle modifiche apportate sui Listini le Offerte elencate assumeranno, se ristampate o esportate, "
    "le nuove aree di vendita indicate. Se l'associazione con le nuove Aree di Vendita non fosse quella voluta e' "
    "necessario ripristinare la situazione precedente reimportando i Listini o modificando le Offerte indicate con "
    "le nuove Aree di Vendita."_s;

// A value in its default text form, as the system shows one: numbers in the user's locale, a date
// as day, month and year (with the time when it has one), Null as nothing.
QString TestoValore(const QVariant& v) {
    // Null is tested before the type, so that an empty field never reaches the date or number
    // branches.
    if (dao::isNull(v)) return {};
    switch (v.typeId()) {
        case QMetaType::QDate:
            return vb::Format(v.toDate(), u"dd/mm/yyyy"_s);
        case QMetaType::QDateTime: {
            const QDateTime d = v.toDateTime();
            // A time of exactly 00:00 counts as no time and only the date is shown; 14:30 on the
            // same day shows date and time with seconds.
            return d.time() == QTime(0, 0) ? vb::Format(d.date(), u"dd/mm/yyyy"_s)
                                           : vb::Format(d, u"dd/mm/yyyy hh:nn:ss"_s);
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return vb::CStr(v.toDouble());
        default:
            return v.toString();
    }
}

}  // namespace

frmStampaControlli::frmStampaControlli(const QString& query, QWidget* parent)
    : frmStampaControlli(query, false, parent) {}

// The order matters: the object name comes first because a failed load is logged under it, and
// Costruisci must create LV and Label7 before ImpostaStampa and PopulateListView use them.
frmStampaControlli::frmStampaControlli(const QString& query, bool listini, QWidget* parent)
    : QDialog(parent), listini_(listini) {
    setObjectName(listini ? u"frmStampaControlliL"_s : u"frmStampaControlli"_s);
    setWindowTitle(ModuleMain::Traduci(u"Controlli"_s));
    Costruisci();
    ImpostaStampa();
    PopulateListView(query);
    LV->setBackgroundRole(QPalette::Base);
    ModuleMain::ImpostaForm(this);
}

frmStampaControlli::~frmStampaControlli() = default;

void frmStampaControlli::Costruisci() {
    auto* l = new QVBoxLayout(this);
    // This heading stands until getColumnValues replaces it; its leading blanks are trimmed off
    // where it goes into print.
    Label7 = new QLabel(u"    Scelta Azienda"_s, this);
    Label7->setObjectName(u"Label7"_s);
    Label7->setFont(QFont(u"Arial"_s, 10));
    l->addWidget(Label7);
    LV = frame::Controllo<QTreeWidget>(this, u"LV"_s, ModuleMain::Traduci(u"Risultato del controllo"_s));
    LV->setRootIsDecorated(false);
    LV->setFont(QFont(u"Tahoma"_s, 8));
    // Without this the last column would stretch to the window's edge and lose the width that
    // PopulateListView gives it.
    LV->header()->setStretchLastSection(false);
    l->addWidget(LV, 1);
    auto* pulsanti = new QHBoxLayout;
    cmdOK = frame::Pulsante(this, u"cmdOK"_s, u"Stampa"_s);
    cmdRepair = frame::Pulsante(this, u"cmdRepair"_s, u"Correggi"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    // Hidden from the start; getColumnValues alone shows it, for one kind of caller.
    cmdRepair->setVisible(false);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdRepair);
    pulsanti->addWidget(cmdCancel);
    l->addLayout(pulsanti);
    connect(cmdOK, &QPushButton::clicked, this, &frmStampaControlli::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStampaControlli::cmdCancel_Click);
    connect(cmdRepair, &QPushButton::clicked, this, &frmStampaControlli::cmdRepair_Click);
    resize(900, 520);
}

void frmStampaControlli::PopulateListView(const QString& stQD) {
    frame::CursoreOccupato cursore;
    LV->clear();
    // clear() removes the rows but keeps the header, so the columns are dropped too; a query that
    // then fails leaves no headings of an earlier one.
    LV->setColumnCount(0);
    try {
        dao::OpenOptions sola;
        sola.readOnly = true;
        dao::Database db = dao::Database::open(
            platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed())), sola);
        dao::Recordset rs = db.openRecordset(stQD, {}, dao::RecordsetType::Snapshot);
        const int campi = rs.fieldCount();
        QStringList titoli;
        for (int i = 0; i < campi; ++i) titoli << rs.fieldName(i);
        LV->setColumnCount(campi);
        LV->setHeaderLabels(titoli);
        // Widths from the list's own font, so the list fills with or without a printer.
        const QFontMetrics fm(LV->font());
        for (int i = 0; i < campi; ++i) {
            const dao::FieldInfo f = rs.fieldInfo(i);
            // Room for the field's size plus two letters Q, a wide letter: a size of 30 gives the
            // width of 32 of them.
            LV->header()->resizeSection(i, fm.horizontalAdvance(QString(f.effectiveSize() + 2, u'Q')));
            // The first column keeps its default alignment whatever its type; the row loop below
            // starts at 1 for the same reason.
            if (i == 0) continue;
            if (f.type == dao::dbCurrency) LV->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
            if (f.type == dao::dbDate) LV->headerItem()->setTextAlignment(i, Qt::AlignHCenter | Qt::AlignVCenter);
        }
        QList<QTreeWidgetItem*> righe;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList valori;
            for (int i = 0; i < campi; ++i) valori << TestoValore(rs.value(i));
            auto* r = new QTreeWidgetItem(valori);
            // Each cell takes its heading's alignment, so the type of a column is judged once,
            // above.
            for (int i = 1; i < campi; ++i) r->setTextAlignment(i, Qt::Alignment(LV->headerItem()->textAlignment(i)));
            righe << r;
        }
        // The rows enter the list together once all are read; a read that fails partway shows none
        // of them.
        LV->addTopLevelItems(righe);
    } catch (const dao::Error& e) {
        frame::Log(objectName(), u"PopulateListView"_s, e.description());
    }
}

void frmStampaControlli::ImpostaStampa() {
    // Each call replaces the printer and destroys the one before, so a pointer taken earlier from
    // Stampante() must not be kept across a print.
    oSLV = std::make_unique<CPrintListView>();
    oSLV->setControl(LV);
    CPage& p = oSLV->Page();
    if (listini_) {
        p.BottomMargin = 2;
        p.TopMargin = 1;
        p.LeftMargin = 1;
        p.RightMargin = 0;
    } else {
        p.BottomMargin = p.TopMargin = p.LeftMargin = p.RightMargin = 2;
    }
    p.Footer().Text = u"Pag. <pag>"_s;
    p.Footer().Font = QFont(u"Arial"_s, 8);
    p.Footer().Alignment = 2;
    p.Header().Alignment = 1;
    p.Header().Font = QFont(u"Times New Roman"_s, 12, QFont::Bold, false);
    p.Header().Font.setUnderline(listini_);
    auto fiera = gApplicazione.Esiste() ? gApplicazione->Manifestazione() : nullptr;
    // Gives heading, " - ", the fair's description, three blanks and today's date. With no
    // application or no fair the description is empty, but the dash and the date remain.
    p.Header().Text = Label7->text().trimmed() + u" - "_s + (fiera ? fiera->descrizione.trimmed() : QString()) +
                      u"   "_s + platform::Clock::instance().today().toString(u"dd/MM/yyyy"_s);
    CText& t = oSLV->Title();
    if (listini_) {
        t.Font = QFont(u"Arial"_s, 10, QFont::Bold, true);
        t.Alignment = 0;
    } else {
        t.Font = QFont(u"Times New Roman"_s, 14, QFont::Bold, true);
        t.Font.setUnderline(true);
        t.Alignment = 2;
    }
    oSLV->FontIntestazione().setBold(true);
}

void frmStampaControlli::StampaLista() {
    oSLV->Page().Orientation = 1;
    if (listini_) {
        // A CR breaks the title by hand, and the six blanks after it indent each line below the
        // first.
        const QString a_capo = u"\r      "_s;
        oSLV->Title().Text =
            ModuleMain::Traduci(u"A seguito delle modifiche apportate sui Listini le Offerte elencate assumeranno, se "
                                "ristampate o esportate,"_s) +
            a_capo +
            ModuleMain::Traduci(u"le nuove aree di vendita indicate. Se l'associazione con le nuove Aree di Vendita "
                                "non fosse quella voluta "_s) +
            a_capo +
            ModuleMain::Traduci(u"e' necessario ripristinare la situazione precedente reimportando i Listini o "
                                "modificando le Offerte "_s) +
            a_capo + ModuleMain::Traduci(u"indicate con le nuove Aree di Vendita."_s);
    } else {
        oSLV->Title().Text = windowTitle();
    }
    // UltimoErrore holds the reason for the last print only, so it is read here, straight after
    // the failure.
    if (!oSLV->Stampa(false))
        reports::StampaNonRiuscita(objectName(), u"StampaLista"_s, windowTitle(), reports::UltimoErrore(),
                                   u"Nessuna pagina stampata: "_s + Label7->text().trimmed());
}

void frmStampaControlli::cmdOK_Click() {
    // The set-up made at construction carries the heading of that time. Without this call, a title
    // given later through getColumnValues would be missing from the printed header.
    ImpostaStampa();
    StampaLista();
}

void frmStampaControlli::cmdCancel_Click() {
    reject();
}

void frmStampaControlli::cmdRepair_Click() {
    // Columns count from 1 for the caller and from 0 in the list: 3 reads index 2. A number
    // outside the columns gathers nothing, yet the window still closes as accepted.
    if (numeroColonna_ > 0 && numeroColonna_ <= LV->columnCount())
        for (int i = 0; i < LV->topLevelItemCount(); ++i)
            valoriColonna_ << LV->topLevelItem(i)->text(numeroColonna_ - 1);
    accept();
}

QStringList frmStampaControlli::getColumnValues(const QString& titolo, int numeroColonna, int chiamante) {
    // Emptied before the window opens, so closing it by another way returns nothing and a second
    // call does not add to the values of the first. An empty answer can therefore also mean that
    // the list had no rows.
    valoriColonna_.clear();
    numeroColonna_ = numeroColonna;
    cmdRepair->setVisible(chiamante == 6);
    Label7->setText(titolo);
    ModuloFinestre::EseguiModale(*this);
    return valoriColonna_;
}

// When this body starts, the base constructor has already built the window, loaded the rows and
// set up the printer with the price-list flag.
frmStampaControlliL::frmStampaControlliL(const QString& query, QWidget* parent)
    : frmStampaControlli(query, true, parent) {
    Label1 = new QLabel(ModuleMain::Traduci(kAvviso), this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    Label1->setFont(QFont(u"Arial"_s, 9, QFont::Bold));
    // Position 1 puts the warning between the heading and the list. The cast relies on Costruisci
    // having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, Label1);
}
