/*
 * Prints an address label for every order between two chosen ones. On opening, the order headers
 * of the current line, or of all lines if none is set, fill two identical lists. Each chosen entry
 * is turned into a padded text key of series and number, and the query computes the same key for
 * each header, so the range can be compared as text. Every order found is joined to its customer,
 * laid out as one block of text and inserted into the work table, which lavoro_ then previews.
 */
#include "archiveprint/frmEtiClienti.h"

#include "archiveprint/EtichetteLavoro.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using etichette::Avviso;

namespace {

// Separates the lines inside a label's text: a lone carriage return, with no line feed.
const QString kCR = u"\r"_s;

// The key the selection computes for every order header, as the entries' keys are made from
// their trimmed series.
const QString kChiaveSql =
    u"(trim(TestateOrdiniFiera.Serie) || ' ' || printf('%09d', TestateOrdiniFiera.Numero))"_s;

// A column the recordset does not have gives an empty text, the same as a blank value, so callers
// need one test for both.
QString Valore(const dao::Recordset& rs, const QString& campo) {
    if (rs.fieldIndex(campo) < 0) return {};
    const QVariant v = rs.value(campo);
    return dao::text(v).trimmed();
}

// Blanks only, as the attention block is trimmed: a line break at either end stays.
QString TogliSpazi(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    // For a text of blanks alone the two ends meet, and the length of 0 gives an empty result.
    return s.mid(a, b - a);
}

// The attention prefix of a customer language (the customers' numbering); none for another.
QString Prefisso(const QString& lingua) {
    static const QStringList prefissi = {u"All'att.ne : "_s, u"Attention "_s,       u"Zhv "_s,
                                         u"Al'attention de "_s, u"Attention "_s, u"Attention "_s};
    bool ok = false;
    // A blank language counts as 1. A number outside 1 to 6, or text that is not a number, gives
    // no prefix.
    const int n = (lingua.isEmpty() ? u"1"_s : lingua).toInt(&ok);
    return ok && n >= 1 && n <= 6 ? prefissi[n - 1] : QString();
}

}  // namespace

