#include "reports/CartaStampante.h"

#include "platform/Paths.h"
#include "platform/report/PrintQueue.h"
#include "reports/Stampante.h"

#include <QFileInfo>

#include <optional>
#include <utility>

namespace reports {

namespace {

std::optional<int> gCarta;
std::optional<int> gOrientamento;

constexpr std::pair<int, QPageSize::PageSizeId> kCarte[] = {
    {1, QPageSize::Letter},   {3, QPageSize::Tabloid}, {4, QPageSize::Ledger}, {5, QPageSize::Legal},
    {7, QPageSize::Executive}, {8, QPageSize::A3},     {9, QPageSize::A4},     {11, QPageSize::A5},
    {12, QPageSize::JisB4},   {13, QPageSize::JisB5},  {20, QPageSize::Comm10E}, {27, QPageSize::DLE},
    {28, QPageSize::C5E},
};

// The configured printer's own paper, asked on a bounded connection of our own (Qt's printer
// classes wait minutes on a print server that does not answer).
CartaStampante DellaStampante() {
    CartaStampante carta;
    const QString impostazione = ImpostazioneStampante();
    if (NomeCartella(impostazione) || (!impostazione.isEmpty() && QFileInfo(platform::Paths::toHost(impostazione)).isDir()))
        return carta;
    const report::QueueInfo coda = report::FindQueue(impostazione);
    // A paper without a code of ours leaves A4.
    if (coda.found() && coda.paper.isValid())
        if (const int codice = CodiceCarta(coda.paper.id())) carta.PaperSize = codice;
    return carta;
}

}  // namespace

CartaStampante CartaCorrente() {
    CartaStampante carta;
    if (!gCarta || !gOrientamento) carta = DellaStampante();
    if (gCarta) carta.PaperSize = *gCarta;
    if (gOrientamento) carta.Orientation = *gOrientamento;
    return carta;
}

void RicordaCarta(int codice) {
    gCarta = codice;
}

void RicordaOrientamento(int codice) {
    gOrientamento = codice;
}

void DimenticaCarta() {
    gCarta.reset();
    gOrientamento.reset();
}

QPageSize::PageSizeId IdCarta(int codice) {
    for (const auto& [c, id] : kCarte)
        if (c == codice) return id;
    return QPageSize::Custom;
}

int CodiceCarta(QPageSize::PageSizeId id) {
    for (const auto& [c, i] : kCarte)
        if (i == id) return c;
    return 0;
}

}  // namespace reports
