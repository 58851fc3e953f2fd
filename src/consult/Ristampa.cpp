/*
 * Fills a panel of drop-down lists with stored orders and prints again the orders that match the
 * choices made there. Mostra rebuilds the lists through PreparaRistampa before the panel appears,
 * and Command3_Click turns the choices into one query and prints the orders found one after
 * another. The customer and agent lists show names while clienti_ and agenti_ hold the codes,
 * joined by an index stored in the list item. An empty choice in a list means no condition on that
 * field, and Backspace is the way back to it.
 */
#include "consult/Ristampa.h"

#include "base/Controlli.h"
#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "consult/Globals.h"
#include "consult/ListeConsultazioni.h"
#include "consult/Modulo_Cons.h"
#include "consult/frmConsultazioni.h"
#include "model/CORVEL.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace consult {

namespace {

const QString kFinestra = u"frmConsultazioni"_s;


// One end of the number range. The series and number count only when valido is true; it stays
// false when no row is chosen or the number does not convert.
struct Ordine {
    QString serie;
    int numero = 0;
    bool valido = false;
};
Ordine Letto(const QComboBox* c) {
    Ordine o;
    if (c->currentIndex() < 0) return o;
    const QString testo = c->currentText();
    // The split is at the first blank, matching the way PreparaRistampa joins the two parts: "A
    // 12" gives series "A" and number 12, while " 12" gives an empty series and number 12.
    const int spazio = testo.indexOf(u' ');
    o.serie = testo.left(spazio).trimmed();
    o.numero = testo.mid(spazio + 1).trimmed().toInt(&o.valido);
    return o;
}

QComboBox* Lista(QWidget* parent, const QString& nome, bool ordinata) {
    auto* c = frame::Controllo<QComboBox>(parent, nome);
    c->setEditable(false);
    // Qt applies the insert policy to text typed by the user, so the rows added in code get their
    // order from AggiungiOrdinata.
    c->setInsertPolicy(ordinata ? QComboBox::InsertAlphabetically : QComboBox::NoInsert);
    return c;
}

// Entries kept sorted by text, each with its index in the codes list.
void AggiungiOrdinata(QComboBox* c, const QString& testo, int indice) {
    // Rows with equal text keep their order of arrival. The row position and the stored index
    // drift apart: if "Zeta" arrives first with index 0 and "Alfa" next with index 1, "Alfa" ends
    // on row 0 but still carries 1. Look codes up through currentData, not through currentIndex.
    int pos = 0;
    while (pos < c->count() && QString::compare(c->itemText(pos), testo, Qt::CaseInsensitive) <= 0) ++pos;
    c->insertItem(pos, testo, indice);
}

}  // namespace

