#pragma once
// The program's string table: the user-interface texts in six languages, compiled in from
// resources/traduzioni.tsv (UTF-8, one "identifier<TAB>text" line each). Block L (1 Italian,
// 2 English, 3 French, 4 German, 5 Spanish, 6 Portuguese) holds row n under L * 10000 + n.

#include <QString>

#include <optional>

namespace frame {

class TabellaStringhe {
public:
    static constexpr int kRighe = 638;

    // The text of an identifier, exactly as stored; nullopt when the table has none.
    static std::optional<QString> Testo(int id);
    // Row n (1 to 638) of a language's block; nullopt for a language without a block.
    static std::optional<QString> Testo(int lingua, int riga);

    // The dictionary key of a text: without the blanks around it, case-folded, so a text finds
    // its row whatever its letter case.
    static QString Chiave(const QString& testo);
};

}  // namespace frame
