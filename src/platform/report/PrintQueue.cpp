#include "platform/report/PrintQueue.h"

#include "platform/Arresto.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSizeF>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

namespace report {

namespace {

// The waits go in slices, so that a stop is seen within one. A connection's slice is longer: libcups
// counts 100 ms for each address it tries, and a slice used up by refusals reads as a timeout.
constexpr int kSliceMs = 250;
constexpr int kConnectSliceMs = 1000;

// A print server found silent is not waited on again for a while: a pass with many confirmations
// owed would otherwise wait its bound once for each of them.
constexpr int kSilentMemoryMs = 3 * kSilenceMs;

struct SilentServer {
    std::mutex lock;
    QByteArray server;  // "" while none is remembered
    QElapsedTimer since;
};
SilentServer& Silent() {
    static SilentServer s;
    return s;
}
QByteArray ServerKey() {
    return QByteArray(cupsServer()) + ':' + QByteArray::number(ippPort());
}

// A connection to the print server of our own, every wait bounded and ended at a stop.
class Connection {
public:
    Connection() {
        clock_.start();
        key_ = ServerKey();
        {
            std::lock_guard<std::mutex> l(Silent().lock);
            if (Silent().server == key_ && Silent().since.elapsed() < kSilentMemoryMs) {
                ended_ = QueueAnswer::Silent;
                return;
            }
        }
        // Made without connecting (0 ms), then connected in slices.
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
        if (!http_) return;
        httpSetTimeout(http_, kSliceMs / 1000.0, &Connection::OnTimeout, this);
        while (httpReconnect2(http_, kConnectSliceMs, nullptr) != 0) {
            // Refused, or no such socket: there is no print server to wait for.
            if (httpError(http_) != ETIMEDOUT || !StillWaiting(kConnectSliceMs)) return;
        }
        connected_ = true;
        std::lock_guard<std::mutex> l(Silent().lock);
        if (Silent().server == key_) Silent().server.clear();
    }
    ~Connection() {
        if (http_) httpClose(http_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* http() const { return connected_ ? http_ : nullptr; }

    // The answer of a call that failed (or of the connection that was not made).
    QueueAnswer Failed() const {
        QueueAnswer a;
        a.status = cupsLastError();
        a.text = QString::fromUtf8(cupsLastErrorString());
        if (a.text.isEmpty()) a.text = QString::fromUtf8(ippErrorString(cupsLastError()));
        if (ended_ != QueueAnswer::Accepted) {
            a.outcome = ended_;
            a.text = ended_ == QueueAnswer::Stopped
                         ? QStringLiteral("stop asked while waiting on the print server")
                         : QStringLiteral("the print server did not answer in %1 s").arg(kSilenceMs / 1000);
            return a;
        }
        const bool refused = a.status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ||
                             a.status == IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED;
        a.outcome = refused ? QueueAnswer::Refused : QueueAnswer::Unavailable;
        return a;
    }

private:
    // One slice went by with nothing from the server: false once the stop is asked or the
    // silence reached its bound, and from then on.
    bool StillWaiting(int sliceMs) {
        if (ended_ != QueueAnswer::Accepted) return false;
        if (platform::Arresto::Richiesto()) {
            ended_ = QueueAnswer::Stopped;
            return false;
        }
        // Slices that follow one another are one silence; a longer gap held an answer.
        const qint64 now = clock_.elapsed();
        silence_ = last_ >= 0 && now - last_ <= 2 * sliceMs ? silence_ + (now - last_) : sliceMs;
        last_ = now;
        if (silence_ < kSilenceMs) return true;
        ended_ = QueueAnswer::Silent;
        std::lock_guard<std::mutex> l(Silent().lock);
        Silent().server = key_;
        Silent().since.start();
        return false;
    }
    static int OnTimeout(http_t*, void* self) { return static_cast<Connection*>(self)->StillWaiting(kSliceMs) ? 1 : 0; }

    http_t* http_ = nullptr;
    QByteArray key_;
    bool connected_ = false;
    QElapsedTimer clock_;
    qint64 last_ = -1, silence_ = 0;
    QueueAnswer::Outcome ended_ = QueueAnswer::Accepted;  // Accepted: not ended
};

std::pair<QByteArray, QByteArray> Split(const QString& printer) {
    const qsizetype slash = printer.indexOf(u'/');
    return {printer.left(slash < 0 ? printer.size() : slash).toUtf8(),
            slash < 0 ? QByteArray() : printer.mid(slash + 1).toUtf8()};
}

QByteArray QueueUri(const QByteArray& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.constData());
    return uri;
}

// The saved options files, as lp reads them: the system's, then the user's over it.
QStringList OptionFiles() {
    const QByteArray root = qgetenv("CUPS_SERVERROOT");
    QStringList files{QString::fromLocal8Bit(root.isEmpty() ? QByteArray("/etc/cups") : root) + "/lpoptions"};
    if (const QByteArray home = qgetenv("HOME"); !home.isEmpty())
        files << QString::fromLocal8Bit(home) + "/.cups/lpoptions";
    return files;
}

// What the files say for the queue: its saved options (the printer's, then its instance's over
// them), and the default destination they name.
struct Saved {
    int count = 0;
    cups_option_t* options = nullptr;
    QByteArray defaultDest;
    ~Saved() { cupsFreeOptions(count, options); }
};

void ReadSaved(const QByteArray& name, const QByteArray& instance, Saved& saved) {
    for (const QString& path : OptionFiles()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        QList<QByteArray> own, ofInstance;
        for (QByteArray line : f.readAll().split('\n')) {
            line = line.trimmed();
            const qsizetype space = line.indexOf(' ');
            if (space < 0) continue;
            const QByteArray keyword = line.left(space).toLower();
            if (keyword != "dest" && keyword != "default") continue;
            line = line.mid(space + 1).trimmed();
            const qsizetype end = line.indexOf(' ');
            const QByteArray dest = end < 0 ? line : line.left(end);
            const QByteArray rest = end < 0 ? QByteArray() : line.mid(end + 1);
            if (keyword == "default") saved.defaultDest = dest;
            const auto [n, i] = Split(QString::fromUtf8(dest));
            if (n.compare(name, Qt::CaseInsensitive) != 0) continue;
            if (i.isEmpty()) own << rest;
            else if (!instance.isEmpty() && i.compare(instance, Qt::CaseInsensitive) == 0) ofInstance << rest;
        }
        for (const QByteArray& options : own + ofInstance)
            saved.count = cupsParseOptions(options.constData(), saved.count, &saved.options);
    }
}

QPageSize PaperOf(const char* media) {
    const pwg_media_t* pwg = media ? pwgMediaForPWG(media) : nullptr;
    if (!pwg) pwg = media ? pwgMediaForLegacy(media) : nullptr;
    if (!pwg || pwg->width <= 0 || pwg->length <= 0) return {};
    return QPageSize(QSizeF(pwg->width / 100.0, pwg->length / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

}  // namespace

QueueInfo FindQueue(const QString& printer) {
    QueueInfo q;
    auto [name, instance] = Split(printer);
    if (name.isEmpty()) {
        // The default as lp chooses it: the environment, the saved options, then the server.
        QByteArray chosen = qgetenv("LPDEST");
        if (chosen.isEmpty() && qgetenv("PRINTER") != "lp") chosen = qgetenv("PRINTER");
        if (chosen.isEmpty()) {
            Saved saved;
            ReadSaved({}, {}, saved);
            chosen = saved.defaultDest;
        }
        std::tie(name, instance) = Split(QString::fromUtf8(chosen));
    }
    Connection c;
    if (!c.http()) {
        q.answer = c.Failed();
        return q;
    }
    if (name.isEmpty()) {
        ipp_t* ask = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
        ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
        ipp_t* answer = cupsDoRequest(c.http(), ask, "/");
        if (ipp_attribute_t* a = ippFindAttribute(answer, "printer-name", IPP_TAG_NAME)) name = ippGetString(a, 0, nullptr);
        ippDelete(answer);
        if (name.isEmpty()) {
            q.answer = c.Failed();
            if (q.answer.outcome == QueueAnswer::Refused) q.answer.outcome = QueueAnswer::Unavailable;
            return q;
        }
    }
    static const char* const kWanted[] = {"printer-name", "media-default"};
    ipp_t* ask = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(name).constData());
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(ask, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
    ipp_t* answer = cupsDoRequest(c.http(), ask, "/");
    const bool known = answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!known) {
        q.answer = c.Failed();
        if (q.answer.outcome == QueueAnswer::Refused) q.answer.outcome = QueueAnswer::Unavailable;
    } else {
        if (ipp_attribute_t* a = ippFindAttribute(answer, "printer-name", IPP_TAG_NAME)) name = ippGetString(a, 0, nullptr);
        if (ipp_attribute_t* a = ippFindAttribute(answer, "media-default", IPP_TAG_ZERO))
            q.paper = PaperOf(ippGetString(a, 0, nullptr));
        q.answer.outcome = QueueAnswer::Accepted;
        q.name = QString::fromUtf8(name) + (instance.isEmpty() ? QString() : u'/' + QString::fromUtf8(instance));
    }
    ippDelete(answer);
    return q;
}

QueueAnswer SubmitPdf(const QString& printer, const QByteArray& pdf, const QString& title, int copies,
                      const QString& media) {
    const auto [name, instance] = Split(printer);
    // The queue's saved options first, as lp sends them; the job's own over them.
    Saved saved;
    ReadSaved(name, instance, saved);
    cups_option_t* options = nullptr;
    int count = 0;
    if (copies > 1) count = cupsAddOption("copies", QByteArray::number(copies).constData(), count, &options);
    if (!media.isEmpty()) count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
    for (int i = 0; i < saved.count; ++i)
        if (!cupsGetOption(saved.options[i].name, count, options))
            count = cupsAddOption(saved.options[i].name, saved.options[i].value, count, &options);

    // The document rides in the job's own request (Print-Job): no job stands empty in the queue
    // waiting for a document that a killed program will never send.
    const QByteArray titolo = title.toUtf8();
    ipp_t* ask = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(name).constData());
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, titolo.constData());
    ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    cupsEncodeOptions2(ask, count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(ask, count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);

    QueueAnswer a;
    Connection c;
    if (!c.http()) {
        ippDelete(ask);
        return c.Failed();
    }
    // As cupsDoIORequest sends a file, from memory: again after the server asked to authenticate.
    const QByteArray resource = "/printers/" + name;
    const size_t length = ippLength(ask) + size_t(pdf.size());
    constexpr qsizetype kChunk = 64 * 1024;
    ipp_t* answer = nullptr;
    http_status_t status = HTTP_STATUS_ERROR;
    for (int attempt = 0; attempt < 3 && !answer; ++attempt) {
        status = cupsSendRequest(c.http(), ask, resource.constData(), length);
        if (status == HTTP_STATUS_CONTINUE && ippGetState(ask) == IPP_STATE_DATA)
            for (qsizetype at = 0; status == HTTP_STATUS_CONTINUE && at < pdf.size(); at += kChunk)
                status = cupsWriteRequestData(c.http(), pdf.constData() + at,
                                              static_cast<size_t>(std::min(kChunk, pdf.size() - at)));
        if (status <= HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK) {
            answer = cupsGetResponse(c.http(), resource.constData());
            status = httpGetStatus(c.http());
        }
        if (status == HTTP_STATUS_ERROR ||
            (status >= HTTP_STATUS_BAD_REQUEST && status != HTTP_STATUS_UNAUTHORIZED &&
             status != HTTP_STATUS_UPGRADE_REQUIRED))
            break;
        if (!answer && httpGetState(c.http()) != HTTP_STATE_WAITING) httpFlush(c.http());
    }
    ippDelete(ask);
    if (answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        a.outcome = QueueAnswer::Accepted;
        a.status = ippGetStatusCode(answer);
        if (ipp_attribute_t* id = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER)) a.job = ippGetInteger(id, 0);
    } else {
        a = c.Failed();
        // An answer of HTTP alone leaves the IPP status of an earlier call.
        if (!answer && a.outcome == QueueAnswer::Unavailable)
            a.text = QStringLiteral("HTTP %1 %2").arg(int(status)).arg(QString::fromUtf8(httpStatus(status)));
    }
    ippDelete(answer);
    return a;
}

void WithoutSilentServer(const std::function<void()>& make) {
    bool silent = false;
    {
        Connection c;
        ipp_t* answer = c.http() ? cupsDoRequest(c.http(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/") : nullptr;
        const QueueAnswer::Outcome why = c.Failed().outcome;
        silent = !answer && (why == QueueAnswer::Silent || why == QueueAnswer::Stopped);
        ippDelete(answer);
    }
    if (!silent) return make();
    // A server that can never be: Qt finds no printer at once, and paints on its page as on a PDF's.
    const QByteArray server = cupsServer();
    cupsSetServer("/dev/null/no-print-server");
    make();
    cupsSetServer(server.constData());
}

}  // namespace report
