// The scrolling mover at its link address and elsewhere: its init (work,
// vertices, sound, touch routine, the two cyclers) and its failures, the
// texture scroll and the move toward the selector's offset, the selector
// sound, the player's touch, the removal and the draw's commands, decoded
// word by word.
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/scrolling_mover.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using game::Vtx;
using zadove::test::FakeFunction;
using Data = game::ScrollingMoverOverlay;
using Work = game::ScrollingMoverWork;

// Each faked record sits at its own fixed address in the emulated memory, so the tests can state
// an expected pointer as a plain constant.
constexpr uint32_t kRom = 0xE65FC0, kLink = 0x8075ED50;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300600, kProbes = 0x80300800;
constexpr uint32_t kHeader = 0x80300900, kUpper = 0x80300C00, kLower = 0x80301000, kPlayer = 0x80301400;
constexpr uint32_t kPlayerWork = 0x80302000, kWork = 0x80304000, kContext = 0x80305000, kList = 0x80306000;
// kArgs is the pointer the faked pan helpers hand back, which lets a test recognise it when it
// turns up as a sound request's argument. The tests compare the addresses from kRoutine upward as
// values.
constexpr uint32_t kClock = 0x80307000, kArgs = 0x800F95B0, kRoutine = 0x807E0000;
// Words that two faked helpers write into the display list, so the draw test can see at which
// place in the list each helper was called.
constexpr uint32_t kStateMarker = 0xDE000001, kPaletteMarker = 0xDE000002;

// Runs the real mover code from the overlay loaded at the parameter's address, with the functions
// it calls replaced by fakes that record their arguments. Expected overlay addresses are written
// as base plus an offset, so a pointer that was not relocated fails in the run away from the link
// address.
class ScrollingMoverTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Gives each halfword a value that tells where it came from: vertex i at byte k holds 16 *
        // i + k. Vertex 3 thus has 48 in x (byte 0), 56 in s (byte 8) and 58 in t (byte 10), and a
        // field copied from the wrong place shows up.
        for (uint32_t i = 0; i < 16; i++) {
            const uint32_t v = base + Data::kVertexData + Vtx::kSize * i;
            for (uint32_t k = 0; k < Vtx::kSize; k += 2) wr<int16_t>(rdram(), v + k, static_cast<int16_t>(i * 16 + k));
        }
        // Four different scales, so that a swapped pair is noticed. In order they apply to s and t
        // of the base vertices, then to s and t of the drawn vertices.
        const float scales[4] = {2.0f, 0.5f, 1.0f, 3.0f};
        for (uint32_t i = 0; i < 4; i++) wr<float>(rdram(), base + Data::kTextureScales + 4 * i, scales[i]);
        // Entry i holds kRoutine + 0x10 * i, so a routine found in the object tells which entry
        // was read: 0x30 past kRoutine is entry 3.
        for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * i, kRoutine + 0x10 * i);
        // The global holds a pointer to the clock, not the selector itself. Tests change the
        // selector by writing to kClock.
        put(GameGlobals::kAddress, GameGlobals::step_clock, kClock);
        wr<uint32_t>(rdram(), kClock, 0);
        // Some starting values are the opposite of what init must leave: hidden is 1 so that its
        // clearing shows, and pose is 0 so that row 1 can come from the kind alone. The local
        // position 50, 80 is what init must store as home.
        make<GameObject>(kObject)
            .set(GameObject::kind_code, Data::kOwnKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1)
            .set(GameObject::pose, 0)
            .set(GameObject::screen_x, 100)
            .set(GameObject::screen_y, 60)
            .set(GameObject::local_pos, {50.0f, 80.0f, 0.0f});
        // Init reaches the contact routine's field through two pointers, object to probe set to
        // header, so both records must exist before it runs.
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // Pose 7 is neither of the values init gives the two cyclers (0 and 1), so the check on
        // them proves that both were written.
        for (const uint32_t c : {kUpper, kLower}) make<GameObject>(c).set(GameObject::pose, 7);
        make<GameObject>(kPlayer).set(GameObject::kind_code, Data::kPlayerKind).set(GameObject::work, kPlayerWork);
        put(kPlayerWork, ObjWork::camera_flag, uint8_t{0});
        alloc = &replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        instance = &replace<kind_free_instance_number>("instance").returns(3);
        // Hands out the upper cycler on the first call and the lower on the second, and 0 for a
        // call flagged in fail or past the second. The result goes into r2, where the MIPS calling
        // convention returns values. The counter also advances on a failure, so a test that runs
        // init again must first set created back to 0.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t made[2] = {kUpper, kLower};
            ctx->r2 = created < 2 && !fail[created] ? made[created] : 0;
            created++;
        });
        attach = &replace<object_child_attach>("attach");
        pan = &replace<sound_args_pan>("pan").returns(kArgs);
        // The started sound lands in column 4, a number the tests do not use as a starting column,
        // so finding 4 in the object means a new sound was started.
        table = &replace<sound_request_table_start_free>("table sound").returns(4);
        busy = &replace<sound_request_table_busy>("column busy").returns(0);
        update = &replace<sound_request_table_update>("table sound moved");
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    // The routine at the overlay's base returns the address of the init routine, which the outer
    // call then runs on the object. Nothing here depends on init's own offset in the overlay.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), kObject); }
    uint32_t base = 0, created = 0;
    bool fail[2] = {false, false};
    FakeFunction *alloc = nullptr, *destroy = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr,
                 *pan = nullptr, *table = nullptr, *busy = nullptr, *update = nullptr;
};

