// game/include/game/records/centred_mesh.h
// The shaded mesh held at the view's centre: the data of its overlay
// (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

namespace game {

struct CentredMeshOverlay {
    static constexpr uint32_t kCodeSize = 0x3A0;
    static constexpr uint32_t kDrawFlags = 0x3A0;   // a word per facing: its mirror bits
    static constexpr uint32_t kVertices = 0x3A8;    // 12 vertices of 16 bytes
    static constexpr uint32_t kStateTable = 0x468;  // two words per mode, sub-state 0 first
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr uint32_t kWorkSize = 2;  // held, never read
};

}  // namespace game
