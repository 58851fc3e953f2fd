/*
 * Gives a company its folder, its product lines and its three replication requests. The requests
 * share one description of master and replica, built from the company's current fields on each
 * call. The lines are read from LineeAzienda through the shared configuration database, which is
 * closed again afterwards.
 */
#include "model/Azienda.h"

#include "model/DbConfigurazione.h"
#include "model/Replicas.h"

namespace {

// The master's tables that make up a company's working environment.
const char* const kTabelleReplicate[] = {"Articoli",
                                         "Agenti",
                                         "Articoli_in_listino",
                                         "Clienti",
                                         "CodiciCosto",
                                         "Collezioni",
                                         "Colori",
                                         "ColoriAlfanumerici",
                                         "Composizioni",
                                         "Pagamenti",
                                         "Rese",
                                         "Spedizionieri",
                                         "Testata_listini",
                                         "TestateOrdiniManifestazione",
                                         "RigheOrdiniManifestazione"};

// The master is the data-warehouse file, the replica is kalmir.mdb in the company's own folder.
Replicas ReplicaDi(const ::Azienda& a) {
    Replicas r;
    r.DatabaseName = a.PathDataWareHouse;
    r.ReplicaName = a.GetPath() + QStringLiteral("\\kalmir.mdb");
    return r;
}

}  // namespace

::Linee& Azienda::Linee() {
    // Covers both a company never loaded and one given a null pointer through setLinee, so the
    // reference returned is valid.
    if (!linee_) linee_ = std::make_shared<::Linee>();
    return *linee_;
}

bool Azienda::ImportaDati() {
    return ReplicaDi(*this).SynchronizeFromMaster();
}

bool Azienda::CreaAmbiente() {
    Replicas r = ReplicaDi(*this);
    // Only the creation needs the table list; the two synchronisations work from the paths alone.
    for (const char* tabella : kTabelleReplicate) r.DBDocuments().Add(QString::fromLatin1(tabella));
    return r.MakeReplica();
}

bool Azienda::EsportaDati() {
    return ReplicaDi(*this).SynchronizeFromReplica();
}

QString Azienda::GetPath() const {
    // Azienda here is the member with the code, not the class. C++ allows a data member to share
    // the class name only while the class declares no constructor.
    return DbConfigurazione::CartellaAzienda(Azienda);
}

void Azienda::CaricaLinee() {
    // A fresh collection is made before reading, so old lines cannot mix with new ones.
    linee_ = std::make_shared<::Linee>();
    linee_->Azienda = Azienda;
    try {
        {
            dao::Database& db = DbConfigurazione::ApriCondiviso();
            dao::Recordset rs = DbConfigurazione::Tabella(db, QStringLiteral("LineeAzienda"));
            // Lands on the company's first row, as an empty line sorts before the others. For "02"
            // the loop reads its rows and stops at the first of "03"; with no rows of its own it
            // stops at once.
            rs.seek(QStringLiteral(">="), QVariantList{Azienda, QString()});
            while (!rs.noMatch() && !rs.eof()) {
                QString codice;
                DbConfigurazione::Leggi(rs, QStringLiteral("Azienda"), codice);
                if (codice.compare(Azienda, Qt::CaseInsensitive) != 0) break;
                QString linea, descrizione;
                DbConfigurazione::Leggi(rs, QStringLiteral("Linea"), linea);
                DbConfigurazione::Leggi(rs, QStringLiteral("DescrizioneLinea"), descrizione);
                // Caught inside the loop, so a duplicate still reaches moveNext and the remaining
                // lines are read.
                try {
                    linee_->AddFromDB(linea.trimmed(), descrizione);
                } catch (const ErroreCollezione&) {
                    // Two rows whose codes differ only in blanks: the first stays.
                }
                rs.moveNext();
            }
        }
    } catch (const std::exception&) {
        // A missing database leaves the company without lines.
    }
    // Reached after success and failure alike; the recordset is already gone, its block having
    // ended.
    DbConfigurazione::ChiudiCondiviso();
}
