#pragma once
// One fair, with the entries of the companies, lines and collections taking part.

#include "model/AziendaManifestazione.h"
#include "model/AziendeManifestazione.h"

#include <QString>

#include <memory>

class Manifestazione {
public:
    int codice = 0;  // column Manifestazione; 0 = not stored yet
    QString descrizione;
    QString DataInizio;  // "yyyymmdd", column Data
    QString Sigla;
    bool OffertaPerLinea = true;  // column OffertaUnica
    bool ClientiDiversiPerLinea = false;
    QString DataArc;  // archive date, " " when not archived
    QString OraArc;
    QString Supporto;
    QString scadenza;     // "yyyymmdd"
    int ManifAttiva = 0;  // the active fair as last read here; 0 = not read yet

    // The entries; the first read of a fair that has none loads them from the table.
    ::AziendeManifestazione& AziendeManifestazione();
    void setAziendeManifestazione(std::shared_ptr<::AziendeManifestazione> voci) { voci_ = std::move(voci); }

    // One entry reference that callers may park here; nothing in the class uses it.
    std::shared_ptr<::AziendaManifestazione> AziendaManifestazione() const { return voce_; }
    void setAziendaManifestazione(std::shared_ptr<::AziendaManifestazione> voce) { voce_ = std::move(voce); }

    // Reloads the entries of this fair, in the order of the table's key; errors leave what was read.
    void CaricaAziendeManifestazione();

    // The code stored in table ManifestazioneAttiva, read once and then kept in ManifAttiva; a
    // negative code means no fair is active. An empty table gets this fair's code. When the
    // database cannot be read the answer is this fair's code.
    int ManifestazioneAttiva();

private:
    std::shared_ptr<::AziendeManifestazione> voci_;
    std::shared_ptr<::AziendaManifestazione> voce_;
};
