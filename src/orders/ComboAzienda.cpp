/*
 * Reads five lookup lists of one company into memory and serves them by index. Agents, payment
 * terms, carriers and articles come from the company database, the sales areas from the terminal
 * one. Articles and areas are also narrowed by the collection codes, so these must be set, like
 * Azienda, before CaricaComboOrdine runs. A load clears the lists, fills them and last gives a
 * blank entry to those still empty. The accessors only read the vectors, so they show nothing new
 * until the next load.
 */
#include "orders/ComboAzienda.h"

#include "base/Globals.h"
#include "orders/Letture.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QSet>

#include <stdexcept>

namespace {

const QString kModulo = QStringLiteral("ComboAzienda");

// Turns a bad index into an exception that names the list. Before the first load even index 0
// throws, because the vectors are still empty.
template <typename T>
const T& Voce(const std::vector<T>& lista, int i, const char* nome) {
    if (i < 0 || static_cast<size_t>(i) >= lista.size())
        throw std::out_of_range(std::string("ComboAzienda.") + nome + ": indice " + std::to_string(i) +
                                " fuori dall'elenco");
    return lista[static_cast<size_t>(i)];
}

// The highest index, not the size: three entries give 2, while one entry and none both give 0.
template <typename T>
int Massimo(const std::vector<T>& lista) {
    return lista.empty() ? 0 : static_cast<int>(lista.size()) - 1;
}

// A list left without rows still offers one blank entry, so callers listing 0..Count show one
// blank item.
template <typename T>
void AlmenoUna(std::vector<T>& lista) {
    if (lista.empty()) lista.emplace_back();
}

}  // namespace

QString ComboAzienda::StrCollezioni() const {
    QStringList quotati;
    quotati.reserve(collezioni_.size());
    for (const QString& c : collezioni_) quotati << QLatin1Char('\'') + QString(c).replace('\'', "''") + '\'';
    return quotati.join(QLatin1Char(','));
}

// Reads the text one character at a time, tracking whether it is inside quotes. 'A''1',B2 gives
// the codes A'1 and B2; a comma inside quotes stays part of the code. Blank text leaves no codes
// at all, whereas a trailing comma adds an empty one.
void ComboAzienda::SetStrCollezioni(const QString& testo) {
    collezioni_.clear();
    const QString t = testo.trimmed();
    if (t.isEmpty()) return;
    QString corrente;
    bool inApici = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (inApici) {
            if (ch == '\'') {
                // Two quotes in a row inside a quoted code stand for one; the second is skipped so
                // that it does not end the code.
                if (i + 1 < t.size() && t[i + 1] == '\'') {
                    corrente += ch;
                    ++i;
                } else {
                    inApici = false;
                }
            } else {
                corrente += ch;
            }
        } else if (ch == '\'') {
            inApici = true;
        } else if (ch == ',') {
            collezioni_ << corrente.trimmed();
            corrente.clear();
        } else {
            corrente += ch;
        }
    }
    // No comma follows the last element, so it is added after the loop.
    collezioni_ << corrente.trimmed();
}

void ComboAzienda::AggiungiCollezione(const QString& codice) {
    collezioni_ << codice.trimmed();
}

