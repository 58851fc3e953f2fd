/*
 * Turns the terminal database into a set of record files and sends them to the terminal in its
 * cradle, over the serial line or through a configured program. ScriviFileTerminalino writes the
 * files, beginning with R0 and R0bis, whose loop loads the parameters of each company and notes
 * which ones need an R6 file. CaricaTerminalino then gives CicloInvio a function that sends the
 * files in list order and answers with an error text, empty on success. A serial, price or area
 * that does not fit its binary field stops the build with NonCi; a failed build deletes its files
 * and restores the global parameters.
 */
#include "exchange/terminali/CaricaTerminalino.h"

#include "base/CursoreOccupato.h"
#include "base/Funzioni.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/scarico/ImpostazioniTerminale.h"
#include "exchange/scarico/InvioSeriale.h"
#include "exchange/terminali/ScritturaTerminale.h"
#include "exchange/terminali/Shell.h"
#include "exchange/terminali/TerminalMdb.h"
#include "model/CORVEL.h"
#include "model/Globals.h"
#include "model/ModuleMainParametri.h"
#include "platform/Clock.h"
#include "platform/Codec1252.h"
#include "platform/ModoFile.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ModuloArchivi {

namespace {

using namespace scrittura;

constexpr char CR = 13;
constexpr char LF = 10;

// A null or empty value becomes a space, so the fields after it keep their position in the record.
QByteArray Primo(const QVariant& v) {
    const QString t = v.isNull() ? QString() : v.toString();
    return t.isEmpty() ? QByteArray(" ") : Testo(t.left(1));
}
// Two bytes, low byte first: 300 is 0x012C and gives 2C 01, and -1 gives FF FF. A larger value
// would be cut silently, so the caller checks the range first.
QByteArray Int16(int v) {
    const quint16 u = quint16(qint16(v));
    QByteArray b(2, 0);
    b[0] = char(u & 0xFF);
    b[1] = char(u >> 8);
    return b;
}
// Four bytes, low byte first: 100000 is 0x000186A0 and gives A0 86 01 00. Higher bits are lost
// without notice, which is why Serial and Centesimi check the range before.
QByteArray Int32(qint64 v) {
    const quint32 u = quint32(qint32(v));
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i) b[i] = char((u >> (8 * i)) & 0xFF);
    return b;
}
// The leading number of a text, the point or the comma as decimal separator.
double Numero(const QString& testo, bool* ok = nullptr) {
    // The whole trimmed text must be a number. "12,50" gives 12.5, but "1.234,50" becomes
    // "1.234.50" and is refused: the result is 0 and ok is false, so a caller that must tell a
    // real zero from bad text has to pass ok.
    QString t = vb::Trim(testo);
    t.replace(u',', u'.');
    bool letto = false;
    const double v = t.toDouble(&letto);
    if (ok) *ok = letto;
    return letto ? v : 0.0;
}

// Reads the serial as 64 bits so that a value too large is seen and refused, not wrapped into
// another article's number. dove only says in the error text which row was being written.
qint64 Serial(const dao::Recordset& rs, const QString& campo, const QString& dove) {
    const qint64 s = rs.value(campo).toLongLong();
    if (s < std::numeric_limits<qint32>::min() || s > std::numeric_limits<qint32>::max())
        throw NonCi(u"%1: il serial %2 non sta in 32 bit."_s.arg(dove).arg(s));
    return s;
}

QByteArray RecordR0(const AziendaTerminale& a, int& cntArticoloColore) {
    auto azienda = gApplicazione->Aziende().Item(a.codice);
    if (!azienda) throw NonCi(u"Azienda %1 della manifestazione non trovata nell'archivio aziende."_s.arg(a.codice));
    auto fiera = gApplicazione->Manifestazione();
    // Replaces the global parameters with those of this company. RecordR0bis reads them as well,
    // so it must be called for the same company right after this method, before another one is
    // loaded.
    ModuleMain::CaricaParametriGenerali(fiera ? fiera->codice : 0, a.codice);
    const ParametriGenerali& pg = gParametriGenerali;
    const bool tipo2 = azienda->Tipologia == 2;
    // A company of Tipologia 2 gets '0' in each of these flags whatever its parameters say, and
    // '1' in the field written between them.
    const auto uno = [&](bool b) { return QByteArray(1, b && !tipo2 ? '1' : '0'); };
    if (pg.SegnalazioneScelte < std::numeric_limits<qint16>::min() || pg.SegnalazioneScelte > std::numeric_limits<qint16>::max())
        throw NonCi(u"Azienda %1, file R0: la segnalazione scelte %2 non sta in 16 bit."_s.arg(a.codice)
                        .arg(pg.SegnalazioneScelte));
    QByteArray r = Campo(a.codice, 2) + Campo(NomeRidotto(azienda->ragioneSociale), 14);
    r += uno(pg.CntSerieArticolo);
    r += tipo2 ? "1" : "0";
    r += uno(pg.GestioneCC);
    r += uno(pg.GestioneSerieAlfanumeriche);
    // The one binary field among texts, which is why its range was checked above.
    r += Int16(pg.SegnalazioneScelte);
    r += "00";
    const QString tir = vb::Trim(gApplicazione->FileINI().AppGestioneTirFC);
    // The setting decides first: "0" or empty writes "0" for every company. With another value,
    // Tipologia 1 gives "1" and the rest give "2".
    r += (tir == u"0"_s || tir.isEmpty()) ? "0" : (azienda->Tipologia == 1 ? "1" : "2");
    // Handed back because the global parameters will belong to another company by the time the R6
    // files are written.
    cntArticoloColore = pg.CntArticoloColore;
    return r;
}

