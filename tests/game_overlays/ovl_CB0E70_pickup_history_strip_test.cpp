// The pick-up history strip at its link address and elsewhere: the
// creation hook, the init and its icons, the size slide and the show
// toggle, new pick-ups rolling in, the watch of a full history, the
// reaction's ripple, pulse and spiral.
#include <bit>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/image_resources.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/pickup_history_strip.h"
#include "game/records/s2dex.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjList;
using game::ObjWork;
using game::PadState;
using game::SpriteTile;
using game::UObjSprite;
using game::UObjTxtr;
using zadove::test::FakeFunction;
using D = game::HistoryStripOverlay;
using W = game::HistoryStripWork;

constexpr uint32_t kRom = 0xCB0E70, kLink = 0x80579A40;
constexpr uint32_t G = GameGlobals::kAddress;
// Hand-placed records in emulated memory, standing in for what the object core would set up. The
// strip, its display record, its kind and its work each have their own block, so a test can read
// any of them by a fixed address.
constexpr uint32_t kStrip = 0x80300000, kGfx = 0x80300400, kDesc = 0x80300500, kWork = 0x80301000;
constexpr uint32_t kBuffers[2] = {0x80302000, 0x80303000};
constexpr uint32_t kCamera = 0x80304000, kPad = 0x80304200, kPlayer = 0x80305000, kPlayerWork = 0x80306000;
// The registry header and its slot array sit apart. With a capacity of 50, four bytes a slot, the
// array ends at 0x803071C8, so slot 44, used by the companion test, lies inside it at 0x803071B0.
constexpr uint32_t kRegistry = 0x80307000, kSlots = 0x80307100;
constexpr uint32_t kImages = 0x80400000, kStride = 0x200;

// Turns a frame number into the texture address an icon should carry: frame 5 gives 0x80400000 + 5
// * 0x200 = 0x80400A00. The tests expect a pick-up of type t to end at frame t + 3, so type 2
// shows texture(5).
uint32_t texture(int32_t frame) { return kImages + kStride * static_cast<uint32_t>(frame); }

