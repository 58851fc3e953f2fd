#pragma once
// The sales areas put together by hand, without a window: the price lists of the fair's companies
// (company, collection, price list) and the areas being defined (groups of price lists), the moves
// between them with the group check, the commands on the groups, the save into AreeDiVendita of
// terminal.mdb, and the automatic proposal (full rebuild of the table, or placement of the lists
// that no area holds).

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace ModuloDefAree {

// Node pictures: the kind of a node is told by them.
enum Immagine { kAzienda = 1, kCollezione = 2, kListino = 3, kGruppo = 4 };

// Red: no stored area holds the list; Piazzato: copied into a group since the filling.
enum class Colore { Normale, Rosso, Piazzato };

constexpr int kLunghezzaChiave = 81;

// One price list as fixed-width fields; its 81 characters with blanks written as "_" are the key
// of its node.
struct ChiaveListino {
    QString Azienda, Collezione, Raggr, Divisa, UM, Scelta_Coll, Descr_Raggr, Timbro;

    QString Testo() const;
    static ChiaveListino Leggi(const QString& chiave);
    // Company, price-list code, grouping, currency and unit, trimmed: what names one price list.
    QString Identita() const;
};

struct Nodo {
    QString chiave, testo;
    int immagine = 0;
    Colore colore = Colore::Normale;
    int padre = -1;
    std::vector<int> figli;
    bool vivo = true;
};

// A tree whose nodes keep the order they were added in (the order the save and the placement
// visit); keys are unique.
class Albero {
public:
    // -1 when the key is already in the tree (nothing added).
    int Aggiungi(int padre, const QString& chiave, const QString& testo, int immagine);
    int Trova(const QString& chiave) const;
    void Rimuovi(int nodo);  // with its children
    void Sposta(int nodo, int padre);
    bool CambiaChiave(int nodo, const QString& chiave);
    void Svuota();
    bool Vuoto() const { return chiavi_.isEmpty(); }

    const Nodo& operator[](int nodo) const { return nodi_[size_t(nodo)]; }
    Nodo& operator[](int nodo) { return nodi_[size_t(nodo)]; }
    bool Valido(int nodo) const { return nodo >= 0 && size_t(nodo) < nodi_.size() && nodi_[size_t(nodo)].vivo; }
    // Live nodes in the order they were added.
    std::vector<int> Nodi() const;
    const std::vector<int>& Radici() const { return radici_; }

private:
    std::vector<Nodo> nodi_;
    std::vector<int> radici_;
    QHash<QString, int> chiavi_;
};

// The 15-character stamp of a copy: seconds since midnight with four decimals. Two stamps asked
// within one tick of the clock differ by a counter in the last decimal, so no copy loses its node.
class Timbratore {
public:
    QString Prossimo();
    // Ten-thousandths of a second since midnight; the system clock unless set.
    std::function<qint64()> orologio;

private:
    qint64 ultimo_ = -1;
};

// One company taking part in the fair with one price list.
struct Voce {
    QString azienda, collezione, descrizione;
};

class DefinizioneAree {
public:
    // ragioniSociali: company code (trimmed) to company name.
    DefinizioneAree(std::vector<Voce> voci, QHash<QString, QString> ragioniSociali);
    // The participants of the active fair and the names of their companies.
    static DefinizioneAree DallaFiera();

    // Empties both trees and fills them from the company databases and AreeDiVendita. False when
    // terminal.mdb could not be made (the message is shown, the trees are left as they were).
    bool PreparaForm();

    // Picking: a press on a node of either tree; a drag starting; drops on either tree.
    void Premi(bool areaTree, int nodo);
    void IniziaTrascinamento();
    // Whether the area-tree node may show as the drop target of the drag in progress.
    bool BersaglioAmmesso(int nodo) const;
    enum class Esito { Nulla, Rifiutato, Fatto, Bip };
    Esito RilasciaSuAree(int bersaglio);
    void RilasciaSuListini();

    // True when the list being dragged may join the group of the area-tree node; a refusal is
    // shown.
    bool CntGruppo(int bersaglio);
    // The refusal text, empty when the list may join.
    QString Rifiuto(int bersaglio) const;

    // A group named by the new-group dialog; false when a node has that key (or the name is empty).
    bool NuovoGruppo(const QString& nome);
    // A group with its lists, or a single list of a group; the lists turn red unless another
    // stored area holds them.
    void EliminaGruppo(int nodo);
    void EliminaTutti();
    // Replaces every row of AreeDiVendita by the groups with lists, in one transaction. Throws
    // dao::Error (the old rows kept) on a database failure or more groups than three digits hold.
    void Salva();
    // Full rebuild when the area tree is empty (writes the table, reloads the trees), placement of
    // the red lists otherwise (writes nothing). Throws as Salva.
    void PropostaAutomatica();
    void RicostruzioneCompleta();
    void Piazzamento();

    Albero TV_AC, TV_NEWAC;
    Timbratore timbro;

    bool InTrascinamento = false;
    // The price-list node the next drop carries: its tree and its node, -1 for none.
    bool trascinatoDaAree = false;
    int NodoTrascinato = -1;

    // The group of an area-tree node: itself, or its parent for a list.
    int Gruppo(int nodo) const;
    QString EtichettaAzienda(const QString& azienda) const;

private:
    void Dipingi(int nodoAree, const QString& chiaveGruppo);

    std::vector<Voce> voci_;
    QHash<QString, QString> ragioni_;
    int aziendeDistinte_ = 0;
    QHash<QString, int> listiniPerIdentita_;          // identity to TV_AC node
    QHash<QString, QStringList> gruppiMemorizzati_;  // identity to the stored groups' keys
};

}  // namespace ModuloDefAree
