// Routines the stage controller reaches through their console addresses
// that have no translation yet: called with call_addr (those inside the
// stage-controller overlay through overlay_address, from their link
// address).
#pragma once

#include <cstdint>

namespace game {

struct StageRoutines {
    static constexpr uint32_t kCreateTextHolder = 0x80444F4C;  // (controller, x, y, z as f32 bits): kind-0x40F4 holder
    static constexpr uint32_t kLane7CuesFirst = 0x80448C78;   // (timer address, cue flags address)
    static constexpr uint32_t kLane7CuesSecond = 0x80448E18;  // (timer address, cue flags address)
    static constexpr uint32_t kLaneView = 0x8044E684;          // (controller)
    static constexpr uint32_t kColourStep = 0x8044FD5C;        // (controller)
    static constexpr uint32_t kFadeLevel = 0x80450490;         // (f12 = n, f14 = d)
    static constexpr uint32_t kMenuSetUp = 0x804558BC;         // (controller)
};

}  // namespace game