TEST_P(ScrollingMoverTest, InitSetsUpItsWorkSoundTouchAndTwoCyclers) {
    // A column left in the record and reported as busy would make scrolling_mover_sound just
    // update that sound. Init must start a new one all the same, which the call count of 1 and the
    // column 4 below confirm.
    object().set(GameObject::sound_column, 2);
    busy->returns(1);
    init();
    EXPECT_EQ(alloc->last_call().arg(1), Work::kSize);
    EXPECT_EQ(object().get(GameObject::work), kWork);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<scrolling_mover_draw>());
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::fullness), 255);
    EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(object().get(GameObject::removal_routine), game::address_of<scrolling_mover_remove>());
    EXPECT_EQ(get(kWork, Work::row), 1u) << "its own kind takes row 1";
    EXPECT_EQ(get(kWork, Work::home_x), 50.0f);
    EXPECT_EQ(get(kWork, Work::home_y), 80.0f);
    // Init makes two copies of the overlay's vertices, each scaled from the source values and not
    // one from the other. For vertex 3, s 56 and t 58 become 112 and 29 in the base copy (times 2
    // and 0.5), and 56 and 174 in the drawn copy (times 1 and 3).
    for (uint32_t i = 0; i < 16; i++) {
        SCOPED_TRACE(i);
        const uint32_t b = kWork + Work::kBaseVertices + Vtx::kSize * i,
                       d = kWork + Work::kDrawnVertices + Vtx::kSize * i;
        EXPECT_EQ(get(b, Vtx::x), static_cast<int16_t>(16 * i));
        EXPECT_EQ(get(b, Vtx::s), static_cast<int16_t>(2 * (16 * i + 8)));
        EXPECT_EQ(get(b, Vtx::t), static_cast<int16_t>((16 * i + 10) / 2));
        EXPECT_EQ(get(d, Vtx::s), static_cast<int16_t>(16 * i + 8));
        EXPECT_EQ(get(d, Vtx::t), static_cast<int16_t>(3 * (16 * i + 10)));
        EXPECT_EQ(get(d, Vtx::rgba), get(b, Vtx::rgba));
    }
    ASSERT_EQ(table->call_count(), 1u);
    EXPECT_EQ(pan->last_call().arg(0), 100u);
    EXPECT_EQ(pan->last_call().arg(1), 60u);
    EXPECT_EQ(table->last_call().arg(0), 117u);
    EXPECT_EQ(table->last_call().arg(1), kArgs);
    EXPECT_EQ(object().get(GameObject::sound_column), 4);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<scrolling_mover_touch>());
    ASSERT_EQ(create->call_count(), 2u);
    // The first number of each pair is the cycler's height relative to the mover: with the mover
    // at y 100 they stand at 128 and 49.
    const std::pair<float, float> places[2] = {{28.0f, -0.01f}, {-51.0f, 0.01f}};
    for (uint32_t k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        const uint32_t c = k == 0 ? kUpper : kLower;
        // The upper half of the word is the kind to create and the lower half is the instance
        // number, here the 3 from the faked lookup. The float arguments arrive as raw bits in
        // integer registers, hence the bit_cast in the checks that follow.
        EXPECT_EQ(create->calls()[k].arg(0), 0x46EC0003u);
        EXPECT_EQ(create->calls()[k].arg(1), 0u);
        EXPECT_EQ(create->calls()[k].arg(2), std::bit_cast<uint32_t>(places[k].first));
        EXPECT_EQ(create->calls()[k].arg(3), std::bit_cast<uint32_t>(places[k].second));
        EXPECT_EQ(attach->calls()[k].arg(1), c);
        EXPECT_EQ(get(c, GameObject::attach_mode), 2);
        EXPECT_EQ(get(c, GameObject::pose), static_cast<int32_t>(k));
        EXPECT_EQ(Work::children.get(rdram(), kWork, k), c);
    }
    EXPECT_EQ(get(kLower, GameObject::frame_id), 4);
    // Mode 1 and sub state 1 select table entry 2 * 1 + 1 = 3, whose routine is kRoutine + 0x30.
    EXPECT_EQ(object().get(GameObject::mode), 1);
    EXPECT_EQ(object().get(GameObject::sub_state), 1);
    EXPECT_EQ(object().get(GameObject::state_routine), kRoutine + 0x30);

    // A second init with a kind other than the mover's own: the row now comes from the pose, so
    // pose 0 gives row 0. The counter is reset because the faked creation has already handed out
    // both cyclers.
    object().set(GameObject::kind_code, 0x4700).set(GameObject::pose, 0).set(GameObject::work, 0u);
    created = 0;
    init();
    EXPECT_EQ(get(kWork, Work::row), 0u) << "another kind takes its facing";
}

