#include "platform/report/PrintQueue.h"

#include <cups/cups.h>

#include <algorithm>

namespace report {

namespace {

QueueAnswer Answer(QueueAnswer::Outcome outcome, int job) {
    QueueAnswer a;
    a.outcome = outcome;
    a.job = job;
    a.status = cupsLastError();
    a.text = QString::fromUtf8(cupsLastErrorString());
    if (a.text.isEmpty()) a.text = QString::fromUtf8(ippErrorString(cupsLastError()));
    return a;
}

QueueAnswer Failed(int job) {
    const ipp_status_t s = cupsLastError();
    const bool refused = s == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || s == IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED;
    return Answer(refused ? QueueAnswer::Refused : QueueAnswer::Unavailable, job);
}

}  // namespace

QueueAnswer SubmitPdf(const QString& printer, const QByteArray& pdf, const QString& title, int copies,
                      const QString& media) {
    const qsizetype slash = printer.indexOf(u'/');
    const QByteArray name = printer.left(slash < 0 ? printer.size() : slash).toUtf8();
    const QByteArray instance = slash < 0 ? QByteArray() : printer.mid(slash + 1).toUtf8();
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) return Failed(0);
    // The queue's saved options first, as lp sends them; the job's own over them.
    cups_option_t* options = nullptr;
    int count = 0;
    if (copies > 1) count = cupsAddOption("copies", QByteArray::number(copies).constData(), count, &options);
    if (!media.isEmpty()) count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
    for (int i = 0; i < dest->num_options; ++i)
        if (!cupsGetOption(dest->options[i].name, count, options))
            count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
    cupsFreeDests(1, dest);

    const QByteArray titolo = title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), titolo.constData(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) return Failed(0);
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, titolo.constData(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; sent && at < pdf.size(); at += kChunk)
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData() + at,
                                    static_cast<size_t>(std::min(kChunk, pdf.size() - at))) == HTTP_STATUS_CONTINUE;
    // The document is finished even after a failed write: the request must end before the cancel.
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
    if (sent && finished <= IPP_STATUS_OK_EVENTS_COMPLETE) return Answer(QueueAnswer::Accepted, job);
    QueueAnswer failed = Failed(job);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
    return failed;
}

}  // namespace report
