// game/include/game/records/colour_particle.h
// The pooled coloured fading particle: the data of its overlay (offsets in
// its image, whose contents come with it, and its pool in the storage past
// it) and the request its service takes.
#pragma once

#include <cstdint>

#include "game/record.h"
#include "game/records/particle_request.h"

namespace game {

struct ColourParticleOverlay {
    static constexpr uint32_t kCodeSize = 0x490;
    static constexpr uint32_t kGraphics = 0x490;   // the kind's display descriptor
    static constexpr uint32_t kPoseEntry = 0x4AC;  // the kind's one 20-byte step entry
    // Colour tables of 8-byte entries by colour index, chosen by the stage's
    // colour selector: 0, 1, then 2 and 3 share the last.
    static constexpr uint32_t kColourTables[4] = {0x4C0, 0x4E8, 0x510, 0x510};
    static constexpr uint32_t kColourEntrySize = 8;
    static constexpr uint32_t kStateTable = 0x538;  // routine word at 8 x mode + 4 x variant
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kPool = 0x5E0;  // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x5F0;
    static constexpr uint32_t kPoolElements = 20;
    static constexpr uint32_t kServiceSlot = 4;
    static constexpr uint32_t kId = 0x40090200;  // kind 0x4009, class 0
    static constexpr int32_t kEndFrame = 8;      // the sequence's frame value at which it goes
    static constexpr uint8_t kVariantAlive = 0, kVariantRelease = 1;
};

}  // namespace game