// Runs the strip's functions one call at a time against faked neighbours, so a test decides what
// the work allocator, player search and sound requests answer. The parameter is the address the
// overlay is loaded at.
class HistoryStripTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // These point at the fakes SetUp installs for each test and are null before it runs. Tests use
    // them to count calls, read arguments and change answers midway.
    FakeFunction* events = nullptr;
    FakeFunction* effects = nullptr;
    FakeFunction* start = nullptr;
    FakeFunction* update = nullptr;
    FakeFunction* stop = nullptr;
    FakeFunction* find_player = nullptr;
    FakeFunction* takeover = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The table is indexed by the strip's mode, so the order here must match the mode numbers;
        // entries 0 and 5 have no routine. It is written after loading because the routine
        // addresses come from address_of.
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
        for (uint32_t m = 0; m < 10; m++) wr<uint32_t>(rdram(), base + D::kStateTable + 4 * m, states[m]);
        // Tuning values written over the overlay's data. Steps and limits are mostly sums of
        // powers of two, so repeated adding stays exact in a float and the tests can compare with
        // EXPECT_EQ instead of a tolerance.
        const std::pair<uint32_t, float> floats[] = {{D::kStepZ, 0.25f},           {D::kShowGrow, 0.25f},
                                                     {D::kShowShrink, 0.5f},       {D::kUpperStop, 2.0f},
                                                     {D::kUpperLimit, 2.0f},       {D::kUpperSlideLimit, 2.0f},
                                                     {D::kUpPressStep, 0.5f},      {D::kUpRepeatStep, 0.125f},
                                                     {D::kLowerStop, 0.5f},        {D::kLowerLimit, 0.5f},
                                                     {D::kLowerSlideLimit, 0.5f},  {D::kDownPressStep, 0.25f},
                                                     {D::kDownRepeatStep, 0.125f}, {D::kFirstPulseSpeed, -0.125f},
                                                     {D::kRippleSpeed, -0.125f},   {D::kRippleNextScale, 1.25f},
                                                     {D::kStripPulseSpeed, 0.25f}, {D::kSpiralZ, 7.0f},
                                                     {D::kSpiralFactor, 0.0f},     {D::kSpiralEndHigh, 1.0f},
                                                     {D::kSpiralEndLow, -1.0f},    {D::kStripZ, 3.0f}};
        for (const auto& [offset, value] : floats) wr<float>(rdram(), base + offset, value);
        make<GameObject>(kStrip).set(GameObject::gfx, kGfx).set(GameObject::kind_desc, kDesc);
        record<ObjGfx>(kGfx).set(ObjGfx::buffers, {kBuffers[0], kBuffers[1]});
        put(kDesc, ObjKindDesc::images, kImages);
        put(kDesc, ObjKindDesc::draw_setup_third, static_cast<int16_t>(kStride));
        // Icon i's home in buffer 0 at (16 i + 1, -9) in 10.2.
        for (uint32_t i = 0; i < D::kIcons; i++) {
            // The added 3 is a fraction of three quarters of a pixel: icon 2 is stored as 33 * 4 +
            // 3 = 135, or 33.75. Init must drop the fraction and keep 33, which the init test
            // checks.
            put(sprite(0, i), UObjSprite::x, static_cast<int16_t>((16 * i + 1) * 4 + 3));
            put(sprite(0, i), UObjSprite::y, static_cast<int16_t>(-9 * 4));
        }
        put(G, GameGlobals::camera, kCamera);
        record<CameraRecord>(kCamera).set(CameraRecord::centre, {100.0f, 50.0f, 30.0f});
        put(G, GameGlobals::pad_state, kPad);
        put(G, GameGlobals::play_scale, 1.0f);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(G, GameGlobals::service_registry, kRegistry);
        make<GameObject>(kPlayer).set(GameObject::work, kPlayerWork);
        // Besides returning the block, the fake stores it in the object's work field, as the
        // strip's code reads its work from there. Each init within a test gets the same kWork
        // address.
        replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
            GameObject::work.set(rdram, static_cast<uint32_t>(ctx->r4), kWork);
            game::ret(ctx, kWork);
        });
        events = &replace<sound_request_event>("event");
        effects = &replace<sound_request_effect>("effect");
        // The 3 is the column the strip must remember for its running slide sound; the slide test
        // looks for it in sound_column and in the later update request.
        start = &replace<sound_request_table_start_free>("slide start").returns(3);
        update = &replace<sound_request_table_update>("slide update");
        stop = &replace<sound_request_table_stop>("slide stop");
        find_player = &replace<player_find>("player").returns(kPlayer);
        takeover = &replace<shared_state_request_takeover>("takeover").returns(1);
        replace<stage_area_triggers_update>("triggers");
    }

    static uint32_t sprite(uint32_t b, uint32_t i) { return kBuffers[b] + SpriteTile::kSize * i + SpriteTile::kSprite; }
    static uint32_t tile(uint32_t b, uint32_t i) { return kBuffers[b] + SpriteTile::kSize * i; }
    zadove::test::Record<GameObject> strip() { return record<GameObject>(kStrip); }
    // Writes the count and just that many types. Entries beyond a shorter history keep their old
    // values, so after {1, 2, 3, 4} a call with {0} leaves 2, 3 and 4 in place behind a count of
    // 1.
    void history(std::vector<int32_t> types) {
        put(G, GameGlobals::stage_counter, static_cast<int32_t>(types.size()));
        for (uint32_t i = 0; i < types.size(); i++) put(G, GameGlobals::pickup_types[i], types[i]);
    }
    void init() { caller.call(history_strip_init, kStrip); }
    // Plays one frame: sets the pad, calls whatever state routine the strip holds now, then flips
    // the display buffer. A mode change made in one frame therefore acts in the next, and the flip
    // lets work spread over two frames reach both buffers.
    void frame(uint16_t held = 0, uint16_t pressed = 0) {
        put(kPad, PadState::buttons, held);
        put(kPad, PadState::pressed, pressed);
        caller.call_addr(strip().get(GameObject::state_routine), kStrip);
        put(kGfx, ObjGfx::buffer_select, static_cast<uint8_t>(get(kGfx, ObjGfx::buffer_select) ^ 1));
    }
    uint8_t mode() { return strip().get(GameObject::mode); }
    int32_t shown() { return get(kWork, W::shown); }
};

