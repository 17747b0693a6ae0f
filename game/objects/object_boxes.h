// The boxes of the interaction passes: an object's contact box and its
// carrying surface, from the s16 offsets and half sizes of its probe header
// scaled by the object's scale.
#pragma once

#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_link.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"

namespace game::objects {

inline uint32_t probe_header(const Frame& f, uint32_t probes) { return f.get(probes, ObjProbeSet::header); }

// The scale the header points at (the object's local scale).
inline float header_scale(const Frame& f, uint32_t header, uint32_t axis) {
    return f.rd<float>(f.get(header, ProbeHeader::scale) + 4 * axis);
}

inline bool world_frozen(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0; }

// Objects that keep running while the world is frozen take part then too.
inline bool takes_part(const Frame& f, uint32_t o) {
    return !world_frozen(f) || f.get(o, GameObject::run_level) != 0;
}

// The contact box of A (into the link's A fields).
inline void a_box(const Frame& f, uint32_t link) {
    const uint32_t a = f.get(link, ObjLink::a), ps = f.get(link, ObjLink::a_probes);
    const uint32_t h = probe_header(f, ps);
    f.set(link, ObjLink::a_centre[0], f.call_f<func_8005FEBC>(a, ps));
    f.set(link, ObjLink::a_centre[1],
          f.get(h, ProbeHeader::box_centre[1]) * header_scale(f, h, 1) + f.get(a, GameObject::world_pos[1]));
    f.set(link, ObjLink::a_centre[2],
          f.get(h, ProbeHeader::box_centre[2]) * header_scale(f, h, 2) + f.get(a, GameObject::world_pos[2]));
    for (uint32_t i = 0; i < 3; i++) f.set(link, ObjLink::a_half[i], f.get(h, ProbeHeader::box_half[i]) * header_scale(f, h, i));
}

// Visits the objects of a category list through the link's cursor while
// the budget and the list's live count last, at most 150 slots; a visit
// that answers false ends the scan with false.
template <class F>
bool scan_list(const Frame& f, uint32_t link, uint32_t list, F&& visit) {
    f.set(link, ObjLink::cursor, f.get(list, ObjList::slots));
    f.set(link, ObjLink::unvisited, f.get(list, ObjList::count));
    for (uint32_t visited = 0; visited < ObjList::kNone && f.get(link, ObjLink::budget) != 0 &&
                               f.get(link, ObjLink::unvisited) != 0;
         visited++) {
        const uint32_t cursor = f.get(link, ObjLink::cursor);
        const uint32_t o = f.rd<uint32_t>(cursor);
        f.set(link, ObjLink::cursor, cursor + 4);
        if (o <= ObjList::kVacated) continue;
        if (!visit(o)) return false;
        f.set(link, ObjLink::unvisited, f.get(link, ObjLink::unvisited) - 1);
    }
    return true;
}

// The carrier's riding children, in slot order, counting down the child
// count taken at the start (a detach during the walk empties a slot).
template <class F>
void each_rider(const Frame& f, uint32_t carrier, F&& visit) {
    int16_t left = f.get(carrier, GameObject::child_count);
    for (uint32_t i = 0; i < GameObject::children.count && left > 0; i++) {
        const uint32_t c = f.get(carrier, GameObject::children[i]);
        if (c == 0) continue;
        left--;
        const uint32_t ps = f.get(c, GameObject::probe_set);
        if (ps != 0 && f.get(ps, ObjProbeSet::carrier) == carrier) visit(c, ps);
    }
}

}  // namespace game::objects
