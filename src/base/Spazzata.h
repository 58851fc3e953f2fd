#pragma once
// The start-up's sweep of the folders where the programs write files whole: the temporaries a
// killed writer left (platform::WholeFile's mark, nobody holding them) go, every other file stays.
// Each subsystem names its own folders; each folder is swept once however often it is named.

#include <QString>
#include <QStringList>

namespace frame {

class Spazzata {
public:
    // A folder (host path, empty or missing: nothing) and its folders down to `livelli` below it.
    void Cartella(const QString& cartella, int livelli = 0);
    // A file removed by the caller's own rule, logged with the rest.
    void Rimosso(const QString& percorso);
    const QStringList& Rimossi() const { return rimossi_; }

private:
    QStringList viste_;
    QStringList rimossi_;
};

}  // namespace frame