QByteArray RecordR0bis(const AziendaTerminale& a) {
    // Not checked for null here: RecordR0 runs first for the same company and throws when it is
    // not in the archive.
    auto azienda = gApplicazione->Aziende().Item(a.codice);
    // A user language of 0 is written as 1.
    const int lingua = gLinguaUtente == 0 ? 1 : gLinguaUtente;
    QByteArray r = QByteArray::number(gParametriGenerali.CntArticoloColore) + QByteArray::number(lingua);
    r += Campo(QString::number(azienda->Tipologia), 9);
    r += CR;
    r += LF;
    return r;
}

// Company 3 gives "@03" and a carriage return.
QByteArray Intestazione(int numero) {
    return "@" + Testo(vb::Format(numero, u"00"_s)) + QByteArray(1, CR);
}

qint32 Centesimi(const QString& prezzo, const QString& dove) {
    // An empty price is a valid zero, while a text that is not a number stops the build.
    if (vb::Trim(prezzo).isEmpty()) return 0;
    bool ok = false;
    const double v = Numero(prezzo, &ok);
    if (!ok) throw NonCi(u"%1: il prezzo '%2' non e' un numero."_s.arg(dove, prezzo));
    const int modo = std::fegetround();
    // nearbyint follows the current rounding mode, so the mode is fixed for this one call and then
    // put back. Exact halves go to the even cent: "0,125" gives 12.5 and is written as 12, "0,375"
    // gives 37.5 and is written as 38.
    std::fesetround(FE_TONEAREST);
    const double c = std::nearbyint(v * 100.0);
    std::fesetround(modo);
    if (c < std::numeric_limits<qint32>::min() || c > std::numeric_limits<qint32>::max())
        throw NonCi(u"%1: il prezzo %2 non sta in 32 bit in centesimi."_s.arg(dove, prezzo));
    return qint32(c);
}

void ScriviR2(dao::Database& t, const QString& azienda, const QString& percorso) {
    FileUscita f(percorso);
    dao::Recordset rs = t.openRecordset(
        u"SELECT * FROM Prezzi WHERE trim(Azienda) = ? "
        "ORDER BY Azienda, Collezione, Serial, TipoColore, CodiceCosto, Raggr, Divisa, Um"_s,
        {azienda}, dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        const QString dove = u"Azienda %1, prezzo del listino %2 serial %3"_s.arg(
            azienda, vb::Trim(Txt(rs, u"Collezione"_s)), Txt(rs, u"Serial"_s));
        const double area = vb::Val(vb::Trim(Txt(rs, u"CodiceArea"_s)));
        // The area takes one unsigned byte, so 256, -1 or 1.5 is refused here; the cast below
        // would otherwise turn 256 into 0, another area.
        if (area < 0 || area > 255 || area != std::floor(area))
            throw NonCi(u"%1: l'area %2 non sta in un byte (0-255)."_s.arg(dove, Txt(rs, u"CodiceArea"_s)));
        // No separator is written between or after the fields, so a reader finds them by position
        // alone. Changing the size or order of one field shifts all that follow.
        QByteArray r(1, char(quint8(area)));
        r += Int32(Serial(rs, u"Serial"_s, dove));
        r += Primo(rs.value(u"TipoColore"_s));
        r += Primo(rs.value(u"CodiceCosto"_s));
        r += Int32(Centesimi(Txt(rs, u"prezzo"_s), dove));
        f.Scrivi(r);
    }
    f.Chiudi();
}

