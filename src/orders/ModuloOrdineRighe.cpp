// The lines of an order from the order grid.

#include "base/Globals.h"
#include "model/Globals.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "platform/Vb.h"

#include <algorithm>

namespace ModuloOrdine {

namespace {

constexpr int kLarghezzaPrezzo = 15;  // RigheOrdiniFiera.Prezzo

// Cuts or pads to exactly n characters, so that fields joined into one key start at fixed places:
// with n = 4, "AB" gives "AB" and two blanks, "ABCDE" gives "ABCD".
QString Fisso(const QString& s, int n) {
    return s.left(n).leftJustified(n, QLatin1Char(' '));
}

// The price of a grid or price-list text: several rows give no single price (eight blanks).
QString PrezzoDaTesto(const QString& testo) {
    if (testo.contains(QLatin1Char('\r'))) return QString(8, QLatin1Char(' '));
    return PrezzoDellaRiga(testo);
}

// Splits an article cell that holds two texts joined by a carriage return. The first stays in the
// cell; the second is looked up in Articoli and its Serial replaces the series cell. A cell
// without the separator is left alone, so a second call on the same row does nothing.
void SeparaTipo2(Griglia& g, int riga, dao::Database& db) {
    const QString cella = g.TextMatrix(riga, Griglia::colArticolo);
    const qsizetype cr = cella.indexOf(QLatin1Char('\r'));
    if (cr < 0) return;
    const QString secondo = cella.mid(cr + 1);
    // The cell is cut before the lookup, so it stays shortened when no Serial is found; the series
    // cell then keeps its old text.
    g.SetTextMatrix(riga, Griglia::colArticolo, cella.left(cr));
    frame::Prova(QStringLiteral("ModuloOrdine"), QStringLiteral("RigheDaGriglia"), [&] {
        const QVariant v = db.scalar(QStringLiteral("SELECT Serial FROM Articoli WHERE Articolo = ?"), {secondo});
        if (!dao::isNull(v)) g.SetTextMatrix(riga, Griglia::colSerie, QString::number(orders::Intero(v)));
    });
}

// Must run before a line is passed to rigaTCC, which searches the T+CC price with these four
// fields.
void ApplicaListino(RigaOrdine& r, const ListinoArticolo& l) {
    r.L_Collezione = l.Collezione;
    r.L_Raggr = l.Raggr;
    r.L_Divisa = l.Divisa;
    r.L_Um = l.UM;
}

}  // namespace

// Starts at row 1 and stops at the first blank article, so rows below a gap are not taken. The key
// is 18 + 7 + 12 = 37 characters, and each entry keeps the grid row it came from.
std::vector<VoceListRighe> OrdinaRighe(const Griglia& griglia) {
    std::vector<VoceListRighe> voci;
    for (int r = 1; r < griglia.Rows(); ++r) {
        if (griglia.TextMatrix(r, Griglia::colArticolo).trimmed().isEmpty()) break;
        voci.push_back({Fisso(griglia.TextMatrix(r, Griglia::colArticolo), 18) +
                            Fisso(griglia.TextMatrix(r, Griglia::colSerie), 7) +
                            Fisso(griglia.TextMatrix(r, Griglia::colColore), 12),
                        r});
    }
    // Rows whose keys differ only in case count as equal, and the stable sort leaves them in grid
    // order.
    std::stable_sort(voci.begin(), voci.end(), [](const VoceListRighe& a, const VoceListRighe& b) {
        return a.testo.compare(b.testo, Qt::CaseInsensitive) < 0;
    });
    return voci;
}

// Walks the rows in sorted order, builds one line for each and, when a grouping mode is on, closes
// each article group with a T+CC line. On a failure the order gets no lines, but listRighe may
// already be filled and type 2 cells already split in the grid.
EsitoOrdine RigheDaGriglia(Griglia& griglia, Ordine& ordine, dao::Database& dbAzienda, dao::Database& dbTerminale,
                           bool produzione, std::vector<VoceListRighe>* listRighe) {
    const auto voci = OrdinaRighe(griglia);
    if (listRighe) *listRighe = voci;
    if (voci.empty()) return EsitoOrdine{false, QStringLiteral("Ordine senza righe")};
    const bool tipo2 = TipologiaAziendaCorrente() == 2;

    // Lines are built apart and appended only when every row could be read.
    std::vector<RigaOrdine> righe;
    // Needs ordine.codiceArea to be set by the caller. The answer also stays in the global
    // gListinoArticolo, which therefore holds the last article looked up.
    auto listino = [&](const QString& articolo) {
        gListinoArticolo = CercaListinoArticolo(ordine.codiceArea, articolo, 0, &dbAzienda, &dbTerminale);
        return gListinoArticolo;
    };
    enum class Gruppo { Nessuno, ArticoloSerie, Articolo };
    Gruppo modo = Gruppo::Nessuno;
    if (gParametriGenerali.AutoTCC) modo = Gruppo::ArticoloSerie;
    // Tested second on purpose of order: with both parameters on, grouping by article alone wins
    // over article and series.
    if (gParametriGenerali.GestioneCC) modo = Gruppo::Articolo;
    // A maximum of 0 means no limit, so it is replaced by a quantity no normal line reaches.
    const double limite = gParametriGenerali.LungMaxTaglio == 0 ? 999999999.0 : gParametriGenerali.LungMaxTaglio;

    // Copies the line before it, so article and price-list fields carry over, then overwrites what
    // is particular to a T+CC line. Grouping by article alone also blanks the series, since the
    // group may span several.
    auto rigaTCC = [&](const RigaOrdine& prima) {
        RigaOrdine t = prima;
        t.Colore = QStringLiteral("T+CC");
        t.UM = QStringLiteral("N.");
        t.Qta = 1;
        t.CodiceCosto = QStringLiteral(" ");
        t.TipoColore = QStringLiteral(" ");
        if (modo == Gruppo::Articolo) t.SerieTipo = QStringLiteral(" ");
        const QString elenco = ElencoPrezziArticolo(dbAzienda, t.L_Collezione, t.L_Raggr, t.L_Divisa, t.L_Um,
                                                    t.articolo, QStringLiteral(" "), QStringLiteral(" "),
                                                    QStringLiteral("T+CC"), false, LinguaCliente::Italiano, 1);
        // Several prices give eight blanks. Otherwise entry 1 of gRigaPrezzo is used, which needs
        // at least two entries; with fewer the price stays empty.
        t.prezzo = elenco.contains(QLatin1Char('\r')) ? QString(8, QLatin1Char(' '))
                   : gRigaPrezzo.size() > 1       ? gRigaPrezzo[1].Prezzo
                                                  : QString();
        return t;
    };

    // The first row is split before it becomes the starting group; otherwise the loop would
    // compare the joined text with the split one and see a change at once.
    if (tipo2) SeparaTipo2(griglia, voci.front().riga, dbAzienda);
    QString articoloPrec = Fisso(griglia.TextMatrix(voci.front().riga, Griglia::colArticolo), 18);
    QString seriePrec = Fisso(griglia.TextMatrix(voci.front().riga, Griglia::colSerie), 7);
    bool tccVisto = false;

    for (const auto& voce : voci) {
        const int r = voce.riga;
        if (tipo2) SeparaTipo2(griglia, r, dbAzienda);
        const QString articolo = griglia.TextMatrix(r, Griglia::colArticolo);
        const QString serie = griglia.TextMatrix(r, Griglia::colSerie);
        bool cambio = false;
        if (modo == Gruppo::ArticoloSerie)
            cambio = articoloPrec.trimmed() != articolo.trimmed() || seriePrec.trimmed() != serie.trimmed();
        else if (modo == Gruppo::Articolo)
            cambio = articoloPrec.trimmed() != articolo.trimmed();
        // With grouping by article, rows A, A, B become A, A, T+CC, B, T+CC: the change at B
        // closes group A, and the step after the loop closes B.
        if (cambio) {
            if (!tccVisto && !righe.empty()) righe.push_back(rigaTCC(righe.back()));
            articoloPrec = Fisso(articolo, 18);
            if (modo == Gruppo::ArticoloSerie) seriePrec = Fisso(serie, 7);
            tccVisto = false;
        }
        // A T+CC row already in the grid stands for its group, so none is generated.
        if (griglia.TextMatrix(r, Griglia::colColore).trimmed() == QLatin1String("T+CC")) tccVisto = true;

        const QString rg = griglia.TextMatrix(r, Griglia::colRiga).trimmed();
        const QString nomeRiga = rg.isEmpty() ? QString::number(r) : rg;
        const auto qta = LeggiQuantita(griglia.TextMatrix(r, Griglia::colQta));
        if (!qta)
            return EsitoOrdine{false, QStringLiteral("Quantita' non valida alla riga %1: \"%2\"")
                                          .arg(nomeRiga, griglia.TextMatrix(r, Griglia::colQta))};
        RigaOrdine riga;
        riga.articolo = articolo;
        riga.SerieTipo = serie.trimmed();
        riga.Colore = griglia.TextMatrix(r, Griglia::colColore);
        riga.TipoColore = griglia.TextMatrix(r, Griglia::colTipo);
        riga.CodiceCosto = griglia.TextMatrix(r, Griglia::colCosto);
        riga.Qta = *qta;
        riga.UM = griglia.TextMatrix(r, Griglia::colUm).toUpper();
        riga.prezzo = PrezzoDaTesto(vb::RTrim(griglia.TextMatrix(r, Griglia::colPrezzo)));
        if (riga.prezzo.size() > kLarghezzaPrezzo)
            return EsitoOrdine{false, QStringLiteral("Prezzo troppo lungo alla riga %1: \"%2\"").arg(nomeRiga, riga.prezzo)};
        ApplicaListino(riga, listino(articolo));
        riga.serialColore = griglia.TextMatrix(r, Griglia::colSerialColore);
        // Only metres and yards change unit. With a limit of 50, a quantity of 50 stays "MT" and
        // 51 becomes "PRMT"; a production order changes at any quantity.
        if (produzione || riga.Qta > limite) {
            const QString um = riga.UM.trimmed();
            if (um == QLatin1String("MT")) riga.UM = QStringLiteral("PRMT");
            else if (um == QLatin1String("YD")) riga.UM = QStringLiteral("PRYD");
        }
        righe.push_back(riga);
    }
    // The loop closes a group only when the next one begins, so the last is closed here. There is
    // at least one line, because an empty grid has already returned.
    if (modo != Gruppo::Nessuno && !tccVisto) {
        RigaOrdine t = righe.back();
        t.serialColore.clear();
        ApplicaListino(t, listino(t.articolo));
        righe.push_back(rigaTCC(t));
    }
    for (const auto& r : righe) ordine.RigheOrdine().Add(r);
    return EsitoOrdine{true, QString()};
}

}  // namespace ModuloOrdine