// Init stops at the first thing it cannot get. Without work neither child slot is written; when
// the upper cycler fails, its slot gets 0 and the lower is not tried; when the lower fails, the
// upper one's address stays in its slot.
TEST_P(ScrollingMoverTest, WithoutWorkOrACyclerTheMoverDestroysItself) {
    struct Case {
        bool no_work, fail_upper, fail_lower, no_instance;
        uint32_t upper, lower;
    };
    for (const Case c :
         {Case{true, false, false, false, 0xEEEEEEEE, 0xEEEEEEEE}, Case{false, true, false, false, 0, 0xEEEEEEEE},
          Case{false, false, true, false, kUpper, 0}, Case{false, false, false, true, 0, 0xEEEEEEEE}}) {
        SCOPED_TRACE(testing::Message() << c.no_work << c.fail_upper << c.fail_lower << c.no_instance);
        alloc->returns(c.no_work ? 0 : kWork);
        // 1023 is the lookup's answer for no free instance number. Init then treats the cycler
        // like one that could not be created and stores 0.
        instance->returns(c.no_instance ? 1023 : 3);
        fail[0] = c.fail_upper;
        fail[1] = c.fail_lower;
        created = 0;
        // The fill value tells a slot that init left alone from one it set to 0.
        Work::children.set(rdram(), kWork, 0, 0xEEEEEEEEu);
        Work::children.set(rdram(), kWork, 1, 0xEEEEEEEEu);
        // The work pointer starts out nonzero so that the 0 expected without work must have been
        // written by init. The state routine starts at 0 and has to stay there, since a failed
        // init must not enter a state.
        object().set(GameObject::work, 0x80309990u).set(GameObject::state_routine, 0u);
        // The fakes count calls over the whole loop, so each case compares with the count taken
        // just before it.
        const size_t destroyed = destroy->call_count();
        init();
        ASSERT_EQ(destroy->call_count() - destroyed, 1u);
        EXPECT_EQ(object().get(GameObject::work), c.no_work ? 0u : kWork);
        EXPECT_EQ(Work::children.get(rdram(), kWork, 0), c.upper);
        EXPECT_EQ(Work::children.get(rdram(), kWork, 1), c.lower);
        EXPECT_EQ(object().get(GameObject::state_routine), 0u);
    }
}

