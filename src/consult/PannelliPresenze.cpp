/*
 * Builds three panels of the consultation window: presences, articles not chosen and stock. Each
 * builder finds its panel by object name, fills it with controls and registers a preparation under
 * that name in the window's Preparazioni; its answer is false when there was nothing to ask and
 * the print has already been run. Conferma turns the state of the controls into the arguments of a
 * Modulo_Cons report. Only the presences panel needs an object of its own, because its controls
 * depend on one another and its lists are read again from the company's data at every preparation.
 */
#include "consult/PannelliPresenze.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "consult/Globals.h"
#include "consult/ListeConsultazioni.h"
#include "consult/Modulo_Cons.h"
#include "consult/Presenze.h"
#include "consult/frmConsultazioni.h"
#include "model/CORVEL.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace consult {

namespace {

// The index does double duty: it is the button's id in the group, which the handlers read back
// through checkedId() and button(), and part of the object name. Changing an index means changing
// the code that tests it.
QRadioButton* Opzione(QWidget* genitore, const QString& nome, int indice, const QString& testo, QButtonGroup* gruppo) {
    auto* o = new QRadioButton(testo, genitore);
    o->setObjectName(frame::NomeElemento(nome, indice));
    o->setAccessibleName(testo);
    // The Italian caption, as the reports take their option values.
    o->setProperty("Tag", testo);
    gruppo->addButton(o, indice);
    return o;
}

QGroupBox* Riquadro(QWidget* genitore, const QString& nome, const QString& titolo) {
    auto* g = new QGroupBox(titolo, genitore);
    g->setObjectName(nome);
    return g;
}

// Every option of the group off, which a user's click never gives.
void Nessuna(QButtonGroup* gruppo) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop and put back after it. From then on checkedId() answers -1 until the user picks an
    // option.
    gruppo->setExclusive(false);
    for (auto* b : gruppo->buttons()) b->setChecked(false);
    gruppo->setExclusive(true);
}

