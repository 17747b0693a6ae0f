// What the follow ring, the hold slot, the reach and the defeat routines
// share: the way from a ring position to its slot and object, and the
// steps every handled object goes through.
#pragma once

#include "behaviour/behaviour.h"
#include "game/records/follow_ring.h"
#include "game/records/object_list_set.h"

namespace game::behaviour {

inline uint32_t ring_slot(uint32_t w, uint32_t s) { return ObjWork::followers.at(w, s & 7); }

inline uint32_t ring_slot_of_position(const Frame& f, uint32_t w, uint32_t p) {
    return (f.get(w, ObjWork::first_follower) + p) & 7;
}

inline uint32_t ring_object(const Frame& f, uint32_t w, uint32_t p) {
    return f.get(ring_slot(w, ring_slot_of_position(f, w, p)), FollowerSlot::object);
}

inline uint16_t kind_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::kind_code); }

inline bool queued_kind(uint16_t kind) { return kind == FollowKind::kQueuedA || kind == FollowKind::kQueuedB; }

// A message to the object's own routine, when it has one.
inline void send_message(const Frame& f, uint32_t o, uint32_t code) {
    call_if_set(f, f.get(o, GameObject::message_routine), o, code);
}

inline void set_changed(const Frame& f) { f.set(ObjectRun::change_flag, 1u); }

// The probe header's participation in category lists 0, 1 and 3.
inline void set_list_wishes(const Frame& f, uint32_t o, int16_t list0, int16_t list1, int16_t list3) {
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::want_list0, list0);
    f.set(header, ProbeHeader::want_list1, list1);
    f.set(header, ProbeHeader::want_list3, list3);
}

// No list participation and no handler word: an object that joins the
// carrier.
inline void clear_list_wishes(const Frame& f, uint32_t o) {
    set_list_wishes(f, o, 0, 0, 0);
    f.set(probe_header_of(f, o), ProbeHeader::primary, 0u);
}

inline void copy_vector(const Frame& f, uint32_t to, uint32_t from) {
    for (uint32_t i = 0; i < 12; i += 4) f.wr<uint32_t>(to + i, f.rd<uint32_t>(from + i));
}

inline void world_to_local(const Frame& f, uint32_t o) {
    copy_vector(f, GameObject::local_pos.at(o), GameObject::world_pos.at(o));
}

}  // namespace game::behaviour
