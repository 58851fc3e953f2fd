#include "exchange/scarico/frmControlloDenso.h"

#include "base/Globals.h"
#include "base/ModuleMainForm.h"
#include "exchange/scarico/ImpostazioniTerminale.h"
#include "exchange/scarico/RicevitoreSeriale.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kTempoPredefinito = 300;  // seconds: a terminal with a full day's orders
}

frmControlloDenso::frmControlloDenso(QWidget* parent) : QDialog(parent) {
    setObjectName(u"frmControlloDenso"_s);
    setWindowModality(Qt::ApplicationModal);
    auto* v = new QVBoxLayout(this);
    lblStato = new QLabel(this);
    lblStato->setObjectName(u"lblStato"_s);
    lblStato->setMinimumWidth(360);
    v->addWidget(lblStato);
    ModuleMain::ImpostaForm(this);
}

QString frmControlloDenso::Programma() {
    return scarico::ImpostazioneTerminale(u"ProgrammaDenso"_s, platform::Paths::programDir() + u"/densotrasf"_s);
}

int frmControlloDenso::TempoMs() {
    bool ok = false;
    const int secondi = scarico::ImpostazioneTerminale(u"TempoDenso"_s, QString::number(kTempoPredefinito)).toInt(&ok);
    return (ok && secondi > 0 ? secondi : kTempoPredefinito) * 1000;
}

QString frmControlloDenso::UploadOrdineDaTerminalino(const QString& percorso) {
    ErroreTrasferimento.clear();
    if (percorso.trimmed().isEmpty()) return {};
    const QString destinazione = platform::Paths::toHost(percorso);
    QDir().mkpath(QFileInfo(destinazione).absolutePath());
    const QString parziale = destinazione + u".part"_s;
    QFile::remove(parziale);

    // Receive mode: the window stays up, modal, while the program works.
    setWindowTitle(u"Ricezione dati..."_s);
    lblStato->setText(u"Ricezione ordini dal terminale in corso..."_s);
    show();
    QCoreApplication::processEvents();
    const QString programma = Programma();
    const platform::ProcessResult r = platform::Process::run(
        programma, {u"ricevi"_s, parziale, scarico::PercorsoPortaCom(gComPort), gComSpeed.trimmed()}, {}, TempoMs(), true);
    hide();

    if (!r.started)
        ErroreTrasferimento = u"Programma di trasferimento %1 non avviato: %2"_s.arg(programma, r.errorText);
    else if (r.timedOut)
        ErroreTrasferimento = u"Trasferimento senza risposta entro %1 secondi"_s.arg(TempoMs() / 1000);
    else if (r.crashed)
        ErroreTrasferimento = u"Trasferimento interrotto: %1"_s.arg(r.errorText);
    else if (r.exitCode != 0)
        ErroreTrasferimento = u"Trasferimento non riuscito (codice %1): %2"_s.arg(r.exitCode)
                                  .arg(QString::fromLocal8Bit(r.standardError).trimmed());
    else if (!QFileInfo::exists(parziale))
        ErroreTrasferimento = u"Nessun file ricevuto dal terminale"_s;
    if (ErroreTrasferimento.isEmpty()) {
        QFile f(parziale);
        if (!f.open(QIODevice::ReadOnly)) {
            ErroreTrasferimento = u"File ricevuto non leggibile: "_s + f.errorString();
        } else if (f.size() > 0) {
            f.seek(f.size() - 1);
            if (f.read(1) != "\n") ErroreTrasferimento = u"File ricevuto incompleto: l'ultima riga e' interrotta"_s;
        }
    }
    if (ErroreTrasferimento.isEmpty()) {
        QFile::remove(destinazione);
        if (!QFile::rename(parziale, destinazione))
            ErroreTrasferimento = u"File ricevuto non spostato in "_s + percorso;
    }
    if (!ErroreTrasferimento.isEmpty()) {
        QFile::remove(parziale);
        return {};
    }
    return percorso;
}