// Only the argument needs trimming here: both ways of adding a code store it trimmed.
bool ComboAzienda::HaCollezione(const QString& codice) const {
    const QString c = codice.trimmed();
    for (const QString& mia : collezioni_)
        if (mia.compare(c, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The blank entries come after both loaders have run; added earlier, they would stand in front of
// the real rows. The loaded mark is set even when a source could not be read, so it tells that a
// load took place, not that it found data.
void ComboAzienda::CaricaComboOrdine() {
    agenti_.clear();
    pagamenti_.clear();
    spedizionieri_.clear();
    aree_.clear();
    articoli_.clear();
    CaricaAzienda();
    CaricaAree();
    AlmenoUna(agenti_);
    AlmenoUna(pagamenti_);
    AlmenoUna(spedizionieri_);
    AlmenoUna(aree_);
    AlmenoUna(articoli_);
    caricato_ = true;
}

// Each list is read under its own frame::Prova, so that a failing query costs its own list and not
// the ones after it.
void ComboAzienda::CaricaAzienda() {
    const QString proc = QStringLiteral("CaricaComboOrdine");
    dao::Database db;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseAzienda(Azienda), true, kModulo, proc, db)) return;

    frame::Prova(kModulo, proc, [&] {
        auto rs = db.openRecordset(QStringLiteral("SELECT AGENTE, NOMINATIVO, CONTO FROM AGENTI"), {},
                                   dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext()) {
            const QString codice = orders::Testo(rs.value(0));
            // Rows of a person ("@@" + agent) and of a zone (zone + "@@@") are not agents of a zone.
            if (codice.startsWith(QLatin1String("@@")) || vb::Mid(codice, 3, 3) == QLatin1String("@@@"))
                continue;
            // The line is characters 8 and 9 of CONTO, counted from 1: "ABCDEFGHIJ" gives "HI". A
            // shorter account gives an empty line.
            agenti_.push_back(
                {codice, orders::Testo(rs.value(1)), vb::Mid(orders::Testo(rs.value(2)), 8, 2).trimmed()});
        }
    });
    frame::Prova(kModulo, proc, [&] {
        auto rs = db.openRecordset(
            QStringLiteral("SELECT PAGAMENTO, DESCRIZIONE FROM PAGAMENTI ORDER BY DESCRIZIONE"), {},
            dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext())
            pagamenti_.push_back({orders::Testo(rs.value(0)), orders::Testo(rs.value(1))});
    });
    frame::Prova(kModulo, proc, [&] {
        auto rs = db.openRecordset(
            QStringLiteral("SELECT SPEDIZIONIERE, NOMINATIVO FROM SPEDIZIONIERI ORDER BY NOMINATIVO"), {},
            dao::RecordsetType::ForwardOnly);
        for (; !rs.eof(); rs.moveNext())
            spedizionieri_.push_back({orders::Testo(rs.value(0)), orders::Testo(rs.value(1))});
    });
    // Without codes the IN list below would have no placeholders, so the query is skipped and the
    // article list ends up with its blank entry.
    if (collezioni_.isEmpty()) {
        frame::Log(kModulo, proc, QStringLiteral("nessuna collezione per l'azienda ") + Azienda);
    } else {
        // EXISTS yields an article once however many of the company's lists price it, where a join
        // would repeat it. The codes are bound as parameters, one placeholder for each, so a quote
        // inside a code needs no doubling here.
        frame::Prova(kModulo, proc, [&] {
            QVariantList parametri;
            for (const QString& c : collezioni_) parametri << c;
            // "+" keeps the engine off the key that starts with the list code: a collection's list
            // prices nearly every article, so that key would walk the whole list once per article.
            const QString sql =
                QStringLiteral(
                    "SELECT a.Serial, a.Articolo, a.Descrizione FROM Articoli a WHERE EXISTS (SELECT 1 FROM "
                    "Articoli_in_listino l WHERE l.serial = a.Serial AND +l.Cod_list IN (%1))")
                    .arg(orders::Segnaposti(parametri.size()));
            auto rs = db.openRecordset(sql, parametri, dao::RecordsetType::ForwardOnly);
            for (; !rs.eof(); rs.moveNext())
                articoli_.push_back(
                    {orders::Testo(rs.value(1)), orders::Testo(rs.value(2)), orders::Intero(rs.value(0))});
        });
    }
    db.close();
}

// Offers each area code once, although the table may hold it in several rows that differ in
// collection, grouping, currency or unit. The first row in the query's order that belongs to one
// of the company's collections wins and supplies the currency and unit, so changing the ORDER BY
// can change what an area proposes.
void ComboAzienda::CaricaAree() {
    const QString proc = QStringLiteral("CaricaComboOrdine");
    dao::Database db;
    if (!orders::ApriDatabase(ModuleMain::PercorsoDatabaseTerminale(), true, kModulo, proc, db)) return;
    frame::Prova(kModulo, proc, [&] {
        auto rs = db.openRecordset(
            QStringLiteral("SELECT DISTINCT Collezione, Raggr, Divisa, UM, Codice, Descrizione FROM "
                           "AreeDiVendita WHERE Azienda = ? ORDER BY Descrizione, Codice, Collezione, Raggr, Divisa, UM"),
            {Azienda}, dao::RecordsetType::ForwardOnly);
        QSet<QString> visti;
        for (; !rs.eof(); rs.moveNext()) {
            // This test must come before the code is marked as seen, or a row of a foreign
            // collection would hide the company's own row with the same code.
            if (!HaCollezione(orders::Testo(rs.value(0)))) continue;
            const QString codice = orders::Testo(rs.value(4));
            if (visti.contains(codice.trimmed())) continue;
            visti.insert(codice.trimmed());
            const QString raggr = orders::Testo(rs.value(1)).trimmed();
            const QString divisa = orders::Testo(rs.value(2));
            const QString um = orders::Testo(rs.value(3));
            const QString descrizione = orders::Testo(rs.value(5));
            // The grouping is shown only from three characters on: "Nord", "ABC", "EUR" and "M"
            // give "Nord (ABC) EUR/M", while the grouping "AB" gives "Nord EUR/M".
            const QString scelta =
                raggr.size() >= 3
                    ? descrizione.trimmed() + " (" + raggr + ") " + divisa.trimmed() + "/" + um
                    : descrizione + " " + divisa.trimmed() + "/" + um;
            aree_.push_back({codice, divisa, um, scelta, descrizione});
        }
    });
    db.close();
}

// The accessors return copies, so a text stays valid after a reload; an index does not, since the
// rows may have moved.
int ComboAzienda::cmbPagamento_Count() const { return Massimo(pagamenti_); }
QString ComboAzienda::cmbPagamento_Pagamento(int i) const { return Voce(pagamenti_, i, "cmbPagamento").Pagamento; }
QString ComboAzienda::cmbPagamento_Descrizione(int i) const { return Voce(pagamenti_, i, "cmbPagamento").Descrizione; }

int ComboAzienda::cmbSpedizioniere_Count() const { return Massimo(spedizionieri_); }
QString ComboAzienda::cmbSpedizioniere_Spedizioniere(int i) const {
    return Voce(spedizionieri_, i, "cmbSpedizioniere").Spedizioniere;
}
QString ComboAzienda::cmbSpedizioniere_Nominativo(int i) const {
    return Voce(spedizionieri_, i, "cmbSpedizioniere").Nominativo;
}

int ComboAzienda::cmbArea_Count() const { return Massimo(aree_); }
QString ComboAzienda::cmbArea_Divisa(int i) const { return Voce(aree_, i, "cmbArea").Divisa; }
QString ComboAzienda::cmbArea_Um(int i) const { return Voce(aree_, i, "cmbArea").Um; }
QString ComboAzienda::cmbArea_Codice(int i) const { return Voce(aree_, i, "cmbArea").Codice; }
QString ComboAzienda::cmbArea_Scelta_Coll(int i) const { return Voce(aree_, i, "cmbArea").Scelta_Coll; }
QString ComboAzienda::cmbArea_Descrizione(int i) const { return Voce(aree_, i, "cmbArea").Descrizione; }

int ComboAzienda::cmbArticolo_Count() const { return Massimo(articoli_); }
QString ComboAzienda::cmbArticolo_Articolo(int i) const { return Voce(articoli_, i, "cmbArticolo").Articolo; }
QString ComboAzienda::cmbArticolo_Descrizione(int i) const { return Voce(articoli_, i, "cmbArticolo").Descrizione; }
// The blank entry of an empty list has serial 0.
int ComboAzienda::cmbArticolo_Serial(int i) const { return Voce(articoli_, i, "cmbArticolo").Serial; }

int ComboAzienda::cmbAgente_Count() const { return Massimo(agenti_); }
QString ComboAzienda::cmbAgente_Agente(int i) const { return Voce(agenti_, i, "cmbAgente").Agente; }
QString ComboAzienda::cmbAgente_Nominativo(int i) const { return Voce(agenti_, i, "cmbAgente").Nominativo; }
QString ComboAzienda::cmbAgente_Linea(int i) const { return Voce(agenti_, i, "cmbAgente").Linea; }