// Covers the created flag: the entry clears it, the first call of the hook sets it even when
// creation fails, and only another entry allows a second try.
TEST_P(HistoryStripTest, TheHookMakesOneStripPerLoad) {
    FakeFunction& pool = replace<pool_init>("pool");
    FakeFunction& create = replace<pool_object_create>("create").returns(0);
    FakeFunction& list = replace<object_pending_add>("list");
    // A leftover flag from an earlier load. If the entry did not clear it, the first hook call
    // below would create nothing.
    wr<uint32_t>(rdram(), base + D::kCreated, 1u);
    EXPECT_EQ(call_u32(history_strip_entry, 0x80320000u), game::address_of<history_strip_init>());
    EXPECT_EQ(pool.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 1u);
    const uint32_t hook = get(G, GameGlobals::phase_hook);
    EXPECT_EQ(hook, game::address_of<history_strip_create>());

    // A failed creation leaves the hook in place but makes nothing more.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(hook)), 0u);
    ASSERT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(1), 0x40130200u);
    // Floats travel as raw bits in the arguments. The position is the camera's centre in x and y,
    // 100 and 50, while z comes from the overlay's own kStripZ, 3, not from the camera's 30.
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(100.0f));
    EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(50.0f));
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(3.0f));
    // Creation would now succeed, yet the hook must still return 0 and leave the call count at 1,
    // since the earlier failure used up the one attempt.
    create.returns(kStrip);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(hook)), 0u);
    EXPECT_EQ(create.call_count(), 1u);
    EXPECT_EQ(get(G, GameGlobals::phase_hook), hook);

    // After the next entry: made, listed, the hook cleared.
    caller.call(history_strip_entry, 0x80320000u);
    // The address in hook is still good because the second entry installs the same routine. On
    // success the new object goes to the pending list and the hook field is cleared.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(hook)), kStrip);
    EXPECT_EQ(list.last_call().arg(0), kStrip);
    EXPECT_EQ(get(G, GameGlobals::phase_hook), 0u);
}

// Init must show the pick-ups already collected at once, without rolling them in, and place them
// at the size and hidden state kept in the globals.
TEST_P(HistoryStripTest, InitLoadsTheHistoryAndPinsTheIcons) {
    history({2, 0, 4});
    put(G, GameGlobals::play_scale, 2.0f);
    put(G, GameGlobals::history_hidden, uint8_t{1});
    init();
    EXPECT_EQ(strip().get(GameObject::work), kWork);
    EXPECT_EQ(strip().get(GameObject::sound_column), 10);
    EXPECT_EQ(strip().get(GameObject::removal_routine), game::address_of<history_strip_remove>());
    EXPECT_EQ(strip().get(GameObject::motion_routine), 0u);
    EXPECT_EQ(strip().get(GameObject::target_velocity, 2), 8.0f);
    EXPECT_EQ(strip().get(GameObject::velocity_step, 2), 0.25f);
    EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(mode(), D::kModeFirst);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(get(kWork, W::base_x[2]), 33.0f) << "10.2 to whole pixels, rounded down";
    EXPECT_EQ(get(kWork, W::base_y[2]), -9.0f);
    // Placement multiplies an icon's home by the size plus the show value. Here the size is 2 and
    // the show value still 0, so 33 becomes 66 pixels, stored as 264.
    EXPECT_EQ(get(sprite(1, 2), UObjSprite::x), 33 * 2 * 4) << "both buffers at twice the size";
    EXPECT_EQ(get(sprite(1, 2), UObjSprite::y), -9 * 2 * 4);
    EXPECT_EQ(strip().get(GameObject::local_pos, 2), 10.0f) << "in front of the camera";
    for (uint32_t b = 0; b < 2; b++) {
        // Types 2, 0 and 4 give frames 5, 3 and 7. The third check reads the flag field, which
        // must hold the same address as the image; the fourth icon has no pick-up and keeps a zero
        // image.
        EXPECT_EQ(get(tile(b, 0), UObjTxtr::image), texture(5));
        EXPECT_EQ(get(tile(b, 1), UObjTxtr::image), texture(3));
        EXPECT_EQ(get(tile(b, 2), UObjTxtr::flag), texture(7));
        EXPECT_EQ(get(tile(b, 3), UObjTxtr::image), 0u);
    }
    frame();
    EXPECT_EQ(mode(), D::kModeWatch);
    EXPECT_EQ(strip().get(GameObject::hidden), 1) << "as the player left it";
}

