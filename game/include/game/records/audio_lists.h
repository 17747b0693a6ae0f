// game/include/game/records/audio_lists.h
// The audio driver's doubly linked lists (free layers, notes) and the note
// pools built from them.
#pragma once

#include "game/record.h"

namespace game {

// A node whose prev is 0 is on no list; an empty head points to itself
// both ways.
struct AudioListNode {
    static constexpr uint32_t kSize = 0x10;
    static constexpr Field<uint32_t> prev{0x0}, next{0x4};
    static constexpr Field<uint32_t> item{0x8};   // the record it belongs to; in a head: the node count
    static constexpr Field<uint32_t> owner{0xC};  // in a head: what appended nodes inherit
};

// Four lists of notes: one global pool in the driver state, one reserved
// pool in every player and channel.
struct NotePool {
    static constexpr uint32_t kSize = 0x40;
    static constexpr Embedded<AudioListNode> free{0x00};
    static constexpr Embedded<AudioListNode> decaying{0x10};   // released towards the sustain level
    static constexpr Embedded<AudioListNode> releasing{0x20};  // released, or handed to a wanted layer
    static constexpr Embedded<AudioListNode> active{0x30};
};

}  // namespace game
