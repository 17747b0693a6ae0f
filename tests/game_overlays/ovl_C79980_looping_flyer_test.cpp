// The looping flyer and the flyer squad at their link address and
// elsewhere: the inits (an init without its work record destroys its
// object once), the wake-up distance, the whole course from the glide to
// the exit, the contact reactions and defeats (an empty effect or reward
// slot is skipped), the squad's forming, watching and reward.
#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/looping_flyer.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/sound_args.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::FlyerSquadReward;
using game::FlyerSquadWork;
using game::GameGlobals;
using game::GameObject;
using game::LoopingFlyerWork;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjWork;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::LoopingFlyerOverlay;

constexpr uint32_t kRom = 0xC79980;
// The address the overlay is linked for. The suite runs there and at a second address, so an
// address that fails to follow the overlay shows up as a failure.
constexpr uint32_t kLink = 0x80532AD0;
// Hand-placed records at fixed addresses, spaced so that they do not overlap. The tests compare
// pointers against these constants directly.
constexpr uint32_t kFlyer = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300540;
constexpr uint32_t kSquad = 0x80310000, kSquadWork = 0x80310400, kPlayer = 0x80320000, kPlayerProbes = 0x80320400;
constexpr uint32_t kOther = 0x80330000, kOtherWork = 0x80330400, kOtherProbes = 0x80330800;
constexpr uint32_t kCargo = 0x80340000, kCamera = 0x80350000, kRegistry = 0x80350200, kSlots = 0x80350300;
constexpr uint32_t kMotions = 0x80360000, kEntries = 0x80361000, kPoses = 0x80362000, kVector = 0x80363000;
constexpr uint32_t kMembers[4] = {0x80370000, 0x80370400, 0x80370800, 0x80370C00};
// Addresses of the two fake service routines, which the overlay reaches through the registry's
// slots and not by a direct call.
constexpr uint32_t kEffect = 0x807E0000, kReward = 0x807E0100;
constexpr float kX = 500.0f, kY = 300.0f;
constexpr float kLoopFactor = 10.0f;