// The later replacement takes over from the allocator fake of SetUp. Init must stop before
// touching the sprites, so icon 0 keeps its raw starting x of 1 * 4 + 3 = 7.
TEST_P(HistoryStripTest, InitWithoutWorkRemovesTheStrip) {
    replace<object_work_alloc>("no work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy").returns(1);
    init();
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kStrip);
    EXPECT_EQ(get(kBuffers[0] + SpriteTile::kSprite, UObjSprite::x), 7) << "nothing placed";
}

// Init has two ways to bring up the companion: the service in the registry slot, or, with
// game_mode 5, a directly created object. The call counts at the end show that mode 5 leaves the
// service alone.
TEST_P(HistoryStripTest, TheCompanionByPlayKind) {
    FakeFunction& create = replace<object_create>("create").returns(0);
    FakeFunction& list = replace<object_pending_add>("list");
    init();  // slot 44 empty: skipped
    EXPECT_EQ(create.call_count(), 0u);
    FakeFunction& service = fake(0x807E0000, "stage service");
    wr<uint32_t>(rdram(), kSlots + 4 * D::kCompanionSlot, 0x807E0000u);
    init();
    ASSERT_EQ(service.call_count(), 1u);
    EXPECT_EQ(service.last_call().arg(0), GameObject::local_pos.at(kStrip));
    put(G, GameGlobals::game_mode, uint8_t{5});
    init();
    ASSERT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.last_call().arg(0), 0x47392200u);
    EXPECT_EQ(create.last_call().arg(1), std::bit_cast<uint32_t>(100.0f));
    // A failed creation returns 0, which must not be handed to the pending list.
    EXPECT_EQ(list.call_count(), 0u) << "none made: nothing listed";
    create.returns(0x80310000);
    init();
    EXPECT_EQ(list.last_call().arg(0), 0x80310000u);
    EXPECT_EQ(service.call_count(), 1u);
}

// Init consumes the reaction_done flag, so it acts once. The strip goes straight to hidden and
// counts nothing as shown, although the history holds two pick-ups.
TEST_P(HistoryStripTest, ADoneReactionHidesTheStripAtOnce) {
    put(G, GameGlobals::reaction_done, 1);
    history({1, 1});
    init();
    EXPECT_EQ(mode(), D::kModeHidden);
    EXPECT_EQ(get(G, GameGlobals::reaction_done), 0);
    EXPECT_EQ(shown(), 0);
}

TEST_P(HistoryStripTest, NewPickupsRollInOneAfterTheOther) {
    history({1});
    init();
    frame();
    // Two pick-ups arrive together. They must be taken in order, the second starting only after
    // the first has settled, which costs 15 frames each.
    history({1, 2, 0});
    std::vector<int> frames_of_1, frames_of_2;
    int frames = 0;
    // The bound of 60 is twice the expected 30 frames, so a stuck roll ends in a failed check
    // rather than an endless loop.
    for (; frames < 60 && shown() < 3; frames++) {
        frame();
        frames_of_1.push_back(get(kWork, W::frames[1]));
        frames_of_2.push_back(get(kWork, W::frames[2]));
    }
    // One frame to see it, three ticks of four frames, two to settle; each.
    EXPECT_EQ(frames, 2 * (1 + 12 + 2));
    // Index 0 is the frame that notices the pick-up, so the four-frame ticks land on indexes 4, 8
    // and 12. The icon goes through frames 1 and 2, then to its final one, 2 + 3 = 5.
    EXPECT_EQ(frames_of_1[4], 1);
    EXPECT_EQ(frames_of_1[8], 2);
    EXPECT_EQ(frames_of_1[12], 5);
    EXPECT_EQ(frames_of_2[14], 0) << "the second waits";
    EXPECT_EQ(frames_of_2.back(), 3);
    for (uint32_t b = 0; b < 2; b++) {
        EXPECT_EQ(get(tile(b, 1), UObjTxtr::image), texture(5));
        EXPECT_EQ(get(tile(b, 2), UObjTxtr::image), texture(3));
    }
    EXPECT_EQ(mode(), D::kModeWatch);
}

