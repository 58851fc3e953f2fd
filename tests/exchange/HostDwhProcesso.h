#pragma once
// A host of the warehouse line in a process of its own (python3) on a free loopback port. It
// acknowledges command lines, serves each program's scripted output at every "@ec"/"@ok" (one
// write of `blocco` lines, each ended by `fine`), lists the marker file when told it is there, and
// records every line it receives, through a fault too, into a file. A fault at one point of one
// program: the line dropped, dropped half-way through a record, or silence (it goes on reading
// and recording, and never answers).

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

inline constexpr char kHostDwhPy[] = R"py(
import json, socket, sys
cfg = json.load(open(sys.argv[1], encoding='utf-8'))
registro = open(cfg['registro'], 'a', encoding='latin-1')
def registra(t):
    registro.write(t + '\n')
    registro.flush()
fine = cfg.get('fine', '\r\n').encode('latin-1')
blocco = cfg.get('blocco', 1)
g = cfg.get('guasto') or {}
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', 0))
s.listen(4)
print(s.getsockname()[1], flush=True)

def righe(conn):
    buf = b''
    while True:
        i = buf.find(b'\n')
        if i >= 0:
            r, buf = buf[:i], buf[i + 1:]
            yield r[:-1].decode('latin-1') if r.endswith(b'\r') else r.decode('latin-1')
            continue
        try:
            d = conn.recv(4096)
        except OSError:
            return
        if not d:
            return
        buf += d

def conversa(conn):
    it = righe(conn)
    st = {'flusso': [], 'pos': 0, 'prog': ''}
    def scrivi(lines):
        conn.sendall(b''.join(l.encode('latin-1') + fine for l in lines))
    def guasto(passo):
        if not g or g.get('programma') != st['prog'] or g.get('passo') != passo:
            return False
        if passo == 'uscita' and st['pos'] < g.get('dopo', 0):
            return False
        if g['tipo'] == 'silenzio':
            for r in it:
                registra(r)
        elif g['tipo'] == 'meta':
            riga = st['flusso'][st['pos']].encode('latin-1')
            conn.sendall(riga[:max(1, len(riga) // 2)])
        return True
    def inizia(prog, flusso):
        st['prog'], st['flusso'], st['pos'] = prog, flusso + ['@ec'], 0
        if guasto('comando'):
            return False
        scrivi(['OK'])
        return True
    for r in it:
        registra(r)
        if r.startswith('comando cobrun /usr/menu/'):
            if not inizia(r[25:31], cfg.get('uscite', {}).get(r[25:31], [])):
                return
        elif r == 'cd /usr/kalmir/dwh/ascii; ls -1 dwx010':
            if not inizia('marcatore', ['dwx010'] if cfg.get('marcatore') else []):
                return
        elif r.startswith('echo '):
            if not inizia('QUERY', cfg.get('query', [])):
                return
        elif r in ('@ec', '@ok'):
            if guasto('uscita'):
                return
            parte = st['flusso'][st['pos']:st['pos'] + blocco] or ['@ec']
            st['pos'] += len(parte)
            scrivi(parte)
        else:
            scrivi(['OK'])

while True:
    conn, _ = s.accept()
    try:
        conversa(conn)
    except OSError:
        pass
    conn.close()
    registra('#chiusa')
)py";

class HostDwhProcesso {
public:
    enum class Guasto { Nessuno, Caduta, Silenzio, MetaRiga };

    QMap<QString, QStringList> uscite;
    bool marcatore = false;
    QStringList query;
    QByteArray fine = "\r\n";
    int blocco = 1;
    // Where the fault comes: "comando" (the command line of `guastoProgramma`, or "marcatore", or
    // "QUERY") or "uscita" (after guastoDopo output lines of it).
    Guasto guasto = Guasto::Nessuno;
    QString guastoProgramma, guastoPasso = "uscita";
    int guastoDopo = 0;

    ~HostDwhProcesso() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(5000);
        }
    }

    // Started; the port it listens on (0 when it did not start).
    quint16 avvia() {
        QJsonObject u;
        for (auto it = uscite.cbegin(); it != uscite.cend(); ++it) u[it.key()] = QJsonArray::fromStringList(*it);
        QJsonObject cfg{{"uscite", u},
                        {"marcatore", marcatore},
                        {"query", QJsonArray::fromStringList(query)},
                        {"fine", QString::fromLatin1(fine)},
                        {"blocco", blocco},
                        {"registro", dir_.filePath("ricevute.txt")}};
        static const char* const tipi[] = {"", "caduta", "silenzio", "meta"};
        if (guasto != Guasto::Nessuno)
            cfg["guasto"] = QJsonObject{{"tipo", tipi[int(guasto)]},
                                        {"programma", guastoProgramma},
                                        {"passo", guastoPasso},
                                        {"dopo", guastoDopo}};
        scrivi("host.json", QJsonDocument(cfg).toJson());
        scrivi("host.py", kHostDwhPy);
        const QString python = QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start(python, {dir_.filePath("host.py"), dir_.filePath("host.json")});
        QByteArray uscita;
        while (!uscita.contains('\n') && p_.waitForReadyRead(10000)) uscita += p_.readAllStandardOutput();
        porta_ = quint16(uscita.trimmed().toUInt());
        return porta_;
    }
    quint16 porta() const { return porta_; }

    // The lines received so far, the connections' ends ("#chiusa") among them.
    QStringList registro() const {
        QFile f(dir_.filePath("ricevute.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList r = QString::fromLatin1(f.readAll()).split('\n');
        r.removeAll(QString());
        return r;
    }
    // The lines received once `connessioni` connections have ended (waited for a short while).
    QStringList ricevute(int connessioni = 1) const {
        QDeadlineTimer limite(5000);
        QStringList r = registro();
        while (r.count("#chiusa") < connessioni && !limite.hasExpired()) {
            QThread::msleep(5);
            r = registro();
        }
        EXPECT_GE(r.count("#chiusa"), connessioni);
        r.removeAll("#chiusa");
        return r;
    }

private:
    void scrivi(const QString& nome, const QByteArray& dati) {
        QFile f(dir_.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }

    QTemporaryDir dir_;
    QProcess p_;
    quint16 porta_ = 0;
};
