// What the contact pass, the carrier pass and rider placement share: the
// probe header behind an object, its scale, the freeze gate, and the box
// an object presents to the other side of a pair.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"

namespace game::objects {

inline uint32_t probe_header(const Frame& f, uint32_t probe_set) { return f.get(probe_set, ObjProbeSet::header); }

// Scale factor i (x, y, z) of the probe header's scale.
inline float header_scale(const Frame& f, uint32_t header, uint32_t i) {
    return f.rd<float>(f.get(header, ProbeHeader::scale) + 4 * i);
}

// While the world is frozen only the objects that run through a freeze
// take part in the passes.
inline bool held_by_freeze(const Frame& f, uint32_t o) {
    return f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0 && f.get(o, GameObject::run_level) == 0;
}

inline bool mirrored(const Frame& f, uint32_t o) { return f.call<object_mirror_flag>(o) != 0; }

// The object's box: centre x from `centre_x` (world or local), y and z from
// the position `pos`; half sizes scaled.
template <auto CentreX>
void store_box(const Frame& f, uint32_t o, uint32_t probe_set, ArrayField<float, 3> pos, uint32_t link,
               ArrayField<float, 3> centre, ArrayField<float, 3> half) {
    const uint32_t h = probe_header(f, probe_set);
    for (uint32_t i = 0; i < 3; i++) f.set(link, half[i], f.get(h, ProbeHeader::box_half[i]) * header_scale(f, h, i));
    f.set(link, centre[0], f.call_f<CentreX>(o, probe_set));
    for (uint32_t i = 1; i < 3; i++) {
        f.set(link, centre[i], f.get(h, ProbeHeader::box_centre[i]) * header_scale(f, h, i) + f.get(o, pos[i]));
    }
}

// Visits the occupied slots of a scanned list from the link's cursor as
// long as the budget and the occupied slots last, 150 slots at most;
// `visit` is given each occupied slot's object and returns false to end the
// scan.
template <class Visit>
bool scan_list(const Frame& f, uint32_t link, uint32_t list, Visit&& visit) {
    f.set(link, ObjLink::cursor, f.get(list, ObjList::slots));
    f.set(link, ObjLink::left, f.get(list, ObjList::count));
    for (int visited = 0; f.get(link, ObjLink::budget) != 0 && f.get(link, ObjLink::left) != 0 && visited < 150;
         visited++) {
        const uint32_t cursor = f.get(link, ObjLink::cursor);
        const uint32_t a = f.rd<uint32_t>(cursor);
        if (a != ObjList::kEmpty) {
            if (!visit(a)) return false;
            f.set(link, ObjLink::left, static_cast<int16_t>(f.get(link, ObjLink::left) - 1));
        }
        f.set(link, ObjLink::cursor, cursor + 4);
    }
    return true;
}

// Gives `visit` each object of a category list's slot array, counting down
// its live count. Every slot counts against the list's 150, so a live count
// larger than the list holds cannot walk past its slot array.
template <class Visit>
void each_listed(const Frame& f, uint32_t slots, int16_t live, Visit&& visit) {
    for (uint32_t i = 0; i < 150 && live > 0; i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4 * i);
        if (o == ObjList::kEmpty) continue;
        live--;
        visit(o);
    }
}

// Walks an object's child slots, counting down the child count taken at the
// start, and gives `visit` each child that rides the object.
template <class Visit>
void each_rider(const Frame& f, uint32_t carrier, Visit&& visit) {
    int left = f.get(carrier, GameObject::child_count);
    for (uint32_t i = 0; i < GameObject::kMaxChildren && left > 0; i++) {
        const uint32_t c = f.get(carrier, GameObject::children[i]);
        if (c == 0) continue;
        left--;
        const uint32_t ps = f.get(c, GameObject::probe_set);
        if (ps != 0 && f.get(ps, ObjProbeSet::carrier) == carrier) visit(c, ps);
    }
}

}  // namespace game::objects
