/*
 * Turns the rows of a downloaded order, held in gRigheScarico, into priced lines of the order
 * window's grid. For each row RigheScarico reads the article, decodes the quantity, resolves and
 * checks the colour, and only then takes a grid line, fills it and looks up the price. A row
 * refused before that point leaves no line, just a reason in the returned list. The run also
 * changes shared state: colour type and cost code are written back into the rows, missing colours
 * collect in the window's Scarico state, and gListinoArticolo is replaced at each line.
 */
#include "exchange/scarico/RigheScarico.h"

#include "archives/CSearchColore.h"
#include "base/Globals.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "orderentry/frmOrdine.h"
#include "orders/Globals.h"
#include "orders/Letture.h"
#include "orders/ModuloOrdine.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "schema/ModuleMainSchema.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace scarico {

namespace {

const QString kModulo = u"frmOrdine"_s;
const QString kProc = u"ScaricoNewOdl"_s;

// The units of the codes that carry a plain quantity.
struct VoceTipoQta {
    const char* codice;
    const char* unita;
};
// Codes 7 and 9 are absent because their quantity text also carries a size; QuantitaDaTipoQta
// handles them first. TipoQtaDaUnita reads the table backwards, so two codes with one unit would
// make the first win.
constexpr VoceTipoQta kUnita[] = {{"0", "N."}, {"1", "PK"}, {"2", "14X23"}, {"3", "TIR"}, {"4", "MT"},
                                  {"5", "YD"}, {"6", "KG"}, {"8", "MQ"},    {"A", "FC"}};

// Empty when the company is not found, which leaves every name-based rule off.
QString NomeAziendaEsatto() {
    QString nome;
    frame::ProvaMuta([&] {
        if (auto a = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed())) nome = a->ragioneSociale;
    });
    return nome;
}

// The firm rules of the current company, switched on by its name.
struct RegoleDitta {
    // Colours may come as "_#A" or "_#C" references and are resolved to their code.
    bool carveno = false;
    // Quantities in MT, YD, KG and MQ are raised to the article's minimum cut.
    bool greldano = false;
    // The unit comes from the article instead of the quantity code.
    bool umArticolo = false;
    // Numeric colours are looked up without right alignment.
    bool duve = false;

    static RegoleDitta Correnti() {
        const QString esatto = NomeAziendaEsatto();
        const QString nome = esatto.toUpper();
        RegoleDitta r;
        // The name may stand anywhere within the first ten characters, and the rule holds in
        // server mode only; the rules below need it at the very start.
        r.carveno = gModalitaServer && nome.left(10).contains(u"CARVENO"_s);
        r.greldano = nome.left(8) == u"GRELDANO"_s;
        const QString sei = nome.left(6);
        r.umArticolo = sei == u"KORVAL"_s || sei == u"FENTRA"_s || sei == u"DRAVIN"_s;
        r.duve = DittaDuve();
        return r;
    }
};

struct Articolo {
    QString codice, descrizione, codiceTaglia, um;
    QVariant taglioMinimo;
};

std::optional<Articolo> LeggiArticolo(dao::Database& db, qint32 serial) {
    std::optional<Articolo> a;
    frame::Prova(kModulo, kProc, [&] {
        // The values are read by position below, so the column order must match the fields of
        // Articolo.
        auto rs = db.openRecordset(
            u"SELECT Articolo, Descrizione, CodiceTaglia, UM, TaglioMinimo FROM Articoli WHERE Serial = ?"_s,
            {serial}, dao::RecordsetType::Snapshot);
        if (rs.eof()) return;
        a = Articolo{orders::Testo(rs.value(0)), orders::Testo(rs.value(1)), orders::Testo(rs.value(2)),
                     orders::Testo(rs.value(3)), rs.value(4)};
    });
    return a;
}