// Puts the work into the condition the per-frame routines expect without running init, so a test
// can set each field by itself. The stored selector equals the clock's 0, so no selector change is
// pending at the start.
class ScrollingMoverFrameTest : public ScrollingMoverTest {
protected:
    void SetUp() override {
        ScrollingMoverTest::SetUp();
        object().set(GameObject::work, kWork);
        for (const auto field : {Work::scroll, Work::scroll_speed, Work::scroll_target}) put(kWork, field, 0.0f);
        put(kWork, Work::home_x, 50.0f);
        put(kWork, Work::row, 1u);
        put(kWork, Work::selector, 0u);
        replace<sound_args_pan_param>("pan and param").returns(kArgs);
        effect = &replace<sound_request_effect>("effect");
    }
    // Offset and step of selector 2, row 1.
    void set_offset(float offset, float step) {
        // Each selector has four floats, an offset and a step for row 0 and then for row 1.
        // Selector 2, row 1 is therefore float 2 * 4 + 2 = 10, at byte 40, with its step at byte
        // 44. The stored selector is set to 2 along with the clock, so the move does not count as
        // a new selector.
        wr<float>(rdram(), base + Data::kOffsets + (2 * 4 + 2) * 4, offset);
        wr<float>(rdram(), base + Data::kOffsets + (2 * 4 + 2) * 4 + 4, step);
        wr<uint32_t>(rdram(), kClock, 2);
        put(kWork, Work::selector, 2u);
    }
    FakeFunction* effect = nullptr;
};

// Reaching a target and acting on it take two frames: 0.5 with speed -0.5 comes to 0 and keeps its
// speed, and the next frame stops it. At target 2 the speed turns round and the target becomes 0.
// With speed 0 the value flips between 0 and 2 on frames divisible by 16, so 32 and 48 flip it and
// 47 does not.
TEST_P(ScrollingMoverFrameTest, TheScrollRunsToItsTargetAndBackOrFlipsEverySixteenFrames) {
    struct Case {
        float value, speed, target;
        int32_t frame;
        float value_after, speed_after, target_after;
    };
    for (const Case c : {Case{0.0f, 0.5f, 2.0f, 1, 0.5f, 0.5f, 2.0f}, Case{2.0f, 0.5f, 2.0f, 1, 2.0f, -0.5f, 0.0f},
                         Case{0.5f, -0.5f, 0.0f, 1, 0.0f, -0.5f, 0.0f}, Case{0.0f, -0.5f, 0.0f, 1, 0.0f, 0.0f, 0.0f},
                         Case{0.0f, 0.0f, 0.0f, 32, 2.0f, 0.0f, 0.0f}, Case{2.0f, 0.0f, 0.0f, 48, 0.0f, 0.0f, 0.0f},
                         Case{2.0f, 0.0f, 0.0f, 47, 2.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.speed << " " << c.target << " @" << c.frame);
        put(kWork, Work::scroll, c.value);
        put(kWork, Work::scroll_speed, c.speed);
        put(kWork, Work::scroll_target, c.target);
        put(GameGlobals::kAddress, GameGlobals::frame_counter, c.frame);
        caller.call(scrolling_mover_state_move, kObject);
        EXPECT_EQ(get(kWork, Work::scroll), c.value_after);
        EXPECT_EQ(get(kWork, Work::scroll_speed), c.speed_after);
        EXPECT_EQ(get(kWork, Work::scroll_target), c.target_after);
    }
}

// Home x is 50, so an offset of 10 aims at 60. From 50 a step of 4 gives 54, and the mover rests
// only when x equals the target exactly. A step of 0 means jump there at once: offset -8 takes it
// from 20 to 42, at rest in the same frame.
TEST_P(ScrollingMoverFrameTest, ItMovesByItsStepTowardHomePlusTheOffset) {
    struct Case {
        float x, offset, step, x_after;
        uint32_t at_rest;
    };
    // A step that misses home + offset carries on past it.
    for (const Case c :
         {Case{50.0f, 10.0f, 4.0f, 54.0f, 0}, Case{60.0f, 10.0f, 4.0f, 60.0f, 1}, Case{58.0f, 10.0f, 4.0f, 62.0f, 0},
          Case{62.0f, 10.0f, 4.0f, 66.0f, 0}, Case{20.0f, -8.0f, 0.0f, 42.0f, 1}}) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.offset << " " << c.step);
        set_offset(c.offset, c.step);
        object().set(GameObject::local_pos, 0, c.x);
        const size_t sounds = table->call_count();
        caller.call(scrolling_mover_state_move, kObject);
        EXPECT_EQ(object().get(GameObject::local_pos, 0), c.x_after);
        EXPECT_EQ(get(kWork, Work::at_rest), c.at_rest);
        EXPECT_EQ(table->call_count() - sounds, 1u) << "the looping sound every frame";
    }
}