// Runs the overlay's routines on hand-made records with the surrounding services replaced by
// fakes. No object core runs here: a released or destroyed object stays in memory, so a test can
// go on reading it or use it again.
class LoopingFlyerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Set in SetUp and kept so that a test can count calls, read their arguments or change what a
    // fake returns partway through.
    FakeFunction *find = nullptr, *start = nullptr, *update = nullptr, *stop = nullptr, *sound = nullptr,
                 *join = nullptr, *listed = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr,
                 *release = nullptr, *destroy = nullptr, *contact = nullptr, *detach = nullptr, *effect = nullptr,
                 *reward = nullptr;
    // Index of the next member the create fake hands out; just the forming test uses it, and it
    // resets it before each squad.
    uint32_t next_member = 0;

    void SetUp() override {
        base = GetParam();
        // Everything written through word() below lands inside the loaded overlay, so loading must
        // come first.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The flyer's loop needs sines and degree factors, which are game data outside the
        // overlay.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        const uint32_t flyer_states[] = {
            game::address_of<looping_flyer_state_wait>(),     game::address_of<looping_flyer_state_glide>(),
            game::address_of<looping_flyer_state_brake>(),    game::address_of<looping_flyer_state_hover>(),
            game::address_of<looping_flyer_state_speed_up>(), game::address_of<looping_flyer_state_loop>(),
            game::address_of<looping_flyer_state_leave>()};
        // The state routines are reached through this table, one word per sub-state, so the order
        // of the array above must match the sub-state numbers.
        for (uint32_t s = 0; s < 7; s++) word(Data::kStates + Data::kStateRow + 4 * s, flyer_states[s]);
        const uint32_t squad_states[] = {game::address_of<flyer_squad_state_form>(),
                                         game::address_of<flyer_squad_state_watch>(),
                                         game::address_of<flyer_squad_state_last>()};
        for (uint32_t s = 0; s < 3; s++) word(Data::kSquadStates + Data::kSquadStateRow + 4 * s, squad_states[s]);
        // Per sub-state: target x, y and steps x, y of its one descriptor.
        const float motion[7][4] = {{0, 0, 0, 0},        {2.0f, 0.0f, 0, 0}, {0, 0, 0.5f, 0.5f}, {0, 0, 0, 0},
                                    {3.0f, 0, 0.25f, 0}, {0, 0, 0, 0},       {0, 2.0f, 0, 0.5f}};
        // Gives each sub-state its own descriptor and entry. A step of 0 brings the speed to its
        // target at once: the glide has target 2 and step 0, and the flyer already moves at -2
        // after its first frame.
        for (uint32_t s = 0; s < 7; s++) {
            const uint32_t d = kMotions + game::MotionDescriptor::kSize * s;
            zero(d, game::MotionDescriptor::kSize);
            wr<float>(rdram(), d + 8, motion[s][0]);
            wr<float>(rdram(), d + 12, motion[s][1]);
            wr<float>(rdram(), d + 20, motion[s][2]);
            wr<float>(rdram(), d + 24, motion[s][3]);
            word(Data::kMotions + 4 * s, d);
            const uint32_t e = kEntries + ObjStateEntry::kSize * s;
            zero(e, ObjStateEntry::kSize);
            put(e, ObjStateEntry::frame_ids, kPoses);
            word(Data::kEntries + 4 * s, e);
        }
        // These two values shape the hover and the loop, and the frame count checked at the end of
        // the loop depends on them.
        wr<float>(rdram(), base + Data::kHoverStep, 9.0f);
        wr<float>(rdram(), base + Data::kLoopFactor, kLoopFactor);
        zero(kCamera, game::CameraRecord::kSize);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        zero(kRegistry, ObjList::kSize);
        // Clears fifty slots; the two that the overlay calls through are filled right after the
        // fakes exist.
        zero(kSlots, 4 * 50);
        put(kRegistry, ObjList::slots, kSlots);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        effect = &fake(kEffect, "effect");
        reward = &fake(kReward, "reward");
        slot(Data::kEffectSlot, kEffect);
        slot(Data::kRewardSlot, kReward);
        flyer();
        // The player stands 150 to the left of the flyer, outside the wake-up distance of 100, so
        // a fresh flyer stays waiting until a test moves the player.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::local_pos, {kX, kY, 0.0f})
            .set(GameObject::world_pos, {kX, kY, 0.0f});
        make<ObjProbeSet>(kPlayerProbes);
        // The second toucher gets no kind here; each test that uses it sets the kind and mode it
        // needs.
        make<GameObject>(kOther).set(GameObject::work, kOtherWork).set(GameObject::probe_set, kOtherProbes);
        zero(kOtherWork, 0x40);
        make<ObjProbeSet>(kOtherProbes);
        make<GameObject>(kCargo);
        find = &replace<player_find>("player").returns(kPlayer);
        // The 4 is the column the sound plays in, and it turns up again in the flyer's
        // sound_column once the loop has started.
        start = &replace<sound_request_table_start_free>("loop start").returns(4);
        update = &replace<sound_request_table_update>("loop update");
        stop = &replace<sound_request_table_stop>("loop stop");
        sound = &replace<sound_request_effect>("sound");
        join = &replace<object_join_contact_lists>("join");
        listed = &replace<object_category_lists_register>("list");
        // The number 700 ends up in the low bits of each created object's id, which the tests
        // check.
        instance = &replace<kind_free_instance_number>("instance").returns(700);
        // The fake returns the cargo record without placing it, so whatever position the cargo has
        // later was written by the flyer.
        create = &replace<object_create>("create").returns(kCargo);
        attach = &replace<object_child_attach>("attach");
        release = &replace<object_tree_release>("release");
        destroy = &replace<object_destroy>("destroy");
        contact = &replace<shared_state_request_contact>("contact").returns(1);
        detach = &replace<object_detach>("detach");
    }

    // Clears whole words, so a size that is not a multiple of 4 is rounded up.
    void zero(uint32_t at, uint32_t bytes) {
        for (uint32_t i = 0; i < bytes; i += 4) wr<uint32_t>(rdram(), at + i, 0u);
    }
    void word(uint32_t offset, uint32_t v) { wr<uint32_t>(rdram(), base + offset, v); }
    void slot(uint32_t n, uint32_t routine) { wr<uint32_t>(rdram(), kSlots + 4 * n, routine); }
    // Builds a fresh flyer, discarding whatever an earlier pass left in the record. It starts
    // hidden and with an off-screen routine so that the init's changes to both can be seen. The
    // graphics and probe records are shared by every flyer made here.
    void flyer(uint32_t at = kFlyer, uint32_t parent = 0) {
        make<GameObject>(at)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::kind_code, Data::kFlyerKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::parent, parent)
            .set(GameObject::hidden, 1)
            .set(GameObject::offscreen_routine, 0x80001234u)
            .set(GameObject::velocity_factor, {1.0f, 1.0f, 1.0f})
            .set(GameObject::local_pos, {kX + 150.0f, kY, 0.0f});
        zero(kGfx, 0x80);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
    }
    // Goes through the overlay's own entry at its first address: the entry takes a pointer to the
    // kind and returns the address of that kind's init, which is then called. The kind must be one
    // the entry knows, as it answers 0 for others. The kind is written 0x100 past kVector to leave
    // the contact vector alone.
    void init(uint32_t o = kFlyer) {
        const uint32_t kind_at = kVector + 0x100;
        wr<uint16_t>(rdram(), kind_at, get(o, GameObject::kind_code));
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kind_at)), o);
    }
    // Runs one frame: the state routine first, then the motion routine. The motion routine is read
    // after the state has run, because a state may install or clear it. This is why a flyer woken
    // in a frame already moves in that same frame.
    void frame(uint32_t o = kFlyer) {
        caller.call_addr(get(o, GameObject::state_routine), o);
        const uint32_t motion = get(o, GameObject::motion_routine);
        if (motion != 0) caller.call_addr(motion, o);
    }
    uint32_t work() const { return get(kFlyer, GameObject::work); }
    // Every call reuses the same address, so a second vector overwrites the first. The height
    // decides between touch and stomp.
    uint32_t vector(float y) {
        wr<float>(rdram(), kVector, 0.0f);
        wr<float>(rdram(), kVector + 4, y);
        return kVector;
    }
    // A squad with its work record and the members given.
    void squad(std::vector<uint32_t> members) {
        // The squad's work record is set by hand, so its init need not run. Its z of 7 is passed
        // on to the reward record, where the tests look for it.
        make<GameObject>(kSquad)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::kind_code, Data::kSquadKind)
            .set(GameObject::work, kSquadWork)
            .set(GameObject::local_pos, {0.0f, 0.0f, 7.0f});
        zero(kSquadWork, FlyerSquadWork::kSize);
        for (uint32_t i = 0; i < members.size(); i++) {
            put(kSquadWork, FlyerSquadWork::members[i], members[i]);
            // A 0 in the list leaves an empty slot and no child, while a member fills the slot and
            // the child place of the same index.
            if (members[i] != 0) record<GameObject>(kSquad).set(GameObject::children, i, members[i]);
        }
    }
};

