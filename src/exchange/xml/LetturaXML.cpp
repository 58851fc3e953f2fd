#include "exchange/xml/LetturaXML.h"

#include "platform/Clock.h"

#include <QElapsedTimer>

// About ten times a second: the window repaints, and a document of a hundred thousand records is
// not held up by a million calls.
void LetturaXML::Eventi() {
    static QElapsedTimer ultimo;
    if (ultimo.isValid() && ultimo.elapsed() < 100) return;
    ultimo.start();
    platform::Clock::instance().processEvents();
}
