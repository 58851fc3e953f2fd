/*
 * Builds a dialog around the tail of a log text and, if the warehouse load left its severe error
 * flag set, puts a warning over it. The warning is queued from the show event, so it runs from the
 * event loop after the show has been handled.
 */
#include "exchange/Log.h"

#include "base/Controlli.h"
#include "base/ModuleMainForm.h"
#include "base/Msg.h"
#include "base/Traduzione.h"
#include "exchange/dwh/DwhNT.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

Log::Log(const QString& testo, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Log"));
    setWindowTitle(QStringLiteral("Log"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame::EtichettaTitolo(this, QStringLiteral("    Risultati")));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Log"));
    Text1->setReadOnly(true);
    Text1->setMinimumSize(640, 360);
    // A text of 1500 characters loses its first 500; a shorter one is shown whole.
    Text1->setPlainText(testo.right(1000));
    layout->addWidget(Text1);
    cmdChiudi = frame::Pulsante(this, QStringLiteral("cmdChiudi"), QStringLiteral("Chiudi"));
    layout->addWidget(cmdChiudi, 0, Qt::AlignRight);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
    ModuleMain::ImpostaForm(this);
}

void Log::showEvent(QShowEvent* e) {
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and queue no warning.
    QDialog::showEvent(e);
    // Once the window is on screen, over it.
    if (!e->spontaneous()) QTimer::singleShot(0, this, &Log::Form_Activate);
}

// avvisato_ is set before the message opens, so a call arriving meanwhile returns at once. It is
// not reset here, so one Log object warns at most once.
void Log::Form_Activate() {
    if (!DwhNT::ErroreDWX010 || avvisato_) return;
    avvisato_ = true;
    // The advice has no row of its own: its first line is translated, the rest stays as written.
    const QString avviso =
        ModuleMain::TraduciTesto(
            QStringLiteral("Si sono verificati errori GRAVI nel caricamento del DATAWAREHOUSE.")) +
        QStringLiteral("\rSi consiglia di rilanciare l'Elaborazione selezionando l'opzione di  "
                       "REINIZIALIZZAZIONE DATAWAREHOUSE !!!.");
    Msg::Messaggio(avviso, 16);
}
