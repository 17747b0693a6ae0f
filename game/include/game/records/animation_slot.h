// game/include/game/records/animation_slot.h
// The animation slot through which an object shows the pose pages of its
// step chains, the page records it streams, and the game data that patches
// a page while the object holds something.
#pragma once

#include "game/record.h"

namespace game {

// A streamed-resource record of the object core (ObjGfx::draw_a).
struct AnimationSlot {
    static constexpr Field<int16_t> page{0x000};  // the page shown
    // The half the stream fills next (StreamRecord::fill_half), not the one
    // shown: a page asked for again right after its load is read into the
    // other half too.
    static constexpr Field<uint32_t> buffer{0x00C};
    static constexpr ArrayField<uint32_t, 2> bank_bases{0x3DC};  // bank loaded into each buffer
};

// 128 bytes per page of a page table; piece k's address at +0xC + 8 k.
struct PosePage {
    static constexpr uint32_t kSize = 128;
    static constexpr uint32_t kPieces = 0xC, kPieceStride = 8;
};

// The kind descriptor data an ObjKindDesc points to (ObjKindDesc::descriptor).
struct KindDescriptor {
    static constexpr Field<uint32_t> animation_bank{0x28};  // bank base of slot 0; 512 bytes a slot
    static constexpr uint32_t kSlotBankSize = 512;
};

// Game data: per page number, the piece replaced while holding and its
// replacement word.
struct PosePatch {
    static constexpr uint32_t kTable = 0x80099DE0;
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> piece{0x0}, word{0x4};
};

// Game data: the chain pair of each sub-state.
struct ChainPairs {
    static constexpr GlobalArray<uint32_t, 80> normal{0x8009DB04};
    static constexpr GlobalArray<uint32_t, 80> alternate{0x8009DC44};
};

}  // namespace game