TEST_P(LoopingFlyerTest, EntryAnswersEachKind) {
    // The last row is a kind one above the flyer's, which the overlay does not own and answers
    // with 0.
    const std::pair<uint16_t, uint32_t> rows[] = {
        {0x4040, game::address_of<looping_flyer_init>()}, {0x450E, game::address_of<flyer_squad_init>()}, {0x4041, 0u}};
    for (const auto& [kind, init] : rows) {
        wr<uint16_t>(rdram(), kVector, kind);
        EXPECT_EQ(call_u32(looping_flyer_entry, kVector), init) << std::hex << kind;
    }
}

TEST_P(LoopingFlyerTest, APlacedFlyerWaitsWhereItWasPut) {
    // The parent matters here: with one, the init drops the off-screen routine that flyer() has
    // set, leaving the removal of the flyer to others.
    flyer(kFlyer, kSquad);
    // Cleared first, so that the 1 found below must come from the init.
    put(game::ObjectRun::change_flag, 0);
    init();
    EXPECT_EQ(get(kFlyer, GameObject::mode), 1);
    EXPECT_EQ(get(kFlyer, GameObject::sub_state), Data::kWait);
    EXPECT_EQ(get(kFlyer, GameObject::state_routine), game::address_of<looping_flyer_state_wait>());
    // The work record lies inside the object itself, so a flyer takes no separate allocation for
    // it.
    EXPECT_EQ(work(), GameObject::inline_work.at(kFlyer));
    // With no motion routine, frame() runs the state alone and the flyer stays put.
    EXPECT_EQ(get(kFlyer, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kFlyer, GameObject::offscreen_routine), 0u) << "with a parent";
    // Column 10 means that no looping sound is playing; the removal test below relies on the same
    // value.
    EXPECT_EQ(get(kFlyer, GameObject::sound_column), 10);
    EXPECT_EQ(get(kFlyer, GameObject::removal_routine), game::address_of<looping_flyer_remove>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
    EXPECT_EQ(get(kFlyer, GameObject::fullness), 255);
    EXPECT_EQ(get(kFlyer, GameObject::hidden), 0);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), 0u) << "no contacts while waiting";
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(LoopingFlyerTest, WithoutAWorkRecordEachInitDestroysItsObjectOnce) {
    // Makes every init fail at its first need, the work record.
    replace<object_work_alloc>("work").returns(0);
    init();
    EXPECT_EQ(destroy->call_count(), 1u);
    // The failed init leaves before it installs its removal routine, so there is nothing to run
    // for a sound that never started.
    EXPECT_EQ(get(kFlyer, GameObject::removal_routine), 0u);
    // The member init reports failure by returning 0 and has already destroyed the object, so its
    // caller must not destroy it again.
    EXPECT_EQ(call_u32(looping_flyer_member_init, kFlyer), 0u);
    EXPECT_EQ(destroy->call_count(), 2u);
    // The squad makes a member whose init fails: destroyed by that init
    // only, not a second time by the squad.
    flyer();
    // The squad now gets the flyer record as its new member, and that member's init fails as
    // above.
    create->returns(kFlyer);
    squad({});
    EXPECT_EQ(call_u32(flyer_squad_make_member, kSquad, 0u, 0u, 0u), 0u);
    // One more than before: a second destroy by the squad would make it 4.
    EXPECT_EQ(destroy->call_count(), 3u);
    EXPECT_EQ(destroy->last_call().arg(0), kFlyer);
    init(kSquad);
    EXPECT_EQ(destroy->call_count(), 4u);
    EXPECT_EQ(destroy->last_call().arg(0), kSquad);
}

TEST_P(LoopingFlyerTest, ThePlayerWakesItWithinAHundredInX) {
    // The limit is exclusive and the same on both sides: a distance of exactly 100 leaves the
    // flyer waiting, 99.9 wakes it.
    const std::pair<float, bool> rows[] = {{100.0f, false}, {-100.0f, false}, {99.9f, true}, {-99.9f, true}};
    for (const auto& [dx, wakes] : rows) {
        SCOPED_TRACE(dx);
        // A pass that wakes the flyer changes its state and position, so each pass starts from a
        // new one.
        flyer();
        init();
        put(kPlayer, GameObject::local_pos[0], kX + 150.0f + dx);
        frame();
        EXPECT_EQ(get(kFlyer, GameObject::sub_state), wakes ? Data::kGlide : Data::kWait);
    }
    flyer();
    init();
    find->returns(0);
    frame();
    EXPECT_EQ(get(kFlyer, GameObject::sub_state), Data::kWait) << "no player";
}

