// Stand-in idle wait until the thread layer provides the real one.
#include <unistd.h>

#include <cstdint>

extern "C" void pause_self(uint8_t*) {
    for (;;) pause();
}
