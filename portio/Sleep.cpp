#include "Sleep.h"

#include "DeferredSignal.h"
#include "PreciseSleep.h"

void sleepMilliseconds(int ms)
{
    // A deferred signal ends the sleep early; the key held now, if any, is
    // then released at once and the process ends.
    sleepPrecisely(ms, [] { return deferredSignal() != 0; });
    actOnDeferredSignal();
}
