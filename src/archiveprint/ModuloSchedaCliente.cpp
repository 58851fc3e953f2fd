/*
 * Gathers one customer's values and writes them as the card row to print. PreparaScheda copies the
 * customer's record into a Cliente, derives seasons, offers and activity from it, and then fills
 * the work table field by field through Imposta. Errors are handled at two levels: a field that
 * fails is logged and skipped, while one that stops a table or a row reaches PreparaScheda's outer
 * handler and becomes Esito::Errore. The database is chosen by the request's company, but Linea
 * and Schedati read gAziendaCorrente, so both must name the same company when the card is
 * prepared.
 */
#include "archiveprint/ModuloSchedaCliente.h"

#include "base/Funzioni.h"
#include "base/Globals.h"
#include "base/Lingue.h"
#include "model/CORVEL.h"
#include "model/Ditta.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QHash>

#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace ModuloSchedaCliente {

namespace {

const QString kModulo = u"frmStampa"_s;

// A column the table does not have gives an empty text instead of an error, so the same reading
// serves tables with fewer columns.
QString Testo(const dao::Recordset& rs, const QString& campo) {
    if (rs.fieldIndex(campo) < 0) return {};
    return dao::text(rs.value(campo));
}

// A missing column and a null value both count as 0.
double Numero(const dao::Recordset& rs, const QString& campo) {
    if (rs.fieldIndex(campo) < 0) return 0;
    const QVariant v = rs.value(campo);
    return dao::isNull(v) ? 0 : v.toDouble();
}

// A text of digits in the "0" picture of the given width; any other text as it is.
QString Cifre(const QString& testo, int larghezza) {
    // Parsing first drops leading zeros: "0012" at width 2 gives "12", and "7" at width 3 gives
    // "007". A number longer than the width is not cut, and a blank text fails the parse and stays
    // empty.
    bool ok = false;
    const qlonglong n = testo.trimmed().toLongLong(&ok);
    return ok ? QString::number(n).rightJustified(larghezza, u'0') : testo.trimmed();
}

QString Trimmed(const QString& s) {
    return vb::Trim(s);
}

// A whole number from a part of a text; 0 when the part is blank or no number.
qint32 Intero(const QString& parte) {
    const QString t = parte.trimmed();
    if (t.isEmpty() || !vb::IsNumeric(t)) return 0;
    // A text can pass IsNumeric and still make CLng throw; it then counts as 0 like any other
    // unusable part.
    try {
        return vb::CLng(t);
    } catch (const std::exception&) {
        return 0;
    }
}

// The customer values the card prints.
struct Cliente {
    QString rag1, rag2, indirizzo, cap, localita, provincia, telefono, fax, nazione;
    QString agente, pagamento, spedizioniere, zona, lingua, banca1, banca2, rappr1, cint, codice, attivita;
    // tipofido, classe1, classe2 and fido are read for DRAVIN only; for other firms the texts stay
    // empty and fido stays 0.
    QString tipofido, classe1, classe2;
    double scaduto = 0, fattAtt = 0, fattPrec = 0, fido = 0;
};

// Copies everything needed from the current record, so the recordset can be closed before the card
// is written. The caller must have positioned it on the customer.
Cliente Leggi(const dao::Recordset& rs, bool dravin) {
    Cliente c;
    c.rag1 = Trimmed(Testo(rs, u"ragione_sociale1"_s));
    c.rag2 = Trimmed(Testo(rs, u"ragione_sociale2"_s));
    c.indirizzo = Trimmed(Testo(rs, u"indirizzo"_s));
    c.cap = Trimmed(Testo(rs, u"cap"_s));
    c.localita = Trimmed(Testo(rs, u"localita"_s));
    c.provincia = Trimmed(Testo(rs, u"provincia"_s));
    c.telefono = Trimmed(Testo(rs, u"telefono"_s));
    c.fax = Trimmed(Testo(rs, u"fax"_s));
    c.nazione = Trimmed(Testo(rs, u"nazione"_s));
    c.agente = Trimmed(Testo(rs, u"agente"_s));
    c.pagamento = Trimmed(Testo(rs, u"pagamento"_s));
    c.spedizioniere = Trimmed(Testo(rs, u"spedizioniere"_s));
    // Zona and Lingua, like cint, cliente and Attivita below, keep their spaces. The functions
    // that compare or look them up trim where they need to, while Schedati uses cint and the
    // customer code in its key as they were read.
    c.zona = Testo(rs, u"Zona"_s);
    c.lingua = Testo(rs, u"Lingua"_s);
    c.banca1 = Trimmed(Testo(rs, u"banca_app1"_s));
    c.banca2 = Trimmed(Testo(rs, u"banca_app2"_s));
    c.rappr1 = Trimmed(Testo(rs, u"rappr1"_s));
    c.cint = Testo(rs, u"cint"_s);
    c.codice = Testo(rs, u"cliente"_s);
    c.attivita = Testo(rs, u"Attivita"_s);
    c.scaduto = Numero(rs, u"Scaduto"_s);
    c.fattAtt = Numero(rs, u"fatturato_att"_s);
    c.fattPrec = Numero(rs, u"fatturato_prec"_s);
    if (dravin) {
        c.fido = Numero(rs, u"Importo_Fido"_s);
        c.tipofido = Testo(rs, u"tipofido"_s);
        c.classe1 = Testo(rs, u"Classe1"_s);
        c.classe2 = Testo(rs, u"Classe2"_s);
    }
    return c;
}

// KORVAL prints the amount itself, blank when 0; the other firms print one of three labels from
// the general parameters in its place.
QString Scaduto(double importo, bool korval) {
    QString testo;
    if (korval) {
        testo = u" "_s;
        if (importo != 0) testo = vb::CStr(importo);
    } else {
        const ParametriGenerali& p = gParametriGenerali;
        // A first limit of 0 switches the labels off, and amounts of 0 or less get none.
        if (p.Scaduto1 != 0 && importo > 0) {
            // Limits belong to the band above them: with Scaduto1 100 and Scaduto2 500, 99 gives
            // the first label, 100 the second and 500 the third.
            if (p.Scaduto1 > importo)
                testo = p.Rappresentazione1;
            else if (p.Scaduto2 > importo)
                testo = p.Rappresentazione2;
            else
                testo = p.Rappresentazione3;
        }
    }
    // The added space means the field is never written as an empty text, even when no label
    // applies.
    return testo + u" "_s;
}

QString Destinazioni(dao::Database& db, const QString& cliente) {
    // Declared outside the try, so after a read error the destinations gathered so far are still
    // printed.
    QString testo;
    try {
        dao::Recordset rs = db.openTable(u"Destinazioni"_s);
        rs.setIndex(u"PrimaryKey"_s);
        // Lands on the first record at or after the customer in key order. That may already be
        // another customer's, which is why the loop checks the code before using a record.
        rs.seek(u">="_s, QVariantList{cliente, QString()});
        if (!rs.noMatch()) {
            const QString chiave = Trimmed(cliente);
            for (; !rs.eof() && Trimmed(Testo(rs, u"cliente"_s)) == chiave; rs.moveNext()) {
                // Each destination ends with a carriage return, so it takes a line of its own
                // within the single field.
                testo += Trimmed(Testo(rs, u"Destinazione"_s)) + u" - "_s + Trimmed(Testo(rs, u"Ragionesociale"_s)) +
                         u" "_s + Trimmed(Testo(rs, u"Indirizzo"_s)) + u" "_s + Trimmed(Testo(rs, u"cap"_s)) +
                         u" "_s + Trimmed(Testo(rs, u"localita"_s)) + u" "_s + Trimmed(Testo(rs, u"provincia"_s)) +
                         u" "_s + Trimmed(Testo(rs, u"nazione"_s)) + u"\r"_s;
            }
        }
    } catch (const dao::Error& e) {
        frame::Log(kModulo, u"cmdStampa_Click"_s, e.description());
    }
    return testo + u" "_s;
}

// The company name, followed by the customer's line when the company has it, as in
// "Name-Description(01)". A blank or unknown line code leaves the name alone.
QString Linea(const QString& cint) {
    auto ditta = gApplicazione->Aziende().Item(gAziendaCorrente.trimmed());
    // A company missing from the archive: the field keeps the blank it starts from.
    if (!ditta) return u" "_s;
    QString testo = Trimmed(ditta->ragioneSociale);
    if (!Trimmed(cint).isEmpty()) {
        auto linea = ditta->Linee().Item(Trimmed(cint));
        if (linea)
            testo += u"-"_s + Trimmed(linea->descrizione) + u"("_s + Trimmed(linea->linea) + u")"_s;
    }
    return testo;
}

// One field of a row being written: a value that does not go in is logged and left out.
void Imposta(dao::Recordset& rs, const QString& campo, const QVariant& valore) {
    try {
        rs.setValue(campo, valore);
    } catch (const dao::Error& e) {
        frame::Log(kModulo, u"cmdStampa_Click"_s, campo + u": "_s + e.description());
    }
}

// The card record of the firms that count the orders of carded customers.
void Schedati(dao::Database& db, const Cliente& c, const QString& attivita) {
    const auto fiera = gApplicazione->Manifestazione();
    // Without an active fair the row is kept under number 0.
    const QString manifestazione = QString::number(fiera ? fiera->codice : 0);
    // The line is part of the key only when the fair keeps different customers per line. Otherwise
    // "NOLINE" takes its place, so one row serves the customer whatever the line.
    const QString linea = fiera && fiera->ClientiDiversiPerLinea ? c.cint : u"NOLINE"_s;
    dao::Recordset rs = db.openTable(u"clientiSchedati"_s);
    rs.setIndex(u"PrimaryKey"_s);
    rs.seek(u"="_s, QVariantList{manifestazione, gAziendaCorrente, linea, c.codice});
    if (rs.noMatch()) {
        rs.addNew();
        Imposta(rs, u"Manifestazione"_s, manifestazione);
        Imposta(rs, u"Azienda"_s, gAziendaCorrente);
        Imposta(rs, u"Linea"_s, linea);
        Imposta(rs, u"Cliente"_s, c.codice);
        // The code is split by position: "120001234" gives "12" as Mastro and "0001234" as
        // sotConto.
        Imposta(rs, u"Mastro"_s, c.codice.left(2));
        Imposta(rs, u"sotConto"_s, c.codice.mid(2, 7));
        // Set on a new row only. Printing the card again goes through edit() and leaves the count
        // already reached untouched.
        Imposta(rs, u"cntOrdini"_s, 0);
    } else {
        rs.edit();
    }
    // From here on the fields are written for new and existing rows alike, so each new card brings
    // the customer's details up to date.
    Imposta(rs, u"Attivita"_s, attivita);
    Imposta(rs, u"Localita"_s, c.localita);
    Imposta(rs, u"RagioneSociale1"_s, c.rag1);
    Imposta(rs, u"RagioneSociale2"_s, c.rag2);
    Imposta(rs, u"Zona"_s, c.zona);
    Imposta(rs, u"Agente"_s, c.agente);
    Imposta(rs, u"Lingua"_s, c.lingua);
    rs.update();
}

}  // namespace

