#pragma once
// The lookup lists of one selling company, read in one pass: agents, payment terms, carriers,
// the articles of the company's price lists in the active fair and the sales areas of those price
// lists. Windows fill their combos from here instead of querying the databases each time.
//
// Lists are 0-based and every Count gives the highest index, so a caller walks 0..Count
// inclusive; after a load each list holds at least one (possibly empty) entry.

#include <QString>
#include <QStringList>

#include <vector>

class ComboAzienda {
public:
    // Company code (two digits); set before the first load. The collection key is its trimmed form.
    QString Azienda;

    // The collection codes as the text the system shows them in: each trimmed, in single quotes,
    // joined by commas ('A1','B2'). A quote inside a code is doubled.
    QString StrCollezioni() const;
    // Replaces the codes from that text form; an element without quotes is taken as it is.
    void SetStrCollezioni(const QString& testo);
    // Appends one collection code (trimmed); a code may occur twice.
    void AggiungiCollezione(const QString& codice);
    // The codes themselves, for queries that bind them one by one.
    const QStringList& Collezioni() const { return collezioni_; }

    // Rebuilds the five lists from the company database and terminal.mdb of the data folder.
    // Never fails: a list whose source cannot be read keeps its single empty entry, and the
    // failure goes to the session log.
    void CaricaComboOrdine();
    bool Caricato() const { return caricato_; }

    int cmbPagamento_Count() const;
    QString cmbPagamento_Pagamento(int i) const;
    QString cmbPagamento_Descrizione(int i) const;

    int cmbSpedizioniere_Count() const;
    QString cmbSpedizioniere_Spedizioniere(int i) const;
    QString cmbSpedizioniere_Nominativo(int i) const;

    int cmbArea_Count() const;
    QString cmbArea_Divisa(int i) const;
    QString cmbArea_Um(int i) const;
    QString cmbArea_Codice(int i) const;
    QString cmbArea_Scelta_Coll(int i) const;
    QString cmbArea_Descrizione(int i) const;

    int cmbArticolo_Count() const;
    QString cmbArticolo_Articolo(int i) const;
    QString cmbArticolo_Descrizione(int i) const;
    int cmbArticolo_Serial(int i) const;

    int cmbAgente_Count() const;
    QString cmbAgente_Agente(int i) const;
    QString cmbAgente_Nominativo(int i) const;
    QString cmbAgente_Linea(int i) const;

    // Whether a collection code (trimmed, without regard to case) is one of the company's.
    bool HaCollezione(const QString& codice) const;

private:
    struct Agente {
        QString Agente, Nominativo, Linea;
    };
    struct Pagamento {
        QString Pagamento, Descrizione;
    };
    struct Spedizioniere {
        QString Spedizioniere, Nominativo;
    };
    struct Area {
        QString Codice, Divisa, Um, Scelta_Coll, Descrizione;
    };
    struct Articolo {
        QString Articolo, Descrizione;
        int Serial = 0;
    };

    void CaricaAzienda();
    void CaricaAree();

    QStringList collezioni_;
    bool caricato_ = false;
    std::vector<Agente> agenti_;
    std::vector<Pagamento> pagamenti_;
    std::vector<Spedizioniere> spedizionieri_;
    std::vector<Area> aree_;
    std::vector<Articolo> articoli_;
};
