// The screen-sprite kind at its link address and elsewhere: its init, the
// state, motion and sequence tables it reads from the overlay's data, and
// the rectangle its draw routine writes.
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_sprite.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ScreenSpriteDrawContext;
using game::ScreenSpriteOverlay;
using game::ScreenSpriteWork;
using zadove::test::FakeFunction;

// The suite runs at kLink and at one other address, so overlay addresses are checked relative to
// base.
constexpr uint32_t kRom = 0xB77D50, kLink = 0x8040C090;
constexpr uint32_t kObj = 0x80376000, kGfx = 0x80376400, kDesc = 0x80376500;
constexpr uint32_t kMotion = 0x80376600, kEntries = 0x80376700, kDc = 0x80376800, kList = 0x80377000;
constexpr uint32_t kImages = 0x80380000, kPalette = 0x80381000;
constexpr uint32_t kStateRoutine = 0x80701000, kEntryRoutine = 0x80701100;
constexpr int32_t kW = 32, kH = 16;

// Holds one object whose kind profile, image size and overlay tables are set by hand. Destruction
// is faked too, so the object's record can still be read after init has given up on it.
class ScreenSpriteTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kObj);
        put(kObj, GameObject::kind_code, 0x4120);
        // The draw routine and model are written to this record, not to the object itself.
        put(kObj, GameObject::gfx, kGfx);
        put(kDesc, ObjKindDesc::images, kImages);
        put(kDesc, ObjKindDesc::image_data, kPalette);
        profile = &replace<resource_set_kind_desc>("profile").returns(kDesc);
        destroy = &replace<object_destroy>("destroy");
        // The kind's image size: key 0 the width, key 1 the height.
        replace<object_kind_value>("kind value").does([](uint8_t*, zadove_context* ctx) {
            // The key is the second argument, in r5, and the result goes back in r2, the MIPS
            // return register.
            ctx->r2 = ctx->r5 == 0 ? kW : kH;
        });
        // Sub-state 0: the motion descriptor and the sequence entries.
        mem().write<uint32_t>(base + ScreenSpriteOverlay::kMotionTable, kMotion);
        mem().write<uint32_t>(base + ScreenSpriteOverlay::kEntryTables, kEntries);
        // Only state 1 gets a known routine, so finding kStateRoutine in the object shows that
        // init chose that state.
        mem().write<uint32_t>(base + ScreenSpriteOverlay::kStateTable + 4, kStateRoutine);
        mem().write<int32_t>(kMotion, 2);       // sequence number
        mem().write<int32_t>(kMotion + 4, 7);   // pose
        mem().write<float>(kMotion + 8, 1.5f);  // target speed x
        // The descriptor's first word is 2, so the sequence starts at entry 2, whose start routine
        // lies 8 bytes in. Entry 1 is left without one for the test that needs it.
        mem().write<uint32_t>(kEntries + 2 * game::ObjStateEntry::kSize + 8, kEntryRoutine);
        entry_routine = &fake(kEntryRoutine, "sequence routine");
    }
    uint32_t base = 0;
    FakeFunction *profile = nullptr, *destroy = nullptr, *entry_routine = nullptr;
};

TEST_P(ScreenSpriteTest, InitSetsUpTheSpriteAndEntersStateOne) {
    EXPECT_EQ(game::address_of<screen_sprite_entry>(), base);
    const uint32_t init = static_cast<uint32_t>(caller.call_addr(base, 0x80376F00u));
    // The overlay's entry returns the address of init, which is then called through that address
    // and not by name.
    ASSERT_EQ(init, base + 0x10);
    caller.call_addr(init, kObj);

    EXPECT_EQ(profile->last_call().arg(0), 0x4120u);
    EXPECT_EQ(get(kObj, GameObject::kind_desc), kDesc);
    const uint32_t work = get(kObj, GameObject::work);
    ASSERT_NE(work, 0u);
    EXPECT_EQ(get(work, ScreenSpriteWork::width), 320);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<screen_sprite_draw>());
    // Pins the draw routine to a fixed offset from the load address, so a pointer still aimed at
    // the link address fails in the second run.
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), base + 0x168);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + ScreenSpriteOverlay::kModel);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    // State 1 from the state table; sequence argument 1; the descriptor of
    // sub-state 0 copied in (its pose replaces the cleared one).
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    // Mode 1 picks the second word of the state table, since entries are four bytes each.
    EXPECT_EQ(get(kObj, GameObject::state_routine), kStateRoutine);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
    // Taken from word 0 of the motion descriptor. It then selects the entry that the step block's
    // chain points to, so the descriptor has to be copied in before the sequence starts.
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 2);
    EXPECT_EQ(get(kObj, GameObject::pose), 7);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), 1.5f);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), game::ObjStepBlock::chain),
              kEntries + 2 * game::ObjStateEntry::kSize);
    ASSERT_EQ(entry_routine->call_count(), 1u);
    EXPECT_EQ(entry_routine->last_call().arg(0), kObj);
    EXPECT_EQ(destroy->call_count(), 0u);
}