// Label n of a size grid, "??" when the grid is not there.
QString Taglia(dao::Database& db, const QString& codiceTaglia, int n) {
    QString etichetta = u"??"_s;
    frame::Prova(kModulo, kProc, [&] {
        auto rs = db.openRecordset(u"SELECT * FROM Taglie WHERE Codice = ?"_s, {codiceTaglia},
                                   dao::RecordsetType::Snapshot);
        // The number is part of the column name, as in "Taglia7"; QuantitaDaTipoQta asks only for
        // 1 to 15.
        if (!rs.eof()) etichetta = orders::Testo(rs.value(u"Taglia"_s + QString::number(n)));
    });
    return etichetta;
}

// A colour reference "_#A" or "_#C" and a serial, as the server writes it for its colours.
std::optional<QString> ColoreDaRiferimento(const QString& colore, QString& errore) {
    // "_#A123" splits into the kind "_#A" and the serial 123, taken from at most nine characters
    // after the prefix.
    const QString tipo = colore.left(3);
    const QString numero = colore.mid(3, 9).trimmed();
    // Nine digits at most, so the conversion to int below cannot overflow.
    static const QRegularExpression intero(u"^[0-9]{1,9}$"_s);
    if (!intero.match(numero).hasMatch() || numero.toLongLong() <= 0) {
        errore = u"COLORE "_s + colore.trimmed() + u" NON VALIDO"_s;
        return std::nullopt;
    }
    CSearchColore ricerca;
    ricerca.DatabaseName = platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente));
    bool trovato = false;
    if (tipo == u"_#A"_s) {
        ricerca.serialColoreAlfaNumerico = numero.toInt();
        trovato = ricerca.SEARCHALFANUM();
    } else {
        // Reached for "_#C": the caller passes no other prefix besides "_#A".
        ricerca.serialColore = numero.toInt();
        trovato = ricerca.SEARCH();
    }
    if (!trovato) {
        errore = u"COLORE "_s + colore.trimmed() + u" NON PRESENTE IN ARCHIVIO"_s;
        return std::nullopt;
    }
    return orders::Testo(ricerca.SearchResult.value(u"codice"_s));
}

// Raised to the article's minimum cut: 30 with a cut of 50 is 50, 120 is 150, 100 stays.
std::optional<double> AlTaglioMinimo(double q, const QVariant& minimo) {
    const double m = dao::isNull(minimo) ? 0 : orders::Numero(minimo);
    // A null, zero or negative minimum gives no value, and the caller then drops the row.
    if (!(m > 0)) return std::nullopt;
    if (q < m) return m;
    const double k = std::floor(q / m);
    return q > m * k ? m * (k + 1) : m * k;
}

}  // namespace

// ==================================================================== quantity-type codes

