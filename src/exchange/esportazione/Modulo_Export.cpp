/*
 * Exports the active fair's orders from the company database, either as four fixed-width exp*.dat
 * files or as three "|"-separated text files attached to a mail. Both writers build their texts in
 * memory, then create a work folder and return an Esportazione holding the folder, the files, the
 * keys of the rows written and the mark to set. Nothing is marked as transferred while writing:
 * MarcaTrasferite does that from those keys, and Elimina then removes the folder.
 * InviaOrdiniPerEmail runs the whole mail sequence, while EsportaTracciati leaves marking and
 * clean-up to its caller. Null row marks are set to "0" before reading, and the later marking
 * relies on that.
 */
#include "exchange/esportazione/Modulo_Export.h"

#include "base/FileINI.h"
#include "base/Traduzione.h"
#include "base/Globals.h"
#include "base/Motivo.h"
#include "base/Msg.h"
#include "exchange/esportazione/CMailTo.h"
#include "exchange/esportazione/FileINI_Email.h"
#include "model/CORVEL.h"
#include "model/Ditta.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Clock.h"
#include "platform/Codec1252.h"
#include "platform/Paths.h"
#include "platform/ProfileIni.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/WholeFile.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"
#include "setup/frmParametriCommerciale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace Modulo_Export {

// Taken from the settings form so that the key read here and the one declared there cannot drift
// apart.
const char* const kChiaveDominioCommerciale = frmParametriCommerciale::kChiaveDominioCommerciale;
const char* const kChiaveDestinatarioTest = frmParametriCommerciale::kChiaveDestinatarioTest;

