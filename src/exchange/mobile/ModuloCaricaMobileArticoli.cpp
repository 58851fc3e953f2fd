// The catalogue sections: articles with their colours, alphanumeric colours and series,
// commercial variants and surcharges.
#include "exchange/mobile/ModuloCaricaMobileComune.h"

#include "base/Globals.h"
#include "model/Globals.h"
#include "platform/Vb.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ModuloArchivi {

using namespace sezioni;

namespace {

// Every colour of the company in one pass, each article's in the order of the table's key.
RigheCollegate LeggiColori(dao::Database& azienda) {
    return RigheCollegate(azienda, QStringLiteral("SELECT articolo AS Articolo, colore AS Colore, tipo_colore AS TC, "
                                                  "codi_costo AS CC, des_colore AS Descrizione, serial FROM colori "
                                                  "ORDER BY articolo, colore"));
}

// One article's colour list; without the company database there is none. A colour that cannot be
// written is left out and named; the others follow.
void ScriviColori(int n, bool aziendaAperta, const RigheCollegate& colori, const QString& articolo) {
    // Returns before the opening tag, so the article has no Colori element at all, whereas an
    // article without colours in an open database gets an empty one.
    if (!aziendaAperta) return;
    ScriviRigaXML(n, QStringLiteral("<Colori>"));
    // Kept across the loop: once a colour such as "AB/12" sets "AB", the colours after it in the
    // same article carry that series until another code with a slash changes it.
    QString serie;
    for (const Riga& rs : colori.Di(articolo)) {
        ++ContatoreColori;
        // Declared outside the try so that the report can name the colour; it is empty if reading
        // the name is what failed.
        QString nome;
        try {
            nome = TN(rs, QStringLiteral("Colore"));
            QString barcode;
            const QVariant serialColore = rs.value(QStringLiteral("serial"));
            const QString serialTesto = vb::Trim(TestoValore(serialColore));
            // A colour with a positive serial uses it as its barcode: serial 57 with a length
            // setting of 6 gives "000057".
            if (!dao::isNull(serialColore) && vb::Val(serialTesto) > 0) {
                barcode = RiempiZeri(serialTesto, gLungBarcodeColore);
            } else {
                // Without a usable serial, the running count stands in and a "B" takes the place
                // of the first character, setting it apart from real serials: count 12 at length 6
                // goes from "000012" to "B00012".
                barcode = RiempiZeri(QString::number(ContatoreColori), gLungBarcodeColore);
                barcode = barcode.isEmpty() ? QStringLiteral("B") : QStringLiteral("B") + barcode.mid(1);
            }
            const QString codice = T(rs, QStringLiteral("Colore"));
            const QString descrizione = T(rs, QStringLiteral("Descrizione"));
            QString tipo = TN(rs, QStringLiteral("TC"));
            QString costo = TN(rs, QStringLiteral("CC"));
            // An empty type or cost becomes a single blank, so CodiceVariante receives at least
            // one character for both.
            if (tipo.isEmpty()) tipo = QStringLiteral(" ");
            if (costo.isEmpty()) costo = QStringLiteral(" ");
            // The search starts at the second character, so a code that begins with its only
            // slash, such as "/12", leaves the series as it was.
            if (vb::InStr(2, codice, QStringLiteral("/")) > 0) serie = codice.left(codice.indexOf(QLatin1Char('/')));
            // Comes after the series has been updated, so even a code that gets no row can set the
            // series for those that follow.
            if (!Presente(codice)) continue;
            QString riga = QStringLiteral("<Colore BarCode=\"") + XmlTesto(barcode) + QStringLiteral("\" Codice='") +
                           XmlTesto(codice) + QStringLiteral("' Descrizione='") + XmlEscape(descrizione) +
                           QStringLiteral("' VarComm='") + XmlTesto(CodiceVariante(tipo, costo)) + QLatin1Char('\'');
            if (gParametriGenerali.CntSerieArticolo && Presente(serie))
                riga += QStringLiteral(" Serie='") + XmlTesto(serie) + QLatin1Char('\'');
            // The row is built whole and written in one go as the last step, so a value that
            // throws leaves no broken element behind.
            ScriviRigaXML(n, riga + QStringLiteral("/>"));
        } catch (const std::exception& e) {
            RigaNonScritta(QStringLiteral("ScriviColoriXML"),
                           QStringLiteral("Articolo ") + vb::Trim(articolo) + QStringLiteral(", colore ") + nome, e);
        }
    }
    ScriviRigaXML(n, QStringLiteral("</Colori>"));
}

// The composition from the six shares and materials, largest share first.
QString Composizione(const std::vector<std::pair<int, QString>>& coppieLette) {
    // Works on a copy, as the caller's list is const. The stable sort keeps equal shares in the
    // order of their columns. Shares of 40 "CO" and 60 "WO" come out as " 60% WO 40% CO", with a
    // leading blank.
    std::vector<std::pair<int, QString>> coppie = coppieLette;
    std::stable_sort(coppie.begin(), coppie.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    auto testoQuota = [](int quota) {
        // Zero and negative shares give empty text, which the loop below takes as a sign to drop
        // the material as well.
        if (quota <= 0) return QString();
        QString t = QString::number(quota) + QLatin1Char('%');
        // A one-digit share gets a trailing blank so that it is as wide as a two-digit one: "5% "
        // beside "40%".
        if (t.size() == 2) t += QLatin1Char(' ');
        return t;
    };
    // front() needs at least one pair; ScriviArticoliXML passes six. A first share of exactly 100
    // ends the text there, without the leading blank, and any other material is ignored.
    if (coppie.front().first == 100) return testoQuota(100) + QLatin1Char(' ') + coppie.front().second;
    QString out;
    for (const auto& [quota, materiale] : coppie) {
        const QString t = testoQuota(quota);
        if (!t.isEmpty()) out += QLatin1Char(' ') + t + QLatin1Char(' ') + materiale;
    }
    return out;
}

// Makes one mark per value to bind: 3 gives "?,?,?". Zero gives empty text, so the IN list is
// empty too.
QString Segnaposti(int quanti) {
    QStringList s;
    for (int i = 0; i < quanti; ++i) s << QStringLiteral("?");
    return s.join(QLatin1Char(','));
}

}  // namespace

// Reads all colours of the company once, then goes through the articles of the chosen collections
// and nests each one's colours inside it. Articles come from the copy passed as sorgente, colours
// from the company database opened here.
void ScriviArticoliXML(int n, dao::Database& sorgente, const ElencoCollezioni& collezioni, const QString& azienda,
                       bool multiAzienda, QLabel& etichetta) {
    dao::Database dbAzienda = ApriAzienda(azienda, true);
    const bool aziendaAperta = dbAzienda.isOpen();
    // Read ahead of the section so that writing an article needs no query of its own for colours.
    // An unopened database is tolerated, as ScriviColori then returns at once.
    const RigheCollegate colori = LeggiColori(dbAzienda);
    QVariantList parametri;
    for (const QString& c : collezioni) parametri << c;
    EseguiSezione(
        n, etichetta, {QStringLiteral("Articoli"), QStringLiteral("ARTICOLI : ")},
        [&] {
            // A failed colour read is reported but does not stop the section: the articles are
            // still written. It is tested only when the database is open, since otherwise no
            // colours are expected.
            if (aziendaAperta && !colori.Letta())
                RigaNonScritta(QStringLiteral("ScriviColoriXML"), QStringLiteral("Elenco dei colori"),
                               dao::Error(0, colori.Errore()));
            Aperto(sorgente);
            // DISTINCT matters because an article listed in several of the chosen collections
            // would otherwise come out once for each. The inner join drops listing rows whose
            // serial has no article.
            QString sql = QStringLiteral(
                "SELECT DISTINCT l.serial AS Serial, a.articolo AS Codice, a.descrizione AS Descrizione1, "
                "a.descrizione2 AS Descrizione2, a.peso AS Peso, a.peso2 AS Peso2, a.peso_oz AS PesoOz, "
                "a.altezza AS Altezza, a.altezza2 AS Altezza2, a.altezza_yd AS AltezzaYD, "
                "a.perc1 AS Perc1, a.perc2 AS Perc2, a.perc3 AS Perc3, a.perc4 AS Perc4, a.perc5 AS Perc5, "
                "a.perc6 AS Perc6, a.comp1 AS Comp1, a.comp2 AS Comp2, a.comp3 AS Comp3, a.comp4 AS Comp4, "
                "a.comp5 AS Comp5, a.comp6 AS Comp6, a.Cat_Merc AS CatMerc, a.titolo AS Titolo, "
                "a.TaglioMinimo AS MinProd, a.SerialEsteso AS SerialEsteso "
                "FROM articoli_in_listino AS l INNER JOIN articoli AS a ON l.serial = a.serial "
                "WHERE l.cod_list IN (%1)");
            // Only the marks are put into the text; the collection codes are bound as values, so
            // their number must match the number of marks.
            return sorgente.openRecordset(sql.arg(Segnaposti(parametri.size())), parametri,
                                          dao::RecordsetType::Snapshot);
        },
        [&](dao::Recordset& rs) {
            // Every value first, so a failing article leaves nothing of itself.
            const int lunghezza = Lunghezza(gLungBarcodeArticolo);
            QString b = T(rs, QStringLiteral("Serial"));
            // With a barcode longer than seven characters the extended serial is preferred; when
            // it is null or empty the plain serial stays.
            if (lunghezza > 7) {
                const QVariant esteso = rs.value(QStringLiteral("SerialEsteso"));
                if (!dao::isNull(esteso) && !TestoValore(esteso).isEmpty()) b = TestoValore(esteso);
            }
            // Added before the padding, so the company code ends up in the last two places: serial
            // 1234 of company "02" at length 7 gives "0123402". This keeps equal serials of two
            // companies apart.
            if (multiAzienda) b += azienda;
            const QString barcode = RiempiZeri(b, gLungBarcodeArticolo);
            const QString codice = T(rs, QStringLiteral("Codice"));
            const QString descrizione1 = T(rs, QStringLiteral("Descrizione1"));
            const QString descrizione2 = T(rs, QStringLiteral("Descrizione2"));
            QString peso = T(rs, QStringLiteral("Peso"));
            const QString peso2 = T(rs, QStringLiteral("Peso2"));
            // This is a comparison of text, not of numbers: empty text and "0" add nothing, while
            // "250" after a weight of "200" gives "200/250".
            if (QString::compare(peso2, QStringLiteral("0")) > 0) peso += QLatin1Char('/') + peso2;
            const QString pesoOz = T(rs, QStringLiteral("PesoOz"));
            QString altezza = T(rs, QStringLiteral("Altezza"));
            const QString altezza2 = T(rs, QStringLiteral("Altezza2"));
            // Here the only test is for empty text: heights "145" and "150" give "145/150".
            if (!altezza2.isEmpty()) altezza += QLatin1Char('/') + altezza2;
            const QString altezzaYd = T(rs, QStringLiteral("AltezzaYD"));
            std::vector<std::pair<int, QString>> coppie;
            for (int i = 1; i <= 6; ++i) {
                // The column names are built from the index, so the Perc and Comp aliases of the
                // query must keep their numbers 1 to 6. An empty share counts as 0 and is dropped
                // by Composizione.
                const int quota = vb::CInt(vb::Val(T(rs, QStringLiteral("Perc%1").arg(i))));
                coppie.emplace_back(quota, T(rs, QStringLiteral("Comp%1").arg(i)));
            }
            const QString composizione = Composizione(coppie);
            const QString categoria = TN(rs, QStringLiteral("CatMerc"));
            QString titolo;
            if (!dao::isNull(rs.value(QStringLiteral("Titolo")))) {
                const QString t = T(rs, QStringLiteral("Titolo"));
                // A title equal to the number 1 is treated as no title and goes out empty; any
                // other text, numeric or not, is kept.
                const bool uno = vb::IsNumeric(t) && vb::CDbl(t) == 1.0;
                if (!uno) titolo = t;
            }
            QString minProd;
            const QVariant minimo = rs.value(QStringLiteral("MinProd"));
            // The test looks at the value formatted as a whole number, but what is written is the
            // value as stored.
            if (!dao::isNull(minimo) && Presente(vb::Format(TestoValore(minimo), QStringLiteral("0"))))
                minProd = TestoValore(minimo);

            ScriviRigaXML(n, QStringLiteral("<Articolo BarCode=\"") + XmlTesto(barcode) + QStringLiteral("\">"));
            Elemento(n, QStringLiteral("Codice"), XmlTesto(codice));
            Elemento(n, QStringLiteral("Descrizione1"), XmlEscape(descrizione1));
            Elemento(n, QStringLiteral("Descrizione2"), XmlEscape(descrizione2));
            Elemento(n, QStringLiteral("PesoGr"), XmlEscape(peso));
            Elemento(n, QStringLiteral("PesoOz"), XmlEscape(pesoOz));
            Elemento(n, QStringLiteral("AltezzaCm"), XmlEscape(altezza));
            Elemento(n, QStringLiteral("AltezzaIn"), XmlEscape(altezzaYd));
            Elemento(n, QStringLiteral("Composizione"), XmlEscape(composizione));
            Elemento(n, QStringLiteral("CategoriaMerceologica"), XmlTesto(categoria));
            Elemento(n, QStringLiteral("Titolo"), XmlEscape(titolo));
            Elemento(n, QStringLiteral("MinProd"), XmlTesto(minProd));
            // The article code is the key under which RigheCollegate finds the colours, so it must
            // agree with the articolo column of LeggiColori.
            ScriviColori(n, aziendaAperta, colori, codice);
            ScriviRigaXML(n, QStringLiteral("</Articolo>"));
        });
}

// Opens the company database anew at each call, which is costly inside a loop. Opening and query
// share one try, so the caller cannot tell a failure from a missing article.
QString CercaCodiceArticolo(const QString& azienda, qint64 serial) {
    try {
        dao::Database db = ApriAzienda(azienda, true);
        Aperto(db);
        return vb::Trim(TestoValore(
            db.scalar(QStringLiteral("SELECT articolo AS Codice FROM articoli WHERE serial = ?"), {serial})));
    } catch (const std::exception&) {
        return QString();
    }
}

namespace {
// Colours and series share one table and are told apart by their serial: below 800000 a colour,
// above it a series. The flag picks that side together with the element names, the label text and
// the barcode length, which have to change together.
void ScriviAlfanumerici(int n, dao::Database& sorgente, QLabel& etichetta, bool serie) {
    const QString elemento = serie ? QStringLiteral("SerieAlfanumeriche") : QStringLiteral("ColoriAlfanumerici");
    const QString voce = serie ? QStringLiteral("SerieAlfanumerica") : QStringLiteral("ColoreAlfanumerico");
    const QString& lunghezza = serie ? gLungBarcodeSerie : gLungBarcodeColore;
    EseguiSezione(
        n, etichetta,
        {elemento, serie ? QStringLiteral("SERIE ALFANUM : ") : QStringLiteral("COLORIALFANUM : ")},
        [&] {
            Aperto(sorgente);
            // The placeholder receives the comparison sign, which cannot be bound as a value; it
            // comes from the flag, not from data.
            return sorgente.openRecordset(
                QStringLiteral("SELECT Colore AS Colore, des_colore AS Descrizione, Serial AS Serial "
                               "FROM colorialfanumerici WHERE Serial %1 800000")
                    .arg(serie ? QStringLiteral(">") : QStringLiteral("<")),
                {}, dao::RecordsetType::Snapshot);
        },
        [&](dao::Recordset& rs) {
            const QString barcode = RiempiZeri(T(rs, QStringLiteral("Serial")), lunghezza);
            const QString codice = T(rs, QStringLiteral("Colore"));
            const QString descrizione = TN(rs, QStringLiteral("Descrizione"));
            ScriviRigaXML(n, QLatin1Char('<') + voce + QStringLiteral(" BarCode=\"") + XmlTesto(barcode) +
                                 QStringLiteral("\" Codice=\"") + XmlEscape(codice) + QStringLiteral("\" Descrizione=\"") +
                                 XmlEscape(descrizione) + QStringLiteral("\" />"));
        });
}
}  // namespace

// The collections are left unnamed because this table is read whole, without a filter by
// collection; the parameter keeps the signature in line with the other sections.
void ScriviColoriAlfanumericiXML(int n, dao::Database& sorgente, const ElencoCollezioni&, QLabel& etichetta) {
    ScriviAlfanumerici(n, sorgente, etichetta, false);
}

void ScriviSerieAlfanumericheXML(int n, dao::Database& sorgente, const ElencoCollezioni&, QLabel& etichetta) {
    ScriviAlfanumerici(n, sorgente, etichetta, true);
}

namespace {
// Variants and surcharges come from the same table. Each section reads all of it and
// CodiceCarattere tells it which rows to skip.
dao::Recordset ApriCodiciCosto(dao::Database& sorgente) {
    Aperto(sorgente);
    return sorgente.openRecordset(
        QStringLiteral("SELECT Codice, Costo_ita, Costo_ing, Costo_ted, Costo_fra, Costo_spa, xmlCodiceMagg, rangeDa, "
                       "rangeA FROM codicicosto"),
        {}, dao::RecordsetType::Snapshot);
}

// The code as stored, which must be there; its first character's ANSI code decides the section.
int CodiceCarattere(const dao::Recordset& rs, QString& codice) {
    // A null or blank code throws instead of returning, because there would be no first character
    // to decide by.
    const QVariant v = rs.value(QStringLiteral("Codice"));
    if (dao::isNull(v)) throw UsoNull(QStringLiteral("Codice"));
    const QString grezzo = TestoValore(v);
    codice = vb::Trim(grezzo);
    if (grezzo.isEmpty() || codice.isEmpty()) throw dao::Error(5, QStringLiteral("Codice di costo vuoto"));
    // Taken from the untrimmed text, while codice is returned trimmed: a code stored as " a"
    // counts as a blank, 32, and so falls among the variants.
    return vb::Asc(grezzo);
}

void Descrizioni(int n, const QString& ita, const QString& ing, const QString& ted, const QString& fra,
                 const QString& spa) {
    Elemento(n, QStringLiteral("Descrizione"), XmlTesto(ita));
    Elemento(n, QStringLiteral("DescrizioneIng"), XmlTesto(ing));
    Elemento(n, QStringLiteral("DescrizioneTed"), XmlTesto(ted));
    Elemento(n, QStringLiteral("DescrizioneFra"), XmlTesto(fra));
    Elemento(n, QStringLiteral("DescrizioneSpa"), XmlTesto(spa));
}
}  // namespace

// Each accepted cost code yields four variants that share its descriptions and differ in the
// leading letter.
void ScriviVariantiCommercialiXML(int n, dao::Database& sorgente, const ElencoCollezioni&, QLabel& etichetta) {
    EseguiSezione(
        n, etichetta, {QStringLiteral("VariantiCommerciali"), QStringLiteral("VARIANTI COMM : ")},
        [&] { return ApriCodiciCosto(sorgente); },
        [&](dao::Recordset& rs) {
            QString codice;
            // "Z" is 90, so capitals and digits stay here, while lower-case letters, from 97, are
            // left to ScriviMaggiorazioniXML. The two tests are exact opposites: changing one
            // without the other would lose or repeat rows.
            if (CodiceCarattere(rs, codice) >= 91) return;
            // All five texts are read before the first element is written, so a failing read
            // leaves none of the four variants behind.
            const QString ita = T(rs, QStringLiteral("Costo_ita")), ing = T(rs, QStringLiteral("Costo_ing")),
                          ted = T(rs, QStringLiteral("Costo_ted")), fra = T(rs, QStringLiteral("Costo_fra")),
                          spa = T(rs, QStringLiteral("Costo_spa"));
            // Cost code "A" gives the codes "TA", "CA", "FA" and "NA".
            for (const QChar tipo : QStringLiteral("TCFN")) {
                ScriviRigaXML(n, QStringLiteral("<VarianteCommerciale Codice=\"") + XmlEscape(QString(tipo) + codice) +
                                     QStringLiteral("\">"));
                Descrizioni(n, ita, ing, ted, fra, spa);
                ScriviRigaXML(n, QStringLiteral("</VarianteCommerciale>"));
            }
        });
}

void ScriviMaggiorazioniXML(int n, dao::Database& sorgente, const ElencoCollezioni&, QLabel& etichetta) {
    EseguiSezione(
        n, etichetta, {QStringLiteral("Maggiorazioni"), QStringLiteral("MAGGIORAZIONI : ")},
        [&] { return ApriCodiciCosto(sorgente); },
        [&](dao::Recordset& rs) {
            QString codiceCosto;
            if (CodiceCarattere(rs, codiceCosto) <= 90) return;
            QString codice = TN(rs, QStringLiteral("xmlCodiceMagg"));
            // Without a code of its own, the surcharge is numbered from its character: "a" is 97
            // and gives "7", and the lowest one accepted, 91, gives "1".
            if (codice.isEmpty()) codice = QString::number(vb::Asc(codiceCosto) - 90);
            const QString da = TN(rs, QStringLiteral("rangeDa"));
            const QString a = TN(rs, QStringLiteral("rangeA"));
            QString ita = T(rs, QStringLiteral("Costo_ita"));
            QString ing = T(rs, QStringLiteral("Costo_ing"));
            // Differing texts are joined without a separator and the English element goes out
            // empty: "ORLO" and "HEM" give "ORLOHEM". Equal texts stay in both elements.
            if (ita != ing) {
                ita += ing;
                ing.clear();
            }
            const QString ted = T(rs, QStringLiteral("Costo_ted")), fra = T(rs, QStringLiteral("Costo_fra")),
                          spa = T(rs, QStringLiteral("Costo_spa"));
            ScriviRigaXML(n, QStringLiteral("<Maggiorazione Codice=\"") + XmlTesto(codice) + QStringLiteral("\">"));
            // One end is enough for a range. A missing start becomes "1" and a missing end stays
            // empty: only an end of "50" gives From "1" and To "50".
            if (!da.isEmpty() || !a.isEmpty())
                ScriviRigaXML(n, QStringLiteral("<Range To=\"") + XmlTesto(a) + QStringLiteral("\" From=\"") +
                                     XmlTesto(da.isEmpty() ? QStringLiteral("1") : da) + QStringLiteral("\"/>"));
            Descrizioni(n, ita, ing, ted, fra, spa);
            ScriviRigaXML(n, QStringLiteral("</Maggiorazione>"));
        });
}

}  // namespace ModuloArchivi
