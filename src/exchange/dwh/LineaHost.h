#pragma once
// The host's line protocol over one blocking TCP connection: each line Windows-1252, ended by LF
// (a CR before it is dropped), at most 1024 bytes. Every wait is bounded, and so is the whole
// conversation, so a host that stops answering ends it. Failures answer a negative code.

#include <QDeadlineTimer>
#include <QString>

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

    explicit LineaHost(TempiLinea tempi = {});
    ~LineaHost();
    LineaHost(const LineaHost&) = delete;
    LineaHost& operator=(const LineaHost&) = delete;

    // 0 when connected, else a negative code.
    int connetti(const QString& host, quint16 porta);
    // 0 when the whole line went out, else a negative code.
    int invia(const QString& riga);
    // The count of characters received (line end excluded) into riga, or a negative code. A line
    // longer than 1024 bytes is cut there and the cut is logged.
    int ricevi(QString* riga);
    // 0, or a negative code when the line was not open.
    int disconnetti();
    bool connessa() const;
    // Called about every quarter second while a reply is awaited (a window keeps itself drawn).
    void impostaInAttesa(std::function<void()> f) { inAttesa_ = std::move(f); }

private:
    int codice() const;
    int attesa(int ms) const;

    TempiLinea tempi_;
    std::unique_ptr<QTcpSocket> socket_;
    QDeadlineTimer fine_;
    std::function<void()> inAttesa_;
};

}  // namespace DwhNT