namespace {

const QString kModulo = u"Modulo_Export"_s;

// A value that does not fit: the export stops and names the order.
struct NonEntra {
    QString testo;
};

// Characters the code page lacks become "?" one for one, so every width counts what is written.
QString Ansi(const QString& testo) {
    QString out;
    out.reserve(testo.size());
    // Walking code points instead of UTF-16 units makes a surrogate pair one character: an emoji,
    // two QChars long, becomes a single "?".
    for (const char32_t cp : testo.toUcs4()) {
        const int b = platform::Codec1252::encodeChar(cp);
        out += b < 0 ? QChar(u'?') : platform::Codec1252::decodeByte(static_cast<unsigned char>(b));
    }
    return out;
}

// Returns exactly larghezza characters: with width 4, "AB" becomes "AB  " and "ABCDE" becomes
// "ABCD". The conversion comes first, because replacing a surrogate pair after the cut would
// change the length.
QString Campo(const QString& testo, int larghezza) {
    return Ansi(testo).left(larghezza).leftJustified(larghezza, u' ');
}

// Null reads as empty text, so in a fixed-width field it comes out as blanks.
QString Testo(const QVariant& v) {
    return dao::isNull(v) ? QString() : v.toString();
}

// Fair 7 gives "007". The cut holds the suffix at three characters, since it sits inside
// fixed-width lines.
QString CodiceFiera(int fiera) {
    return vb::Format(fiera, u"000"_s).left(3);
}

// Error numbers of the mailed export's box, as the engine numbers its errors.
constexpr int kNomeFileNonValido = 52;
constexpr int kAccessoNegato = 75;
constexpr int kPercorsoNonTrovato = 76;
constexpr int kNessunRecordCorrente = 3021;

// Each path of the text (two separators or more) cut to its last name.
QString SenzaCartelle(QString testo) {
    // An optional drive letter, a separator, one or more folder names and then the captured last
    // name: "C:\dati\tmp\exp1.dat" becomes "exp1.dat". A name with a single separator, such as
    // "\tmp", does not match and stays as it is.
    static const QRegularExpression percorso(uR"((?:[A-Za-z]:)?[\\/](?:[^\s'"\\/]+[\\/])+([^\s'"\\/:]*))"_s);
    return testo.replace(percorso, u"\\1"_s);
}

// A work folder of this export's own inside the data folder's "tmp".
std::optional<QString> NuovaCartella(const QString& prefisso, QString* errore) {
    const QString tmp = platform::Paths::toHost(gPercorsoDati + u"\\tmp"_s);
    if (!QDir().mkpath(tmp)) {
        frame::Log(kModulo, u"NuovaCartella"_s, u"Impossibile creare la cartella di lavoro "_s + tmp);
        *errore = CartellaDiLavoroNonCreata(tmp);
        return std::nullopt;
    }
    // The X's are replaced by random characters, so two exports under the same prefix get
    // different folders.
    QTemporaryDir d(tmp + u'/' + prefisso + u"-XXXXXX"_s);
    if (!d.isValid()) {
        frame::Log(kModulo, u"NuovaCartella"_s, u"Impossibile creare la cartella di lavoro in "_s + tmp);
        *errore = CartellaDiLavoroNonCreata(tmp);
        return std::nullopt;
    }
    // Without this the folder would vanish when d goes out of scope, before a file is written into
    // it. From here on Elimina has to remove it.
    d.setAutoRemove(false);
    return d.path();
}

// Puts the whole text on disk as code page 1252, one byte per character. On failure the log gets
// the full path and the system's reason, while *errore gets the text meant for the user; errore
// must not be null.
bool ScriviFile(const QString& percorso, const QString& contenuto, QString* errore) {
    QString perche;
    if (!platform::WriteWholeFile(percorso, platform::Codec1252::encode(contenuto), &perche)) {
        frame::Log(kModulo, u"ScriviFile"_s, u"Impossibile scrivere il file "_s + percorso + u": "_s + perche);
        *errore = FileNonScritto(percorso);
        return false;
    }
    return true;
}

// The condition of a mode on the row's mark, and the agents it asks for, as SQL on aliases r, t.
struct Condizione {
    // Its "?" marks are filled from parametri in order. The queries put the fair's code before
    // this condition, so that code is bound first.
    QString sql;
    QVariantList parametri;
};

// Two agents give "t.CodiceAgente IN (?, ?)" with both codes as bound values, so quotes in a code
// cannot disturb the SQL.
Condizione CondizioneAgenti(const Selezione& agenti) {
    Condizione c;
    QStringList segni;
    for (const QString& a : agenti) {
        segni << u"?"_s;
        c.parametri << a;
    }
    // An empty choice chooses nobody.
    c.sql = segni.isEmpty() ? u"0 = 1"_s : u"t.CodiceAgente IN ("_s + segni.join(u", "_s) + u")"_s;
    return c;
}

// In SQL, Null NOT IN (...) is not true, so a row with a Null mark would silently drop out.
// AzzeraMarcheNulle therefore has to run before a query that uses this.
const QString kNonTrasferite = u"r.DaTrasferire NOT IN ('1', '2')"_s;

// Fields are told apart by position alone: an empty string in the list still takes its place
// between two bars, and there is no bar after the last value.
QString Riga(const QStringList& valori) {
    return valori.join(u'|') + u"\r\n"_s;
}

// "|", CR and LF inside a mailed value would break its line: they become blanks.
QString Pulito(const QString& valore) {
    QString v = valore;
    for (QChar& c : v)
        if (c == u'|' || c == u'\r' || c == u'\n') c = u' ';
    return v;
}

// A column the upgrade adds may be missing from an old database: it reads as Null.
QVariant Col(const dao::Recordset& rs, const QString& nome) {
    return rs.fieldIndex(nome) < 0 ? QVariant() : rs.value(nome);
}

QString Serie(const QVariant& v) {
    return Testo(v).trimmed();
}

}  // namespace

// Series "A " and number "12" give "KEY_A00012". In "SELEZIONE" mode the Selezione must hold keys
// in this form, because EsportaTracciati compares them with the keys it builds here.
QString ChiaveOrdine(const QString& serie, const QString& numero) {
    return u"KEY_"_s + serie.trimmed() + vb::Format(numero.trimmed(), u"00000"_s);
}

// 42 gives "00042"; a negative number or one above 99999 gives no value, because it would widen
// the five-digit field.
std::optional<QString> CampoNumero(int numero) {
    if (numero < 0 || numero > 99999) return std::nullopt;
    return vb::Format(numero, u"00000"_s);
}

// Produces five characters with one decimal: 12.5 becomes "12,5" and then "012,5". 1000 would
// become "1000,0", six characters, and is refused, as is -1 ("-001,0"). A Null quantity is not
// refused.
std::optional<QString> CampoQuantita(const QVariant& qta) {
    vb::LocaleScope italiano(vb::Locale::italian());
    QString t = dao::isNull(qta) ? QString() : vb::CStr(qta.toDouble()).trimmed();
    // The cut comes before the formatting, so surplus decimals are dropped rather than rounded up:
    // 999.96 is cut to "999,9" and still fits, where rounding would give "1000,0".
    t = t.left(5);
    t.replace(u'.', u',');
    if (const std::optional<double> numero = vb::NumberOf(t)) {
        const QString f = vb::Format(*numero, u"000.0"_s);
        if (f.size() > 5) return std::nullopt;
        t = f;
    }
    return Campo(t, 5);
}

// Turns the price text into eleven characters, zero-filled on the left. "1234,567" is formatted as
// "01234,57" and leaves as "00001234,57"; an empty price leaves as "00000000,00".
std::optional<QString> CampoPrezzo(const QString& prezzo) {
    vb::LocaleScope italiano(vb::Locale::italian());
    const QString intero = prezzo.trimmed();
    // The full text is checked before the cut to eight characters below, which could otherwise
    // turn a price that is too long into a smaller one that looks valid. 100000 formats as
    // "100000,00", nine characters, and is refused; so is text that is not a number.
    if (!intero.isEmpty()) {
        const std::optional<double> numero = vb::NumberOf(intero);
        if (!numero || vb::Format(*numero, u"00000.00"_s).size() > 8) return std::nullopt;
    }
    QString s = prezzo.left(8).leftJustified(8, u' ');
    if (const std::optional<double> numero = vb::NumberOf(s))
        s = vb::Format(*numero, u"00000.00"_s).rightJustified(8, u' ').left(8);
    int separatore = -1;
    // Finds the last separator, whichever sign it is, and turns blanks into zeros so that the
    // field has no gaps.
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'.' || s[i] == u',') separatore = i;
        if (s[i] == u' ') s[i] = u'0';
    }
    // Both results are eleven long: eight characters plus ",00", or "000" plus eight characters in
    // which the separator is written as a comma.
    if (separatore < 0) return Campo(s + u",00"_s, 11);
    return Campo(u"000"_s + s.left(separatore) + u',' + s.mid(separatore + 1), 11);
}

QString PercorsoDbAzienda() {
    return platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(gAziendaCorrente.trimmed()));
}

