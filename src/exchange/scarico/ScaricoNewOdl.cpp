// One order of the order window from one download group: its customer (for later orders of a
// download also through the customer links), header, sales area and lines, then either saved and
// printed unattended (server) or handed to the user until saved or left (desktop).

#include "exchange/scarico/RigheScarico.h"
#include "base/Traduzione.h"
#include "exchange/scarico/Scarico.h"

#include "archives/Globals.h"
#include "base/FileINI.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "exchange/xml/CDMCordalismobile.h"
#include "frame/ModuleMainFiera.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/Mastri.h"
#include "model/ModuleMainParametri.h"
#include "orderentry/frmOrdine.h"
#include "orderprint/ModuloOrdineStampa.h"
#include "orders/ComboAzienda.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "orders/RigheMassime.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "schema/ModuleMainSchema.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <vector>

using namespace Qt::StringLiterals;

namespace scarico {

namespace {

// Turns the rows of one group into an order on the window by passing them through fixed stages:
// the previous order's texts are remembered, a new order is opened, then customer, sales area and
// lines are filled in. The two modes part at the end. Unattended, each problem is appended to a
// shared error text, and the order is stored only if that text is empty; on the desktop the code
// waits in an event loop until the user finishes. The download state on the window carries the
// reference customer from one group to the next, and it is updated only after an order counts as
// stored, so groups depend on the order in which they are handed over.
const QString kModulo = u"frmOrdine"_s;
const QString kProc = u"ScaricoNewOdl"_s;

// Server: every reason an order is not stored goes into the error text the pass reports.
void AggiungiErrore(const QString& testo) {
    // Reasons are joined with a line break, so one order can report several at once. The text is
    // also the gate that CompletaServer tests before saving: adding anything here keeps the order
    // from being stored.
    if (!gErroreServer.isEmpty()) gErroreServer += u"\r\n"_s;
    gErroreServer += testo;
    frame::Log(kModulo, kProc, testo);
}

// The result is null when no fair can be had, so callers test it: ClientiPerLinea then answers
// false and CompletaServer prints with fair code 0.
std::shared_ptr<Manifestazione> Fiera() {
    std::shared_ptr<Manifestazione> f;
    frame::ProvaMuta([&] { f = gApplicazione->Manifestazione(); });
    return f;
}

bool ClientiPerLinea() {
    const auto f = Fiera();
    return f && f->ClientiDiversiPerLinea;
}

// The header texts one order of a download leaves for the next.
struct TestiRicordati {
    // False for the first order of a download: the three texts are then written empty, but the
    // delivery date on the window is left as it is.
    bool presenti = false;
    QString attenzione1, attenzione2, note;
    QDate consegna;
};

// Only a text made wholly of blanks becomes empty; any other keeps its outer blanks, so "  ab " is
// returned unchanged.
QString SenzaSoliSpazi(const QString& t) {
    return t.trimmed().isEmpty() ? QString() : t;
}

struct Collegamento {
    QString azienda, cliente, linea;
    qint32 raggruppamento = 0;
};

// Rows of the customer links with the given group or customer, in index order.
std::vector<Collegamento> Collegamenti(const char* colonna, const QVariant& valore) {
    // The column name is pasted into the statement, so it must be a literal from this code; the
    // value is bound as a parameter. A configuration database that does not open gives an empty
    // list, which callers treat like a customer without links.
    std::vector<Collegamento> righe;
    dao::Database db;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseConfigurazione(), true, kModulo, kProc, db)) return righe;
    frame::Prova(kModulo, kProc, [&] {
        auto rs = db.openRecordset(u"SELECT Azienda, Cliente, Linea, Raggruppamento FROM CollegamentoAnagrafici WHERE "_s +
                                       QLatin1String(colonna) + u" = ?"_s,
                                   {valore}, dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext())
            righe.push_back({orders::Testo(rs.value(0)), orders::Testo(rs.value(1)), orders::Testo(rs.value(2)),
                             orders::Intero(rs.value(3))});
    });
    return righe;
}

