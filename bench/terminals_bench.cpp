// The terminal database rebuilt for two companies of the active fair with 500,000 price rows in
// all (20,000 articles each, price lists L1..L5 by colour types A..E), 30 sales areas each, and
// the type-1 and the Denso terminal files written from it (the Denso price files packed); then
// 10,000 Denso price records sent as one file frame over a socat pseudo-terminal pair to a fake
// terminal that checks the frame and acknowledges it. Gives the median of three runs of each.
//
//   build/bench/terminals_bench [price rows per company]

#include "DatiGrandi.h"

#include "exchange/scarico/InvioSeriale.h"
#include "exchange/terminali/CaricaTerminalino.h"
#include "exchange/terminali/CaricaTerminalinoDenso.h"
#include "exchange/terminali/TerminalMdb.h"
#include "model/CORVEL.h"

#include <QApplication>
#include <QProcess>
#include <QThread>

#include <poll.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// The far end of the pair: reads file frames, acknowledges each whole one, counts its bytes.
struct TerminaleFinto {
    // Main sets this from open() before Avvia, because the thread polls and reads it from its
    // first pass on; main also closes it, after Ferma has joined the thread.
    int fd = -1;
    // Written by Ferma on the main thread and read by the loop on the other, hence atomic.
    std::atomic<bool> fine{false};
    // Counts whatever arrives, frame bytes as well as price records, and runs on over the three
    // sends, so main divides it by three.
    std::atomic<qint64> byteLetti{0};
    // One for each answer byte sent, whether the frame was accepted or refused.
    std::atomic<int> risposte{0};
    std::thread filo;

    // The bytes gather in a buffer local to the thread, since one read may bring only part of a
    // frame. Each pass reads once at most, then answers one frame at most if it is complete.
    void Avvia() {
        filo = std::thread([this] {
            QByteArray buffer;
            while (!fine) {
                // The 20 ms limit lets the loop look at the stop flag again when the line is
                // silent; without it Ferma could wait in join for good.
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    char b[65536];
                    const ssize_t letti = ::read(fd, b, sizeof b);
                    if (letti > 0) {
                        buffer.append(b, letti);
                        byteLetti += letti;
                    }
                }
                // A frame opens with byte 0x02 and 20 header bytes, the last eight of them
                // (offsets 13 to 20) giving the length of the data in decimal digits. Nothing can
                // be measured before these 21 bytes are in.
                if (buffer.size() < 21 || buffer[0] != '\x02') continue;
                const qsizetype lunghezza = buffer.mid(13, 8).toLongLong();
                // After the data come four checksum digits and one closing byte. With 220000 bytes
                // of data the whole frame is 21 + 220000 + 5 = 220026 bytes, and until then the
                // loop goes on reading.
                if (buffer.size() < 21 + lunghezza + 5) continue;
                const QByteArray corpo = buffer.mid(1, 20 + lunghezza);
                // The checksum covers the header and the data but not the opening 0x02. It is
                // compared as four upper-case hex digits, so a value of 0x3F must arrive as 003F.
                const bool intero = buffer.mid(21 + lunghezza, 4) ==
                                    QByteArray::number(qChecksum(corpo), 16).toUpper().rightJustified(4, '0');
                // Only this frame goes; bytes already read beyond it stay as the start of the
                // next.
                buffer.remove(0, 21 + lunghezza + 5);
                (void)!::write(fd, intero ? "\x06" : "\x15", 1);
                ++risposte;
            }
        });
    }
    // The join makes both counters final, so read them after this call. It does nothing more if
    // the thread was never started.
    void Ferma() {
        fine = true;
        if (filo.joinable()) filo.join();
    }
};

}  // namespace