// Counts rows, not orders. Unlike the two writers it reports a missing database by throwing
// dao::Error, so the caller has to catch. Although it is a count it also writes, because Null
// marks are reset first.
int ContaRigheDaTrasferire() {
    const QString p = PercorsoDbAzienda();
    if (!QFileInfo::exists(p)) throw dao::Error(dao::errCantFindFile, u"database non trovato: "_s + p);
    AzzeraMarcheNulle(p);
    // With no active fair the query still runs, bound to the code -1.
    const auto fiera = model::FieraAttiva();
    return dao::Database::open(p, {.readOnly = true})
        .scalar(u"SELECT count(*) FROM RigheOrdiniFiera r INNER JOIN TestateOrdiniFiera t"
                " ON r.Manifestazione = t.Manifestazione AND r.Serie = t.Serie AND r.Numero = t.Numero"
                " WHERE r.Manifestazione = ? AND "_s + kNonTrasferite,
                {fiera ? fiera->codice : -1})
        .toInt();
}

// Works on the whole table, not just the active fair, and needs a writable database. After it has
// run, a Null mark means that the row was saved again later, which is what MarcaTrasferite tests
// for.
void AzzeraMarcheNulle(const QString& percorso) {
    dao::Database db = dao::Database::open(percorso);
    db.execute(u"UPDATE RigheOrdiniFiera SET DaTrasferire = '0' WHERE DaTrasferire IS NULL"_s);
}

