/*
 * Builds one XML document of the orders chosen from the active fair and hands back its work
 * folder, its path and the keys of the rows in it. The order lines are first gathered in memory,
 * with customer, delivery addresses and rows read from the company database. Only when each chosen
 * order has its customer is a folder made and the file written. The caller then delivers the file,
 * marks the recorded rows and removes the folder. The address of the first Ethernet adapter goes
 * into the document's header.
 */
#include "exchange/esportazione/Modulo_ExportXml.h"

#include "base/Globals.h"
#include "exchange/XmlScrittura.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using ModuloArchivi::ScriviRigaXML;
using ModuloArchivi::XmlEscape;

namespace modGetMACadr {

// The loop runs over six positions whatever the array holds: bytes 0A FF give "0A-FF-00-00-00-00",
// and a seventh byte is dropped. The cast to unsigned char keeps a byte of 80 hex or more from
// turning negative before it is formatted.
QString FormattaMAC(const QByteArray& byte) {
    QStringList parti;
    for (int i = 0; i < 6; ++i)
        parti << (i < byte.size() ? QString::number(static_cast<unsigned char>(byte[i]), 16).toUpper().rightJustified(2, u'0')
                                  : u"00"_s);
    return parti.join(u'-');
}

// The first Ethernet entry decides, even when its address is empty: the answer is then
// "00-00-00-00-00-00". An empty string comes back only when the list has no Ethernet entry at all.
QString PrimaEthernet(const QList<Scheda>& schede) {
    for (const Scheda& s : schede)
        if (s.ethernet) return FormattaMAC(s.indirizzo);
    return {};
}

QString LeggiMACAddress() {
    QList<Scheda> schede;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        Scheda s;
        s.ethernet = i.type() == QNetworkInterface::Ethernet;
        // The colons go first, then each pair of hexadecimal digits becomes one byte: "0a:1b"
        // gives the two bytes 0A and 1B.
        s.indirizzo = QByteArray::fromHex(i.hardwareAddress().remove(u':').toLatin1());
        schede << s;
    }
    return PrimaEthernet(schede);
}

}  // namespace modGetMACadr

