#include "exchange/xml/LetturaXML.h"

#include "platform/Clock.h"

void LetturaXML::Eventi() {
    platform::Clock::instance().processEvents();
}
