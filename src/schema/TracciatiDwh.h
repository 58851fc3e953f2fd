#pragma once
// The record layouts of the data-warehouse line, one row per record type: the one table that
// both the warehouse database's layout and the record applier are made from.

#include <QString>
#include <QStringList>
#include <vector>

namespace schema {

// The type a column gets in a warehouse table of its own (in a company table the company's type).
enum class TipoColonnaDwh { Testo, Numero, Data };

// How a record type finds its row: by its key columns, or not at all (it only adds rows).
enum class TipoTracciatoDwh { Chiave, SoloAggiunta };

struct ColonnaDwh {
    QString nome;
    int posizione;  // from 1, in characters of the line
    int larghezza;
    TipoColonnaDwh tipo;
};

struct TracciatoDwh {
    QString tipo;     // the four characters that open the line
    QString tabella;  // as the warehouse database names it
    int lunghezza;    // record length in characters
    TipoTracciatoDwh ricerca;
    QStringList chiave;  // key columns in search order
    // A column named twice takes its ranges joined in order.
    std::vector<ColonnaDwh> colonne;
};

// Whether two column lists name the same columns in the same order, case aside.
bool StesseColonne(const QStringList& a, const QStringList& b);

// The 34 record types, in the order in which the dispatch tests them.
const std::vector<TracciatoDwh>& TracciatiDwh();

}  // namespace schema
