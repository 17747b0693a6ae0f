// The pick-up history strip in a scene on the real object core, heap, pools
// and sound requests, at its link address and elsewhere, with the pick-ups'
// overlay loaded beside it: the object manager's hook makes the strip once,
// a pick-up collected through the pick-ups' own touch hook rolls into the
// strip's first icon, and the pad's up slides the strip larger with its
// table sound, stopped when let go; the strip gives its work back when it
// goes.
#include "game/overlay_functions/ovl_CAFDD0.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/image_resources.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/pad.h"
#include "game/records/pickup_history_strip.h"
#include "game/records/pickup_kinds.h"
#include "game/records/s2dex.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjPool;
using game::PadState;
using game::PickupSpawnRequest;
using game::SpriteTile;
using game::UObjSprite;
using game::UObjTxtr;
using D = game::HistoryStripOverlay;
using P = game::PickupOverlay;
using W = game::HistoryStripWork;

constexpr uint32_t kRom = 0xCB0E70, kLink = 0x80579A40;
constexpr uint32_t kPickupRom = 0xCAFDD0, kPickupsAt = 0x80640000;
constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint16_t kStripKind = 0x4013;
constexpr uint32_t kStride = 0x100;

class HistoryStripScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HistoryStripScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {0,
                                   game::address_of<history_strip_state_first>(),
                                   game::address_of<history_strip_state_watch>(),
                                   game::address_of<history_strip_state_roll>(),
                                   game::address_of<history_strip_state_settle>(),
                                   0,
                                   game::address_of<history_strip_state_ripple>(),
                                   game::address_of<history_strip_state_pulse>(),
                                   game::address_of<history_strip_state_spiral>(),
                                   game::address_of<history_strip_state_hidden>()};
        for (uint32_t m = 0; m < 10; m++) mem().write<uint32_t>(base + D::kStateTable + 4 * m, states[m]);
        mem().write<float>(base + D::kShowGrow, 0.25f);
        mem().write<float>(base + D::kUpperStop, 2.0f);
        mem().write<float>(base + D::kUpperLimit, 2.0f);
        mem().write<float>(base + D::kUpperSlideLimit, 2.0f);
        mem().write<float>(base + D::kUpPressStep, 0.25f);
        mem().write<float>(base + D::kUpRepeatStep, 0.125f);
        desc = add_overlay_kind(kStripKind, kRom);
        images = scene_memory(kStride * 8);
        put(desc, ObjKindDesc::images, images);
        put(desc, ObjKindDesc::draw_setup_third, static_cast<int16_t>(kStride));

        pickups = load_overlay(kPickupRom, kPickupsAt);
        mem().write<uint32_t>(pickups + P::kStateTable + 4 * P::kModeFree, game::address_of<pickup_state_free>());
        add_overlay_kind(0x4032, kPickupRom);
        put(G, GameGlobals::play_scale, 1.0f);
    }
    // The strip as the object manager's hook makes it, with the two
    // display buffers its display record keeps (the display code is not
    // the scene's), icon i's home at (10 i, 20).
    uint32_t make_strip() {
        const uint32_t hook = get(G, GameGlobals::phase_hook);
        EXPECT_EQ(hook, game::address_of<history_strip_create>()) << "the entry installed the hook";
        const uint32_t o = static_cast<uint32_t>(caller.call_addr(hook));
        strip_ = o;
        if (o == 0) return 0;
        const uint32_t gfx = get(o, GameObject::gfx);
        for (uint32_t b = 0; b < 2; b++) {
            buffers[b] = scene_memory(SpriteTile::kSize * D::kIcons);
            put(gfx, ObjGfx::buffers[b], buffers[b]);
        }
        for (uint32_t i = 0; i < D::kIcons; i++) {
            put(sprite(0, i), UObjSprite::x, static_cast<int16_t>(40 * i));
            put(sprite(0, i), UObjSprite::y, int16_t{80});
        }
        return o;
    }
    uint32_t sprite(uint32_t b, uint32_t i) const { return buffers[b] + SpriteTile::kSize * i + SpriteTile::kSprite; }
    uint32_t image(uint32_t b, uint32_t i) const { return get(buffers[b] + SpriteTile::kSize * i, UObjTxtr::image); }
    void frame(int n = 1) {
        for (int i = 0; i < n; i++) {
            step();
            // The display code shows the other buffer each frame.
            const uint32_t gfx = strip_ != 0 && live(strip_) ? get(strip_, GameObject::gfx) : 0;
            if (gfx != 0) put(gfx, ObjGfx::buffer_select, static_cast<uint8_t>(get(gfx, ObjGfx::buffer_select) ^ 1));
            put(pad(), PadState::pressed, uint16_t{0});
        }
    }
    uint32_t base = 0, pickups = 0, desc = 0, images = 0;
    uint32_t buffers[2] = {0, 0};
    uint32_t strip_ = 0;
};

