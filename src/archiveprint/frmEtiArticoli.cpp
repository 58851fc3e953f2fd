/*
 * Runs the dialog that prints article labels in two modes, with a checkbox that swaps one panel
 * for the other. In the first mode a typed or searched code is looked up to fill the serial, and
 * one article's data goes to a shared preparation routine. In the second, an optional range of
 * serials becomes an SQL filter and each article found is inserted as its own row. Both modes go
 * through lavoro_: Prepara runs a callback that fills the work database, and Mostra opens the
 * preview if that succeeded. The company database is opened read-only inside the callback.
 */
#include "archiveprint/frmEtiArticoli.h"

#include "archiveprint/EtichetteLavoro.h"
#include "archives/frmSearchArt.h"
#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "frame/ModuleMainFiera.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "reports/ModuloReport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using etichette::Avviso;

namespace {


// A bound of the range: empty or not a whole number counts as 0.
qint64 Limite(const QLineEdit* campo) {
    bool ok = false;
    const qint64 v = campo->text().trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Gives 0 when there is no application object or the setting is blank. Both print paths then use 6
// digits, since neither takes 0 as a request for a longer serial.
int LunghezzaConfigurata() {
    if (!gApplicazione.Esiste()) return 0;
    const QString t = gApplicazione->FileINI().AppLungBarcodeArticolo.trimmed();
    return t.isEmpty() ? 0 : static_cast<int>(vb::Val(t));
}

}  // namespace

frmEtiArticoli::frmEtiArticoli(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmEtiArticoli"_s);
    setWindowTitle(u"Stampa Etichette Articoli"_s);
    auto* l = new QVBoxLayout(this);
    Label7 = etichette::Intestazione(this, l, u"    Stampa Etichette Articoli"_s);

    frameArticolo = frame::Controllo<QWidget>(this, u"frameArticolo"_s);
    auto* g = new QGridLayout(frameArticolo);
    txtCodiceArticolo = frame::Controllo<QLineEdit>(frameArticolo, u"txtCodiceArticolo"_s);
    txtCodiceArticolo->setMaxLength(18);
    archivi::Maiuscole(txtCodiceArticolo);
    g->addWidget(frame::Etichetta(frameArticolo, u"Label1"_s, u"Codice Articolo"_s, txtCodiceArticolo), 0, 0);
    g->addWidget(txtCodiceArticolo, 0, 1);
    cmdRicerca = frame::Pulsante(frameArticolo, u"cmdRicerca"_s, u"Ricerca "_s);
    g->addWidget(cmdRicerca, 0, 2);
    txtSerial = frame::Controllo<QLineEdit>(frameArticolo, u"txtSerial"_s);
    g->addWidget(frame::Etichetta(frameArticolo, u"Label2"_s, u"Serial"_s, txtSerial), 1, 0);
    g->addWidget(txtSerial, 1, 1);
    l->addWidget(frameArticolo);

    chkTutti = frame::Controllo<QCheckBox>(this, u"chkTutti"_s);
    chkTutti->setText(u"Tutti gli Articoli"_s);
    chkTutti->setAccessibleName(u"Tutti gli Articoli"_s);
    l->addWidget(chkTutti);

    frameArticoloTutti = frame::Controllo<QWidget>(this, u"frameArticoloTutti"_s);
    auto* r = new QHBoxLayout(frameArticoloTutti);
    txtSerialDa = frame::Controllo<QLineEdit>(frameArticoloTutti, u"txtSerialDa"_s);
    txtSerialDa->setMaxLength(6);
    txtSerialA = frame::Controllo<QLineEdit>(frameArticoloTutti, u"txtSerialA"_s);
    txtSerialA->setMaxLength(6);
    r->addWidget(frame::Etichetta(frameArticoloTutti, u"Label5"_s, u"Serial da"_s, txtSerialDa));
    r->addWidget(txtSerialDa);
    r->addWidget(frame::Etichetta(frameArticoloTutti, u"Label3"_s, u"a"_s, txtSerialA));
    r->addWidget(txtSerialA);
    l->addWidget(frameArticoloTutti);
    l->addStretch(1);

    etichette::Pulsanti(this, l, cmdOK, cmdCancel);

    connect(chkTutti, &QCheckBox::toggled, this, [this] { chkTutti_Click(); });
    connect(txtCodiceArticolo, &QLineEdit::editingFinished, this, [this] { txtCodiceArticolo_Validate(); });
    connect(cmdRicerca, &QPushButton::clicked, this, [this] { cmdRicerca_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // The checkbox starts unticked and toggled fires on a change alone, so the starting visibility
    // of the two panels has to be set by hand.
    frameArticolo->setVisible(true);
    frameArticoloTutti->setVisible(false);
    ModuleMain::ImpostaForm(this);
}

// The child widgets still exist here: QWidget deletes them in its own destructor, after this body
// has run.
frmEtiArticoli::~frmEtiArticoli() {
    frame::StaccaControlli(this);
}

QString frmEtiArticoli::DatabaseLavoro() const {
    return lavoro_.Percorso();
}

// The panel being hidden is also emptied. Ticking the box again therefore starts with both bounds
// blank, which Limite reads as 0 and StampaTutti as no range at all.
void frmEtiArticoli::chkTutti_Click() {
    if (chkTutti->isChecked()) {
        frameArticolo->setVisible(false);
        txtCodiceArticolo->clear();
        txtSerial->clear();
        frameArticoloTutti->setVisible(true);
    } else {
        frameArticolo->setVisible(true);
        frameArticoloTutti->setVisible(false);
        txtSerialDa->clear();
        txtSerialA->clear();
    }
}

void frmEtiArticoli::txtCodiceArticolo_Validate() {
    etichette::CercaArticolo(txtCodiceArticolo, txtSerial);
}

void frmEtiArticoli::cmdRicerca_Click() {
    // Declared outside the block so that the choice outlives the search dialog, which is destroyed
    // before the lookup below starts.
    QString codice;
    {
        frmSearchArt ricerca(this);
        ModuloFinestre::EseguiModale(ricerca);
        codice = ricerca.ArticoloCodice.trimmed();
    }
    // An empty code means nothing was chosen: what was typed before stays.
    if (codice.isEmpty()) return;
    txtCodiceArticolo->setText(codice);
    // setText does not emit editingFinished, so the lookup that fills the serial must be called
    // here.
    txtCodiceArticolo_Validate();
}

void frmEtiArticoli::cmdOK_Click() {
    if (chkTutti->isChecked())
        StampaTutti();
    else
        StampaArticolo();
}

// Code and serial are both required, and the first one missing stops the print with the focus
// target passed to Avviso. The rest happens in the callback given to Prepara.
void frmEtiArticoli::StampaArticolo() {
    if (txtCodiceArticolo->text().trimmed().isEmpty()) {
        Avviso(u"Codice Articolo Obbligatorio!!"_s, txtCodiceArticolo);
        return;
    }
    if (txtSerial->text().trimmed().isEmpty()) {
        Avviso(u"Serial Articolo Obbligatorio!!"_s, txtSerial);
        return;
    }
    const bool preparato = lavoro_.Prepara(objectName(), [this](dao::Database& lavoro) {
        dao::OpenOptions sola;
        sola.readOnly = true;
        dao::Database db = dao::Database::open(etichette::DatabaseAzienda(), sola);
        // The description is found through the serial, not the typed code, so the serial field
        // decides which article's text goes on the sheet.
        const QVariant v = db.scalar(u"SELECT Descrizione FROM Articoli WHERE Serial = ?"_s,
                                     {txtSerial->text().trimmed().toLongLong()});
        const QString descrizione = dao::text(v);
        const int lunghezza = LunghezzaConfigurata();
        // A serial wider than 6 digits needs both the device flag and a configured length above 6.
        // With the flag on, a setting of 8 gives 8 digits and a setting of 5 gives 6; with it off,
        // 8 also gives 6.
        const bool lungo = gApplicazione.Esiste() && gApplicazione->FileINI().AppIOSDevice && lunghezza > 6;
        QString serial = etichette::Zeri(txtSerial->text(), lungo ? lunghezza : 6);
        QString serialSerie = u" "_s;
        // The last two arguments multiply to the 54 labels of the sheet (3 x 18). This print has
        // no series, so the places for it carry single blanks.
        ModuloArchivi::PreparaEtichetteArticoli(lavoro, txtCodiceArticolo->text().trimmed(), descrizione, u" "_s,
                                                u" "_s, serial, serialSerie, 3, 18);
    });
    if (preparato) lavoro_.Mostra(u"Etiart1.rpt"_s, u"Stampa Etichette Articolo"_s);
}

void frmEtiArticoli::StampaTutti() {
    const bool preparato = lavoro_.Prepara(objectName(), [this](dao::Database& lavoro) {
        ModuloArchivi::PreparaEtichetteTuttiArticoli(lavoro);
        const qint64 da = Limite(txtSerialDa);
        const qint64 a = Limite(txtSerialA);
        QString sql = u"SELECT Articolo, Descrizione, Serial FROM Articoli"_s;
        QVariantList parametri;
        // With neither bound usable the query takes every article. Otherwise at least one of the
        // two conditions below holds, so WHERE is never left without a condition. From 100 to 300
        // gives both tests, 100 with an empty end gives Serial >= 100, and an empty start with 200
        // gives Serial <= 200.
        if (!(da <= 0 && a <= da)) {
            QStringList condizioni;
            if (da > 0) {
                condizioni << u"Serial >= ?"_s;
                parametri << da;
            }
            if (a > da) {
                condizioni << u"Serial <= ?"_s;
                parametri << a;
            }
            sql += u" WHERE "_s + condizioni.join(u" AND "_s);
        }
        dao::OpenOptions sola;
        sola.readOnly = true;
        dao::Database db = dao::Database::open(etichette::DatabaseAzienda(), sola);
        dao::Recordset rs = db.openRecordset(sql, parametri, dao::RecordsetType::ForwardOnly);
        // In this mode a setting of 7 or more gives 7 digits and anything less gives 6; the device
        // flag plays no part.
        const int cifre = LunghezzaConfigurata() >= 7 ? 7 : 6;
        // Asked once before the loop, as the answer is the same for every row of the run.
        const bool piuAziende = ModuleMain::ContaAziendeDistinte() > 1;
        // The transaction covers the work database, the one written to. The commit comes after the
        // last row, so an exception in the loop leaves without committing a partial set of labels.
        dao::Transaction tx(lavoro);
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant s = rs.value(u"Serial"_s);
            QString serial = etichette::Zeri(dao::text(s), cifre);
            QString serialSerie = u" "_s;
            // With more than one company the company code is added to the end of the serial, so
            // equal serials of two companies stay distinct: 000123 with company 02 becomes
            // 00012302. The series serial gets it too, after its blank.
            if (piuAziende) {
                serial += gAziendaCorrente;
                serialSerie += gAziendaCorrente;
            }
            // The article's description is stored in the Colore column, and Serie gets a constant
            // blank.
            lavoro.execute(u"INSERT INTO TR_Etichette (Articolo, Colore, Serie, Serial, SerialSerie) "
                           "VALUES (?, ?, ' ', ?, ?)"_s,
                           {rs.value(u"Articolo"_s), rs.value(u"Descrizione"_s), serial, serialSerie});
        }
        tx.commit();
    });
    if (preparato) lavoro_.Mostra(u"Etiart.rpt"_s, u"Stampa Etichette Articolo"_s);
}

void frmEtiArticoli::cmdCancel_Click() {
    reject();
}

// keyAscii is passed on by reference, so the digit filter sees the key as the form-wide handler
// left it. The filter is given the single article's serial; the range fields rely on Limite, which
// turns text that is not a number into 0.
void frmEtiArticoli::keyPress(int& keyAscii) {
    ModuleMain::GestisciTastiForm(this, keyAscii);
    etichette::SoloCifre(focusWidget(), txtSerial, keyAscii);
}