PannelloRistampa::PannelloRistampa(frmConsultazioni& finestra, QWidget* pannello)
    : QWidget(pannello), finestra_(finestra), pannello_(pannello) {
    setObjectName(u"PannelloRistampa"_s);
    cmbOrdiniDa = Lista(this, u"cmbOrdiniDa"_s, false);
    cmbOrdiniA = Lista(this, u"cmbOrdiniA"_s, false);
    cmbAgente = Lista(this, u"cmbAgente"_s, true);
    cmbCliente = Lista(this, u"cmbCliente"_s, true);
    cmbData = Lista(this, u"cmbData"_s, true);
    chkStampaPrezzi = frame::Controllo<QCheckBox>(this, u"chkStampaPrezzi"_s);
    chkStampaPrezzi->setText(u"Stampa con Prezzi"_s);
    // Prices start switched on. PreparaRistampa leaves this box alone, so the user's last setting
    // survives from one showing of the panel to the next.
    chkStampaPrezzi->setChecked(true);
    Command3 = frame::Pulsante(this, u"Command3"_s, u"Conferma"_s);
    Command4 = frame::Pulsante(this, u"Command4"_s, u"Chiudi"_s);
    cmbOrdiniDa->setMinimumWidth(120);
    cmbOrdiniA->setMinimumWidth(120);
    for (QComboBox* c : {cmbAgente, cmbCliente, cmbData}) c->setMinimumWidth(320);

    auto* modulo = new QFormLayout(this);
    auto* ordini = new QHBoxLayout;
    auto* da = frame::Etichetta(this, u"lblDa"_s, u"DA"_s, cmbOrdiniDa);
    auto* a = frame::Etichetta(this, u"lblA"_s, u"A"_s, cmbOrdiniA);
    cmbOrdiniDa->setAccessibleName(u"Numero Ordine DA"_s);
    cmbOrdiniA->setAccessibleName(u"Numero Ordine A"_s);
    ordini->addWidget(da);
    ordini->addWidget(cmbOrdiniDa);
    ordini->addWidget(a);
    ordini->addWidget(cmbOrdiniA);
    ordini->addStretch(1);
    modulo->addRow(new QLabel(u"Numero Ordine"_s, this), ordini);
    modulo->addRow(frame::Etichetta(this, u"lblAgente"_s, u"Agente"_s, cmbAgente), cmbAgente);
    modulo->addRow(frame::Etichetta(this, u"lblCliente"_s, u"Cliente"_s, cmbCliente), cmbCliente);
    modulo->addRow(frame::Etichetta(this, u"lblData"_s, u"Data Ordine"_s, cmbData), cmbData);
    modulo->addRow(QString(), chkStampaPrezzi);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(Command3);
    pulsanti->addWidget(Command4);
    modulo->addRow(pulsanti);
    Ospita(pannello, this);
    // Backspace takes the choice away, the date's too.
    for (QComboBox* c : {cmbOrdiniDa, cmbOrdiniA, cmbCliente, cmbAgente, cmbData}) c->installEventFilter(this);
    connect(Command3, &QPushButton::clicked, this, &PannelloRistampa::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &PannelloRistampa::Command4_Click);
}