TEST_P(LoopingFlyerTest, WokenItJumpsAsideWithItsCargo) {
    init();
    // Puts the player at the flyer's own x, a distance of 0.
    put(kPlayer, GameObject::local_pos[0], kX + 150.0f);
    frame();
    EXPECT_EQ(get(kFlyer, GameObject::sub_state), Data::kGlide);
    // Home is the place before the jump, so it must be saved before the position changes.
    EXPECT_EQ(get(work(), LoopingFlyerWork::home_x), kX + 150.0f);
    EXPECT_EQ(get(work(), LoopingFlyerWork::home_y), kY);
    // From 650 the flyer jumps 200 to the right, to 850, and the glide's first step of -2 in the
    // same frame leaves it at 848.
    EXPECT_EQ(get(kFlyer, GameObject::local_pos[0]), kX + 350.0f - 2.0f) << "moved on by its first step";
    EXPECT_EQ(get(kFlyer, GameObject::local_pos[1]), kY - 110.0f);
    EXPECT_EQ(get(kFlyer, GameObject::velocity[0]), -2.0f);
    EXPECT_EQ(get(kFlyer, GameObject::motion_routine), game::address_of<object_motion_default>());
    // Contacts begin with the glide: the routine was 0 while the flyer waited.
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<looping_flyer_contact>());
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
    EXPECT_EQ(join->last_call().arg(0), kFlyer);
    ASSERT_EQ(create->call_count(), 1u);
    // The id has the cargo's kind in its upper half and the instance number in its lower half.
    EXPECT_EQ(create->last_call().arg(0), 0x40700000u | 700);
    // The float travels in an integer argument, so its bits are compared.
    EXPECT_EQ(create->last_call().arg(2), std::bit_cast<uint32_t>(20.0f));
    EXPECT_EQ(attach->last_call().arg(1), kCargo);
    EXPECT_EQ(listed->last_call().arg(0), kCargo);
    EXPECT_EQ(get(work(), LoopingFlyerWork::cargo), kCargo);
    // A second frame is needed because the cargo is put in place by the moving flyer, not by its
    // creation, which is faked here.
    frame();
    EXPECT_EQ(get(kCargo, GameObject::local_pos[1]), 20.0f) << "pinned once it moves";
    EXPECT_EQ(start->last_call().arg(0), 98u);
    EXPECT_EQ(get(kFlyer, GameObject::sound_column), 4);
}

TEST_P(LoopingFlyerTest, NoCargoWithoutAnInstanceNumberOrARecord) {
    // Without a free instance number no id can be built, so the create call must not be reached at
    // all.
    instance->returns(game::ObjId::kNoInstance);
    init();
    put(kPlayer, GameObject::local_pos[0], kX + 150.0f);
    frame();
    EXPECT_EQ(create->call_count(), 0u);
    EXPECT_EQ(get(work(), LoopingFlyerWork::cargo), 0u);
    flyer();
    instance->returns(700);
    // Here the number is found but the object is not made. Nothing may then be attached or listed,
    // and the cargo field must stay 0 so that a later defeat has nothing to drop.
    create->returns(0);
    init();
    frame();
    EXPECT_EQ(attach->call_count(), 0u);
    EXPECT_EQ(listed->call_count(), 0u);
    EXPECT_EQ(get(work(), LoopingFlyerWork::cargo), 0u);
}

