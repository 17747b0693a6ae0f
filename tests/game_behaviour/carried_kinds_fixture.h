// The carried-object kinds on the real object core: the lists and the heap
// set up as at start-up, one kind descriptor for every kind, display
// records made by a stand-in, and a player in its list slot with its work
// record.
#pragma once

#include <cstdint>

#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace carried_test {

using namespace game;
using zadove::test::FakeFunction;

inline uint32_t fbits(float f) { return zadove_float_to_bits(f); }

class CarriedTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kDesc = 0x80110000, kKindSlot = 0x80110200, kSelectorBase = 0x4000;
    static constexpr uint32_t kPlayer = 0x80300000, kPlayerWork = 0x80310000;
    static constexpr uint32_t kGfxArea = 0x80400000, kSetArea = 0x80500000, kHeaderArea = 0x80600000;
    static constexpr uint32_t G = GameGlobals::kAddress;

    CarriedTest() {
        caller.call(object_lists_setup, ObjListSet::kAddress);
        caller.call(free_records_refill, ObjListSet::free_records.at(ObjListSet::kAddress));
        caller.call(heap_init);
        mem().write<uint32_t>(kKindSlot, kDesc);
        put(kDesc, ObjKindDesc::image_data, kSelectorBase);
        replace<resource_set_find_slot>("kind slot").returns(kKindSlot);
        // Each object gets a display record of its own.
        replace<object_display_create>("display record").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t o = static_cast<uint32_t>(ctx->r4);
            put(o, GameObject::gfx, gfx_for(o));
            ctx->r2 = 1;
        });
        // And a probe set with an empty header.
        replace<object_probe_set_create>("probe set").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t o = static_cast<uint32_t>(ctx->r4);
            const uint32_t set = kSetArea + (o & 0x3FFFF), header = kHeaderArea + (o & 0x3FFFF);
            put(o, GameObject::probe_set, set);
            put(set, ObjProbeSet::header, header);
            put(header, ProbeHeader::scale, GameObject::local_scale.at(o));
            ctx->r2 = 1;
        });
        sound = &replace<sound_request_effect>("sound");
        put(G, GameGlobals::screen_draw_state, GameGlobals::screen_draw_states.at(G));
    }
    uint32_t screen_state() { return get(G, GameGlobals::screen_draw_state); }

    static uint32_t gfx_for(uint32_t o) { return kGfxArea + (o & 0x3FFFF); }

    // A player in its slot of the current list, with a cleared work record.
    void add_player() {
        caller.call(object_record_blank, kPlayer);
        put(kPlayer, GameObject::id, 0x40010000u);
        put(kPlayer, GameObject::work, kPlayerWork);
        for (uint32_t i = 0; i < 0x1550; i += 4) mem().write<uint32_t>(kPlayerWork + i, 0);
        list(kPlayer);
    }
    // Puts the object into the current list, as the pending list does.
    void list(uint32_t o) { caller.call(object_current_enter, o); }

    void set_up_kind(uint16_t kind) {
        mem().write<uint16_t>(kKindId, kind);
        caller.call(carried_kind_entry, kKindId);
    }
    uint32_t spawn_free(float x = 0.0f) { return call_u32(carried_free_spawn_capped, x, 0.0f, fbits(0.0f)); }

    static constexpr uint32_t kKindId = 0x80110400;
    FakeFunction* sound = nullptr;
};

}  // namespace carried_test
