// A scene of boxes for the interaction passes: objects in the current list
// with probe sets and headers whose category wishes put them in the
// category lists, as the object manager does.
#pragma once

#include <cstdint>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_link.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace interaction_test {

using namespace game;

// What an object of the scene takes part in.
enum Role : uint32_t { kSeeker = 1, kTarget = 2, kCarrier = 4, kRider = 8 };

struct Box {
    float x, y, z;     // world position (top-level: also its local position)
    int16_t hx, hy, hz;  // half sizes
};

class SceneTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kObjects = 0x80200000, kStride = 0x400;

    SceneTest() {
        caller.call(func_80044E38, ObjListSet::kAddress);
        for (uint32_t k = 0; k < 4; k++) lists[k] = get(ObjListSet::kAddress, ObjListSet::category_heads[k]);
    }

    // Object n of the scene, entered into the current list and the category
    // lists of its roles.
    uint32_t add(uint32_t n, Box box, uint32_t roles, uint32_t id = 0x40100000u) {
        const uint32_t o = kObjects + kStride * n, ps = o + 0x280, h = o + 0x2A0, work = o + 0x320;
        caller.call(func_80045C44, o);
        put(o, GameObject::id, id + n);
        put(o, GameObject::work, work);
        const float pos[3] = {box.x, box.y, box.z};
        for (uint32_t i = 0; i < 3; i++) {
            put(o, GameObject::local_pos[i], pos[i]);
            put(o, GameObject::world_pos[i], pos[i]);
        }
        make<ObjProbeSet>(ps);
        make<ProbeHeader>(h);
        put(o, GameObject::probe_set, ps);
        put(ps, ObjProbeSet::header, h);
        const int16_t half[3] = {box.hx, box.hy, box.hz};
        for (uint32_t i = 0; i < 3; i++) put(h, ProbeHeader::box_half[i], half[i]);
        put(h, ProbeHeader::scale, GameObject::local_scale.at(o));
        put(h, ProbeHeader::honour_lists, 1);
        put(h, ProbeHeader::want_list0, (roles & kSeeker) ? 1 : 0);
        put(h, ProbeHeader::want_list1, (roles & kTarget) ? 1 : 0);
        put(h, ProbeHeader::want_list3, (roles & kRider) ? 1 : 0);
        put(h, ProbeHeader::want_list2, (roles & kCarrier) ? 1 : 0);
        caller.call(func_800440E4, o);
        return o;
    }
    uint32_t probes(uint32_t o) { return get(o, GameObject::probe_set); }
    uint32_t header(uint32_t o) { return get(probes(o), ObjProbeSet::header); }
    uint32_t contacts(uint32_t o) { return get(header(o), ProbeHeader::contacts); }
    float pos(uint32_t o, uint32_t i) { return get(o, GameObject::local_pos[i]); }

    void contact_pass() {
        caller.call(func_80060CF0, get(lists[0], ObjList::slots), static_cast<uint32_t>(get(lists[0], ObjList::count)));
    }
    void carrier_pass() {
        caller.call(func_800623C8, get(lists[2], ObjList::slots), static_cast<uint32_t>(get(lists[2], ObjList::count)));
    }

    uint32_t lists[4] = {};
};

}  // namespace interaction_test