TEST_P(LoopingFlyerTest, FliesItsWholeCourse) {
    init();
    put(kPlayer, GameObject::local_pos[0], kX + 150.0f);
    std::vector<uint8_t> visited;
    int frames = 0;
    // The motion routine is 0 before the flyer wakes and again once it has stopped, so the first
    // pass is let through by the frame count and the routine's clearing ends the loop.
    while (get(kFlyer, GameObject::motion_routine) != 0 || frames == 0) {
        const uint8_t before = get(kFlyer, GameObject::sub_state);
        frame();
        const uint8_t after = get(kFlyer, GameObject::sub_state);
        // Records a state just when it changes, which gives the order of the course however long
        // each state lasts.
        if (after != before) visited.push_back(after);
        // True in the single frame where the loop hands over to the exit, when the end of the
        // circle can be compared with its start.
        if (after == Data::kLeave && before == Data::kLoop) {
            // Back where the loop began (the frame's x step aside), its
            // centre 15 above.
            const float x = get(kFlyer, GameObject::local_pos[0]) - get(kFlyer, GameObject::velocity[0]);
            EXPECT_NEAR(x, get(work(), LoopingFlyerWork::centre_x), 1e-3f) << "one whole loop";
            EXPECT_NEAR(get(kFlyer, GameObject::local_pos[1]), get(work(), LoopingFlyerWork::centre_y) + 15.0f, 1e-3f);
            // The count is exact, so a loop that runs one frame longer or shorter fails.
            EXPECT_EQ(get(work(), LoopingFlyerWork::hover_frames), 161u);
        }
        // Keeps a flyer that never stops from hanging the test. The exit alone covers 1000 at 2 a
        // frame, about 500 frames, so 3000 leaves ample room.
        ASSERT_LT(++frames, 3000);
    }
    // Each state after the wait comes exactly once and in order, with no way back.
    EXPECT_EQ(visited, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_LT(get(kFlyer, GameObject::local_pos[1]), kY - 110.0f - 1000.0f);
    // The glide height is 190 and the flyer climbs at 2 a frame, so it must stop below -810 but
    // not below -812: one step past the limit and no further.
    EXPECT_GE(get(kFlyer, GameObject::local_pos[1]), kY - 110.0f - 1002.0f) << "stopped on the first frame past";
    EXPECT_EQ(get(kFlyer, GameObject::velocity[1]), -2.0f);
}

TEST_P(LoopingFlyerTest, ContactsByWhoTouchesIt) {
    // One touch: who makes it, in which mode and at what height, whether the flyer has cargo
    // beforehand, and then the three possible outcomes.
    struct Row {
        const char* what;
        uint16_t kind;
        uint8_t mode;
        float vector_y;
        bool cargo, defeated, touched, dropped;
    };
    // For the player the height decides, and exactly 8 is still a touch. For the partner and the
    // attacker kind the mode decides: 104 defeats the flyer and 103 does nothing. Other kinds are
    // ignored even in mode 104. Cargo can be dropped just where there was some.
    const Row rows[] = {
        {"player touching", game::ObjId::kPlayerKind, 0, 8.0f, true, false, true, false},
        {"player from above", game::ObjId::kPlayerKind, 0, 8.5f, true, true, false, true},
        {"player from above, no cargo", game::ObjId::kPlayerKind, 0, 8.5f, false, true, false, false},
        {"partner attacking", game::ObjId::kPartnerKind, 104, 0.0f, true, true, false, true},
        {"partner not attacking", game::ObjId::kPartnerKind, 103, 0.0f, true, false, false, false},
        {"attacker", Data::kAttackerKind, 104, 0.0f, false, true, false, false},
        {"anything else", 0x4100, 104, 0.0f, true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        flyer();
        init();
        // Cargo is written straight into the work record, so the flyer need not be woken first.
        put(work(), LoopingFlyerWork::cargo, r.cargo ? kCargo : 0u);
        const uint32_t other = r.kind == game::ObjId::kPlayerKind ? kPlayer : kOther;
        put(other, GameObject::kind_code, r.kind);
        put(other, GameObject::mode, r.mode);
        // Starts the toucher's run of defeats at 2, so that a defeat shows as 3 both in the
        // counter and in the sound's parameter.
        put(get(other, GameObject::probe_set), ObjProbeSet::chain_counter, uint8_t{2});
        // The fakes count over all rows, so each row compares against the numbers taken just
        // before its contact.
        const size_t released = release->call_count(), touched = contact->call_count(), dropped = detach->call_count(),
                     effects = effect->call_count();
        caller.call(looping_flyer_contact, kFlyer, other, vector(r.vector_y));
        EXPECT_EQ(release->call_count() - released, r.defeated ? 1u : 0u);
        EXPECT_EQ(effect->call_count() - effects, r.defeated ? 1u : 0u);
        EXPECT_EQ(contact->call_count() - touched, r.touched ? 1u : 0u);
        EXPECT_EQ(detach->call_count() - dropped, r.dropped ? 1u : 0u);
        if (r.touched) {
            // The toucher comes first and the flyer second, followed by the vector as it was
            // passed in.
            EXPECT_EQ(contact->last_call().arg(0), kPlayer);
            EXPECT_EQ(contact->last_call().arg(1), kFlyer);
            EXPECT_EQ(contact->last_call().arg(2), kVector);
            EXPECT_EQ(contact->last_call().arg(3), 0u);
        }
        if (!r.defeated) continue;
        // The effect is given the address of the flyer's position and a block inside the overlay,
        // so the second argument must move with the load address.
        EXPECT_EQ(effect->last_call().arg(0), GameObject::local_pos.at(kFlyer));
        EXPECT_EQ(effect->last_call().arg(1), base + Data::kDefeatBlock);
        EXPECT_EQ(effect->last_call().arg(2), Data::kEffectKind);
        EXPECT_EQ(get(get(other, GameObject::probe_set), ObjProbeSet::chain_counter), 3);
        EXPECT_EQ(sound->last_call().arg(0), 36u);
        EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::param), 3) << "the run of defeats in its word";
        if (r.dropped) {
            // The field is cleared along with the drop, so the flyer keeps no pointer to an object
            // that is no longer its own.
            EXPECT_EQ(get(work(), LoopingFlyerWork::cargo), 0u);
        }
    }
}

// Two different marks stand for a slot without a routine. Both must be recognised, since calling
// through either would jump to a mark instead of code. The defeat itself goes on and releases the
// flyer each time.
TEST_P(LoopingFlyerTest, AnEmptyEffectSlotIsSkipped) {
    slot(Data::kEffectSlot, ObjList::kEmpty);
    init();
    caller.call(looping_flyer_contact, kFlyer, kPlayer, vector(9.0f));
    EXPECT_EQ(release->call_count(), 1u);
    slot(Data::kEffectSlot, ObjList::kVacated);
    caller.call(looping_flyer_contact, kFlyer, kPlayer, vector(9.0f));
    EXPECT_EQ(release->call_count(), 2u);
    EXPECT_EQ(effect->call_count(), 0u);
}

