#include "exchange/Log.h"

#include "base/Controlli.h"
#include "base/ModuleMainForm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Log::Log(const QString& testo, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Log"));
    setWindowTitle(QStringLiteral("Log"));
    auto* layout = new QVBoxLayout(this);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Log"));
    Text1->setReadOnly(true);
    Text1->setMinimumSize(640, 360);
    Text1->setPlainText(testo.right(1000));
    layout->addWidget(Text1);
    cmdChiudi = frame::Pulsante(this, QStringLiteral("cmdChiudi"), QStringLiteral("Chiudi"));
    layout->addWidget(cmdChiudi, 0, Qt::AlignRight);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
    ModuleMain::ImpostaForm(this);
}
