#pragma once
// A print job handed whole to a CUPS queue, with the queue's answer: a job counts as printed only
// once the queue took it. Qt's own CUPS engine sends on end() and keeps the answer to itself, so a
// queue that refuses jobs looked like one that printed.
//
// Every exchange with the print server goes on a connection of our own, whose waits are bounded
// (kSilenceMs without an answer, for the connection and for each request) and end when a stop is
// asked (platform::Arresto): libcups' shared connection, which Qt's printer classes use, waits
// minutes on a server that took the connection and never answers.

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include <functional>

namespace report {

// How long the print server may stay silent before a print fails.
inline constexpr int kSilenceMs = 10000;

struct QueueAnswer {
    enum Outcome {
        Accepted,     // the queue holds the job (a stopped queue keeps it until it starts again)
        Refused,      // the queue takes no jobs now (rejecting, or its printer deactivated)
        Unavailable,  // no such queue, no print server, or the job could not be sent whole
        Silent,       // the print server took the connection and did not answer in time
        Stopped,      // a stop was asked while waiting on the print server
    };
    Outcome outcome = Unavailable;
    int job = 0;     // the queue's job number, once accepted
    int status = 0;  // the IPP status of the answer
    QString text;    // the print server's own words, for the log

    bool accepted() const { return outcome == Accepted; }
};

// A queue as the print server knows it.
struct QueueInfo {
    QueueAnswer answer;  // Accepted when the queue exists; else why it was not found
    QString name;        // "name" or "name/instance": the default printer's own when none was asked
    QPageSize paper;     // the queue's default paper; invalid when it names none
    bool found() const { return answer.accepted(); }
};

// Looks the queue `printer` up ("name" or "name/instance"; empty: the default printer, as lp
// chooses it).
QueueInfo FindQueue(const QString& printer);

// Sends `pdf` to the queue `printer` ("name" or "name/instance", whose saved options apply) as one
// job of `copies` copies titled `title`, on the paper `media` (a size key such as "A4"; empty: the
// queue's own). The document goes in the request that makes the job: a job is in the queue whole
// or not at all, also when the program is killed while sending it.
QueueAnswer SubmitPdf(const QString& printer, const QByteArray& pdf, const QString& title, int copies,
                      const QString& media = {});

// Runs `make`, which builds Qt's printer objects (a preview's printer), with libcups' shared
// connection kept off a print server that does not answer our bounded check: Qt's printer classes
// would wait minutes on it.
void WithoutSilentServer(const std::function<void()>& make);

}  // namespace report