// Backspace in a drop-down list clears its choice.
class CancellaScelta : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace) {
            if (auto* c = qobject_cast<QComboBox*>(o)) {
                // Index -1 is a change like any other, so it also reaches the handlers connected
                // to currentIndexChanged. Returning true keeps the key from the list itself; other
                // keys and events go on as usual.
                c->setCurrentIndex(-1);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

// The filter is only installed here, not owned by the list: one CancellaScelta serves all the
// drop-down lists of a panel, since it works on whichever combo box the event came to.
QComboBox* Tendina(QWidget* genitore, const QString& nome, const QString& accessibile, QObject* filtro) {
    auto* c = frame::Controllo<QComboBox>(genitore, nome, accessibile);
    c->setMinimumWidth(260);
    c->setMaxVisibleItems(20);
    c->installEventFilter(filtro);
    return c;
}

QListWidget* ListaLinee(QWidget* genitore, const QString& nome) {
    auto* l = frame::Controllo<QListWidget>(genitore, nome, u"Linee"_s);
    l->setMinimumSize(300, 120);
    return l;
}

// The fair the presences lists are narrowed to: the active one without a consultation copy, the
// one chosen fair with it, none for several.
int FieraDelleListe(const Modulo_Cons::Sorgente& s) {
    // A consultation copy comes with fiera 0, so the number of a single chosen fair has to be
    // taken from gManifestazioniSelezionate, whose first item is number 1. An answer of 0 means no
    // condition on the fair.
    if (!s.consultazione) return s.fiera;
    return gManifestazioniSelezionate.Count() == 1 ? gManifestazioniSelezionate.Item(1)->codice : 0;
}

// The presences panel at work: the constructor lays out the controls, Prepara refills the lists,
// the click handlers keep the visible boxes in step with the report type, and Command12_Click
// builds the filter and starts the report. It is a child of the panel widget and is destroyed with
// it.
class PannelloPresenze : public QObject {
public:
    PannelloPresenze(frmConsultazioni& f, QWidget* p) : QObject(p), finestra(f), pannello(p) {
        auto* filtro = new CancellaScelta(this);
        auto* griglia = new QGridLayout(p);
        griglia->setContentsMargins(24, 24, 24, 24);
        griglia->setHorizontalSpacing(24);

        auto* frame11 = Riquadro(p, u"Frame11"_s, u"Tipo Report"_s);
        auto* l11 = new QVBoxLayout(frame11);
        tipo = new QButtonGroup(this);
        l11->addWidget(Opzione(frame11, u"optTipoPres"_s, 0, u"Per Nazione"_s, tipo));
        l11->addWidget(Opzione(frame11, u"optTipoPres"_s, 1, u"Per Agente"_s, tipo));
        // The country and agent lists sit in the same box and only the one matching the report
        // type is visible; the constructor hides the agent list and optTipoPres_Click swaps them.
        cmbPresNazione = Tendina(frame11, u"cmbPresNazione"_s, u"Nazione"_s, filtro);
        cmbPresAgente = Tendina(frame11, u"cmbPresAgente"_s, u"Agente"_s, filtro);
        l11->addWidget(cmbPresNazione);
        l11->addWidget(cmbPresAgente);

        auto* frame10 = Riquadro(p, u"Frame10"_s, u"Tipo Elaborazione"_s);
        auto* l10 = new QVBoxLayout(frame10);
        elab = new QButtonGroup(this);
        l10->addWidget(Opzione(frame10, u"optElabPres"_s, 0, u"Sintetico"_s, elab));
        l10->addWidget(Opzione(frame10, u"optElabPres"_s, 1, u"Analitico"_s, elab));
        l10->addWidget(Opzione(frame10, u"optElabPres"_s, 2, u"Riepilogo"_s, elab));

        Frame12 = Riquadro(p, u"Frame12"_s, u"Selezione"_s);
        auto* l12 = new QVBoxLayout(Frame12);
        selezione = new QButtonGroup(this);
        l12->addWidget(Opzione(Frame12, u"optSelezione"_s, 0, u"Tutti i Clienti"_s, selezione));
        l12->addWidget(Opzione(Frame12, u"optSelezione"_s, 1, u"Solo Nuovi Clienti"_s, selezione));

        Frame13 = Riquadro(p, u"Frame13"_s, QString());
        auto* l13 = new QVBoxLayout(Frame13);
        chkSaltoPagina = new QCheckBox(u"Salto Pagina"_s, Frame13);
        chkSaltoPagina->setObjectName(u"chkSaltoPagina"_s);
        chkSaltoPagina->setAccessibleName(u"Salto Pagina"_s);
        l13->addWidget(chkSaltoPagina);

        Frame15 = Riquadro(p, u"Frame15"_s, u"Layout con"_s);
        auto* l15 = new QVBoxLayout(Frame15);
        layout = new QButtonGroup(this);
        // The ids 7 and 6 are not positions in the box: button(7) is ticked at the start, and id 6
        // is what Command12_Click tests to ask for the DESCRIZIONE layout.
        l15->addWidget(Opzione(Frame15, u"optLayout"_s, 7, u"Codice Articolo"_s, layout));
        l15->addWidget(Opzione(Frame15, u"optLayout"_s, 6, u"Descrizione Articolo"_s, layout));

        auto* frameData = Riquadro(p, u"frameDataPres"_s, u"Data"_s);
        auto* ld = new QGridLayout(frameData);
        cmbDataDa = Tendina(frameData, u"cmbDataDa"_s, u"Data Da"_s, filtro);
        cmbDataA = Tendina(frameData, u"cmbDataA"_s, u"Data A"_s, filtro);
        cmbDataDa->setMinimumWidth(140);
        cmbDataA->setMinimumWidth(140);
        ld->addWidget(frame::Etichetta(frameData, u"lblDataDa"_s, u"Da"_s, cmbDataDa), 0, 0);
        ld->addWidget(cmbDataDa, 0, 1);
        ld->addWidget(frame::Etichetta(frameData, u"lblDataA"_s, u"A"_s, cmbDataA), 1, 0);
        ld->addWidget(cmbDataA, 1, 1);
        // Set once more after the two labels are made, so that the full names stand rather than
        // the short captions "Da" and "A".
        cmbDataDa->setAccessibleName(u"Data Da"_s);
        cmbDataA->setAccessibleName(u"Data A"_s);

        FrameLinee2 = Riquadro(p, u"FrameLinee2"_s, u"Linee"_s);
        auto* ll = new QVBoxLayout(FrameLinee2);
        ListLinee2 = ListaLinee(FrameLinee2, u"ListLinee2"_s);
        ll->addWidget(ListLinee2);

        Command12 = frame::Pulsante(p, u"Command12"_s, u"Conferma"_s);
        Command11 = frame::Pulsante(p, u"Command11"_s, u"Chiudi"_s);
        auto* pulsanti = new QHBoxLayout;
        pulsanti->addWidget(Command12);
        pulsanti->addWidget(Command11);
        pulsanti->addStretch(1);

        griglia->addWidget(frame11, 0, 0);
        griglia->addWidget(frame10, 0, 1);
        griglia->addWidget(Frame12, 1, 0);
        griglia->addWidget(Frame13, 1, 1);
        griglia->addWidget(frameData, 2, 0);
        griglia->addWidget(Frame15, 2, 1);
        griglia->addWidget(FrameLinee2, 3, 0, 1, 2);
        griglia->addLayout(pulsanti, 4, 0, 1, 2);
        // Column 2 and row 5 hold nothing and take all the spare space, which keeps the boxes
        // together at the top left when the window grows.
        griglia->setColumnStretch(2, 1);
        griglia->setRowStretch(5, 1);

        // The opening state is set by hand, hidden boxes included, because idClicked answers only
        // to clicks and setChecked would not run the handlers. It must agree with what
        // optTipoPres_Click and optElabPres_Click would show for a summary by country.
        tipo->button(0)->setChecked(true);
        elab->button(0)->setChecked(true);
        selezione->button(0)->setChecked(true);
        layout->button(7)->setChecked(true);
        cmbPresAgente->hide();
        Frame15->hide();

        connect(tipo, &QButtonGroup::idClicked, this, [this](int) { optTipoPres_Click(); });
        connect(elab, &QButtonGroup::idClicked, this, [this](int i) { optElabPres_Click(i); });
        // This signal also comes when the code changes the index, so clearing a list in
        // optTipoPres_Click or refilling it in PreparaPresenze runs SceltaNazioneAgente too.
        for (QComboBox* c : {cmbPresNazione, cmbPresAgente})
            connect(c, &QComboBox::currentIndexChanged, this, [this](int i) { SceltaNazioneAgente(i); });
        connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
        connect(Command11, &QPushButton::clicked, this, [this] { finestra.ChiudiPannello(pannello); });
    }

    // Before every showing: the lists from the source of the moment.
    bool Prepara() {
        PreparaPresenze();
        CaricaListaLinee(ListLinee2);
        // With fewer than two entries there is no line to choose between, so the box is left out.
        FrameLinee2->setVisible(ListLinee2->count() >= 2);
        if (finestra.UltimoPiano().ridotta) {
            Frame12->hide();
            // Hiding the box is not enough: Command12_Click still reads the group, so an earlier
            // choice of new customers only would go on filtering unseen.
            selezione->button(0)->setChecked(true);
        } else {
            Frame12->show();
        }
        return true;
    }

    // Empties the four drop-down lists and fills them from the orders of the current company,
    // narrowed to the fair and the current line when there is one. The source is asked for anew
    // each time, because a consultation copy may have been made or deleted since the last showing.
    void PreparaPresenze() {
        // 5 is the value for plain agent codes; it becomes 3 below only if the source has agents
        // whose code starts with "@@". Setting it before the database is opened means a failed
        // opening leaves 5 and not the value of another company.
        gTipoAgentiPresenze = 5;
        CodiciAgente = {QString()};
        for (QComboBox* c : {cmbPresAgente, cmbPresNazione, cmbDataDa, cmbDataA}) {
            c->clear();
            c->setCurrentIndex(-1);
        }
        const Modulo_Cons::Sorgente s = Modulo_Cons::SorgenteDati(gAziendaCorrente);
        const int fiera = FieraDelleListe(s);
        const QString linea = gLineaCorrente.trimmed();
        try {
            dao::Database db = dao::Database::open(s.percorso, dao::OpenOptions{true, false});
            if (db.scalar(u"SELECT count(*) FROM agenti WHERE substr(agente, 1, 2) = '@@'"_s).toInt() > 0)
                gTipoAgentiPresenze = 3;
            // Conditions and bound values must grow together and in the same order, since the
            // placeholders are matched by position. With fair 12 and line "A" the clause is "
            // WHERE t.Manifestazione = ? AND t.linea = ?" with the values 12, "A"; the queries
            // below share both.
            QStringList condizioni;
            QVariantList valori;
            if (fiera) {
                condizioni << u"t.Manifestazione = ?"_s;
                valori << fiera;
            }
            if (!linea.isEmpty()) {
                condizioni << u"t.linea = ?"_s;
                valori << linea;
            }
            const QString where = condizioni.isEmpty() ? QString() : u" WHERE "_s + condizioni.join(u" AND "_s);
            // In the "@@" case an agent is known by characters 3 to 5 of the order's code: "01ABC"
            // gives "ABC", which is joined to the agent "@@ABC". Orders that differ only outside
            // those three characters therefore fall into one row.
            const bool tre = gTipoAgentiPresenze == 3;
            const QString codice = tre ? u"substr(t.CodiceAgente, 3, 3)"_s : u"t.CodiceAgente"_s;
            dao::Recordset agenti = db.openRecordset(
                u"SELECT %1 AS CodiceAgente, a.nominativo AS nominativo FROM TestateOrdiniFiera t LEFT JOIN agenti a "
                "ON a.agente = %2%3 GROUP BY %1, a.nominativo ORDER BY a.nominativo"_s
                    .arg(codice, tre ? u"'@@' || "_s + codice : codice, where),
                valori, dao::RecordsetType::Snapshot);
            QStringList codici;
            for (; !agenti.eof(); agenti.moveNext()) {
                // The item carries the position of its code in CodiciAgente, not its own row,
                // because the two drift apart. The left join keeps orders whose agent has no name;
                // they take a place among the codes but get no item, so if the first row is
                // nameless the first item shown carries 1.
                const int k = int(codici.size());
                codici << dao::text(agenti.value(u"CodiceAgente"_s));
                const QString nome = dao::text(agenti.value(u"nominativo"_s)).trimmed();
                if (!dao::isNull(agenti.value(u"nominativo"_s))) cmbPresAgente->addItem(nome, k);
            }
            codici << QString();
            CodiciAgente = codici;
            // The inner join drops orders whose customer is not in Clienti, and blank countries
            // are skipped below. The country needs no list of codes, as its text is itself the key
            // of the report.
            dao::Recordset nazioni = db.openRecordset(
                u"SELECT c.nazione AS nazione FROM TestateOrdiniFiera t INNER JOIN Clienti c ON t.CodiceCliente = c.cliente"_s +
                    where + u" GROUP BY c.nazione ORDER BY c.nazione"_s,
                valori, dao::RecordsetType::Snapshot);
            for (; !nazioni.eof(); nazioni.moveNext()) {
                const QString n = dao::text(nazioni.value(u"nazione"_s)).trimmed();
                if (!n.isEmpty()) cmbPresNazione->addItem(n);
            }
            // Dates are offered only when the lists are narrowed to one fair. Otherwise both date
            // lists stay empty and the report gets no date limits.
            if (fiera) {
                dao::Recordset date = db.openRecordset(
                    u"SELECT t.Data AS Data FROM TestateOrdiniFiera t"_s + where + u" GROUP BY t.Data ORDER BY t.Data"_s,
                    valori, dao::RecordsetType::Snapshot);
                for (; !date.eof(); date.moveNext()) {
                    const QString d = dao::text(date.value(u"Data"_s)).trimmed();
                    // Only eight-character dates are taken: year, month and day are cut out by
                    // position and shown as day/month/year. The item data keeps the eight digits
                    // as one number, so comparing two numbers compares the days. Both lists get
                    // the same items in the same order, which Command12_Click relies on.
                    if (d.size() != 8) continue;
                    const QString testo = d.mid(6, 2) + u"/"_s + d.mid(4, 2) + u"/"_s + d.left(4);
                    cmbDataDa->addItem(testo, d.toInt());
                    cmbDataA->addItem(testo, d.toInt());
                }
            }
        } catch (const dao::Error& e) {
            // An error goes to the log only. The panel still opens, with whatever the lists had
            // received before it.
            frame::Log(u"frmConsultazioni"_s, u"PreparaPresenze"_s, e.description());
        }
        // Qt selects the first item added to an empty combo box, which would pass for a choice of
        // the user. Back at -1 no filter is set, and the change makes SceltaNazioneAgente show the
        // page break box again.
        for (QComboBox* c : {cmbPresAgente, cmbPresNazione, cmbDataDa, cmbDataA}) c->setCurrentIndex(-1);
    }

    // Shows the list that belongs to the report type and clears the other. Riepilogo exists only
    // by country, and the article layout only for the analytical report by agent, so both follow
    // the type.
    void optTipoPres_Click() {
        const bool nazione = tipo->checkedId() == 0;
        if (nazione) {
            cmbPresNazione->show();
            cmbPresAgente->hide();
            cmbPresAgente->setCurrentIndex(-1);
            elab->button(2)->setVisible(true);
            elab->button(2)->setEnabled(true);
            Frame15->hide();
        } else {
            cmbPresNazione->hide();
            cmbPresAgente->show();
            cmbPresNazione->setCurrentIndex(-1);
            elab->button(2)->setVisible(false);
            elab->button(2)->setEnabled(false);
            // The option being hidden may be the chosen one. No other is picked in its place: the
            // group is left without a choice, and Conferma prints nothing until the user makes
            // one.
            if (elab->checkedId() == 2) Nessuna(elab);
            Frame15->setVisible(elab->checkedId() == 1);
        }
        Frame13->show();
    }

    // Runs on a click on the kind of report; the other place that decides on this box is
    // optTipoPres_Click, and both must keep the same condition.
    void optElabPres_Click(int indice) {
        Frame15->setVisible(indice == 1 && tipo->checkedId() == 1);
    }

    void SceltaNazioneAgente(int indice) {
        // With one country or agent chosen there is no next one to start on a new page, so the
        // option goes away and its tick with it. Clearing the choice brings the box back,
        // unticked.
        if (indice >= 0) {
            Frame13->hide();
            chkSaltoPagina->setChecked(false);
        } else {
            Frame13->show();
        }
    }

    // Checks the dates, gathers the filter from the controls and calls the report for the type and
    // kind chosen. The checks come first, so a refused date range starts nothing.
    void Command12_Click() {
        // A start date alone means that single day. Copying the index works because the two date
        // lists hold the same items in the same order.
        if (cmbDataDa->currentIndex() >= 0 && cmbDataA->currentIndex() < 0) cmbDataA->setCurrentIndex(cmbDataDa->currentIndex());
        if (cmbDataDa->currentIndex() < 0 && cmbDataA->currentIndex() >= 0) {
            Msg::Messaggio(u"Indicare La data di partenza !"_s, platform::vbSystemModal);
            cmbDataDa->setFocus();
            return;
        }
        // Once the checks above are passed, a chosen start implies a chosen end, so both numbers
        // are real dates here. Equal days are accepted.
        if (cmbDataDa->currentIndex() >= 0 && cmbDataDa->currentData().toInt() > cmbDataA->currentData().toInt()) {
            Msg::Messaggio(u"Data di partenza maggiore di  Data 'A' !"_s, platform::vbSystemModal);
            cmbDataA->setFocus();
            return;
        }
        Modulo_Cons::FiltriPresenze f;
        if (cmbDataDa->currentIndex() >= 0) f.dataDa = QString::number(cmbDataDa->currentData().toInt());
        if (cmbDataA->currentIndex() >= 0) f.dataA = QString::number(cmbDataA->currentData().toInt());
        f.linea = LineaScelta(ListLinee2);
        // Any state other than option 0 counts as new customers only, which is why Prepara forces
        // option 0 when it hides the box.
        f.soloNuoviClienti = selezione->checkedId() != 0;
        f.saltoPagina = chkSaltoPagina->isChecked();
        const bool perNazione = tipo->checkedId() == 0;
        if (!perNazione && cmbPresAgente->currentIndex() >= 0) {
            // The item data leads to the code, as the row in the list need not match its place in
            // CodiciAgente. In the "@@" case the key is the three-character code without the
            // prefix.
            f.chiave = CodiciAgente.value(cmbPresAgente->currentData().toInt()).trimmed();
            f.saltoPagina = false;
        }
        if (perNazione && cmbPresNazione->currentIndex() >= 0) {
            f.chiave = cmbPresNazione->currentText();
            // Forced off as for a single agent, so the filter does not depend on the state of the
            // tick box.
            f.saltoPagina = false;
        }
        // After Nessuna the id is -1 and falls to the default, which prints nothing. Riepilogo is
        // the country summary called with true in place of false, and has no counterpart by agent.
        switch (elab->checkedId()) {
            case 0:
                if (perNazione)
                    Modulo_Cons::PresenzeNazioneSintetica(f, false);
                else
                    Modulo_Cons::PresenzeAgenteSintetica(f);
                break;
            case 1:
                if (perNazione)
                    Modulo_Cons::PresenzeNazioneAnalitica(f);
                else
                    Modulo_Cons::PresenzeAgenteAnalitica(f, layout->checkedId() == 6 ? u"DESCRIZIONE"_s : u"CODICE"_s);
                break;
            case 2:
                if (perNazione) Modulo_Cons::PresenzeNazioneSintetica(f, true);
                break;
            default:
                break;
        }
    }

    // Held by reference, so the window must outlive this object. The controls below are plain
    // pointers because their Qt parents own them.
    frmConsultazioni& finestra;
    QWidget* pannello;
    QButtonGroup *tipo, *elab, *selezione, *layout;
    QComboBox *cmbPresNazione, *cmbPresAgente, *cmbDataDa, *cmbDataA;
    QGroupBox *Frame12, *Frame13, *Frame15, *FrameLinee2;
    QCheckBox* chkSaltoPagina;
    QListWidget* ListLinee2;
    QPushButton *Command12, *Command11;
    // Agent codes by the position stored in the items of cmbPresAgente. PreparaPresenze replaces
    // the list as a whole, together with those items.
    QStringList CodiciAgente{QString()};
};

// Finds a panel by its exact object name, or answers null. The builders use the answer at once, so
// the window must have its panels listed and named before they are called.
QWidget* Pannello(frmConsultazioni& f, const QString& nome) {
    for (QWidget* p : f.pannelli)
        if (p->objectName() == nome) return p;
    return nullptr;
}

}  // namespace

void CostruisciPresenze(frmConsultazioni& finestra) {
    QWidget* p = Pannello(finestra, u"picPresenze"_s);
    auto* pannello = new PannelloPresenze(finestra, p);
    // The callback keeps a bare pointer, which is good as long as the panel exists, since the
    // object is the panel's child.
    finestra.Preparazioni[p->objectName()] = [pannello] { return pannello->Prepara(); };
}

void CostruisciArticoliNonScelti(frmConsultazioni& finestra) {
    QWidget* p = Pannello(finestra, u"PicArticoliNonScelti"_s);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(24, 24, 24, 24);
    auto* frame = Riquadro(p, u"FrameLinee3"_s, u"Linee"_s);
    auto* lf = new QVBoxLayout(frame);
    auto* lista = ListaLinee(frame, u"ListLinee3"_s);
    lf->addWidget(lista);
    auto* conferma = frame::Pulsante(p, u"Command15"_s, u"Conferma"_s);
    auto* chiudi = frame::Pulsante(p, u"Command14"_s, u"Chiudi"_s);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(conferma);
    pulsanti->addWidget(chiudi);
    pulsanti->addStretch(1);
    // The stretch beside the box keeps it at its own width on the left instead of filling the
    // panel.
    auto* riga = new QHBoxLayout;
    riga->addWidget(frame);
    riga->addStretch(1);
    l->addLayout(riga);
    l->addLayout(pulsanti);
    l->addStretch(1);
    // Shared by the button and the preparation, so both print the same way. Override cursors are
    // stacked in Qt: the one set here needs its own restore after the report.
    const auto stampa = [lista] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Modulo_Cons::StampaArticoliNonScelti(LineaScelta(lista));
        QApplication::restoreOverrideCursor();
    };
    QObject::connect(conferma, &QPushButton::clicked, p, stampa);
    QObject::connect(chiudi, &QPushButton::clicked, p, [&finestra, p] { finestra.ChiudiPannello(p); });
    // A company without lines to choose gets the print at once, for all lines.
    finestra.Preparazioni[p->objectName()] = [lista, stampa] {
        // The list is refilled first, since its count decides. With two or more lines the panel is
        // shown and Conferma prints; below that the list is emptied so that no single line is
        // taken as the choice, and false tells the caller that the work is done.
        CaricaListaLinee(lista);
        if (lista->count() >= 2) return true;
        lista->clear();
        stampa();
        return false;
    };
}

