// The textured launcher at its link address and elsewhere: its init (and
// its failure without work), the one launch of the player, the counted
// steps of its fall and the commands of its draw, decoded word by word.
#include <bit>
#include <utility>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/textured_launcher.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::TexturedLauncherOverlay;
using Work = game::TexturedLauncherWork;

constexpr uint32_t kRom = 0xE433D0, kLink = 0x8073C160;
constexpr uint32_t kObject = 0x80300000, kPlayer = 0x80300400, kGfx = 0x80300800, kDesc = 0x80300A00;
constexpr uint32_t kProbes = 0x80300C00, kHeader = 0x80300D00, kWork = 0x80301000, kContext = 0x80302000;
constexpr uint32_t kList = 0x80303000, kImages = 0x80320000, kPalette = 0x80330000;
constexpr uint32_t kStart = 0x807E0000;  // the table's first routine
// These words stand in the display list where the two replaced helpers would put their commands,
// so the draw's order can be checked without knowing what the helpers emit.
constexpr uint32_t kStateMarker = 0xDE000001, kPaletteMarker = 0xDE000002;

class TexturedLauncherTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The synthetic data goes in after the overlay is loaded, since loading first would otherwise
    // write over it. Offsets count from the base under test, while the records sit at fixed
    // addresses.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each seed word carries its own offset, so a word copied to the wrong place, or a copy
        // that stops short, shows up in the comparison.
        for (uint32_t i = 0; i < Work::kSeededSize; i += 4)
            wr<uint32_t>(rdram(), base + Data::kSeed + i, 0x5EED0000 + i);
        // The entries lie 0x10 apart so that an installed address tells which one was chosen:
        // entry 1 is kStart + 0x10.
        for (uint32_t i = 0; i < 3; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kStart + 0x10 * i);
        wr<uint32_t>(rdram(), base + Data::kLaunchSpeedsX, std::bit_cast<uint32_t>(-6.0f));
        wr<uint32_t>(rdram(), base + Data::kLaunchSpeedsX + 4, std::bit_cast<uint32_t>(6.0f));
        // The launch takes its last two arguments from the second and third words. This pattern in
        // the first word would show up in the recorded call if the reading began one word early.
        wr<uint32_t>(rdram(), base + Data::kLaunchSpeeds, 0xBADBADu);
        wr<uint32_t>(rdram(), base + Data::kLaunchSpeeds + 4, std::bit_cast<uint32_t>(12.0f));
        wr<uint32_t>(rdram(), base + Data::kLaunchSpeeds + 8, std::bit_cast<uint32_t>(0.5f));
        // Hidden, the kind word and the scale start at values the init has to change, and the
        // failure test relies on the same values to show that nothing was touched.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 7)
            .set(GameObject::local_pos, {40.0f, 90.0f, 0.0f})
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kPlayer).set(GameObject::kind_code, Data::kPlayerKind);
        // The work is filled with a nonzero pattern, so a field found zero after the init was
        // really cleared by it.
        for (uint32_t i = 0; i < Work::kSize; i++) wr<uint8_t>(rdram(), kWork + i, 0xAA);
        for (uint32_t i = 0; i < 4; i++) {
            game::Rumble::strength.set(rdram(), i, 0);
            game::Rumble::hold.set(rdram(), i, 0);
            game::Rumble::decay.set(rdram(), i, 0);
        }
        // The allocation succeeds unless a test says otherwise. The other replacements record
        // their calls and do none of the real work, so no object is freed or moved while its
        // fields are still being checked.
        alloc = &replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        knock = &replace<shared_state_request_knock_away>("launch").returns(1);
        release = &replace<object_release>("release");
        approach = &replace<velocity_component_approach>("approach");
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    // The overlay's entry returns the address of its init, and that address is then called on the
    // object. Going through the entry also checks that the returned address fits the base the
    // overlay was loaded at.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), kObject); }
    uint32_t base = 0;
    FakeFunction *alloc = nullptr, *destroy = nullptr, *knock = nullptr, *release = nullptr, *approach = nullptr;
};

