// A warehouse update whose first extract program answers with many reply lines from a loopback
// host: price rows, articles and customers in turn, each applied to the warehouse database.
// Prints lines per second of the whole run (line exchange, dispatch and writes). Then the copy
// of the warehouse master tables into the company database, with 500,000 price rows.
//
//   build/bench/dwh_bench [lines] [price rows]      (default 200000 500000)

#include "DatiGrandi.h"
#include "base/Globals.h"
#include "exchange/dwh/CopiaArchiviDwh.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/dao/Dao.h"
#include "schema/Layout.h"
#include "schema/ModuleMainSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Makes numbered reply lines, serves them from a thread over a loopback socket to the warehouse
// update, then applies the same lines directly and finally times a copy into the company database.
// The line depends only on its number, so the second pass repeats the keys of the first and
// changes rows instead of adding them. The host thread must be listening before the update starts
// and ends when the update hangs up. The exit code is 0 only if the first pass stored one row per
// line without error rows and the copy carried over every price row.
QByteArray Riga(int i) {
    char b[800];
    // Of ten lines one is an article, one a customer and eight are prices, so 200,000 lines give
    // 20,000, 20,000 and 160,000.
    switch (i % 10) {
        case 0: {
            char articolo[24];
            std::snprintf(articolo, sizeof articolo, "ART%010d", i);
            std::snprintf(b, sizeof b, "a300V%-18s%09d%-30s", articolo, i, "DESCRIZIONE ARTICOLO");
            break;
        }
        case 1:
            std::snprintf(b, sizeof b, "a101VC%08d%-6s%-10s%-30s", i, "KEY", "ATT", "RAGIONE SOCIALE");
            break;
        default:
            // The fields have fixed widths and no separators. The six-digit number holds up to
            // 999999; a longer one would push the fields after it out of place.
            std::snprintf(b, sizeof b, "a315VL%04d%-7s%-5s%-2s%06d%c%c%8s%-10s%-4s", i % 7, "R", "EUR", "MT",
                          i, '1', 'A', "  12,50", "COSTO", "C1");
            break;
    }
    return QByteArray(b);
}