// Reads customers, order headers and rows in three passes, and touches the disk only once all four
// texts are complete. riuscita is set at the very end; on an error after reading has begun, righe
// is emptied so that the caller has no rows to mark.
Esportazione EsportaTracciati(const QString& modo, const Selezione& selezione) {
    Esportazione e;
    // MarcaTrasferite writes this mark on the exported rows: "2" for an export by agent, "1" for
    // the other modes.
    e.marca = modo == u"SELEZIONEPERAGENTE"_s ? u"2"_s : u"1"_s;
    const auto fiera = model::FieraAttiva();
    if (!fiera) {
        e.errore = u"Nessuna manifestazione attiva"_s;
        return e;
    }
    const int codiceFiera = fiera->codice;
    const QString fc = CodiceFiera(codiceFiera);
    // Must come before gParametriGenerali is read below, because it loads the settings of this
    // fair and company.
    ModuleMain::CaricaParametriGenerali(codiceFiera, gAziendaCorrente);
    const bool dravin = model::DittaCorrente(u"DRAVIN"_s);
    const bool serieNelColore = gParametriGenerali.CntSerieArticolo;
    e.percorsoDb = PercorsoDbAzienda();
    if (!QFileInfo::exists(e.percorsoDb)) {
        e.errore = DatabaseNonTrovato(e.percorsoDb);
        return e;
    }

    // Per mode: the customers' condition, the orders' and rows' condition.
    Condizione clienti, righe;
    const bool perAgente = modo == u"SELEZIONEPERAGENTE"_s;
    const bool selezionati = modo == u"SELEZIONE"_s;
    if (modo == u"TUTTO"_s) {
        // Rows already marked "1" go out again in this mode; those marked "2" stay out.
        clienti.sql = righe.sql = u"r.DaTrasferire <> '2'"_s;
    } else if (perAgente) {
        const Condizione agenti = CondizioneAgenti(selezione);
        // The two conditions differ here: rows marked "1" do not bring in a customer, while orders
        // and rows are chosen by agent alone, whatever their mark.
        clienti.sql = u"r.DaTrasferire <> '1' AND "_s + agenti.sql;
        clienti.parametri = agenti.parametri;
        righe = agenti;
    } else {
        // Serves "SELEZIONE" and also any mode text not named above.
        clienti.sql = righe.sql = kNonTrasferite;
    }
    // Narrows "SELEZIONE" to the chosen orders, in code rather than in SQL. The header and row
    // passes call it; the customer pass is governed by its SQL condition alone.
    const auto scelto = [&](const QString& serie, const QVariant& numero) {
        return !selezionati || selezione.contains(ChiaveOrdine(serie, Testo(numero)));
    };

    QString esp4, esp1, esp3, esp2;
    try {
        // Has to precede the snapshots: the mark conditions would skip rows whose mark is Null. It
        // opens the database for writing by itself, and the reading below then uses a read-only
        // connection.
        AzzeraMarcheNulle(e.percorsoDb);
        dao::Database db = dao::Database::open(e.percorsoDb, {.readOnly = true});
        const QString join =
            u" FROM TestateOrdiniFiera t INNER JOIN RigheOrdiniFiera r ON r.Manifestazione = t.Manifestazione"
            " AND r.Serie = t.Serie AND r.Numero = t.Numero"_s;
        {
            // The join gives one record per order row, so a customer comes back many times.
            // Customers pass if their Sotconto begins with "n" or their modificato flag is set.
            dao::Recordset rs = db.openRecordset(
                u"SELECT c.*"_s + join + u" INNER JOIN Clienti c ON c.cliente = t.CodiceCliente"
                " WHERE r.Manifestazione = ? AND "_s + clienti.sql +
                    u" AND (c.Sotconto LIKE 'n%' OR c.modificato <> 0) ORDER BY c.cliente"_s,
                QVariantList{codiceFiera} + clienti.parametri, dao::RecordsetType::Snapshot);
            QString ultimo;
            for (; !rs.eof(); rs.moveNext()) {
                const QString codice = Testo(rs[u"cliente"_s]).trimmed();
                // ORDER BY c.cliente puts equal codes next to each other, so comparing with the
                // previous one is enough. The null test lets the first record through.
                if (!ultimo.isNull() && dao::compareText(codice, ultimo) == 0) continue;
                ultimo = codice;
                const auto f = [&](const char* c, int w) { return Campo(Testo(rs[QString::fromLatin1(c)]), w); };
                // Customer, payment, agent, delivery and carrier codes carry the fair's code
                // directly behind them, without a bar: "C12" at fair 7 gives "C12      007". Order
                // lines build their codes the same way, so a change of width here must be repeated
                // there.
                esp4 += f("cliente", 9) + fc + u'|' + f("Attivita", 10) + u'|' + f("Ragione_Sociale1", 30) + u'|' +
                        f("Ragione_Sociale2", 30) + u'|' + f("Indirizzo", 30) + u'|' + f("Cap", 5) + u'|' +
                        f("Localita", 25) + u'|' + f("Provincia", 2) + u'|' + f("Nazione", 15) + u'|' +
                        f("Telefono", 20) + u'|' + f("Pagamento", 4) + fc + u'|' + f("Banca_app1", 30) + u'|' +
                        f("Banca_app2", 30) + u'|' + f("Agente", 5) + fc + u'|' + f("Resa", 4) + fc + u'|' +
                        f("Spedizioniere", 4) + fc + u'|' + f("Lingua", 1) + u'|' + f("Codice_fiscale", 16) +
                        u'|' + f("partita_iva", 11) + u'|' + f("Fax", 20) + u'|' + f("cint", 2) + u"\r\n"_s;
            }
        }
        {
            dao::Recordset rs = db.openRecordset(u"SELECT t.*, r.DaTrasferire AS MarcaRiga"_s + join +
                                                     u" WHERE r.Manifestazione = ? AND "_s + righe.sql +
                                                     u" ORDER BY t.Serie, t.Numero"_s,
                                                 QVariantList{codiceFiera} + righe.parametri,
                                                 dao::RecordsetType::Snapshot);
            QString serie;
            int numero = 0;
            // Needed because the starting values, empty series and number 0, could equal a real
            // first order, which would then be taken for a repeat.
            bool primo = true;
            for (; !rs.eof(); rs.moveNext()) {
                const QString s = Serie(rs[u"Serie"_s]);
                const int n = rs[u"Numero"_s].toInt();
                if (!primo && s == serie && n == numero) continue;
                primo = false;
                serie = s;
                numero = n;
                if (!scelto(s, rs[u"Numero"_s])) continue;
                const auto num = CampoNumero(n);
                // One order that does not fit abandons the whole export, not just that order. No
                // file exists yet at this point, so there is nothing to undo.
                if (!num) throw NonEntra{u"L'ordine %1/%2 non può essere esportato: il numero non sta in 5 cifre."_s.arg(s).arg(n)};
                const auto f = [&](const char* c, int w) { return Campo(Testo(rs[QString::fromLatin1(c)]), w); };
                const QString classe = Testo(rs[u"Classificazione"_s]).trimmed().left(1);
                const QVariant g = Col(rs, u"Gratuito"_s);
                const bool gratuito = !dao::isNull(g) && g.toBool();
                // Mid counts from 1, so characters 3 to 8 of Data are taken. Behind the carrier
                // code, a blank, the class letter and the "1"/"0" flag fill the three places that
                // the fair's code takes after the other codes.
                esp1 += f("Serie", 2) + u'|' + *num + u'|' + f("CodiceCliente", 9) + fc + u'|' +
                        Campo(vb::Mid(Testo(rs[u"Data"_s]), 3, 6), 6) + u'|' + f("CodiceAgente", 5) + fc + u'|' +
                        f("CodicePagamento", 4) + fc + u'|' + f("CodiceSpedizioniere", 4) + u' ' + Campo(classe, 1) +
                        (gratuito ? u'1' : u'0') + u'|' + f("CodiceDestinazione", 1) + u"\r\n"_s;
                // 30 + 30 + 180 makes a note of 240 characters.
                QString nota = Campo(Testo(rs[u"Attenzione1"_s]), 30) + Campo(Testo(rs[u"Attenzione2"_s]), 30) +
                               Campo(Testo(rs[u"Note"_s]).trimmed().left(180), 180);
                // Line breaks are replaced one for one, which keeps the record on one line without
                // changing its width.
                for (QChar& c : nota)
                    if (c == u'\r' || c == u'\n') c = u' ';
                const QString consegna = Testo(Col(rs, u"DataConsegna"_s)).trimmed();
                // The delivery date takes the last eight places of the note: 232 + 8 is again 240.
                // What the note held there is overwritten.
                if (dravin && consegna.size() == 8) nota = nota.left(232) + Ansi(consegna);
                esp3 += f("Serie", 2) + u'|' + *num + u'|' + nota + u"\r\n"_s;
            }
        }
        {
            dao::Recordset rs = db.openRecordset(
                u"SELECT r.*"_s + join + u" WHERE r.Manifestazione = ? AND "_s + righe.sql +
                    u" ORDER BY r.Serie, r.Numero, r.Riga"_s,
                QVariantList{codiceFiera} + righe.parametri, dao::RecordsetType::Snapshot);
            for (; !rs.eof(); rs.moveNext()) {
                const QString s = Serie(rs[u"Serie"_s]);
                const int n = rs[u"Numero"_s].toInt();
                if (!scelto(s, rs[u"Numero"_s])) continue;
                const QString ordine = s + u'/' + QString::number(n);
                const auto num = CampoNumero(n);
                if (!num) throw NonEntra{u"L'ordine %1 non può essere esportato: il numero non sta in 5 cifre."_s.arg(ordine)};
                const auto qta = CampoQuantita(rs[u"Qta"_s]);
                if (!qta)
                    throw NonEntra{u"L'ordine %1 non può essere esportato: la quantità %2 non sta in 5 caratteri."_s.arg(
                        ordine, Testo(rs[u"Qta"_s]))};
                const auto prezzo = CampoPrezzo(Testo(rs[u"Prezzo"_s]));
                if (!prezzo)
                    throw NonEntra{u"L'ordine %1 non può essere esportato: il prezzo %2 non sta in 11 caratteri."_s.arg(
                        ordine, Testo(rs[u"Prezzo"_s]))};
                const QString colore = Testo(rs[u"Colore"_s]);
                const QString serieTipo = Testo(rs[u"SerieTipo"_s]).trimmed();
                QString campoColore = colore;
                // With SerieTipo "12", colour "340" becomes "12/340", and a colour that is already
                // "12/340" stays unchanged. If nothing or a blank follows the prefix, the colour
                // does not count as prefixed and gets it in front. Campo later cuts the result to
                // 12 characters.
                if (serieNelColore && colore.trimmed() != u"T+CC"_s && !dravin && !serieTipo.isEmpty()) {
                    const QString prefisso = serieTipo + u'/';
                    const bool giaPrefissato = colore.startsWith(prefisso) && colore.size() > prefisso.size() &&
                                               colore[prefisso.size()] != u' ';
                    if (!giaPrefissato) campoColore = prefisso + colore.trimmed();
                }
                const auto f = [&](const char* c, int w) { return Campo(Testo(rs[QString::fromLatin1(c)]), w); };
                esp2 += f("Serie", 2) + u'|' + *num + u'|' + f("Articolo", 18) + u'|' + f("TipoColore", 1) +
                        f("CodiceCosto", 1) + u'|' + Campo(campoColore, 12) + u'|' + *qta + u'|' + *prezzo + u'|' +
                        f("SerieTipo", 12) + u'|' + f("Um", 5) + u'|' + f("L_Collezione", 5) + u'|' +
                        f("L_Raggr", 7) + u'|' + f("L_Divisa", 5) + u'|' + f("L_Um", 2) + u"\r\n"_s;
                // Serie is kept untrimmed, as read, because MarcaTrasferite looks the row up by
                // this value. Orders left out by scelto do not reach this line, so they are not
                // marked.
                e.righe << ChiaveRiga{rs[u"Manifestazione"_s].toInt(), Testo(rs[u"Serie"_s]), n, rs[u"Riga"_s].toInt()};
            }
        }
    } catch (const NonEntra& n) {
        e.errore = n.testo;
        e.righe.clear();
        return e;
    } catch (const dao::Error& err) {
        e.errore = OrdiniNonLetti(err);
        e.righe.clear();
        return e;
    }

    const auto cartella = NuovaCartella(u"esportazione"_s, &e.errore);
    if (!cartella) {
        e.righe.clear();
        return e;
    }
    // Set before the first write, so that Elimina can find the folder if a write fails.
    e.cartella = *cartella;
    const std::pair<const char*, const QString*> file[] = {
        {"exp1.dat", &esp1}, {"exp2.dat", &esp2}, {"exp3.dat", &esp3}, {"exp4.dat", &esp4}};
    // Each of the four files is written even when its text is empty. If one fails, the folder goes
    // together with the files already in it.
    for (const auto& [nome, contenuto] : file) {
        const QString p = QDir(e.cartella).filePath(QString::fromLatin1(nome));
        if (!ScriviFile(p, *contenuto, &e.errore)) {
            e.numeroErrore = kAccessoNegato;
            Elimina(e);
            e.righe.clear();
            e.file.clear();
            return e;
        }
        e.file << p;
    }
    e.riuscita = true;
    return e;
}

