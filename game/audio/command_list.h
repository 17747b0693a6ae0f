// The frame's command list: writing one command, and the room left in it.
// The list holds the number of commands the rebuild sized it for; a voice
// whose sample loops in a few samples needs a decode pass per loop, so a
// frame of such voices could write past the list. The voices take what room
// is left once the rest of the frame's fixed commands are set aside: a voice
// that no longer fits is left out of the update, a decode pass that no
// longer fits leaves silence for the rest of the update.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_microcode.h"

namespace game::audio {

// Writes one command at cmd; the address past it.
inline uint32_t put_command(const Frame& f, uint32_t cmd, uint32_t w0, uint32_t w1) {
    f.set(cmd, AudioCommand::word0, w0);
    f.set(cmd, AudioCommand::word1, w1);
    return cmd + AudioCommand::kSize;
}

// Most commands one voice writes beside its decode passes, and one pass.
constexpr uint32_t kVoiceCommands = 48, kDecodePassCommands = 5;
// Most commands of an update beside its voices: clearing, interleaving and
// storing the mix, and the stages of each reverb unit.
constexpr uint32_t kUpdateCommands = 3, kReverbUnitCommands = 32;

// True when `commands` more fit at `cmd` in update k, with the fixed
// commands of this and the later updates still to come. The list starts
// at the driver's command write pointer while the frame is synthesised.
inline bool command_room(const Frame& f, uint32_t cmd, uint32_t k, uint32_t commands) {
    using Driver = AudioDriverState;
    const uint32_t start = f.get(Driver::kAddress, Driver::command_write);
    const int32_t max = f.get(Driver::kAddress, Driver::max_commands);
    const int32_t updates = f.get(Driver::kAddress, Driver::updates_per_frame);
    const int32_t units = f.get(Driver::kAddress, Driver::reverb_count);
    const int64_t later = updates - static_cast<int64_t>(k);
    const int64_t reserve = (later > 0 ? later : 0) * (kUpdateCommands + kReverbUnitCommands * (units > 0 ? units : 0));
    const int64_t used = (static_cast<int64_t>(cmd) - static_cast<int64_t>(start)) / AudioCommand::kSize;
    return used + reserve + commands <= max;
}

}  // namespace game::audio
