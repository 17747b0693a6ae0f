// The cycling hoverers at their link address and elsewhere: the entry and
// the four set-ups, the 512-frame cycle (pictures, probe codes, sounds),
// the hum's three columns, the step with its scale by pose, and every
// sub-state's way out.
#include "game/records/cycling_hoverer.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/sound_args.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::CyclingHovererOverlay;
using Work = game::CyclingHovererWork;

constexpr uint32_t kRom = 0xD0C490, kLink = 0x805E4140;
// One object and the records it points to sit close together here, so a larger record can run into
// the next. The three probe entries, for instance, have the 0x80 bytes between kProbeEntries and
// kDesc.
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbeSet = 0x80300480, kHeader = 0x80300500,
                   kProbeEntries = 0x80300580, kDesc = 0x80300600;
constexpr uint32_t kTables = 0x80310000;  // descriptors and step entries, by sub-state
constexpr uint32_t kPoses = 0x80318000;
// Goes into the kind descriptor's image_data. The cycle's expected selectors are this value plus
// 0, 512 or 1024.
constexpr uint32_t kBase = 0x80280000;  // the kind's base picture selector

// Runs the overlay's own code at the address given as the test parameter, on an object built by
// hand in emulated memory. The tables that code reads are filled with simple numbers, and the
// sound calls are replaced by fakes that log their arguments, so a test can work out each result
// by hand.
class CyclingHovererTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The fakes declared as members below are initialised before this body runs, so their
    // addresses can already be written into the tables.
    CyclingHovererTest() {
        base = GetParam();
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The position in this list is the sub-state number, which the tests also use as a plain
        // number from 0 to 8. Changing the order changes which routine a sub-state runs.
        const uint32_t routines[9] = {game::address_of<cycling_hoverer_state_bob_rising>(),
                                      game::address_of<cycling_hoverer_state_bob_sinking>(),
                                      game::address_of<cycling_hoverer_state_drift>(),
                                      game::address_of<cycling_hoverer_state_turn>(),
                                      game::address_of<cycling_hoverer_state_turn_back>(),
                                      game::address_of<cycling_hoverer_state_swing_to_above>(),
                                      game::address_of<cycling_hoverer_state_swing_to_below>(),
                                      game::address_of<cycling_hoverer_state_patrol_left>(),
                                      game::address_of<cycling_hoverer_state_patrol_right>()};
        for (uint32_t s = 0; s < 9; s++) {
            // This row serves mode 1, the mode the set-ups leave the object in.
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, routines[s]);
            // Two descriptors per sub-state: index n gives target speeds
            // (s + 1, n + 1) / 8 and steps of 1/16 toward them.
            const uint32_t motions = kTables + 0x100 * s;
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, motions);
            for (uint32_t n = 0; n < 2; n++) {
                // Sub-state 3 with index 1 gets target speeds (4/8, 2/8) = (0.5, 0.25). These
                // values are exact in binary, as are the steps of 1/16, so the tests can compare
                // floats for equality.
                const uint32_t d = motions + game::MotionDescriptor::kSize * n;
                // The clearing has to come first, since it covers the four speed fields written
                // next.
                for (uint32_t i = 0; i < 11; i++) mem().write<uint32_t>(d + 4 * i, 0);
                mem().write<float>(d + 8, static_cast<float>(s + 1) / 8);
                mem().write<float>(d + 12, static_cast<float>(n + 1) / 8);
                mem().write<float>(d + 20, 1.0f / 16);
                mem().write<float>(d + 24, 1.0f / 16);
            }
            // One step entry per sub-state; its start routine installs the
            // stand-in step routine.
            const uint32_t entry = kTables + 0x8000 + 0x20 * s;
            mem().write<uint32_t>(base + Data::kEntries + 4 * s, entry);
            for (uint32_t i = 0; i < 20; i += 4) mem().write<uint32_t>(entry + i, 0);
            mem().write<uint32_t>(entry + 8, starter.addr());
            mem().write<uint32_t>(entry + 12, kPoses);
        }
        // The list runs backwards, so step 1 shows pose 2 and step 3 shows pose 0. No step shows a
        // pose of its own number, and code that used the step directly as the pose would fail.
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(3 - i));
        for (uint32_t p = 0; p < 4; p++) {
            // Pose 2 scales by (3.5, 2.5) and pose 0 by (1.5, 0.5). No entry is 1.0, so a scaled
            // pose cannot be mistaken for an unscaled one.
            mem().write<float>(base + Data::kPoseScaleX + 4 * p, 1.5f + p);
            mem().write<float>(base + Data::kPoseScaleY + 4 * p, 0.5f + p);
        }
        // Rise and sink refer to the value of the y speed, and y grows downward. The two steps
        // differ in size, so a result shows which branch produced it. Both are stored positive;
        // the sink step is subtracted.
        mem().write<float>(base + Data::kRiseLimit, 2.0f);
        mem().write<float>(base + Data::kRiseStep, 0.25f);
        mem().write<float>(base + Data::kSinkLimit, -2.0f);
        mem().write<float>(base + Data::kSinkStep, 0.5f);
        mem().write<float>(base + Data::kDrifterSpeedY, 0.75f);
        // Tests that call a routine directly, without a set-up, rely on this object being there.
        object();
        // The start routine receives the address of the object's step block as its first argument.
        // Writing the routine field there makes later steps reach the fake, and also leaves a mark
        // that the entry was started.
        starter.does([this](uint8_t*, zadove_context* ctx) {
            put(GameObject::step_block.at(static_cast<uint32_t>(ctx->r4)), ObjStepBlock::routine, stepper.addr());
        });
        // The answer is read at call time, so a test can change step_answer between frames.
        // Nonzero means that the entry has ended.
        stepper.does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = step_answer; });
        // The hum's parameters are the second argument here but the third in the update call,
        // where the column comes before them. Both fakes log the same word, at 0x14, into one
        // list.
        start_free.does([this](uint8_t*, zadove_context* ctx) {
            params.push_back(mem().read<int32_t>(static_cast<uint32_t>(ctx->r5) + 0x14));
            ctx->r2 = free_column;
        });
        update.does([this](uint8_t*, zadove_context* ctx) {
            params.push_back(mem().read<int32_t>(static_cast<uint32_t>(ctx->r6) + 0x14));
        });
    }
    // Rebuilds the object and relinks its records, so that one case does not inherit from the one
    // before. The call logs of the fakes are not touched, which is why the tests compare counts
    // taken before and after.
    void object() {
        make<GameObject>(kObj)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::kind_desc, kDesc);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        make<game::ObjProbeSet>(kProbeSet).set(game::ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kProbeEntries);
        // Clears the valid flags, so that no probe reports a contact until a test sets one.
        for (uint32_t i = 0; i < 3 * ProbeEntry::kSize; i += 4) mem().write<uint32_t>(kProbeEntries + i, 0);
        make<game::ObjKindDesc>(kDesc).set(game::ObjKindDesc::image_data, kBase);
    }
    // The work pointer is read after the set-up has run, because the set-up is what fills it in.
    // Until then w is 0, so a test that uses w has to come through here or read the pointer
    // itself.
    void set_up(zadove_func_ptr init) {
        object();
        caller.call(init, kObj);
        w = get(kObj, GameObject::work);
    }
    // Reads the routine from the object on each call, so a change of sub-state made in one frame
    // takes effect in the next.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    // Returns the sound numbers of the whole test so far, in order. A caller that wants one case's
    // sounds has to skip those logged earlier.
    std::vector<int32_t> sounds_played() const {
        std::vector<int32_t> out;
        for (const auto& c : effect.calls()) out.push_back(static_cast<int32_t>(c.arg(0)));
        return out;
    }

    uint32_t base = 0, w = 0;
    int32_t step_answer = 0, free_column = 0;
    std::vector<int32_t> params;
    zadove::test::FakeFunction& starter = fake(0x807D0000, "entry start");
    zadove::test::FakeFunction& stepper = fake(0x807D0010, "step");
    zadove::test::FakeFunction& start_free = replace<sound_request_table_start_free>("hum start");
    zadove::test::FakeFunction& update = replace<sound_request_table_update>("hum update");
    zadove::test::FakeFunction& stop = replace<sound_request_table_stop>("hum stop");
    zadove::test::FakeFunction& effect = replace<sound_request_effect>("sound");
};

