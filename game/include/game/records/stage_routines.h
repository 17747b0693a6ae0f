// Routines the stage controller reaches through their console addresses
// that have no translation yet: called with call_addr (those inside the
// stage-controller overlay through overlay_address, from their link
// address).
#pragma once

#include <cstdint>

namespace game {

struct StageRoutines {
    static constexpr uint32_t kCreateTextHolder = 0x80444F4C;  // (controller, x, y, z as f32 bits): kind-0x40F4 holder
    static constexpr uint32_t kCueSound = 0x80445904;          // (cue number): sound 553 with the cue
    static constexpr uint32_t kSound552 = 0x80445930;          // ()
    static constexpr uint32_t kLane7CuesFirst = 0x80448C78;    // (timer address, cue flags address)
    static constexpr uint32_t kLaneColourBlend = 0x8044F424;   // (six colour bytes out, controller)
    static constexpr uint32_t kMenuSetUp = 0x804558BC;         // (controller)
};

}  // namespace game