// A Clienti row, every field under its lower-case name; empty when there is none.
QVariantMap LeggiCliente(dao::Database& db, const char* colonna, const QVariant& valore) {
    // Keys of this map are case-sensitive, so lookups must use lower case ("cint",
    // "ragione_sociale1") however the table spells its columns. The column argument goes into the
    // SQL text instead and is not bound by this.
    QVariantMap cl;
    frame::Prova(kModulo, kProc, [&] {
        auto rs = db.openRecordset(u"SELECT * FROM Clienti WHERE "_s + QLatin1String(colonna) + u" = ?"_s, {valore},
                                   dao::RecordsetType::Snapshot);
        if (!rs.eof())
            for (int i = 0; i < rs.fieldCount(); ++i) cl.insert(rs.fieldName(i).toLower(), rs.value(i));
    });
    return cl;
}

// Desktop, second and later orders: the customer linked to the download's reference customer in
// this company (and line). False when there is none: the user chooses, the search proposing a
// ledger account of the line when the customers are kept per line.
bool CandidatoCollegato(StatoScarico& s) {
    const QString azienda = gAziendaCorrente.trimmed();
    const QString linea = gLineaCorrente.trimmed();
    // With two or more companies a link is matched on the company alone. With one company it is
    // matched on the line too, and only if customers are kept per line; otherwise no link is
    // needed and the previous customer serves again.
    const bool perAzienda = ModuleMain::ContaAziendeDistinte() >= 2;
    if (!perAzienda && !ClientiPerLinea()) {
        s.ClienteOrdineScarico = s.ClientePrecedenteScarico;
        return true;
    }
    // Emptied before the search, so that a failed search cannot leave the code of an earlier group
    // behind.
    s.ClienteOrdineScarico.clear();
    for (const auto& c : Collegamenti("Raggruppamento", s.RaggruppamentoPrecedenteScarico))
        if (c.azienda.trimmed() == azienda && (perAzienda || c.linea.trimmed() == linea)) {
            s.ClienteOrdineScarico = c.cliente;
            return true;
        }
    // Makes CompletaDesktop open the customer search once the order panel is shown.
    s.SceltaClienteScarico = true;
    if (perAzienda) return false;
    int conti = 0;
    QString ultimo;
    if (gMastri)
        for (int i = 1; i <= gMastri->Count(); ++i) {
            const auto m = gMastri->Item(i);
            if (m->linea.trimmed() != linea) continue;
            ++conti;
            ultimo = m->codice;
        }
    // The proposal is an account prefix, not a customer. With two or more accounts on the line it
    // is the start of the previous customer's code, so "01ABC" proposes "01"; with exactly one
    // account it is that account's code; with none it is empty.
    s.ClienteOrdineScarico = conti >= 2 ? s.ClientePrecedenteScarico.left(2) : ultimo;
    return false;
}

QString DescrizioneLinea(const QString& linea) {
    // Stays empty when the company or the line is not found; the caller's message then shows empty
    // brackets.
    QString d;
    frame::ProvaMuta([&] {
        if (auto a = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed()))
            if (auto l = a->Linee().Item(linea)) d = l->descrizione.trimmed();
    });
    return d;
}

// The order's customer, or nothing (the window keeps the new order's empty customer).
QVariantMap TrovaCliente(StatoScarico& s, dao::Database& db) {
    // The first order, and every order in the server program, takes the customer code already in
    // the download state; only later desktop orders go through the links.
    bool collegato = !(s.PrimoOrdineScarico || gModalitaServer);
    // A customer of another line starts one link search; meeting one again, the user chooses.
    for (int giro = 0; giro < 2; ++giro) {
        if (collegato && !CandidatoCollegato(s)) return {};
        const QString candidato = s.ClienteOrdineScarico.trimmed();
        // A code this short is never looked up as a customer. The server records an error; on the
        // desktop the order goes on without a customer.
        if (candidato.size() <= 2) {
            if (gModalitaServer) AggiungiErrore(u"ERRORE GESTIONE DATI SCARICO"_s);
            return {};
        }
        QVariantMap cl = LeggiCliente(db, "cliente", candidato);
        if (cl.isEmpty()) {
            if (gModalitaServer) AggiungiErrore(u"CLIENTE NON PRESENTE IN ARCHIVIO "_s + candidato);
            return {};
        }
        const QString cint = orders::Testo(cl.value(u"cint"_s)).trimmed();
        const QString linea = gLineaCorrente.trimmed();
        // The customer is accepted unless customers are kept per line and both lines are known and
        // different. A customer of line "A" in an order of line "B" is refused, while a blank on
        // either side lets it pass.
        if (!ClientiPerLinea() || cint.isEmpty() || linea.isEmpty() || cint == linea) return cl;
        if (gModalitaServer) {
            // No one is there to choose the customer of this line: the order is not stored.
            AggiungiErrore(u"CLIENTE "_s + candidato + u" DELLA LINEA "_s + cint + u" IN UN ORDINE DELLA LINEA "_s +
                           linea);
            return {};
        }
        // The second pass has already used the links, so another customer of the wrong line ends
        // the search and leaves the choice to the user.
        if (giro == 1) break;
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Attenzione !! Nessun Articolo relativo alla Linea %1 (%2) e' stato selezionato !!"_s)
                           .arg(cint, DescrizioneLinea(cint)),
                       platform::vbSystemModal);
        // The old reference belongs to the wrong line, so it is dropped before the second pass:
        // the links are then searched under group 0, and the previous customer's code can no
        // longer supply a prefix.
        s.RaggruppamentoPrecedenteScarico = 0;
        s.ClientePrecedenteScarico.clear();
        s.RagioneSocialePrecedenteScarico = orders::Testo(cl.value(u"ragione_sociale1"_s));
        // Fields already present are kept, so values from an earlier customer are not overwritten
        // by this one.
        for (auto it = cl.cbegin(); it != cl.cend(); ++it)
            if (!gClienteScaricato.contains(it.key())) gClienteScaricato.insert(it.key(), it.value());
        collegato = true;
    }
    s.SceltaClienteScarico = true;
    return {};
}