void CostruisciGiacenze(frmConsultazioni& finestra) {
    QWidget* p = Pannello(finestra, u"PicGiacenze"_s);
    auto* griglia = new QGridLayout(p);
    griglia->setContentsMargins(24, 24, 24, 24);
    griglia->setHorizontalSpacing(24);

    auto* tipoReport = Riquadro(p, u"FrameTipoReportGiacenze"_s, u"Tipo Report"_s);
    auto* lr = new QVBoxLayout(tipoReport);
    lr->addWidget(new QLabel(u"Giacenze"_s, tipoReport));
    // The order of the captions is the order in which Conferma reads the boxes: 0 Produzione, 1
    // Campionario, 2 Stock. The orders below reuse the first two, so their loop must stop at 2.
    const char* const giacenze[] = {"Produzione", "Campionario", "Stock"};
    QList<QCheckBox*> chkGiacenze;
    for (int i = 0; i < 3; ++i) {
        auto* c = new QCheckBox(QString::fromLatin1(giacenze[i]), tipoReport);
        c->setObjectName(frame::NomeElemento(u"chkGiacenze"_s, i));
        c->setAccessibleName(u"Giacenze "_s + c->text());
        // Produzione and Campionario start ticked, Stock does not.
        c->setChecked(i < 2);
        lr->addWidget(c);
        chkGiacenze << c;
    }

    auto* tipoElab = Riquadro(p, u"FrameTipoElabGiacenze"_s, u"Tipo Elaborazione"_s);
    auto* le = new QVBoxLayout(tipoElab);
    le->addWidget(new QLabel(u"Ordini"_s, tipoElab));
    QList<QCheckBox*> chkOrdini;
    for (int i = 0; i < 2; ++i) {
        auto* c = new QCheckBox(QString::fromLatin1(giacenze[i]), tipoElab);
        c->setObjectName(frame::NomeElemento(u"chkOrdini"_s, i));
        c->setAccessibleName(u"Ordini "_s + c->text());
        c->setChecked(true);
        le->addWidget(c);
        chkOrdini << c;
    }
    le->addWidget(new QLabel(u"Layout con"_s, tipoElab));
    auto* layout = new QButtonGroup(p);
    // Ids 4 and 5 continue the optLayout numbering that has 6 and 7 on the presences panel, which
    // keeps the object names different between the two.
    le->addWidget(Opzione(tipoElab, u"optLayout"_s, 4, u"Codice Articolo"_s, layout));
    le->addWidget(Opzione(tipoElab, u"optLayout"_s, 5, u"Descrizione Articolo"_s, layout));
    layout->button(4)->setChecked(true);

    auto* frameDisp = Riquadro(p, u"FrameDisponibilita"_s, u"Disponibilita'"_s);
    auto* ld = new QVBoxLayout(frameDisp);
    auto* disponibilita = new QButtonGroup(p);
    ld->addWidget(Opzione(frameDisp, u"optDisponibilita"_s, 0, u"Tutte"_s, disponibilita));
    ld->addWidget(Opzione(frameDisp, u"optDisponibilita"_s, 1, u"Positive"_s, disponibilita));
    ld->addWidget(Opzione(frameDisp, u"optDisponibilita"_s, 2, u"Negative"_s, disponibilita));
    disponibilita->button(0)->setChecked(true);

    auto* conferma = frame::Pulsante(p, u"Command5"_s, u"Conferma"_s);
    auto* chiudi = frame::Pulsante(p, u"Command6"_s, u"Chiudi"_s);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(conferma);
    pulsanti->addWidget(chiudi);
    pulsanti->addStretch(1);
    griglia->addWidget(tipoReport, 0, 0);
    griglia->addWidget(tipoElab, 0, 1);
    griglia->addWidget(frameDisp, 0, 2);
    griglia->addLayout(pulsanti, 1, 0, 1, 3);
    griglia->setColumnStretch(3, 1);
    griglia->setRowStretch(2, 1);

    // Captured by copy because the two lists are locals of this function: the copies hold the same
    // pointers and stay usable after it returns. The choices are read at the click, not when the
    // panel is built.
    QObject::connect(conferma, &QPushButton::clicked, p, [=] {
        Modulo_Cons::SceltaGiacenze s;
        s.produzione = chkGiacenze[0]->isChecked();
        s.campionario = chkGiacenze[1]->isChecked();
        s.stock = chkGiacenze[2]->isChecked();
        s.ordiniProduzione = chkOrdini[0]->isChecked();
        s.ordiniCampionario = chkOrdini[1]->isChecked();
        // checkedId() is -1 when nothing is chosen; qMax turns that into 0, the option for all
        // availabilities.
        s.disponibilita = qMax(0, disponibilita->checkedId());
        s.layout = layout->checkedId() == 4 ? u"CODICE"_s : u"DESCRIZIONE"_s;
        Modulo_Cons::ElaboraGiacenze(s);
    });
    QObject::connect(chiudi, &QPushButton::clicked, p, [&finestra, p] { finestra.ChiudiPannello(p); });
    // Shown without preparation: the choices stay as the user left them.
    finestra.Preparazioni[p->objectName()] = [] { return true; };
}

}  // namespace consult
