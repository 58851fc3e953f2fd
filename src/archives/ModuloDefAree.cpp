/*
 * Builds sales areas from the fair's price lists by moving nodes between two trees and storing the
 * result in AreeDiVendita. PreparaForm reads the stored rows, then fills TV_AC with the companies'
 * lists and TV_NEWAC with the stored areas. Premi, IniziaTrascinamento and a drop carry one list,
 * held in NodoTrascinato and trascinatoDaAree. Edits stay in memory until Salva;
 * RicostruzioneCompleta instead writes the table and reloads the trees from it. Node keys are
 * packed price lists, so most steps start by unpacking a key with ChiaveListino::Leggi.
 */
#include "archives/ModuloDefAree.h"

#include "archives/ModuloArchivi.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QFileInfo>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <array>
#include <numeric>

namespace ModuloDefAree {

namespace {

// Codice holds three digits.
constexpr int kMassimoAree = 999;
// Description of AreeDiVendita.
constexpr int kLunghezzaDescrizione = 11;

// Column widths of the key, in the field order of ChiaveListino. They add up to 2+5+7+5+2+30+15+15
// = 81, which must stay equal to kLunghezzaChiave; Testo and Leggi both walk this table, so a
// change here moves the fields in both.
constexpr std::array<int, 8> kLarghezze{2, 5, 7, 5, 2, 30, 15, 15};

// Cuts as well as pads, so a value wider than its column cannot push the following fields out of
// place.
QString Campo(const QString& valore, int larghezza) {
    return valore.left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

// Pads with zeros: 7 gives "007". The width is a minimum, so 1000 would come out as four digits;
// ControllaNumeroAree stops such a code before it is stored.
QString Tre(int n) {
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Description "Nord" with code "001" gives "GNord001". PreparaForm uses this form both for the
// group nodes and in gruppiMemorizzati_, and Dipingi compares the two, so they have to be built
// alike.
QString ChiaveGruppoMemorizzato(const QString& descrizione, const QString& codice) {
    return QLatin1Char('G') + descrizione.trimmed() + codice.trimmed();
}

// The area's name in a group's text: up to the first "#".
QString NomeGruppo(const QString& testo) {
    return testo.section(QLatin1Char('#'), 0, 0).trimmed();
}

void Registra(const QString& procedura, const QString& testo) {
    frame::Log(QStringLiteral("ModuloDefAree"), procedura, testo);
}

// One header of a price list as the trees and the rebuild read it.
struct Testata {
    QString azienda, collezione, raggr, divisa, um, scelta, descrizione;
};

// The headers of one price list of a company, in the key order of Testata_listini. A company
// database that is missing or cannot be read gives none (logged).
std::vector<Testata> LeggiTestate(const QString& azienda, const QString& collezione) {
    std::vector<Testata> out;
    const QString percorso = platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(azienda.trimmed()));
    if (!QFileInfo::exists(percorso)) {
        Registra(QStringLiteral("LeggiTestate"), QStringLiteral("database mancante: ") + percorso);
        return out;
    }
    try {
        dao::Database db = dao::Database::open(percorso, dao::OpenOptions{true});
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT cod_list, raggr, divisa, um, scelta_coll, desc_raggr FROM Testata_listini "
                           "WHERE cod_list = ? ORDER BY cod_list, raggr, divisa, um"),
            {collezione.trimmed()}, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            out.push_back({azienda, rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(),
                           rs.value(3).toString(), rs.value(4).toString(), rs.value(5).toString()});
    } catch (const dao::Error& e) {
        Registra(QStringLiteral("LeggiTestate"), percorso + QStringLiteral(": ") + e.description());
    }
    return out;
}

// The separator keeps neighbouring fields apart, so "A","BC" and "AB","C" stay different. Trimming
// and upper case let the padded fields cut from a key match the values read from a table.
QString Identita(const QString& azienda, const QString& collezione, const QString& raggr, const QString& divisa,
                 const QString& um) {
    return QStringList{azienda.trimmed(), collezione.trimmed(), raggr.trimmed(), divisa.trimmed(), um.trimmed()}
        .join(QLatin1Char('\x1f'))
        .toUpper();
}

// Called before RiscriviAree, so too many areas are refused while the table is still untouched. It
// throws dao::Error, which lets a caller handle it together with the database failures.
void ControllaNumeroAree(int aree) {
    if (aree > kMassimoAree)
        throw dao::Error(dao::errOverflow,
                         ModuleMain::Traduci(QStringLiteral("Aree di vendita non registrate: ne servirebbero %1, il "
                                                            "codice di un'area ne contiene al massimo %2."))
                             .arg(aree)
                             .arg(kMassimoAree));
}

// The values are bound by position: company first, then area code and description. Salva and
// RicostruzioneCompleta both build their rows in this order.
const QString kInserisci = QStringLiteral(
    "INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM, Scelta_Coll, "
    "Descr_Raggr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Replaces every row of AreeDiVendita in one transaction: a failure keeps the old rows.
void RiscriviAree(const std::vector<QVariantList>& righe) {
    dao::Database term = dao::Database::open(ModuloArchivi::TerminalePronto());
    dao::Transaction tx(term);
    term.execute(QStringLiteral("DELETE FROM AreeDiVendita"));
    for (const QVariantList& r : righe) term.execute(kInserisci, r);
    tx.commit();
}

}  // namespace

// Blanks become "_" both in the padding and inside the values. Empty fields still take up their
// width, so the same layout serves a company node (only Azienda filled), a collection node
// (Azienda and Collezione) and a full price list.
QString ChiaveListino::Testo() const {
    const std::array<const QString*, 8> campi{&Azienda, &Collezione, &Raggr, &Divisa, &UM, &Scelta_Coll, &Descr_Raggr,
                                              &Timbro};
    QString t;
    t.reserve(kLunghezzaChiave);
    for (size_t i = 0; i < campi.size(); ++i) t += Campo(*campi[i], kLarghezze[i]);
    return t.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// Pads a short key to full length before cutting it, so a field that is absent comes out blank.
// The fields keep their padding, which is why callers trim before comparing, and a "_" that
// belonged to a value comes back as a blank.
ChiaveListino ChiaveListino::Leggi(const QString& chiave) {
    QString t = chiave.left(kLunghezzaChiave).leftJustified(kLunghezzaChiave, QLatin1Char(' '));
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    ChiaveListino c;
    const std::array<QString*, 8> campi{&c.Azienda, &c.Collezione, &c.Raggr, &c.Divisa, &c.UM, &c.Scelta_Coll,
                                        &c.Descr_Raggr, &c.Timbro};
    int pos = 0;
    for (size_t i = 0; i < campi.size(); ++i) {
        *campi[i] = t.mid(pos, kLarghezze[i]);
        pos += kLarghezze[i];
    }
    return c;
}

QString ChiaveListino::Identita() const {
    // The qualified name reaches the free function; a plain Identita here would find this member
    // instead.
    return ModuloDefAree::Identita(Azienda, Collezione, Raggr, Divisa, UM);
}

// The returned index names the node until the tree is emptied. A parent of -1 makes a root; a key
// in use anywhere in the tree, or a parent that is no longer alive, is refused.
int Albero::Aggiungi(int padre, const QString& chiave, const QString& testo, int immagine) {
    if (chiavi_.contains(chiave) || (padre >= 0 && !Valido(padre))) return -1;
    const int n = int(nodi_.size());
    Nodo nodo;
    nodo.chiave = chiave;
    nodo.testo = testo;
    nodo.immagine = immagine;
    nodo.padre = padre;
    nodi_.push_back(std::move(nodo));
    chiavi_.insert(chiave, n);
    // The parent is reached by index only after push_back, which may move the nodes in memory and
    // leave an earlier reference dangling.
    if (padre >= 0) nodi_[size_t(padre)].figli.push_back(n);
    else radici_.push_back(n);
    return n;
}

int Albero::Trova(const QString& chiave) const {
    return chiavi_.value(chiave, -1);
}

// Marks the node dead instead of erasing it, so the indexes of the other nodes, held in chiavi_,
// figli, listiniPerIdentita_ and NodoTrascinato, stay correct. Its key becomes free for a new
// node.
void Albero::Rimuovi(int nodo) {
    if (!Valido(nodo)) return;
    // Walks a copy of the children, because each recursive call erases its own node from this
    // node's figli.
    for (int f : std::vector<int>(nodi_[size_t(nodo)].figli)) Rimuovi(f);
    Nodo& n = nodi_[size_t(nodo)];
    std::vector<int>& fratelli = n.padre >= 0 ? nodi_[size_t(n.padre)].figli : radici_;
    fratelli.erase(std::remove(fratelli.begin(), fratelli.end(), nodo), fratelli.end());
    chiavi_.remove(n.chiave);
    n.vivo = false;
    n.figli.clear();
}

// The node keeps its index and key and goes last among the new parent's children. Salva writes the
// lists of a group in that order, while Nodi still returns the node at its original place.
void Albero::Sposta(int nodo, int padre) {
    if (!Valido(nodo) || !Valido(padre) || nodo == padre) return;
    Nodo& n = nodi_[size_t(nodo)];
    std::vector<int>& fratelli = n.padre >= 0 ? nodi_[size_t(n.padre)].figli : radici_;
    fratelli.erase(std::remove(fratelli.begin(), fratelli.end(), nodo), fratelli.end());
    n.padre = padre;
    nodi_[size_t(padre)].figli.push_back(nodo);
}

// Keeps the index, so whoever holds the node's number still finds it under the new key. Asking for
// the key it already has counts as success; a key owned by another node changes nothing.
bool Albero::CambiaChiave(int nodo, const QString& chiave) {
    if (!Valido(nodo)) return false;
    if (nodi_[size_t(nodo)].chiave == chiave) return true;
    if (chiavi_.contains(chiave)) return false;
    chiavi_.remove(nodi_[size_t(nodo)].chiave);
    nodi_[size_t(nodo)].chiave = chiave;
    chiavi_.insert(chiave, nodo);
    return true;
}

// Numbering starts again from 0, so indexes kept outside the tree no longer mean anything;
// PreparaForm and EliminaTutti drop theirs along with it.
void Albero::Svuota() {
    nodi_.clear();
    radici_.clear();
    chiavi_.clear();
}

// Returns a separate list, so a caller may add nodes while walking it, and those are not visited.
std::vector<int> Albero::Nodi() const {
    std::vector<int> out;
    out.reserve(nodi_.size());
    for (size_t i = 0; i < nodi_.size(); ++i)
        if (nodi_[i].vivo) out.push_back(int(i));
    return out;
}

QString Timbratore::Prossimo() {
    // The clock gives milliseconds, times 10 for ten-thousandths, which leaves the last digit free
    // for the counter. At 01:00:00.250 t is 36002500 and the stamp "0000003600.2500"; a second
    // call in the same millisecond gives "0000003600.2501".
    qint64 t = orologio ? orologio() : qint64(QTime::currentTime().msecsSinceStartOfDay()) * 10;
    // Also covers midnight: when the clock falls back to 0 the stamps go on from the last one, so
    // they keep growing for the life of this object.
    if (t <= ultimo_) t = ultimo_ + 1;
    ultimo_ = t;
    // A point, whatever the locale: the stamp only has to be distinct and free of blanks.
    return QStringLiteral("%1.%2").arg(t / 10000, 10, 10, QLatin1Char('0')).arg(t % 10000, 4, 10, QLatin1Char('0'));
}

DefinizioneAree::DefinizioneAree(std::vector<Voce> voci, QHash<QString, QString> ragioniSociali)
    : voci_(std::move(voci)), ragioni_(std::move(ragioniSociali)) {
    QSet<QString> aziende;
    // Counts different company codes, not entries: one company with three price lists counts as 1,
    // and EtichettaAzienda then adds no company name to the texts.
    for (const Voce& v : voci_) aziende.insert(v.azienda.trimmed());
    aziendeDistinte_ = int(aziende.size());
}

DefinizioneAree DefinizioneAree::DallaFiera() {
    std::vector<Voce> voci;
    QHash<QString, QString> ragioni;
    // With no active fair both collections stay empty, and the trees later show no price lists
    // from the companies.
    if (auto fiera = gApplicazione->Manifestazione()) {
        auto& elenco = fiera->AziendeManifestazione();
        // The collection is numbered from 1. Empty places are skipped, and a company without a
        // record simply gets no name.
        for (int i = 1; i <= elenco.Count(); ++i) {
            auto v = elenco.Item(i);
            if (!v) continue;
            voci.push_back({v->codice, v->collezione, v->descrizione});
            if (auto a = gApplicazione->Aziende().Item(v->codice.trimmed()))
                ragioni.insert(v->codice.trimmed(), a->ragioneSociale);
        }
    }
    return DefinizioneAree(std::move(voci), std::move(ragioni));
}

QString DefinizioneAree::EtichettaAzienda(const QString& azienda) const {
    return aziendeDistinte_ >= 2 ? ragioni_.value(azienda.trimmed()).trimmed() : QString();
}

bool DefinizioneAree::PreparaForm() {
    QString percorso;
    try {
        // Comes before the trees are emptied, so that a failure here leaves what the user was
        // working on.
        percorso = ModuloArchivi::TerminalePronto();
    } catch (const dao::Error& e) {
        platform::Ui::messageBox(e.description(), platform::vbOKOnly | platform::vbCritical);
        return false;
    }
    TV_AC.Svuota();
    listiniPerIdentita_.clear();
    gruppiMemorizzati_.clear();
    struct Riga {
        QString codice, descrizione;
        ChiaveListino chiave;
    };
    std::vector<Riga> righe;
    try {
        dao::Database term = dao::Database::open(percorso, dao::OpenOptions{true});
        dao::Recordset rs = term.openRecordset(
            QStringLiteral("SELECT Codice, Descrizione, Azienda, Collezione, Raggr, Divisa, UM, Scelta_Coll, "
                           "Descr_Raggr FROM AreeDiVendita ORDER BY Codice, Azienda, Collezione, Raggr, Divisa, UM"),
            {}, dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            Riga r;
            r.codice = rs.value(0).toString();
            r.descrizione = rs.value(1).toString();
            r.chiave = {rs.value(2).toString(), rs.value(3).toString(), rs.value(4).toString(), rs.value(5).toString(),
                        rs.value(6).toString(), rs.value(7).toString(), rs.value(8).toString(), {}};
            // Filled before the price lists are read, since a list turns red below when its
            // identity is not found here. One list may be stored in several areas, hence a list of
            // group keys for each identity.
            gruppiMemorizzati_[r.chiave.Identita()] << ChiaveGruppoMemorizzato(r.descrizione, r.codice);
            righe.push_back(std::move(r));
        }
    } catch (const dao::Error& e) {
        // Every list shows red and no area: nothing stored can be trusted.
        Registra(QStringLiteral("PreparaForm"), percorso + QStringLiteral(": ") + e.description());
        righe.clear();
        gruppiMemorizzati_.clear();
    }

    for (const Voce& v : voci_) {
        // The key is filled step by step: with the company alone it names the root node, with the
        // collection added the node below. Looking each key up first gives a company with several
        // entries one root.
        ChiaveListino r;
        r.Azienda = v.azienda;
        int padre = TV_AC.Trova(r.Testo());
        if (padre < 0) padre = TV_AC.Aggiungi(-1, r.Testo(), ragioni_.value(v.azienda.trimmed()), kAzienda);
        r.Collezione = v.collezione;
        const int collezione = TV_AC.Trova(r.Testo()) >= 0 ? TV_AC.Trova(r.Testo())
                                                              : TV_AC.Aggiungi(padre, r.Testo(), v.descrizione,
                                                                               kCollezione);
        for (const Testata& t : LeggiTestate(v.azienda, v.collezione)) {
            ChiaveListino k{v.azienda, v.collezione, t.raggr, t.divisa, t.um, t.scelta, t.descrizione, {}};
            const int n = TV_AC.Aggiungi(collezione, k.Testo(),
                                         t.descrizione.trimmed() + QLatin1Char(' ') + t.divisa.trimmed() +
                                             QLatin1Char('/') + t.um.trimmed(),
                                         kListino);
            // The same price list named twice for one company: once.
            if (n < 0) continue;
            // Indexed by identity because the node's key changes when the list is placed and gets
            // a stamp, while its index does not.
            listiniPerIdentita_.insert(k.Identita(), n);
            if (!gruppiMemorizzati_.contains(k.Identita())) TV_AC[n].colore = Colore::Rosso;
        }
    }

    TV_NEWAC.Svuota();
    QString ultimo;
    bool primo = true;
    int gruppo = -1;
    for (Riga& r : righe) {
        // Rows arrive sorted by code, so a change of code opens the next group. The flag primo is
        // needed for a first row with a blank code, which would otherwise equal the empty ultimo
        // and find no group open.
        if (primo || r.codice.trimmed() != ultimo.trimmed()) {
            primo = false;
            ultimo = r.codice;
            gruppo = TV_NEWAC.Aggiungi(-1, ChiaveGruppoMemorizzato(r.descrizione, r.codice),
                                       r.descrizione.trimmed() + QStringLiteral(" # ") + r.chiave.Divisa.trimmed() +
                                           QLatin1Char('/') + r.chiave.UM.trimmed(),
                                       kGruppo);
            // Two areas of one code and description would share a key: their lists join the first.
            if (gruppo < 0)
                gruppo = TV_NEWAC.Trova(ChiaveGruppoMemorizzato(r.descrizione, r.codice));
        }
        // Without a stamp, one price list stored in two areas would give the same key twice and
        // the second node would be refused.
        r.chiave.Timbro = timbro.Prossimo();
        const ChiaveListino& k = r.chiave;
        TV_NEWAC.Aggiungi(gruppo, k.Testo(),
                          k.Collezione.trimmed() + QLatin1Char(' ') + k.Descr_Raggr.trimmed() + QLatin1Char(' ') +
                              k.Divisa.trimmed() + QLatin1Char('/') + k.UM.trimmed() + QLatin1Char(' ') +
                              EtichettaAzienda(k.Azienda),
                          kListino);
    }
    // The old index belonged to the trees just emptied and could now point at an unrelated node.
    NodoTrascinato = -1;
    return true;
}

void DefinizioneAree::Premi(bool areaTree, int nodo) {
    if (InTrascinamento) return;
    const Albero& albero = areaTree ? TV_NEWAC : TV_AC;
    if (!albero.Valido(nodo)) return;
    // Only price lists can be picked. In the area tree whatever is not a group is a list; the
    // other tree also has company and collection nodes, so there the picture must be kListino.
    const bool listino = areaTree ? albero[nodo].immagine != kGruppo : albero[nodo].immagine == kListino;
    if (!listino) return;
    NodoTrascinato = nodo;
    trascinatoDaAree = areaTree;
}

void DefinizioneAree::IniziaTrascinamento() {
    InTrascinamento = true;
}

bool DefinizioneAree::BersaglioAmmesso(int nodo) const {
    if (!InTrascinamento || !TV_NEWAC.Valido(nodo)) return false;
    // A list from TV_AC may be dropped on a group or on one of its lists, which stands for the
    // group. A list already in an area can only be moved onto a group node.
    if (!trascinatoDaAree) return true;
    return TV_NEWAC[nodo].immagine == kGruppo;
}

int DefinizioneAree::Gruppo(int nodo) const {
    if (!TV_NEWAC.Valido(nodo)) return -1;
    return TV_NEWAC[nodo].immagine == kGruppo ? nodo : TV_NEWAC[nodo].padre;
}

// Checks the dragged list against each list of the target group: currency and unit must match, and
// company plus collection must not be there yet. An empty group accepts anything. A list dropped
// on its own group meets itself in the loop and is refused. The empty answer also comes back when
// target or dragged node is not valid, so RilasciaSuAree tests those first.
QString DefinizioneAree::Rifiuto(int bersaglio) const {
    const int gruppo = Gruppo(bersaglio);
    const Albero& origine = trascinatoDaAree ? TV_NEWAC : TV_AC;
    if (gruppo < 0 || !origine.Valido(NodoTrascinato)) return {};
    const ChiaveListino nuovo = ChiaveListino::Leggi(origine[NodoTrascinato].chiave);
    for (int f : TV_NEWAC[gruppo].figli) {
        const ChiaveListino k = ChiaveListino::Leggi(TV_NEWAC[f].chiave);
        if (k.Divisa.trimmed() != nuovo.Divisa.trimmed() || k.UM.trimmed() != nuovo.UM.trimmed())
            return QStringLiteral("I listini di un Area di Vendita devono avere la stessa Divisa/UM !!!");
        if (k.Azienda.trimmed() == nuovo.Azienda.trimmed() && k.Collezione.trimmed() == nuovo.Collezione.trimmed())
            return QStringLiteral("Nell'Area di Vendita Selezionata Esiste gia' un listino ") +
                   ragioni_.value(k.Azienda.trimmed()).trimmed() + k.Collezione.trimmed();
    }
    return {};
}

bool DefinizioneAree::CntGruppo(int bersaglio) {
    const QString rifiuto = Rifiuto(bersaglio);
    if (rifiuto.isEmpty()) return true;
    Msg::Messaggio(rifiuto);
    return false;
}

// A list from the area tree is moved; one from TV_AC is copied and stays visible there. Nulla
// means there was nothing to do, Rifiutato that the group check said no, Bip that a key was
// already taken.
DefinizioneAree::Esito DefinizioneAree::RilasciaSuAree(int bersaglio) {
    Esito esito = Esito::Nulla;
    const Albero& origine = trascinatoDaAree ? TV_NEWAC : TV_AC;
    if (origine.Valido(NodoTrascinato) && BersaglioAmmesso(bersaglio) &&
        TV_NEWAC[bersaglio].chiave != origine[NodoTrascinato].chiave) {
        const int gruppo = Gruppo(bersaglio);
        if (!CntGruppo(gruppo)) {
            esito = Esito::Rifiutato;
        } else if (trascinatoDaAree) {
            TV_NEWAC.Sposta(NodoTrascinato, gruppo);
            esito = Esito::Fatto;
        } else {
            ChiaveListino k = ChiaveListino::Leggi(TV_AC[NodoTrascinato].chiave);
            // Replaces the stamp left by an earlier placement, so the same list can be copied into
            // more than one group.
            k.Timbro = timbro.Prossimo();
            const QString chiave = k.Testo();
            const int copia =
                TV_NEWAC.Aggiungi(gruppo, chiave,
                                  k.Collezione.trimmed() + QLatin1Char(' ') + TV_AC[NodoTrascinato].testo +
                                      QLatin1Char(' ') + EtichettaAzienda(k.Azienda),
                                  TV_AC[NodoTrascinato].immagine);
            // The order matters: the key in TV_AC changes only once the copy exists in the area
            // tree.
            if (copia >= 0 && TV_AC.CambiaChiave(NodoTrascinato, chiave)) {
                TV_AC[NodoTrascinato].colore = Colore::Piazzato;
                esito = Esito::Fatto;
            } else {
                esito = Esito::Bip;
            }
        }
    }
    // Runs for each outcome, refusals included, so the next press starts from a clean state; Premi
    // ignores presses while InTrascinamento is set.
    NodoTrascinato = -1;
    InTrascinamento = false;
    return esito;
}

void DefinizioneAree::RilasciaSuListini() {
    NodoTrascinato = -1;
    InTrascinamento = false;
}

bool DefinizioneAree::NuovoGruppo(const QString& nome) {
    const QString n = nome.trimmed();
    if (n.isEmpty()) return false;
    // The name serves as key and text, without the "G" of the other groups. NomeGruppo reads it
    // back at saving: "Nord" stays whole, while "Nord # 2" is stored as "Nord".
    return TV_NEWAC.Aggiungi(-1, n, n, kGruppo) >= 0;
}

// Recolours the price list behind an area node about to be removed. The lookup goes by identity
// because the two keys may carry different stamps. Only the groups read by PreparaForm count: a
// list stored in "GNord001" and "GSud002" stays Piazzato when it leaves the first, and turns red
// if "GNord001" was its only one.
void DefinizioneAree::Dipingi(int nodoAree, const QString& chiaveGruppo) {
    const ChiaveListino k = ChiaveListino::Leggi(TV_NEWAC[nodoAree].chiave);
    const int listino = listiniPerIdentita_.value(k.Identita(), -1);
    if (!TV_AC.Valido(listino)) return;
    const QStringList memorizzati = gruppiMemorizzati_.value(k.Identita());
    const bool altrove = std::any_of(memorizzati.begin(), memorizzati.end(),
                                     [&](const QString& g) { return g != chiaveGruppo.trimmed(); });
    TV_AC[listino].colore = altrove ? Colore::Piazzato : Colore::Rosso;
}

void DefinizioneAree::EliminaGruppo(int nodo) {
    if (!TV_NEWAC.Valido(nodo)) return;
    const int gruppo = Gruppo(nodo);
    const QString chiaveGruppo = TV_NEWAC.Valido(gruppo) ? TV_NEWAC[gruppo].chiave : QString();
    // Colours are set before Rimuovi, which clears the group's children and frees the keys that
    // Dipingi reads.
    if (TV_NEWAC[nodo].immagine == kGruppo)
        for (int f : TV_NEWAC[nodo].figli) Dipingi(f, chiaveGruppo);
    else
        Dipingi(nodo, chiaveGruppo);
    // The picked node may be the one removed, or one of its lists, so a pick from the area tree is
    // dropped.
    if (NodoTrascinato >= 0 && trascinatoDaAree) NodoTrascinato = -1;
    TV_NEWAC.Rimuovi(nodo);
}

void DefinizioneAree::EliminaTutti() {
    TV_NEWAC.Svuota();
    if (trascinatoDaAree) NodoTrascinato = -1;
    // All lists turn red, whatever the table holds, so a following Piazzamento would consider each
    // of them. The stored rows stay until something is saved.
    for (int n : TV_AC.Nodi())
        if (TV_AC[n].immagine == kListino) TV_AC[n].colore = Colore::Rosso;
}

void DefinizioneAree::Salva() {
    std::vector<QVariantList> righe;
    int codice = 0;
    for (int g : TV_NEWAC.Nodi()) {
        // Groups without lists are skipped and use up no code. With groups A (two lists), B
        // (empty) and C (one list), A is written as 001 and C as 002, so a stored area can change
        // its code at the next save.
        if (TV_NEWAC[g].immagine != kGruppo || TV_NEWAC[g].figli.empty()) continue;
        ++codice;
        // Description holds 11 characters, as the rebuild cuts it.
        const QString nome = NomeGruppo(TV_NEWAC[g].testo).left(kLunghezzaDescrizione);
        for (int f : TV_NEWAC[g].figli) {
            const ChiaveListino k = ChiaveListino::Leggi(TV_NEWAC[f].chiave);
            righe.push_back({k.Azienda, Tre(codice), nome, k.Collezione, k.Raggr, k.Divisa, k.UM, k.Scelta_Coll,
                             k.Descr_Raggr});
        }
    }
    // Must stay ahead of RiscriviAree, whose first statement deletes the old rows.
    ControllaNumeroAree(codice);
    RiscriviAree(righe);
}

void DefinizioneAree::PropostaAutomatica() {
    // A group without lists already makes the tree not empty, so creating one by hand is enough to
    // get placement instead of the rebuild.
    if (TV_NEWAC.Vuoto()) RicostruzioneCompleta();
    else Piazzamento();
}

// Makes one area for each run of headers with equal grouping, currency and unit, across the
// companies. The new rows replace the whole table, and a company whose database is missing
// contributes none.
void DefinizioneAree::RicostruzioneCompleta() {
    std::vector<Testata> testate;
    QSet<QString> lette;
    for (const Voce& v : voci_) {
        // A price list named twice for one company is read once: its rows would break the key.
        const QString chiave = v.azienda.trimmed() + QLatin1Char('\x1f') + v.collezione.trimmed().toUpper();
        if (lette.contains(chiave)) continue;
        lette.insert(chiave);
        for (Testata& t : LeggiTestate(v.azienda, v.collezione)) testate.push_back(std::move(t));
    }
    std::vector<size_t> ordine(testate.size());
    std::iota(ordine.begin(), ordine.end(), 0);
    // Grouping, currency and unit come first so that the headers of one area end up adjacent, as
    // the loop below needs. Collection orders them within the area, and the stable sort leaves
    // equal ones in the order of voci_.
    std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) {
        const Testata& x = testate[a];
        const Testata& y = testate[b];
        for (auto [p, q] : {std::pair{&x.raggr, &y.raggr}, {&x.divisa, &y.divisa}, {&x.um, &y.um},
                            {&x.collezione, &y.collezione}})
            if (const int c = dao::compareText(*p, *q); c != 0) return c < 0;
        return false;
    });
    std::vector<QVariantList> righe;
    righe.reserve(testate.size());
    QString raggr, divisa, um, descrizione;
    int n = 0;
    for (size_t i : ordine) {
        const Testata& t = testate[i];
        // Headers A/EUR/PZ, A/EUR/PZ, A/USD/PZ get the codes 001, 001, 002. The description is
        // taken from the first header of the run and shared by the whole area, as the reload
        // builds a group's text from its first row.
        if (t.raggr.trimmed() != raggr || t.divisa.trimmed() != divisa || t.um.trimmed() != um) {
            raggr = t.raggr.trimmed();
            divisa = t.divisa.trimmed();
            um = t.um.trimmed();
            descrizione = t.descrizione.trimmed().left(kLunghezzaDescrizione);
            ++n;
        }
        righe.push_back({t.azienda, Tre(n), descrizione, t.collezione, t.raggr, t.divisa, t.um, t.scelta,
                         t.descrizione});
    }
    ControllaNumeroAree(n);
    RiscriviAree(righe);
    // Reloads from the table just written, so the trees show the stored areas and the red marks
    // are worked out again.
    PreparaForm();
}

// Gives each red list a group without touching those already placed. It joins the group of the
// first list with the same grouping, currency and unit but another company or collection; if there
// is none, a group is made from its own description.
void DefinizioneAree::Piazzamento() {
    // The area-tree lists by grouping, currency and unit, in the order they were added.
    struct Posto {
        int nodo;
        QString azienda, collezione;
    };
    QHash<QString, std::vector<Posto>> posti;
    const auto classe = [](const ChiaveListino& k) {
        return (k.Raggr.trimmed() + QLatin1Char('\x1f') + k.Divisa.trimmed() + QLatin1Char('\x1f') + k.UM.trimmed())
            .toUpper();
    };
    for (int n : TV_NEWAC.Nodi()) {
        if (TV_NEWAC[n].immagine != kListino) continue;
        const ChiaveListino k = ChiaveListino::Leggi(TV_NEWAC[n].chiave);
        posti[classe(k)].push_back({n, k.Azienda.trimmed(), k.Collezione.trimmed()});
    }
    for (int n : TV_AC.Nodi()) {
        // Red is the only mark of a list still to be placed; Normale and Piazzato ones are left
        // alone.
        if (TV_AC[n].immagine != kListino || TV_AC[n].colore != Colore::Rosso) continue;
        ChiaveListino k = ChiaveListino::Leggi(TV_AC[n].chiave);
        std::vector<Posto>& candidati = posti[classe(k)];
        int gruppo = -1;
        for (const Posto& p : candidati)
            if (TV_NEWAC.Valido(p.nodo) && !(p.azienda == k.Azienda.trimmed() && p.collezione == k.Collezione.trimmed())) {
                gruppo = TV_NEWAC[p.nodo].padre;
                break;
            }
        if (gruppo < 0) {
            const QString testo = k.Descr_Raggr.trimmed() + QStringLiteral(" # ") + k.Divisa.trimmed() +
                                  QLatin1Char('/') + k.UM.trimmed();
            gruppo = TV_NEWAC.Aggiungi(-1, QLatin1Char('G') + testo, testo, kGruppo);
            // A group with this text may exist already, for instance made for a different grouping
            // with the same description, currency and unit; the list then joins it.
            if (gruppo < 0) gruppo = TV_NEWAC.Trova(QLatin1Char('G') + testo);
            if (!TV_NEWAC.Valido(gruppo) || TV_NEWAC[gruppo].immagine != kGruppo) continue;
        }
        k.Timbro = timbro.Prossimo();
        const QString chiave = k.Testo();
        const int copia = TV_NEWAC.Aggiungi(gruppo, chiave,
                                            k.Collezione.trimmed() + QLatin1Char(' ') + TV_AC[n].testo +
                                                QLatin1Char(' ') + EtichettaAzienda(k.Azienda),
                                            TV_AC[n].immagine);
        if (copia < 0 || !TV_AC.CambiaChiave(n, chiave)) continue;
        TV_AC[n].colore = Colore::Piazzato;
        // Makes the copy a candidate for the rest of the loop. If companies 01 and 02 both have a
        // red list of one class, the first creates the group and the second finds it here and
        // joins.
        candidati.push_back({copia, k.Azienda.trimmed(), k.Collezione.trimmed()});
    }
}

}  // namespace ModuloDefAree
