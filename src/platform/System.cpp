#include "platform/System.h"

#include "platform/Vb.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace platform::System {

QString tempPath() {
    QString p = QDir::tempPath();
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}

QChar decimalSeparator() {
    return vb::locale().decimal;
}

QChar thousandsSeparator() {
    return vb::locale().thousands;
}

QString userName() {
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty()) u = qEnvironmentVariable("LOGNAME");
    return u;
}

QString computerName() {
    return QSysInfo::machineHostName();
}

QSize screenSize() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) return s->size();
    }
    return QSize(800, 600);
}

}  // namespace platform::System
