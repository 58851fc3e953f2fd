/*
 * Turns the tables of terminal.mdb into fixed-width text records and hands the list of file names
 * to the transfer window. CaricaTerminalinoDenso gives ScriviFileDenso to PreparaFile, then gives
 * CicloInvio a sending step that works on that same list. The field helpers decide what happens to
 * a value of the wrong length: Intero and Numerico stop the loading by throwing, Riempito cuts. An
 * exception while the files are being written empties the work folder, so a partial set is not
 * left for sending.
 */
#include "exchange/terminali/CaricaTerminalinoDenso.h"

#include "base/CursoreOccupato.h"
#include "base/Globals.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/scarico/frmControlloDenso.h"
#include "exchange/terminali/ImpaccaListino.h"
#include "exchange/terminali/ScritturaTerminale.h"
#include "exchange/terminali/TerminalMdb.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "platform/Vb.h"
#include "platform/dao/Dao.h"
#include "schema/ModuleMainSchema.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace ModuloArchivi {

namespace {

using namespace scrittura;

const QByteArray kFineRiga("\r\n");

// A value written whole in its field: longer than the width it stops the loading.
QByteArray Intero(const QString& valore, int larghezza, const QString& dove, const QString& campo) {
    // The width is checked on the converted bytes, not on the characters of the QString, because
    // the record is laid out in bytes.
    const QByteArray b = Testo(valore);
    if (b.size() > larghezza)
        throw NonCi(u"%1: %2 '%3' supera %4 caratteri."_s.arg(dove, campo, valore).arg(larghezza));
    return b + QByteArray(larghezza - b.size(), ' ');
}

// Zeros fill on the left: serial 1234 in 6 digits becomes 001234, while 1234567 throws, since
// dropping a digit would name another serial. A negative number is refused too, as the field has
// no place for a sign.
QByteArray Numerico(const dao::Recordset& rs, const QString& colonna, int cifre, const QString& dove) {
    const qint64 v = rs.value(colonna).toLongLong();
    if (v < 0 || QString::number(v).size() > cifre)
        throw NonCi(u"%1: il serial %2 non sta in %3 cifre."_s.arg(dove).arg(v).arg(cifre));
    return QByteArray::number(v).rightJustified(cifre, '0');
}

// Unlike Intero this does not throw on a long text: it cuts the tail, and a short text gets
// blanks, so the field keeps its width either way.
QByteArray Riempito(const QByteArray& b, int larghezza) {
    return b.left(larghezza) + QByteArray(std::max<qsizetype>(0, larghezza - b.size()), ' ');
}

// Opens the records of R3, R4, R7 and R8, which hold all the companies in one file; company 1
// becomes 01. R2 and R6 have the company in the file name instead.
QByteArray CodiceAzienda(const dao::Recordset& rs) {
    return Campo(vb::Format(vb::Trim(Txt(rs, u"Azienda"_s)), u"00"_s), 2);
}

// Writes one record per row of the query; `riga` gives the record without its line end.
void ScriviRighe(dao::Database& t, const QString& sql, const QVariantList& parametri, const QString& percorso,
                 const std::function<QByteArray(const dao::Recordset&)>& riga) {
    FileUscita f(percorso);
    dao::Recordset rs = t.openRecordset(sql, parametri, dao::RecordsetType::ForwardOnly);
    QByteArray buffer;
    for (; !rs.eof(); rs.moveNext()) {
        buffer += riga(rs) + kFineRiga;
        // Rows are gathered and written in blocks of at least 65536 bytes, so memory stays bounded
        // on a long table; the write after the loop takes what is left.
        if (buffer.size() >= (1 << 16)) {
            f.Scrivi(buffer);
            buffer.clear();
        }
    }
    f.Scrivi(buffer);
    // The file must be closed before returning, because ImpaccaListino reopens the R2 file by its
    // name straight afterwards.
    f.Chiudi();
}

}  // namespace

// ScriviFileDenso converts this to a host path before touching the disk, while the transfer window
// receives it unconverted.
QString CartellaTerminalinoDenso() {
    return gPercorsoDati + u"\\TMP\\DENSO"_s;
}