// R3 and R4: rows of a table in key order with a header at each change of company number.
void ScriviConIntestazioni(dao::Database& t, const QString& sql, const QString& percorso,
                           const std::function<QByteArray(const dao::Recordset&)>& riga) {
    FileUscita f(percorso);
    dao::Recordset rs = t.openRecordset(sql, {}, dao::RecordsetType::Snapshot);
    int numero = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const int n = int(vb::Val(vb::Trim(Txt(rs, u"Azienda"_s))));
        // Needs rows sorted by company, or a header would be repeated at each return to the same
        // number. Companies 1, 1, 2 give "@01", two rows, "@02", one row. Numbers are compared, so
        // neighbouring rows with "1" and "01" share a header.
        if (n != numero) {
            numero = n;
            f.Scrivi(Intestazione(n));
        }
        f.Scrivi(riga(rs) + QByteArray(1, CR));
    }
    f.Chiudi();
}

}  // namespace

TrasferimentoSeriale TrasferimentoSeriale::DalleImpostazioni() {
    TrasferimentoSeriale t;
    t.seriale = scarico::ImpostazioniSeriale::DalleImpostazioni();
    const QString programma = scarico::ImpostazioneTerminale(u"ProgrammaTerminalino"_s, QString()).trimmed();
    // A path that starts with "/" is already a host path and is kept; any other is taken as a
    // Windows path and converted. An empty setting leaves programma empty, which selects the
    // serial line at sending time.
    if (!programma.isEmpty())
        t.programma = programma.startsWith(u'/') ? programma : platform::Paths::toHost(programma);
    return t;
}

bool CaricaTerminalino(bool soloMdb) {
    return CaricaTerminalino(soloMdb, TrasferimentoSeriale::DalleImpostazioni());
}

QString CartellaTerminalino() {
    return platform::Paths::toHost(gPercorsoDati + u"\\TMP\\TERMINALINO"_s);
}

QStringList ScriviFileTerminalino() {
    const QString cartella = CartellaTerminalino();
    SvuotaCartella(cartella);
    QDir dir(cartella);
    // RecordR0 overwrites the global parameters for each company, so the caller's own are kept
    // here and put back on both ways out, success and exception.
    const ParametriGenerali salvati = gParametriGenerali;
    QStringList file;
    try {
        const std::vector<AziendaTerminale> aziende = AziendeTerminale();
        dao::Database t = ApriTerminaleLettura();
        const auto percorso = [&](const QString& nome) { return dir.filePath(nome); };

        // Runs parallel to aziende, one count for each company in the same order; the R6 loop
        // relies on the shared index.
        std::vector<int> coloriPerAzienda;
        {
            FileUscita r0(percorso(u"R0.dat"_s)), r0bis(percorso(u"R0bis.dat"_s));
            for (const AziendaTerminale& a : aziende) {
                int cnt = 0;
                // The order of these two calls matters: RecordR0 loads the parameters that
                // RecordR0bis writes.
                r0.Scrivi(RecordR0(a, cnt));
                r0bis.Scrivi(RecordR0bis(a));
                coloriPerAzienda.push_back(cnt);
            }
            r0.Chiudi();
            r0bis.Chiudi();
        }
        // Names are listed only after their file is closed, and the order of the list is the order
        // of sending.
        file << percorso(u"R0.dat"_s) << percorso(u"R0bis.dat"_s);

        {
            FileUscita r1(percorso(u"R1.dat"_s));
            dao::Recordset rs = AreeDistinte(t);
            for (; !rs.eof(); rs.moveNext()) {
                r1.Scrivi(Campo(CodiceArea(Txt(rs, u"Codice"_s)), 3) + Campo(vb::Trim(Txt(rs, u"Descrizione"_s)), 11) +
                          Campo(vb::Trim(Txt(rs, u"Divisa"_s)), 5) + Campo(vb::Trim(Txt(rs, u"UM"_s)), 2));
            }
            r1.Chiudi();
        }
        file << percorso(u"R1.dat"_s);

        // One file for each company, named after its code: code "01" gives R201.dat. A company
        // without prices still gets its file, with no records.
        for (const AziendaTerminale& a : aziende) {
            const QString nome = percorso(u"R2"_s + a.codice + u".dat"_s);
            ScriviR2(t, a.codice, nome);
            file << nome;
        }

        // The description can vary in length, so these rows end with a carriage return, added by
        // ScriviConIntestazioni, unlike the R2 records.
        ScriviConIntestazioni(t, u"SELECT * FROM Articoli ORDER BY Azienda, Serial"_s, percorso(u"R3.dat"_s),
                              [](const dao::Recordset& rs) {
                                  const QString dove = u"Azienda %1, articolo"_s.arg(vb::Trim(Txt(rs, u"Azienda"_s)));
                                  return Int32(Serial(rs, u"Serial"_s, dove)) + Primo(rs.value(u"magazzino"_s)) +
                                         TestoArticolo(Txt(rs, u"Descrizione"_s), Txt(rs, u"Minimo"_s));
                              });
        file << percorso(u"R3.dat"_s);

        for (size_t i = 0; i < aziende.size(); ++i) {
            // A count of 0 means no colour file at all for this company, not an empty one, so the
            // number of files returned varies.
            if (coloriPerAzienda[i] == 0) continue;
            const QString nome = percorso(u"R6"_s + aziende[i].codice + u".dat"_s);
            FileUscita r6(nome);
            dao::Recordset rs = t.openRecordset(u"SELECT * FROM Colori WHERE trim(Azienda) = ? ORDER BY serial, Colore"_s,
                                                {aziende[i].codice}, dao::RecordsetType::Snapshot);
            const QString dove = u"Azienda %1, colore"_s.arg(aziende[i].codice);
            for (; !rs.eof(); rs.moveNext())
                r6.Scrivi(Int32(Serial(rs, u"serial"_s, dove)) + Primo(rs.value(u"tc"_s)) + Primo(rs.value(u"cc"_s)) +
                          Testo(vb::Trim(Txt(rs, u"Colore"_s))) + QByteArray(1, CR));
            r6.Chiudi();
            file << nome;
        }

        ScriviConIntestazioni(t, u"SELECT * FROM ColoriAlfanumerici ORDER BY Azienda, Serial"_s,
                              percorso(u"R4.dat"_s), [](const dao::Recordset& rs) {
                                  const QString dove = u"Azienda %1, colore alfanumerico"_s.arg(
                                      vb::Trim(Txt(rs, u"Azienda"_s)));
                                  return Int32(Serial(rs, u"Serial"_s, dove)) + Testo(Txt(rs, u"Descrizione"_s));
                              });
        file << percorso(u"R4.dat"_s);
        t.close();
    } catch (const std::exception& e) {
        gParametriGenerali = salvati;
        // The output files opened in the try block have already been destroyed when the handler
        // runs. Deleting the files keeps a partial set from being taken for a complete one.
        for (const QString& nome : dir.entryList(QDir::Files)) dir.remove(nome);
        // Database errors are turned into NonCi with a readable text, while other exceptions go on
        // unchanged with their own type.
        if (dynamic_cast<const dao::Error*>(&e))
            throw NonCi(u"Errore nella lettura del database dei terminalini: %1"_s.arg(
                static_cast<const dao::Error&>(e).description()));
        throw;
    }
    gParametriGenerali = salvati;
    return file;
}

