// game/include/game/records/object_pool.h
// Object pools: a 12-byte header in the owning kind's data in front of its
// own array of 640-byte elements, each a word naming the pool and then a
// GameObject.
#pragma once

#include "game/record.h"
#include "game/records/game_object.h"

namespace game {

struct ObjPool {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<int16_t> in_use{0x0};
    static constexpr Field<int16_t> number{0x2};    // registry slot + 1; 0 once unregistered
    static constexpr Field<int32_t> count{0x4};     // elements
    static constexpr Field<uint32_t> storage{0x8};  // the element array
};

struct ObjPoolElement {
    static constexpr uint32_t kSize = 640;
    static constexpr Field<uint32_t> pool{0x0};  // the ObjPool while the element is in use
    static constexpr Embedded<GameObject> object{0x4};
};

}  // namespace game