TEST_P(LoopingFlyerTest, AMembersDefeatIsRecordedInItsSquad) {
    flyer(kFlyer, kSquad);
    init();
    // A place unlike any other used here, so the squad's record of where the member fell cannot
    // match by chance.
    record<GameObject>(kFlyer).set(GameObject::local_pos, {11.0f, 22.0f, 0.0f});
    struct Row {
        uint16_t kind;
        uint32_t value;  // what tells the attacker apart
    };
    // The two marks differ so the result shows which one was read: the partner is told apart by
    // attack_mark, the attacker kind by hit_mark.
    put(kOtherWork, ObjWork::attack_mark, 0x55u);
    put(kOtherWork, ObjWork::hit_mark, 0x66u);
    for (const Row& r : {Row{game::ObjId::kPartnerKind, 0x55}, Row{Data::kAttackerKind, 0x66}}) {
        // The flyer sits in slot 1 between other members, which shows that it finds its own slot
        // and leaves its neighbours alone. The squad is rebuilt for each row because the defeat
        // empties that slot.
        squad({kMembers[0], kFlyer, kMembers[2], 0});
        put(kOther, GameObject::kind_code, r.kind);
        put(kOther, GameObject::mode, Data::kAttackMode);
        caller.call(looping_flyer_contact, kFlyer, kOther, vector(0.0f));
        EXPECT_EQ(get(kSquadWork, FlyerSquadWork::members[1]), 0u);
        EXPECT_EQ(get(kSquadWork, FlyerSquadWork::members[0]), kMembers[0]);
        EXPECT_EQ(get(kSquadWork, FlyerSquadWork::attackers[1]), kOther);
        EXPECT_EQ(get(kSquadWork, FlyerSquadWork::hit_values[1]), r.value);
        // The squad keeps the member's last place, since the reward is later given there.
        EXPECT_EQ(get(kSquadWork, FlyerSquadWork::fell_x), 11.0f);
        EXPECT_EQ(get(kSquadWork, FlyerSquadWork::fell_y), 22.0f);
    }
    // A stomp with cargo frees the slot and records no attacker; without
    // cargo the slot is left to the squad's clean-up.
    for (const auto& [cargo, cleared] : {std::pair{true, true}, std::pair{false, false}}) {
        squad({kFlyer});
        put(work(), LoopingFlyerWork::cargo, cargo ? kCargo : 0u);
        caller.call(looping_flyer_contact, kFlyer, kPlayer, vector(9.0f));
        EXPECT_EQ(get(kSquadWork, FlyerSquadWork::members[0]), cleared ? 0u : kFlyer);
        // With no attacker recorded, a stomped member does not count towards one attacker's sweep.
        EXPECT_EQ(get(kSquadWork, FlyerSquadWork::attackers[0]), 0u);
    }
    // A parent of another kind keeps no record.
    squad({kFlyer});
    // The same record under another kind: the member must check the parent's kind before it treats
    // the parent's work as a squad's.
    put(kSquad, GameObject::kind_code, uint16_t{0x4100});
    caller.call(looping_flyer_contact, kFlyer, kOther, vector(0.0f));
    EXPECT_EQ(get(kSquadWork, FlyerSquadWork::members[0]), kFlyer);
}

// Neither missing record may be read through. The defeat still counts, with 0 as the value and a
// run of one where there is no counter to raise.
TEST_P(LoopingFlyerTest, AnAttackerWithoutWorkOrProbesStillDefeatsIt) {
    flyer(kFlyer, kSquad);
    init();
    squad({kFlyer});
    record<GameObject>(kOther)
        .set(GameObject::kind_code, Data::kAttackerKind)
        .set(GameObject::mode, Data::kAttackMode)
        .set(GameObject::work, 0u)
        .set(GameObject::probe_set, 0u);
    caller.call(looping_flyer_contact, kFlyer, kOther, vector(0.0f));
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(get(kSquadWork, FlyerSquadWork::attackers[0]), kOther);
    EXPECT_EQ(get(kSquadWork, FlyerSquadWork::hit_values[0]), 0u) << "nothing to tell it apart by";
    EXPECT_EQ(get(game::SoundArgs::kAddress, game::SoundArgs::param), 1) << "a run of one";
}

TEST_P(LoopingFlyerTest, TheLargestGroupOfOneAttackersValue) {
    struct Row {
        uint32_t attackers[4], values[4];
        int32_t group;
    };
    // The result is the size of the largest set of equal values among slots with an attacker, and
    // never below 1, even with no attackers. In the third row slots 0, 2 and 3 share the 5 and
    // give 3; in the fourth the group does not include slot 0. Where an attacker is 0, its slot is
    // left out although its value matches.
    const Row rows[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 1}, {{1, 1, 1, 1}, {5, 5, 5, 5}, 4}, {{1, 1, 1, 1}, {5, 6, 5, 5}, 3},
        {{1, 1, 1, 1}, {6, 5, 5, 5}, 3}, {{0, 1, 1, 1}, {5, 5, 5, 5}, 3}, {{1, 1, 0, 1}, {5, 5, 5, 5}, 3},
        {{1, 1, 1, 1}, {5, 6, 7, 8}, 1}, {{1, 1, 1, 1}, {5, 6, 6, 7}, 2},
    };
    squad({});
    for (const Row& r : rows) {
        for (uint32_t i = 0; i < 4; i++) {
            put(kSquadWork, FlyerSquadWork::attackers[i], r.attackers[i]);
            put(kSquadWork, FlyerSquadWork::hit_values[i], r.values[i]);
        }
        EXPECT_EQ(call_s32(flyer_squad_largest_group, kSquad), r.group)
            << r.values[0] << r.values[1] << r.values[2] << r.values[3];
    }
}