bool CaricaTerminalino(bool soloMdb, const TrasferimentoSeriale& trasferimento) {
    if (soloMdb) {
        frame::CursoreOccupato cursore;
        return PreparaTerminalMdb();
    }
    // No value means the files could not be prepared, and nothing is sent.
    const std::optional<QStringList> file = PreparaFile(u"CaricaTerminalino"_s, ScriviFileTerminalino);
    if (!file) return false;
    return CicloInvio(u"CaricaTerminalino"_s,
                      u"Appoggiare il Terminalino sulla Culla. Premere il Tasto '2' confermare con ENTER e premere "
                      "OK quando pronti."_s,
                      [&]() -> QString {
                          // The serial line takes the whole list in one call, while the external
                          // program is started once for each file.
                          if (trasferimento.programma.isEmpty())
                              return scarico::InviaFileSeriale(trasferimento.seriale, *file, trasferimento.interrompi)
                                  .errore;
                          for (const QString& f : *file) {
                              // The program is given the file's own name as the system knows it,
                              // one argument; a file gone in the meantime is never "sent".
                              const QString nome = Funzioni::NomeFileCorto(f);
                              if (nome.isEmpty())
                                  return u"Trasferimento del file %1 non riuscito: %2"_s.arg(
                                      QFileInfo(f).fileName(), u"file mancante"_s);
                              // The loop waits for each run to end before the next file, and the
                              // first failure ends the sending: if the third file fails, two have
                              // been transferred and the rest are not tried.
                              const Shell::Esito esito = Shell::EseguiComandoEAttendi(
                                  trasferimento.programma, {u"-T"_s, nome}, trasferimento.attesaMs,
                                  trasferimento.interrompi);
                              // Lets the window handle its pending events between one file and the
                              // next.
                              platform::Clock::instance().processEvents();
                              if (!esito.riuscito)
                                  return u"Trasferimento del file %1 non riuscito: %2"_s.arg(QFileInfo(f).fileName(),
                                                                                             esito.errore);
                          }
                          // The empty text tells CicloInvio that every file went through.
                          return {};
                      });
}

}  // namespace ModuloArchivi
