#pragma once

// Sleeps ms milliseconds counted from now, never less, and ends close to the
// deadline (a held key should end on time), unless cutShort says so first; it
// is asked whenever the sleep is interrupted.
void sleepPrecisely(int ms, bool (*cutShort)());
