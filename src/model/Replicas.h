#pragma once
// A company's working environment as a replica of its data-warehouse database, kept in step by
// the database engine's replication. The engine here has no replication: every operation notes
// that in the session log and answers false, changing nothing.

#include "model/DBDocuments.h"

#include <QString>

#include <memory>

class Replicas {
public:
    QString DatabaseName;  // the master
    QString ReplicaName;

    // The tables to replicate; made empty on first use.
    ::DBDocuments& DBDocuments();
    void setDBDocuments(std::shared_ptr<::DBDocuments> documenti) { documenti_ = std::move(documenti); }

    bool MakeReplica();
    bool SynchronizeFromMaster();
    bool SynchronizeFromReplica();

private:
    bool NonDisponibile(const QString& procedura) const;

    std::shared_ptr<::DBDocuments> documenti_;
};
