/*
 * Shows a fixed-width exchange file as a grid and prints it. Choosing a file cuts its records into
 * valori_ by the widths in the Lettori table, copies them into the work table "verifica" and fills
 * the grid from a query on that table. Sorting therefore just changes the query and reloads the
 * grid, while printing goes back to valori_ and keeps file order. A header click arms sorting and
 * searching for one column, and either of them disarms it once done. The layout text beside the
 * grid comes from a separate file, cut by record heading.
 */
#include "exchange/importazione/frmVerifica.h"

#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "exchange/importazione/Tracciati.h"
#include "model/CORVEL.h"
#include "platform/Clock.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"
#include "reports/CPrintListView.h"
#include "reports/Stampante.h"
#include "schema/ModuleMainSchema.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The resources sit in a static library; this reference keeps them linked in.
static void caricaRisorseVerifica() {
    // This macro declares a function at global scope and cannot be used inside a namespace, hence
    // the small wrapper ahead of namespace verifica.
    Q_INIT_RESOURCE(orvel);
}

namespace verifica {

const std::vector<Lettore>& Lettori() {
    // In each row the widths add up to the record length, as in a050 with 4 + 65 = 69. Keep it so
    // when changing a row: a smaller sum hides the end of the record, a larger one yields short or
    // empty last columns.
    static const std::vector<Lettore> lettori = {
        {"Importa_D017", "a017", 205, {2, 10, 9, 46, 46, 46, 46}},
        {"Importa_D050", "a050", 69, {4, 65}},
        {"Importa_D051", "a051", 34, {4, 30}},
        // The account field of 9 shows as 7 and 2.
        {"Importa_D052", "a052", 172, {5, 7, 2, 30, 30, 5, 25, 2, 15, 20, 11, 20}},
        {"Importa_D053", "a053", 34, {4, 30}},
        {"Importa_D058", "a058", 32, {2, 30}},
        {"Importa_D060", "a060", 152, {2, 30, 30, 30, 30, 30}},
        {"Importa_D061", "a061", 41, {1, 10, 10, 10, 10}},
        {"Importa_D062", "a062", 32, {18, 12, 1, 1}},
        {"Importa_D063", "a063", 21, {12, 9}},
        {"Importa_D064", "a064", 117, {9, 1, 30, 30, 5, 2, 25, 15}},
        {"Importa_D065", "a065", 18, {9, 9}},
        {"Importa_D066", "a066", 77, {2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        // The two halves of the credit-limit type show as one column of 20.
        {"Importa_D101", "a101", 454, {9, 6, 10, 30, 30, 30, 5, 25, 2, 15, 20, 4, 30, 30, 5, 5, 2, 5, 4, 4,
                                       1, 1, 2, 16, 11, 20, 20, 13, 16, 16, 16, 16, 2, 7, 2, 5, 2, 5, 7, 5}},
        {"Importa_D300", "a300", 325, {18, 9, 30, 30, 3, 2, 3, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4,
                                       2, 4, 4, 14, 3, 3, 14, 30, 30, 30, 30, 30, 2}},
        {"Importa_CINF", "cinf", 40, {9, 6, 1, 8, 16}},
        {"Importa_CSCA", "csca", 217, {1, 1, 9, 6, 5, 9, 2, 5, 15, 6, 8, 10, 1, 2, 3, 6, 3, 17, 17, 8, 1, 8, 60, 8, 6}},
        {"Importa_f304", "f304", 91, {18, 12, 10, 7, 10, 7, 10, 7, 10}},
        {"Importa_F314", "f314", 129, {5, 7, 5, 2, 60, 15, 30, 1, 4}},
        {"Importa_F315", "f315", 49, {5, 7, 5, 2, 6, 1, 1, 8, 10, 4}},
    };
    return lettori;
}

const Lettore* LettoreDi(const QString& codice) {
    QString c = codice.trimmed();
    // "A050" becomes "D050" and finds "Importa_D050", while "F304" stays as it is and finds
    // "Importa_f304" because case is ignored. An empty code matches no name and ends in null.
    if (c.startsWith(QLatin1Char('A'), Qt::CaseInsensitive)) c[0] = QLatin1Char('D');
    const QString nome = u"Importa_"_s + c;
    for (const Lettore& l : Lettori())
        if (nome.compare(QLatin1String(l.nome), Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

QString PercorsoTracciati() {
    const QString percorso = platform::Paths::toHost(u"c:\\windows\\Orvel98.trc"_s);
    if (!QFileInfo::exists(percorso)) {
        // The resource must be registered before the ":/" path below can be opened. A layout file
        // that already exists is left untouched, and if the copy fails the path is still answered,
        // so the reader then finds no file and shows no text.
        caricaRisorseVerifica();
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        // Copied beside and renamed once whole, so a half-written file is never read.
        platform::CopyWholeFile(u":/windows/Orvel98.trc"_s, percorso, nullptr,
                                S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    }
    return percorso;
}

namespace {

// The items of a comma-separated text as a sequential read gives them: an item ends at a comma
// or a line end, blanks before it are skipped, quotes around it removed (commas inside stay).
QStringList Elementi(const QString& testo) {
    // For example, the text "a, b" in quotes followed by x,c, a line end and d gives the three
    // items a, b then c then d: whatever stands between a closing quote and the next comma is
    // dropped. A quote that is never closed runs to the end of the text.
    QStringList out;
    int i = 0;
    const int n = testo.size();
    while (i < n) {
        while (i < n && (testo[i] == u' ' || testo[i] == u'\t')) ++i;
        if (i >= n) break;
        QString item;
        if (testo[i] == u'"') {
            ++i;
            while (i < n && testo[i] != u'"') item += testo[i++];
            if (i < n) ++i;
            while (i < n && testo[i] != u',' && testo[i] != u'\r' && testo[i] != u'\n') ++i;
        } else {
            while (i < n && testo[i] != u',' && testo[i] != u'\r' && testo[i] != u'\n') item += testo[i++];
            item = item.trimmed();
        }
        // A carriage return with its line feed counts as one end; taken singly they would add an
        // empty item after each line.
        if (i < n && testo[i] == u'\r' && i + 1 < n && testo[i + 1] == u'\n') ++i;
        // Steps over the delimiter, so the loop advances even on an empty item. A delimiter at the
        // very end of the text adds no further item.
        if (i < n) ++i;
        out << item;
    }
    return out;
}

}  // namespace

QString SezioneTracciato(const QString& percorso, const QString& codice) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList elementi = Elementi(platform::Codec1252::decode(f.readAll()));
    // Headings are compared in upper case, so the code is raised too: "a050" looks for "TRACCIATO
    // RECORD A050" anywhere within an item.
    const QString chiave = u"TRACCIATO RECORD "_s + codice.left(4).trimmed().toUpper();
    QString testo;
    int i = 0;
    while (i < elementi.size() && !elementi[i].toUpper().contains(chiave)) ++i;
    if (i >= elementi.size()) return {};
    testo = elementi[i] + u"\r\n\r\n"_s;
    // Starts after the heading just found and runs to the next heading of whatever code, or to the
    // end of the file. Empty items, such as those of blank lines, are left out.
    for (++i; i < elementi.size(); ++i) {
        if (elementi[i].toUpper().contains(u"TRACCIATO RECORD "_s)) break;
        if (elementi[i].trimmed().isEmpty()) continue;
        testo += elementi[i] + u"\r\n"_s;
    }
    return testo;
}

}  // namespace verifica

namespace {

// The grid's rows: the work table as the query in force gives it.
class ModelloVerifica : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Imposta(QStringList colonne, std::vector<QStringList> righe) {
        // The reset brackets the swap of both members, so the view drops its old indexes and never
        // sees new columns with old rows.
        beginResetModel();
        colonne_ = std::move(colonne);
        righe_ = std::move(righe);
        endResetModel();
    }
    // A table has no child rows, so a valid parent has to answer zero here and in columnCount.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(righe_.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(colonne_.size()); }
    QVariant data(const QModelIndex& i, int ruolo) const override {
        if (ruolo != Qt::DisplayRole || !i.isValid()) return {};
        const QStringList& r = righe_[size_t(i.row())];
        // A row shorter than the header shows blank cells instead of reading past its end.
        return i.column() < r.size() ? r[i.column()] : QString();
    }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override {
        if (ruolo != Qt::DisplayRole) return {};
        // Columns carry the field names given by the query; rows are numbered from 1 in the order
        // shown, so the numbers do not follow a record when the grid is sorted.
        if (o == Qt::Horizontal) return s < colonne_.size() ? colonne_[s] : QVariant();
        return s + 1;
    }

private:
    QStringList colonne_;
    std::vector<QStringList> righe_;
};

QString DatabaseLavoro() {
    return schema::EnsureWorkDb();
}

}  // namespace

frmVerifica::frmVerifica(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmVerifica"_s);
    setWindowTitle(QString());
    Label7 = new QLabel(u"    Verifica Tracciati di Importazione"_s, this);
    Label7->setObjectName(u"Label7"_s);
    QFont titolo = Label7->font();
    titolo.setPointSize(titolo.pointSize() + 4);
    titolo.setBold(true);
    Label7->setFont(titolo);
    CmbFile = frame::Controllo<QComboBox>(this, u"CmbFile"_s);
    CmbFile->setMinimumWidth(320);
    Label1 = frame::Etichetta(this, u"Label1"_s, u"Nome File"_s, CmbFile);
    LabelRecord = new QLabel(this);
    LabelRecord->setObjectName(u"LabelRecord"_s);
    Label2 = new QLabel(u"Attenzione per una Maggiore leggibilita' gli spazi sono sostituiti con '@'"_s, this);
    Label2->setObjectName(u"Label2"_s);
    DBGrid1 = frame::Controllo<QTableView>(this, u"DBGrid1"_s);
    DBGrid1->setAccessibleName(u"Record del file"_s);
    // A view does not own its model; making the grid the parent is what deletes it. The casts to
    // ModelloVerifica elsewhere rely on this being the grid's model.
    DBGrid1->setModel(new ModelloVerifica(DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    txtTracciati = frame::Controllo<QPlainTextEdit>(this, u"txtTracciati"_s);
    txtTracciati->setReadOnly(true);
    txtTracciati->setAccessibleName(u"Tracciato record"_s);
    txtTracciati->setLineWrapMode(QPlainTextEdit::NoWrap);
    LV = new QTreeWidget(this);
    LV->setObjectName(u"LV"_s);
    LV->setRootIsDecorated(false);
    LV->header()->setStretchLastSection(false);
    LV->hide();
    Command1 = frame::Pulsante(this, u"Command1"_s, u"Stampa"_s);
    Command2 = frame::Pulsante(this, u"Command2"_s, u"Ordina"_s);
    Command3 = frame::Pulsante(this, u"Command3"_s, u"Trova"_s);
    cmdCancel = frame::Pulsante(this, u"cmdCancel"_s, u"Chiudi"_s);
    // Both need a column, and none is chosen until a header is clicked.
    Command2->setEnabled(false);
    Command3->setEnabled(false);

    auto* testa = new QHBoxLayout;
    testa->addWidget(Label1);
    testa->addWidget(CmbFile, 1);
    testa->addSpacing(20);
    testa->addWidget(LabelRecord, 1);
    auto* centro = new QHBoxLayout;
    centro->addWidget(DBGrid1, 3);
    centro->addWidget(txtTracciati, 2);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(Command1);
    pulsanti->addWidget(Command2);
    pulsanti->addWidget(Command3);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdCancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label7);
    l->addLayout(testa);
    l->addWidget(Label2);
    l->addLayout(centro, 1);
    l->addLayout(pulsanti);
    resize(1100, 700);

    // This signal comes from a choice by the user, even of the entry already shown, and not from
    // setting the index in code; code that does so must call CmbFile_Click itself.
    connect(CmbFile, &QComboBox::activated, this, [this] { CmbFile_Click(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1_HeadClick(c); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Comes last because it works on the widgets created above.
    Form_Load();
}

frmVerifica::~frmVerifica() {
    // Runs before Qt destroys the child widgets, so LV still exists while the print object bound
    // to it goes away. The pointer is null if nothing was printed, which delete accepts.
    delete oSLV;
}

void frmVerifica::Form_Load() {
    // Taken before ImpostaForm, so the bold font is built on the grid's own font whatever that
    // call changes.
    const QFont griglia = DBGrid1->font();
    ModuleMain::ImpostaForm(this);
    QFont grassetto = griglia;
    grassetto.setBold(true);
    DBGrid1->setFont(grassetto);
    // The window gets the same font as the grid because LarghezzeColonne measures with the
    // window's font.
    setFont(grassetto);
    QString titolo = windowTitle();
    // An unknown company leaves the title without company and line, and an unknown line leaves out
    // the line alone. The finished title also heads the printout.
    if (auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed())) {
        titolo += u"   Azienda: "_s + azienda->ragioneSociale.trimmed();
        if (!gLineaCorrente.trimmed().isEmpty())
            if (auto linea = azienda->Linee().Item(gLineaCorrente.trimmed()))
                titolo += u" LINEA: "_s + linea->descrizione.trimmed();
    }
    setWindowTitle(titolo);
}

QString frmVerifica::CodiceScelto() const {
    // The entries of the box begin with the four-character file code.
    return CmbFile->currentText().left(4);
}

void frmVerifica::CmbFile_Click() {
    if (CmbFile->currentIndex() < 0) return;
    CaricaArchivio(CodiceScelto());
    // The column chosen before belonged to the previous file and may not exist in this one.
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    colonnaScelta_ = -1;
    update();
}

// Answers true even when the file cannot be read: true means that a reader exists, and the failure
// shows as zero records. The loop uses the shared counter Tracciati::RecordCorrente, counting from
// 1, and leaves it one past the last record.
bool frmVerifica::EseguiLettore(const QString& codice) {
    valori_.clear();
    numeroRecord_ = 0;
    const verifica::Lettore* l = verifica::LettoreDi(codice);
    if (!l) return false;
    Tracciati::LunghezzaRecord = l->lunghezza;
    try {
        const Tracciati::FileRecord f(QString::fromLatin1(l->file), l->lunghezza);
        numeroRecord_ = f.numero();
        valori_.reserve(size_t(numeroRecord_));
        for (Tracciati::RecordCorrente = 1; Tracciati::RecordCorrente <= numeroRecord_; ++Tracciati::RecordCorrente) {
            const QString rec = f.record(Tracciati::RecordCorrente);
            QStringList riga;
            int pos = 0;
            for (int w : l->larghezze) {
                // Each width starts where the one before ended: for a050 the columns are
                // characters 0 to 3 and 4 to 68. A record that ends early gives a short or empty
                // text, not an error.
                riga << rec.mid(pos, w);
                pos += w;
            }
            valori_.push_back(std::move(riga));
        }
    } catch (const Tracciati::ErroreImport& e) {
        // Shown as an empty list; the reason goes to the log.
        frame::Log(u"frmVerifica"_s, QString::fromLatin1(l->nome), e.testo());
        // Records read before the error are dropped too, so that valori_ and numeroRecord_ agree.
        valori_.clear();
        numeroRecord_ = 0;
    }
    return true;
}

void frmVerifica::CaricaArchivio(const QString& codice) {
    frame::CursoreOccupato occupato;
    numeroRecord_ = 0;
    ultimaColonna_ = 0;
    valori_.clear();
    static_cast<ModelloVerifica*>(DBGrid1->model())->Imposta({}, {});
    const verifica::Lettore* l = verifica::LettoreDi(codice);
    // Taken from the layout and not from the records, so an empty file still shows its columns. It
    // must be set before creoTabella, which creates one column more than this index: 2 widths give
    // 1 here and 2 columns there. A code without a reader gives 0, hence one empty column.
    ultimaColonna_ = l ? int(l->larghezze.size()) - 1 : 0;
    EseguiLettore(codice);
    creoTabella();
    // Back to the plain query, so a sort made on the previous file is not carried over.
    Data1RecordSource = u"Select * from verifica"_s;
    CaricaGriglia();
    DBGrid1->show();
    LabelRecord->setText(u"Numero Record Importati: "_s + QString::number(numeroRecord_));
    CaricaTracciato();
}

void frmVerifica::creoTabella() {
    const int colonne = ultimaColonna_ + 1;
    // Changes valori_ itself and not a copy, so the printout shows "@" as well.
    for (QStringList& riga : valori_)
        for (QString& v : riga) v.replace(QLatin1Char(' '), QLatin1Char('@'));
    try {
        dao::Database db = dao::Database::open(DatabaseLavoro());
        // The number and sizes of the columns differ from file to file, so the table is built anew
        // each time.
        if (db.hasTable(u"verifica"_s)) db.execute(u"DROP TABLE verifica"_s);
        dao::TableDef def(u"verifica"_s);
        for (int k = 0; k < colonne; ++k) {
            // The first record stands for them all, since each is cut by the same widths. Without
            // records the size is 0.
            const int larghezza = valori_.empty() || k >= valori_[0].size() ? 0 : int(valori_[0][k].size());
            // The field name is the column's position from 1, and that number becomes the grid's
            // header.
            def.appendField(dao::FieldInfo(QString::number(k + 1), dao::dbText, larghezza).zeroLength());
        }
        db.appendTableDef(def);
        QStringList segnaposti;
        for (int k = 0; k < colonne; ++k) segnaposti << u"?"_s;
        const QString sql = u"INSERT INTO verifica VALUES ("_s + segnaposti.join(u", "_s) + u")"_s;
        dao::Transaction tx(db);
        QVariantList valori;
        for (const QStringList& riga : valori_) {
            valori.clear();
            // Rows are filled up to the full column count, because the statement has one
            // placeholder for each column.
            for (int k = 0; k < colonne; ++k) valori << (k < riga.size() ? riga[k] : QString());
            db.execute(sql, valori);
        }
        tx.commit();
    } catch (const dao::Error& e) {
        // The failure is only logged. The records stay in valori_, so they can still be printed
        // even if the grid remains empty.
        frame::Log(u"frmVerifica"_s, u"creoTabella"_s, e.description());
    }
}

void frmVerifica::CaricaGriglia() {
    QStringList colonne;
    std::vector<QStringList> righe;
    try {
        dao::Database db = dao::Database::open(DatabaseLavoro(), {true, false});
        dao::Recordset rs = db.openRecordset(Data1RecordSource, {}, dao::RecordsetType::Snapshot);
        for (int i = 0; i < rs.fieldCount(); ++i) colonne << rs.fieldName(i);
        righe.reserve(size_t(numeroRecord_));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList r;
            for (int i = 0; i < rs.fieldCount(); ++i) r << rs.value(i).toString();
            righe.push_back(std::move(r));
        }
    } catch (const dao::Error& e) {
        frame::Log(u"frmVerifica"_s, u"CaricaGriglia"_s, e.description());
    }
    // Reached after an error too: the grid then shows what had been read up to that point,
    // possibly nothing, and not the previous content.
    static_cast<ModelloVerifica*>(DBGrid1->model())->Imposta(colonne, std::move(righe));
    LarghezzeColonne();
}

void frmVerifica::LarghezzeColonne() {
    const QFontMetrics fm(font());
    const int due = fm.horizontalAdvance(u"QQ"_s);
    const int colonne = DBGrid1->model()->columnCount();
    for (int k = 0; k < colonne; ++k) {
        // Sized on the first record: a field of 4 characters gets the width of four "Q" plus two
        // as margin. With no records only the margin is left.
        const int n = valori_.empty() || k >= valori_[0].size() ? 0 : int(valori_[0][k].size());
        DBGrid1->setColumnWidth(k, due + fm.horizontalAdvance(QString(n, QLatin1Char('Q'))));
    }
}

void frmVerifica::CaricaTracciato() {
    txtTracciati->clear();
    QFont f(DBGrid1->font().family(), 8);
    txtTracciati->setFont(f);
    // A code without a section gives an empty text, so the pane never keeps the layout of another
    // file.
    txtTracciati->setPlainText(verifica::SezioneTracciato(verifica::PercorsoTracciati(), CodiceScelto()));
}

void frmVerifica::DBGrid1_HeadClick(int colonna) {
    // Counted from 0 and only remembered here; nothing is sorted until "Ordina" is pressed.
    colonnaScelta_ = colonna;
    Command2->setEnabled(true);
    Command3->setEnabled(true);
}

void frmVerifica::Command2_Click() {
    if (colonnaScelta_ < 0) return;
    // The column's position, which is also its name: a number of our own, never typed text.
    Data1RecordSource = u"SELECT * FROM VERIFICA ORDER BY "_s + QString::number(colonnaScelta_ + 1);
    CaricaGriglia();
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    colonnaScelta_ = -1;
}

void frmVerifica::Command3_Click() {
    if (colonnaScelta_ < 0) return;
    const auto risposta = platform::Ui::inputBox(u" "_s, u"Inserisci il valore da cercare "_s);
    const QString cercato = risposta ? risposta->trimmed() : QString();
    // A cancelled or blank answer leaves the column chosen and both buttons enabled, so the user
    // can try again at once.
    if (cercato.isEmpty()) return;
    const QAbstractItemModel* m = DBGrid1->model();
    DBGrid1->clearSelection();
    // Cleared first, so a search without a match leaves no row marked.
    DBGrid1->setCurrentIndex({});
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, colonnaScelta_);
        // The search runs from the top in the order shown and stops at the first match, in the
        // chosen column alone. Cells hold "@" for blanks, so two words are found by typing "@"
        // between them.
        if (m->data(i).toString().contains(cercato, Qt::CaseInsensitive)) {
            DBGrid1->setCurrentIndex(i);
            DBGrid1->selectRow(r);
            DBGrid1->scrollTo(i);
            break;
        }
    }
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    colonnaScelta_ = -1;
}

void frmVerifica::ImpostaStampa() {
    // A new object for each print, so margins and orientation set for one file do not reach the
    // next.
    delete oSLV;
    oSLV = new CPrintListView;
    oSLV->setControl(LV);
    oSLV->Page().TopMargin = 2;
    oSLV->Page().BottomMargin = 2;
    oSLV->Page().LeftMargin = 2;
    oSLV->Page().RightMargin = 2;
    CText& piede = oSLV->Page().Footer();
    piede.Text = u"Pag. <pag>"_s;
    piede.Font = QFont(u"Arial"_s, 8);
    piede.Alignment = 2;
    CText& testa = oSLV->Page().Header();
    testa.Alignment = 1;
    // Copies the font LV has at this moment, so the caller must set that font before calling.
    testa.Font = QFont(LV->font().family(), LV->font().pointSize(), LV->font().bold() ? QFont::Bold : QFont::Normal,
                       LV->font().italic());
    auto fiera = gApplicazione->Manifestazione();
    // Without a current fair the header is just three blanks and the date.
    testa.Text = (fiera ? fiera->descrizione.trimmed() : QString()) + u"   "_s +
                 platform::Clock::instance().today().toString(u"dd/MM/yyyy"_s);
    CText& titolo = oSLV->Title();
    titolo.Font = QFont(u"Times New Roman"_s, 14, QFont::Bold, true);
    titolo.Font.setUnderline(true);
    titolo.Alignment = 2;
    oSLV->FontIntestazione().setBold(true);
}

void frmVerifica::PopulateListView() {
    frame::CursoreOccupato occupato;
    LV->clear();
    // With no records the grid's columns are used, so an empty list still prints its headings.
    const int colonne = valori_.empty() ? DBGrid1->model()->columnCount() : int(valori_[0].size());
    LV->setColumnCount(colonne);
    QStringList titoli;
    for (int k = 0; k < colonne; ++k) {
        const QVariant t = DBGrid1->model()->headerData(k, Qt::Horizontal, Qt::DisplayRole);
        titoli << (t.isValid() ? t.toString() : QString::number(k + 1));
    }
    LV->setHeaderLabels(titoli);
    const QFontMetrics fm(LV->font());
    for (int k = 0; k < colonne; ++k) {
        const int n = valori_.empty() ? 0 : int(valori_[0][k].trimmed().size());
        // One character wider than the first record's value: 4 characters give the width of five
        // "Q". It is measured in LV's font, which must therefore be final by now.
        LV->header()->resizeSection(k, fm.horizontalAdvance(QString(n + 1, QLatin1Char('Q'))));
    }
    QList<QTreeWidgetItem*> voci;
    voci.reserve(qsizetype(valori_.size()));
    // The items are collected and added in one call, sparing the tree an insertion for each
    // record; LV owns them from then on.
    for (const QStringList& riga : valori_) voci << new QTreeWidgetItem(riga);
    LV->addTopLevelItems(voci);
}

void frmVerifica::Command1_Click() {
    const QString codice = CodiceScelto().toUpper();
    static const QStringList piccoli = {u"A050"_s, u"A051"_s, u"A053"_s, u"A058"_s,
                                        u"A061"_s, u"A062"_s, u"F315"_s};
    QFont f = LV->font();
    // Codes are compared as the box shows them, with their leading "A", and not as the "D" names
    // of the readers. The files listed get larger bold type; the rest get small type, the other
    // orientation and no side margins.
    if (piccoli.contains(codice)) {
        f.setPointSize(10);
        f.setBold(true);
        LV->setFont(f);
        ImpostaStampa();
        oSLV->Page().Orientation = 1;
    } else {
        f.setPointSize(8);
        f.setBold(false);
        LV->setFont(f);
        ImpostaStampa();
        oSLV->Page().Orientation = 2;
        // Must follow ImpostaStampa, which creates the object and sets these margins to 2.
        oSLV->Page().LeftMargin = 0;
        oSLV->Page().RightMargin = 0;
    }
    // Follows the choice of font, on which the column widths depend, and refills LV from valori_
    // for each print.
    PopulateListView();
    oSLV->Title().Text = windowTitle() + u": "_s + CmbFile->currentText();
    if (!oSLV->Stampa(false))
        reports::StampaNonRiuscita(u"frmVerifica"_s, u"Command1_Click"_s, oSLV->Title().Text, reports::UltimoErrore());
}