namespace Modulo_Export {

namespace {

QString Testo(const QVariant& v) {
    return ModuloArchivi::TestoValore(v);
}
// Escaped, then blanks removed at both ends.
QString Rif(const QVariant& v) {
    return XmlEscape(v).trimmed();
}
// The value goes between the tags as it stands, so the caller must have escaped it already,
// through XmlEscape, XmlTesto or Rif.
QString Riga(const QString& elemento, const QString& valore) {
    return u'<' + elemento + u'>' + valore + u"</"_s + elemento + u'>';
}
// Zeros in front up to the length of the settings; a length that is no whole number keeps the
// plain digits.
QString Barcode(const QVariant& serial, const QString& lunghezza) {
    // With a length of "8" the serial "1234" gives "00001234". A serial longer than the length is
    // kept whole, because rightJustified only pads here; a length of "0" or blank leaves the
    // digits alone.
    const QString cifre = Testo(serial).trimmed();
    bool ok = false;
    const int n = lunghezza.trimmed().toInt(&ok);
    return ok && n > 0 ? cifre.rightJustified(n, u'0') : cifre;
}
// A lower-case "n" as third character selects the rewriting: the first two characters are dropped
// and each "n" in the rest becomes "NEW", so "00n123" gives "NEW123". The test is case-sensitive,
// and a code shorter than three characters passes unchanged.
QString CodiceCliente(const QString& cliente) {
    if (cliente.size() >= 3 && cliente[2] == u'n') return cliente.mid(2).replace(u'n', u"NEW"_s);
    return cliente;
}

}  // namespace

// Runs in three stages: settings and conditions, reading into "righe" and e.righe, then writing.
// Each failing exit sets "errore", leaves "riuscita" false and returns no rows, so that a failed
// export offers nothing to mark.
Esportazione EsportaOrdiniXML(const QString& modo, const Selezione& selezione) {
    Esportazione e;
    // Agent exports carry a mark of their own. Rows marked "2" are left out by the "TUTTO"
    // condition below, while those marked "1" are taken again.
    e.marca = modo == u"SELEZIONEPERAGENTE"_s ? u"2"_s : u"1"_s;
    const auto fiera = model::FieraAttiva();
    if (!fiera) {
        e.errore = u"Nessuna manifestazione attiva"_s;
        return e;
    }
    const int codiceFiera = fiera->codice;
    ModuleMain::CaricaParametriGenerali(codiceFiera, gAziendaCorrente);
    FileINI& ini = gApplicazione->FileINI();
    QString ditta;
    frame::ProvaMuta([&] {
        if (auto a = gApplicazione->Aziende().Item(gAziendaCorrente)) ditta = a->Ditta;
    });
    e.percorsoDb = PercorsoDbAzienda();
    if (!QFileInfo::exists(e.percorsoDb)) {
        e.errore = DatabaseNonTrovato(e.percorsoDb);
        return e;
    }
    const bool perAgente = modo == u"SELEZIONEPERAGENTE"_s;
    // This default serves both the blank mode and "SELEZIONE". The parameters must follow the
    // order of the question marks in the query: the fair's code first, then the agents.
    QString condizione = u"r.DaTrasferire NOT IN ('1', '2')"_s;
    QVariantList parametri{codiceFiera};
    if (modo == u"TUTTO"_s) {
        condizione = u"r.DaTrasferire <> '2'"_s;
    } else if (perAgente) {
        // One question mark is added for each agent, so two agents give "IN (?, ?)". The marks of
        // the rows play no part in this mode. An empty selection gives a condition that is false
        // for every record, hence no orders.
        QStringList segni;
        for (const QString& a : selezione) {
            segni << u"?"_s;
            parametri << a;
        }
        condizione = segni.isEmpty() ? u"0 = 1"_s : u"t.CodiceAgente IN ("_s + segni.join(u", "_s) + u")"_s;
    }
    // Stays in force until the function returns, so the quantity and price conversions below run
    // under the Italian locale.
    vb::LocaleScope italiano(vb::Locale::italian());
    QStringList righe;
    QStringList saltati;
    try {
        // Must come before the query: in SQL a Null mark compared with <> or NOT IN is neither
        // true nor false, and such rows would drop out. It is a write, so it happens ahead of the
        // read-only opening.
        AzzeraMarcheNulle(e.percorsoDb);
        dao::Database db = dao::Database::open(e.percorsoDb, {.readOnly = true});
        // The join yields one record for each order row that meets the condition; DISTINCT brings
        // them down to one per order.
        dao::Recordset ordini = db.openRecordset(
            u"SELECT DISTINCT t.Serie, t.Numero FROM TestateOrdiniFiera t INNER JOIN RigheOrdiniFiera r"
            " ON r.Manifestazione = t.Manifestazione AND r.Serie = t.Serie AND r.Numero = t.Numero"
            " WHERE r.Manifestazione = ? AND "_s + condizione + u" ORDER BY t.Serie, t.Numero"_s,
            parametri, dao::RecordsetType::Snapshot);
        for (; !ordini.eof(); ordini.moveNext()) {
            const QString serie = Testo(ordini.value(0));
            const int numero = ordini.value(1).toInt();
            // The key must be built by the same ChiaveOrdine that filled the selection dialog. The
            // order is skipped when the key is absent or its item is empty.
            if (modo == u"SELEZIONE"_s && selezione.value(ChiaveOrdine(serie, QString::number(numero))).isEmpty())
                continue;
            dao::Recordset t = db.openRecordset(
                u"SELECT * FROM TestateOrdiniFiera WHERE Manifestazione = ? AND Serie = ? AND Numero = ?"_s,
                {codiceFiera, serie, numero}, dao::RecordsetType::Snapshot);
            const QString codiceCliente = Testo(t[u"CodiceCliente"_s]);
            dao::Recordset c = db.openRecordset(u"SELECT * FROM Clienti WHERE cliente = ?"_s, {codiceCliente},
                                                dao::RecordsetType::Snapshot);
            // The loop goes on after an order without a customer, so that the message can name all
            // such orders at once. The lines already gathered are thrown away with the refusal
            // further down.
            if (c.eof()) {
                saltati << u"%1/%2 (cliente %3)"_s.arg(serie.trimmed()).arg(numero).arg(codiceCliente.trimmed());
                continue;
            }
            righe << u"<Ordine Progressivo=\""_s + XmlEscape(numero) + u"\">"_s << Riga(u"Saldo"_s, XmlEscape(u"NO"_s))
                  << u"<ClienteFornitore Barcode=\""_s + XmlEscape(Barcode(c[u"serial"_s], ini.AppLungBarcodeCliente)) +
                         u"\">"_s
                  << Riga(u"Status"_s, XmlEscape(u"Validated"_s))
                  << Riga(u"Codice"_s, XmlEscape(CodiceCliente(Testo(c[u"cliente"_s]))))
                  << Riga(u"Mastro"_s, XmlEscape(c[u"mastro"_s])) << Riga(u"Tipo"_s, XmlEscape(u"Cliente"_s));
            // Each pair is the XML element and the Clienti column that fills it; the elements come
            // out in the order of this table.
            const std::pair<const char*, const char*> anagrafica[] = {
                {"RagioneSociale1", "ragione_sociale1"}, {"RagioneSociale2", "ragione_sociale2"},
                {"Indirizzo1", "indirizzo"}, {"Citta", "localita"}, {"Provincia", "provincia"}, {"Cap", "cap"},
                {"NazioneIsoA3", "nazione"}, {"Lingua", "lingua"}, {"CodiceFiscale", "codice_fiscale"},
                {"PartitaIvaItalia", "partita_iva"}, {"Divisa", "div_abi"}};
            for (const auto& [elemento, colonna] : anagrafica)
                righe << Riga(QString::fromLatin1(elemento), Rif(c[QString::fromLatin1(colonna)]));
            dao::Recordset d = db.openRecordset(u"SELECT * FROM Destinazioni WHERE Cliente = ?"_s,
                                                {codiceCliente.trimmed()}, dao::RecordsetType::Snapshot);
            if (d.eof()) {
                righe << u"<Destinazioni></Destinazioni>"_s;
            } else {
                righe << u"<Destinazioni>"_s;
                for (; !d.eof(); d.moveNext())
                    righe << u"<Destinazione Codice=\""_s + XmlEscape(d[u"Destinazione"_s]) + u"\">"_s
                          << Riga(u"RagioneSociale1"_s, Rif(d[u"RagioneSociale"_s]))
                          << Riga(u"Indirizzo"_s, Rif(d[u"Indirizzo"_s])) << Riga(u"Cap"_s, Rif(d[u"Cap"_s]))
                          << Riga(u"Provincia"_s, Rif(d[u"Provincia"_s])) << Riga(u"Citta"_s, Rif(d[u"Localita"_s]))
                          << Riga(u"Nazione"_s, Rif(d[u"Nazione"_s])) << u"</Destinazione>"_s;
                righe << u"</Destinazioni>"_s;
            }
            // Read once for the order: it is the "Listino" element here and decides the price-list
            // block of each row below.
            const QVariant area = t[u"CodiceArea"_s];
            righe << u"<Contatti/>"_s << u"</ClienteFornitore>"_s << Riga(u"PropostaSerie"_s, Rif(t[u"Serie"_s]))
                  << u"<TipoOrdine>C</TipoOrdine>"_s << u"<BackOffice/>"_s << Riga(u"Listino"_s, Rif(area))
                  << u"<ListinoApplicato/>"_s << Riga(u"Destinazione"_s, Rif(t[u"CodiceDestinazione"_s]))
                  << Riga(u"Note"_s, Rif(t[u"Note"_s])) << u"<PrioritaAssoluta/>"_s << u"<PrioritaRelativa/>"_s;
            const QVariant creazione = t[u"datacreazione"_s];
            // A Null date leaves the element out altogether. Otherwise 5 March 2024 at 14:07 is
            // written as 202403051407.
            if (!dao::isNull(creazione))
                righe << Riga(u"DataCreazione"_s, XmlEscape(creazione.toDateTime().toString(u"yyyyMMddHHmm"_s)));
            righe << Riga(u"Agente"_s, Rif(t[u"CodiceAgente"_s])) << Riga(u"AttenzioneDi"_s, Rif(t[u"Attenzione1"_s]));
            // The query has no condition on the marks: an order chosen for a single row goes out
            // with all its rows, and all of them are recorded.
            dao::Recordset r = db.openRecordset(
                u"SELECT * FROM RigheOrdiniFiera WHERE Manifestazione = ? AND Serie = ? AND Numero = ? ORDER BY Riga"_s,
                {codiceFiera, serie, numero}, dao::RecordsetType::Snapshot);
            for (; !r.eof(); r.moveNext()) {
                righe << u"<DettaglioOrdine Riga=\""_s + XmlEscape(r[u"Riga"_s]) + u"\">"_s;
                dao::Recordset a = db.openRecordset(u"SELECT Serial, SerialEsteso FROM Articoli WHERE articolo = ?"_s,
                                                    {Testo(r[u"Articolo"_s])}, dao::RecordsetType::Snapshot);
                // An article not found only costs the row its barcode element; unlike an unknown
                // customer, it does not stop the export.
                if (!a.eof()) {
                    const QVariant esteso = a.value(1);
                    // The extended serial wins whenever it holds something other than blanks;
                    // otherwise the plain serial is used.
                    const QVariant serial = Testo(esteso).trimmed().isEmpty() ? a.value(0) : esteso;
                    righe << Riga(u"BarcodeArticolo"_s, XmlEscape(Barcode(serial, ini.AppLungBarcodeArticolo)));
                }
                righe << Riga(u"Articolo"_s, Rif(r[u"Articolo"_s])) << Riga(u"Colore"_s, Rif(r[u"Colore"_s]));
                const QVariant um = r[u"Um"_s];
                // Only the exact text "N.", after trimming, turns into "NR". A Null unit writes no
                // element.
                if (!dao::isNull(um))
                    righe << (Testo(um).trimmed() == u"N."_s ? u"<UM>NR</UM>"_s : Riga(u"UM"_s, Rif(um)));
                righe << Riga(u"Quantita"_s, XmlEscape(dao::isNull(r[u"Qta"_s]) ? QString()
                                                                                : vb::CStr(r[u"Qta"_s].toDouble())));
                const QVariant prezzo = r[u"Prezzo"_s];
                if (!dao::isNull(prezzo)) {
                    const QString p = Testo(prezzo).trimmed();
                    // A price readable as a number is written with two decimals; other text goes
                    // out as it was stored, only trimmed. A Null price leaves the element out,
                    // whereas a Null quantity above gives an empty one.
                    const std::optional<double> numero = vb::NumberOf(p);
                    const QString testo = numero ? vb::Format(*numero, u"0.00"_s) : p;
                    righe << Riga(u"Prezzo"_s, ModuloArchivi::XmlTesto(testo));
                }
                // The two codes are joined without a separator and without trimming: "A" and "01"
                // give "A01".
                righe << Riga(u"VarianteCommerciale"_s, XmlEscape(Testo(r[u"TipoColore"_s]) + Testo(r[u"CodiceCosto"_s])));
                if (dao::isNull(area) || Rif(area).isEmpty()) {
                    righe << u"<ListinoApplicatoRiga/>"_s;
                } else {
                    righe << u"<ListinoApplicatoRiga BarCode=\""_s + Rif(area) + u"\">"_s << u"<BusinessUnit/>"_s
                          << Riga(u"AreaVendita"_s, Rif(r[u"L_Raggr"_s]))
                          << Riga(u"Collezione"_s, Rif(r[u"L_Collezione"_s]))
                          << Riga(u"Divisa"_s, Rif(r[u"L_Divisa"_s])) << Riga(u"Um"_s, Rif(r[u"L_Um"_s]))
                          << u"</ListinoApplicatoRiga>"_s;
                }
                righe << u"</DettaglioOrdine>"_s;
                // Recorded together with the row's lines, so the list given to the marking matches
                // the document.
                e.righe << ChiaveRiga{codiceFiera, serie, numero, r[u"Riga"_s].toInt()};
            }
            righe << u"</Ordine>"_s;
        }
    } catch (const dao::Error& err) {
        e.errore = OrdiniNonLetti(err);
        // Rows recorded before the database error belong to a document that will not be written,
        // so they must go.
        e.righe.clear();
        return e;
    }
    if (!saltati.isEmpty()) {
        e.errore = u"Ordini senza cliente in archivio, esportazione non eseguita: "_s + saltati.join(u", "_s);
        e.righe.clear();
        return e;
    }
    // The first ".." cancels the database's file name and the second its folder: "/data/az/x.db"
    // leads to "/data/tmp".
    const QString tmp = QDir::cleanPath(PercorsoDbAzienda() + u"/../../tmp"_s);
    QDir().mkpath(tmp);
    QTemporaryDir cartella(tmp + u"/ordinexml-XXXXXX"_s);
    if (!cartella.isValid()) {
        frame::Log(u"Modulo_ExportXml"_s, u"EsportaOrdiniXml"_s, u"Impossibile creare la cartella di lavoro in "_s + tmp);
        e.errore = CartellaDiLavoroNonCreata(tmp);
        e.righe.clear();
        return e;
    }
    // Without this the folder would be deleted when the function returns, before the caller can
    // deliver the file. From here on its removal is up to Elimina.
    cartella.setAutoRemove(false);
    e.cartella = cartella.path();
    e.riuscita = true;
    // Success with an empty file list: the caller has to look for the document before delivering
    // it.
    if (e.righe.isEmpty()) return e;
    const QString mac = modGetMACadr::LeggiMACAddress();
    const QString percorso = QDir(e.cartella).filePath(u"Ordine.xml"_s);
    const int n = ModuloArchivi::ApriFileXML(percorso);
    if (n == 0) {
        frame::Log(u"Modulo_ExportXml"_s, u"EsportaOrdiniXml"_s, u"Impossibile creare "_s + percorso);
        e.errore = FileNonScritto(percorso);
        e.riuscita = false;
        Elimina(e);
        e.righe.clear();
        return e;
    }
    ScriviRigaXML(n, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
    ScriviRigaXML(n, u"<CordalisMobile>"_s);
    ScriviRigaXML(n, Riga(u"udid"_s, XmlEscape(u"MAC_ADDRESS_"_s + mac)));
    ScriviRigaXML(n, Riga(u"Version"_s, XmlEscape(u"19.0.1"_s)));
    ScriviRigaXML(n, u"<IosVersion></IosVersion>"_s);
    ScriviRigaXML(n, u"<Azienda Codice=\""_s + ModuloArchivi::XmlTesto(ditta) + u"\">"_s);
    ScriviRigaXML(n, Riga(u"Username"_s, QString()));
    ScriviRigaXML(n, Riga(u"Manifestazione"_s, XmlEscape(fiera->Sigla)));
    for (const QString& r : righe) ScriviRigaXML(n, r);
    ScriviRigaXML(n, u"</Azienda>"_s);
    ScriviRigaXML(n, u"</CordalisMobile>"_s);
    // The single writes above are not checked one by one; the answer of the closing call decides
    // whether the file counts as written.
    if (!ModuloArchivi::ChiudiFileXML(n)) {
        frame::Log(u"Modulo_ExportXml"_s, u"EsportaOrdiniXml"_s, u"Impossibile scrivere "_s + percorso);
        e.errore = FileNonScritto(percorso);
        e.riuscita = false;
        Elimina(e);
        e.righe.clear();
        return e;
    }
    e.file << percorso;
    return e;
}

}  // namespace Modulo_Export