TEST_P(LoopingFlyerTest, TheSquadFormsOnceThePlayerIsNear) {
    // Members need their graphics and probe records in place, because the squad runs each member's
    // init as soon as it has been created.
    const auto fresh_members = [this] {
        for (uint32_t m : kMembers)
            make<GameObject>(m)
                .set(GameObject::magic, GameObject::kMagic)
                .set(GameObject::gfx, kGfx)
                .set(GameObject::probe_set, kProbes);
    };
    // Hands out the four members in turn by writing the result register, so member i should end up
    // in slot i.
    create->does([this](uint8_t*, zadove_context* ctx) { ctx->r2 = kMembers[next_member++ % 4]; });
    // The test is one-sided, unlike the flyer's own: at 200 to the left the squad waits, at 199.9
    // it forms, and any distance to the right is near enough, as the 1000 shows.
    const std::pair<float, bool> rows[] = {{-200.0f, false}, {-199.9f, true}, {1000.0f, true}};
    for (const auto& [dx, forms] : rows) {
        SCOPED_TRACE(dx);
        squad({});
        fresh_members();
        record<GameObject>(kSquad).set(GameObject::world_pos, {100.0f, 50.0f, 7.0f});
        // Mode 1 with sub-state 0, the forming state. Setting it this way also installs the state
        // routine called below.
        caller.call(flyer_squad_set_state, kSquad, 1u, 0u);
        put(kPlayer, GameObject::world_pos[0], 100.0f + dx);
        next_member = 0;
        const size_t made = create->call_count();
        caller.call_addr(get(kSquad, GameObject::state_routine), kSquad);
        // Exactly four, so a cargo created for a member while forming would be caught too.
        EXPECT_EQ(create->call_count() - made, forms ? 4u : 0u);
        if (!forms) continue;
        EXPECT_EQ(get(kSquad, GameObject::sub_state), Data::kWatch);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(get(kSquadWork, FlyerSquadWork::members[i]), kMembers[i]);
            EXPECT_EQ(get(kMembers[i], GameObject::attach_mode), GameObject::kAttachFree);
            // Members skip the wait and the jump that goes with waking, and start gliding at once.
            EXPECT_EQ(get(kMembers[i], GameObject::sub_state), Data::kGlide);
        }
        // Second from the end of four is the third member. It stands 50 to the right of the squad
        // and 28 above it: 100 + 50 = 150 and 50 - 28 = 22, at the squad's own z of 7.
        const auto& c = create->calls()[create->call_count() - 2];
        EXPECT_EQ(c.arg(0), 0x40402800u | 700);
        EXPECT_EQ(std::bit_cast<float>(c.arg(1)), 150.0f);
        EXPECT_EQ(std::bit_cast<float>(c.arg(2)), 22.0f);
        EXPECT_EQ(std::bit_cast<float>(c.arg(3)), 7.0f);
    }
    // A member that cannot be made ends the squad.
    squad({});
    fresh_members();
    caller.call(flyer_squad_set_state, kSquad, 1u, 0u);
    next_member = 0;
    // The instance numbers run out once two members exist, so the third cannot be made and the
    // squad has to give up halfway.
    instance->does(
        [this](uint8_t*, zadove_context* ctx) { ctx->r2 = next_member == 2 ? game::ObjId::kNoInstance : 700; });
    const size_t destroyed = destroy->call_count();
    caller.call_addr(get(kSquad, GameObject::state_routine), kSquad);
    // The failed member was never created, so the one destroy is for the squad itself.
    EXPECT_EQ(destroy->call_count(), destroyed + 1);
    EXPECT_EQ(destroy->last_call().arg(0), kSquad);
    EXPECT_EQ(get(kSquadWork, FlyerSquadWork::members[2]), 0u);
    find->returns(0);
    squad({});
    caller.call(flyer_squad_set_state, kSquad, 1u, 0u);
    caller.call_addr(get(kSquad, GameObject::state_routine), kSquad);
    EXPECT_EQ(get(kSquad, GameObject::sub_state), Data::kForm) << "no player";
}