// When the count drops below what is shown, the strip goes through the roll mode for one frame,
// blanks the extra icons and returns to watching.
TEST_P(HistoryStripTest, AFallenHistoryRollsNoFurther) {
    history({1, 2, 3, 4});
    init();
    frame();
    EXPECT_EQ(shown(), 4);
    history({0});  // the history went back
    frame();
    EXPECT_EQ(mode(), D::kModeRoll);
    frame();
    EXPECT_EQ(mode(), D::kModeWatch);
    EXPECT_EQ(shown(), 1);
    for (uint32_t i = 1; i < 4; i++) {
        EXPECT_EQ(get(kWork, W::frames[i]), 0);
        // An emptied icon gets the address of frame 0, unlike one unused since init, whose image
        // is zero.
        EXPECT_EQ(get(tile(0, i), UObjTxtr::image), texture(0)) << "emptied";
    }
    // Slot 0 now holds type 0, which would be frame 3, but the icon keeps frame 4 from type 1. A
    // fall removes icons past the new count and does not redraw the remaining ones.
    EXPECT_EQ(get(tile(0, 0), UObjTxtr::image), texture(4)) << "kept";
    // Twenty frames are longer than the 15 a full roll takes, so a roll started by the stale types
    // behind the count would show up here.
    for (int i = 0; i < 20; i++) frame();
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(get(kWork, W::frames[4]), 0) << "nothing rolled on";
}

// One row gives the size, pad and timers before a single update, and the size, timers, sound row
// and sound calls expected after it. Row 101 is the upward slide's sound and row 100 the downward
// one's.
struct SlideCase {
    const char* what;
    float size;
    uint16_t held, pressed;
    int32_t up_timer, down_timer;
    float size_after;
    int32_t up_after, down_after;
    int32_t row;        // the slide sound's row afterwards
    int starts, stops;  // sound requests
};

TEST_P(HistoryStripTest, TheSlideMovesTheSizeWithItsSound) {
    // A press steps at once and sets the timer to 8; a held button steps only at timer 0 and sets
    // it to 4. Near the top 1.75 + 0.5 is cut to 2. Up wins over down, and the direction not taken
    // has its timer cleared.
    const SlideCase cases[] = {
        {"up pressed", 1.0f, 0x0800, 0x0800, 0, 3, 1.5f, 8, 0, 101, 1, 1},
        {"up held, timer running", 1.0f, 0x0800, 0, 5, 0, 1.0f, 5, 0, 101, 1, 1},
        {"up held, timer out", 1.0f, 0x0800, 0, 0, 0, 1.125f, 4, 0, 101, 1, 1},
        {"up pressed near the top", 1.75f, 0x0800, 0x0800, 0, 0, 2.0f, 8, 0, 101, 1, 1},
        {"up at the top", 2.0f, 0x0800, 0x0800, 0, 0, 2.0f, 8, 0, 100, 0, 1},
        {"up and down: up", 1.0f, 0x0C00, 0x0C00, 0, 2, 1.5f, 8, 0, 101, 1, 1},
        {"down pressed", 1.0f, 0x0400, 0x0400, 3, 0, 0.75f, 0, 8, 100, 1, 0},
        {"down held, timer out", 0.5625f, 0x0400, 0, 0, 0, 0.5f, 0, 4, 100, 1, 0},
        {"down at the bottom", 0.5f, 0x0400, 0, 0, 0, 0.5f, 0, 4, 100, 0, 1},
        {"neither", 1.0f, 0x0001, 0x0001, 5, 6, 1.0f, 0, 0, 100, 0, 1},
    };
    history({});
    init();
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.what);
        put(G, GameGlobals::play_scale, c.size);
        put(kWork, W::up_timer, c.up_timer);
        put(kWork, W::down_timer, c.down_timer);
        // Every case starts from the downward row with column 10, the value init gives for no
        // sound. Going up therefore stops the old row before starting row 101, while going down
        // starts row 100 without a stop.
        put(kWork, W::slide_row, 100);
        strip().set(GameObject::sound_column, int16_t{10});
        put(kPad, PadState::buttons, c.held);
        put(kPad, PadState::pressed, c.pressed);
        const size_t starts = start->call_count(), stops = stop->call_count();
        caller.call(history_strip_update, kStrip);
        EXPECT_EQ(get(G, GameGlobals::play_scale), c.size_after);
        // The update leaves a running timer as it is: 5 stays 5 in the second case. The counting
        // down happens outside it, in the watch state's frame.
        EXPECT_EQ(get(kWork, W::up_timer), c.up_after);
        EXPECT_EQ(get(kWork, W::down_timer), c.down_after);
        EXPECT_EQ(get(kWork, W::slide_row), c.row);
        EXPECT_EQ(start->call_count() - starts, static_cast<size_t>(c.starts));
        EXPECT_EQ(stop->call_count() - stops, static_cast<size_t>(c.stops));
        if (c.starts != 0) {
            EXPECT_EQ(start->last_call().arg(0), static_cast<uint32_t>(c.row));
            EXPECT_EQ(strip().get(GameObject::sound_column), 3);
        }
    }
    // A running slide sound is updated, not started again.
    put(kPad, PadState::buttons, uint16_t{0x0400});
    put(kPad, PadState::pressed, uint16_t{0});
    put(G, GameGlobals::play_scale, 1.0f);
    caller.call(history_strip_update, kStrip);
    // The first call starts the sound and stores column 3; the second finds it running and only
    // updates it. The count of 1 also shows that no case above asked for an update.
    caller.call(history_strip_update, kStrip);
    EXPECT_EQ(update->call_count(), 1u);
    EXPECT_EQ(update->last_call().arg(1), 3u);
}