void MettiCliente(frmOrdine& f, const QVariantMap& cl) {
    auto t = [&cl](const char* nome) { return orders::Testo(cl.value(QLatin1String(nome))); };
    f.lblCliente->setText(t("ragione_sociale1").trimmed() + u" "_s + t("ragione_sociale2").trimmed());
    // These globals outlive the call: Registrazione reads the serial and the code after the save
    // to record the customer and find its row again.
    gClienteSerialOrdine = orders::Intero(cl.value(u"serial"_s));
    gClienteMastroOrdine = t("mastro");
    gClienteCodiceOrdine = t("cliente");
    QString motivo;
    const QString numero = ModuloOrdine::NuovoNumeroOrdine(&motivo);
    gNumeroOrdine = numero.isEmpty() ? 0 : numero.toInt();
    // An order without its number must not be stored as number 0.
    if (numero.isEmpty() && gModalitaServer) AggiungiErrore(u"NUMERO ORDINE NON DISPONIBILE: "_s + motivo);
    f.lblPanel[0]->setText(u"Num.: "_s + gSerieOrdine + u" "_s + QString::number(gNumeroOrdine));
    f.PropongoDatiCliente();
}

void ScegliArea(frmOrdine& f, const QString& area) {
    // Each combo entry carries a key that is translated to an area code before comparing, blanks
    // trimmed on both sides. Without a match the desktop keeps the current selection for the user
    // to change, while the server's error blocks the save.
    if (gComboAziendaCorrente)
        for (int i = 0; i < f.cmbArea->count(); ++i)
            if (gComboAziendaCorrente->cmbArea_Codice(f.cmbArea->itemData(i).toInt()).trimmed() == area.trimmed()) {
                f.cmbArea->setCurrentIndex(i);
                return;
            }
    if (gModalitaServer)
        AggiungiErrore(u"AREA DI VENDITA "_s + area.trimmed() + u" NON PRESENTE PER L'AZIENDA "_s +
                       gAziendaCorrente.trimmed());
}

// ---------------------------------------------------------------- completing the order

