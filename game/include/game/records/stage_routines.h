// Routines the stage controller reaches through their console addresses
// that have no translation yet: called with call_addr (those inside the
// stage-controller overlay through overlay_address, from their link
// address).
#pragma once

#include <cstdint>

namespace game {

struct StageRoutines {
    static constexpr uint32_t kCreateCompanions = 0x80444998;  // (controller): background and kind-0x4505 children
    static constexpr uint32_t kCreateCursor = 0x80444A40;      // (controller, 0, 0, 0): menu cursor, kind 0x40EE
    static constexpr uint32_t kCreateMarker = 0x80444AB4;      // (controller, x, y, z as f32 bits): kind 0x40EF
    static constexpr uint32_t kLane7CuesFirst = 0x80448C78;   // (timer address, cue flags address)
    static constexpr uint32_t kLane7CuesSecond = 0x80448E18;  // (timer address, cue flags address)
    static constexpr uint32_t kLaneView = 0x8044E684;          // (controller)
    static constexpr uint32_t kColourStep = 0x8044FD5C;        // (controller)
    static constexpr uint32_t kCueChildState = 0x804503B4;     // (controller)
    static constexpr uint32_t kFadeLevel = 0x80450490;         // (f12 = n, f14 = d)
    static constexpr uint32_t kPlaceCursor = 0x80450A74;       // (controller)
    static constexpr uint32_t kDefaultSetUp = 0x80455864;      // (controller)
    static constexpr uint32_t kMenuSetUp = 0x804558BC;         // (controller)
    static constexpr uint32_t kMode3Stage = 0x80455CC0;        // (controller): stage routine by StageSlot
    static constexpr uint32_t kMode1Stage = 0x80456CE0;        // (controller): stage routine by StageSlot
};

}  // namespace game