// The entry returns the address of a set-up and does not run it, so the answer can be compared
// directly with the routine's address at the current load address.
TEST_P(CyclingHovererTest, TheEntryAnswersEachKindsSetUpAndTheBobbersForTheRest) {
    const std::pair<uint16_t, uint32_t> cases[] = {
        {Data::kBobberKind, game::address_of<cycling_hoverer_init_bobber>()},
        {Data::kDrifterKind, game::address_of<cycling_hoverer_init_drifter>()},
        {Data::kSwingerKind, game::address_of<cycling_hoverer_init_swinger>()},
        {Data::kPatrolKind, game::address_of<cycling_hoverer_init_patrol>()},
        {0x4520, game::address_of<cycling_hoverer_init_bobber>()},
    };
    for (const auto& [kind, init] : cases) {
        // The entry takes a pointer to the kind, and it lies at the very start of the overlay,
        // which is why base itself is called below.
        mem().write<uint16_t>(0x80200000u, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), init) << std::hex << kind;
    }
    // Ties the named routine to a fixed offset in the overlay, which has to hold at both load
    // addresses.
    EXPECT_EQ(game::address_of<cycling_hoverer_init_bobber>(), base + 0xB0C);
}

TEST_P(CyclingHovererTest, EachKindStartsInItsSubStateWithItsSpeedAndAnchor) {
    struct Case {
        zadove_func_ptr init;
        uint8_t sub;
        int32_t index;
        float vx, vy, anchor_x, anchor_y;
    };
    // The position is (30, 40), so an anchor of 0 means that the set-up did not take that
    // coordinate: the bobber takes neither, the drifter and the swinger take the height, the
    // patroller takes both.
    const Case cases[] = {
        {cycling_hoverer_init_bobber, Data::kBobSinking, 0, 0.0f, 0.0f, 0.0f, 0.0f},
        {cycling_hoverer_init_drifter, Data::kDrift, 1, 0.0f, 0.75f, 0.0f, 40.0f},
        {cycling_hoverer_init_swinger, Data::kSwingToBelow, 0, 0.0f, -1.0f, 0.0f, 40.0f},
        {cycling_hoverer_init_patrol, Data::kPatrolLeft, 0, -1.0f, 0.0f, 30.0f, 40.0f},
    };
    for (const Case& c : cases) {
        object();
        put(kObj, GameObject::local_pos[0], 30.0f);
        put(kObj, GameObject::local_pos[1], 40.0f);
        // This and the next two writes leave old values behind, to show that the set-up replaces
        // them. The timer must end at 1, not at 78: it is cleared first and then stepped once.
        put(kObj, GameObject::velocity[0], -0.0f);
        put(kObj, GameObject::kind_word, 77);
        put(kObj, GameObject::hidden, uint8_t{1});
        caller.call(c.init, kObj);
        w = get(kObj, GameObject::work);
        // The work lies inside the object itself, with no separate allocation.
        EXPECT_EQ(w, GameObject::inline_work.at(kObj));
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kObj, GameObject::state_routine),
                  mem().read<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * c.sub));
        EXPECT_EQ(get(kObj, GameObject::motion_index), c.index);
        // The drifter starts with index 1 and so must have the second descriptor's target, 2/8;
        // the others have 1/8.
        EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), static_cast<float>(c.index + 1) / 8);
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.vx);
        // Negative zero compares equal to zero, so the equality above cannot tell them apart and
        // the sign bit has to be checked.
        if (c.vx == 0.0f) {
            EXPECT_FALSE(std::signbit(get(kObj, GameObject::velocity[0]))) << "a negative zero made positive";
        }
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.vy);
        EXPECT_EQ(get(w, Work::anchor_x), c.anchor_x);
        EXPECT_EQ(get(w, Work::anchor_y), c.anchor_y);
        EXPECT_EQ(get(w, Work::column), Data::kNoColumn);
        EXPECT_EQ(get(kObj, GameObject::kind_word), 1) << "the cycle's first frame";
        EXPECT_EQ(get(kObj, GameObject::hidden), 0);
        EXPECT_EQ(get(kObj, GameObject::fullness), 255);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kObj, GameObject::removal_routine), game::address_of<cycling_hoverer_removal>());
        EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::routine), stepper.addr()) << "entry started";
    }
}

