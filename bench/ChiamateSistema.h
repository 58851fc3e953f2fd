#pragma once
// The system calls this process makes while an object of this class lives, counted by strace
// attached to it (all its threads). Without strace, or where the system forbids attaching, only
// the read and write calls the kernel counts for every process (/proc/self/io) are given.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <map>
#include <string>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace bench {

class ChiamateSistema {
public:
    ChiamateSistema() {
        letteScritte_ = LetteScritte();
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) return;
        if (!uscita_.open()) return;
        uscita_.close();
        // Yama lets only an ancestor trace a process unless the process says otherwise.
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        strace_.setProcessChannelMode(QProcess::SeparateChannels);
        strace_.setReadChannel(QProcess::StandardError);
        strace_.start(QStringLiteral("strace"), {QStringLiteral("-c"), QStringLiteral("-f"), QStringLiteral("-o"),
                                                 uscita_.fileName(), QStringLiteral("-p"),
                                                 QString::number(::getpid())});
        if (!strace_.waitForStarted(10000)) return;
        // It says on its error channel once it is attached.
        QByteArray detto;
        while (!detto.contains("attached") && strace_.state() == QProcess::Running &&
               strace_.waitForReadyRead(10000))
            detto += strace_.readAllStandardError();
        attivo_ = detto.contains("attached") && strace_.state() == QProcess::Running;
        if (!attivo_) strace_.kill();
    }
    ~ChiamateSistema() {
        if (strace_.state() != QProcess::NotRunning) {
            strace_.kill();
            strace_.waitForFinished(10000);
        }
    }

    // One line: the calls per unit of work (per order, say), the most frequent by name first. Ends
    // the counting.
    QString Riassunto(int unita) {
        const double n = unita > 0 ? unita : 1;
        const auto [lette, scritte] = LetteScritte();
        QString testo = QStringLiteral("read-type calls %1, write-type calls %2")
                            .arg((lette - letteScritte_.first) / n, 0, 'f', 1)
                            .arg((scritte - letteScritte_.second) / n, 0, 'f', 1);
        if (!attivo_) return QStringLiteral("system calls not counted (no strace that can attach); ") + testo;
        ::kill(static_cast<pid_t>(strace_.processId()), SIGINT);
        strace_.waitForFinished(30000);
        std::multimap<long, QString, std::greater<>> perNumero;
        long totale = 0;
        QFile f(uscita_.fileName());
        if (f.open(QIODevice::ReadOnly)) {
            // "% time  seconds  usecs/call  calls  [errors]  syscall"
            for (const QByteArray& riga : f.readAll().split('\n')) {
                const QList<QByteArray> c = riga.simplified().split(' ');
                if (c.size() < 5 || c.front().startsWith('%') || c.front().startsWith('-')) continue;
                bool ok = false;
                const long chiamate = c[3].toLong(&ok);
                if (!ok) continue;
                const QString nome = QString::fromLatin1(c.back());
                if (nome == QLatin1String("total")) {
                    totale = chiamate;
                    continue;
                }
                const long errori = c.size() >= 6 ? c[4].toLong() : 0;
                QString voce = QStringLiteral("%1 %2").arg(nome).arg(chiamate / n, 0, 'f', 1);
                if (errori * 20 >= n) voce += QStringLiteral(" (%1 failing)").arg(errori / n, 0, 'f', 1);
                perNumero.emplace(chiamate, voce);
            }
        }
        QStringList voci;
        for (const auto& [chiamate, voce] : perNumero) {
            if (voci.size() == 8) break;
            voci << voce;
        }
        return QStringLiteral("system calls %1: %2; ")
                   .arg(totale / n, 0, 'f', 1)
                   .arg(voci.join(QStringLiteral(", "))) +
               testo;
    }

private:
    // syscr and syscw of /proc/self/io.
    static std::pair<qint64, qint64> LetteScritte() {
        QFile io(QStringLiteral("/proc/self/io"));
        qint64 r = 0, w = 0;
        if (!io.open(QIODevice::ReadOnly)) return {0, 0};
        for (const QByteArray& riga : io.readAll().split('\n')) {
            if (riga.startsWith("syscr:")) r = riga.mid(6).trimmed().toLongLong();
            if (riga.startsWith("syscw:")) w = riga.mid(6).trimmed().toLongLong();
        }
        return {r, w};
    }

    QTemporaryFile uscita_;
    QProcess strace_;
    bool attivo_ = false;
    std::pair<qint64, qint64> letteScritte_;
};

}  // namespace bench