TEST_P(HistoryStripTest, TheLeftShoulderTogglesTheStrip) {
    history({});
    init();
    put(kPad, PadState::pressed, uint16_t{0x0020});
    caller.call(history_strip_update, kStrip);
    EXPECT_EQ(get(G, GameGlobals::history_hidden), 1);
    EXPECT_EQ(strip().get(GameObject::hidden), 1);
    EXPECT_EQ(effects->last_call().arg(0), 206u);
    // The pad still says pressed, since nothing clears it between direct calls, so the second
    // update counts as a new press and shows the strip again. Hiding plays effect 206 and showing
    // plays 205.
    caller.call(history_strip_update, kStrip);
    EXPECT_EQ(get(G, GameGlobals::history_hidden), 0);
    EXPECT_EQ(strip().get(GameObject::hidden), 0);
    EXPECT_EQ(effects->last_call().arg(0), 205u);
}

// The show value grows by 0.25 an update while the player's view is not settled, holds when it is
// settled with a depth setting of 0, and shrinks by 0.5 when settled with a setting of 1.
TEST_P(HistoryStripTest, TheShowValueFollowsThePlayer) {
    history({});
    init();
    caller.call(history_strip_update, kStrip);
    caller.call(history_strip_update, kStrip);
    EXPECT_EQ(get(kWork, W::show), 0.5f);
    put(kPlayerWork, ObjWork::view_settled, 1);
    caller.call(history_strip_update, kStrip);
    EXPECT_EQ(get(kWork, W::show), 0.5f) << "unchanged";
    put(kPlayerWork, ObjWork::depth_setting, 1);
    caller.call(history_strip_update, kStrip);
    // The first update takes 0.5 to 0, and the second would give -0.5 without the lower stop. At 0
    // the icon is back at its home times the size of 1.
    caller.call(history_strip_update, kStrip);
    EXPECT_EQ(get(kWork, W::show), 0.0f) << "not below 0";
    EXPECT_EQ(get(sprite(0, 2), UObjSprite::x), 33 * 4);
    put(kPlayerWork, ObjWork::depth_setting, 0);
    put(kPlayerWork, ObjWork::view_settled, 0);
    // Six steps of 0.25 would reach 1.5, so this passes the upper stop. With the size at 1 the
    // factor is then 2, and icon 2 stands at 66 pixels.
    for (int i = 0; i < 6; i++) caller.call(history_strip_update, kStrip);
    EXPECT_EQ(get(kWork, W::show), 1.0f) << "not above 1";
    EXPECT_EQ(get(sprite(0, 2), UObjSprite::x), 33 * 2 * 4);
}