// Starts the timer one short of each point and takes a single step, so the change must come on
// exactly that value.
TEST_P(CyclingHovererTest, TheCycleChangesLookAndPlaysAtFourPoints) {
    struct Case {
        int32_t timer;  // after the step
        std::optional<uint32_t> selector;
        int16_t edge_a, edge_b;
        std::vector<int32_t> sounds;
    };
    // One round goes from the base picture to +512 at 248, to +1024 at 256, back to +512 at 504
    // and to the base at 512. The sounds come with the two +512 changes. The last two rows are
    // ordinary values, where nothing may be written.
    const Case cases[] = {
        {248, kBase + 512, 0x4644, 0x4666, {140}},
        {256, kBase + 1024, 0, 17, {}},
        {504, kBase + 512, 0x4644, 0x4666, {139}},
        {512, kBase, 0x4644, 0x4666, {}},
        {8, std::nullopt, 1, 2, {}},
        {255, std::nullopt, 1, 2, {}},
    };
    for (const Case& c : cases) {
        object();
        // These markers differ from the values the cycle writes, so a field it left alone can be
        // recognised.
        put(kGfx, ObjGfx::palette, 0x1234u);
        put(kHeader, ProbeHeader::edge_a, int16_t{1});
        put(kHeader, ProbeHeader::edge_b, int16_t{2});
        put(kObj, GameObject::kind_word, c.timer - 1);
        const size_t before = effect.call_count();
        caller.call(cycling_hoverer_cycle_step, kObj);
        // At 512 the timer wraps to 0, so that value is never left in the field.
        EXPECT_EQ(get(kObj, GameObject::kind_word), c.timer == 512 ? 0 : c.timer);
        EXPECT_EQ(get(kGfx, ObjGfx::palette), c.selector.value_or(0x1234u)) << c.timer;
        EXPECT_EQ(get(kHeader, ProbeHeader::edge_a), c.edge_a) << c.timer;
        EXPECT_EQ(get(kHeader, ProbeHeader::edge_b), c.edge_b) << c.timer;
        const std::vector<int32_t> played = sounds_played();
        EXPECT_EQ(std::vector<int32_t>(played.begin() + static_cast<long>(before), played.end()), c.sounds) << c.timer;
    }
}

