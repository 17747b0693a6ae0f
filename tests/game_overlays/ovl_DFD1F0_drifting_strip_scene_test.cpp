// The drifting wave strip in a scene on the real object core, pool,
// hierarchy, heap, player work and display-list builders, at its link
// address and elsewhere: made through the service its entry offers, it comes
// ready with its rider, drifts the way it faces with its wave running and
// the rider on its slope, takes the player landing on it, draws its band
// and goes with its rider, giving its work and element back. The pool holds
// five.
#include <algorithm>

#include "game/records/drifting_strip.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::DriftingStripOverlay;
using W = game::DriftingStripWork;

constexpr uint32_t kRom = 0xDFD1F0, kLink = 0x806E82B0;

// Runs the overlay on top of the real services, once for each load address in GetParam(). The
// constructor has to load first and patch the overlay's tables afterwards, because every patch is
// addressed from base.
class DriftingStripScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DriftingStripScene() {
        start_scene();
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_atan_table(mem());
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<drifting_strip_state>());
        mem().write<uint32_t>(base + D::kGraphics + 4, 1u);  // facing 1 is drawn mirrored
        for (uint32_t i = 0; i < W::kColumns; i++) mem().write<uint8_t>(base + D::kRestShape + i, 4);
        // Rest shape 4 times 0.25 gives a rest offset of 1.0. The relaxing weights 0.125 and 0.875
        // and the smoothing shares 0.5 + 2 x 0.25 each add up to one, so a flat surface stays
        // flat. A bob factor of zero keeps the strip's y from moving with the wave, so the fixed
        // contact heights used below stay valid.
        const std::pair<uint32_t, float> values[] = {
            {D::kRestScale, 0.25f},       {D::kRelaxRest, 0.125f},       {D::kRelaxCurrent, 0.875f},
            {D::kSmoothScale, 0.25f},     {D::kSmoothWeight, 0.5f},      {D::kBobFactor, 0.0f},
            {D::kRiderMirrored, 0.02f},   {D::kRiderMirrored + 4, 0.5f}, {D::kRiderMirrored + 8, 0.5f},
            {D::kRiderPlain, 0.02f},      {D::kRiderPlain + 4, 0.5f},    {D::kRiderPlain + 8, 0.5f},
            {D::kRiderLowerHeight, 0.0f}, {D::kRiderUpperHeight, 1.0f},  {D::kFallDamping, 0.5f},
            {D::kDentShareLimit, 0.5f},   {D::kDentSharePerUnit, 0.25f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        add_overlay_kind(D::kKind, kRom);
        add_overlay_kind(D::kRiderKind, kRom);
        buffer = scene_memory(0x40);
        list = scene_memory(0x1000);
        context = scene_memory(0x40);
        scratch = scene_memory(0x800);
    }
    // Fetches the routine from its registry slot and calls it by address, so the overlay's entry
    // must have filled the slot first. The position is handed over in memory, and the result is 0
    // when no strip could be made.
    uint32_t make(float at_x, float at_y, uint32_t facing) {
        const uint32_t slots = get(get(GameGlobals::kAddress, GameGlobals::service_registry), game::ObjList::slots);
        const uint32_t service = mem().read<uint32_t>(slots + 4 * D::kServiceSlot);
        EXPECT_EQ(service, game::address_of<drifting_strip_make>()) << "the entry offers the service";
        const uint32_t at = scene_memory(12);
        mem().write<float>(at, at_x);
        mem().write<float>(at + 4, at_y);
        return static_cast<uint32_t>(caller.call_addr(service, at, facing));
    }
    int16_t in_pool() { return get(base + D::kPool, game::ObjPool::in_use); }
    uint32_t base = 0, buffer = 0, list = 0, context = 0, scratch = 0;
};

