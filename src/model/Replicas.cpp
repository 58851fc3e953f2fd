/*
 * Refuses the three replication requests through one helper, which logs the request's name with
 * both database names and gives back false. Only the table collection holds real state.
 */
#include "model/Replicas.h"

#include "base/Globals.h"

::DBDocuments& Replicas::DBDocuments() {
    // The test also covers a null pointer given to setDBDocuments: the next call then makes an
    // empty collection, so the dereference below has an object.
    if (!documenti_) documenti_ = std::make_shared<::DBDocuments>();
    return *documenti_;
}

bool Replicas::NonDisponibile(const QString& procedura) const {
    frame::Log(
        QStringLiteral("Replicas"), procedura,
        QStringLiteral("Replica non disponibile: il motore di database non gestisce la replica (%1 - %2).")
            .arg(DatabaseName, ReplicaName));
    return false;
}

bool Replicas::MakeReplica() {
    return NonDisponibile(QStringLiteral("MakeReplica"));
}

bool Replicas::SynchronizeFromMaster() {
    return NonDisponibile(QStringLiteral("SynchronizeFromMaster"));
}

bool Replicas::SynchronizeFromReplica() {
    return NonDisponibile(QStringLiteral("SynchronizeFromReplica"));
}