std::optional<double> NumeroScarico(const QString& testo) {
    // Takes "12", "-3.25" and ",5", but refuses "1.234,5" and "1e3": one separator at most and no
    // exponent.
    static const QRegularExpression forma(u"^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"_s);
    QString t = testo.trimmed();
    if (!forma.match(t).hasMatch()) return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString TestoQuantita(double quantita) {
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written "0,3".
    return QString::number(quantita, 'g', 15).replace(u'.', u',');
}

// Only an unreadable number makes the result invalid. An unknown code still gives a valid
// quantity, with an empty unit.
QuantitaRiga QuantitaDaTipoQta(const QString& tipoQta, const QString& qta, bool modalitaServer,
                               const std::function<QString(int)>& taglia) {
    QuantitaRiga r;
    const QString codice = tipoQta.trimmed();
    if (codice == u"7"_s || codice == u"9"_s) {
        // Two digits of count, then up to three characters of size (02150: two of 150).
        const auto conta = NumeroScarico(qta.left(2));
        // The text is split by position and not trimmed first, so a leading blank counts: " 2150"
        // is two of 150.
        if (!conta) {
            r.errore = u"QUANTITA' NON VALIDA \""_s + qta + u"\""_s;
            return r;
        }
        r.valida = true;
        r.quantita = *conta;
        // "02150" gives quantity 2 with unit "T150" under code 7 and "F150" under code 9.
        r.unita = (codice == u"7"_s ? u"T"_s : u"F"_s) + qta.mid(2, 3).trimmed();
        return r;
    }
    const auto valore = NumeroScarico(qta);
    if (!valore) {
        r.errore = u"QUANTITA' NON VALIDA \""_s + qta + u"\""_s;
        return r;
    }
    r.valida = true;
    r.quantita = *valore;
    for (const auto& v : kUnita)
        if (codice == QLatin1String(v.codice)) {
            r.unita = QLatin1String(v.unita);
            return r;
        }
    // The leading zero matters: "01" is the first size of the grid, while "1" was already taken as
    // PK above.
    static const QRegularExpression taglie(u"^(0[1-9]|1[0-5])$"_s);
    if (taglie.match(codice).hasMatch()) {
        r.unita = taglia ? taglia(codice.toInt()) : u"??"_s;
    } else if (codice == u"UM"_s) {
        // Outside server mode the unit stays empty.
        if (modalitaServer) r.unita = u"UM"_s;
    }
    return r;
}

std::optional<QString> TipoQtaDaUnita(const QString& unita) {
    const QString u = unita.toUpper();
    // Settled before the table, which would answer "A" for both spellings.
    if (u == u"FC"_s) {
        if (unita == u"FC"_s) return u"9"_s;
        if (unita == u"Fc"_s) return u"A"_s;
        return std::nullopt;
    }
    if (u == u"NR"_s) return u"0"_s;
    // Compared with the upper-cased unit, so "mt" also finds code 4.
    for (const auto& v : kUnita)
        if (u == QLatin1String(v.unita)) return QString::fromLatin1(v.codice);
    return u"UM"_s;
}

// ==================================================================== colours

bool DittaDuve() {
    // Case counts here, unlike in the other firm rules.
    return NomeAziendaEsatto().trimmed() == u"DUVE"_s;
}

bool ColoreIntero(const QString& colore) {
    return QString(colore).remove(u' ').toUpper() == u"T+CC"_s;
}

// The colour is brought to one form, looked up under two keys, and reported if missing and the
// check asks for it. The answer is two characters long in every case, so the caller can split it
// by position.
QString ControllaColore(dao::Database& db, const QString& articolo, const QString& colore, int controllo, bool duve,
                        QString& coloriInesistenti) {
    const QString c = colore.trimmed();
    QString k = QString(c).remove(u' ');
    // A blank colour counts as the whole colour card.
    if (k.isEmpty()) k = u"T+CC"_s;
    // Blanks are removed only to recognise the whole card; any other colour keeps its inner ones.
    if (k.toUpper() != u"T+CC"_s) k = c;
    k = k.leftJustified(12, u' ');
    // "123" becomes nine blanks and 123, unless duve is set; twelve characters already fill the
    // width.
    if (!duve && vb::IsNumeric(k) && k.trimmed().size() != 12) k = k.trimmed().rightJustified(12, u' ');
    k = k.toUpper();
    if (k.trimmed() == u"T+CC"_s) return u"  "_s;

    const QString art = articolo.trimmed();
    std::optional<QString> trovato;
    frame::Prova(kModulo, u"ScaricoCntColore"_s, [&] {
        // Tries the colour without padding, then cut or filled to 12 characters, since Colori may
        // hold either form. The first match wins.
        for (const QString& chiave : {k.trimmed(), k.left(12).leftJustified(12, u' ')}) {
            auto rs = db.openRecordset(u"SELECT Tipo_Colore, Codi_Costo FROM Colori WHERE Articolo = ? AND Colore = ?"_s,
                                       {art, chiave}, dao::RecordsetType::Snapshot);
            if (rs.eof()) continue;
            // A missing value becomes a blank, which keeps the type at position 0 and the cost
            // code at position 1.
            trovato = orders::Testo(rs.value(0)).left(1).leftJustified(1, u' ') +
                      orders::Testo(rs.value(1)).left(1).leftJustified(1, u' ');
            return;
        }
    });
    if (trovato) return *trovato;
    // "CC" without a match is not reported as missing.
    if (k.trimmed() == u"CC"_s) return u"  "_s;
    // Values other than 1 and 2 report nothing.
    bool segnala = controllo == 1;
    if (controllo == 2)
        frame::Prova(kModulo, u"ScaricoCntColore"_s, [&] {
            segnala = !dao::isNull(db.scalar(u"SELECT Articolo FROM Colori WHERE Articolo = ?"_s, {art}));
        });
    if (segnala) coloriInesistenti += u"\r"_s + k;
    return u"  "_s;
}

// ==================================================================== grid lines

QStringList RigheScarico(frmOrdine& finestra, dao::Database& dbAzienda, dao::Database& dbTerminale) {
    QStringList scartate;
    auto& g = finestra.Righe();
    auto& stato = finestra.Scarico;
    const int tipologia = ModuloOrdine::TipologiaAziendaCorrente();
    const RegoleDitta regole = RegoleDitta::Correnti();
    const int controllo = gParametriGenerali.CntArticoloColore;
    int n = 0;

    for (std::size_t i = 1; i < gRigheScarico.size(); ++i) {
        RigaScarico& riga = gRigheScarico[i];
        auto scarta = [&](const QString& perche) { scartate << u"RIGA "_s + QString::number(i) + u": "_s + perche; };

        const auto art = LeggiArticolo(dbAzienda, riga.SerialArticolo);
        if (!art) {
            scarta(u"ARTICOLO "_s + QString::number(riga.SerialArticolo) + u" NON PRESENTE IN ARCHIVIO"_s);
            continue;
        }
        const QString codice = art->codice.trimmed();

        QuantitaRiga q = QuantitaDaTipoQta(riga.TipoQta, riga.Qta, gModalitaServer,
                                           [&](int t) { return Taglia(dbAzienda, art->codiceTaglia, t); });
        if (!q.valida) {
            scarta(u"ARTICOLO "_s + codice + u" "_s + q.errore);
            continue;
        }
        // Nothing ordered, or less than nothing: no line of an order.
        if (q.quantita <= 0) {
            scarta(u"ARTICOLO "_s + codice + u" COLORE "_s + riga.Colore.trimmed() + u" QUANTITA' NON POSITIVA \""_s +
                   riga.Qta.trimmed() + u"\""_s);
            continue;
        }
        const QString tipo = riga.TipoQta.trimmed();
        // These codes stand for MT, YD, KG and MQ. The quantity is already known to be positive,
        // so a zero is not lifted to a full cut.
        if (regole.greldano && (tipo == u"4"_s || tipo == u"5"_s || tipo == u"6"_s || tipo == u"8"_s)) {
            const auto raggiunta = AlTaglioMinimo(q.quantita, art->taglioMinimo);
            if (!raggiunta) {
                scarta(u"ARTICOLO "_s + codice + u" SENZA TAGLIO MINIMO"_s);
                continue;
            }
            q.quantita = *raggiunta;
        }

        QString colore = riga.Colore;
        const bool riferimento = regole.carveno && (riga.Colore.startsWith(u"_#A"_s) || riga.Colore.startsWith(u"_#C"_s));
        if (riferimento) {
            QString errore;
            const auto trovato = ColoreDaRiferimento(riga.Colore, errore);
            if (!trovato) {
                scarta(u"ARTICOLO "_s + codice + u" "_s + errore);
                continue;
            }
            // From here on check, grid and price use the resolved code; the reference itself goes
            // into its own column below.
            colore = *trovato;
        }
        const bool intero = ColoreIntero(colore);
        if (intero) colore = u"T+CC"_s;

        const QString tc = ControllaColore(dbAzienda, codice, colore, controllo, regole.duve, stato.ColoriInesistenti);
        // Two blanks leave the row's own type and cost code as they came.
        if (!tc.trimmed().isEmpty()) {
            // Written into the shared row, because the grid cells and the price lookup below read
            // them from there.
            riga.TipoColore = tc.left(1);
            riga.CodiceCosto = tc.mid(1, 1);
        }

        // No refusal follows this point, so the grid lines have no gaps.
        ++n;
        // Grid row 0 is not used for order lines, hence n + 1 rows. The grid only grows here.
        if (g.Rows() - 1 < n) g.SetRows(n + 1);
        g.SetTextMatrix(n, Griglia::colRiga, vb::Format(n, u"00"_s).trimmed());
        // The code as the order window stores a typed line: trimmed, so one article has one form.
        g.SetTextMatrix(n, Griglia::colArticolo, codice);
        g.SetTextMatrix(n, Griglia::colDescrizione, art->descrizione);
        g.SetTextMatrix(n, Griglia::colSerie, riga.Serie);
        g.SetTextMatrix(n, Griglia::colColore, colore.trimmed());
        if (riferimento) g.SetTextMatrix(n, Griglia::colSerialColore, riga.Colore);

        // A special-fabrics company sends the serial of a series article in the series.
        std::optional<Articolo> serie;
        if (tipologia == 2 && vb::Val(riga.Serie) > 0) {
            g.SetTextMatrix(n, Griglia::colSerie, u" "_s);
            const double s = vb::Val(riga.Serie);
            // Checked for a whole number in range before the cast, which would be undefined for a
            // larger value.
            if (s == std::floor(s) && s <= std::numeric_limits<qint32>::max()) serie = LeggiArticolo(dbAzienda, qint32(s));
            if (serie) {
                // Both articles share one cell, separated by a carriage return; if the second is
                // not found, the line keeps the first alone.
                g.SetTextMatrix(n, Griglia::colArticolo, codice + u"\r"_s + serie->codice.trimmed());
                g.SetTextMatrix(n, Griglia::colDescrizione,
                                art->descrizione.trimmed() + u"\r"_s + serie->descrizione.trimmed());
            }
        }

        g.SetTextMatrix(n, Griglia::colTipo, riga.TipoColore);
        g.SetTextMatrix(n, Griglia::colCosto, riga.CodiceCosto);
        g.SetTextMatrix(n, Griglia::colQta, TestoQuantita(q.quantita));
        QString unita = q.unita;
        // A blank article unit becomes MT; the whole colour card keeps the unit of its quantity
        // code.
        if (regole.umArticolo && !intero) unita = art->um.trimmed().isEmpty() ? u"MT"_s : art->um.trimmed();
        g.SetTextMatrix(n, Griglia::colUm, unita);

        // Every price comes from the order's sales area, never from the device.
        const ListinoArticolo listino =
            ModuloOrdine::CercaListinoArticolo(stato.AreaOrdineScarico, codice, riga.SerialArticolo, &dbAzienda,
                                               &dbTerminale);
        gListinoArticolo = listino;
        // Captures the checked colour, the final quantity and the price list of the main article;
        // a series article is priced from that same list.
        auto prezzoDi = [&](const QString& articolo) {
            return ModuloOrdine::ElencoPrezziArticolo(dbAzienda, listino.Collezione, listino.Raggr, listino.Divisa,
                                                      listino.UM, articolo, riga.TipoColore, riga.CodiceCosto,
                                                      colore, false, LinguaCliente::Italiano, q.quantita);
        };
        QString prezzo = prezzoDi(codice);
        // A text with a carriage return is more than a single price and stays only for the whole
        // colour card; other lines get eight blanks.
        if (prezzo.contains(u'\r') && !intero) prezzo = QString(8, u' ');
        if (serie) {
            const auto a = ModuloOrdine::LeggiImporto(prezzo);
            const auto b = ModuloOrdine::LeggiImporto(prezzoDi(serie->codice.trimmed()));
            // The price is the sum of both articles. If either amount cannot be read, the cell
            // stays blank rather than showing half a price.
            prezzo = (a && b) ? vb::CStr(*a + *b) : QString(8, u' ');
        }
        g.SetTextMatrix(n, Griglia::colPrezzo, prezzo);
    }
    finestra.AggiornaGriglia();
    return scartate;
}

}  // namespace scarico