// The set-up leaves the timer at 1. The bobber takes one step a frame and reaches 248 in frame
// 247. The drifter stands at 247 after 123 frames, and the first of its two steps in frame 124
// gives 248. Adding 2 at once would jump from 247 to 249 and miss the sound.
TEST_P(CyclingHovererTest, AHoveringSubStateRunsTheCycleTwiceAsFast) {
    for (const auto& [init, frame_of_140] :
         {std::pair{cycling_hoverer_init_drifter, 124}, std::pair{cycling_hoverer_init_bobber, 247}}) {
        set_up(init);
        const size_t before = effect.call_count();
        int heard = -1;
        // The limit ends the loop if the sound does not come; heard then stays -1 and the check
        // fails.
        for (int n = 1; n <= 300 && heard < 0; n++) {
            frame();
            if (effect.call_count() > before) heard = n;
        }
        EXPECT_EQ(heard, frame_of_140);
        EXPECT_EQ(effect.last_call().arg(0), 140u);
    }
}

TEST_P(CyclingHovererTest, OnlyTheFirstThreeColumnsHum) {
    struct Case {
        int16_t held;
        int32_t free;
        int16_t after;
        bool started, updated;
        std::vector<int32_t> stopped;
    };
    // A free column of 3 or more has already been started when the code learns its number, so it
    // must be stopped again, and the object goes on holding none. An object that holds a column
    // updates it and asks for no new one.
    const Case cases[] = {
        {Data::kNoColumn, 2, 2, true, false, {}},
        {Data::kNoColumn, 3, Data::kNoColumn, true, false, {3}},  // a fourth hummer gets no sound
        {Data::kNoColumn, 10, Data::kNoColumn, true, false, {10}},
        {1, 0, 1, false, true, {}},
    };
    set_up(cycling_hoverer_init_bobber);
    for (const Case& c : cases) {
        put(w, Work::column, c.held);
        free_column = c.free;
        const size_t starts = start_free.call_count(), updates = update.call_count(), stops = stop.call_count();
        caller.call(cycling_hoverer_hum, kObj);
        EXPECT_EQ(get(w, Work::column), c.after) << c.held << " " << c.free;
        EXPECT_EQ(start_free.call_count() - starts, c.started ? 1u : 0u);
        EXPECT_EQ(update.call_count() - updates, c.updated ? 1u : 0u);
        std::vector<int32_t> stopped;
        for (size_t i = stops; i < stop.call_count(); i++) {
            EXPECT_EQ(stop.calls()[i].arg(0), 27u);
            stopped.push_back(static_cast<int32_t>(stop.calls()[i].arg(1)));
        }
        EXPECT_EQ(stopped, c.stopped);
        if (c.started) {
            EXPECT_EQ(start_free.last_call().arg(0), 27u);
        }
        if (c.updated) {
            EXPECT_EQ(update.last_call().arg(1), static_cast<uint32_t>(c.held));
        }
    }
    // The flag word of the hum tells the cycle's halves apart.
    params.clear();
    // With a column held, the four calls below go through the update, and each adds one word to
    // the list. The flag is 1 up to timer 255 and 0 from 256.
    put(w, Work::column, int16_t{0});
    for (int32_t timer : {0, 255, 256, 511}) {
        put(kObj, GameObject::kind_word, timer);
        caller.call(cycling_hoverer_hum, kObj);
    }
    EXPECT_EQ(params, (std::vector<int32_t>{1, 1, 0, 0}));
    // Removal stops it and releases the object.
    auto& release = replace<object_release_hook_default>("release");
    caller.call(cycling_hoverer_removal, kObj);
    // Column 0 is the one held since the flag check above. Removal must stop that column and then
    // forget it.
    EXPECT_EQ(stop.last_call().arg(1), 0u);
    EXPECT_EQ(get(w, Work::column), Data::kNoColumn);
    EXPECT_EQ(release.call_count(), 1u);
}

