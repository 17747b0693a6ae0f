// The count glyphs at their link address and elsewhere: the pool and the
// count hook every entry sets, the glyphs a count gives (sign, one or two
// digits, at most 99), the display released whole when the pool runs out,
// and a glyph following its parent's fade.
#include <tuple>
#include <vector>

#include "game/records/count_glyphs.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using Data = game::CountGlyphsOverlay;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
constexpr uint32_t kRom = 0xDF8410, kLink = 0x806E07B0;
// The fake pool hands out glyph n at kGlyphs + n * kGlyphStride, far enough apart that the fields
// of one glyph do not overlap the next.
constexpr uint32_t kKindCode = 0x80333000, kParent = 0x80300000, kGlyphs = 0x80310000, kGlyphStride = 0x400;
constexpr uint32_t kGfx = 0x80320000;

// Runs the overlay's routines with the pool, the hierarchy and the release replaced by fakes. A
// test sees which glyphs were asked for in made, and which calls followed in the fakes' call
// records.
class CountGlyphsTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FakeFunction* create = nullptr;
    FakeFunction* attach = nullptr;
    FakeFunction* release = nullptr;
    // Matches the 18 elements the entry asks pool_init for. A test lowers it to make the pool run
    // out early.
    size_t free_elements = 18;
    std::vector<uint32_t> made;

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        // Gives each glyph position a depth of its own, -1, -2 and -3, so a test can tell that
        // glyph i was given entry i of the table.
        for (uint32_t i = 0; i < 3; i++)
            mem().write<float>(base() + Data::kDepths + 4 * i, -1.0f - static_cast<float>(i));
        // Stands in for the pool: each call gives the next address and notes it in made, and once
        // free_elements glyphs exist it returns 0, as an empty pool would. Clearing made starts
        // the addresses again from kGlyphs.
        create = &replace<pool_object_create>("pool create").does([this](uint8_t*, zadove_context* ctx) {
            if (made.size() >= free_elements) return game::ret(ctx, 0);
            const uint32_t g = kGlyphs + kGlyphStride * static_cast<uint32_t>(made.size());
            made.push_back(g);
            game::ret(ctx, g);
        });
        attach = &replace<object_child_attach>("attach");
        release = &replace<object_tree_release>("release");
    }
    uint32_t base() const { return GetParam(); }
    std::vector<int> poses() {
        std::vector<int> out;
        for (const uint32_t g : made) out.push_back(get(g, GameObject::frame_id));
        return out;
    }
    std::vector<float> xs() {
        std::vector<float> out;
        for (const uint32_t g : made) out.push_back(get(g, GameObject::local_pos[0]));
        return out;
    }
};

TEST_P(CountGlyphsTest, EveryEntrySetsThePoolAndTheCountHookUp) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    // The second code is not the glyph kind, yet the entry must give the same init and do the same
    // set-up for it.
    for (const uint16_t code : {0x4017, 0x1234}) {
        // The hook is filled with a foreign address before each entry, so the check proves that it
        // was overwritten and not merely left right by the round before.
        put(GameGlobals::kAddress, GameGlobals::value_hook, 0x807F0000u);
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(count_glyphs_entry, kKindCode), game::address_of<count_glyphs_init>());
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::value_hook), game::address_of<count_glyphs_show>())
            << "whatever the hook held";
        // The pool header lies at 0x340 in the overlay and its elements 16 bytes later at 0x350.
        // Both must move with the load address.
        EXPECT_EQ(std::tuple(pool.last_call().arg(0), pool.last_call().arg(1), pool.last_call().arg(2)),
                  std::tuple(base() + 0x340, base() + 0x350, 18u));
    }
}

