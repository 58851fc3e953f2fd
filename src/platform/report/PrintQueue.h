#pragma once
// A print job handed whole to a CUPS queue, with the queue's answer: a job counts as printed only
// once the queue took it. Qt's own CUPS engine sends on end() and keeps the answer to itself, so a
// queue that refuses jobs looked like one that printed.

#include <QByteArray>
#include <QString>

namespace report {

struct QueueAnswer {
    enum Outcome {
        Accepted,     // the queue holds the job (a stopped queue keeps it until it starts again)
        Refused,      // the queue takes no jobs now (rejecting, or its printer deactivated)
        Unavailable,  // no such queue, no print server, or the job could not be sent whole
    };
    Outcome outcome = Unavailable;
    int job = 0;     // the queue's job number, once accepted
    int status = 0;  // the IPP status of the answer
    QString text;    // the print server's own words, for the log

    bool accepted() const { return outcome == Accepted; }
};

// Sends `pdf` to the queue `printer` ("name" or "name/instance", whose saved options apply) as one
// job of `copies` copies titled `title`, on the paper `media` (a size key such as "A4"; empty: the
// queue's own). A job that could not be sent whole is cancelled, never left half in the queue.
QueueAnswer SubmitPdf(const QString& printer, const QByteArray& pdf, const QString& title, int copies,
                      const QString& media = {});

}  // namespace report