TEST_P(CyclingHovererTest, TheStepShowsThePoseAndScalesByItWhileTheFlagIsOn) {
    set_up(cycling_hoverer_init_bobber);
    const uint32_t block = GameObject::step_block.at(kObj);
    struct Case {
        int32_t step, answer;
        uint16_t flags, flags_after;
        float sx, sy;
    };
    // The flag is used before it is toggled. In the third row step 3 shows pose 0, still scaled by
    // (1.5, 0.5), and the ended entry then clears the flag. In the last row pose 3 is shown at
    // scale 1, and the flag is set for the next entry.
    const Case cases[] = {
        {1, 0, 0, 0, 1.0f, 1.0f},  // pose 2, unscaled
        {1, 0, 1, 1, 3.5f, 2.5f},
        {3, 1, 1, 0, 1.5f, 0.5f},  // the entry ended: scaled this once, then off
        {0, 1, 0, 1, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        put(block, ObjStepBlock::step, c.step);
        put(w, Work::flags, c.flags);
        step_answer = c.answer;
        EXPECT_EQ(call_s32(cycling_hoverer_step, kObj), c.answer);
        EXPECT_EQ(get(kObj, GameObject::frame_id), 3 - c.step);
        EXPECT_EQ(get(w, Work::flags), c.flags_after);
        EXPECT_EQ(get(kObj, GameObject::local_scale[0]), c.sx) << c.step << " " << c.flags;
        EXPECT_EQ(get(kObj, GameObject::local_scale[1]), c.sy);
    }
    // Without a step routine nothing changes.
    put(block, ObjStepBlock::routine, 0u);
    // The scale of 9 and the answer of 1 are there to be ignored: a result of 0 and an unchanged
    // scale and flag show that the step stopped before doing anything.
    put(kObj, GameObject::local_scale[0], 9.0f);
    step_answer = 1;
    EXPECT_EQ(call_s32(cycling_hoverer_step, kObj), 0);
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 9.0f);
    EXPECT_EQ(get(w, Work::flags), 1);
}