TEST_P(TexturedLauncherTest, InitSeedsItsWorkAndInstallsItsRoutines) {
    init();
    ASSERT_EQ(alloc->call_count(), 1u);
    EXPECT_EQ(alloc->last_call().arg(1), Work::kSize);
    EXPECT_EQ(destroy->call_count(), 0u);
    EXPECT_EQ(object().get(GameObject::work), kWork);
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::kind_word), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(object().get(GameObject::local_scale, 1), 0.5f);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<textured_launcher_draw>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<textured_launcher_contact>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<textured_launcher_contact>());
    // This field is compared as raw bits because it is read as an integer, while the reference
    // height next to it is read as a float. Both come from the object's starting position of 40,
    // 90.
    EXPECT_EQ(get(kWork, Work::home_x), std::bit_cast<uint32_t>(40.0f));
    EXPECT_EQ(get(kWork, Work::reference_y), 90.0f);
    EXPECT_EQ(get(kWork, Work::launched), 0u);
    EXPECT_EQ(get(kWork, Work::low_noted), 0u);
    EXPECT_EQ(get(kWork, Work::countdown), 0);
    EXPECT_EQ(get(kWork, Work::steps), 0);
    for (uint32_t i = 0; i < Work::kSeededSize; i += 4)
        ASSERT_EQ(rd<uint32_t>(rdram(), kWork + Work::kSeeded + i), 0x5EED0000 + i) << i;
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 0);
    // Mode 1 with sub-state 0 leads to the table's entry 1.
    EXPECT_EQ(object().get(GameObject::state_routine), kStart + 0x10);
}

TEST_P(TexturedLauncherTest, WithoutWorkTheObjectIsDestroyedAndLeftAsItWas) {
    alloc->returns(0);
    // A nonzero work pointer is put in first, so finding 0 afterwards proves that the failed
    // allocation's result was stored over it.
    object().set(GameObject::work, 0x80309990u);
    init();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kObject);
    EXPECT_EQ(object().get(GameObject::work), 0u);
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    EXPECT_EQ(object().get(GameObject::kind_word), 7);
    // With no state or contact routine installed, nothing can later run on the object and reach
    // for work it does not have.
    EXPECT_EQ(object().get(GameObject::state_routine), 0u);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), 0u);
}

