// A scene of boxes for the interaction passes: main records entered into
// the current object list through the real object core, each with a probe
// set, a header and unit scale of its own.
#pragma once

#include "game/records/obj_link.h"
#include "object_lists_fixture.h"

namespace objects_test {

using game::InteractionData;
using game::ObjLink;
using game::ObjProbeSet;

struct Vec {
    float x, y, z;
};

// Category lists an object asks for.
enum Lists : uint32_t { kSeeker = 1, kTarget = 2, kCarrier = 4, kRider = 8 };

class InteractionTest : public ObjectsTest {
protected:
    static constexpr uint32_t kProbes = 0x80200000;

    InteractionTest() {
        set_up_lists();
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
    }

    // Main record n at `pos` with a box of half sizes `half` around it,
    // entered into the current list and the category lists it asks for.
    uint32_t body(int n, Vec pos, Vec half, uint32_t lists, uint32_t id = 0x10010000) {
        const uint32_t o = object(ObjectRecords::kAddress + n * GameObject::kSize, id);
        const uint32_t ps = kProbes + 0x100 * n, h = ps + 0x20, scale = ps + 0xA0;
        make<ObjProbeSet>(ps).set(ObjProbeSet::header, h);
        make<ProbeHeader>(h)
            .set(ProbeHeader::scale, scale)
            .set(ProbeHeader::box_half, {int16_t(half.x), int16_t(half.y), int16_t(half.z)})
            .set(ProbeHeader::want_list0, (lists & kSeeker) ? 1 : 0)
            .set(ProbeHeader::want_list1, (lists & kTarget) ? 1 : 0)
            .set(ProbeHeader::want_list3, (lists & kRider) ? 1 : 0)
            .set(ProbeHeader::want_list2, (lists & kCarrier) ? 1 : 0)
            .set(ProbeHeader::honour_lists, 1);
        for (uint32_t i = 0; i < 3; i++) mem().write<float>(scale + 4 * i, 1.0f);
        put(o, GameObject::probe_set, ps);
        place(o, pos);
        caller.call(object_current_enter, o);
        return o;
    }
    void place(uint32_t o, Vec pos) {
        const float v[3] = {pos.x, pos.y, pos.z};
        for (uint32_t i = 0; i < 3; i++) {
            put(o, GameObject::world_pos[i], v[i]);
            put(o, GameObject::local_pos[i], v[i]);
        }
    }
    uint32_t probes(uint32_t o) { return get(o, GameObject::probe_set); }
    uint32_t header(uint32_t o) { return get(probes(o), ObjProbeSet::header); }
    uint32_t list(int k) { return get(ObjListSet::kAddress, ObjListSet::category_heads[k]); }
    uint32_t contacts(uint32_t o) { return get(header(o), ProbeHeader::contacts); }

    // One frame of a pass, as the per-frame run starts it.
    void contact_pass() {
        caller.call(contact_pass_run, get(list(0), ObjList::slots), static_cast<uint32_t>(count(list(0))));
    }
    void carrier_pass() {
        caller.call(carrier_pass_run, get(list(2), ObjList::slots), static_cast<uint32_t>(count(list(2))));
    }
};

}  // namespace objects_test
