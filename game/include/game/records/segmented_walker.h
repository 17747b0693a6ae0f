// The segmented walker: a head that records its own path in a ring and
// four segments in a chain behind it that replay the ring with a fixed
// delay. Offsets into the overlay's image are from its start, wherever the
// game loaded it; the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// The head's work record.
struct WalkerHeadWork {
    static constexpr uint32_t kSize = 0x8A0;
    static constexpr uint32_t kSegments = 4;
    static constexpr uint32_t kSamples = 240;                          // path ring length
    static constexpr int32_t kFirstWriteSlot = 192;                    // at init
    static constexpr ArrayField<uint32_t, kSegments> segments{0x000};  // chain order, 0 = none
    static constexpr uint32_t kRing = 0x010;                           // kSamples x (f32 x, f32 y)
    static constexpr uint32_t kFacings = 0x790;                        // kSamples x u8
    static constexpr Field<int32_t> write_slot{0x880};
    static constexpr Field<int32_t> cooldown{0x884};  // contact effect, shared with the segments
    static constexpr Field<int32_t> squash{0x888};    // phase 0 idle, 1, 2
    static constexpr ArrayField<float, 3> base_scale{0x88C};
    static constexpr Field<int32_t> stomped{0x898};
    static constexpr Field<int32_t> stomp_sound{0x89C};
};

// A segment's work record; the head fills the ring and cooldown addresses
// and the stomp-sound argument when it makes the segment.
struct WalkerSegmentWork {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<uint32_t> ring{0x00};     // the head's path ring
    static constexpr Field<uint32_t> facings{0x04};  // the head's facing ring
    static constexpr Field<int32_t> read_slot{0x08};
    static constexpr Field<uint32_t> cooldown{0x0C};  // address of the head's cooldown word
    static constexpr Field<int32_t> squash{0x10};
    static constexpr ArrayField<float, 3> base_scale{0x14};
    static constexpr Field<int32_t> stomped{0x20};
    static constexpr Field<int32_t> stomp_sound{0x24};  // segment number + 2
};

// ovl_B81370.
struct SegmentedWalkerOverlay {
    static constexpr uint32_t kCodeSize = 0x1500;
    static constexpr uint32_t kInit = 0x10;  // the init dispatch
    static constexpr uint16_t kHeadKind = 0x40B5, kSegmentKind = 0x40B6;
    static constexpr uint16_t kBurstKind = 0x400E, kLeftoverKind = 0x4034;
    static constexpr uint32_t kBurstSlot = 6, kLeftoverSlot = 21;
    static constexpr uint32_t kSpeedFactors = 0x1500;  // f32 by facing
    static constexpr uint32_t kHeadGfx = 0x15B8, kHeadMotions = 0x15FC, kHeadEntries = 0x160C;
    static constexpr uint32_t kSegmentGfx = 0x16CC, kSegmentMotions = 0x1700, kSegmentEntries = 0x170C;
    static constexpr uint32_t kSegmentRoutines = 0x1718, kSegmentRoutineRow = 12;
    static constexpr uint32_t kSquashFactors = 0x1730;  // f32 by phase
    static constexpr uint32_t kHeadRoutines = 0x173C, kHeadRoutineRow = 16;
    static constexpr uint32_t kSegmentEffectDepth = 0x1760, kRadiansToDegrees = 0x1764, kHeadEffectDepth = 0x1768;
    static constexpr uint32_t kSquashTolerance = 0x176C, kSquashUp = 0x1770, kSquashDown = 0x1774;
    static constexpr uint32_t kSegmentSpacing = 0x1778;  // f32 depth between links
};

// The 32-byte request for an object that the stage's service makes.
struct WalkerLeftoverRequest {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint32_t> requester{0x00};
    static constexpr Field<int16_t> kind{0x04};
    static constexpr ArrayField<float, 3> pos{0x08};
    static constexpr ArrayField<float, 2> extra{0x14};
    static constexpr Field<int32_t> count{0x1C};
};

}  // namespace game
