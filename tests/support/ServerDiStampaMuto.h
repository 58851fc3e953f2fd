#pragma once
// Print servers that go quiet, on a loopback port of the test's own. ServerDiStampaMuto takes every
// connection and never says a word; PortaChiusa refuses every one. LineaTrattenuta carries each connection to a real print server
// (CupsPrivato's socket) until a document is on its way: past the first bytes of the first PDF it
// lets nothing more through, as a line that breaks in the middle of a job.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

// This process and the programs it starts print to the print server at `indirizzo`.
inline void UsaServerDiStampa(const QByteArray& indirizzo) {
    qputenv("CUPS_SERVER", indirizzo);
    cupsSetServer(indirizzo.constData());
}

class AscoltoLocale {
public:
    AscoltoLocale() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 64) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        porta_ = ntohs(a.sin_port);
    }
    virtual ~AscoltoLocale() { Chiudi(); }
    AscoltoLocale(const AscoltoLocale&) = delete;
    AscoltoLocale& operator=(const AscoltoLocale&) = delete;

    bool Pronto() const { return porta_ != 0; }
    // As CUPS_SERVER takes it.
    QByteArray Indirizzo() const { return "127.0.0.1:" + QByteArray::number(porta_); }
    // Connections taken so far.
    int Connessioni() const { return connessioni_.load(); }

protected:
    // Takes connections until closed, handing each to `tieni` on a thread of its own.
    template <typename F>
    void Accetta(F tieni) {
        accettatore_ = std::thread([this, tieni] {
            for (;;) {
                const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                ++connessioni_;
                std::lock_guard<std::mutex> l(m_);
                aperte_.push_back(c);
                fili_.emplace_back([tieni, c] { tieni(c); });
            }
        });
    }
    void Chiudi() {
        if (fd_ < 0) return;
        fine_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        if (accettatore_.joinable()) accettatore_.join();
        ::close(fd_);
        fd_ = -1;
        std::lock_guard<std::mutex> l(m_);
        for (int c : aperte_) ::shutdown(c, SHUT_RDWR);
        for (std::thread& t : fili_) t.join();
        for (int c : aperte_) ::close(c);
    }
    std::atomic<bool> fine_{false};

private:
    int fd_ = -1;
    quint16 porta_ = 0;
    std::atomic<int> connessioni_{0};
    std::thread accettatore_;
    std::mutex m_;
    std::vector<int> aperte_;
    std::vector<std::thread> fili_;
};

// A loopback port held and never listened on: every connection is refused at once.
class PortaChiusa {
public:
    PortaChiusa() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            porta_ = ntohs(a.sin_port);
    }
    ~PortaChiusa() {
        if (fd_ >= 0) ::close(fd_);
    }
    PortaChiusa(const PortaChiusa&) = delete;
    PortaChiusa& operator=(const PortaChiusa&) = delete;
    bool Pronta() const { return porta_ != 0; }
    QByteArray Indirizzo() const { return "127.0.0.1:" + QByteArray::number(porta_); }

private:
    int fd_ = -1;
    quint16 porta_ = 0;
};

// Takes the connection, reads what comes, answers nothing.
class ServerDiStampaMuto : public AscoltoLocale {
public:
    ServerDiStampaMuto() {
        if (!Pronto()) return;
        Accetta([](int c) {
            char buf[4096];
            while (::read(c, buf, sizeof buf) > 0) {
            }
        });
    }
    ~ServerDiStampaMuto() override { Chiudi(); }
};

class LineaTrattenuta : public AscoltoLocale {
public:
    // `verso`: the real print server's local socket; `oltre`: how many bytes of the document pass.
    explicit LineaTrattenuta(const QString& verso, int oltre = 2048) : verso_(QFile::encodeName(verso)), oltre_(oltre) {
        if (!Pronto()) return;
        Accetta([this](int c) { Porta(c); });
    }
    ~LineaTrattenuta() override { Chiudi(); }
    // A document was held on its way.
    bool Trattenuta() const { return trattenuta_.load(); }

private:
    void Porta(int cliente) {
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        ::strncpy(a.sun_path, verso_.constData(), sizeof a.sun_path - 1);
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (server >= 0) ::close(server);
            return;
        }
        QByteArray visto;       // the client's bytes until the document shows
        qsizetype passati = -1;  // the document's bytes through, once it showed
        char buf[16384];
        while (!fine_) {
            pollfd p[2] = {{cliente, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 100) < 0 && errno != EINTR) break;
            if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(server, buf, sizeof buf);
                if (n <= 0 || ::write(cliente, buf, size_t(n)) != n) break;
            }
            if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(cliente, buf, sizeof buf);
            if (n <= 0) break;  // the client went: so does its request
            qsizetype via = n;
            if (trattenuta_) {
                via = 0;
            } else if (passati >= 0) {
                passati += n;
            } else {
                const qsizetype prima = visto.size();
                visto.append(buf, n);
                const qsizetype pdf = visto.indexOf("%PDF-", std::max<qsizetype>(0, prima - 4));
                if (pdf >= 0) passati = visto.size() - pdf;
            }
            if (passati > oltre_ && !trattenuta_) {
                via = std::max<qsizetype>(0, n - (passati - oltre_));
                trattenuta_ = true;
            }
            if (via > 0 && ::write(server, buf, size_t(via)) != via) break;
        }
        ::close(server);
    }

    QByteArray verso_;
    int oltre_;
    std::atomic<bool> trattenuta_{false};
};

}  // namespace testsupport