// The stages build on one another: the databases feed the terminal rebuild, the terminal files are
// written after it, and the serial stage sends records taken from the Denso file R201.dat. A
// failure in any timed stage clears ok, which decides the exit code, but the later stages still
// run.
int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin as it is constructed; this
    // way no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The floor of 25 keeps at least one article; an argument that is not a number reads as 0 and
    // ends there too.
    const int prezzi = argc > 1 ? std::max(25, QString::fromLatin1(argv[1]).toInt()) : 250000;
    // Five lists by five colour types make 25 prices for an article, so the default 250000 rows
    // give 10000 articles per company.
    const int articoli = prezzi / 25;
    bench::Ambiente ambiente;
    const int fiera = bench::FieraConListini();
    QDir().mkpath(bench::Dati("Azienda02"));
    // The second company starts as a copy of the empty template, so its folder must exist first,
    // and the update has to follow the copy.
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Kalmir), bench::Dati("Azienda02\\kalmir.mdb"));
    ModuleMain::AggiornaDatabaseAzienda(ModuleMain::PercorsoDatabaseAzienda("02"));
    {
        dao::Database c = dao::Database::open(bench::Dati("configurazione.mdb"));
        c.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, [Tipologia Azienda]) VALUES ('02', 'D02', "
                  "'LANIFICIO DUE', 1)");
        // The same five codes, L1 to L5, that the price lists use.
        for (int l = 1; l <= 5; ++l)
            c.execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                      "DescrizioneCollezione) VALUES (?, '02', '  ', ?, 'Collezione')",
                      {fiera, QStringLiteral("L%1").arg(l)});
        for (const char* a : {"01", "02"})
            c.execute("INSERT INTO [ParametriPerAzienda/Manifestazione] (Azienda, Manifestazione, "
                      "CntArticoloColore) VALUES (?, ?, 1)",
                      {QString::fromLatin1(a), fiera});
    }
    for (const char* a : {"Azienda01", "Azienda02"}) {
        dao::Database db = dao::Database::open(bench::Dati(QString::fromLatin1(a) + "\\kalmir.mdb"));
        // The bulk rows of one company go in as a single transaction, committed once at the end of
        // the block.
        dao::Transaction tx(db);
        bench::Anagrafiche(db, 10, articoli, prezzi);
        // Sequenza supplies the numbered rows named seq. Crossing them with the two colours gives
        // two rows an article, 20000 for 10000 articles, with codes such as ART000001.
        db.execute(bench::Sequenza(articoli) +
                   "INSERT INTO Colori (Articolo, Colore, Tipo_Colore, Codi_Costo) SELECT printf('ART%06d', x), c, "
                   "'A', '1' FROM seq, (SELECT 'ROSSO' AS c UNION ALL SELECT 'BLU')");
        db.execute(bench::Sequenza(articoli) +
                   "INSERT INTO ColoriAlfanumerici (Colore, Serial) SELECT printf('C%05d', x), x FROM seq");
        tx.commit();
    }
    bench::AreeDiVendita();
    {
        dao::Database t = dao::Database::open(bench::Dati("terminal.mdb"));
        // The second company gets the sales areas of the first, so AreeDiVendita has to have
        // filled those already.
        t.execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, Divisa, UM) "
                  "SELECT '02', Codice, Descrizione, Collezione, Raggr, Divisa, UM FROM AreeDiVendita WHERE "
                  "Azienda = '01'");
    }
    gApplicazione.Rilascia();

    bool ok = true;
    // The call stands to the left of && on purpose: with ok first, a failed run would skip the
    // work in the next ones and the median would time nothing.
    const double rebuild = bench::Mediana(3, [&] { ok = ModuloArchivi::PreparaTerminalMdb() && ok; });
    qint64 righe = 0;
    {
        dao::Database t = dao::Database::open(bench::Dati("terminal.mdb"));
        // Counted after the timing, over both companies, so the line printed shows the real number
        // of rows rather than the one asked for.
        righe = t.scalar("SELECT count(*) FROM Prezzi").toLongLong();
    }
    std::printf("PreparaTerminalMdb, 2 companies, %lld price rows: %s %8.0f ms\n", static_cast<long long>(righe),
                ok ? "ok " : "ERR", rebuild);
    qint64 byte = 0;
    const double file = bench::Mediana(3, [&] {
        // Reset in each run, otherwise the total would be that of three runs.
        byte = 0;
        try {
            for (const QString& f : ModuloArchivi::ScriviFileTerminalino()) byte += QFileInfo(f).size();
        } catch (const std::exception& e) {
            ok = false;
            std::printf("error: %s\n", e.what());
        }
    });
    std::printf("type-1 terminal files, %lld bytes:              %s %8.0f ms\n", static_cast<long long>(byte),
                ok ? "ok " : "ERR", file);

    qint64 byteDenso = 0;
    // Qt needs the host form of the folder path.
    const QString cartellaDenso = platform::Paths::toHost(ModuloArchivi::CartellaTerminalinoDenso());
    const double denso = bench::Mediana(3, [&] {
        byteDenso = 0;
        try {
            ModuloArchivi::ScriviFileDenso();
            // The sizes come from the folder itself, so any file lying directly in it is counted.
            for (const QFileInfo& f : QDir(cartellaDenso).entryInfoList(QDir::Files)) byteDenso += f.size();
        } catch (const std::exception& e) {
            ok = false;
            std::printf("error: %s\n", e.what());
        }
    });
    std::printf("Denso terminal files with packed prices, %lld bytes: %s %8.0f ms\n", static_cast<long long>(byteDenso),
                ok ? "ok " : "ERR", denso);

    // Up to 10,000 price records of the Denso R2 file over the pseudo-terminal pair (fewer at a
    // small size).
    const QString cartellaPty = QDir::tempPath() + QStringLiteral("/terminals_bench_%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(cartellaPty);
    QByteArray prezzi10k;
    {
        QFile r2(cartellaDenso + "/R201.dat");
        // A price record is 22 bytes, so this takes 220000 bytes at most, and fewer when the file
        // is shorter. If the file does not open the array stays empty, which the check before
        // sending catches.
        if (r2.open(QIODevice::ReadOnly)) prezzi10k = r2.read(qint64(10000) * 22);
    }
    const QString filePrezzi = cartellaPty + "/R201.dat";
    {
        QFile f(filePrezzi);
        // The block closes the file, so its content is written out before the sender opens it.
        if (f.open(QIODevice::WriteOnly)) f.write(prezzi10k);
    }
    QProcess socat;
    // Raw mode without echo passes the bytes unchanged and returns none to their sender; the link
    // names give both ends a known path.
    socat.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + cartellaPty + "/COM1",
                          "pty,raw,echo=0,link=" + cartellaPty + "/terminale"});
    QElapsedTimer attesa;
    attesa.start();
    // The links appear some time after socat starts, so both are awaited, for five seconds at
    // most; if they never come, the open below fails and the stage is reported as an error.
    while (!(QFileInfo::exists(cartellaPty + "/COM1") && QFileInfo::exists(cartellaPty + "/terminale")) &&
           attesa.elapsed() < 5000)
        QThread::msleep(20);
    TerminaleFinto terminale;
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of this process.
    terminale.fd = ::open(QString(cartellaPty + "/terminale").toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    // A remainder after dividing by 22 means that the last record is incomplete.
    if (!socat.waitForStarted(5000) || terminale.fd < 0 || prezzi10k.isEmpty() || prezzi10k.size() % 22 != 0) {
        std::printf("pty pair or price records not available (socat, %lld bytes)\n",
                    static_cast<long long>(prezzi10k.size()));
        ok = false;
    } else {
        terminale.Avvia();
        scarico::ImpostazioniSeriale seriale;
        seriale.porta = cartellaPty + "/COM1";
        seriale.attesaMs = 5000;
        seriale.pausaMs = 2000;
        scarico::EsitoInvio esito;
        const double invio = bench::Mediana(3, [&] { esito = scarico::InviaFileSeriale(seriale, {filePrezzi}); });
        terminale.Ferma();
        // The median is in milliseconds: 220000 bytes in 2000 ms give 110000 bytes/s.
        const double byteAlSecondo = prezzi10k.size() / (invio / 1000.0);
        // Average cost of one send beyond the records, in both directions. One frame of 220026
        // bytes for each run gives 660078 / 3 - 220000 = 26, plus 3 / 3 = 1 answer byte: 27 bytes,
        // about 0.0123%.
        const qint64 cornice = terminale.byteLetti / 3 - prezzi10k.size() + terminale.risposte / 3;
        ok = ok && esito.inviato;
        std::printf("%lld price records over the pty pair, %lld bytes: %s %8.0f ms, %.0f bytes/s, framing and "
                    "acknowledgements %lld bytes (%.4f%%)\n",
                    static_cast<long long>(prezzi10k.size() / 22), static_cast<long long>(prezzi10k.size()), esito.inviato ? "ok " : "ERR", invio, byteAlSecondo,
                    static_cast<long long>(cornice), 100.0 * cornice / prezzi10k.size());
    }
    if (terminale.fd >= 0) ::close(terminale.fd);
    socat.terminate();
    // A socat that ignores the polite request for three seconds is killed, so that it does not
    // outlive the bench.
    if (!socat.waitForFinished(3000)) socat.kill();
    QDir(cartellaPty).removeRecursively();
    gApplicazione.Rilascia();
    return ok ? 0 : 1;
}