// The log gets the full path, the returned text just the file name. The placeholder is filled
// after translation, so a translation has to keep "%1".
QString DatabaseNonTrovato(const QString& percorso) {
    frame::Log(kModulo, u"Esporta"_s, u"Database dell'azienda non trovato: "_s + percorso);
    return ModuleMain::TraduciTesto(u"Database dell'azienda non trovato: %1"_s).arg(QFileInfo(percorso).fileName());
}

QString OrdiniNonLetti(const dao::Error& e) {
    return ModuleMain::TraduciTesto(u"gli ordini non si possono leggere: %1"_s)
        .arg(frame::Motivo(kModulo, u"Esporta"_s, e));
}

QString CartellaDiLavoroNonCreata(const QString& cartella) {
    return ModuleMain::TraduciTesto(u"la cartella di lavoro non si puo' creare: %1"_s)
        .arg(frame::Parole(frame::GuastoCartella(cartella)));
}

QString FileNonScritto(const QString& percorso) {
    // Both values go into one arg call: with chained calls, a "%2" inside a file name would be
    // taken for the second placeholder.
    return ModuleMain::TraduciTesto(u"il file %1 non si puo' scrivere: %2"_s)
        .arg(QFileInfo(percorso).fileName(), frame::Parole(frame::GuastoCartella(QFileInfo(percorso).path())));
}

// Runs the updates in one transaction, with the commit after the last one. True means that the
// updates ran, not that each row was still there to be marked. errore may be null.
bool MarcaTrasferite(const Esportazione& e, QString* errore) {
    try {
        dao::Database db = dao::Database::open(e.percorsoDb);
        dao::Transaction tx(db);
        // A row saved again since the export has lost its mark (Null): it was not the row sent.
        for (const ChiaveRiga& r : e.righe)
            db.execute(u"UPDATE RigheOrdiniFiera SET DaTrasferire = ? WHERE Manifestazione = ? AND Serie = ?"
                       " AND Numero = ? AND Riga = ? AND DaTrasferire IS NOT NULL"_s,
                       {e.marca, r.Manifestazione, r.Serie, r.Numero, r.Riga});
        tx.commit();
        return true;
    } catch (const dao::Error& err) {
        const QString motivo = frame::Motivo(kModulo, u"MarcaTrasferite"_s, err);
        if (errore) *errore = motivo;
        return false;
    }
}