struct WatchCase {
    int32_t last_stage;
    int32_t pending;
    uint8_t pop;
    bool reaction;
};

TEST_P(HistoryStripTest, AFullHistoryStartsTheReactionWhereTheStageAllows) {
    // With nothing pending the stage number decides: 9 and 24 start the reaction, 15 and 25 do
    // not. With a reaction pending the stage no longer matters and pop_blocked decides, so 15
    // starts with it set and 9 does not without it.
    const WatchCase cases[] = {{15, 0, 0, false}, {9, 0, 0, true},  {24, 0, 1, true}, {25, 0, 0, false},
                               {15, 1, 0, false}, {15, 1, 1, true}, {9, 1, 0, false}};
    for (const WatchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.last_stage << " pending " << c.pending);
        history(std::vector<int32_t>(30, 2));
        // Runs again for each case because a started reaction leaves the strip in the ripple mode;
        // init and one frame bring it back to watching.
        init();
        frame();
        ASSERT_EQ(mode(), D::kModeWatch);
        put(G, GameGlobals::last_stage_number, c.last_stage);
        put(G, GameGlobals::reaction_pending, c.pending);
        put(G, GameGlobals::pop_blocked, c.pop);
        put(G, GameGlobals::transition_end, uint8_t{1});
        const size_t before = events->call_count();
        frame();
        EXPECT_EQ(mode(), c.reaction ? D::kModeRipple : D::kModeWatch);
        EXPECT_EQ(events->call_count() - before, c.reaction ? 1u : 0u);
        // The watch clears transition_end whenever nothing is pending, whether or not the reaction
        // starts, and leaves it alone otherwise.
        EXPECT_EQ(get(G, GameGlobals::transition_end), c.pending == 0 ? 0 : 1);
    }
    // Without a player the strip only counts its timers down.
    history(std::vector<int32_t>(30, 2));
    init();
    frame();
    put(G, GameGlobals::reaction_pending, 0);
    // Stage 9 would start the reaction with a full history, so staying in the watch mode here is
    // due to the missing player alone.
    put(G, GameGlobals::last_stage_number, 9);
    put(kWork, W::up_timer, 3);
    find_player->returns(0);
    frame();
    EXPECT_EQ(mode(), D::kModeWatch);
    EXPECT_EQ(get(kWork, W::up_timer), 2);
}

// The event depends on whether all thirty types are equal and which type they are, with a second
// set of numbers for a nonzero stage_slot: all ones give 48 or 49, all fours 44 or 45, and
// anything mixed 17 or 26.
TEST_P(HistoryStripTest, TheReactionEventAndTheHeldPlayer) {
    struct Case {
        std::vector<int32_t> types;
        uint8_t pause;
        uint32_t event;
    };
    std::vector<int32_t> mixed(30, 1);
    // Only the last entry differs, so the check for equal types must read the whole history to
    // tell this from thirty ones.
    mixed[29] = 2;
    const Case cases[] = {{std::vector<int32_t>(30, 1), 0, 48}, {std::vector<int32_t>(30, 4), 0, 44}, {mixed, 0, 17},
                          {std::vector<int32_t>(30, 1), 2, 49}, {std::vector<int32_t>(30, 4), 5, 45}, {mixed, 5, 26}};
    history({});
    init();
    for (const Case& c : cases) {
        history(c.types);
        put(G, GameGlobals::stage_slot, c.pause);
        caller.call(history_strip_reaction_start, kStrip);
        EXPECT_EQ(events->last_call().arg(0), c.event);
    }
    EXPECT_EQ(get(kWork, W::pulse_scale[0]), 1.5f);
    EXPECT_EQ(get(kWork, W::pulse_speed[0]), -0.125f);
    EXPECT_EQ(takeover->call_count(), 0u) << "the stage played once";
    // With a repeat count the player may be taken over, but not in mode 10, nor in mode 1 with
    // sub_state 29. The same mode 1 with sub_state 0 is accepted, which ties the refusal to the
    // sub-state.
    put(G, GameGlobals::repeat_count, 2);
    record<GameObject>(kPlayer).set(GameObject::mode, 10);
    caller.call(history_strip_reaction_start, kStrip);
    record<GameObject>(kPlayer).set(GameObject::mode, 1).set(GameObject::sub_state, 29);
    caller.call(history_strip_reaction_start, kStrip);
    EXPECT_EQ(takeover->call_count(), 0u);
    record<GameObject>(kPlayer).set(GameObject::sub_state, 0);
    caller.call(history_strip_reaction_start, kStrip);
    ASSERT_EQ(takeover->call_count(), 1u);
    EXPECT_EQ(takeover->last_call().arg(0), kPlayer);
    EXPECT_EQ(takeover->last_call().arg(3), 11u);
}

