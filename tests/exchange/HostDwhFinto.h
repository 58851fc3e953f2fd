#pragma once
// A host of the warehouse line on a free loopback port, in a thread of its own: it acknowledges
// command lines, serves each program's scripted output one line per "@ec"/"@ok", lists the marker
// file when told it is there, records every line it receives, and can drop the connection or fall
// silent after a given output line of a program.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

class HostDwhFinto {
public:
    enum class Guasto { Nessuno, Caduta, Silenzio };

    // Output lines per program ("DWX010", ...); the closing "@ec" is added by the host.
    QMap<QString, QList<QByteArray>> uscite;
    bool marcatore = false;
    // What the host's SQL tool answers: a first line passed over, then rows "code|description|date|".
    QList<QByteArray> query;
    // After this many output lines of guastoProgramma the host drops the line or stops answering.
    Guasto guasto = Guasto::Nessuno;
    QString guastoProgramma;
    int guastoDopo = 0;

    HostDwhFinto() {
        ascolto_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int uno = 1;
        ::setsockopt(ascolto_, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(ascolto_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(ascolto_, 4);
        socklen_t n = sizeof a;
        ::getsockname(ascolto_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
    }
    ~HostDwhFinto() {
        fermo_ = true;
        ::shutdown(ascolto_, SHUT_RDWR);
        ::close(ascolto_);
        if (filo_.joinable()) filo_.join();
    }

    quint16 porta() const { return porta_; }
    void avvia() {
        filo_ = std::thread([this] { Servi(); });
    }
    QStringList ricevute() const {
        std::lock_guard<std::mutex> l(m_);
        return ricevute_;
    }
    int connessioni() const { return connessioni_; }

    // A free port nobody listens on.
    static quint16 PortaChiusa() {
        HostDwhFinto h;
        return h.porta();
    }

private:
    void Servi() {
        while (!fermo_) {
            const int c = ::accept(ascolto_, nullptr, nullptr);
            if (c < 0) return;
            ++connessioni_;
            Conversa(c);
            ::close(c);
        }
    }

    bool Scrivi(int c, const QByteArray& riga) {
        const QByteArray d = riga + "\r\n";
        return ::send(c, d.constData(), size_t(d.size()), MSG_NOSIGNAL) == d.size();
    }

    void Conversa(int c) {
        QByteArray buffer;
        QList<QByteArray> flusso;
        QString programma;
        int pos = 0;
        char blocco[4096];
        for (;;) {
            const int i = buffer.indexOf('\n');
            if (i < 0) {
                const ssize_t n = ::recv(c, blocco, sizeof blocco, 0);
                if (n <= 0) return;
                buffer.append(blocco, int(n));
                continue;
            }
            QByteArray riga = buffer.left(i);
            buffer.remove(0, i + 1);
            if (riga.endsWith('\r')) riga.chop(1);
            {
                std::lock_guard<std::mutex> l(m_);
                ricevute_ << QString::fromLatin1(riga);
            }
            if (riga.startsWith("comando cobrun /usr/menu/")) {
                programma = QString::fromLatin1(riga.mid(25, 6));
                flusso = uscite.value(programma);
                flusso << "@ec";
                pos = 0;
                if (!Scrivi(c, "OK")) return;
            } else if (riga == "cd /usr/kalmir/dwh/ascii; ls -1 dwx010") {
                programma.clear();
                flusso = marcatore ? QList<QByteArray>{"dwx010", "@ec"} : QList<QByteArray>{"@ec"};
                pos = 0;
                if (!Scrivi(c, "OK")) return;
            } else if (riga.startsWith("echo ")) {
                programma = QStringLiteral("QUERY");
                flusso = query;
                flusso << "@ec";
                pos = 0;
                if (!Scrivi(c, "OK")) return;
            } else if (riga == "@ec" || riga == "@ok") {
                if (guasto != Guasto::Nessuno && programma == guastoProgramma && pos >= guastoDopo) {
                    if (guasto == Guasto::Caduta) return;
                    while (!fermo_ && ::recv(c, blocco, sizeof blocco, 0) > 0) {
                    }
                    return;
                }
                if (!Scrivi(c, pos < flusso.size() ? flusso[pos++] : QByteArray("@ec"))) return;
            } else if (!Scrivi(c, "OK")) {
                return;
            }
        }
    }

    int ascolto_ = -1;
    quint16 porta_ = 0;
    std::atomic<bool> fermo_{false};
    std::atomic<int> connessioni_{0};
    std::thread filo_;
    mutable std::mutex m_;
    QStringList ricevute_;
};

// A loopback port that listens and never takes a connection: its queue of one (backlog 0) is
// filled by a connection of its own, so the system drops every further attempt unanswered, as
// from a host that never answers.
class HostCheNonAccetta {
public:
    HostCheNonAccetta() {
        ascolto_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        if (::bind(ascolto_, reinterpret_cast<sockaddr*>(&a), l) != 0 || ::listen(ascolto_, 0) != 0 ||
            ::getsockname(ascolto_, reinterpret_cast<sockaddr*>(&a), &l) != 0)
            return;
        riempita_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(riempita_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        porta_ = ntohs(a.sin_port);
    }
    ~HostCheNonAccetta() {
        if (riempita_ >= 0) ::close(riempita_);
        if (ascolto_ >= 0) ::close(ascolto_);
    }
    HostCheNonAccetta(const HostCheNonAccetta&) = delete;
    HostCheNonAccetta& operator=(const HostCheNonAccetta&) = delete;
    // 0 when the port could not be set up.
    quint16 porta() const { return porta_; }

private:
    int ascolto_ = -1, riempita_ = -1;
    quint16 porta_ = 0;
};