// The sound needs a changed, even selector and a nonzero word. The change from 27 to 0 counts as
// well, so the test is for a different selector and not a larger one.
TEST_P(ScrollingMoverFrameTest, ANewEvenSelectorPlaysItsSoundWord) {
    struct Case {
        uint32_t last, now, word;
        bool played;
    };
    for (const Case c : {Case{2, 2, 7, false}, Case{2, 3, 7, false}, Case{3, 4, 0, false}, Case{3, 4, 9, true},
                         Case{27, 0, 5, true}}) {
        SCOPED_TRACE(testing::Message() << c.last << " -> " << c.now);
        put(kWork, Work::selector, c.last);
        put(kWork, Work::sound_param, 0xEEu);
        wr<uint32_t>(rdram(), kClock, c.now);
        wr<uint32_t>(rdram(), base + Data::kSoundParams + 4 * c.now, c.word);
        const size_t played = effect->call_count();
        caller.call(scrolling_mover_selector_sound, kObject);
        EXPECT_EQ(get(kWork, Work::selector), c.now);
        // The word is stored on a change to an even selector even if it is 0 and nothing plays. In
        // the other cases the 0xEE written beforehand must survive.
        EXPECT_EQ(get(kWork, Work::sound_param), c.now != c.last && c.now % 2 == 0 ? c.word : 0xEEu);
        ASSERT_EQ(effect->call_count() - played, c.played ? 1u : 0u);
        if (!c.played) continue;
        EXPECT_EQ(effect->last_call().arg(0), 560u);
        EXPECT_EQ(effect->last_call().arg(1), kArgs);
    }
}

