#pragma once
// The records of one exchange file, read from it once, kept in files of the temporary folder
// section by section until the load passes take them in document order: memory holds a batch,
// never the file.

#include "exchange/importazione/RecordXML.h"

#include <QString>

#include <array>
#include <memory>

class QDataStream;
class QTemporaryFile;

namespace RecordXML {

enum class Sezione {
    Parametri,
    Spedizionieri,
    Pagamenti,
    Rese,
    Agenti,
    Clienti,
    Articoli,
    ColoriAlfaNumerici,
    SerieAlfaNumeriche,
    VariantiCommerciali,
    Maggiorazioni,
    Listini,
};
constexpr int kSezioni = int(Sezione::Listini) + 1;

class Deposito {
public:
    // The files are made in `cartella` as the first record of each section comes, and removed
    // with the object.
    explicit Deposito(QString cartella);
    ~Deposito();
    Deposito(const Deposito&) = delete;
    Deposito& operator=(const Deposito&) = delete;

    // Every record of every loaded list of `a`, appended to its section.
    void Metti(const Azienda& a);
    qint64 Conta(Sezione s) const { return conti_[size_t(s)]; }

    // Appends records of the section (of the list's type) to the list until it holds `quanti` or
    // the section is spent.
    template <class T>
    void Prendi(Sezione s, Elenco<T>& l, size_t quanti);

private:
    struct Flusso;
    template <class T>
    void Scrivi(Sezione s, const Elenco<T>& elenco);

    QString cartella_;
    std::array<std::unique_ptr<Flusso>, kSezioni> flussi_;
    std::array<qint64, kSezioni> conti_{};
};

}  // namespace RecordXML
