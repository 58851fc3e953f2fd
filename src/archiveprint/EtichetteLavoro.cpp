/*
 * Builds the work table that label prints read, and gives the label windows their shared pieces:
 * heading, buttons, messages, serial lookups and number formatting. LavoroEtichette::Prepara makes
 * a fresh work database and hands it to a filling function, for which the three table builders are
 * suited; Mostra then previews a template over that database, so Prepara has to succeed first. The
 * builders let dao::Error through to Prepara, which logs it and tells the user, while the serial
 * lookups catch it themselves and answer an empty text. The lookups open the company's database
 * read-only on each call and keep nothing between calls.
 */
#include "archiveprint/EtichetteLavoro.h"

#include "archives/GlobaliArticoli.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "frame/ModuleMainFiera.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ModuloArchivi {

namespace {

// Lets each builder run on a database that already holds the table, perhaps in another layout.
void Elimina(dao::Database& lavoro) {
    if (lavoro.hasTable(u"TR_Etichette"_s)) lavoro.execute(u"DROP TABLE TR_Etichette"_s);
}

}  // namespace

void PreparaEtichetteClienti(dao::Database& lavoro) {
    Elimina(lavoro);
    // The address block is a memo: a long one is kept whole, never cut at 255 characters.
    dao::TableDef def(u"TR_Etichette"_s);
    // Both fields accept an empty text, so a customer without an order number or address can still
    // be stored.
    def.appendField(dao::FieldInfo(u"Ordine"_s, dao::dbText, 20).zeroLength());
    def.appendField(dao::FieldInfo(u"Cliente"_s, dao::dbMemo).zeroLength());
    lavoro.appendTableDef(def);
}

// The rows are the same label repeated: 3 across and 8 down give 24. A zero or negative count
// leaves the table empty.
void PreparaEtichetteArticoli(dao::Database& lavoro, const QString& /*codice*/, const QString& articolo,
                              const QString& colore, const QString& serie, QString& serial, QString& serialSerie,
                              int perRiga, int righe) {
    Elimina(lavoro);
    // Both strings belong to the caller and are changed in place: serial 000123 with company 01
    // becomes 00012301. Pass fresh strings each time, since a second call would append the code
    // again.
    if (colore.trimmed().isEmpty() && ModuleMain::ContaAziendeDistinte() > 1) {
        serial += gAziendaCorrente;
        serialSerie += gAziendaCorrente;
    }
    // The blank texts only set the column widths. SELECT INTO also leaves one blank row, which the
    // DELETE after it removes; otherwise an empty label would be printed.
    lavoro.execute(u"SELECT Space$(30) AS Articolo, Space$(20) AS Colore, Space$(9) AS Serie, Space$(9) AS Serial, "
                   "Space$(9) AS SerialSerie INTO TR_Etichette;"_s);
    lavoro.execute(u"DELETE FROM TR_Etichette"_s);
    dao::Transaction tx(lavoro);
    for (int r = 0; r < righe; ++r)
        for (int e = 0; e < perRiga; ++e)
            lavoro.execute(u"INSERT INTO TR_Etichette (Articolo, Colore, Serie, Serial, SerialSerie) "
                           "VALUES (?, ?, ?, ?, ?)"_s,
                           {articolo, colore, serie, serial, serialSerie});
    tx.commit();
}

// Only the layout is made here; the rows are the caller's to insert. The widths differ from those
// of PreparaEtichetteArticoli, so the two tables are not interchangeable.
void PreparaEtichetteTuttiArticoli(dao::Database& lavoro) {
    Elimina(lavoro);
    lavoro.execute(u"SELECT Space$(18) AS Articolo, Space$(30) AS Colore, Space$(9) AS Serie, Space$(9) AS Serial, "
                   "Space$(9) AS SerialSerie INTO TR_Etichette;"_s);
    lavoro.execute(u"DELETE FROM TR_Etichette"_s);
}

}  // namespace ModuloArchivi