TEST_P(TexturedLauncherTest, ThePlayerIsLaunchedOnceFromTheSideItTouches) {
    struct Case {
        uint16_t kind;
        float player_x, speed_x;
        bool launched;
    };
    // The piece stands at x = 40. A player at 10 is to its left and gets -6, one at 70 gets 6, and
    // one at exactly 40 counts as being on the right and gets 6 too. The first case has another
    // kind code and must leave everything alone.
    for (const Case c : {Case{0x4002, 10.0f, 0.0f, false}, Case{0x4001, 10.0f, -6.0f, true},
                         Case{0x4001, 40.0f, 6.0f, true}, Case{0x4001, 70.0f, 6.0f, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " at " << c.player_x);
        // The init runs again for each case because it clears the launched flag. Without that, the
        // first launch would make the later cases be refused.
        init();
        // The fake's count grows over all the cases, so each case compares against the count it
        // started with.
        const size_t before = knock->call_count();
        record<GameObject>(kPlayer).set(GameObject::kind_code, c.kind).set(GameObject::local_pos, 0, c.player_x);
        game::Rumble::strength.set(rdram(), 0, 0);
        caller.call(textured_launcher_contact, kObject, kPlayer);
        ASSERT_EQ(knock->call_count() - before, c.launched ? 1u : 0u);
        EXPECT_EQ(get(kWork, Work::launched), c.launched ? 1u : 0u);
        EXPECT_EQ(game::Rumble::strength.get(rdram(), 0), c.launched ? 50 : 0);
        if (!c.launched) continue;
        EXPECT_EQ(knock->last_call().arg(0), kPlayer);
        EXPECT_EQ(knock->last_call().arg(1), std::bit_cast<uint32_t>(c.speed_x));
        EXPECT_EQ(knock->last_call().arg(2), std::bit_cast<uint32_t>(12.0f));
        EXPECT_EQ(knock->last_call().arg(3), std::bit_cast<uint32_t>(0.5f));
        EXPECT_EQ(get(kWork, Work::launched_player), kPlayer);
        EXPECT_EQ(game::Rumble::hold.get(rdram(), 0), 30);
        EXPECT_EQ(game::Rumble::decay.get(rdram(), 0), 9);
        // A second touch finds the flag.
        game::Rumble::strength.set(rdram(), 0, 0);
        caller.call(textured_launcher_contact, kObject, kPlayer);
        EXPECT_EQ(knock->call_count() - before, 1u);
        EXPECT_EQ(game::Rumble::strength.get(rdram(), 0), 0);
    }
}

TEST_P(TexturedLauncherTest, TheFallCountsStepsOfTwoFramesAndEndsAfterTheSixteenth) {
    struct Case {
        int32_t countdown, steps;
        float y;
        int32_t countdown_after, steps_after;
        bool noted, released;
    };
    // A nonzero countdown is lowered first, and a result of 0 reloads it with 2 and counts a step.
    // So 2 becomes 1 with no step, while both 1 and 0 end at 2 with one more step. A countdown of
    // -1 goes to -2 and counts nothing, because it never meets 0. With the reference at 90,
    // heights of 99, 90 and 50 are noted and 200 is not.
    for (const Case c : {Case{0, 0, 200.0f, 2, 1, false, false}, Case{2, 3, 200.0f, 1, 3, false, false},
                         Case{1, 3, 99.0f, 2, 4, true, false}, Case{1, 15, 100.0f, 2, 16, false, true},
                         Case{0, 14, 90.0f, 2, 15, true, false}, Case{-1, 5, 50.0f, -2, 5, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.countdown << ", " << c.steps << ", " << c.y);
        const size_t released = release->call_count(), approached = approach->call_count();
        // The init is not run here, so the work has to be attached by hand. The height and the
        // counters are written again for each case because the routine changes the same work
        // record every time.
        object().set(GameObject::work, kWork).set(GameObject::local_pos, 1, c.y);
        put(kWork, Work::reference_y, 90.0f);
        put(kWork, Work::low_noted, 0u);
        put(kWork, Work::countdown, c.countdown);
        put(kWork, Work::steps, c.steps);
        caller.call(textured_launcher_state_fall, kObject);
        EXPECT_EQ(get(kWork, Work::countdown), c.countdown_after);
        EXPECT_EQ(get(kWork, Work::steps), c.steps_after);
        EXPECT_EQ(get(kWork, Work::low_noted), c.noted ? 1u : 0u);
        ASSERT_EQ(release->call_count() - released, c.released ? 1u : 0u);
        if (c.released) {
            EXPECT_EQ(release->last_call().arg(0), kObject);
        }
        // The release has to end the routine at once; easing the speed afterwards would write to
        // an object already given up. Otherwise there are two calls, one for each velocity
        // component.
        ASSERT_EQ(approach->call_count() - approached, c.released ? 0u : 2u) << "a released object is not moved on";
        if (c.released) continue;
        // The recorded calls pile up across cases, so the count taken before the call is the index
        // of this case's first one. The first call is for component 0 and the next for component
        // 1.
        EXPECT_EQ(approach->calls()[approached].arg(0), GameObject::velocity.at(kObject));
        EXPECT_EQ(approach->calls()[approached].arg(1), 0u);
        EXPECT_EQ(approach->calls()[approached + 1].arg(1), 1u);
    }
}

TEST_P(TexturedLauncherTest, TheDrawLoadsTheFrameAsOneBlockOfAtMost2048Texels) {
    struct Case {
        uint32_t width, height, frame, load_word, line;
    };
    // 32 x 16 bytes: 256 16-bit texels, four 8-byte words a line (step 512);
    // 64 x 128: 4096 texels, the load stops at 2048.
    uint32_t width = 0, height = 0;
    // Index 0 asks for the width and any other index gives the height. The variables are captured
    // by reference, so the values set in the loop below reach the draw.
    replace<object_kind_value>("kind value").does([&](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 1) == 0 ? width : height;
    });
    const auto marker = [](uint32_t word) {
        return [word](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t holder = game::arg_u32(rdram, ctx, 0), at = rd<uint32_t>(rdram, holder);
            wr<uint32_t>(rdram, at, word);
            wr<uint32_t>(rdram, at + 4, game::arg_u32(rdram, ctx, 1));
            wr<uint32_t>(rdram, holder, at + 8);
        };
    };
    auto& state = replace<render_state_entry_second_half>("render state").does(marker(kStateMarker));
    auto& palette = replace<palette_load_for_ci>("palette").does(marker(kPaletteMarker));
    put(kDesc, ObjKindDesc::images, kImages);
    put(kDesc, ObjKindDesc::image_data, kPalette);
    // The load word holds tile 7, the last texel and the line step. For 32 x 16 the last texel is
    // 255, or 0xFF, and the step is 2048 / 4 = 0x200. For 64 x 128 the last texel is held at 2047,
    // or 0x7FF, and with eight words a line the step is 2048 / 8 = 0x100.
    for (const Case c :
         {Case{32, 16, 0, 0x070FF200, 4}, Case{32, 16, 2, 0x070FF200, 4}, Case{64, 128, 1, 0x077FF100, 8}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " frame " << c.frame);
        width = c.width;
        height = c.height;
        // The upper bits are set on purpose: the draw has to take the frame from the low part, or
        // the image address would land far beyond the expected one.
        object().set(GameObject::frame_id, static_cast<uint16_t>(0x300 | c.frame));
        put(kContext, GfxBuffer::cursor, kList);
        caller.call(textured_launcher_draw, kContext, kObject);
        ASSERT_GE(palette.call_count(), 1u);
        EXPECT_EQ(palette.last_call().arg(2), 1u) << "256 colours";
        EXPECT_EQ(palette.last_call().arg(3), kPalette);
        EXPECT_EQ(state.last_call().arg(2), 0u);
        // An image takes one byte a texel and the frames follow one another, so frame 2 of 32 x 16
        // starts 2 * 512 = 1024 bytes in.
        const uint32_t image = kImages + c.frame * c.width * c.height;
        // Order matters as much as content. The palette is in place before the image, the load
        // sync stands between setting up the load tile and the block load, and the drawing list
        // comes last, once the tile it samples is described. The tile size is in quarter texels: a
        // width of 32 gives 31 * 4 = 124.
        const std::vector<std::pair<uint32_t, uint32_t>> expected = {
            {0xBA000018, 0x0008AC80},
            {kStateMarker, 0x8000},
            {0xB900031D, 0x00552078},
            {kPaletteMarker, 2},
            {0xFD500000, image},
            {0xF5500000, 0x07000000},
            {0xE6000000, 0},
            {0xF3000000, c.load_word},
            {0xF5480000 | c.line << 9, 0},
            {0xF2000000, ((c.width - 1) << 2) << 12 | ((c.height - 1) << 2)},
            {0x06000000, base + Data::kList}};
        // The list is read up to the cursor the draw stored back, so a missing or an extra command
        // also fails the comparison.
        const uint32_t end = get(kContext, GfxBuffer::cursor);
        EXPECT_EQ(display_list(kList, end), expected);
    }
}

// The second address catches any pointer still fixed to the link address, which would go unnoticed
// if the overlay ran there alone.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TexturedLauncherTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