QString CodiceSchedaCliente(const QString& area, const QString& cliente, const QString& azienda) {
    const QString codice = Trimmed(cliente);
    QString testo = Cifre(azienda, 2) + (area.trimmed().isEmpty() ? u"000"_s : Cifre(area, 3)) + codice;
    // Company "1", area "5" and customer "12345" give "0100512345", filled to "010051234500000"
    // and then changed to "010051234500005". The final 5 tells where the customer code ends and
    // the filling begins. After a five-character prefix a code that needs filling has at most 9
    // characters, so one digit is enough; a longer code fills the 15 places itself and carries no
    // length.
    if (testo.size() < 15) {
        testo = testo.leftJustified(15, u'0');
        testo[14] = QString::number(codice.size()).at(0);
    }
    return testo;
}

// Database errors are not caught here: they go to the caller, which must handle them.
QString CercaDescrizione(dao::Database& db, const QString& codice, const QString& tipo, const QString& lingua) {
    if (Trimmed(codice).isEmpty()) return {};
    static const QHash<QString, QString> tabelle{
        {u"A"_s, u"Agenti"_s}, {u"P"_s, u"Pagamenti"_s}, {u"S"_s, u"Spedizionieri"_s}};
    const auto tabella = tabelle.constFind(tipo);
    if (tabella == tabelle.cend()) return {};
    dao::Recordset rs = db.openTable(*tabella);
    rs.setIndex(u"PrimaryKey"_s);
    rs.seek(u"="_s, codice);
    if (rs.noMatch()) return {};
    // Agents and carriers have a single name, so the language plays no part for them.
    if (tipo != u"P") return Trimmed(Testo(rs, u"Nominativo"_s));
    const QString descrizione = Trimmed(Testo(rs, u"Descrizione"_s));
    bool ok = false;
    const int numero = Trimmed(lingua).toInt(&ok);
    // Checked before LinguaClienteDa, so that function gets only numbers within the customers'
    // range; a blank or non-numeric language ends here with the Italian text.
    if (!ok || numero < kPrimaLingua || numero > kUltimaLingua) return descrizione;
    QString campo;
    switch (LinguaClienteDa(numero)) {
        case LinguaCliente::Inglese: campo = u"descrizione_eng"_s; break;
        case LinguaCliente::Tedesco: campo = u"descrizione_ted"_s; break;
        case LinguaCliente::Francese: campo = u"descrizione_fra"_s; break;
        case LinguaCliente::Spagnolo: campo = u"descrizione_spa"_s; break;
        default: return descrizione;
    }
    // Testo also answers empty for a column the table lacks, so both a missing and a blank
    // translation fall back to the Italian description.
    const QString tradotta = Trimmed(Testo(rs, campo));
    return tradotta.isEmpty() ? descrizione : tradotta;
}