TEST_P(DriftingStripScene, DriftsWithItsRiderTakesThePlayerAndGoesWithIt) {
    const uint32_t heap_before = heap_free();
    const uint32_t s = make(300.0f, 100.0f, 1);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(in_pool(), 1);
    EXPECT_EQ(get(s, GameObject::state_routine), game::address_of<drifting_strip_state>()) << "ready at once";
    const auto riders = children(s);
    ASSERT_EQ(riders.size(), 1u);
    const uint32_t rider = riders[0];
    EXPECT_EQ(get(rider, GameObject::kind_code), D::kRiderKind);

    step();
    ASSERT_TRUE(live(s));
    const float x0 = x(s);
    step(20);
    EXPECT_FLOAT_EQ(x(s), x0 + 20.0f) << "mirrored, it drifts toward +x a unit a frame";
    EXPECT_EQ(get(rider, GameObject::pose), 1) << "the rider faces as the strip does";
    // Column x runs from -2300 by 100; the rider's -1700 becomes +1700 under the mirror, and times
    // 0.02 that is 34 units. Object y grows downward, so a rider above the middle has a negative
    // y.
    EXPECT_GT(get(rider, GameObject::local_pos[0]), 0.0f) << "mirrored, the fifth column lies toward +x";
    EXPECT_LT(get(rider, GameObject::local_pos[1]), 0.0f) << "on the surface, above the strip's middle";

    // The player comes down onto its middle, below the wave's crest there.
    put(player, GameObject::velocity[1], 3.0f);
    const float player_y = y(player);
    const uint32_t header = get(get(s, GameObject::probe_set), game::ObjProbeSet::header);
    const uint32_t contact = get(header, game::ProbeHeader::contact_routine);
    ASSERT_EQ(contact, game::address_of<drifting_strip_contact>());
    // Contact x 0 falls on column (0 + 46) / 2 = 23, the middle, which mirroring leaves in place
    // since 46 - 23 = 23. The contact passes on p's x and y and q's y, so q's first word stays
    // unwritten.
    const uint32_t p = scene_memory(8), q = scene_memory(8);
    mem().write<float>(p, 0.0f);
    mem().write<float>(p + 4, 20.0f);
    mem().write<float>(q + 4, 121.0f);
    caller.call_addr(contact, s, player, p, q);
    EXPECT_LT(y(player), player_y) << "lifted out of the dent";
    EXPECT_LT(get(player, GameObject::velocity[1]), 3.0f);
    EXPECT_GE(get(player, GameObject::velocity[1]), 1.0f);
    const uint32_t pw = get(player, GameObject::work);
    EXPECT_EQ(get(pw, game::ObjWork::contact_pending) & game::ObjWork::kStanding, game::ObjWork::kStanding);
    const uint32_t w = get(s, GameObject::work);
    // Offsets start at 1.0 and relax toward it, so a minimum under 1.0 can only come from the
    // press.
    float lowest = 1.0f;
    for (uint32_t i = 0; i < W::kColumns; i++) lowest = std::min(lowest, get(w, W::offsets[i]));
    EXPECT_LT(lowest, 1.0f) << "the surface gave under it";

    // Vertices are taken from the end of this buffer downward: 46 columns of two 16-byte vertices
    // need 1472 bytes, and 0x800 gives 2048. The commands go to separate memory, through the
    // context's cursor.
    put(buffer, game::GfxBuffer::cursor, scratch);
    put(buffer, game::GfxBuffer::end, scratch + 0x800);
    put(game::FrameBuild::current_buffer, buffer);
    put(context, game::GfxBuffer::cursor, list);
    caller.call_addr(get(get(s, GameObject::gfx), game::ObjGfx::draw_b), context, s);
    EXPECT_EQ(display_list(list, get(context, game::GfxBuffer::cursor)).size(), 8u + 45 * 3 + 1);

    // Only the strip is released, so the rider has to go as its child. The frames stepped before
    // the checks let the object core finish the release. heap_before was read before anything was
    // made, so equal figures mean that no block was kept.
    caller.call(object_tree_release, s);
    step(3);
    EXPECT_FALSE(live(s));
    EXPECT_FALSE(live(rider));
    EXPECT_EQ(in_pool(), 0);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(DriftingStripScene, FiveAtOnce) {
    for (int i = 0; i < 5; i++) ASSERT_NE(make(100.0f + 50.0f * static_cast<float>(i), 100.0f, 0), 0u) << i;
    EXPECT_EQ(make(400.0f, 100.0f, 0), 0u) << "a sixth";
    step(4);
    EXPECT_EQ(objects_of_kind(D::kKind).size(), 5u);
    EXPECT_EQ(objects_of_kind(D::kRiderKind).size(), 5u);
    // The list is built once, before the first release, so releasing inside the loop does not
    // disturb it.
    for (const uint32_t o : objects_of_kind(D::kKind)) caller.call(object_tree_release, o);
    step(3);
    EXPECT_EQ(in_pool(), 0);
    EXPECT_TRUE(objects_of_kind(D::kRiderKind).empty());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DriftingStripScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
