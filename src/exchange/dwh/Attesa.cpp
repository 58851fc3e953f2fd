#include "exchange/dwh/Attesa.h"

#include "base/Controlli.h"
#include "base/Globals.h"
#include "base/ModuloFinestre.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/Log.h"
#include "exchange/dwh/DwhNT.h"
#include "exchange/dwh/ProgrammiDwh.h"
#include "platform/Codec1252.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

void MostraLog() {
    using namespace DwhNT;
    QFile f(PercorsoLogDwh());
    const QString testo = f.open(QIODevice::ReadOnly) ? platform::Codec1252::decode(f.readAll()) : QString();
    f.close();
    // The window itself warns of a severe load error when it opens.
    Log finestra(testo);
    ModuloFinestre::EseguiModale(finestra);
}

void AccodaCobolLog() {
    using namespace DwhNT;
    QFile cobol(PercorsoCobolLog());
    QFile log(PercorsoLogDwh());
    if (cobol.open(QIODevice::ReadOnly) && log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(cobol.readAll() + "\r\n");
}

}  // namespace

Attesa::Attesa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Attesa"));
    setWindowTitle(QStringLiteral("DataWareHouse"));
    // No title-bar close: the window goes away when its run has ended.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    label1 = new QLabel(this);
    label1->setObjectName(QStringLiteral("label1"));
    label1->setAlignment(Qt::AlignCenter);
    label1->setMinimumWidth(420);
    QFont f = label1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    label1->setFont(f);
    cmdInterrompi = frame::Pulsante(this, QStringLiteral("cmdInterrompi"), QStringLiteral("Interrompi"));
    cmdInterrompi->setEnabled(false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(32, 24, 32, 24);
    v->addWidget(label1);
    v->addWidget(cmdInterrompi, 0, Qt::AlignCenter);
    // The run stops at its next wait or line, the data as they were; a wait of its own ends.
    connect(cmdInterrompi, &QPushButton::clicked, this, [this] {
        cmdInterrompi->setEnabled(false);
        interrotta_ = true;
        if (perCorsa_) DwhNT::InterrompiAggiornamento();
    });
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &Attesa::Timer1_Timer);
}

void Attesa::Form_Load() {
    Disegna(ModuleMain::TraduciTesto(QStringLiteral("Caricamento DataWareHouse in corso !!")));
    Timer1->start();
}

void Attesa::Disegna(const QString& testo) {
    // The window shows no blank run of spaces before "Attendere": a label centres its lines.
    label1->setText(ModuleMain::TraduciTesto(QStringLiteral("Attendere Prego .....")) + QLatin1Char('\n') +
                    testo);
    show();
    raise();
    QCoreApplication::processEvents();
    repaint();
}

void Attesa::MostraAttesa(const QString& testo) {
    perCorsa_ = false;
    interrotta_ = false;
    cmdInterrompi->setEnabled(true);
    // Modal while shown, though nobody runs its loop: the wait runs in the caller's.
    setWindowModality(Qt::ApplicationModal);
    Disegna(testo);
}

void Attesa::Chiudi() {
    finito_ = true;
    cmdInterrompi->setEnabled(false);
    hide();
}

void Attesa::Vivi() {
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

void Attesa::Timer1_Timer() {
    Timer1->stop();
    if (finito_) return;
    // The run happens once per showing, and the window closes whatever becomes of it.
    struct Chiusura {
        Attesa* a;
        ~Chiusura() {
            a->finito_ = true;
            DwhNT::ImpostaSegnoDiVita({});
            a->done(QDialog::Accepted);
        }
    } chiusura{this};
    auto prova = [](const char* passo, auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            frame::Log(QStringLiteral("Attesa"), QString::fromLatin1(passo), QString::fromLocal8Bit(e.what()));
        } catch (...) {
            frame::Log(QStringLiteral("Attesa"), QString::fromLatin1(passo), QStringLiteral("errore sconosciuto"));
        }
    };
    // The blocking run lets the window's own events through now and then, so it stays drawn and
    // its button can stop the run; the window is modal, so nothing else is reached.
    cmdInterrompi->setEnabled(true);
    DwhNT::ImpostaSegnoDiVita([this] { Vivi(); });
    prova("AggiornaDataWareHouse", [] { DwhNT::AggiornaDataWareHouse(); });
    DwhNT::ImpostaSegnoDiVita({});
    cmdInterrompi->setEnabled(false);
    if (DwhNT::ErroreDWX010) prova("AccodaCobolLog", [] { AccodaCobolLog(); });
    prova("MostraLog", [] { MostraLog(); });
}

void Attesa::reject() {
    if (finito_) QDialog::reject();
}

void Attesa::closeEvent(QCloseEvent* e) {
    if (finito_)
        QDialog::closeEvent(e);
    else
        e->ignore();
}