QString Collezione(const QString& voce) {
    QString testo = Trimmed(voce);
    const qsizetype separatore = testo.indexOf(u" ---- "_s);
    // "AB ---- Roma" has the separator at 2; the first 3 characters are "AB " and trimming leaves
    // "AB". An entry without the separator is kept whole.
    if (separatore >= 0) testo = Trimmed(testo.left(separatore + 1));
    return testo;
}

QString Modello(const QString& azienda) {
    return model::Ditta(azienda, u"DRAVIN"_s) ? u"schedaclienteDRAVIN.rpt"_s : u"schedacliente.rpt"_s;
}

Esito PreparaScheda(const QString& databaseLavoro, const Richiesta& r, QString* errore) {
    const bool dravin = model::Ditta(r.azienda, u"DRAVIN"_s);
    const bool korval = model::Ditta(r.azienda, u"KORVAL"_s);
    const bool schedati = model::Ditta(r.azienda, u"GRELDANO"_s) || model::Ditta(r.azienda, u"DUVE"_s);
    // The season columns are filled only when the setting is exactly "1"; with any other value
    // they are written empty.
    const bool stagioni = gApplicazione->FileINI().AppSchedaClienteConInfoStag == u"1";
    try {
        dao::Database db = dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda(r.azienda.trimmed())));
        Cliente c;
        {
            dao::Recordset rs = db.openTable(u"Clienti"_s);
            rs.setIndex(u"PrimaryKey"_s);
            rs.seek(u"="_s, r.cliente);
            // Leaves before the work database is opened, so TR_SchedaCliente still holds what it
            // held before.
            if (rs.noMatch()) return Esito::ClienteNonTrovato;
            c = Leggi(rs, dravin);
        }
        // Three seasons of four values, in the order of the column names in kStagioni below.
        QString stagione[12];
        if (stagioni) {
            const QString testo = c.banca1 + c.banca2;
            for (int s = 0; s < 3; ++s) {
                // The two bank fields joined hold 20 characters a season: 4, 4, 6 and 6. The
                // second season starts at 20, so its values come from 20-23, 24-27, 28-33 and
                // 34-39 and go to entries 4 to 7. Where the text is too short, mid() answers empty
                // and the name becomes a space.
                const int base = s * 20;
                const QString nome = Trimmed(testo.mid(base, 4));
                stagione[s * 4] = nome.isEmpty() ? u" "_s : nome;
                stagione[s * 4 + 1] = Funzioni::NumeroOSpazio(Trimmed(testo.mid(base + 4, 4)));
                stagione[s * 4 + 2] = Funzioni::NumeroOSpazio(Trimmed(testo.mid(base + 8, 6)));
                stagione[s * 4 + 3] = Funzioni::NumeroOSpazio(Trimmed(testo.mid(base + 14, 6)));
            }
        }
        qint32 offerteAtt = 0, offertePre = 0;
        QString attivita = c.attivita;
        if (dravin) {
            // For DRAVIN tipofido holds two ten-character numbers. Padding to 20 gives both halves
            // their full width: "12", eight spaces and "7" give 12 and 7, while "12" alone gives
            // 12 and 0.
            const QString buffer = Trimmed(c.tipofido).leftJustified(20, u' ').left(20);
            offerteAtt = Intero(buffer.left(10));
            offertePre = Intero(buffer.mid(10, 10));
            // An activity on record wins; without one the non-blank class texts are joined with
            // spaces to stand in for it.
            if (attivita.isEmpty()) {
                for (const QString* parte : {&c.classe1, &c.classe2, &c.tipofido})
                    if (!Trimmed(*parte).isEmpty()) attivita += u" "_s + *parte;
                attivita = Trimmed(attivita);
            }
        }
        const QString collezione = Collezione(r.voceArea);

        dao::Database lavoro = dao::Database::open(databaseLavoro);
        // Emptied first, so that preparing a card again in the same work database still leaves a
        // single row.
        lavoro.execute(u"DELETE FROM TR_SchedaCliente"_s);
        {
            dao::Recordset rs = lavoro.openTable(u"TR_SchedaCliente"_s);
            rs.addNew();
            // The code goes in between asterisks, which CodiceSchedaCliente leaves to its caller.
            const std::vector<std::pair<QString, QVariant>> campi{
                {u"Codice_Cliente"_s, u"*"_s + CodiceSchedaCliente(r.area, r.cliente, r.azienda) + u"*"_s},
                {u"Rag_Sociale1"_s, c.rag1},
                {u"Rag_Sociale2"_s, c.rag2},
                {u"Indirizzo"_s, c.indirizzo},
                {u"CAP"_s, c.cap},
                {u"Localita"_s, c.localita},
                {u"Provincia"_s, c.provincia},
                {u"Nazione"_s, c.nazione},
                {u"Attivita"_s, attivita},
                {u"Classificazione"_s, c.rappr1 + u" "_s},
            };
            for (const auto& [campo, valore] : campi) Imposta(rs, campo, valore);
            static const char* const kStagioni[] = {"stagione_", "num_tipi_", "campionario_", "produzione_"};
            // The remainder picks the column prefix and the quotient the season: entry 6 goes to
            // "campionario_2".
            for (int i = 0; i < 12; ++i)
                Imposta(rs, QString::fromLatin1(kStagioni[i % 4]) + QString::number(i / 4 + 1), stagione[i]);
            // A missing telephone or fax is written as "£", not as an empty text.
            const std::vector<std::pair<QString, QVariant>> altri{
                {u"Scaduto"_s, Scaduto(c.scaduto, korval)},
                {u"Telefono"_s, c.telefono.isEmpty() ? u"£"_s : c.telefono},
                {u"Fax"_s, c.fax.isEmpty() ? u"£"_s : c.fax},
                {u"Collezione"_s, collezione},
                {u"Linea"_s, Linea(c.cint)},
                {u"codice"_s, c.codice},
                {u"fatt_att"_s, c.fattAtt},
                {u"fatt_prec"_s, c.fattPrec},
                {u"Fido"_s, c.fido},
                {u"Num_Off_Att"_s, offerteAtt},
                {u"Num_Off_Pre"_s, offertePre},
                {u"destinazioni"_s, Destinazioni(db, c.codice)},
            };
            for (const auto& [campo, valore] : altri) Imposta(rs, campo, valore);
            // The three look-ups read the company database the card has open.
            const std::tuple<const char*, const QString*, const char*, QString> descrizioni[] = {
                {"Agente", &c.agente, "A", QString()},
                {"Pagamento", &c.pagamento, "P", c.lingua},
                {"Spedizioniere", &c.spedizioniere, "S", QString()},
            };
            for (const auto& [campo, codice, tipo, lingua] : descrizioni) {
                // Each look-up has its own handler, so a table that cannot be read costs the card
                // that one description. Only the payment term is given the customer's language.
                try {
                    Imposta(rs, QString::fromLatin1(campo), CercaDescrizione(db, *codice, QString::fromLatin1(tipo), lingua));
                } catch (const dao::Error& e) {
                    frame::Log(kModulo, u"CercaDescrizione"_s, e.description());
                }
            }
            // Not covered by Imposta's handler: a row that cannot be saved goes to the outer one
            // and answers Errore.
            rs.update();
        }
        // Comes after the card row is saved, so when this step fails the answer is Errore although
        // the card's row is in the work table.
        if (schedati) Schedati(db, c, attivita);
        return Esito::Fatto;
    } catch (const dao::Error& e) {
        frame::Log(kModulo, u"cmdStampa_Click"_s, e.description());
        // The reason is optional for the caller, so the pointer may be null.
        if (errore) *errore = e.description();
        return Esito::Errore;
    }
}

}  // namespace ModuloSchedaCliente