void Elimina(const Esportazione& e) {
    // The test is essential: QDir of an empty path means the current directory, and
    // removeRecursively would delete that. An Esportazione that failed before its folder was made
    // arrives here with an empty path.
    if (!e.cartella.isEmpty()) QDir(e.cartella).removeRecursively();
}

// Writes each series character as its decimal code in code page 1252, then the number: "A" and
// "00012" give "6500012". A character outside the page counts as "?", that is 63. Codes have two
// or three digits, so the length varies with the series.
QString CodificaNumeroOrdine(const QString& serie, const QString& numero) {
    QString out;
    for (const QChar c : serie.trimmed()) {
        const int b = platform::Codec1252::encodeChar(c.unicode());
        out += QString::number(b < 0 ? int('?') : b);
    }
    return out + numero.trimmed();
}

// For a customer created at the fair, "1234" becomes "ZZZ1234", and the sixth character is then
// set to 0: "ZZZ1204". Codes shorter than three characters just get the prefix. Customer, header
// and row lines must all pass through here, or they would no longer refer to the same customer.
QString CodiceClienteMail(const QString& codice, bool creatoInFiera) {
    const QString c = codice.trimmed();
    if (!creatoInFiera) return c;
    QString out = u"ZZZ"_s + c;
    if (out.size() >= 6) out[5] = u'0';
    return out;
}

QString DominioCommerciale() {
    return platform::ProfileIni::read(PercorsoImpostazioni(), u"GENERAL"_s,
                                      QString::fromLatin1(kChiaveDominioCommerciale));
}

QString DestinatarioTest() {
    return platform::ProfileIni::read(PercorsoImpostazioni(), u"GENERAL"_s,
                                      QString::fromLatin1(kChiaveDestinatarioTest));
}

// Builds the mailbox name from "palmari" and the company's number. The result is empty if the
// company is not found, its number is "000" or no domain is set, so callers must test for empty
// before sending.
QString DestinatarioCommerciale(const QString& codiceAzienda) {
    QString ditta;
    frame::ProvaMuta([&] {
        if (auto a = gApplicazione->Aziende().Item(codiceAzienda)) ditta = a->Ditta.trimmed();
    });
    const QString dominio = DominioCommerciale().trimmed();
    if (ditta.isEmpty() || ditta == u"000"_s || dominio.isEmpty()) return {};
    return u"palmari"_s + ditta + u'@' + dominio;
}