// The order of the steps matters twice: names are appended in sending order, and the R0 step fills
// conColori, which the R6 step reads.
QStringList ScriviFileDenso() {
    const QString cartella = platform::Paths::toHost(CartellaTerminalinoDenso());
    SvuotaCartella(cartella);
    const QDir dir(cartella);
    const auto percorso = [&](const QString& nome) { return dir.filePath(nome); };
    QStringList file;
    try {
        const std::vector<AziendaTerminale> aziende = AziendeTerminale();
        dao::Database t = ApriTerminaleLettura();

        // R0: the company's row of Parametri as the rebuild wrote it, then blanks.
        std::map<QString, bool> conColori;
        {
            // The order of this list is the layout of the record. The widths add up to 38, and the
            // 42 blanks added below bring it to 80 bytes before the line end.
            static const std::vector<std::pair<QString, int>> campi{
                {u"Azienda"_s, 2},   {u"DescrizioneAzienda"_s, 14}, {u"GestioneSerie"_s, 1},
                {u"GestioneAccoppiati"_s, 1}, {u"GestioneCC"_s, 1}, {u"GestioneSerieAlfa"_s, 1},
                {u"SegnalazioneScelte"_s, 4}, {u"F1"_s, 1},          {u"F2"_s, 1},
                {u"F3"_s, 1},        {u"GestioneCntArtCol"_s, 1},  {u"Lingua"_s, 1},
                {u"Filler"_s, 9}};
            FileUscita r0(percorso(u"R0.dat"_s));
            for (const AziendaTerminale& a : aziende) {
                dao::Recordset rs = t.openRecordset(u"SELECT * FROM Parametri WHERE Azienda = ?"_s, {a.codice},
                                                    dao::RecordsetType::Snapshot);
                // A company without its Parametri row stops everything, because both its R0 record
                // and its colour setting come from there.
                if (rs.eof()) throw NonCi(u"Azienda %1: parametri del terminalino mancanti."_s.arg(a.codice));
                const QString dove = u"Azienda %1, file R0"_s.arg(a.codice);
                QByteArray r;
                for (const auto& [campo, larghezza] : campi) r += Intero(Txt(rs, campo), larghezza, dove, campo);
                r0.Scrivi(r + QByteArray(42, ' ') + kFineRiga);
                // Only a trimmed "0" turns the colours off; an empty value counts as on.
                conColori[a.codice] = vb::Trim(Txt(rs, u"GestioneCntArtCol"_s)) != u"0"_s;
            }
            r0.Chiudi();
        }
        file << u"R0.dat"_s;

        {
            // R1 has no company column: its fields of 3, 11, 5 and 2 make records of 21 bytes.
            FileUscita r1(percorso(u"R1.dat"_s));
            dao::Recordset rs = AreeDistinte(t);
            for (; !rs.eof(); rs.moveNext())
                r1.Scrivi(Campo(CodiceArea(Txt(rs, u"Codice"_s)), 3) + Campo(vb::Trim(Txt(rs, u"Descrizione"_s)), 11) +
                          Campo(vb::Trim(Txt(rs, u"Divisa"_s)), 5) + Campo(vb::Trim(Txt(rs, u"UM"_s)), 2) + kFineRiga);
            r1.Chiudi();
        }
        file << u"R1.dat"_s;

        for (const AziendaTerminale& a : aziende) {
            const QString nome = u"R2"_s + a.codice + u".dat"_s;
            ScriviRighe(t,
                        u"SELECT Collezione, CodiceArea, Serial, TipoColore, CodiceCosto, prezzo FROM Prezzi "
                        "WHERE Azienda = ? ORDER BY Azienda, Collezione, Serial, TipoColore, CodiceCosto, Raggr, "
                        "Divisa, Um"_s,
                        {a.codice}, percorso(nome), [&](const dao::Recordset& rs) {
                            const QString dove = u"Azienda %1, prezzo del listino %2 serial %3"_s.arg(
                                a.codice, vb::Trim(Txt(rs, u"Collezione"_s)), Txt(rs, u"Serial"_s));
                            // The widths 3 + 6 + 1 + 1 + 9 give exactly the 20 bytes
                            // ImpaccaListino expects. It passes over lines of another length
                            // without an error, so a width changed here must be changed there as
                            // well, together with the offsets it cuts at.
                            return Intero(Txt(rs, u"CodiceArea"_s), 3, dove, u"l'area"_s) +
                                   Numerico(rs, u"Serial"_s, 6, dove) + Campo(Txt(rs, u"TipoColore"_s), 1) +
                                   Campo(Txt(rs, u"CodiceCosto"_s), 1) +
                                   Intero(vb::Trim(Txt(rs, u"prezzo"_s)), 9, dove, u"il prezzo"_s);
                        });
            // Packing reads the text file just written and puts its result beside it in the same
            // folder. An empty path in the answer means failure, and the throw sends it through
            // the clean-up below.
            const ModuleIt3cw32::EsitoImpacca impacca = ModuleIt3cw32::ImpaccaListino(percorso(nome), cartella, a.codice);
            if (impacca.percorso.isEmpty()) throw NonCi(u"Azienda %1: %2"_s.arg(a.codice, impacca.errore));
            // The list carries the name of the text file: for code 01 that is R201.dat, while the
            // packed file is CR201.DAT.
            file << nome;
        }

        ScriviRighe(t, u"SELECT * FROM Articoli ORDER BY Azienda, Serial"_s, {}, percorso(u"R3.dat"_s),
                    [](const dao::Recordset& rs) {
                        const QString dove = u"Azienda %1, articolo"_s.arg(vb::Trim(Txt(rs, u"Azienda"_s)));
                        return CodiceAzienda(rs) + Numerico(rs, u"Serial"_s, 6, dove) +
                               Campo(Txt(rs, u"magazzino"_s), 1) + Campo(Txt(rs, u"CodiceTaglia"_s), 2) +
                               Riempito(TestoArticolo(Txt(rs, u"Descrizione"_s), Txt(rs, u"Minimo"_s)), 30);
                    });
        file << u"R3.dat"_s;

        // The serial takes 9 digits here, against 6 in the other files, so the record is 2 + 9 +
        // 12 = 23 bytes.
        ScriviRighe(t, u"SELECT * FROM ColoriAlfanumerici ORDER BY Azienda, Serial"_s, {}, percorso(u"R4.dat"_s),
                    [](const dao::Recordset& rs) {
                        const QString dove = u"Azienda %1, colore alfanumerico"_s.arg(vb::Trim(Txt(rs, u"Azienda"_s)));
                        return CodiceAzienda(rs) + Numerico(rs, u"Serial"_s, 9, dove) +
                               Campo(Txt(rs, u"Descrizione"_s), 12);
                    });
        file << u"R4.dat"_s;

        for (const AziendaTerminale& a : aziende) {
            // A company with colours off gets no R6 file and no entry in the list, so the number
            // of files varies with the settings.
            if (!conColori[a.codice]) continue;
            const QString nome = u"R6"_s + a.codice + u".dat"_s;
            const QString dove = u"Azienda %1, colore"_s.arg(a.codice);
            ScriviRighe(t, u"SELECT serial, Colore, tc, cc FROM Colori WHERE Azienda = ? ORDER BY serial, Colore"_s,
                        {a.codice}, percorso(nome), [&](const dao::Recordset& rs) {
                            return Numerico(rs, u"serial"_s, 6, dove) + Campo(Txt(rs, u"Colore"_s), 12) +
                                   Campo(Txt(rs, u"tc"_s), 1) + Campo(Txt(rs, u"cc"_s), 1);
                        });
            file << nome;
        }

        ScriviRighe(t, u"SELECT Azienda, Serial, CodiceCosto, des_costo FROM Minimi ORDER BY Azienda, Serial, CodiceCosto"_s,
                    {}, percorso(u"R7.dat"_s), [](const dao::Recordset& rs) {
                        const QString dove = u"Azienda %1, minimo"_s.arg(vb::Trim(Txt(rs, u"Azienda"_s)));
                        return CodiceAzienda(rs) + Numerico(rs, u"Serial"_s, 6, dove) +
                               Campo(Txt(rs, u"CodiceCosto"_s), 1) + Campo(Txt(rs, u"des_costo"_s), 10);
                    });
        file << u"R7.dat"_s;

        ScriviRighe(t, u"SELECT * FROM Taglie ORDER BY Azienda, Codice"_s, {}, percorso(u"R8.dat"_s),
                    [](const dao::Recordset& rs) {
                        QByteArray r = CodiceAzienda(rs) + Campo(Txt(rs, u"Codice"_s), 2);
                        for (int i = 1; i <= 15; ++i) {
                            // An empty size is written as five underscores rather than left out,
                            // so size i keeps its place: 2 + 2 + 15 * 5 = 79 bytes per record.
                            const QString taglia = vb::Trim(Txt(rs, u"Taglia%1"_s.arg(i)));
                            r += taglia.isEmpty() ? QByteArray("_____") : Campo(taglia, 5);
                        }
                        return r;
                    });
        file << u"R8.dat"_s;
        t.close();
    } catch (const std::exception& e) {
        // By now unwinding has destroyed the recordsets and output files declared inside the try,
        // so the folder can be removed whole and made again empty.
        QDir(cartella).removeRecursively();
        QDir().mkpath(cartella);
        // A database error is turned into the same exception type as a value that does not fit;
        // the others are rethrown as they are, with their own message.
        if (auto* d = dynamic_cast<const dao::Error*>(&e))
            throw NonCi(u"Errore nella lettura del database dei terminalini: %1"_s.arg(d->description()));
        throw;
    }
    return file;
}