void CompletaServer(frmOrdine& f, const CDMOrdine* ordine) {
    // Stands in for a missing mobile order, so the code below reads blank fields instead of
    // testing the pointer each time. It must live as long as the reference that may be bound to
    // it.
    const CDMOrdine vuoto{};
    const CDMOrdine& o = ordine ? *ordine : vuoto;
    f.txtAttenzione[1]->setText(o.attenzione.trimmed());
    f.txtAttenzione[2]->clear();
    f.txtNote->setText(o.note.trimmed());
    const QString dest = o.Destinazione.trimmed();
    if (f.cmbDest->count() > 0 && !dest.isEmpty()) {
        // Cleared first, so a code that matches no entry leaves no destination selected instead of
        // the one proposed before. Only the first word of an entry is compared: "12 Via Roma"
        // matches "12".
        f.cmbDest->setCurrentIndex(-1);
        for (int i = 0; i < f.cmbDest->count(); ++i)
            if (f.cmbDest->itemText(i).section(u' ', 0, 0) == dest) {
                f.cmbDest->setCurrentIndex(i);
                break;
            }
    }
    if (f.cmbAgente->count() > 0 && !o.agente.trimmed().isEmpty())
        for (int i = 0; i < f.cmbAgente->count(); ++i) {
            // The entry's data is an index into CodiciAgente and is checked against its bounds
            // before use. Unlike the destination, an agent that is not found leaves the current
            // selection in place.
            const int k = f.cmbAgente->itemData(i).toInt();
            if (k >= 0 && k < f.CodiciAgente.size() && f.CodiciAgente[k].trimmed() == o.agente.trimmed()) {
                f.cmbAgente->setCurrentIndex(i);
                break;
            }
        }
    // Stops on errors from the customer, number, area and line steps alike. The text is not
    // emptied during the build, so an error already there beforehand blocks this order too.
    if (!gErroreServer.isEmpty()) return;
    if (!f.RegistraOrdine(o.udid, o.version)) {
        // The general reason is added only when the save gave none of its own, so a failed save
        // never goes unreported.
        if (gErroreServer.isEmpty()) AggiungiErrore(u"ORDINE NON REGISTRATO"_s);
        return;
    }
    // Set before printing: a failed print is only logged, and the order still counts as stored.
    f.Scarico.OrdineRegistrato = true;

    const ConfermaServer conferma = ConfermaOrdineServer(o);
    if (conferma.copie == 0) return;
    const auto fiera = Fiera();
    if (!ModuloOrdine::StampaOrdine(fiera ? fiera->codice : 0, gSerieOrdine, gNumeroOrdine, conferma.copie,
                                    conferma.prezzi))
        frame::Log(kModulo, kProc,
                   u"STAMPA DELL'ORDINE "_s + gSerieOrdine + u" "_s + QString::number(gNumeroOrdine) +
                       u" NON RIUSCITA"_s);
}

// Lets the window's events run until the order panel is hidden (saved or left) or the window
// that was shown is closed.
void AttendiPannello(frmOrdine& f) {
    QPointer<frmOrdine> finestra(&f);
    // A window that was never shown reports itself as not visible from the start, so visibility
    // ends the wait only if it was shown at entry; otherwise only hiding the panel does.
    const bool mostrata = f.isVisible();
    auto finito = [&] { return !finestra || f.Manuale->isHidden() || (mostrata && !f.isVisible()); };
    if (finito()) return;
    QEventLoop ciclo;
    QTimer controllo;
    QObject::connect(&controllo, &QTimer::timeout, &ciclo, [&] {
        if (finito()) ciclo.quit();
    });
    // The end condition is polled every 20 ms, so the wait needs no signal from the save or leave
    // commands.
    controllo.start(20);
    ciclo.exec();
}

// False when the user left the order unsaved.
bool CompletaDesktop(frmOrdine& f, const QStringList& scartate, const TestiRicordati& testi) {
    auto& s = f.Scarico;
    f.Home->hide();
    f.Manuale->show();
    // Lets the panel be drawn before the modal messages below can cover it.
    QApplication::processEvents();
    if (gParametriGenerali.CntAreaVendita && !f.CNTListinoCliente(s.AreaOrdineScarico))
        Msg::Messaggio(u"Attenzione !! Area di vendita del Cliente diversa da Area di vendita dell'Ordine !!"_s,
                       platform::vbSystemModal);
    if (!s.ColoriInesistenti.trimmed().isEmpty())
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Elenco Colori Inesistenti: \r%1"_s).arg(s.ColoriInesistenti), platform::vbSystemModal);
    if (!scartate.isEmpty())
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Righe non scaricate: \r%1"_s).arg(scartate.join(u"\r"_s)), platform::vbSystemModal);
    // The command bar's customer search proposes what the download knows.
    f.ClienteScaricoNome = s.RagioneSocialePrecedenteScarico;
    f.ClienteScaricoCodice = s.ClienteOrdineScarico;
    f.CodiceAreaScarico = s.AreaOrdineScarico;
    f.PropongoRicerca = s.SceltaClienteScarico;
    // The four proposal fields above must be set before the search opens. The request is cleared
    // afterwards, so the next order opens the search only if TrovaCliente asks for it again.
    if (s.SceltaClienteScarico) {
        f.lblFunzODL_Click(0);
        s.SceltaClienteScarico = false;
        f.PropongoRicerca = false;
    }
    // Written after the customer search, so these texts replace whatever choosing a customer put
    // in the boxes.
    f.txtAttenzione[1]->setText(testi.attenzione1);
    f.txtAttenzione[2]->setText(testi.attenzione2);
    f.txtNote->setText(testi.note);
    if (testi.presenti) f.txtDataConsegna->setDate(testi.consegna);
    f.txtAttenzione[1]->setFocus();
    AttendiPannello(f);
    // A window closed with the order still open stores nothing either.
    if (!f.Manuale->isHidden()) s.OrdineAbbandonato = true;
    // This flag must be false when the wait ends for the order to count as stored; a hidden panel
    // alone does not prove a save.
    if (s.OrdineAbbandonato) return false;
    s.OrdineRegistrato = true;
    return true;
}

