// game/include/game/records/audio_routines.h
// Routines of the audio driver that its translated code reaches through
// their console addresses because they have no translation yet: called with
// call_addr. Each goes when its translation lands (then call<func_X>).
#pragma once

#include <cstdint>

namespace game {

struct AudioRoutines {
    // The reverb stages of an update.
    static constexpr uint32_t kReverbInput = 0x80001470, kReverbFilter = 0x80000E24, kReverbOutput = 0x8000157C,
                              kReverbFeed = 0x80000EF4;
};

}  // namespace game