frmEtiClienti::frmEtiClienti(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmEtiClienti"_s);
    setWindowTitle(u"Stampa Etichette Clienti"_s);
    auto* l = new QVBoxLayout(this);
    Label7 = etichette::Intestazione(this, l, u"    Stampa Etichette Clienti"_s);
    auto* g = new QGridLayout;
    QFont grassetto = font();
    grassetto.setBold(true);
    cmbOrdiniDa = frame::Controllo<QComboBox>(this, u"cmbOrdiniDa"_s);
    cmbOrdiniDa->setFont(grassetto);
    cmbOrdiniDa->setMinimumWidth(160);
    cmbOrdiniA = frame::Controllo<QComboBox>(this, u"cmbOrdiniA"_s);
    cmbOrdiniA->setFont(grassetto);
    cmbOrdiniA->setMinimumWidth(160);
    g->addWidget(frame::Etichetta(this, u"Label3_0"_s, u"Numero Ordine Da"_s, cmbOrdiniDa), 0, 0);
    g->addWidget(cmbOrdiniDa, 0, 1);
    g->addWidget(frame::Etichetta(this, u"Label3_1"_s, u"A"_s, cmbOrdiniA), 0, 2);
    g->addWidget(cmbOrdiniA, 0, 3);
    l->addLayout(g);
    etichette::Pulsanti(this, l, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Comes last because it fills the two lists created above.
    Form_Load();
}

frmEtiClienti::~frmEtiClienti() {
    frame::StaccaControlli(this);
}

QString frmEtiClienti::DatabaseLavoro() const {
    return lavoro_.Percorso();
}

void frmEtiClienti::Form_Load() {
    ModuleMain::ImpostaForm(this);
    cmbOrdiniDa->clear();
    cmbOrdiniA->clear();
    try {
        dao::OpenOptions sola;
        sola.readOnly = true;
        dao::Database db = dao::Database::open(etichette::DatabaseAzienda(), sola);
        // The trimmed copy just tells whether a line is set; the query compares with the untrimmed
        // value.
        const QString linea = gLineaCorrente.trimmed();
        dao::Recordset rs =
            linea.isEmpty()
                ? db.openRecordset(u"SELECT Serie, Numero FROM TestateOrdiniFiera ORDER BY Serie, Numero"_s, {},
                                   dao::RecordsetType::ForwardOnly)
                : db.openRecordset(
                      u"SELECT Serie, Numero FROM TestateOrdiniFiera WHERE Linea = ? ORDER BY Serie, Numero"_s,
                      {gLineaCorrente}, dao::RecordsetType::ForwardOnly);
        // Both lists get the same entries in the same order, which lets cmdOK_Click use an index
        // of one in the other. They are filled after the loop, so a read that fails halfway leaves
        // both empty; the error is logged and the dialog still opens.
        QStringList voci;
        for (; !rs.eof(); rs.moveNext()) voci << Valore(rs, u"Serie"_s) + u" "_s + Valore(rs, u"Numero"_s);
        cmbOrdiniDa->addItems(voci);
        cmbOrdiniA->addItems(voci);
    } catch (const dao::Error& e) {
        frame::Log(objectName(), u"Form_Load"_s, e.description());
    }
    // Adding entries to an empty combo box can select the first one. Clearing the selection makes
    // the user choose the starting order.
    cmbOrdiniDa->setCurrentIndex(-1);
    cmbOrdiniA->setCurrentIndex(-1);
}

// Turns a list entry into the key used for comparing: "A 12" becomes "A 000000012". Without the
// padding "A 9" would sort after "A 12", since text is compared character by character.
QString frmEtiClienti::ChiaveOrdine(const QString& voce) {
    // The number follows the last blank: a series of one letter ("A 1") is as good as one of two.
    const QString testo = voce.trimmed();
    // An entry without a blank comes from an order with an empty series: lastIndexOf gives -1, the
    // series stays empty and the whole text is the number. "12" becomes a blank followed by
    // 000000012, just as the SQL key does for such an order.
    const qsizetype spazio = testo.lastIndexOf(u' ');
    const QString serie = spazio < 0 ? QString() : testo.left(spazio).trimmed();
    const QString numero = testo.mid(spazio + 1);
    bool ok = false;
    const qint64 n = numero.toLongLong(&ok);
    // A number part that is negative or cannot be read is kept as it stands, unpadded.
    return serie + u" "_s + (ok && n >= 0 ? QString::number(n).rightJustified(9, u'0') : numero);
}

// Builds the label from top to bottom. Activity, second name, telephone and attention lines are
// left out when empty, with their line breaks, so they leave no gap. The other lines are written
// even when their fields are blank.
QString frmEtiClienti::TestoEtichetta(const dao::Recordset& r) {
    QString t;
    const QString attivita = Valore(r, u"Attivita"_s);
    if (!attivita.isEmpty()) t += attivita + kCR;
    t += Valore(r, u"ragione_sociale1"_s) + kCR;
    const QString seconda = Valore(r, u"ragione_sociale2"_s);
    if (!seconda.isEmpty()) t += seconda + kCR;
    // Leaves an empty line between the names and the address.
    t += kCR;
    t += Valore(r, u"indirizzo"_s) + kCR;
    t += Valore(r, u"cap"_s) + u" "_s + Valore(r, u"Localita"_s) + u" "_s + Valore(r, u"Provincia"_s) + u" "_s + kCR;
    t += Valore(r, u"Nazione"_s);
    const QString telefono = Valore(r, u"Telefono"_s);
    if (!telefono.isEmpty()) t += kCR + u"Tel. "_s + telefono;
    const QString att1 = Valore(r, u"Attenzione1"_s);
    const QString att2 = Valore(r, u"Attenzione2"_s);
    const QString prefisso = Prefisso(Valore(r, u"Lingua"_s));
    // The block needs at least one name and a known prefix; for a language without a prefix the
    // names are left out too.
    if ((!att1.isEmpty() || !att2.isEmpty()) && !prefisso.isEmpty()) {
        const QString blocco =
            TogliSpazi(prefisso + att1 + kCR + QString(prefisso.size(), u' ') + att2);
        if (!blocco.isEmpty()) t += kCR + blocco;
    }
    return t;
}

void frmEtiClienti::cmdOK_Click() {
    if (cmbOrdiniDa->currentText().trimmed().isEmpty()) {
        Avviso(u"Ordine di Partenza Obblicatorio !!"_s, nullptr);
        return;
    }
    if (cmbOrdiniA->currentText().trimmed().isEmpty()) {
        // An empty end means a single order. Copying the index works because both lists hold the
        // same entries.
        cmbOrdiniA->setCurrentIndex(cmbOrdiniDa->currentIndex());
    } else if (dao::compareText(ChiaveOrdine(cmbOrdiniA->currentText()), ChiaveOrdine(cmbOrdiniDa->currentText())) <
               0) {
        // The keys are compared, not the entries as shown, so the order of the numbers counts:
        // from "A 9" to "A 12" is a valid range.
        Avviso(u"Ordine A minore Ordine Da"_s, nullptr);
        return;
    }
    const bool preparato = lavoro_.Prepara(objectName(), [this](dao::Database& lavoro) {
        ModuloArchivi::PreparaEtichetteClienti(lavoro);
        dao::OpenOptions sola;
        sola.readOnly = true;
        dao::Database db = dao::Database::open(etichette::DatabaseAzienda(), sola);
        // Gives one row per order, not per customer: a customer with three orders in the range
        // gets three labels. The inner join drops orders whose customer code has no match. The
        // range runs across series, so "A 5" to "B 2" takes series A from 5 on and series B up to
        // 2. Orders with the same key are sorted by Manifestazione.
        dao::Recordset rs = db.openRecordset(
            u"SELECT Clienti.Attivita, Clienti.ragione_sociale1, Clienti.ragione_sociale2, Clienti.indirizzo, "
            "Clienti.cap, Clienti.Localita, Clienti.Provincia, Clienti.Nazione, Clienti.Telefono, Clienti.Lingua, "
            "TestateOrdiniFiera.Serie || ' ' || CAST(TestateOrdiniFiera.Numero AS TEXT) AS Ordine, "
            "TestateOrdiniFiera.Attenzione1, TestateOrdiniFiera.Attenzione2 "
            "FROM Clienti INNER JOIN TestateOrdiniFiera ON Clienti.cliente = TestateOrdiniFiera.CodiceCliente "
            "WHERE "_s + kChiaveSql + u" >= ? AND "_s + kChiaveSql + u" <= ? ORDER BY "_s + kChiaveSql +
                u", TestateOrdiniFiera.Manifestazione"_s,
            {ChiaveOrdine(cmbOrdiniDa->currentText()), ChiaveOrdine(cmbOrdiniA->currentText())},
            dao::RecordsetType::ForwardOnly);
        // Groups the inserts into the work database; the commit is reached once every label has
        // been written.
        dao::Transaction tx(lavoro);
        for (; !rs.eof(); rs.moveNext())
            lavoro.execute(u"INSERT INTO TR_Etichette (Ordine, Cliente) VALUES (?, ?)"_s,
                           {Valore(rs, u"Ordine"_s), TestoEtichetta(rs)});
        tx.commit();
    });
    if (preparato) lavoro_.Mostra(u"Eticli.rpt"_s, u"Stampa Etichette Cliente"_s);
}

void frmEtiClienti::cmdCancel_Click() {
    reject();
}

// There is no digits-only field here, so the form-wide key handling is enough.
void frmEtiClienti::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
}