// After a failed allocation init destroys the object and stops: no state is set and no sequence
// starts.
TEST_P(ScreenSpriteTest, NoWorkMemoryDestroysTheObject) {
    replace<object_work_alloc>("work memory").returns(0);
    caller.call(screen_sprite_init, kObj);
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObj);
    // The faked destroy leaves the record in place, which is why these fields can still be
    // checked.
    EXPECT_EQ(get(kObj, GameObject::work), 0u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
    EXPECT_EQ(entry_routine->call_count(), 0u);
}

// The chain still moves on to entry 1; only the call is left out when the entry's routine is null.
TEST_P(ScreenSpriteTest, SequenceEntryWithoutRoutineRunsNothing) {
    put(kObj, GameObject::entry_variant, 1);
    caller.call(screen_sprite_start_entry, kObj);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), game::ObjStepBlock::chain), kEntries + game::ObjStateEntry::kSize);
    EXPECT_EQ(entry_routine->call_count(), 0u);
}

struct DrawCase {
    int32_t screen_y;
    float view_y;
    int16_t height;
    bool drawn;
};

// The top row is screen y minus the view's y, truncated toward zero. Rows above the screen come
// off the height, and the rectangle is drawn if the row is below 240 and the height left is not
// negative. At -3 a height of 3 leaves 0 and is drawn, while 2 leaves -1 and is not.
TEST_P(ScreenSpriteTest, TheRectangleIsDrawnOnlyWhenRowsOfItAreOnTheScreen) {
    const DrawCase cases[] = {
        {100, 0.0f, 20, true},   // wholly on the screen
        {-3, 0.0f, 3, true},     // clipped to row 0 with no rows left
        {-3, 0.0f, 2, false},    // clipped past its last row
        {100, 103.0f, 3, true},  // the view's y is subtracted
        {100, 100.5f, 0, true},  // -0.5 truncates to row 0
        {239, 0.0f, 5, true},    // the last row
        {240, 0.0f, 5, false},   // below the screen
        {10, 0.0f, -1, false},   // a negative height
    };
    put(game::FrameBuild::cached_palette, 0u);
    // Init is not run here, so the profile it would have set is put in by hand.
    put(kObj, GameObject::kind_desc, kDesc);
    put(kObj, GameObject::hidden, 2);  // the image frame
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen y " << c.screen_y << ", view y " << c.view_y << ", height "
                                        << c.height);
        // Each case writes its list from the same start again, so the cursor has to be put back
        // before every call.
        put(kDc, ScreenSpriteDrawContext::cursor, kList);
        put(kDc, ScreenSpriteDrawContext::view_y, c.view_y);
        put(kObj, GameObject::screen_y, c.screen_y);
        put(kObj, GameObject::height, c.height);
        caller.call(screen_sprite_draw, kDc, kObj);
        const uint32_t end = get(kDc, ScreenSpriteDrawContext::cursor);
        const auto dl = display_list(kList, end);
        // The checks below index back from the end as far as n - 3, so a shorter list must stop
        // the test here.
        ASSERT_GE(dl.size(), 4u);
        // The frame's texels are loaded from the kind's images.
        bool image_loaded = false, palette_loaded = false;
        for (const auto& [w0, w1] : dl) {
            // Frame 2 begins two whole images in, at one byte a pixel: 2 * 32 * 16 = 1024 bytes
            // after kImages.
            if ((w0 >> 24) == 0xFD && w1 == kImages + 2 * kW * kH) image_loaded = true;
            if ((w0 >> 24) == 0xFD && w1 == kPalette) palette_loaded = true;
        }
        EXPECT_TRUE(image_loaded);
        EXPECT_TRUE(palette_loaded);
        const size_t n = dl.size();
        // A drawn rectangle is the last three commands of the list. Its first word is the same in
        // each drawn case, whatever the sprite's row and height.
        const bool rect = dl[n - 3] == std::pair<uint32_t, uint32_t>{0xE44FC3BCu, 0u};
        EXPECT_EQ(rect, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(dl[n - 2], (std::pair<uint32_t, uint32_t>{0xB4000000u, 0u}));
            EXPECT_EQ(dl[n - 1], (std::pair<uint32_t, uint32_t>{0xB3000000u, 0x04000400u}));
        } else {
            EXPECT_EQ(dl[n - 1].first >> 24, 0xF2u) << "the list ends with the tile size";
        }
        // Forgets the cached palette, so the next case has to load it again and palette_loaded is
        // a real check each time.
        put(game::FrameBuild::cached_palette, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenSpriteTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