TEST_P(CyclingHovererTest, TheApproachAddsItsStepWhileTheTargetLiesAheadAndDoesNotClamp) {
    struct Case {
        float current, target, step, after;
    };
    // The sign of the step decides which side counts as ahead. From 0.75 toward 1.0 the full 0.75
    // is still added, giving 1.5; from 1.5 the target lies behind and the speed stays. A speed
    // equal to its target stays too.
    const Case cases[] = {
        {0.0f, 1.0f, 0.75f, 0.75f},    {0.75f, 1.0f, 0.75f, 1.5f},  // past the target
        {1.5f, 1.0f, 0.75f, 1.5f},     {0.0f, 0.0f, 0.5f, 0.0f},
        {0.0f, -1.0f, -0.75f, -0.75f}, {-1.5f, -1.0f, -0.75f, -1.5f},
    };
    for (const Case& c : cases) {
        put(kObj, GameObject::velocity[1], c.current);
        put(kObj, GameObject::target_velocity[1], c.target);
        put(kObj, GameObject::velocity_step[1], c.step);
        // The routine is given only the address of the speeds and an axis, so it finds the target
        // and the step by their place relative to the speeds. Those fields must keep their
        // distance in the object.
        caller.call(cycling_hoverer_approach, GameObject::velocity.at(kObj), 1u);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.after) << c.current << " -> " << c.target;
    }
}

TEST_P(CyclingHovererTest, TheHoverPullsTowardTheAnchorsHeightWithinItsLimits) {
    set_up(cycling_hoverer_init_drifter);
    put(w, Work::anchor_y, 40.0f);
    struct Case {
        float y, vy, after;
    };
    // The limit is tested before the step is applied, so the speed can end up past it: -1.75 is
    // still inside -2.0, and the step of 0.5 takes it to -2.25.
    const Case cases[] = {
        {30.0f, 0.0f, 0.25f},    {30.0f, 2.0f, 2.0f},    // above the anchor (40): down, up to the limit
        {40.0f, 0.0f, -0.5f},    {50.0f, -2.0f, -2.0f},  // at or below it: up, to the other limit
        {50.0f, -1.75f, -2.25f},
    };
    for (const Case& c : cases) {
        put(kObj, GameObject::world_pos[1], c.y);
        put(kObj, GameObject::velocity[1], c.vy);
        caller.call(cycling_hoverer_hover, kObj);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.after) << c.y << " " << c.vy;
    }
}