TEST_P(ScrollingMoverTest, ThePlayerIsSentIntoContactInItsSpecialModeOnlyWhenCloserThanTheMoverMoved) {
    struct Case {
        uint16_t kind;
        uint8_t special;
        float player_y, mover_y;
        bool requested;
    };
    // Comparisons with NaN are false, so a player whose height is NaN does not count as closer and
    // no contact is requested.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto& find = replace<player_find>("player").returns(kPlayer);
    auto& request = replace<shared_state_request_contact>("contact state");
    // The mover has moved 6 from its home (y 80): in its special mode a
    // player 5 away is sent, one 6 or 7 away is not.
    for (const Case c : {Case{0x4002, 0, 0.0f, 86.0f, false}, Case{0x4001, 0, 0.0f, 86.0f, true},
                         Case{0x4001, 1, 91.0f, 86.0f, true}, Case{0x4001, 1, 93.0f, 86.0f, false},
                         Case{0x4001, 1, 80.0f, 86.0f, false}, Case{0x4001, 1, nan, 86.0f, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind << " special " << int{c.special} << " " << c.player_y);
        // Local and world y agree, so the distance moved and the distance to the player are both
        // measured from 86. Outside the special mode distance does not matter: a player at 0, 86
        // away, is still sent.
        object().set(GameObject::work, kWork).set(GameObject::local_pos, 1, c.mover_y);
        object().set(GameObject::world_pos, 1, c.mover_y);
        put(kWork, Work::home_y, 80.0f);
        put(kPlayerWork, ObjWork::camera_flag, c.special);
        record<GameObject>(kPlayer).set(GameObject::kind_code, c.kind).set(GameObject::world_pos, 1, c.player_y);
        const size_t requests = request.call_count(), finds = find.call_count();
        caller.call(scrolling_mover_touch, kObject, kPlayer, 0x80308000u);
        ASSERT_EQ(request.call_count() - requests, c.requested ? 1u : 0u);
        // The player is looked up once even when the kind is wrong and the touch is refused.
        EXPECT_EQ(find.call_count() - finds, 1u);
        if (!c.requested) continue;
        EXPECT_EQ(request.last_call().arg(0), kPlayer);
        EXPECT_EQ(request.last_call().arg(1), kObject);
        EXPECT_EQ(request.last_call().arg(2), 0x80308000u);
        EXPECT_EQ(request.last_call().arg(3), 0u);
    }
}

// The toucher passed in is a valid player record, so it is the lookup's 0 that must end the
// routine.
TEST_P(ScrollingMoverTest, WithoutAPlayerTheTouchDoesNothing) {
    replace<player_find>("player").returns(0);
    auto& request = replace<shared_state_request_contact>("contact state");
    caller.call(scrolling_mover_touch, kObject, kPlayer, 0u);
    EXPECT_EQ(request.call_count(), 0u);
}

// A column still playing is updated in place; otherwise a new sound is started and its column is
// stored. With -1 the object has no column, so a sound is started even though the faked busy check
// says yes.
TEST_P(ScrollingMoverTest, TheLoopingSoundKeepsOneColumnWhileItPlays) {
    struct Case {
        int16_t column;
        bool playing, started;
    };
    for (const Case c : {Case{10, false, true}, Case{2, false, true}, Case{2, true, false}, Case{-1, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.column << (c.playing ? " playing" : ""));
        object().set(GameObject::sound_column, c.column);
        busy->returns(c.playing ? 1 : 0);
        const size_t starts = table->call_count(), updates = update->call_count();
        caller.call(scrolling_mover_sound, kObject);
        ASSERT_EQ(table->call_count() - starts, c.started ? 1u : 0u);
        // Exactly one of start and update happens per call, which is what keeps the sound from
        // piling up when the routine runs every frame.
        ASSERT_EQ(update->call_count() - updates, c.started ? 0u : 1u);
        EXPECT_EQ(object().get(GameObject::sound_column), c.started ? 4 : c.column);
        if (!c.started) {
            EXPECT_EQ(update->last_call().arg(0), 117u);
            EXPECT_EQ(update->last_call().arg(1), static_cast<uint32_t>(c.column));
            EXPECT_EQ(update->last_call().arg(2), kArgs);
        }
    }
}

// Stopping takes both the sound number and the column from the object's record, so the column must
// still be there when the removal routine runs.
TEST_P(ScrollingMoverTest, RemovalStopsTheLoopingSoundThenReleases) {
    object().set(GameObject::sound_column, 6);
    auto& stop = replace<sound_request_table_stop>("stop");
    auto& release = replace<object_release_hook_default>("release").returns(0);
    caller.call(scrolling_mover_remove, kObject);
    ASSERT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(stop.last_call().arg(0), 117u);
    EXPECT_EQ(stop.last_call().arg(1), 6u);
    ASSERT_EQ(release.call_count(), 1u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
}

TEST_P(ScrollingMoverTest, TheDrawScrollsItsVerticesAndCallsItsTriangles) {
    object().set(GameObject::work, kWork).set(GameObject::frame_id, 0);
    put(kDesc, ObjKindDesc::images, 0x80320000u);
    put(kDesc, ObjKindDesc::image_data, 0x80330000u);
    // Just the base vertices are filled in, so the values expected in the drawn ones must have
    // been copied from here by the draw.
    for (uint32_t i = 0; i < 16; i++) {
        const uint32_t b = kWork + Work::kBaseVertices + Vtx::kSize * i;
        put(b, Vtx::s, static_cast<int16_t>(100 * i));
        put(b, Vtx::x, static_cast<int16_t>(i));
    }
    put(kWork, Work::scroll, 2.0f);
    put(kContext, GfxBuffer::cursor, kList);
    // Describes a 32 by 16 image: value 0 is the width, and any other value asked for gives the
    // height.
    replace<object_kind_value>("kind value").does([](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 1) == 0 ? 32 : 16;
    });
    const auto marker = [](uint32_t word) {
        return [word](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t holder = game::arg_u32(rdram, ctx, 0), at = rd<uint32_t>(rdram, holder);
            wr<uint32_t>(rdram, at, word);
            wr<uint32_t>(rdram, at + 4, 0);
            wr<uint32_t>(rdram, holder, at + 8);
        };
    };
    replace<render_state_entry_second_half>("render state").does(marker(kStateMarker));
    replace<palette_load_for_ci>("palette").does(marker(kPaletteMarker));
    caller.call(scrolling_mover_draw, kContext, kObject);
    // The image commands follow from 32 by 16 texels of 8 bits: 512 bytes load as 256 halfwords,
    // so the last index is 0xFF, and a row of 32 bytes is 4 words of 64 bits. The tile size holds
    // 31 and 15 in quarter texels, 0x7C and 0x3C. The vertex command loads 16 vertices of 16
    // bytes, its length field being 256 - 1 = 0xFF.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0xBA000018, 0x0008AC80},
                                                                 {kStateMarker, 0},
                                                                 {0xB900031D, 0x00552078},
                                                                 {kPaletteMarker, 0},
                                                                 {0xFD500000, 0x80320000},
                                                                 {0xF5500000, 0x07000000},
                                                                 {0xE6000000, 0},
                                                                 {0xF3000000, 0x070FF200},
                                                                 {0xF5480800, 0},
                                                                 {0xF2000000, 0x0007C03C},
                                                                 {0x040040FF, kWork + Work::kDrawnVertices},
                                                                 {0x06000000, base + Data::kList}};
    // The list is read up to the final cursor, so a command too many fails the comparison just as
    // a missing one does.
    EXPECT_EQ(display_list(kList, get(kContext, GfxBuffer::cursor)), expected);
    for (uint32_t i = 0; i < 16; i++) {
        const uint32_t d = kWork + Work::kDrawnVertices + Vtx::kSize * i;
        // Texture coordinates have five fraction bits, so a scroll of 2.0 adds 2 * 32 = 64 to s.
        EXPECT_EQ(get(d, Vtx::s), static_cast<int16_t>(100 * i + 64)) << i;
        EXPECT_EQ(get(d, Vtx::x), static_cast<int16_t>(i)) << i;
    }
}

// The table entry is 2 * mode + sub state. The mode is cut to a byte first, so 0x101 acts as 1 and
// picks entry 2. The sub state is not: 0x102 picks entry 258, while the object keeps 2.
TEST_P(ScrollingMoverTest, TheSubStateIndexesInFullButOnlyItsLowByteIsKept) {
    struct Case {
        uint32_t mode, sub, routine;
    };
    for (const Case c : {Case{1, 1, kRoutine + 0x30}, Case{0, 1, kRoutine + 0x10}, Case{0x101, 0, kRoutine + 0x20},
                         Case{0, 0x102, kRoutine + 0x10 * 2 + 0x400}}) {
        // Entry 258 gets a routine of its own, unlike the kRoutine + 0x20 in entry 2, so an index
        // cut to a byte would be noticed.
        if (c.sub > 255) wr<uint32_t>(rdram(), base + Data::kStateTable + 4 * c.sub, c.routine);
        caller.call(scrolling_mover_set_state, kObject, c.mode, c.sub);
        EXPECT_EQ(object().get(GameObject::mode), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(object().get(GameObject::sub_state), static_cast<uint8_t>(c.sub));
        EXPECT_EQ(object().get(GameObject::state_routine), c.routine);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScrollingMoverTest, ::testing::Values(kLink, 0x80600000u));
// The derived fixture is a suite of its own in GoogleTest, so it needs its own list of addresses;
// the one above does not cover it.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScrollingMoverFrameTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
