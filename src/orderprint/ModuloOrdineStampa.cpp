/*
 * Prints one order confirmation. StampaOrdine reads the order and its customer, destination,
 * agent, terms and price list into a Lavoro, whose codes and texts ScriviTestata then turns into
 * the header row of a temporary work database. The detail rows are added next, and the report
 * engine runs one template, or a pair of them, over that database. PDF output stays under
 * temporary names until the template runs are over; the files are then published together and the
 * order is marked printed. The steps share namespace-level variables (work database, print key,
 * last error, pending files), so one print must end before the next starts.
 */
#include "orderprint/ModuloOrdineStampa.h"

#include "base/CLog.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "frame/ModuleMainLookup.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "orderprint/StampaComune.h"
#include "orders/RegistroOrdini.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/WholeFile.h"
#include "platform/report/Report.h"
#include "reports/CodaStampa.h"
#include "reports/ModuloReport.h"
#include "reports/Stampante.h"
#include "schema/ModuleMainSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <array>

#include <cmath>
#include <memory>

namespace ModuloOrdine {

using stampa::Testo;

namespace {

// Ends a line inside a single report field; the customer, destination and agent blocks are each
// one text holding several such lines.
const QString kCR = QStringLiteral("\r");

// Keeps the work database object alive for as long as gDatabaseLavoro names its file; the next
// NuovoDatabaseLavoroStampa replaces both.
std::unique_ptr<ModuloReport::DatabaseLavoro> gLavoro;
QString gDatabaseLavoro;
QString gChiaveStampa;  // order key of the print that runs, for the PDF file names
// Counts the PDF jobs of the current print and ends each file name, so two runs of the same
// template within one order ask for different names.
int gLavoriStampa = 0;
QStringList gFileStampati;

// The working values of one confirmation.
struct Lavoro {
    // Fair, series and number together form the key of the order in TestateOrdiniFiera.
    int manifestazione = 0;
    QString serie;
    int numero = 0;
    // order
    QString linea, attenzione1, attenzione2, data, riferimento, operatore, nota, classe;
    // Codes as the order record holds them. The reading functions empty a code whose record is
    // missing, and RamoLingua tests the code, not its text, to decide whether a caption is
    // printed.
    QString cliente, agente, area, pagamentoCamp, spedizioniereCamp, destinazione, dataConsegna;
    QString testoLinea, testoStagione;
    // customer
    QString lingua, linguaMemorizzata, partitaIva, attivita, classeAttivita, pagamento, spedizioniere, resa;
    QString bloccoCliente, indirizzo16, contatto;
    // destination, agent, area
    QString bloccoDestinazione, testoAgente, testoListino, areaUm, areaDivisa;
    // terms
    QString testoPagamento, testoResa, testoSpedizioniere, testoPagamentoCamp, testoSpedizioniereCamp, captionNote;
};

bool gErroriAlChiamante = false;  // the caller shows the print's errors in a box of its own
// Set by each reported error and emptied when StampaOrdine starts, so it describes the latest
// print even when the message was also shown in a box.
QString gUltimoErrore;

// A print's error: logged for a caller that shows it itself and in the server (where it becomes
// the server's error text), else shown in the box.
void Riporta(const QString& testo, const QString& procedura, const std::function<void()>& box) {
    gUltimoErrore = testo;
    if (gErroriAlChiamante || gModalitaServer) {
        // A caller that asked for the errors takes precedence: in that case the server's error
        // text is left untouched.
        if (!gErroriAlChiamante) gErroreServer = testo;
        frame::Log(QStringLiteral("ModuloOrdine"), procedura, testo);
        return;
    }
    box();
}

// Used for errors found by StampaOrdine itself; failures while a template prints go through
// ErroreStampa, which logs under another procedure name and has its own box title.
void Segnala(const QString& testo, int stile) {
    Riporta(testo, QStringLiteral("StampaOrdine"), [&] { Msg::Messaggio(testo, stile); });
}

// Turns a language code into a zero-based column of the caption tables: "1" gives 0 and "3" gives
// 2. An empty or unknown code gives -1, which must be ruled out before the tables are indexed.
int Indice(const QString& lingua) {
    static const QStringList codici = {"1", "2", "3", "4", "5", "6"};
    return codici.indexOf(lingua);  // -1: no language branch
}

// ------------------------------------------------------------------ captions by language
// Columns: "1" Italian, "2" English, "3" German, "4" French, "5" Spanish, "6".
using Riga6 = std::array<const char*, 6>;
const Riga6 kDataConsegna = {"D.C.P. ", "E.D.D. ", "E.D.D. ", "E.D.D. ", "E.D.D. ", "E.D.D. "};
const Riga6 kData = {"Data ", "Date ", "Datum ", "Date ", "Date ", "Date "};
const Riga6 kAgente = {"Agente", "Agent", "Vertreter", "Agent", "Agent", "Agent"};
const Riga6 kListino = {"Listino ", "Price - List ", "Preis - Liste ", "Tarifs ", "Price - List ", "Price - List "};
const Riga6 kResa = {"Resa ", "Goods Delivery ", "Lieferung ", "Livraison ", "Goods Delivery ", "Goods Delivery "};
const Riga6 kPagCamp = {"Pagamento per Campionario ", "Payment For Sampling ", "Zahlung Fuer Muster ",
                        "Paiment Pour Echantillonnage ", "Payment For Sampling ", "Payment For Sampling "};
const Riga6 kSpedCamp = {"Spedizioniere per Campionario ", "Forwarding Agent For Sampling ",
                         "Spediteur Fuer Muster ", "Transitaire Pour Echantillonnange ",
                         "Forwarding Agent For Sampling ", "Forwarding Agent For Sampling "};
const Riga6 kPagamento = {"Pagamento ", "Terms Of Payment ", "Zahlungsbedingungen ", "Conditions De Payement ",
                          "Terms Of Payment ", "Terms Of Payment "};
const Riga6 kSpedizioniere = {"Spedizioniere ", "Delivery Through ", "Lieferung Durch ", "Livraison par ",
                              "Delivery Through ", "Delivery Through "};
const Riga6 kCliente = {"Spett.le :", "Messrs. :", "Firma :", "Ets :", "Messrs :", "Messrs :"};
const Riga6 kDestinazione = {"Destinazione:", "Delivery To:", "Lieferung Zu:", "Livraison A:", "Delivery To:",
                             "Delivery To:"};
const Riga6 kConsegna = {"Consegna ", "Delivery Time ", "Lieferzeit ", "Date de Livraison ", "Delivery Time ",
                         "Delivery Time "};
const Riga6 kNumOrd = {"N.Ord. ", "Order N. ", "Auftrag ", "Ordre ", "Order N.", "Order N."};
const Riga6 kAttenzione = {"All'Att.ne : ", "Attention ", "Zhv ", "ATT ", "Attention ", "Attention "};
const Riga6 kRiferimento = {"Riferimento Cliente: ", "Customer Reference: ", "Kunden Referenz: ",
                            "Client Reference: ", "Referencia Comprador: ", "Referencia Shopper: "};
const Riga6 kContatto = {"Contatto:", "Contact Person:", "Kontaktperson:", "Contact:", "Contacto:",
                         "Contact Person:"};
// Blanks that put the second delivery line under the first, past the caption. They equal the
// caption lengths in kConsegna ("Consegna " is 9, "Date de Livraison " is 18), so a changed
// caption needs its number changed too.
constexpr int kSpaziConsegna[6] = {9, 14, 11, 18, 14, 14};
// The same indentation for the second attention line, matched to kAttenzione: "Attention " is 10
// characters and "Zhv " is 4.
constexpr int kSpaziAttenzione[6] = {13, 10, 4, 4, 10, 10};

// The index must be 0 to 5, since operator[] of std::array does not check it. The captions are
// decoded as UTF-8 because some hold accented letters.
QString L(const Riga6& r, int i) {
    return QString::fromUtf8(r[static_cast<size_t>(i)]);
}

// Column captions of the line table.
void ScriviIntestazioniColonne(QHash<QString, QVariant>& riga, int i, const QString& tpl, const Lavoro& w) {
    riga["i_articolo"] = L({"Articolo", "Article", "Artikel", "Article", "Article", "Article"}, i);
    riga["i_peso"] = stampa::Carveno() ? QStringLiteral("Gr.Mtl")
                                       : L({"Peso", "Weight", "Gewicht", "Poids", "Weight", "Weight"}, i);
    riga["i_altezza"] = L({"Alt.", "Width", "Breite", "Laize", "Width", "Width"}, i);
    if (tpl == u"OFFQAG.RPT")
        riga["i_composizione"] = L({"Cartelle", "Card", "Farbkarte", "Card", "Card", "Card"}, i);
    else if (tpl == u"OFFQAT.RPT")
        riga["i_composizione"] = L({"Comp.", "Comp.", "Zusam.", "Comp.", "Comp.", "Comp."}, i);
    else
        riga["i_composizione"] = L({"Composizione", "Composition", "Zusammensetzung", "Composition",
                                    "Composition", "Composition"},
                                   i);
    // The colour caption depends on template and language together. With language "1", OFFQAP
    // gives "Colore", OFFQAB "Variante" and an unlisted template "Serie/Colore"; with language "2"
    // these three cases give "Colour". OFFQAV and OFFQAD have one caption for every language.
    const Riga6 colore = {"Colore", "Colour", "Farbe", "Couleur", "Colour", "Colour"};
    if (i == 0 && QStringList{"OFFQAP.RPT", "OFFQAE.RPT", "OFFQAJ.RPT", "OFFQAT.RPT"}.contains(tpl))
        riga["i_colore"] = L(colore, i);
    else if (tpl == u"OFFQAL.RPT")
        riga["i_colore"] = L({"Q.tà T+CC", "Q.ty T+CC", "Menge T+CC", "Q.tè T+CC", "Q.ty T+CC", "Q.ty T+CC"}, i);
    else if (tpl == u"OFFQAV.RPT" || tpl == u"OFFQAD.RPT")
        riga["i_colore"] = QStringLiteral("Dis./Var.");
    else if (i == 0 && tpl == u"OFFQAB.RPT")
        riga["i_colore"] = QStringLiteral("Variante");
    else
        riga["i_colore"] = i == 0 ? QStringLiteral("Serie/Colore") : L(colore, i);
    if (tpl == u"OFFQAE.RPT")
        riga["i_materiale"] = L({"Totale", "Total", "Total", "Total", "Total", "Total"}, i);
    else if (tpl == u"OFFQAL.RPT")
        riga["i_materiale"] = L({"Q.tà MT", "Q.ty MT", "Menge MT", "Q.tè MT", "Q.ty MT", "Q.ty MT"}, i);
    else
        riga["i_materiale"] =
            L({"Quantita'", "Quantity", "Menge", "Quantite'", "Quantity", "Quantity"}, i);
    // Replaces the empty NominativoContatto that ScriviTestata put in the row before the language
    // branch ran.
    if (stampa::Dravin() && !w.contatto.isEmpty()) riga["NominativoContatto"] = L(kContatto, i) + kCR + w.contatto;
}

// The texts of the language branch; captions go on the six texts the row takes afterwards.
void RamoLingua(QHash<QString, QVariant>& riga, int i, Lavoro& w, QString& data, QString& listino) {
    const ParametriStampa& p = gParametriStampa;
    const QString tpl = stampa::Modello();
    // Ten characters means a complete day/month/year text. StampaOrdine leaves the date empty when
    // the stored value has another length, and the field is then not set at all.
    if (w.dataConsegna.size() == 10) riga["DataConsegna"] = L(kDataConsegna, i) + w.dataConsegna;
    // These two templates get the date without a caption.
    if (tpl != u"OFFQAB.RPT" && tpl != u"OFFQAC.RPT") data = L(kData, i) + data;
    if (w.agente.isEmpty()) {
        w.testoAgente.clear();
    } else {
        const QString c = L(kAgente, i);
        // Overwrites the blanks at the start of the agent's first line instead of inserting text,
        // so the name stays aligned with the lines below. LeggiAgente left one blank more than the
        // caption needs: "Agente" takes 6 of 7, "Vertreter" 9 of 10, "Agent" 5 of 6.
        for (int k = 0; k < c.size() && k < w.testoAgente.size(); ++k) w.testoAgente[k] = c[k];
    }
    if (!listino.isEmpty()) listino = L(kListino, i) + listino;
    // The code decides, not the text: a code whose record exists but has no description still
    // prints its caption alone.
    w.testoResa = w.resa.isEmpty() ? QString() : L(kResa, i) + w.testoResa;
    w.testoPagamentoCamp = w.pagamentoCamp.isEmpty() ? QString() : L(kPagCamp, i) + w.testoPagamentoCamp;
    w.testoSpedizioniereCamp = w.spedizioniereCamp.isEmpty() ? QString() : L(kSpedCamp, i) + w.testoSpedizioniereCamp;
    // Without a code the key is not added to the row, so ScriviTestata does not set the field; the
    // sampling terms above are written in either case, as empty texts.
    if (!w.pagamento.isEmpty()) riga["Pagamento"] = L(kPagamento, i) + w.testoPagamento.trimmed();
    if (!w.spedizioniere.isEmpty()) riga["Spedizioniere"] = L(kSpedizioniere, i) + w.testoSpedizioniere.trimmed();
    // The salutation is left out when the block already opens with the customer's activity text,
    // which LeggiCliente puts on the first line.
    riga["DatiCliente"] = w.attivita.isEmpty() ? L(kCliente, i) + kCR + w.bloccoCliente : w.bloccoCliente;
    riga["Destinazione"] = w.destinazione.trimmed().isEmpty() ? QStringLiteral(" ")
                                                              : L(kDestinazione, i) + kCR + w.bloccoDestinazione;
    // Languages "5" and "6" share the Spanish parameters, both here and in the footer table below,
    // although their captions come from separate columns.
    const QString consegne[6][2] = {{p.ConsegnaIta1, p.ConsegnaIta2}, {p.ConsegnaIng1, p.ConsegnaIng2},
                                    {p.ConsegnaTed1, p.ConsegnaTed2}, {p.ConsegnaFra1, p.ConsegnaFra2},
                                    {p.ConsegnaSpa1, p.ConsegnaSpa2}, {p.ConsegnaSpa1, p.ConsegnaSpa2}};
    const QString c1 = consegne[i][0].trimmed(), c2 = consegne[i][1].trimmed();
    // One filled line is enough to print the caption. For language "1" the result is "Consegna "
    // and the first text, a line break, nine blanks and the second text.
    riga["Consegna"] = c1.isEmpty() && c2.isEmpty()
                           ? QString()
                           : L(kConsegna, i) + c1 + kCR + QString(kSpaziConsegna[i], u' ') + c2;
    const QString piedi[6][3] = {{p.PieDiPaginaIta, p.PieDiPaginaItaBis1, p.PieDiPaginaItaBis2},
                                 {p.PieDiPaginaIng, p.PieDiPaginaIngBis1, p.PieDiPaginaIngBis2},
                                 {p.PieDiPaginaTed, p.PieDiPaginaTedBis1, p.PieDiPaginaTedBis2},
                                 {p.PieDiPaginaFra, p.PieDiPaginaFraBis1, p.PieDiPaginaFraBis2},
                                 {p.PieDiPaginaSpa, p.PieDiPaginaSpaBis1, p.PieDiPaginaSpaBis2},
                                 {p.PieDiPaginaSpa, p.PieDiPaginaSpaBis1, p.PieDiPaginaSpaBis2}};
    QString piede = piedi[i][0];
    // For this firm the customer's class picks the footer: CALZATURE takes the third text,
    // PELLETTERIA the second, and no class leaves the first.
    if (stampa::Carveno()) {
        if (w.classeAttivita == u"CALZATURE") piede = piedi[i][2];
        if (w.classeAttivita == u"PELLETTERIA") piede = piedi[i][1];
    } else if (i == 1 && tpl == u"OFFQAX.RPT") {
        // Index 1 can stand here for a customer stored with language "5", because LeggiCliente
        // prints this template in "2" for them. The captions are then English while the footer
        // stays Spanish.
        piede = w.linguaMemorizzata == u"5" ? p.PieDiPaginaSpa : p.PieDiPaginaIng;
    }
    riga["NotaPiePag"] = piede.trimmed();
    // Series "A" and number 120 in language "1" give "N.Ord. A 120".
    riga["Num_Ord"] = L(kNumOrd, i) + w.serie.trimmed() + u' ' + QString::number(w.numero);
    // attenzione1 already ends with a line break when there is a second name, so the blanks indent
    // that second line. The emptiness test trims first, as the thirteen blanks alone would
    // otherwise count as text. The other languages use their own widths, trim the finished text
    // and write a single blank when there are no names.
    if (i == 0) {
        const QString t = w.attenzione1 + QString(13, u' ') + w.attenzione2;
        riga["Attenzione"] = t.trimmed().isEmpty() ? QString() : L(kAttenzione, i) + t;
    } else {
        riga["Attenzione"] = w.attenzione1.trimmed().isEmpty() && w.attenzione2.trimmed().isEmpty()
                                 ? QStringLiteral(" ")
                                 : (L(kAttenzione, i) + w.attenzione1 + QString(kSpaziAttenzione[i], u' ') +
                                    w.attenzione2)
                                       .trimmed();
    }
    if (!w.riferimento.isEmpty()) riga["RiferimentoCliente"] = L(kRiferimento, i) + w.riferimento;
    // The operator's caption is the same in every language.
    if (!w.operatore.isEmpty()) riga["CodiceOperatore"] = QStringLiteral("Opr. ") + w.operatore;
    ScriviIntestazioniColonne(riga, i, tpl, w);
}

// ------------------------------------------------------------------ reading the order

void LeggiCliente(dao::Database& db, Lavoro& w) {
    // Must run before the destination, the terms and the agent are read: it settles the print
    // language and may empty the customer code, and they use both. It also takes the customer's
    // own payment, forwarder and delivery codes, which are looked up afterwards.
    const ParametriStampa& p = gParametriStampa;
    // True only if the order's fair is found and its Sigla is LP; an unknown fair counts as false.
    const bool lp = [&] {
        auto f = gApplicazione->Manifestazioni().Item(QString::number(w.manifestazione));
        return f && f->Sigla == u"LP";
    }();
    // In this combination the second company name is not printed, and the banca_app2 text goes to
    // the Indirizzo16 field instead of the address block.
    const bool carvenoLp = stampa::Carveno() && lp;
    QString agenteContatto;
    if (!w.cliente.trimmed().isEmpty()) {
        auto rs = db.openTable(QStringLiteral("Clienti"));
        rs.setIndex(QStringLiteral("PrimaryKey"));
        rs.seek(QStringLiteral("="), w.cliente);
        if (rs.noMatch()) {
            // With no customer record the language stays empty as well, so Indice later gives -1
            // and the header is written without its language branch.
            w.cliente.clear();
        } else {
            w.lingua = Testo(rs, "Lingua").trimmed();
            // Copied before the default "1" and before the OFFQAX substitution can change lingua.
            w.linguaMemorizzata = w.lingua;
            w.partitaIva = Testo(rs, "partita_iva").trimmed();
            // A VAT number that is empty or begins with "000" is replaced by the tax code, even
            // when the tax code is empty too.
            if (w.partitaIva.isEmpty() || w.partitaIva.startsWith(QStringLiteral("000")))
                w.partitaIva = Testo(rs, "codice_fiscale").trimmed();
            if (w.lingua.isEmpty()) w.lingua = QStringLiteral("1");
            w.attivita = Testo(rs, "attivita").trimmed();
            // Each print parameter switches one term on. With the switch off the code stays empty,
            // so the term is neither looked up nor printed.
            if (p.pagamento) w.pagamento = Testo(rs, "pagamento");
            if (p.Spedizioniere) w.spedizioniere = Testo(rs, "spedizioniere");
            if (p.resa) w.resa = Testo(rs, "resa");
            QString b = Testo(rs, "Ragione_sociale1").trimmed() + kCR;
            const QString r2 = Testo(rs, "Ragione_sociale2").trimmed();
            // A missing second name still adds a line break, so the address starts on the same
            // line for customers with one name and with two.
            if (r2.isEmpty())
                b += kCR;
            else if (!carvenoLp)
                b += r2 + kCR;
            const QString banca = Testo(rs, "banca_app2").trimmed();
            // The ini setting "1" keeps banca_app2 off the confirmation altogether.
            if (gApplicazione->FileINI().AppSchedaClienteConInfoStag != u"1" && !banca.isEmpty()) {
                if (carvenoLp)
                    w.indirizzo16 = banca;
                else
                    b += banca + kCR;
            }
            b += Testo(rs, "Indirizzo").trimmed() + kCR + Testo(rs, "cap").trimmed() + u' ' +
                 Testo(rs, "localita").trimmed() + u' ' + Testo(rs, "provincia").trimmed() + u' ' + kCR +
                 Testo(rs, "nazione").trimmed();
            // OFFQAX leaves out the telephone line.
            if (stampa::Modello() != u"OFFQAX.RPT") {
                const QString tel = Testo(rs, "telefono").trimmed();
                if (!tel.isEmpty()) b += kCR + QStringLiteral("Tel. ") + tel;
            } else if (w.lingua == u"5") {
                // Done here, before the terms and the agent are read, so that descriptions,
                // indentation and captions all follow the same language.
                w.lingua = QStringLiteral("2");
            }
            // For this firm the activity field holds a letter that selects a class: "P" or "C", in
            // either case. It is emptied so that the letter is not printed as the block's first
            // line; another value leaves the class empty.
            if (stampa::Carveno()) {
                const QString a = w.attivita.toUpper();
                w.attivita.clear();
                if (a == u"P") w.classeAttivita = QStringLiteral("PELLETTERIA");
                if (a == u"C") w.classeAttivita = QStringLiteral("CALZATURE");
            }
            // Has to follow the step above, which may have emptied the activity. When it is still
            // filled, it becomes the first line and RamoLingua omits the salutation.
            if (!w.attivita.isEmpty()) b = w.attivita + kCR + b;
            w.bloccoCliente = b;
            // The customer's second agent code; the name found under it in Agenti becomes the
            // contact person.
            if (stampa::Dravin()) agenteContatto = Testo(rs, "rappr2");
        }
    } else {
        w.cliente.clear();
    }
    if (stampa::Dravin()) {
        auto rs = db.openTable(QStringLiteral("Agenti"));
        rs.setIndex(QStringLiteral("PrimaryKey"));
        rs.seek(QStringLiteral("="), agenteContatto);
        // When the seek finds nothing, contatto stays empty and no contact caption is printed.
        if (!rs.noMatch()) w.contatto = Testo(rs, "Nominativo").trimmed();
    }
}

// Builds the delivery address block. Destinations are looked up by customer and code together, so
// the customer code must already be settled. When the table or the record is missing the code is
// emptied, and RamoLingua then writes a single blank in place of caption and address.
void LeggiDestinazione(dao::Database& db, Lavoro& w) {
    if (w.destinazione.trimmed().isEmpty()) return;
    // Destinations come with the order record; a company database without them has none.
    if (!db.hasTable(QStringLiteral("Destinazioni"))) {
        w.destinazione.clear();
        return;
    }
    auto rs = db.openRecordset(
        QStringLiteral("SELECT * FROM Destinazioni WHERE Cliente = ? AND destinazione = ?"),
        {w.cliente, w.destinazione}, dao::RecordsetType::Snapshot);
    if (rs.eof()) {
        w.destinazione.clear();
        return;
    }
    w.bloccoDestinazione = Testo(rs, "Ragionesociale").trimmed() + kCR + Testo(rs, "Indirizzo").trimmed() + kCR +
                           Testo(rs, "cap").trimmed() + u' ' + Testo(rs, "localita").trimmed() + u' ' +
                           Testo(rs, "provincia").trimmed() + u' ' + kCR + Testo(rs, "nazione").trimmed();
}

// One term in the customer's language; the code is emptied when its record is missing.
void Termine(dao::Database& db, const QString& tabella, const QString& base, bool conLingua, const QString& lingua,
             QString& codice, QString& testo) {
    // Emptied first, so each early return below leaves both code and text empty.
    testo.clear();
    if (codice.trimmed().isEmpty()) {
        codice.clear();
        return;
    }
    auto rs = db.openTable(tabella);
    rs.setIndex(QStringLiteral("PrimaryKey"));
    rs.seek(QStringLiteral("="), codice);
    if (rs.noMatch()) {
        codice.clear();
        return;
    }
    // With an unknown language a translated term keeps its code but gets no text, because neither
    // branch below applies to -1.
    const int i = Indice(lingua);
    // Forwarders are looked up this way: their name is the same in every language.
    if (!conLingua) {
        testo = Testo(rs, base).trimmed();
        return;
    }
    // Languages "1" and "6" read the column without a suffix.
    if (i == 0 || i == 5) {
        testo = Testo(rs, base).trimmed();
    } else if (i >= 1) {
        // Only positions 1 to 4 are used, and the empty first entry keeps them in step with
        // Indice. Language "3" and base "descr" read "descr_ted"; if that is blank, "descr" is
        // printed instead.
        static const char* suffissi[] = {"", "_eng", "_ted", "_fra", "_spa"};
        const QString l = Testo(rs, base + QString::fromLatin1(suffissi[i])).trimmed();
        testo = l.isEmpty() ? Testo(rs, base).trimmed() : l;
    }
}

// Builds the agent block with every line indented, leaving room on the first line for the caption
// that RamoLingua writes over the blanks. A blank or unknown code leaves both code and text empty.
void LeggiAgente(dao::Database& db, Lavoro& w) {
    w.testoAgente.clear();
    if (w.agente.trimmed().isEmpty()) {
        w.agente.clear();
        return;
    }
    auto rs = db.openTable(QStringLiteral("Agenti"));
    rs.setIndex(QStringLiteral("PrimaryKey"));
    rs.seek(QStringLiteral("="), w.agente);
    if (rs.noMatch()) {
        w.agente.clear();
        return;
    }
    // One character more than the agent caption of each language: 7 for "Agente", 10 for
    // "Vertreter", 6 for "Agent". A change to kAgente must be followed here.
    const int n = w.lingua == u"1" ? 7 : w.lingua == u"3" ? 10 : 6;
    const QString m(n, u' ');
    QString t = m + Testo(rs, "nominativo").trimmed();
    const QVariant ind = rs.value(QStringLiteral("indirizzo"));
    const bool indNull = dao::isNull(ind);
    // This template gets only the agent's town instead of the full address.
    if (gParametriStampa.ReportStampa.trimmed() == u"OFFQAM.rpt") {
        const QString loc = Testo(rs, "localita").trimmed();
        if (!loc.isEmpty()) t += kCR + m + loc + kCR;
    } else if (!indNull && !ind.toString().trimmed().isEmpty()) {
        t += kCR + m + ind.toString().trimmed() + kCR + m + Testo(rs, "cap").trimmed() + u' ' +
             Testo(rs, "localita").trimmed() + QStringLiteral(" (") + Testo(rs, "provincia").trimmed() +
             QStringLiteral(")") + kCR + m + Testo(rs, "nazione").trimmed() + kCR;
    }
    const QString tel = Testo(rs, "telefono").trimmed();
    const QString fax = Testo(rs, "fax").trimmed();
    const QString telex = Testo(rs, "telex").trimmed();
    const QString lTel = tel.isEmpty() ? QString() : m + QStringLiteral("Tel. ") + tel + kCR;
    // The fax field may hold an e-mail address; an "@" in it selects that label.
    const QString lFax = fax.isEmpty() ? QString()
                         : fax.contains(u'@') ? m + QStringLiteral("email.") + fax + kCR
                                              : m + QStringLiteral("Fax.") + fax + kCR;
    const QString lTelex = telex.isEmpty() ? QString() : m + QStringLiteral("Telex") + telex + kCR;
    // Outside the town-only template, an empty address that is not null has added nothing after
    // the name, so the line break is added here, and only if a contact line follows.
    if (!indNull && ind.toString().trimmed().isEmpty() && !(lTel + lFax + lTelex).isEmpty()) t += kCR;
    w.testoAgente = t + lTel + lFax + lTelex;
}

// Reads unit, currency and price-list text from the terminal's database, not the company's. If
// several rows share area and company, the first in the query's sort order is used.
void LeggiArea(dao::Database& terminale, Lavoro& w) {
    // The order's own company's row of the area, not whichever company comes first.
    auto rs = terminale.openRecordset(
        QStringLiteral("SELECT * FROM AreeDiVendita WHERE TRIM(Codice) = TRIM(?) AND TRIM(Azienda) = TRIM(?) "
                       "ORDER BY Codice, Azienda, Collezione, Raggr, Divisa, UM"),
        {w.area, gAziendaCorrente}, dao::RecordsetType::Snapshot);
    // Without an area or a matching row, unit, currency and price-list text stay empty; RamoLingua
    // then omits the price-list caption.
    if (rs.eof() || w.area.trimmed().isEmpty()) return;
    w.areaUm = Testo(rs, "um").trimmed();
    w.areaDivisa = Testo(rs, "divisa").trimmed();
    if (stampa::Carveno()) {
        // With description "Base", currency "EUR" and unit "mt" this gives "Base EUR/MTL"; for
        // other firms the same row gives "Base EUR/mt".
        w.testoListino = Testo(rs, "Descrizione").trimmed() + u' ' + w.areaDivisa +
                         (w.areaUm.toUpper() == u"MT" ? QStringLiteral("/MTL") : u'/' + w.areaUm);
    } else {
        w.testoListino = Testo(rs, "Descrizione").trimmed() + u' ' + w.areaDivisa + u'/' + w.areaUm;
    }
}

// Follows gAziendaCorrente at the moment of the call. StampaOrdine uses it both to read the order
// and to tell where to mark it, so the current company must not change during a print.
QString PercorsoAzienda() {
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
}

// The header row of the confirmation.
void ScriviTestata(Lavoro& w) {
    // Values are gathered in a hash keyed by the field names of TR_TestataOfferte and written at
    // the end. A later assignment to a key replaces the earlier one, so the order of the steps
    // below matters.
    const ParametriStampa& p = gParametriStampa;
    const QString tpl = stampa::Modello();
    QHash<QString, QVariant> riga;
    // Changes the shared parameters, not a copy: the class remains the heading for whatever reads
    // them later in this print.
    if (stampa::Carveno() && !w.classeAttivita.trimmed().isEmpty()) gParametriStampa.Intestazione = w.classeAttivita;
    riga["Intestazione"] = gParametriStampa.Intestazione.trimmed();
    for (int n = 1; n <= 15; ++n) riga[QStringLiteral("Indirizzo%1").arg(n)] = gParametriStampa.Indirizzo(n).trimmed();
    // The text LeggiCliente may have taken from the customer record goes before the parameter's
    // own line.
    riga["Indirizzo16"] = !w.indirizzo16.isEmpty() ? w.indirizzo16 : gParametriStampa.Indirizzo16.trimmed();
    // The order's own fair, not whichever is active when it prints.
    if (auto f = gApplicazione->Manifestazioni().Item(QString::number(w.manifestazione)))
        riga["Manifestazione"] =
            tpl == u"OFFQAG.RPT" ? f->Sigla + u' ' + f->descrizione.trimmed() : f->descrizione.trimmed();
    riga["Classe"] = w.classe;
    riga["Nota"] = w.nota;
    // The caption goes with the note; without a note a blank is written instead.
    riga["HeadNota"] = w.nota.isEmpty() ? QStringLiteral(" ") : w.captionNote;
    riga["NominativoContatto"] = QString();
    riga["Linea"] = w.testoLinea;
    riga["Collezione"] = w.testoStagione;
    // For these two firms the price list is dropped before the language branch, so its caption
    // does not appear either.
    if (model::DittaCorrente(QStringLiteral("Q.V.Z.")) || model::DittaCorrente(QStringLiteral("FILANDERIA DELFO MARUSIN")))
        w.testoListino.clear();
    // A copy without caption, since the language branch puts one in front of listino; one firm
    // below prints this bare text.
    const QString listinoNudo = w.testoListino;
    QString data = w.data;
    QString listino = w.testoListino;
    const int i = Indice(w.lingua);
    // Without a known language the whole branch is skipped: the customer block, order number,
    // footer and column captions are not set, and the remaining texts go out without their
    // captions.
    if (i >= 0) RamoLingua(riga, i, w, data, listino);
    if (model::DittaCorrente(QStringLiteral("VALDROSINE"))) listino = listinoNudo;
    riga["Data"] = data;
    riga["i_um"] = w.areaUm;
    riga["i_divisa"] = w.areaDivisa;
    riga["Agente"] = w.testoAgente;
    riga["Listino"] = listino;
    riga["Pag_Campionario"] = w.testoPagamentoCamp;
    riga["Sped_Campionario"] = w.testoSpedizioniereCamp;
    riga["Resa"] = w.testoResa;
    const QString codice = w.cliente.trimmed();
    // A lower-case "n" anywhere in the customer code marks a new customer; the test distinguishes
    // case, so "N" does not count.
    riga["NuovoCliente"] = codice.contains(u'n') ? codice + QString(20, u' ') + QStringLiteral("NUOVO CLIENTE")
                                                 : codice + QString(33, u' ') + u'.';
    // For this template the field carries the customer code and the tax number instead, with no
    // new-customer wording.
    if (tpl == u"OFFQAX.RPT") riga["NuovoCliente"] = codice + kCR + w.partitaIva;
    riga["TOP"] = QString();
    riga["BOTTOM"] = QString();
    Q_UNUSED(p);

    // The table is emptied before the insert so that it holds exactly one header row, the one
    // ScriviNuovoCliente later edits.
    auto db = dao::Database::open(DatabaseLavoroStampa());
    db.execute(QStringLiteral("DELETE FROM TR_TestataOfferte"));
    auto rs = db.openTable(QStringLiteral("TR_TestataOfferte"));
    rs.addNew();
    for (auto it = riga.cbegin(); it != riga.cend(); ++it) rs.setValue(it.key(), it.value());
    rs.update();
}

// Built on first use, so the hooks can be installed whatever the order in which static objects
// start. A hook may be empty, and each is tested before it is called.
CustodeSegni& Custode() {
    static CustodeSegni c;
    return c;
}

// The printed mark waits for a database another user is writing, as the save did: a page that came
// out must not stay marked unprinted, or it would print again. One still not written is the
// keeper's to write later.
bool MarcaStampato(const ConfermaStampata& c) {
    // The keeper may set how long to wait for a locked database; otherwise the default of
    // RegistroOrdini applies.
    const RegistroOrdini::AttesaBlocco attesa =
        Custode().attesa ? Custode().attesa() : RegistroOrdini::AttesaPredefinita();
    const EsitoOrdine esito = SegnaStampato(c.database, c.fiera, c.serie, c.numero, attesa);
    if (!esito)
        frame::Log(QStringLiteral("ModuloOrdine"), QStringLiteral("StampaOrdine"),
                   QStringLiteral("ORDINE %1 %2 STAMPATO, NON SEGNATO COME STAMPATO: %3")
                       .arg(c.serie.trimmed())
                       .arg(c.numero)
                       .arg(esito.motivo));
    // Told of success and failure alike, so the keeper knows which marks are still to be written.
    if (Custode().segno) Custode().segno(c, bool(esito));
    return bool(esito);
}

// Rewrites one field of the existing header row before each copy of OFFQAG. Without a header row
// it does nothing.
void ScriviNuovoCliente(const QString& testo) {
    auto db = dao::Database::open(DatabaseLavoroStampa());
    auto rs = db.openTable(QStringLiteral("TR_TestataOfferte"));
    if (rs.eof()) return;
    rs.edit();
    rs.setValue(QStringLiteral("NuovoCliente"), testo);
    rs.update();
}

// Converts centimetres to twips at 567 each and refuses what a signed 16-bit number cannot hold.
// 1.5 cm is 850.5 and becomes 850, the even neighbour; 58 cm is 32886 and throws.
int Twips(double centimetri) {
    const double t = std::nearbyint(centimetri * 567.0);  // halves to even
    if (t < -32768 || t > 32767) throw dao::Error(6, QStringLiteral("Overflow"));
    return static_cast<int>(t);
}

}  // namespace

// ------------------------------------------------------------------ work database and templates

QString DatabaseLavoroStampa() {
    // Empty until the first work database has been made.
    return gDatabaseLavoro;
}

// Makes a new work database and adapts its tables for this print. It must run before the header
// and the detail rows are written. The globals change only at the end, so if a step throws they
// still refer to the previous database.
QString NuovoDatabaseLavoroStampa() {
    auto lavoro = std::make_unique<ModuloReport::DatabaseLavoro>();
    const QString percorso = lavoro->Percorso();
    {
        // Room for the multi-line texts the confirmation writes.
        auto db = dao::Database::open(percorso);
        const std::pair<const char*, std::pair<const char*, int>> larghi[] = {
            {"TR_TestataOfferte", {"Data", 40}},      {"TR_TestataOfferte", {"NuovoCliente", 100}},
            {"TR_RigheOfferte", {"Articolo", 255}},   {"TR_RigheOfferte", {"Prezzo", 255}},
            {"TR_RigheOfferte", {"ArticoloExt", 20}}, {"TR_RigheOfferte", {"Quantita", 60}},
        };
        for (const auto& [tabella, campo] : larghi) {
            auto def = db.tableDef(QString::fromLatin1(tabella));
            ModuleMain::RidimensionaCampo(db, &def, QString::fromLatin1(campo.first), campo.second);
        }
        // The agent's block (name, address, town, nation, telephone and e-mail, each line indented
        // by the caption's width) runs past what a text field holds.
        {
            // A text field is exchanged for a memo field of the same name. Dropping the field
            // loses its content, so this has to come before the header row is written.
            auto testata = db.tableDef(QStringLiteral("TR_TestataOfferte"));
            testata.deleteField(QStringLiteral("Agente"));
            testata.appendField(
                dao::FieldInfo(QStringLiteral("Agente"), dao::dbMemo).zeroLength().req(false));
        }
        // Rows by size are found by the print itself (two articles may share a text).
        auto conf = db.tableDef(QStringLiteral("TR_RigheOfferte_Conf"));
        if (conf.index(QStringLiteral("PrimaryKey"))) conf.deleteIndex(QStringLiteral("PrimaryKey"));
    }
    // Assigning destroys the previous DatabaseLavoro. The block above has ended by now, and with
    // it the connection used to change the tables.
    gLavoro = std::move(lavoro);
    gDatabaseLavoro = percorso;
    return percorso;
}

// The names of PDF files that took their final name since the last StampaOrdine began; empty when
// the output went to a printer.
QStringList FileStampati() {
    return gFileStampati;
}

// Remembers the earlier setting and restores it on destruction, so these objects can be nested: an
// inner one that ends does not switch the box back on for the outer one.
ErroriAlChiamante::ErroriAlChiamante() : prima_(gErroriAlChiamante) {
    gErroriAlChiamante = true;
}
ErroriAlChiamante::~ErroriAlChiamante() {
    gErroriAlChiamante = prima_;
}

// Empty if the latest StampaOrdine reported no error.
QString UltimoErroreStampa() {
    return gUltimoErrore;
}

// ------------------------------------------------------------------ printing one template

namespace {

// The way out for errors met while a template prints. Riporta decides between log and box, so the
// box code runs only when neither the caller nor the server takes the message.
void ErroreStampa(const QString& messaggio, const QString& titoloBox) {
    Riporta(messaggio, QStringLiteral("StampaReport"), [&] {
        platform::Ui::messageBox(messaggio, platform::vbOKOnly | platform::vbSystemModal, titoloBox);
    });
}

// A PDF file that could not be written whole: the user's words (the folder full or not writable,
// the file's name), the system's in the log. The server tries again by itself: no advice there.
void NonScritto(const report::PdfFile& pdf) {
    frame::Log(QStringLiteral("ModuloOrdine"), QStringLiteral("StampaReport"), pdf.errorString());
    ErroreStampa(reports::TestoFileNonScritto(pdf, !gModalitaServer),
                 ModuleMain::Traduci(QStringLiteral("ERRORE IN FASE DI STAMPA !!!")).trimmed());
}

// The PDF files of the confirmation being printed, whole under their temporary names; they take
// their own names once every template printed, and are removed when it failed.
std::vector<std::unique_ptr<report::PdfFile>> gDaPubblicare;
// True only while StampaOrdine runs. A StampaReport called outside it publishes its PDF at once.
bool gPubblicazioneDifferita = false;

// Ties the deferral to the scope of StampaOrdine. Whichever way that function ends, the destructor
// drops the pending files, so the object has to outlive the call to Pubblica.
struct PubblicazioneDifferita {
    PubblicazioneDifferita() { gPubblicazioneDifferita = true; }
    ~PubblicazioneDifferita() {
        gPubblicazioneDifferita = false;
        gDaPubblicare.clear();
    }
};

// The names are told to the keeper first, then taken: a program killed after the files took them
// and before the mark finds them there, and marks the order instead of printing it again.
// Every file is whole on the disk before the first takes its name, and none takes one unless the
// keeper has recorded the names: a confirmation is published all of it, or none of it stays owed.
bool Pubblica(ConfermaStampata& c) {
    // The names are kept in the same order as gDaPubblicare, because the publishing loop below
    // pairs them by index.
    c.file.clear();
    for (const auto& f : gDaPubblicare) {
        if (!f->sync()) {
            NonScritto(*f);
            return false;
        }
        c.file << f->freeName();
    }
    QString perche;
    // The keeper's refusal stops the publication before any file has taken its name, and its
    // reason becomes the error shown.
    if (Custode().primaDeiNomi && !Custode().primaDeiNomi(c, &perche)) {
        ErroreStampa(perche, ModuleMain::Traduci(QStringLiteral("ERRORE IN FASE DI STAMPA !!!")).trimmed());
        return false;
    }
    for (std::size_t i = 0; i < gDaPubblicare.size(); ++i) {
        const QString preso = gDaPubblicare[i]->publish(c.file[qsizetype(i)]);
        if (preso.isEmpty()) {
            NonScritto(*gDaPubblicare[i]);
            return false;
        }
        // publish returns the name really taken, which replaces the proposed one so that the
        // record passed on to the mark is exact.
        c.file[qsizetype(i)] = preso;
        gFileStampati << preso;
    }
    return true;
}

// Held in a function for the same reason as Custode: it exists as soon as someone installs the
// hook.
std::function<void()>& PrimaDellaStampa() {
    static std::function<void()> f;
    return f;
}

}  // namespace

// Installs the function that each StampaOrdine runs first; an empty one switches it off.
void ImpostaPrimaDellaStampa(std::function<void()> prima) {
    PrimaDellaStampa() = std::move(prima);
}

// Replaces the hooks as a set: one left empty in the argument is removed, not kept from before.
void ImpostaCustodeSegni(CustodeSegni custode) {
    Custode() = std::move(custode);
}

EsitoOrdine SegnaStampato(const QString& database, int fiera, const QString& serie, int numero,
                          const RegistroOrdini::AttesaBlocco& attesa) {
    return RegistroOrdini::ScriviAttendendo(
        database,
        [&](dao::Database& db) {
            // The printed flag and the settling of the owed confirmation share one transaction, so
            // that one is not stored without the other.
            dao::Transaction t(db);
            db.execute(
                QStringLiteral("UPDATE TestateOrdiniFiera SET DaStampare = 'N' WHERE Manifestazione = ? AND "
                               "Serie = ? AND Numero = ?"),
                {fiera, serie, numero});
            ModuleMain::SaldaConfermaDovuta(db, fiera, serie, numero);
            t.commit();
        },
        QStringLiteral("StampaOrdine"), attesa);
}

namespace {

// A job's failure in words: what is wrong with the template or its data.
QString TestoErroreDelLavoro(int codice, const QString& modello) {
    // Reached only for codes that TestoErroreStampante has no words for. Template and data
    // failures get their own sentence; the rest refer the user to the log, where ErrorTrap has
    // already written the engine's text.
    if (codice == report::errTemplateMissing || codice == report::errTemplateSyntax ||
        codice == report::errTemplateField)
        return ModuleMain::TraduciTesto(QStringLiteral("Il modello di stampa %1 non e' leggibile.")).arg(modello);
    if (codice == report::errDataSource)
        return ModuleMain::TraduciTesto(QStringLiteral("I dati della stampa non si possono leggere o scrivere."));
    return ModuleMain::TraduciTesto(
               QStringLiteral("La stampa del modello %1 non e' riuscita: il motivo e' nel registro della sessione."))
        .arg(modello);
}

}  // namespace

// Checks a job and reports its error if there is one. True means failure, so callers must stop or
// clear their own success flag.
bool ErrorTrap(const QString& titolo, int job, const QString& modello) {
    const int codice = report::GetErrorCode(job);
    if (codice == 0) return false;
    // The engine's text (English, a path) goes to the log; the box and the report get words.
    frame::Log(QStringLiteral("ModuloOrdine"), QStringLiteral("StampaReport"),
               titolo + QStringLiteral(": ") + report::GetErrorText(job).trimmed());
    // Printer errors are tried first; an empty answer means the code concerns the template or its
    // data.
    QString messaggio = reports::TestoErroreStampante(codice, gApplicazione->FileINI().Stampante.trimmed());
    if (messaggio.isEmpty()) messaggio = TestoErroreDelLavoro(codice, modello);
    ErroreStampa(messaggio, ModuleMain::Traduci(QStringLiteral("ERRORE IN FASE DI STAMPA !!!")).trimmed());
    return true;
}

// Runs one template over the work database, to a PDF file or a printer. Returns true only if pages
// came out and, for a PDF published at once, if the file took its name. Margins are in twips, and
// 0 keeps the template's own. Once the job is open, every return must close it.
bool StampaReport(const QString& percorsoReport, int copie, int margineSuperiore, int margineInferiore) {
    const QString titolo = QStringLiteral("Stampa Report");
    const QString modello = QFileInfo(percorsoReport).fileName();
    const int job = report::OpenPrintJob(percorsoReport);
    if (job == 0) {
        // A failed opening gives no job number, so its error is asked for under job 0. The result
        // is false even if no error is found there.
        ErrorTrap(titolo, 0, modello);
        return false;
    }
    report::SetDataSource(job, DatabaseLavoroStampa());
    int l = 0, r = 0, t = 0, b = 0;
    report::GetMargins(job, l, r, t, b);
    if (margineSuperiore != 0) t = margineSuperiore;
    if (margineInferiore != 0) b = margineInferiore;
    // Margins the engine refuses leave the template's own: the output call below clears the error.
    report::SetMargins(job, l, r, t, b);
    bool ok = true;
    const QString stampante = gApplicazione->FileINI().Stampante.trimmed();
    QString erroreCartella;
    // A folder means PDF output, an empty answer means the named printer; a problem with the
    // folder comes back separately in erroreCartella.
    const QString cartella = reports::CartellaStampe(stampante, &erroreCartella);
    if (!erroreCartella.isEmpty()) {
        ErroreStampa(erroreCartella, ModuleMain::Traduci(QStringLiteral("ERRORE IN FASE DI STAMPA !!!")).trimmed());
        report::ClosePrintJob(job);
        return false;
    }
    std::unique_ptr<report::PdfFile> pdf;
    if (!cartella.isEmpty()) {
        // For fair 3, series "A" and number 120, the first job with OFFQAX.RPT asks for the name
        // "3_A_120_OFFQAX_1". The word "stampa" stands in while no order has been printed yet.
        const QString chiave = gChiaveStampa.isEmpty() ? QStringLiteral("stampa") : gChiaveStampa;
        // A reprint gets a name of its own: the earlier PDF files stay as they were.
        const QString nome = QStringLiteral("%1_%2_%3")
                                 .arg(chiave, QFileInfo(percorsoReport).completeBaseName().toUpper())
                                 .arg(++gLavoriStampa);
        pdf = std::make_unique<report::PdfFile>(cartella, nome);
        if (!pdf->isValid()) {
            // No file could be made there: the message names the one the print wanted.
            NonScritto(*pdf);
            report::ClosePrintJob(job);
            return false;
        }
        report::OutputToPdf(job, copie, *pdf);
    } else {
        report::OutputToPrinter(job, copie, stampante);
    }
    // Covers the output call just made, for either destination.
    if (ErrorTrap(titolo, job, modello)) ok = false;
    // A job without its output is not started: the start would only repeat the error.
    if (ok) {
        report::StartPrintJob(job, true);
        // A failure to write the output file is told apart from the others, so that the message
        // can name the file instead of the template.
        if (pdf && report::GetErrorCode(job) == report::errOutputFile) {
            frame::Log(QStringLiteral("ModuloOrdine"), QStringLiteral("StampaReport"), report::GetErrorText(job));
            NonScritto(*pdf);
            ok = false;
        } else if (ErrorTrap(titolo, job, modello)) {
            ok = false;
        }
    }
    // The pages have to be counted before the job is closed. A run without pages counts as not
    // printed, and its PDF is not published.
    ok = ok && report::PagesPrinted(job) > 0;
    report::ClosePrintJob(job);
    if (ok && pdf) {
        // A confirmation's files take their names together, after its whole print.
        if (gPubblicazioneDifferita) {
            // Ownership passes to the pending list; Pubblica gives the file its name later.
            gDaPubblicare.push_back(std::move(pdf));
        } else if (const QString file = pdf->publish(); !file.isEmpty()) {
            gFileStampati << file;
        } else {
            NonScritto(*pdf);
            ok = false;
        }
    }
    return ok;
}

// Tells whether a template would come out without rows, so that StampaOrdine can skip it.
// Companies of type 3 have their rows in the table by sizes.
bool ReportSenzaRighe(const QString& nomeReport) {
    bool risposta = false;
    try {
        auto az = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
        QString sql = az && az->Tipologia == 3 ? QStringLiteral("SELECT COUNT(1) AS CNT FROM TR_RIGHEOFFERTE_CONF ")
                                               : QStringLiteral("SELECT COUNT(1) AS CNT FROM TR_RIGHEOFFERTE ");
        auto db = dao::Database::open(DatabaseLavoroStampa(), {.readOnly = true});
        const QString n = nomeReport.toUpper();
        // The paired templates divide the rows: OFFQAX and OFFQAR take those with a colour and
        // their _M twins those without, while OFFQAV and OFFQAD leave the 'T+CC' quantities to
        // their twins. The conditions must match the rows each template prints.
        if (n == u"OFFQAX.RPT" || n == u"OFFQAR.RPT") sql += QStringLiteral("WHERE TRIM(COLORE) <> ''");
        if (n == u"OFFQAX_M.RPT" || n == u"OFFQAR_M.RPT") sql += QStringLiteral("WHERE TRIM(COLORE) = ''");
        if (n == u"OFFQAV.RPT" || n == u"OFFQAD.RPT") sql += QStringLiteral("WHERE TRIM(QUANTITA) <> 'T+CC'");
        if (n == u"OFFQAV_M.RPT" || n == u"OFFQAD_M.RPT") sql += QStringLiteral("WHERE TRIM(QUANTITA) = 'T+CC'");
        auto rs = db.openRecordset(sql, {}, dao::RecordsetType::Snapshot);
        try {
            risposta = rs.eof() || rs.value(QStringLiteral("CNT")).toLongLong() == 0;
        } catch (const dao::Error&) {
            // A count that cannot be read is taken as no rows, and the template is skipped.
            risposta = true;
        }
    } catch (const std::exception&) {
        // Any other failure answers false, so the template is still tried and the print itself
        // reports what is wrong.
        risposta = false;
    }
    return risposta;
}

// ------------------------------------------------------------------ the confirmation

bool StampaOrdine(int Manifestazione, const QString& Serie, int Numero, int Copie, bool StampaConPrezzi) {
    // Runs before the shared state is reset, so the hook still sees the results of the previous
    // print.
    if (PrimaDellaStampa()) PrimaDellaStampa()();
    const PubblicazioneDifferita differita;
    Lavoro w;
    w.manifestazione = Manifestazione;
    w.serie = Serie;
    w.numero = Numero;
    // Files, error, counter and key are reset together, so that what callers read afterwards
    // belongs to this order.
    gFileStampati.clear();
    gUltimoErrore.clear();
    gLavoriStampa = 0;
    gChiaveStampa = QStringLiteral("%1_%2_%3").arg(Manifestazione).arg(Serie.trimmed()).arg(Numero);
    try {
        const QString percorsoAzienda = PercorsoAzienda();
        // Checked beforehand so that the message names the missing database.
        if (!QFileInfo::exists(percorsoAzienda))
            throw dao::Error(dao::errCantFindFile, QStringLiteral("Database %1 non trovato").arg(percorsoAzienda));
        // Opened for reading only and closed before the rows are prepared; the printed mark is
        // written later over a connection of its own.
        dao::Database db = dao::Database::open(percorsoAzienda, {.readOnly = true});
        {
            auto rs = db.openTable(QStringLiteral("TestateOrdiniFiera"));
            rs.setIndex(QStringLiteral("PrimaryKey"));
            rs.seek(QStringLiteral("="), QVariantList{Manifestazione, Serie, Numero});
            if (rs.noMatch()) {
                Segnala(QStringLiteral("Ordine %1 %2 non trovato").arg(Serie.trimmed()).arg(Numero),
                        platform::vbCritical);
                return false;
            }
            w.linea = Testo(rs, "linea");
            // The parameters depend on the order's line, so they are loaded as soon as it is read.
            // The template name and the switches tested below come from them.
            ModuleMain::CaricaParametriStampa(Manifestazione, gAziendaCorrente, w.linea);
            w.attenzione2 = Testo(rs, "Attenzione2").trimmed();
            // The line break is added here because RamoLingua simply joins the two names; this is
            // why the second is read first.
            w.attenzione1 = Testo(rs, "Attenzione1").trimmed() + (w.attenzione2.isEmpty() ? QString() : kCR);
            const QVariant creazione = rs.value(QStringLiteral("Datacreazione"));
            if (!dao::isNull(creazione)) w.data = creazione.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
            w.riferimento = Testo(rs, "RiferimentoCliente").trimmed();
            auto& ini = gApplicazione->FileINI();
            // The operator code is printed only with terminal types other than 1 and with the
            // operator setting on; "0" counts as no operator.
            if (vb::Val(ini.AppTipoTerm) != 1 && ini.AppGestioneCodiceOperatore == u"1") {
                w.operatore = Testo(rs, "CodiceOperatore").trimmed();
                if (w.operatore == u"0") w.operatore.clear();
                if (stampa::Modello() == u"OFFQAK.RPT" && !w.operatore.isEmpty()) {
                    const QString nome = ModuleMain::NominativoOperatore(w.operatore);
                    w.operatore = (w.operatore + u' ' + nome).trimmed();
                }
            }
            w.nota = Testo(rs, "Note").trimmed();
            w.classe = Testo(rs, "Classificazione").trimmed();
            // The codes are kept as read, since they serve as lookup keys, and are trimmed after
            // the lookups.
            w.cliente = Testo(rs, "CodiceCliente");
            w.agente = gParametriStampa.agente ? Testo(rs, "CodiceAgente") : QString();
            w.area = Testo(rs, "CodiceArea");
            w.pagamentoCamp = gParametriStampa.PagamentoCamp ? Testo(rs, "CodicePagamento") : QString();
            w.spedizioniereCamp = gParametriStampa.SpedizioniereCamp ? Testo(rs, "CodiceSpedizioniere") : QString();
            w.destinazione = Testo(rs, "CodiceDestinazione");
            const QString consegna = Testo(rs, "DataConsegna");
            // Turns eight characters "aaaabbcc" into "cc/bb/aaaa". Another length leaves the date
            // empty.
            if (consegna.size() == 8) w.dataConsegna = consegna.mid(6, 2) + u'/' + consegna.mid(4, 2) + u'/' + consegna.left(4);
        }
        auto fiera = gApplicazione->Manifestazioni().Item(QString::number(Manifestazione));
        auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
        try {
            // The line's description is printed only for fairs that offer by line. It is optional:
            // a failed lookup leaves it empty and the print goes on.
            if (fiera && fiera->OffertaPerLinea && azienda && azienda->Linee().Count() > 0)
                if (auto l = azienda->Linee().Item(w.linea)) w.testoLinea = l->descrizione.trimmed();
        } catch (const std::exception&) {
            w.testoLinea.clear();
        }
        // Only this template prints the season. The list counts from 1, and the first entry with
        // the same company and line is used.
        if (stampa::Modello() == u"OFFQAF.RPT" && fiera) {
            auto& voci = fiera->AziendeManifestazione();
            for (int k = 1; k <= voci.Count(); ++k) {
                auto v = voci.Item(k);
                if (v && v->codice == gAziendaCorrente && v->linea.trimmed() == w.linea.trimmed()) {
                    w.testoStagione = v->collezione.trimmed();
                    break;
                }
            }
        }
        // The customer comes first, because every lookup from here to the forwarder for samples
        // uses the language, the customer code or the term codes it sets.
        LeggiCliente(db, w);
        LeggiDestinazione(db, w);
        Termine(db, QStringLiteral("Pagamenti"), QStringLiteral("descrizione"), true, w.lingua, w.pagamento, w.testoPagamento);
        Termine(db, QStringLiteral("Rese"), QStringLiteral("descr"), true, w.lingua, w.resa, w.testoResa);
        Termine(db, QStringLiteral("Spedizionieri"), QStringLiteral("nominativo"), false, w.lingua, w.spedizioniere,
                w.testoSpedizioniere);
        LeggiAgente(db, w);
        {
            const QString percorsoTerminale = platform::Paths::toHost(ModuleMain::PercorsoDatabaseTerminale());
            // Without the terminal's database the confirmation still prints, with price list, unit
            // and currency empty.
            if (QFileInfo::exists(percorsoTerminale)) {
                auto terminale = dao::Database::open(percorsoTerminale, {.readOnly = true});
                LeggiArea(terminale, w);
            }
        }
        // These are the payment and forwarder codes from the order itself, for the samples; the
        // ones looked up earlier belong to the customer.
        Termine(db, QStringLiteral("pagamenti"), QStringLiteral("descrizione"), true, w.lingua, w.pagamentoCamp,
                w.testoPagamentoCamp);
        Termine(db, QStringLiteral("spedizionieri"), QStringLiteral("nominativo"), false, w.lingua,
                w.spedizioniereCamp, w.testoSpedizioniereCamp);
        db.close();
        // RamoLingua tests these codes with isEmpty, so one made only of blanks must be reduced to
        // nothing here.
        for (QString* c : {&w.cliente, &w.agente, &w.pagamentoCamp, &w.resa, &w.spedizioniereCamp, &w.pagamento,
                           &w.spedizioniere})
            *c = c->trimmed();
        const int i = Indice(w.lingua);
        if (i >= 0) {
            if (!w.testoLinea.isEmpty()) w.testoLinea = QStringLiteral("Linea ") + w.testoLinea;
            if (!w.testoStagione.isEmpty())
                w.testoStagione = (i == 0 ? QStringLiteral("Stagione : ") : QStringLiteral("Season : ")) + w.testoStagione;
            w.captionNote = i == 0 ? QStringLiteral("NOTE ") : QStringLiteral("NOTES ");
        }
        // Made only after the reading has succeeded, and before the header and row steps, which
        // both write into it.
        NuovoDatabaseLavoroStampa();
        ScriviTestata(w);
    } catch (const dao::Error& e) {
        // Catches database errors only; another exception leaves the function, and the pending PDF
        // files are still dropped on the way.
        Segnala(QStringLiteral("Stampa ordine %1 %2: %3").arg(Serie.trimmed()).arg(Numero).arg(e.description()),
                platform::vbCritical);
        return false;
    }

    // The print rows.
    StampaSoloVarianteM = true;
    auto azienda = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    // An unknown company counts as type 0 and takes the ordinary rows.
    const int tipologia = azienda ? azienda->Tipologia : 0;
    // A customer missing from the archive gives no language: the rows take none either.
    bool prezzi = StampaConPrezzi;
    const bool preparate = tipologia == 3 ? PreparaRigheOffertaTaglie(Manifestazione, Serie, Numero, w.area, w.lingua, prezzi)
                                          : PreparaRigheOfferta(Manifestazione, Serie, Numero, w.area, w.lingua, prezzi);
    if (!preparate) {
        Segnala(QStringLiteral("Stampa ordine %1 %2: righe non preparate").arg(Serie.trimmed()).arg(Numero),
                platform::vbCritical);
        return false;
    }

    // The templates.
    InstallaReport();
    // The first template of each pair leads to its second. The _M names are not keys, which is
    // what ends the printing loop.
    static const QHash<QString, QString> gemelli = {{"OFFQAX.RPT", "OFFQAX_M.RPT"},
                                                    {"OFFQAR.RPT", "OFFQAR_M.RPT"},
                                                    {"OFFQAV.RPT", "OFFQAV_M.RPT"},
                                                    {"OFFQAD.RPT", "OFFQAD_M.RPT"}};
    const QString modello = stampa::Modello();
    QString scelto = gParametriStampa.ReportStampa.toUpper();
    // The flag is set to true before the rows are prepared. If it is still true, the first
    // template of the pair is passed over and only its twin is printed.
    if (StampaSoloVarianteM && gemelli.contains(modello)) scelto = gemelli.value(modello);
    int superiore = 0, inferiore = 0;
    try {
        // Converted before the loop, so that margins out of range stop the order before anything
        // has been printed.
        superiore = Twips(gParametriStampa.Top);
        inferiore = Twips(gParametriStampa.BOTTOM);
    } catch (const dao::Error&) {
        Segnala(QStringLiteral("Margini di stampa fuori misura"), platform::vbCritical);
        return false;
    }
    bool stampato = false;
    for (;;) {
        // Brings the configured name to file form: empty becomes OFFSTD.RPT and "offqax" becomes
        // OFFQAX.RPT. Companies of type 1 use the KG form of the standard template.
        QString nome = scelto.trimmed().isEmpty() ? QStringLiteral("OFFSTD.RPT") : scelto.trimmed().toUpper();
        if (!nome.endsWith(QStringLiteral(".RPT"))) nome += QStringLiteral(".RPT");
        if (nome == u"OFFSTD.RPT" && tipologia == 1) nome = QStringLiteral("OFFSTD_KG.RPT");
        QString percorso = TrovaReport(nome);
        if (percorso.isEmpty()) {
            frame::Log(QStringLiteral("ModuloOrdine"), QStringLiteral("StampaOrdine"),
                       QStringLiteral("Template %1 not in %2").arg(nome, CartellaReport()));
            // A template the program ships that could not be put in the templates' folder: the
            // folder is the fault (full, not writable), not a missing template.
            const QString spedito = TrovaReport(QStringLiteral(":/report"), nome);
            QString perche;
            // Copies the template from the program's resources into the folder, writable by its
            // owner and readable by everyone; the search is then repeated there.
            if (!spedito.isEmpty() &&
                !platform::CopyWholeFile(spedito, QDir(CartellaReport()).filePath(nome), &perche,
                                         S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH)) {
                frame::Log(QStringLiteral("ModuloOrdine"), QStringLiteral("StampaOrdine"), perche);
                Segnala(QStringLiteral("Il modello di stampa %1 non si e' potuto copiare nella cartella dei "
                                       "modelli: disco pieno o cartella non scrivibile.")
                            .arg(nome),
                        platform::vbCritical);
                return false;
            }
            if (!spedito.isEmpty()) percorso = TrovaReport(nome);
            if (percorso.isEmpty()) {
                Segnala(QStringLiteral("Attenzione: REPORT NON TROVATO "), platform::vbCritical);
                return false;
            }
        }
        if (modello == u"OFFQAG.RPT") {
            // Each copy is a job of its own because its heading differs. With three copies the
            // first reads "COPIA CLIENTE" and the other two "COPIA INTERNA", written over the
            // NuovoCliente text of the header.
            for (int copia = 1; copia <= Copie; ++copia) {
                try {
                    ScriviNuovoCliente(w.cliente + QString(20, u' ') +
                                       (copia == 1 ? QStringLiteral("COPIA CLIENTE") : QStringLiteral("COPIA INTERNA")));
                } catch (const dao::Error& e) {
                    Segnala(e.description(), platform::vbCritical);
                    return false;
                }
                if (!ReportSenzaRighe(nome) && StampaReport(percorso, 1, superiore, inferiore)) stampato = true;
            }
        } else if (!ReportSenzaRighe(nome)) {
            if (StampaReport(percorso, Copie, superiore, inferiore)) stampato = true;
        }
        // After OFFQAX.RPT the loop goes round once more with OFFQAX_M.RPT, which has no twin and
        // ends it. A first template skipped for lack of rows still leads to its twin.
        if (!gemelli.contains(nome)) break;
        scelto = gemelli.value(nome);
    }
    // Marked printed only when a page really came out.
    ConfermaStampata conferma{PercorsoAzienda(), Manifestazione, Serie, Numero, {}};
    // With a printer the pending list is empty and there is nothing to publish. If publication
    // fails, the order counts as not printed and is not marked.
    if (stampato && !gDaPubblicare.empty()) stampato = Pubblica(conferma);
    // The result of the marking does not change the return value: the pages are already out, and
    // MarcaStampato has logged the failure and told the keeper.
    if (stampato) MarcaStampato(conferma);
    return stampato;
}

}  // namespace ModuloOrdine