// The company, customer and line of a stored order, and the reference customer after the first.
void Registrazione(StatoScarico& s, dao::Database& dbAzienda) {
    // Customer links matter only if the download can give several orders for one customer: when a
    // line is set or more than one company takes part.
    const bool piuOrdini = !gLineaCorrente.trimmed().isEmpty() || s.NumeroAziendeScarico > 1;
    if (piuOrdini)
        s.AggiungiClienteScarico(gAziendaCorrente + vb::Format(gClienteCodiceOrdine, u"!@@@@@@@@@"_s) + gLineaCorrente);
    // Only the first stored order sets the reference customer. If the user leaves the first order,
    // the flag stays true and the next group is still treated as the first.
    if (!s.PrimoOrdineScarico) return;
    s.PrimoOrdineScarico = false;
    const QVariantMap cl = LeggiCliente(dbAzienda, "Serial", gClienteSerialOrdine);
    if (!cl.isEmpty()) s.RagioneSocialePrecedenteScarico = orders::Testo(cl.value(u"ragione_sociale1"_s));
    s.ClientePrecedenteScarico = gClienteCodiceOrdine;
    if (!piuOrdini) return;
    // Stays 0 when the customer has no link in this company; otherwise the first matching row
    // gives the group that CandidatoCollegato searches for later orders.
    s.RaggruppamentoPrecedenteScarico = 0;
    for (const auto& c : Collegamenti("Cliente", gClienteCodiceOrdine.trimmed()))
        if (c.cliente.trimmed() == gClienteCodiceOrdine.trimmed() && c.azienda.trimmed() == gAziendaCorrente.trimmed()) {
            s.RaggruppamentoPrecedenteScarico = c.raggruppamento;
            break;
        }
}

}  // namespace

ConfermaServer ConfermaOrdineServer(const CDMOrdine& ordine) {
    const auto& ini = gApplicazione->FileINI();
    ConfermaServer c;
    if (ini.AppIOSRegistraNoStampa) return c;
    // With 2 copies in the settings, an order asking for "3" prints 3, while a blank, "0" or "abc"
    // prints 2. With 0 in the settings and no valid request, the minimum below gives 1.
    c.copie = ini.AppNumeroCopie > 0 ? ini.AppNumeroCopie : 0;
    bool ok = false;
    const int chieste = ordine.numeroCopieStampa.trimmed().toInt(&ok);
    if (ok && chieste > 0) c.copie = chieste;
    // A confirmation asked for without copies still prints one.
    if (c.copie < 1) c.copie = 1;
    // The comparison is exact: anything other than "SI" or "NO", lower case included, falls back
    // to the settings.
    c.prezzi = ordine.stampaConPrezzi == u"SI"_s   ? true
               : ordine.stampaConPrezzi == u"NO"_s ? false
                                                   : ini.AppStampaPrezzi;
    return c;
}