TEST_P(HistoryStripScene, ACollectedPickupRollsInAndThePadSlidesTheStrip) {
    const uint32_t heap_before = heap_free();
    const uint32_t strip = make_strip();
    ASSERT_NE(strip, 0u);
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 1) << "in the overlay's pool";
    EXPECT_EQ(get(G, GameGlobals::phase_hook), 0u) << "the hook cleared once the strip exists";
    frame(2);
    ASSERT_TRUE(live(strip));
    EXPECT_EQ(get(strip, GameObject::mode), D::kModeWatch);
    const uint32_t w = get(strip, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, W::base_x[3]), 30.0f);
    EXPECT_EQ(get(w, W::shown), 0);

    // A pick-up of type 2 dropped and collected through its touch hook.
    const uint32_t registry = get(G, GameGlobals::service_registry);
    const uint32_t service = rd<uint32_t>(rdram(), get(registry, game::ObjList::slots) + 4u * P::kServiceSlot);
    const uint32_t r = scene_memory(PickupSpawnRequest::kSize);
    record<PickupSpawnRequest>(r)
        .set(PickupSpawnRequest::kind, uint16_t{0x4032})
        .set(PickupSpawnRequest::position, {120.0f, 100.0f, 0.0f})
        .set(PickupSpawnRequest::placement, PickupSpawnRequest::kListed);
    const uint32_t item = static_cast<uint32_t>(caller.call_addr(service, r));
    ASSERT_NE(item, 0u);
    frame();
    caller.call_addr(get(item, GameObject::message_routine), item, P::kTouchCode);
    caller.call(object_destroy, item);
    EXPECT_EQ(get(G, GameGlobals::stage_counter), 1);

    // Seen the next frame, three rolling ticks of four frames, two to settle.
    frame(1 + 12 + 2);
    EXPECT_EQ(get(w, W::shown), 1);
    EXPECT_EQ(get(w, W::frames[0]), 5);
    EXPECT_EQ(image(0, 0), images + 5 * kStride);
    EXPECT_EQ(image(1, 0), images + 5 * kStride);
    EXPECT_EQ(image(0, 1), 0u);

    // Up pressed, then held: a step on the press, the table sound of row 101.
    put(pad(), PadState::buttons, uint16_t{D::kUpButton});
    put(pad(), PadState::pressed, uint16_t{D::kUpButton});
    frame();
    EXPECT_EQ(get(G, GameGlobals::play_scale), 1.25f);
    EXPECT_EQ(table_sounds_playing(), (std::vector<std::pair<int32_t, int32_t>>{{D::kSlideUpRow, 0}}));
    frame(12);
    EXPECT_EQ(get(G, GameGlobals::play_scale), 1.5f) << "repeats every fourth frame after the press's eight";
    frame(20);
    EXPECT_EQ(get(G, GameGlobals::play_scale), 2.0f) << "held at the upper limit";
    EXPECT_TRUE(table_sounds_playing().empty()) << "stopped at the limit";
    put(pad(), PadState::buttons, uint16_t{0});
    frame();
    EXPECT_EQ(get(w, W::up_timer), 0);
    const float scale = get(G, GameGlobals::play_scale);
    EXPECT_EQ(get(sprite(0, 3), UObjSprite::x), static_cast<int16_t>(30.0f * (1.0f + scale) * 4.0f))
        << "placed at the size and the full show value";

    caller.call(object_destroy, strip);
    frame(3);
    EXPECT_FALSE(live(strip));
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0);
    EXPECT_EQ(heap_free(), heap_before) << "its work given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HistoryStripScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