TEST_P(LoopingFlyerTest, TheSquadWatchesItsMembersAndRewardsOneAttackersSweep) {
    struct Row {
        // What is left of the squad and who downed the rest, with the state and services expected
        // after the watch.
        const char* what;
        int alive;            // members still children
        uint32_t values[4];   // of the downed ones, in order
        uint8_t state_after;  // of the watch
        bool released, rewarded;
    };
    // Three downed by one attacker are enough to move on to the last state, but the reward takes
    // all four. The squad is released when no child is left, whatever the values were, so a mixed
    // four ends it without a reward.
    const Row rows[] = {
        {"all alive", 4, {}, Data::kWatch, false, false},
        {"two alike down", 2, {5, 5}, Data::kWatch, false, false},
        {"three alike down", 1, {5, 5, 5}, Data::kLast, false, false},
        {"three unlike down", 1, {5, 6, 5}, Data::kWatch, false, false},
        {"four, not all alike", 0, {5, 6, 7, 5}, Data::kWatch, true, false},
        {"four alike", 0, {5, 5, 5, 5}, Data::kLast, true, true},
        {"three alike, the fourth by another", 0, {5, 5, 5, 6}, Data::kLast, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<uint32_t> alive(std::begin(kMembers), std::begin(kMembers) + r.alive);
        squad(alive);
        // The downed ones are gone from the children; their slots still
        // name them until the clean-up.
        for (uint32_t i = static_cast<uint32_t>(r.alive); i < 4; i++) {
            put(kSquadWork, FlyerSquadWork::members[i], kMembers[i]);
            put(kSquadWork, FlyerSquadWork::attackers[i], kOther);
            // The values are listed from the first downed member, not by slot: with two alive,
            // values[0] belongs to slot 2.
            put(kSquadWork, FlyerSquadWork::hit_values[i], r.values[i - static_cast<uint32_t>(r.alive)]);
        }
        // Where the last member fell, in numbers that differ from the squad's own place.
        put(kSquadWork, FlyerSquadWork::fell_x, 40.0f);
        put(kSquadWork, FlyerSquadWork::fell_y, 60.0f);
        caller.call(flyer_squad_set_state, kSquad, 1u, 1u);
        const size_t released = release->call_count(), rewarded = reward->call_count();
        caller.call_addr(get(kSquad, GameObject::state_routine), kSquad);
        // While all four live the squad has no off-screen routine; from the first loss on it may
        // be released when it leaves the screen.
        EXPECT_EQ(get(kSquad, GameObject::offscreen_routine),
                  r.alive < 4 ? game::address_of<object_offscreen_release>() : 0u);
        // The watch can pass to the last state without finishing the squad, so that state gets a
        // call of its own, unless the squad has already been released, in which case running it
        // again would count twice.
        if (get(kSquad, GameObject::sub_state) == Data::kLast && release->call_count() == released)
            caller.call_addr(get(kSquad, GameObject::state_routine), kSquad);
        if (r.state_after == Data::kLast) {
            EXPECT_EQ(get(kSquad, GameObject::sub_state), Data::kLast);
        }
        EXPECT_EQ(release->call_count() - released, r.released ? 1u : 0u);
        EXPECT_EQ(reward->call_count() - rewarded, r.rewarded ? 1u : 0u);
        if (!r.rewarded) continue;
        // The service receives the address of a record, whose fields are read back from memory.
        // The place is where the last member fell, while z comes from the squad.
        const uint32_t rec = reward->last_call().arg(0);
        EXPECT_EQ(get(rec, FlyerSquadReward::squad), kSquad);
        EXPECT_EQ(get(rec, FlyerSquadReward::kind), Data::kRewardKind);
        EXPECT_EQ(get(rec, FlyerSquadReward::x), 40.0f);
        EXPECT_EQ(get(rec, FlyerSquadReward::y), 60.0f);
        EXPECT_EQ(get(rec, FlyerSquadReward::z), 7.0f);
        EXPECT_EQ(get(rec, FlyerSquadReward::count), 1u);
        EXPECT_EQ(sound->last_call().arg(0), 593u);
    }
}

TEST_P(LoopingFlyerTest, AnEmptyRewardSlotIsSkipped) {
    slot(Data::kRewardSlot, ObjList::kEmpty);
    squad({});
    // Four attackers with equal values make the reward due, so the empty slot is the one reason it
    // is not called.
    for (uint32_t i = 0; i < 4; i++) {
        put(kSquadWork, FlyerSquadWork::attackers[i], kOther);
        put(kSquadWork, FlyerSquadWork::hit_values[i], 5u);
    }
    // Starts in the last state directly; the squad has no children, so this single call also
    // finishes it.
    caller.call(flyer_squad_set_state, kSquad, 1u, 2u);
    caller.call_addr(get(kSquad, GameObject::state_routine), kSquad);
    EXPECT_EQ(reward->call_count(), 0u);
    // The sound and the release do not depend on the slot, so a squad without a reward service
    // still ends properly.
    EXPECT_EQ(sound->last_call().arg(0), 593u);
    EXPECT_EQ(release->last_call().arg(0), kSquad);
}

TEST_P(LoopingFlyerTest, RemovalStopsItsSound) {
    replace<object_release_hook_default>("release hook");
    init();
    // Stands for a loop playing in column 3, without having to wake the flyer.
    put(kFlyer, GameObject::sound_column, int16_t{3});
    caller.call(looping_flyer_remove, kFlyer);
    ASSERT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(stop->last_call().arg(0), 98u);
    EXPECT_EQ(stop->last_call().arg(1), 3u);
    // Setting the column back to 10 is what makes a second removal harmless: without it the sound
    // would be stopped twice, and by then the column might belong to another object.
    EXPECT_EQ(get(kFlyer, GameObject::sound_column), 10);
    caller.call(looping_flyer_remove, kFlyer);
    EXPECT_EQ(stop->call_count(), 1u) << "nothing playing";
}

// The second address lies clear of the records placed above, which end well below it, and of the
// fake services near 0x807E0000.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LoopingFlyerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