void ScaricoNewOdl(frmOrdine& f, const CDMOrdine* ordineServer) {
    auto& s = f.Scarico;
    f.SpegniComandi();
    s.ColoriInesistenti.clear();
    s.OrdineRegistrato = false;
    // The first element of the list is not a row, so a size of 1 means an empty group, and the row
    // count used below is the size less one.
    if (gRigheScarico.size() <= 1) return;
    // One cap for every road: nothing of an order over it is stored.
    if (const qsizetype righe = qsizetype(gRigheScarico.size()) - 1; righe > orders::kRigheMassime) {
        const QString perche = orders::OrdineOltreLeRigheMassime(righe);
        if (gModalitaServer) {
            AggiungiErrore(perche);
        } else {
            frame::Log(kModulo, kProc, perche);
            Msg::Messaggio(perche, platform::vbExclamation);
        }
        return;
    }
    // The save empties the current line; the bookkeeping and the next group need it back.
    const QString linea = gLineaCorrente;
    gModoOrdine = u"ADD"_s;
    TestiRicordati testi;
    // Read before ShowNewOrdine prepares the window for the next order. The first order has no
    // predecessor whose texts could be carried over.
    if (!s.PrimoOrdineScarico) {
        testi.presenti = true;
        testi.attenzione1 = SenzaSoliSpazi(f.txtAttenzione[1]->text());
        testi.attenzione2 = SenzaSoliSpazi(f.txtAttenzione[2]->text());
        testi.note = SenzaSoliSpazi(f.txtNote->text());
        testi.consegna = f.txtDataConsegna->date();
    }
    f.ShowNewOrdine();
    ModuleMain::CaricaParametri();

    dao::Database dbAzienda, dbTerminale;
    QString motivo;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), true, kModulo, kProc, dbAzienda,
                              nullptr, &motivo)) {
        if (gModalitaServer)
            AggiungiErrore(u"ARCHIVIO DELL'AZIENDA "_s + gAziendaCorrente.trimmed() + u" NON DISPONIBILE"_s);
        else
            Msg::Messaggio(ModuleMain::TraduciTesto(u"Archivio dell'azienda non disponibile: %1"_s).arg(motivo), platform::vbCritical);
        // The stored flag was cleared at the start, so this return leaves the reference customer
        // and the links untouched.
        return;
    }
    orders::ApriDatabase(ModuleMain::PercorsoDatabaseTerminale(), true, kModulo, kProc, dbTerminale);

    const QVariantMap cliente = TrovaCliente(s, dbAzienda);
    // Without a customer the build still goes on: the desktop user can choose one, and on the
    // server the recorded error prevents the save while later steps can add their own reasons.
    if (!cliente.isEmpty()) MettiCliente(f, cliente);
    ScegliArea(f, s.AreaOrdineScarico);
    const QStringList scartate = RigheScarico(f, dbAzienda, dbTerminale);
    dbTerminale.close();
    // No line is lost unseen: the server stores no order that misses one.
    if (gModalitaServer)
        for (const QString& r : scartate) AggiungiErrore(r);

    if (gModalitaServer)
        CompletaServer(f, ordineServer);
    else
        CompletaDesktop(f, scartate, testi);
    // Must come before Registrazione, which puts the line into the customer link. With the line
    // still blank, a download of a single company would record no link at all.
    gLineaCorrente = linea;
    if (s.OrdineRegistrato) Registrazione(s, dbAzienda);
}

void OrdineGiaRegistrato(frmOrdine& f, const QString& cliente) {
    dao::Database dbAzienda;
    if (cliente.trimmed().isEmpty() ||
        !orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), true, kModulo, kProc, dbAzienda))
        return;
    // No order is built here: the two globals a save would have left are filled from the
    // customer's row, then the same bookkeeping runs. The current company and line must already be
    // those of the group. An unknown customer changes nothing.
    const QVariantMap cl = LeggiCliente(dbAzienda, "cliente", cliente.trimmed());
    if (cl.isEmpty()) return;
    gClienteCodiceOrdine = orders::Testo(cl.value(u"cliente"_s));
    gClienteSerialOrdine = cl.value(u"serial"_s).toInt();
    Registrazione(f.Scarico, dbAzienda);
}

QString ScaricoCntColore(frmOrdine& finestra, const QString& articolo, const QString& colore) {
    // Opens the company database for each call, and answers two blanks if that fails. Missing
    // colours gather in the download state, which ScaricoNewOdl empties for each order and
    // CompletaDesktop shows to the user.
    dao::Database db;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente), true, kModulo,
                              u"ScaricoCntColore"_s, db))
        return u"  "_s;
    return ControllaColore(db, articolo, colore, gParametriGenerali.CntArticoloColore, DittaDuve(),
                           finestra.Scarico.ColoriInesistenti);
}

}  // namespace scarico
