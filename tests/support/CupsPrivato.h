#pragma once
// A print server of the test's own: a real cupsd started as a child on a private configuration,
// listening only on a socket in a temporary folder (never the system's server, never a port),
// with queues whose device is a file. The test points this process at it with Usa().

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace testsupport {

class CupsPrivato {
public:
    struct Lavoro {
        int id = 0;
        ipp_jstate_t stato = IPP_JSTATE_PENDING;
        QString titolo;
    };

    CupsPrivato() : dir_(Base() + QStringLiteral("/cups-XXXXXX")) {
        for (const char* parte : {kCupsd, kFiltro, kAmministra})
            if (!QFileInfo::exists(QString::fromLatin1(parte))) {
                motivo_ = QStringLiteral("the print server is not installed here (%1 missing; scripts/setup.sh "
                                         "installs cups-daemon and cups-client)")
                              .arg(QString::fromLatin1(parte));
                return;
            }
        installato_ = true;
        if (!dir_.isValid()) {
            motivo_ = QStringLiteral("no temporary folder");
            return;
        }
        socket_ = dir_.filePath(QStringLiteral("cups.sock"));
        // A local socket's path has room for 107 bytes.
        if (QFile::encodeName(socket_).size() > 100) {
            motivo_ = QStringLiteral("the temporary folder's path is too long for a socket");
            return;
        }
        // Run as root, cupsd hands the spool to the filters under its own user.
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        for (const char* d : {"conf", "spool", "cache", "state", "log", "tmp", "uscite"}) QDir(dir_.path()).mkpath(d);
        const QString base = dir_.path();
        const group* g = ::getgrgid(::getgid());
        Scrivi(QStringLiteral("conf/cups-files.conf"),
               QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                              "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                              "PageLog %1/log/page_log\nPrintcap %1/printcap\nFileDevice Yes\nSandboxing Relaxed\n"
                              "SystemGroup %2\n")
                   .arg(base, g ? QString::fromLocal8Bit(g->gr_name) : QStringLiteral("root")));
        Scrivi(QStringLiteral("conf/cupsd.conf"),
               QStringLiteral("Listen %1\nLogLevel debug\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                              "ErrorPolicy abort-job\n"
                              "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                              "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                   .arg(socket_));
        // A printer whose PDF goes to its file as it came.
        Scrivi(QStringLiteral("coda.ppd"),
               QStringLiteral("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                              "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"CODA.PPD\"\n"
                              "*Manufacturer: \"Test\"\n*Product: \"(File Queue)\"\n*ModelName: \"File Queue\"\n"
                              "*ShortNickName: \"File Queue\"\n*NickName: \"File Queue\"\n*PSVersion: \"(3010.000) 0\"\n"
                              "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
                              "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
                              "*TTRasterizer: Type42\n"
                              "*cupsFilter2: \"application/pdf application/vnd.cups-raw 0 gziptoany\"\n"
                              "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n"
                              "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*DefaultPageRegion: A4\n"
                              "*PageRegion A4/A4: \"\"\n*CloseUI: *PageRegion\n*DefaultImageableArea: A4\n"
                              "*ImageableArea A4/A4: \"0 0 595 842\"\n*DefaultPaperDimension: A4\n"
                              "*PaperDimension A4/A4: \"595 842\"\n"));
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(QString::fromLatin1(kCupsd), {QStringLiteral("-f"), QStringLiteral("-c"), base + "/conf/cupsd.conf",
                                                   QStringLiteral("-s"), base + "/conf/cups-files.conf"});
        if (!cupsd_.waitForStarted(10000)) {
            motivo_ = QStringLiteral("cupsd did not start: ") + cupsd_.errorString();
            return;
        }
        const bool pronto = Attendi([this] {
            if (cupsd_.state() != QProcess::Running) return true;
            http_t* http = httpConnect2(QFile::encodeName(socket_).constData(), 0, nullptr, AF_UNSPEC,
                                        HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
            if (http) httpClose(http);
            return http != nullptr;
        });
        if (!pronto || cupsd_.state() != QProcess::Running)
            motivo_ = QStringLiteral("cupsd does not answer: ") + QString::fromLocal8Bit(cupsd_.readAll()) + Registro();
    }
    ~CupsPrivato() {
        Lascia();
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(10000)) {
                cupsd_.kill();
                cupsd_.waitForFinished(10000);
            }
        }
    }
    CupsPrivato(const CupsPrivato&) = delete;
    CupsPrivato& operator=(const CupsPrivato&) = delete;

    // Empty when the server runs; else why not.
    QString Motivo() const { return motivo_; }
    // cupsd, its filter and the administration commands are here: a server that then does not
    // start or answer is a fault of this machine's set-up, never a reason to skip (CUPS_PRIVATO_PRONTO).
    bool Installato() const { return installato_; }
    QString Socket() const { return socket_; }
    QString Registro() const {
        QFile f(dir_.filePath(QStringLiteral("log/error_log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    // This process's print jobs, Qt's printer list and the child programs go to this server.
    void Usa() {
        qputenv("CUPS_SERVER", QFile::encodeName(socket_));
        cupsSetServer(QFile::encodeName(socket_).constData());
        usato_ = true;
    }
    void Lascia() {
        if (!usato_) return;
        qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
        usato_ = false;
    }

    // A queue `nome`, enabled and accepting, whose jobs are written into its own file.
    bool AggiungiCoda(const QString& nome) {
        return Comando(QStringLiteral("lpadmin"), {QStringLiteral("-p"), nome, QStringLiteral("-v"),
                                                   QStringLiteral("file://") + Uscita(nome), QStringLiteral("-P"),
                                                   dir_.filePath(QStringLiteral("coda.ppd")), QStringLiteral("-E")});
    }
    // One of the commands of the print server's administration (cupsreject, cupsaccept,
    // cupsdisable, cupsenable, lpadmin) on this server; true when it ended with 0.
    bool Comando(const QString& programma, const QStringList& argomenti) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket_);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The administration commands live in /usr/sbin, which an ordinary user's PATH lacks.
        QString eseguibile = QStandardPaths::findExecutable(programma, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (eseguibile.isEmpty()) eseguibile = programma;
        p.start(eseguibile, QStringList{QStringLiteral("-h"), socket_} + argomenti);
        if (!p.waitForStarted(30000)) {
            uscitaComando_ = programma + QStringLiteral(": ") + p.errorString();
            return false;
        }
        if (!p.waitForFinished(30000)) return false;
        uscitaComando_ = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString UscitaComando() const { return uscitaComando_; }

    // Every job the queue has had (finished ones kept), oldest first.
    std::vector<Lavoro> Lavori(const QString& coda) const {
        std::vector<Lavoro> lavori;
        http_t* http = httpConnect2(QFile::encodeName(socket_).constData(), 0, nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
        if (!http) return lavori;
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(http, &jobs, coda.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < n; ++i)
            lavori.push_back({jobs[i].id, jobs[i].state, QString::fromUtf8(jobs[i].title)});
        cupsFreeJobs(n, jobs);
        httpClose(http);
        std::sort(lavori.begin(), lavori.end(), [](const Lavoro& a, const Lavoro& b) { return a.id < b.id; });
        return lavori;
    }
    int LavoriNelloStato(const QString& coda, ipp_jstate_t stato) const {
        int n = 0;
        for (const Lavoro& l : Lavori(coda)) n += l.stato == stato;
        return n;
    }
    // The copies a job was sent with.
    int Copie(int lavoro) const {
        http_t* http = httpConnect2(QFile::encodeName(socket_).constData(), 0, nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
        if (!http) return -1;
        ipp_t* domanda = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(lavoro);
        ippAddString(domanda, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(domanda, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t* risposta = cupsDoRequest(http, domanda, "/");
        int copie = -1;
        if (risposta && ippGetStatusCode(risposta) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
            ipp_attribute_t* a = ippFindAttribute(risposta, "copies", IPP_TAG_INTEGER);
            copie = a ? ippGetInteger(a, 0) : 1;
        }
        ippDelete(risposta);
        httpClose(http);
        return copie;
    }
    // The file the queue's device writes (each job's output in turn).
    QString Uscita(const QString& coda) const { return dir_.filePath(QStringLiteral("uscite/") + coda + ".prn"); }

    // Polls `fatto` for 60 seconds at most.
    static bool Attendi(const std::function<bool()>& fatto) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000) {
            if (fatto()) return true;
            QThread::msleep(10);
        }
        return fatto();
    }

private:
    // Run as root, cupsd's filters run as its own user, who must reach the spool: under /tmp
    // every folder on the way is open to all, which a TMPDIR of root's need not be.
    static QString Base() { return ::geteuid() == 0 ? QStringLiteral("/tmp") : QDir::tempPath(); }

    static constexpr const char* kCupsd = "/usr/sbin/cupsd";
    static constexpr const char* kFiltro = "/usr/lib/cups/filter/gziptoany";
    static constexpr const char* kAmministra = "/usr/sbin/lpadmin";

    void Scrivi(const QString& nome, const QString& testo) {
        QFile f(dir_.filePath(nome));
        if (f.open(QIODevice::WriteOnly)) f.write(testo.toUtf8());
    }

    QTemporaryDir dir_;
    QString socket_, motivo_, uscitaComando_;
    QProcess cupsd_;
    bool usato_ = false;
    bool installato_ = false;
};

}  // namespace testsupport

// In a test's SetUp or body: skips, saying why, only where the print server is not installed; one
// that is installed and does not start or answer fails the test.
#define CUPS_PRIVATO_PRONTO(cups)                                                  \
    do {                                                                           \
        if (!(cups).Installato()) GTEST_SKIP() << (cups).Motivo().toStdString();   \
        ASSERT_TRUE((cups).Motivo().isEmpty()) << (cups).Motivo().toStdString();   \
    } while (0)
