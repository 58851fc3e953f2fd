/*
 * Reads a fair's entries and the code of the active fair from the configuration database, each on
 * first need. The accessor loads voci_ only when nothing has been set or loaded, and a direct call
 * to the loader replaces whatever is there. Both reads swallow std::exception, so callers get a
 * partial list or a fallback code, not an error.
 */
#include "model/Manifestazione.h"

#include "model/DbConfigurazione.h"

::AziendeManifestazione& Manifestazione::AziendeManifestazione() {
    // Only a null pointer triggers the load, so a list that was set or read empty is not read
    // again. The reference holds until a reload or the setter replaces voci_.
    if (!voci_) CaricaAziendeManifestazione();
    return *voci_;
}

void Manifestazione::CaricaAziendeManifestazione() {
    voci_ = std::make_shared<::AziendeManifestazione>();
    voci_->Manifestazione = codice;
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs = DbConfigurazione::Tabella(db, QStringLiteral("AziendePerManifestazione"));
            // Starts at the first row not below this fair's code. For fair 7 with rows 5, 7, 7, 9
            // the loop visits both 7s and breaks on 9.
            rs.seek(QStringLiteral(">="), QVariantList{codice});
            while (!rs.noMatch() && !rs.eof()) {
                int fiera = 0;
                if (!DbConfigurazione::Leggi(rs, QStringLiteral("Manifestazione"), fiera) || fiera != codice)
                    break;
                QString azienda, linea, collezione, descrizione;
                // A row lacking any of the four is no entry.
                if (DbConfigurazione::Leggi(rs, QStringLiteral("Azienda"), azienda) &&
                    DbConfigurazione::Leggi(rs, QStringLiteral("Linea"), linea) &&
                    DbConfigurazione::Leggi(rs, QStringLiteral("Collezione"), collezione) &&
                    DbConfigurazione::Leggi(rs, QStringLiteral("DescrizioneCollezione"), descrizione)) {
                    try {
                        voci_->AddFromDB(azienda, linea, collezione, descrizione);
                    } catch (const ErroreCollezione&) {
                        // Two rows of one key: the first stays.
                    }
                }
                rs.moveNext();
            }
        }
        db.close();
    } catch (const std::exception&) {
        // A database that cannot be read leaves the fair without companies.
    }
}

int Manifestazione::ManifestazioneAttiva() {
    if (ManifAttiva != 0) return ManifAttiva;
    int risposta = codice;
    try {
        dao::Database db = DbConfigurazione::Apri();
        {
            dao::Recordset rs = DbConfigurazione::Tabella(db, QStringLiteral("ManifestazioneAttiva"));
            rs.moveFirst();
            if (!rs.eof()) {
                DbConfigurazione::Leggi(rs, QStringLiteral("Manifestazione"), risposta);
            } else {
                rs.addNew();
                rs.setValue(QStringLiteral("Manifestazione"), codice);
                rs.update();
            }
        }
        db.close();
    } catch (const std::exception&) {
        // Without the table the fair itself counts as the active one.
    }
    // Kept after a failed read too, so the fallback is not retried unless it is 0, which still
    // means not read.
    ManifAttiva = risposta;
    return risposta;
}