// Sets one sub-state up, runs one frame and checks where it went. The position tests are strict:
// the swing toward above leaves at y 39.5 and stays at exactly 40, and the left patrol leaves at x
// 29.5 and stays at 30.
TEST_P(CyclingHovererTest, EachSubStateLeavesOnlyOnItsCondition) {
    struct Case {
        uint8_t sub;
        int32_t index;
        float x, y, vx, vy;
        bool held, ended;
        uint8_t next;
        int32_t next_index;
        std::optional<uint8_t> return_sub;
        // The speeds show the order within the frame. A held drifter at 0.5 is stopped, then takes
        // the turn's first step to 0.0625, while the hover takes y from 0 to -0.5. Unheld it keeps
        // 0.5, which is already past its target of 3/8.
        float vx_after, vy_after;
    };
    // Anchor (30, 40); descriptors give target speeds ((s + 1) / 8, (n + 1) / 8)
    // and steps of 1/16.
    const Case cases[] = {
        {0, 1, 30, 40, 0, -0.0625f, false, false, 0, 1, {}, 0, 0.0f},
        {0, 1, 30, 40, 0, 0.0f, false, false, 1, 1, {}, 0, 0.0f},  // speed y past 0: it stops and sinks
        {1, 0, 30, 40, 0, 0.0625f, false, false, 1, 0, {}, 0, 0.125f},
        {2, 1, 30, 40, 0.5f, 0, true, false, 3, 1, 2, 0.0625f, -0.5f},  // held: stopped, then the turn's speed
        {2, 1, 30, 40, 0.5f, 0, false, false, 2, 1, {}, 0.5f, -0.5f},
        {3, 0, 30, 40, 0, 0, false, true, 4, 0, {}, 0.0625f, -0.5f},
        {3, 0, 30, 40, 0, 0, false, false, 3, 0, {}, 0.0625f, -0.5f},
        {5, 0, 30, 39.5f, 0, 0, false, false, 6, 0, {}, 0, 0.0625f},
        {5, 1, 30, 40, 0, 0, false, false, 5, 1, {}, 0, 0.0625f},
        {6, 1, 30, 40.5f, 0, 0, false, false, 5, 0, {}, 0, 0.0625f},
        {6, 0, 30, 40, 0, 0, false, false, 6, 0, {}, 0, 0.0625f},
        {7, 0, 29.5f, 40, 0, 0, false, false, 3, 1, 8, 0.0625f, -0.5f},
        {7, 0, 30, 40, 0, 0, false, false, 7, 0, {}, 0.0625f, -0.5f},
        {8, 1, 30.5f, 40, 0, 0, false, false, 3, 0, 7, 0.0625f, -0.5f},
        {8, 1, 30, 40, 0, 0, false, false, 8, 1, {}, 0.0625f, -0.5f},
    };
    for (const Case& c : cases) {
        set_up(cycling_hoverer_init_patrol);
        // The patrol set-up serves here as a common start for all sub-states. Anchors, position
        // and speeds are written after it and after this call, since the set-up writes anchors and
        // speeds of its own.
        caller.call(cycling_hoverer_set_mode, kObj, 1u, uint32_t{c.sub}, static_cast<uint32_t>(c.index));
        put(w, Work::anchor_x, 30.0f);
        put(w, Work::anchor_y, 40.0f);
        // 99 is not a sub-state, so finding it afterwards shows that no way back was recorded.
        put(w, Work::return_sub, uint8_t{99});
        put(kObj, GameObject::world_pos[0], c.x);
        put(kObj, GameObject::world_pos[1], c.y);
        put(kObj, GameObject::velocity[0], c.vx);
        put(kObj, GameObject::velocity[1], c.vy);
        // The contact that ends the drift is read from the third probe entry.
        put(kProbeEntries + 2 * ProbeEntry::kSize, ProbeEntry::valid, static_cast<uint8_t>(c.held ? 1 : 0));
        // Written for each case, because the answer would otherwise carry over from the one
        // before.
        step_answer = c.ended ? 1 : 0;
        frame();
        const std::string at = "sub-state " + std::to_string(c.sub) + (c.held || c.ended ? " (its way out)" : "");
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.next) << at;
        EXPECT_EQ(get(kObj, GameObject::motion_index), c.next_index) << at;
        EXPECT_EQ(get(w, Work::return_sub), c.return_sub.value_or(99)) << at;
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), c.vx_after) << at;
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), c.vy_after) << at;
    }
    // After a turn back it goes on as it was before the turn.
    set_up(cycling_hoverer_init_patrol);
    caller.call(cycling_hoverer_set_mode, kObj, 1u, uint32_t{Data::kTurnBack}, 1u);
    // A turn is shared by several sub-states, so the one to resume is kept in the work. The index
    // set for the turn back, 1, must survive the change and choose the descriptor of the resumed
    // patrol.
    put(w, Work::return_sub, Data::kPatrolRight);
    step_answer = 1;
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), Data::kPatrolRight);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
}

// Runs the tests at the link address and again at another one, where an address left unadjusted in
// the overlay's code or tables would point to the wrong place.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CyclingHovererTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
