#pragma once
// The hourglass while a long piece of work runs, restored however it ends.

#include <QApplication>

namespace frame {

class CursoreOccupato {
public:
    CursoreOccupato() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            attivo_ = true;
        }
    }
    ~CursoreOccupato() {
        if (attivo_) QApplication::restoreOverrideCursor();
    }
    CursoreOccupato(const CursoreOccupato&) = delete;
    CursoreOccupato& operator=(const CursoreOccupato&) = delete;

private:
    bool attivo_ = false;
};

}  // namespace frame
