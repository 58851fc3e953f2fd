#pragma once
// The host's line protocol over one blocking TCP connection: each line Windows-1252, ended by LF,
// CR LF or CR alone, at most 1024 bytes. What arrives is read as lines, however the host's writes
// cut them: two lines in one write are two lines, and a line already here is handed out before
// anything more is waited for. Every wait is bounded, and so is the whole conversation, so a host
// that stops answering ends it. Failures answer a negative code.

#include <QDeadlineTimer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;

namespace DwhNT {

struct TempiLinea {
    int connessioneMs = 10000;
    int invioMs = 10000;
    int ricezioneMs = 60000;
    qint64 conversazioneMs = 4LL * 3600 * 1000;  // the whole run
};

class LineaHost {
public:
    static constexpr int kMassimoByte = 1024;
    static constexpr int kTempoScaduto = -6;
    static constexpr int kInterrotta = -7;
    static constexpr int kRifiutata = -1;

    explicit LineaHost(TempiLinea tempi = {});
    ~LineaHost();
    LineaHost(const LineaHost&) = delete;
    LineaHost& operator=(const LineaHost&) = delete;

    // 0 when connected, else a negative code: kRifiutata when the host refuses it, kTempoScaduto
    // when it never takes it, kInterrotta when the caller ended the wait. While it waits it is
    // heard from as ricevi is.
    int connetti(const QString& host, quint16 porta);
    // 0 when the whole line went out, else a negative code.
    int invia(const QString& riga);
    // The count of characters received (line end excluded) into riga, or a negative code. A line
    // longer than 1024 bytes is cut there and the cut is logged. A line the host left without its
    // end when the connection closed is no line: the closing is the answer.
    int ricevi(QString* riga);
    // Whether a whole line has already arrived, so ricevi answers without waiting.
    bool rigaPronta();
    // 0, or a negative code when the line was not open.
    int disconnetti();
    bool connessa() const;
    // Called about every quarter second while a reply is awaited (a window keeps itself drawn).
    void impostaInAttesa(std::function<void()> f) { inAttesa_ = std::move(f); }
    // Asked with every slice of a wait: true ends the wait with kInterrotta.
    void impostaInterruzione(std::function<bool()> f) { interrotta_ = std::move(f); }

private:
    int codice() const;
    int attesa(int ms) const;
    // What the socket holds, cut into lines.
    void leggi();

    TempiLinea tempi_;
    std::unique_ptr<QTcpSocket> socket_;
    QDeadlineTimer fine_;
    std::function<void()> inAttesa_;
    std::function<bool()> interrotta_;
    std::deque<QByteArray> righe_;
    QByteArray parziale_;
    bool tagliata_ = false;  // the line in parziale_ is past 1024 bytes: the rest up to its end goes
    bool dopoCR_ = false;    // the last line ended with CR: an LF right after it belongs to it
};

}  // namespace DwhNT