// Collects rows not yet marked "1" or "2" into customer, header and row texts. Each failure sets
// numeroErrore as well as errore, because InviaOrdiniPerEmail shows both.
Esportazione ScriviFileEmail(const QString& codiceUtente, const QString& ora) {
    Esportazione e;
    e.marca = u"1"_s;
    // The code becomes part of the file names, so separators and dots must not get in.
    // isLetterOrNumber also accepts letters such as "é", hence the extra limit at 127.
    for (const QChar c : codiceUtente)
        if (!c.isLetterOrNumber() || c.unicode() > 127) {
            e.errore = u"Il codice utente palmare \"%1\" non può entrare nel nome di un file: solo lettere e cifre."_s.arg(codiceUtente);
            e.numeroErrore = kNomeFileNonValido;
            return e;
        }
    const auto fiera = model::FieraAttiva();
    if (!fiera) {
        e.errore = u"Nessuna manifestazione attiva"_s;
        e.numeroErrore = kNessunRecordCorrente;
        return e;
    }
    const int codiceFiera = fiera->codice;
    ModuleMain::CaricaParametriGenerali(codiceFiera, gAziendaCorrente);
    const bool serieNelColore = gParametriGenerali.CntSerieArticolo;
    QString ditta;
    frame::ProvaMuta([&] {
        if (auto a = gApplicazione->Aziende().Item(gAziendaCorrente)) ditta = a->Ditta;
    });
    // A test prefix goes in front of the company code in the header lines; the same setting makes
    // InviaOrdiniPerEmail use the test recipient.
    const QString prefisso = gApplicazione->FileINI().AppPrefissoTestDitta.trimmed();
    const QString codiceDitta = prefisso.isEmpty() ? ditta : prefisso + ditta;
    e.percorsoDb = PercorsoDbAzienda();
    if (!QFileInfo::exists(e.percorsoDb)) {
        e.errore = DatabaseNonTrovato(e.percorsoDb);
        e.numeroErrore = dao::errCantFindFile;
        return e;
    }
    // Holds to the end of the function, so quantities are written with a decimal comma: 12.5
    // becomes "12,5". There is no fixed width here, hence none of the size checks of the .dat
    // export.
    vb::LocaleScope italiano(vb::Locale::italian());
    QString clienti, testate, righe;
    int nTestate = 0, nRighe = 0, nClienti = 0;
    try {
        AzzeraMarcheNulle(e.percorsoDb);
        dao::Database db = dao::Database::open(e.percorsoDb, {.readOnly = true});
        struct Cliente {
            bool trovato = false;
            bool nuovo = false;
            QStringList riga;
            QString area;
        };
        // Header and row passes ask for the same customers again and again. Codes that are not
        // found are stored too, with trovato false, so they cost one query each.
        QHash<QString, Cliente> cache;
        // Returns a copy, because a later insert may rehash the table and invalidate a reference
        // into it.
        const auto cliente = [&](const QString& codice) -> Cliente {
            const QString k = codice.trimmed().toCaseFolded();
            auto it = cache.find(k);
            if (it != cache.end()) return *it;
            Cliente c;
            dao::Recordset rs = db.openRecordset(u"SELECT * FROM Clienti WHERE cliente = ?"_s, {codice.trimmed()},
                                                 dao::RecordsetType::Snapshot);
            if (!rs.eof()) {
                c.trovato = true;
                c.nuovo = Testo(rs[u"Sotconto"_s]).startsWith(u'n');
                c.area = Testo(rs[u"area_vend"_s]).trimmed();
                const auto v = [&](const char* n) { return Pulito(Testo(rs[QString::fromLatin1(n)]).trimmed()); };
                // Twelve values in fixed order; the third and eleventh are left empty on purpose
                // of position, since a missing one would shift those behind it.
                c.riga = {v("Ragione_Sociale1"), Pulito(CodiceClienteMail(Testo(rs[u"cliente"_s]), c.nuovo)),
                          QString(), v("Indirizzo"), v("cap"), v("localita"), v("provincia"), v("nazione"),
                          v("Telefono"), v("Fax"), QString(), v("Pagamento")};
            }
            return *cache.insert(k, c);
        };
        const QString join =
            u" FROM TestateOrdiniFiera t INNER JOIN RigheOrdiniFiera r ON r.Manifestazione = t.Manifestazione"
            " AND r.Serie = t.Serie AND r.Numero = t.Numero WHERE r.Manifestazione = ? AND "_s + kNonTrasferite;
        QStringList nuovi;
        {
            dao::Recordset rs = db.openRecordset(u"SELECT t.*"_s + join + u" ORDER BY t.Serie, t.Numero"_s,
                                                 {codiceFiera}, dao::RecordsetType::Snapshot);
            QString serie;
            int numero = 0;
            for (; !rs.eof(); rs.moveNext()) {
                // Counts joined records, repeats included, so it is not the number of orders.
                // Further down it is just tested for being above zero.
                ++nTestate;
                const QString s = Serie(rs[u"Serie"_s]);
                const int n = rs[u"Numero"_s].toInt();
                if (s == serie && n == numero) continue;
                serie = s;
                numero = n;
                const QString codice = Testo(rs[u"CodiceCliente"_s]).trimmed();
                const Cliente c = cliente(codice);
                // New customers are those whose Sotconto begins with "n"; a merely modified
                // customer is not sent here, unlike in exp4.dat. The list keeps the order of first
                // appearance.
                if (c.trovato && c.nuovo) {
                    bool presente = false;
                    for (const QString& x : nuovi) presente = presente || dao::compareText(x, codice) == 0;
                    if (!presente) nuovi << codice;
                }
                QString nota = Testo(rs[u"Note"_s]).trimmed();
                // Each line is trimmed and joined with a single blank, so " a \r\nb" becomes "a
                // b". Left to Pulito, the pair CR LF would turn into two blanks.
                if (nota.contains(u"\r\n"_s)) {
                    QString rifatta;
                    for (const QString& pezzo : nota.split(u"\r\n"_s)) rifatta += pezzo.trimmed() + u' ';
                    nota = rifatta.trimmed();
                }
                const auto v = [&](const char* x) { return Pulito(Testo(rs[QString::fromLatin1(x)]).trimmed()); };
                testate += Riga({Pulito(CodificaNumeroOrdine(s, vb::Format(n, u"00000"_s))), Pulito(codiceDitta),
                                 v("CodicePagamento"), v("Data"), Pulito(CodiceClienteMail(codice, c.trovato && c.nuovo)),
                                 QString(), QString(),
                                 Pulito((v("Attenzione1") + u' ' + v("Attenzione2")).trimmed()), Pulito(nota), QString()});
            }
        }
        for (const QString& codice : nuovi) {
            const Cliente c = cliente(codice);
            if (!c.trovato) continue;
            clienti += Riga(c.riga);
            ++nClienti;
        }
        {
            dao::Recordset rs = db.openRecordset(
                u"SELECT r.*, t.CodiceCliente AS ClienteTestata, t.CodiceAgente AS AgenteTestata"_s + join +
                    u" ORDER BY r.Serie, r.Numero, r.Riga"_s,
                {codiceFiera}, dao::RecordsetType::Snapshot);
            for (; !rs.eof(); rs.moveNext()) {
                ++nRighe;
                const QString codice = Testo(rs[u"ClienteTestata"_s]).trimmed();
                const Cliente c = cliente(codice);
                const bool nuovo = c.trovato && c.nuovo;
                const auto v = [&](const char* x) { return Pulito(Testo(rs[QString::fromLatin1(x)]).trimmed()); };
                // An existing customer brings the area from its own record, a new one takes it
                // from the row's L_Raggr, and an unknown one leaves it empty.
                QString area = c.trovato ? c.area : QString();
                if (nuovo) area = v("L_Raggr");
                QString colore = v("Colore");
                const QString serieTipo = v("SerieTipo");
                // Same prefix rule as in EsportaTracciati, but without the exception for one
                // company and without a cut to 12 characters.
                if (serieNelColore && colore != u"T+CC"_s && !serieTipo.isEmpty()) {
                    const QString prefissoSerie = serieTipo + u'/';
                    const bool tiene = colore.contains(u'/') && colore.startsWith(prefissoSerie) &&
                                       colore.size() > prefissoSerie.size() && colore[prefissoSerie.size()] != u' ';
                    if (!tiene) colore = prefissoSerie + colore;
                }
                // Rows whose colour is "T+CC" or "CC" go out with flag "0" and an empty price.
                const bool prezzato = colore != u"T+CC"_s && colore != u"CC"_s;
                const QVariant qta = rs[u"Qta"_s];
                righe += Riga({Pulito(CodificaNumeroOrdine(Testo(rs[u"Serie"_s]),
                                                           vb::Format(rs[u"Numero"_s].toInt(), u"00000"_s))),
                               v("L_Collezione"), Pulito(CodiceClienteMail(codice, nuovo)), Pulito(area),
                               v("AgenteTestata"), v("L_Divisa"), v("L_Um"), v("Articolo"), colore, serieTipo,
                               prezzato ? u"1"_s : u"0"_s,
                               dao::isNull(qta) ? QString() : vb::CStr(qta.toDouble()).trimmed(), QString(),
                               QString(), prezzato ? v("Prezzo") : QString(), QString(), QString()});
                // Untrimmed Serie again, to match the database when marking.
                e.righe << ChiaveRiga{rs[u"Manifestazione"_s].toInt(), Testo(rs[u"Serie"_s]),
                                      rs[u"Numero"_s].toInt(), rs[u"Riga"_s].toInt()};
            }
        }
    } catch (const dao::Error& err) {
        e.errore = OrdiniNonLetti(err);
        e.numeroErrore = err.number();
        e.righe.clear();
        return e;
    }
    const auto cartella = NuovaCartella(u"commerciale"_s, &e.errore);
    if (!cartella) {
        e.numeroErrore = kPercorsoNonTrovato;
        e.righe.clear();
        return e;
    }
    e.cartella = *cartella;
    // User code and time end the names, as in "Ordine.txt.00042.101530", so files from different
    // users or moments can be told apart.
    const QString coda = u"."_s + codiceUtente + u'.' + ora;
    const std::tuple<QString, const QString*, int> file[] = {{u"NuoviClienti.txt"_s + coda, &clienti, nClienti},
                                                             {u"Ordine.txt"_s + coda, &testate, nTestate},
                                                             {u"RigaOrdine.txt"_s + coda, &righe, nRighe}};
    QStringList allegati;
    for (const auto& [nome, contenuto, conta] : file) {
        const QString p = QDir(e.cartella).filePath(nome);
        if (!ScriviFile(p, *contenuto, &e.errore)) {
            e.numeroErrore = kAccessoNegato;
            Elimina(e);
            e.righe.clear();
            return e;
        }
        // Each file is written, but empty ones are not attached. With no rows to send the list
        // stays empty and the export still counts as successful.
        if (conta > 0 && !contenuto->isEmpty()) allegati << p;
    }
    e.file = allegati;
    e.riuscita = true;
    return e;
}