// Follows the reaction through its modes in order, ripple, pulse, spiral and hidden, with the
// camera and scene end requests faked so their calls can be counted.
TEST_P(HistoryStripTest, TheReactionRipplesPulsesAndSpiralsIn) {
    FakeFunction& fixed = replace<shared_state_request_fixed_camera>("fixed camera").returns(1);
    FakeFunction& end = replace<shared_state_request_scene_end>("scene end").returns(1);
    // Constant answers of sine 0 and cosine 1 make a rotation leave its point unchanged, so the
    // result does not depend on a sine table.
    replace<angle_sine>("sine").returns_f(0.0f);
    replace<angle_cosine>("cosine").returns_f(1.0f);
    history(std::vector<int32_t>(30, 0));
    put(G, GameGlobals::last_stage_number, 1);
    put(G, GameGlobals::reaction_pending, 1);
    put(G, GameGlobals::pop_blocked, uint8_t{1});
    init();
    frame();
    frame();
    ASSERT_EQ(mode(), D::kModeRipple);
    int frames = 0;
    for (; frames < 2000 && mode() == D::kModeRipple; frames++) frame();
    ASSERT_EQ(mode(), D::kModePulse) << "after three rounds";
    EXPECT_EQ(events->last_call().arg(0), 37u);
    for (uint32_t i = 0; i < D::kIcons; i++) EXPECT_EQ(get(kWork, W::pulse_speed[i]), 0.25f) << i;
    frame();
    // The sprite's scale is a step through the texture, with 1024 for normal size, so a larger
    // icon needs a smaller number: 1024 / 1.25 = 819.2, stored as 819.
    EXPECT_EQ(get(sprite(0, 17), UObjSprite::scale_x), static_cast<uint16_t>(1024 / 1.25f));
    EXPECT_EQ(get(sprite(1, 17), UObjSprite::scale_y), static_cast<uint16_t>(1024 / 1.25f));
    for (frames = 0; frames < 200 && mode() == D::kModePulse; frames++) frame();
    // One pulse frame was already played for the scale check above, so 11 of the 12 remain to be
    // counted.
    EXPECT_EQ(frames, 3 * 4 - 1) << "three pulses of four frames";
    ASSERT_EQ(mode(), D::kModeSpiral);
    EXPECT_EQ(fixed.call_count(), 1u);
    EXPECT_EQ(strip().get(GameObject::local_pos, 2), 7.0f);
    // The spiral starts from the icons' home positions: 33 is icon 2's home x in whole pixels.
    EXPECT_EQ(get(kWork, W::spiral_x[2]), 33.0f);
    // A spiral that never gathers ends after its 190 frames.
    for (frames = 0; frames < 400 && mode() == D::kModeSpiral; frames++) frame();
    EXPECT_EQ(frames, 190);
    EXPECT_EQ(mode(), D::kModeHidden);
    EXPECT_EQ(end.call_count(), 1u);
    // The hidden mode is set as the spiral ends, but the object's hidden field is checked after
    // one more frame, once the hidden state's own routine has run.
    frame();
    EXPECT_EQ(strip().get(GameObject::hidden), 1);
}

// The second address is 0x865C0 above the link address, so code or data still pointing at the
// linked place would pass the first run and fail the second.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, HistoryStripTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