TEST_P(CountGlyphsTest, ACountGivesTheSignAndItsDigitsAtMostNinetyNine) {
    struct Case {
        int32_t count;
        std::vector<int> poses;
    };
    // The cases sit on the edges: 9 is the last count with one digit and 10 the first with two,
    // 250 is cut to 99, and 0 still shows the sign and one 0.
    const Case cases[] = {{5, {10, 5}},     {9, {10, 9}},      {10, {10, 1, 0}}, {42, {10, 4, 2}},
                          {99, {10, 9, 9}}, {250, {10, 9, 9}}, {0, {10, 0}}};
    for (const Case& c : cases) {
        // Each case reuses the same glyph addresses, so the values checked below must have been
        // written again by this call.
        made.clear();
        caller.call(count_glyphs_show, kParent, c.count);
        EXPECT_EQ(poses(), c.poses) << c.count;
        const std::vector<float> all_x = {16.0f, 24.0f, 32.0f};
        // The expected list is cut to the number of glyphs made: a count of 5 gives 16 and 24, a
        // count of 42 gives 16, 24 and 32.
        EXPECT_EQ(xs(), std::vector<float>(all_x.begin(), all_x.begin() + static_cast<long>(made.size())));
        for (size_t i = 0; i < made.size(); i++) {
            EXPECT_EQ(get(made[i], GameObject::local_pos[1]), -4.0f);
            EXPECT_EQ(get(made[i], GameObject::local_pos[2]), -1.0f - static_cast<float>(i));
            EXPECT_EQ(get(made[i], GameObject::attach_mode), 2u);
            EXPECT_EQ(get(made[i], GameObject::offscreen_routine), 0u);
        }
    }
    // These are the arguments of the last glyph made, the 0 of the final case. The fourth argument
    // is left out of the comparison.
    EXPECT_EQ(std::tuple(create->last_call().arg(0), create->last_call().arg(1), create->last_call().arg(2),
                         create->last_call().arg(4)),
              std::tuple(base() + 0x340, 0x40170200u, 0u, 0u));
    EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(kParent, made.back()));
    // Every case fitted into the 18 elements, so nothing may have been released.
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(CountGlyphsTest, WhenThePoolRunsOutTheGlyphsMadeAreReleased) {
    struct Case {
        size_t free;
        int32_t count;
        size_t released;
    };
    // With none free there is nothing to give back, with one or two free a count of 12 gives back
    // what it got, and a count of 5 fits exactly into two.
    for (const Case& c : {Case{0, 12, 0}, Case{1, 12, 1}, Case{2, 12, 2}, Case{2, 5, 0}}) {
        made.clear();
        free_elements = c.free;
        // The fake's call record runs on through all the cases, so each one is measured from where
        // the last ended. That offset also picks out its calls below, which must come in the order
        // the glyphs were made.
        const size_t before = release->call_count();
        caller.call(count_glyphs_show, kParent, c.count);
        ASSERT_EQ(release->call_count() - before, c.released) << c.free << " free for " << c.count;
        for (size_t i = 0; i < c.released; i++) EXPECT_EQ(release->calls()[before + i].arg(0), made[i]);
        if (c.free == 2 && c.count == 12) {
            // Glyph 1 would have shown the digit 1, so a 0 here tells that poses wait until all
            // the glyphs are had. The check relies on the order of the cases: the last one gives
            // this same address the pose 5, which would still be there if it ran earlier.
            EXPECT_EQ(get(made[1], GameObject::frame_id), 0) << "its pose never set";
        }
    }
}

TEST_P(CountGlyphsTest, AGlyphStartsInItsOneStateAndFollowsItsParentsFade) {
    const uint32_t glyph = kGlyphs, parent_gfx = kGfx + 0x100;
    put(glyph, GameObject::gfx, kGfx);
    // Starts hidden so that the 0 checked after the init shows a change and not a default.
    put(glyph, GameObject::hidden, 1);
    put(glyph, GameObject::parent, kParent);
    put(kParent, GameObject::gfx, parent_gfx);
    EXPECT_EQ(call_u32(count_glyphs_init, glyph), 1u);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + Data::kGraphics);
    EXPECT_EQ(
        std::tuple(get(glyph, GameObject::mode), get(glyph, GameObject::sub_state), get(glyph, GameObject::hidden)),
        std::tuple(1, 0, 0));
    EXPECT_EQ(get(glyph, GameObject::fullness), 255);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    put(parent_gfx, ObjGfx::prim_colour[3], uint8_t{0x40});
    // The state routine is called through the address the init stored, which also proves that the
    // init entered a state that can run.
    caller.call_addr(get(glyph, GameObject::state_routine), glyph);
    EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[3]), 0x40u);
    // The parent's fade is changed along with the link being cut, so a glyph that still read the
    // old parent would show 0x80.
    put(glyph, GameObject::parent, 0u);
    put(parent_gfx, ObjGfx::prim_colour[3], uint8_t{0x80});
    caller.call_addr(get(glyph, GameObject::state_routine), glyph);
    EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[3]), 0x40u) << "without a parent it keeps its own";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CountGlyphsTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