// Writes the files, sends them, marks the rows and deletes the folder, in that order, so rows are
// marked only after a send that reported success. False does not prove that nothing was sent: it
// is also returned when the mail went out but the marking failed.
bool InviaOrdiniPerEmail() {
    FileINI& ini = gApplicazione->FileINI();
    const QString codiceUtente = vb::Format(ini.AppCodiceLDAP, u"00000"_s);
    const QString ora = vb::Format(platform::Clock::instance().now().time(), u"hhnnss"_s);
    Esportazione e = ScriviFileEmail(codiceUtente, ora);
    // Elimina is not needed on this path: either no folder was created or ScriviFileEmail has
    // already removed it.
    if (!e.riuscita) {
        // The whole text, folders included, goes to the log; the box names files only.
        frame::Log(u"Modulo_Export"_s, u"InviaOrdiniPerEmail"_s, e.errore);
        Msg::Messaggio(ModuleMain::TraduciTesto(u"ERRORE IMPREVISTO: %1 - \r\n%2"_s)
                               .arg(QString::number(e.numeroErrore), SenzaCartelle(e.errore)) +
                           u"\r\n"_s +
                           ModuleMain::TraduciTesto(u"Nessun ordine e' stato segnato come trasferito."_s),
                       platform::vbCritical);
        return false;
    }
    // With a test prefix configured, the mail goes to the test recipient instead of the regular
    // one.
    const QString destinatario =
        ini.AppPrefissoTestDitta.trimmed().isEmpty() ? ini.AppEmailCordalis : DestinatarioTest();
    FileINI_Email impostazioni;
    impostazioni.Load();
    bool inviato = false;
    // Each try uses a new CMailTo, so nothing carries over from a failed one. Settings are loaded
    // once, before the loop, and the files stay on disk while the user is asked. Settings that
    // cannot be applied count as a failed try.
    for (;;) {
        CMailTo posta;
        if (posta.ImpostaDa(impostazioni)) {
            posta.SenderName = ini.AppEmailMittenteCordalis;
            posta.MessageText.clear();
            posta.attachments = e.file;
            posta.Subject = u"ACQUISIZIONE ORDINI PALMARE "_s + codiceUtente;
            posta.SendTo = destinatario;
            inviato = posta.SendMail2();
        }
        if (inviato) break;
        if (Msg::Messaggio(u"Invio dati non terminato correttamente !!! Vuoi riprovare ?"_s,
                           platform::vbYesNo + platform::vbCritical + platform::vbSystemModal) != platform::vbYes)
            break;
    }
    QString errore;
    // The && keeps MarcaTrasferite from running when the mail was not sent, so those orders stay
    // available for the next export.
    const bool segnate = inviato && MarcaTrasferite(e, &errore);
    Elimina(e);
    // The orders have left but their rows are still unmarked, so the next export would pick them
    // up again; the user has to be told.
    if (inviato && !segnate)
        Msg::Messaggio(ModuleMain::TraduciTesto(u"Gli ordini sono stati inviati ma non è stato possibile segnarli come trasferiti: %1"_s)
                           .arg(errore),
                       platform::vbCritical);
    return segnate;
}

}  // namespace Modulo_Export