int DownloadSuTerminalino(const QString& cartella, const QStringList& archivi, QString* errore) {
    frmControlloDenso finestra;
    const int esito = finestra.DownloadArchiviSuTerminalino(cartella, archivi);
    // The reason is copied out while the window still exists, since it is a local object.
    if (errore) *errore = finestra.ErroreTrasferimento;
    return esito;
}

bool PreparaSoloTerminalMdb() {
    bool ricostruito = false;
    {
        // The inner block ends the life of the busy cursor before the closing message is shown.
        frame::CursoreOccupato cursore;
        platform::Paths::makePath(gPercorsoDati + u"\\TMP"_s);
        ricostruito = PreparaTerminalMdb();
        platform::Clock::instance().processEvents();
    }
    if (ricostruito) Msg::Messaggio(u"Trasferimento Terminato."_s);
    platform::Clock::instance().processEvents();
    return ricostruito;
}

bool CaricaTerminalinoDenso(int tipo) {
    // No value means the preparation did not succeed, and the loading ends before the prompt.
    const std::optional<QStringList> file = PreparaFile(u"CaricaTerminalinoDenso"_s, ScriviFileDenso);
    if (!file) return false;
    // Any tipo other than 4 gets the cradle text.
    const QString avviso =
        tipo == 4 ? u"Connettere il Terminalino al computer. Premere il Tasto '2' confermare con ENTER e premere OK "
                    "quando pronti."_s
                  : u"Appoggiare il Terminalino sulla Culla. Premere il Tasto '2' confermare con ENTER e premere OK "
                    "quando pronti."_s;
    return CicloInvio(u"CaricaTerminalinoDenso"_s, avviso, [&]() -> QString {
        QString errore;
        // An empty string tells CicloInvio that the sending went well; otherwise the string is the
        // message.
        if (DownloadSuTerminalino(CartellaTerminalinoDenso(), *file, &errore) == 0) return {};
        // The template is translated before the reason is put in, so the lookup sees the fixed
        // text.
        return ModuleMain::TraduciTesto(u"Trasferimento al terminalino non riuscito: %1"_s).arg(errore);
    });
}

}  // namespace ModuloArchivi
