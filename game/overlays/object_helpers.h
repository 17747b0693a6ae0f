// The object accessors every overlay's code uses: an object's work record
// and the player. They take the Frame, so a call finds them from any file.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/game_object.h"

namespace game {

inline uint32_t work_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::work); }
// The player object, or 0 while there is none.
inline uint32_t player(const Frame& f) { return static_cast<uint32_t>(f.call<player_find>()); }
// Whether a destroyed object is gone: its record given back (to its pool or
// the free list) or on its way out through the released list.
inline bool destroyed(const Frame& f, uint32_t o) {
    return f.get(o, GameObject::owner) == GameObject::kOwnerFreeElement ||
           f.get(o, GameObject::list_state) == GameObject::kListReleased;
}

}  // namespace game
