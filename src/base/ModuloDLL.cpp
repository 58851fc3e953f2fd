/*
 * Hands positive waits to the shared clock and drops the rest.
 */
#include "base/ModuloDLL.h"

#include "platform/Clock.h"

namespace ModuloDLL {

void Attendi(qint32 millisecondi) {
    if (millisecondi > 0) platform::Clock::instance().sleep(millisecondi);
}

}  // namespace ModuloDLL