// Clears a list by setting its index to -1, which the rest of the panel reads as no choice.
// Returning true keeps the key from reaching the combo box; other events go on as usual.
bool PannelloRistampa::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace) {
        if (auto* c = qobject_cast<QComboBox*>(oggetto)) {
            c->setCurrentIndex(-1);
            return true;
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

// Empties and refills the lists and their code tables. If the database does not open, the error is
// logged and the lists stay empty.
void PannelloRistampa::PreparaRistampa() {
    for (QComboBox* c : {cmbCliente, cmbAgente, cmbOrdiniDa, cmbOrdiniA, cmbData}) c->clear();
    clienti_.clear();
    agenti_.clear();
    const Modulo_Cons::Sorgente sorgente = Modulo_Cons::SorgenteDati(gAziendaCorrente);
    // Conditions and parameters are added in pairs, because the parameters are bound by position.
    // With both conditions the clause reads " WHERE t.Manifestazione = ? AND t.Linea = ?" and
    // params holds the fair, then the line.
    QStringList condizioni;
    QVariantList params;
    if (!sorgente.consultazione) {
        condizioni << u"t.Manifestazione = ?"_s;
        params << sorgente.fiera;
    }
    // The line condition is kept apart as well, for the order-number and date queries, which do
    // not use the "t" alias or the shared clause.
    QString linea;
    QVariantList paramsLinea;
    if (!gLineaCorrente.trimmed().isEmpty()) {
        condizioni << u"t.Linea = ?"_s;
        params << gLineaCorrente;
        linea = u" WHERE Linea = ?"_s;
        paramsLinea << gLineaCorrente;
    }
    const QString dove = condizioni.isEmpty() ? QString() : u" WHERE "_s + condizioni.join(u" AND "_s);
    dao::Database db;
    try {
        db = dao::Database::open(sorgente.percorso, dao::OpenOptions{true, false});
    } catch (const dao::Error& e) {
        frame::Log(kFinestra, u"PreparaRistampa"_s, e.description());
        return;
    }
    // Runs one query and hands over its rows one at a time. An error is caught here and logged, so
    // a list that fails does not stop the next ones from being filled.
    auto leggi = [&](const QString& sql, const QVariantList& p, const std::function<void(dao::Recordset&)>& riga) {
        try {
            dao::Recordset rs = db.openRecordset(sql, p, dao::RecordsetType::Snapshot);
            for (; !rs.eof(); rs.moveNext()) riga(rs);
        } catch (const dao::Error& e) {
            frame::Log(kFinestra, u"PreparaRistampa"_s, e.description());
        }
    };
    leggi(u"SELECT t.CodiceCliente, Trim(Trim(Nz(c.ragione_sociale1, '')) || ' ' || Trim(Nz(c.ragione_sociale2, ''))) "
          "AS Cliente FROM TestateOrdiniFiera t INNER JOIN Clienti c ON t.CodiceCliente = c.cliente%1 "
          "GROUP BY t.CodiceCliente, c.ragione_sociale1, c.ragione_sociale2"_s.arg(dove),
          params, [this](dao::Recordset& rs) {
              // The code is appended first, so size() - 1 is its own position when the name is
              // inserted.
              clienti_ << dao::text(rs.value(0));
              AggiungiOrdinata(cmbCliente, dao::text(rs.value(1)).trimmed(), int(clienti_.size() - 1));
          });
    leggi(u"SELECT t.CodiceAgente, g.Nominativo FROM TestateOrdiniFiera t INNER JOIN Agenti g ON "
          "t.CodiceAgente = g.Agente%1 GROUP BY t.CodiceAgente, g.Nominativo"_s.arg(dove),
          params, [this](dao::Recordset& rs) {
              agenti_ << dao::text(rs.value(0));
              AggiungiOrdinata(cmbAgente, dao::text(rs.value(1)).trimmed(), int(agenti_.size() - 1));
          });
    // Both range lists receive the same rows in the same order; Command3_Click relies on this when
    // it copies an index from one to the other.
    leggi(u"SELECT Serie, Numero FROM TestateOrdiniFiera%1 ORDER BY Serie, Numero"_s.arg(linea), paramsLinea,
          [this](dao::Recordset& rs) {
              const QString voce =
                  dao::text(rs.value(0)) + u" "_s + QString::number(rs.value(1).toLongLong());
              cmbOrdiniDa->addItem(voce);
              cmbOrdiniA->addItem(voce);
          });
    int fiera = sorgente.fiera;
    bool date = true;
    // A consultation source may cover several fairs. The date list is then filled only when
    // exactly one is selected, and that fair's code replaces the one from the source.
    if (sorgente.consultazione) {
        date = gManifestazioniSelezionate.Count() == 1;
        if (date) fiera = gManifestazioniSelezionate.Item(1)->codice;
    }
    if (date) {
        QVariantList p{fiera};
        // The fair goes first and the line second, in the order of the question marks in the query
        // below.
        p << paramsLinea;
        leggi(u"SELECT Data FROM TestateOrdiniFiera WHERE Manifestazione = ?%1 GROUP BY Data ORDER BY Data"_s.arg(
                  linea.isEmpty() ? QString() : u" AND Linea = ?"_s),
              p, [this](dao::Recordset& rs) {
                  const QString data = dao::text(rs.value(0));
                  AggiungiOrdinata(cmbData, DataMostrata(data), 0);
              });
    }
    // A combo box selects its first row by itself when it is filled from empty. Without this
    // reset, untouched lists would act as filters.
    for (QComboBox* c : {cmbCliente, cmbAgente, cmbOrdiniDa, cmbOrdiniA, cmbData}) c->setCurrentIndex(-1);
}

void PannelloRistampa::Mostra() {
    PreparaRistampa();
    MenuNelTab(finestra_, false);
    pannello_->show();
    pannello_->raise();
    cmbOrdiniDa->setFocus();
}

// Checks the range, builds the query from the choices, collects the matching orders and prints
// them until one fails.
void PannelloRistampa::Command3_Click() {
    Ordine da = Letto(cmbOrdiniDa);
    Ordine a = Letto(cmbOrdiniA);
    if (a.valido && !da.valido) {
        Msg::Messaggio(u"Indicare il Numero ordine di Partenza !"_s, 4096);
        cmbOrdiniDa->setFocus();
        return;
    }
    // Series are compared before numbers, so numbers matter only within one series: "A 20" to "A
    // 5" is refused, while "A 5" to "A 20" passes.
    if (da.valido && a.valido &&
        (QString::compare(da.serie, a.serie) > 0 || (da.serie == a.serie && da.numero > a.numero))) {
        Msg::Messaggio(u"Numero Ordine di partenza maggiore di  Numero Ordine 'A' !"_s, 4096);
        cmbOrdiniA->setFocus();
        return;
    }
    // A start without an end means a single order. The list is moved too, so the screen shows the
    // range in use.
    if (da.valido && !a.valido) {
        cmbOrdiniA->setCurrentIndex(cmbOrdiniDa->currentIndex());
        a = da;
    }
    // Held in an optional so that it can be ended before a message box opens.
    std::optional<frame::CursoreOccupato> attesa(std::in_place);
    // The fair and the database used for printing are the active fair and the current company's
    // own, whatever source filled the lists. Without an active fair the query asks for code 0.
    const auto attiva = model::FieraAttiva();
    const int fiera = attiva ? attiva->codice : 0;
    QString sql = u"SELECT Serie, Numero FROM TestateOrdiniFiera WHERE Manifestazione = ?"_s;
    QVariantList params{fiera};
    if (cmbCliente->currentIndex() >= 0) {
        sql += u" AND CodiceCliente = ?"_s;
        // The item data is the position in clienti_, as stored by AggiungiOrdinata.
        params << clienti_.value(cmbCliente->currentData().toInt()).trimmed();
    }
    if (cmbAgente->currentIndex() >= 0) {
        sql += u" AND CodiceAgente = ?"_s;
        params << agenti_.value(cmbAgente->currentData().toInt()).trimmed();
    }
    if (da.valido) {
        sql += u" AND Serie = ? AND Numero >= ?"_s;
        params << da.serie << da.numero;
    }
    if (a.valido) {
        sql += u" AND Serie = ? AND Numero <= ?"_s;
        params << a.serie << a.numero;
    }
    if (cmbData->currentIndex() >= 0) {
        const QString d = cmbData->currentText();
        sql += u" AND Data = ?"_s;
        // Turns the shown date into the stored form by position: "15/03/2024" gives "2024" + "03"
        // + "15", that is "20240315". A change to the shown format must be matched here.
        params << d.mid(6, 4) + d.mid(3, 2) + d.left(2);
    }
    // Printed in series and number order.
    sql += u" ORDER BY Serie, Numero"_s;
    // The orders are copied out first, so the recordset and the database are already released when
    // printing begins.
    std::vector<std::pair<QString, int>> ordini;
    try {
        dao::Database db = dao::Database::open(
            platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed())),
            dao::OpenOptions{true, false});
        dao::Recordset rs = db.openRecordset(sql, params, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) ordini.emplace_back(dao::text(rs.value(0)), rs.value(1).toInt());
    } catch (const dao::Error& e) {
        frame::Log(kFinestra, u"Command3_Click"_s, e.description());
    }
    if (ordini.empty()) {
        attesa.reset();
        Msg::Messaggio(u"Nessun Ordine da Stampare!!"_s, platform::vbCritical);
        return;
    }
    const bool prezzi = chkStampaPrezzi->isChecked();
    for (const auto& [serie, numero] : ordini) {
        // Declared outside the inner block so that the result outlives the guard, which lasts for
        // this one print call.
        bool stampato = false;
        {
            // One box tells of a failed print: the order that failed and the print's own reason.
            const ModuloOrdine::ErroriAlChiamante unBox;
            stampato = ModuloOrdine::StampaOrdine(fiera, serie, numero, 1, prezzi);
        }
        // The first failure ends the run: orders already printed stay printed, and the later ones
        // are not tried.
        if (!stampato) {
            attesa.reset();
            // The text is translated with %1 still in it, and the order is put in afterwards, so
            // the lookup key is the same for every order.
            QString testo = ModuleMain::TraduciTesto(u"Ristampa interrotta: l'ordine %1 non e' stato stampato."_s)
                                .arg(serie.trimmed() + u" "_s + QString::number(numero));
            if (const QString motivo = ModuloOrdine::UltimoErroreStampa().trimmed(); !motivo.isEmpty())
                testo += u"\n"_s + motivo;
            Msg::Messaggio(testo, platform::vbCritical);
            return;
        }
    }
    attesa.reset();
    Msg::Messaggio(u"Stampa Terminata !"_s, 4096);
}

void PannelloRistampa::Command4_Click() {
    ChiudiPannello(finestra_, pannello_);
}

}  // namespace consult