namespace etichette {

bool LavoroEtichette::Prepara(const QString& finestra, const std::function<void(dao::Database&)>& riempi) {
    QString motivo;
    try {
        // Dropped before the new one is made, so that db_ is null if the making fails; the handler
        // below tells the two failures apart by that.
        db_.reset();
        db_ = std::make_shared<ModuloReport::DatabaseLavoro>();
        // Local to the try block, so this connection is gone before Mostra hands the path to the
        // report.
        dao::Database lavoro = dao::Database::open(db_->Percorso());
        riempi(lavoro);
        return true;
    } catch (const dao::Error& e) {
        // Only dao::Error is handled; any other exception from riempi reaches the caller. When
        // riempi fails, db_ still points to the unfinished database, so go on to Mostra only after
        // true.
        frame::Log(finestra, u"cmdOK_Click"_s, e.description());
        // The user reads what failed in their words; the machine's text stays in the log.
        motivo = db_ ? ModuloReport::MotivoDati(e) : ModuloReport::MotivoLavoroNonCreato();
    }
    Msg::Messaggio(ModuleMain::TraduciTesto(u"Etichette non preparate: %1"_s).arg(motivo), platform::vbCritical);
    return false;
}

QString LavoroEtichette::Percorso() const {
    return db_ ? db_->Percorso() : QString();
}

// Does nothing when no work database exists.
void LavoroEtichette::Mostra(const QString& modello, const QString& titolo, bool copia) const {
    if (db_) ModuloReport::MostraReport(db_->Percorso(), modello, titolo, copia);
}

QLabel* Intestazione(QDialog* finestra, QVBoxLayout* l, const QString& testo) {
    QLabel* etichetta = frame::EtichettaTitolo(finestra, testo);
    etichetta->setObjectName(u"Label7"_s);
    l->addWidget(etichetta);
    return etichetta;
}

// Chiudi is already connected to reject; Conferma is only handed back, and the window must connect
// it itself.
void Pulsanti(QDialog* finestra, QVBoxLayout* l, QPushButton*& conferma, QPushButton*& chiudi) {
    l->addStretch(1);
    auto* riga = new QHBoxLayout;
    conferma = frame::Pulsante(finestra, u"cmdOK"_s, u"Conferma"_s);
    chiudi = frame::Pulsante(finestra, u"cmdCancel"_s, u"Chiudi"_s);
    riga->addStretch(1);
    riga->addWidget(conferma);
    riga->addWidget(chiudi);
    l->addLayout(riga);
    QObject::connect(chiudi, &QPushButton::clicked, finestra, &QDialog::reject);
}

void Avviso(const QString& testo, QWidget* campo) {
    Msg::Messaggio(testo, platform::vbCritical | platform::vbSystemModal);
    if (campo) campo->setFocus();
}

// An empty answer means either an unknown code or a database that could not be read, and both
// leave the serial open for typing by hand.
void CercaArticolo(const QLineEdit* codice, QLineEdit* serial) {
    const QString trovato = SerialArticolo(codice->text());
    if (trovato.isEmpty()) {
        serial->setEnabled(true);
        return;
    }
    serial->setText(trovato);
    serial->setEnabled(false);
}

QString DatabaseAzienda() {
    return archivi::DatabaseAziendaCorrente();
}

QString SerialArticolo(const QString& codice) {
    try {
        dao::OpenOptions sola;
        sola.readOnly = true;
        dao::Database db = dao::Database::open(DatabaseAzienda(), sola);
        dao::Recordset rs = db.openTable(u"Articoli"_s);
        rs.setIndex(u"PrimaryKey"_s);
        // The seek compares on the index chosen just before, so the index has to be set first.
        rs.seek(u"="_s, codice);
        if (rs.noMatch()) return {};
        return dao::text(rs.value(u"Serial"_s));
    } catch (const dao::Error& e) {
        frame::Log(u"Etichette"_s, u"SerialArticolo"_s, e.description());
        return {};
    }
}

QString SerialColore(const QString& codice, bool serie) {
    try {
        dao::OpenOptions sola;
        sola.readOnly = true;
        dao::Database db = dao::Database::open(DatabaseAzienda(), sola);
        // The limit keeps the two kinds of serial apart when one code has both. Exactly 800000
        // matches neither query.
        const QVariant v = db.scalar(serie ? u"SELECT Serial FROM ColoriAlfanumerici WHERE Colore = ? AND Serial > 800000"_s
                                           : u"SELECT Serial FROM ColoriAlfanumerici WHERE Colore = ? AND Serial < 800000"_s,
                                     {codice});
        return dao::text(v);
    } catch (const dao::Error& e) {
        frame::Log(u"Etichette"_s, u"SerialColore"_s, e.description());
        return {};
    }
}

// A dropped key is also set to 0 for the caller. Keys meant for any other field pass untouched.
bool SoloCifre(QWidget* campo, QLineEdit* serial, int& keyAscii) {
    if (campo != serial || keyAscii == 0 || keyAscii == 8 || keyAscii == 13) return false;
    if (keyAscii >= '0' && keyAscii <= '9') {
        // Selected digits are about to be replaced, so they do not count: six digits with two
        // selected count as four, and the key passes. A digit too many is dropped without the
        // beep.
        if (serial->text().size() - serial->selectedText().size() < 6) return false;
        keyAscii = 0;
        return true;
    }
    keyAscii = 0;
    QApplication::beep();
    return true;
}

QString TestoNumero(double valore) {
    // Below 1e15 a whole double converts exactly to a 64-bit integer. From there on the general
    // format takes over, and 1e15 itself reads 1e+15; a fraction such as 12.5 stays 12.5.
    if (std::floor(valore) == valore && std::fabs(valore) < 1e15) return QString::number(static_cast<qint64>(valore));
    return QString::number(valore, 'g', 15);
}

// The text goes through its numeric value, so existing leading zeros are rebuilt: with six digits,
// 42 and 0042 both give 000042, and 1234567 stays whole. Blank, non-numeric, negative and
// fractional texts come back merely trimmed.
QString Zeri(const QString& testo, int cifre) {
    const QString t = testo.trimmed();
    if (t.isEmpty() || !vb::IsNumeric(t)) return t;
    const double v = vb::Val(t);
    if (v < 0 || std::floor(v) != v) return t;
    return TestoNumero(v).rightJustified(cifre, u'0');
}

}  // namespace etichette