// Answers command lines with "OK" and streams n lines for DWX010, "@ec" for everything else.
void Host(int ascolto, int n) {
    const int c = ::accept(ascolto, nullptr, nullptr);
    if (c < 0) return;
    // Replies are short and each waits for the next request, so they are sent at once instead of
    // being held back to be joined.
    int uno = 1;
    ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
    QByteArray in;
    int pos = -1;
    bool dwx010 = false;
    char blocco[4096];
    for (;;) {
        // A receive may bring part of a line or several lines, so the buffer is cut at each line
        // end and more is read only when no full line is left.
        const int i = in.indexOf('\n');
        if (i < 0) {
            const ssize_t r = ::recv(c, blocco, sizeof blocco, 0);
            if (r <= 0) break;
            in.append(blocco, int(r));
            continue;
        }
        const QByteArray riga = in.left(i);
        in.remove(0, i + 1);
        QByteArray risposta = "OK";
        if (riga.startsWith("comando")) {
            // Each command starts the count again and decides whether the requests after it get
            // data lines or the end mark at once.
            dwx010 = riga.contains("DWX010");
            pos = 0;
        } else if (riga == "@ec" || riga == "@ok") {
            // After the last line the answer becomes "@ec", which closes the extract.
            risposta = dwx010 && pos < n ? Riga(pos++) : QByteArray("@ec");
        }
        risposta += '\n';
        ::send(c, risposta.constData(), size_t(risposta.size()), MSG_NOSIGNAL);
    }
    ::close(c);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir dir;
    qputenv("ORVELPRO_ROOT", dir.path().toUtf8());
    platform::Paths::setRoot(dir.path());
    gAziendaCorrente = "01";

    const int ascolto = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(ascolto, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(ascolto, 1);
    // The port was left at 0, so the system chose a free one; it is read back here and handed to
    // the client below.
    socklen_t len = sizeof a;
    ::getsockname(ascolto, reinterpret_cast<sockaddr*>(&a), &len);
    std::thread host(Host, ascolto, n);

    schema::EnsureTemplate(schema::DbKind::Dwh);
    DwhNT::ParametriDwh = {"C:\\DWH", "1", "127.0.0.1", "PE26", "1", "9999999", "010126", "26"};
    DwhNT::DatabaseDwh = "C:\\DWH\\kalmir.mdb";
    DwhNT::ImpostaLineaPerTest({}, ntohs(a.sin_port));
    QElapsedTimer t;
    t.start();
    DwhNT::AggiornaDataWareHouse();
    const double s = t.elapsed() / 1000.0;
    // Returns once the client has closed the connection, which ends the receive loop. It relies on
    // the update having connected, since the thread first waits in accept.
    host.join();
    ::close(ascolto);

    dao::Database db = dao::Database::open(platform::Paths::toHost(DwhNT::DatabaseDwh));
    // The three tables together must hold n rows: a line that was refused, or that fell on an
    // existing key, lowers the sum.
    const int righe = db.scalar(
                            "SELECT (SELECT COUNT(*) FROM articoli) + (SELECT COUNT(*) FROM clienti) + "
                            "(SELECT COUNT(*) FROM articoli_in_listino)")
                          .toInt();
    const int errori = db.scalar("SELECT COUNT(*) FROM errori").toInt();
    std::printf("dwh run: %d reply lines in %.2f s = %.0f lines/s (%d rows stored, %d error rows)\n", n, s,
                n / s, righe, errori);
    db.close();

    // The same lines again, applied with no line in between: the dispatch and the writes alone.
    gDbCondiviso = dao::Database::open(platform::Paths::toHost(DwhNT::DatabaseDwh));
    DwhNT::SoloListini = true;
    // The tables are prepared before the first line and closed after the commit; only the lines
    // and the commit are timed.
    DwhNT::PreparaTabelleDwh();
    t.restart();
    {
        dao::Transaction tx(gDbCondiviso);
        for (int i = 0; i < n; ++i) {
            // The line is set first and then processed by a call without arguments, so the two
            // must stay paired and in this order.
            DwhNT::ImpostaRigaDwh(QString::fromLatin1(Riga(i)));
            DwhNT::ElaboraRecordDwh();
        }
        tx.commit();
    }
    const double sa = t.elapsed() / 1000.0;
    DwhNT::ChiudiTabelleDwh();
    gDbCondiviso.close();
    std::printf("applier alone: %d lines (each a change of a stored row) in %.2f s = %.0f lines/s\n", n, sa,
                n / sa);
    // Uses the counts taken before the second pass.
    const bool corsaBuona = righe == n && errori == 0;

    // The copy: a warehouse with the company's master data, 500,000 price rows among them.
    const int prezzi = argc > 2 ? std::atoi(argv[2]) : 500000;
    bench::Ambiente ambiente;
    gAziendaCorrente = "01";
    const QString dwh = platform::Paths::toHost("C:\\DWH\\kalmir.mdb");
    QDir().mkpath(QFileInfo(dwh).absolutePath());
    dao::Database::copyFile(schema::EnsureTemplate(schema::DbKind::Dwh), dwh);
    {
        dao::Database d = dao::Database::open(dwh);
        dao::Transaction tx(d);
        // One article for every 25 price rows: 500,000 rows give 20,000 articles.
        bench::Anagrafiche(d, 2000, prezzi / 25, prezzi);
        tx.commit();
    }
    {
        const QString ini = platform::Paths::toHost("c:\\kalmir\\system.net\\01dwhnt.ini");
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        for (const char* v : {"C:\\DWH", "1", "127.0.0.1", "PE26", "1", "9999999", "010126", "26"})
            f.write(QByteArray(20, ' ') + QByteArray(v).leftJustified(30, ' ') + ' ');
    }
    t.restart();
    Funzioni::CopiaArchiviDwhInAzienda();
    const double sc = t.elapsed() / 1000.0;
    dao::Database azienda = dao::Database::open(platform::Paths::toHost(ModuleMain::PercorsoDatabaseAzienda("01")));
    const int copiati = azienda.scalar("SELECT COUNT(*) FROM Articoli_in_listino").toInt();
    azienda.close();
    std::printf("copy into the company: %d price rows (%d articles) in %.2f s\n", copiati, prezzi / 25, sc);
    return corsaBuona && copiati == prezzi ? 0 : 1;
}
