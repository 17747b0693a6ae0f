// The hopping creature, its pieces and its spawner at their link address
// and elsewhere: the spawner's tries and its watch (none while twenty
// children are held), creations that give up without an instance number,
// the pieces' making and placing, the sequencer, the bounces and the burst
// on the fourth landing, and the contact by side and kind (the burst's
// slot skipped while empty).
#include <bit>
#include <map>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hopping_creature.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::HoppingPiecePose;
using game::HoppingSequence;
using game::ObjList;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::HoppingCreatureOverlay;
using Work = game::HoppingCreatureWork;

constexpr uint32_t kRom = 0xCD5AF0, kLink = 0x8059F360;
constexpr uint32_t kSpawner = 0x80300000, kCreature = 0x80300400, kImage = 0x80300800, kModel = 0x80300C00;
// The creature and both pieces share the one graphics record at kGfx, so a value read there is
// whatever was written last through any of the three.
constexpr uint32_t kGfx = 0x80301000, kProbes = 0x80301400, kHeader = 0x80301500, kEntries = 0x80301600;
constexpr uint32_t kTables = 0x80302000, kPlayer = 0x80303000;
constexpr uint32_t kRegistry = 0x80304000, kSlots = 0x80304100, kBurst = 0x807E0000, kBlock = 0x80305000;

class HoppingCreatureTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // SetUp points these at the fakes it installs, so that tests can change an answer or read the
    // calls. The tests do not free them.
    FakeFunction *sound = nullptr, *release = nullptr, *burst = nullptr, *create = nullptr, *instance = nullptr;
    std::vector<uint32_t> made;  // what creation hands out, in turn; 0 = none

    void SetUp() override {
        base = GetParam();
        // The overlay has to be in memory before anything below, since the tables are written over
        // its loaded data.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Routines: sub-states 0-2 wait, 3 react, 4 rise, 5 hold, 6 bounce, 7 fall.
        const uint32_t routines[8] = {
            game::address_of<hopping_creature_state_idle_wait>(), game::address_of<hopping_creature_state_idle_wait>(),
            game::address_of<hopping_creature_state_idle_wait>(), game::address_of<hopping_creature_state_idle_react>(),
            game::address_of<hopping_creature_state_rise>(),      game::address_of<hopping_creature_state_hold>(),
            game::address_of<hopping_creature_state_bounce>(),    game::address_of<hopping_creature_state_fall>()};
        // Every sequence: 8 frames of 2 ticks; frame f shows image pose f and model pose 10 + f.
        const uint32_t durations = kTables, image_poses = kTables + 0x10, model_poses = kTables + 0x30;
        // Eight frames of two ticks make every sequence 16 ticks long; the frame counts in the
        // tests below rest on that.
        for (uint32_t f = 0; f < 8; f++) {
            wr<uint8_t>(rdram(), durations + f, 2);
            wr<int16_t>(rdram(), image_poses + 2 * f, static_cast<int16_t>(f));
            wr<int16_t>(rdram(), model_poses + 2 * f, static_cast<int16_t>(10 + f));
        }
        for (uint32_t s = 0; s < 8; s++) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, routines[s]);
            const uint32_t seq = base + Data::kSequences + HoppingSequence::kSize * s;
            put(seq, HoppingSequence::durations, durations);
            put(seq, HoppingSequence::frames, uint8_t{8});
            put(seq, HoppingSequence::image_poses, image_poses);
            put(seq, HoppingSequence::model_poses, model_poses);
            // All motion entries share one address. The tests that enter a state replace the
            // motion loader, so nothing needs to be filled in there.
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, kTables + 0x100);
        }
        // Twenty poses cover image poses 0 to 7 and model poses 10 to 17. Pose p carries frame
        // code 100 + p, so a piece's frame_id names the pose it was given.
        for (int32_t p = 0; p < 20; p++) {
            for (const uint32_t table : {Data::kImagePoses, Data::kModelPoses}) {
                const uint32_t pose = base + table + HoppingPiecePose::kSize * static_cast<uint32_t>(p);
                put(pose, HoppingPiecePose::x, p);
                put(pose, HoppingPiecePose::y, -p);
                put(pose, HoppingPiecePose::scale_x, 2.0f);
                put(pose, HoppingPiecePose::scale_y, 4.0f);
                put(pose, HoppingPiecePose::angle, 30.0f);
                put(pose, HoppingPiecePose::frame_code, static_cast<int16_t>(100 + p));
            }
        }
        // The relaunch speed is the landing speed times this factor, turned upwards: landing at 2
        // gives -1.
        mem().write<float>(base + Data::kRelaunch, 0.5f);
        make<GameObject>(kSpawner).set(GameObject::world_pos, {100.0f, 50.0f, 2.0f});
        for (uint32_t o : {kCreature, kImage, kModel}) make<GameObject>(o).set(GameObject::gfx, kGfx);
        // The unequal x and y scales show which axis each pose value was multiplied by.
        record<GameObject>(kCreature)
            .set(GameObject::work, GameObject::inline_work.at(kCreature))
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_scale, {2.0f, 0.5f, 1.0f})
            .set(GameObject::world_pos, {100.0f, 50.0f, 2.0f});
        // The pieces are linked by hand because most tests drive the creature's routines without
        // running its init.
        put(GameObject::inline_work.at(kCreature), Work::image_piece, kImage);
        put(GameObject::inline_work.at(kCreature), Work::model_piece, kModel);
        put(kProbes, game::ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        // The fake exists from the start, but the burst's service slot is not pointed at it here;
        // a test that expects the effect writes the slot itself.
        burst = &fake(kBurst, "burst");
        sound = &replace<sound_request_effect>("sound");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        release = &replace<object_tree_release>("release");
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        // Hands out the queued records in order. With the queue empty it returns 0, so a creation
        // fails unless the test has provided a record.
        create = &replace<object_create>("create").does([this](uint8_t*, zadove_context* ctx) {
            const uint32_t o = made.empty() ? 0 : made.front();
            if (!made.empty()) made.erase(made.begin());
            game::ret(ctx, o);
        });
    }

    uint32_t work() const { return GameObject::inline_work.at(kCreature); }
    uint16_t flags() const { return get(work(), Work::flags); }
    std::vector<int32_t> sounds() const {
        std::vector<int32_t> out;
        for (const auto& c : sound->calls()) out.push_back(static_cast<int32_t>(c.arg(0)));
        return out;
    }
    // Reads state_routine anew on each call, so a state change made in one frame decides which
    // routine runs in the next.
    void frame(uint32_t o = kCreature) { caller.call_addr(get(o, GameObject::state_routine), o); }
    // Enters a sub-state in mode 1 at facing 0, which also restarts the sequence and places the
    // pieces.
    void set_state(uint8_t sub) { caller.call(hopping_creature_set_state, kCreature, 1u, sub, 0u); }
};

// The entry takes the address of an id and looks at the kind in its first halfword. A kind it does
// not know, such as 0x4100, gets the model piece's init.
TEST_P(HoppingCreatureTest, EntryAnswersEachKindsInit) {
    constexpr uint32_t kId = 0x80306000;
    const std::map<uint16_t, uint32_t> inits = {
        {Data::kCreatureKind, game::address_of<hopping_creature_init>()},
        {Data::kImageKind, game::address_of<hopping_creature_image_init>()},
        {Data::kSpawnerKind, game::address_of<hopping_creature_spawner_init>()},
        {Data::kModelKind, game::address_of<hopping_creature_model_init>()},
        {0x4100, game::address_of<hopping_creature_model_init>()},
    };
    for (const auto& [kind, init] : inits) {
        mem().write<uint16_t>(kId, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kId)), init) << std::hex << kind;
    }
}

TEST_P(HoppingCreatureTest, TheSpawnerTriesOnScreenAndWatchesItsCreature) {
    // The fake keeps real bookkeeping of children and parent, because the spawner checks on later
    // frames that the creature it watches is still among its children.
    FakeFunction& attach = replace<object_child_attach>("attach").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t p = game::arg_u32(rdram, ctx, 0), c = game::arg_u32(rdram, ctx, 1);
        const int16_t n = GameObject::child_count.get(rdram, p);
        GameObject::children.set(rdram, p, static_cast<uint32_t>(n), c);
        GameObject::child_count.set(rdram, p, static_cast<int16_t>(n + 1));
        GameObject::parent.set(rdram, c, p);
    });
    caller.call(hopping_creature_spawner_init, kSpawner);
    EXPECT_EQ(get(kSpawner, GameObject::state_routine), game::address_of<hopping_creature_spawner_state>());
    EXPECT_EQ(get(kSpawner, GameObject::hidden), 1);
    const uint32_t w = get(kSpawner, GameObject::work);

    // Off screen when the count comes round: the try is used up.
    record<GameObject>(kSpawner).set(GameObject::screen_x, 320).set(GameObject::screen_y, 100);
    // The first frame after init is already a try. At screen x 320 the spawner counts as off
    // screen, so nothing is created and the counter restarts from 0.
    frame(kSpawner);
    EXPECT_EQ(create->call_count(), 0u);
    EXPECT_EQ(get(kSpawner, GameObject::kind_word), 0);
    record<GameObject>(kSpawner).set(GameObject::screen_x, 1).set(GameObject::screen_y, 239);
    // From 0, 119 frames bring the counter to 119 without a try; the 120th frame makes one.
    for (int i = 0; i < 119; i++) frame(kSpawner);
    EXPECT_EQ(create->call_count(), 0u);
    made = {0};  // no record: counting again
    frame(kSpawner);
    EXPECT_EQ(create->call_count(), 1u);
    EXPECT_EQ(get(w, game::HoppingSpawnerWork::tracked), 0u);
    // Setting the counter to 119 makes the next frame a try without running the whole wait again.
    put(kSpawner, GameObject::kind_word, 119);
    made = {kCreature};
    frame(kSpawner);
    // The creature is created with its kind in the upper half of the id and no instance number;
    // the number is put into the low ten bits of id_low afterwards.
    EXPECT_EQ(create->last_call().arg(0), 0x40590000u);
    EXPECT_EQ(create->last_call().arg(1), std::bit_cast<uint32_t>(100.0f));
    EXPECT_EQ(get(kCreature, GameObject::id_low) & 0x3FF, 0x205);
    EXPECT_EQ(attach.call_count(), 1u);
    EXPECT_EQ(get(kCreature, GameObject::attach_mode), GameObject::kAttachFree);
    EXPECT_EQ(get(w, game::HoppingSpawnerWork::tracked), kCreature);

    // Watched while on screen or not far below; forgotten once both.
    struct Case {
        int32_t screen_y;
        float world_y;
        bool kept;
    };
    // The spawner stands at y 50, so 210 is 160 below it. The creature is let go only when screen
    // y has reached 480 and world y has reached 210; the first two cases each meet just one of the
    // limits.
    for (const Case c : {Case{479, 500.0f, true}, Case{480, 209.9f, true}, Case{480, 210.0f, false}}) {
        put(w, game::HoppingSpawnerWork::tracked, kCreature);
        put(kSpawner, GameObject::kind_word, 0);
        record<GameObject>(kCreature).set(GameObject::screen_y, c.screen_y).set(GameObject::world_pos, 1, c.world_y);
        frame(kSpawner);
        EXPECT_EQ(get(w, game::HoppingSpawnerWork::tracked), c.kept ? kCreature : 0u) << c.screen_y;
        // The counter stands still while a creature is watched. Letting one go at a distance sets
        // it to 61, so the next wait starts about halfway.
        EXPECT_EQ(get(kSpawner, GameObject::kind_word), c.kept ? 0 : 61) << "the next try 60 frames on";
    }
    // A creature that is no longer its child is forgotten too, and the next comes 120 frames on.
    put(w, game::HoppingSpawnerWork::tracked, 0x80307000u);
    // The tracked address is not in the child list, as after a burst. The counter then begins at
    // 1, which gives a full wait instead of the shortened one.
    put(kSpawner, GameObject::kind_word, 0);
    frame(kSpawner);
    EXPECT_EQ(get(w, game::HoppingSpawnerWork::tracked), 0u);
    EXPECT_EQ(get(kSpawner, GameObject::kind_word), 1);

    // Twenty children held (forgotten creatures among them): none is made.
    put(kSpawner, GameObject::child_count, int16_t{20});
    put(kSpawner, GameObject::kind_word, 119);
    const size_t tries = create->call_count();
    // A record is ready and the counter is due, so the child limit is the only thing left to
    // prevent the creation. The try is still used up and the counter returns to 0.
    made = {kCreature};
    frame(kSpawner);
    EXPECT_EQ(create->call_count(), tries);
    EXPECT_EQ(attach.call_count(), 1u);
    EXPECT_EQ(get(kSpawner, GameObject::kind_word), 0);
}

// The instance number is asked for first, so without one no record is created that would have to
// be given back.
TEST_P(HoppingCreatureTest, CreationsGiveUpWithoutAnInstanceNumber) {
    instance->returns(game::ObjId::kNoInstance);
    made = {kCreature};
    EXPECT_EQ(caller.call(hopping_creature_make_at, kSpawner, 0x4059u), 0);
    EXPECT_EQ(create->call_count(), 0u);
    instance->returns(0x3FE);
    // The bits above the low ten must survive: 0x1C00 combined with 0x3FE gives 0x1FFE.
    put(kCreature, GameObject::id_low, uint16_t{0x1C00});
    EXPECT_EQ(static_cast<uint32_t>(caller.call(hopping_creature_make_at, kSpawner, 0x4059u)), kCreature);
    EXPECT_EQ(get(kCreature, GameObject::id_low), 0x1FFE);
}

// The creature's init: its pieces, or its release when one cannot be had.
TEST_P(HoppingCreatureTest, TheCreatureIsReleasedWhenAPieceCannotBeHad) {
    replace<object_child_attach>("attach");
    FakeFunction& lists = replace<object_category_lists_register>("lists");
    FakeFunction& block = replace<quad_grid_block_create>("image block").returns(kBlock);
    replace<object_motion_params_load>("motion");
    // Each case lists what the two allocators hand out in turn; the failure comes at the first
    // 1023, record 0 or missing image block.
    struct Case {
        const char* what;
        std::vector<uint32_t> instances;
        std::vector<uint32_t> records;
        uint32_t image_block;
        bool made;
    };
    const Case cases[] = {
        {"both pieces", {0x200, 0x201}, {kImage, kModel}, kBlock, true},
        {"no number for the image piece", {1023}, {}, kBlock, false},
        {"no record for the image piece", {0x200}, {0}, kBlock, false},
        {"no image", {0x200}, {kImage}, 0, false},
        {"no number for the model piece", {0x200, 1023}, {kImage}, kBlock, false},
        {"no record for the model piece", {0x200, 0x201}, {kImage, 0}, kBlock, false},
    };
    for (const Case& c : cases) {
        // Works on a copy, which the fake below uses up by reference. Once it is empty the answer
        // is 1023, no number free.
        std::vector<uint32_t> numbers = c.instances;
        instance->does([&numbers](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, numbers.empty() ? 1023u : numbers.front());
            if (!numbers.empty()) numbers.erase(numbers.begin());
        });
        made = c.records;
        block.returns(c.image_block);
        // The records are rebuilt for each case so that pieces and states of an earlier creature
        // cannot make a later one look complete.
        for (uint32_t o : {kCreature, kImage, kModel})
            make<GameObject>(o).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbes);
        const size_t released = release->call_count();
        caller.call(hopping_creature_init, kCreature);
        // Wherever the making fails, the release happens exactly once; a complete creature is not
        // released.
        EXPECT_EQ(release->call_count(), released + (c.made ? 0 : 1)) << c.what;
        if (!c.made) continue;
        const uint32_t w = get(kCreature, GameObject::work);
        EXPECT_EQ(get(w, Work::image_piece), kImage);
        EXPECT_EQ(get(w, Work::model_piece), kModel);
        // The model piece is created last, so the last call is its own. Its depth argument is
        // -0.001 as a float bit pattern, which keeps it apart from the image piece at nearly the
        // same depth.
        EXPECT_EQ(create->calls()[create->call_count() - 1].arg(3), 0xBA83126Fu) << "the model just in front";
        EXPECT_EQ(get(kImage, GameObject::id_low) & 0x3FF, 0x200);
        // The routine is read through the shared graphics record and is the one the image piece
        // installs for its drawing.
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<hopping_creature_image_draw>());
        EXPECT_EQ(get(kCreature, GameObject::state_routine), game::address_of<hopping_creature_state_idle_wait>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<hopping_creature_contact>());
        EXPECT_EQ(lists.call_count(), 0u) << "touchable only after its first sequence";
    }
}

TEST_P(HoppingCreatureTest, TheSequencerStepsFramesAndPlacesThePieces) {
    replace<object_motion_params_load>("motion");
    // Entering the state already places both pieces for frame 0; no tick is needed first.
    set_state(0);
    // Image pose 0 at half scale, model pose 10.
    EXPECT_EQ(get(kImage, GameObject::frame_id), 100);
    EXPECT_EQ(get(kModel, GameObject::frame_id), 110);
    // The pose's offset is scaled by the creature: x is 10 * 2 = 20 and y is -10 * 0.5 = -5.
    EXPECT_EQ(get(kModel, GameObject::local_pos[0]), 20.0f);
    EXPECT_EQ(get(kModel, GameObject::local_pos[1]), -5.0f);
    // The image piece is drawn at half size on top of the creature's scale: 2 * 2 * 0.5 = 2 across
    // and 4 * 0.5 * 0.5 = 1 down. The model piece has no such halving, hence its 4 across.
    EXPECT_EQ(get(kImage, GameObject::local_scale[0]), 2.0f);
    EXPECT_EQ(get(kImage, GameObject::local_scale[1]), 1.0f);
    EXPECT_EQ(get(kModel, GameObject::local_scale[0]), 4.0f);
    EXPECT_EQ(get(kModel, GameObject::local_rot[2]), 30.0f);
    std::vector<int> results;
    for (int i = 0; i < 6; i++)
        results.push_back(static_cast<int>(caller.call(hopping_creature_sequence_tick, kCreature)));
    // The tick returns 0 within a frame and 1 when it moves to the next one, here on every second
    // call.
    EXPECT_EQ(results, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    // The last frame, one tick from its end: the next tick wraps to frame 0 and returns 2, by
    // which the state routines know that a sequence is over.
    put(work(), Work::frame, 7);
    put(work(), Work::ticks, 1);
    EXPECT_EQ(caller.call(hopping_creature_sequence_tick, kCreature), 2);
    EXPECT_EQ(get(work(), Work::frame), 0);
    // A piece frame the creature's routine missed: the image piece places them.
    put(kImage, GameObject::kind_code, Data::kImageKind);
    put(kImage, GameObject::parent, kCreature);
    // The frame is changed behind the pieces' backs; they keep showing frame 0, model code 110,
    // until something places them again.
    put(work(), Work::frame, 3);
    put(work(), Work::flags, uint16_t{0});
    caller.call(hopping_creature_piece_state, kImage);
    EXPECT_EQ(get(kModel, GameObject::frame_id), 110) << "the routine ran: nothing placed";
    // The image piece sets this flag each time it runs and the creature's routine clears it.
    // Finding it still set on the next run means that the creature's routine did not run in
    // between.
    EXPECT_EQ(flags(), Work::kMissedFrame);
    caller.call(hopping_creature_piece_state, kImage);
    // Frame 3 uses model pose 10 + 3, so the code is 100 + 13 = 113.
    EXPECT_EQ(get(kModel, GameObject::frame_id), 113);
}

TEST_P(HoppingCreatureTest, BouncesThreeTimesAndBurstsOnTheFourthLanding) {
    replace<object_motion_params_load>("motion");
    // Stepping and push-out are replaced so that only the touching map decides what the creature
    // meets.
    replace<probe_set_step>("probe step");
    replace<probe_solid_callback_push>("push out");
    FakeFunction& face = replace<player_find>("player").returns(kPlayer);
    // The player is at x 0 and the creature at x 100, so turning towards the player makes the
    // horizontal speed negative.
    make<GameObject>(kPlayer).set(GameObject::world_pos, {0.0f, 0.0f, 0.0f});
    std::map<uint32_t, bool> touching;  // probe -> pushed out this frame
    replace<probe_solid_callback>("probe").does([&touching](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t probe = game::arg_u32(rdram, ctx, 1);
        // Looking up a probe that is not in the map yields false, so each probe the creature tests
        // is written as either touching or clear, with nothing left from the frame before.
        ProbeEntry::valid.set(rdram, kEntries + ProbeEntry::kSize * probe,
                              static_cast<uint8_t>(touching[probe] ? 1 : 0));
    });
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kBurstSlot, kBurst);
    set_state(6);
    // A positive y speed is downward, which is what a landing needs.
    record<GameObject>(kCreature).set(GameObject::velocity, {1.0f, 2.0f, 0.0f});
    record<GameObject>(kCreature).set(GameObject::target_velocity, {1.0f, 2.0f, 0.0f});
    std::vector<float> launches;
    for (int landing = 1; landing <= 4; landing++) {
        touching = {{0, true}};
        // Probe 0 touches for just this one frame, which is the landing itself.
        frame();
        // The fourth landing releases the creature, so there is no landing sequence or relaunch to
        // follow.
        if (landing == 4) break;
        EXPECT_EQ(flags() & Work::kLanded, Work::kLanded) << landing;
        EXPECT_EQ(get(kCreature, GameObject::velocity[0]), 0.0f);
        // While landed the creature stands still, so its falling speed is kept in the otherwise
        // spare third component until the relaunch uses it.
        EXPECT_EQ(get(kCreature, GameObject::target_velocity[2]), 2.0f) << "the landing speed kept";
        EXPECT_EQ(get(kCreature, GameObject::target_velocity[0]), landing == 1 ? -1.0f : 1.0f)
            << "only the first landing turns it to the player";
        // Sets the direction back to the right, so that a turn at the second or third landing
        // would show as -1.
        if (landing == 1) put(kCreature, GameObject::target_velocity[0], 1.0f);
        touching = {};
        while (get(work(), Work::frame) != Data::kRelaunchFrame) frame();
        // Read on the relaunch frame: the kept speed 2 times 0.5, turned upwards, is -1.
        launches.push_back(get(kCreature, GameObject::velocity[1]));
        while ((flags() & Work::kLanded) != 0) frame();
        // Restores the falling speed of 2, so that each landing starts from the same value and the
        // three launches must be equal.
        put(kCreature, GameObject::velocity[1], 2.0f);
    }
    EXPECT_EQ(launches, (std::vector<float>{-1.0f, -1.0f, -1.0f}));
    // Each of the four landings plays 71, and the burst adds 177 after the last of them.
    EXPECT_EQ(sounds(), (std::vector<int32_t>{71, 71, 71, 71, 177}));
    // The effect's slot is called on each of the four landings, while the release happens only
    // once.
    EXPECT_EQ(burst->call_count(), 4u);
    EXPECT_EQ(burst->last_call().arg(0), GameObject::world_pos.at(kCreature));
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kCreature);
    // The player is looked up once in all four landings, since only the first one turns the
    // creature.
    EXPECT_EQ(face.call_count(), 1u);

    // Walls: probe 3 reverses a rightward speed only, probe 4 a leftward one.
    struct Case {
        uint32_t probe;
        float vx, after;
    };
    // Each probe is tried with a speed into the wall and one away from it. Reversing in both cases
    // would drive a creature that is already leaving back into the wall.
    for (const Case c : {Case{3, 1.0f, -1.0f}, Case{3, -1.0f, -1.0f}, Case{4, -1.0f, 1.0f}, Case{4, 1.0f, 1.0f}}) {
        // Flags and landing count are cleared because the four landings above have left their
        // values in the work.
        put(work(), Work::flags, uint16_t{0});
        put(work(), Work::landings, uint16_t{0});
        record<GameObject>(kCreature).set(GameObject::velocity, {c.vx, 0.0f, 0.0f});
        touching = {{c.probe, true}};
        frame();
        EXPECT_EQ(get(kCreature, GameObject::velocity[0]), c.after) << c.probe << " " << c.vx;
        // The target speed must turn together with the speed, or the creature would accelerate
        // back towards the wall. Without a reversal it keeps its 1.
        EXPECT_EQ(get(kCreature, GameObject::target_velocity[0]), c.after == c.vx ? 1.0f : c.after);
        put(kCreature, GameObject::target_velocity[0], 1.0f);
    }
}

// At the end of its sequence the waiting idle reacts to a player that came
// near meanwhile, else picks its next idling by a draw of 0-7; the first
// sequence's end makes it touchable.
TEST_P(HoppingCreatureTest, TheWaitingIdleReactsOrIdlesOnAtRandom) {
    replace<object_motion_params_load>("motion");
    FakeFunction& lists = replace<object_category_lists_register>("lists");
    FakeFunction& find = replace<player_find>("player").returns(kPlayer);
    FakeFunction& random = replace<random_next>("random");
    make<GameObject>(kPlayer);
    struct Case {
        uint8_t sub;
        float player_x;  // the creature at x 100; near within 60
        uint32_t draw;
        uint8_t next;
    };
    // The creature is at x 100, so 160 is just near and leads to sub-state 4 without regard to the
    // draw, while 161 is not. Otherwise the low three bits of the draw decide: 1 gives 3, 2 and 4
    // give 1, 5 and 7 give 2, and 8 + 2 counts as 2.
    const Case cases[] = {{0, 160.0f, 0, 4}, {1, 161.0f, 1, 3}, {1, 300.0f, 8 + 2, 1},
                          {2, 300.0f, 4, 1}, {2, 300.0f, 5, 2}, {0, 300.0f, 7, 2}};
    for (const Case& c : cases) {
        set_state(c.sub);
        put(work(), Work::flags, uint16_t{Work::kMissedFrame});
        // An arbitrary nonzero value, to show that only entering sub-state 3 resets this counter;
        // the other changes leave the 5 alone.
        put(kCreature, GameObject::kind_word, 5);
        record<GameObject>(kPlayer).set(GameObject::world_pos, {c.player_x, 60.0f, 0.0f});
        random.returns(c.draw);
        const size_t entered = lists.call_count();
        // The state must hold through all 15 frames, even with the player near from the start; the
        // choice is made only when the sequence ends.
        for (int i = 0; i < 15; i++) frame();  // the sequence's 16th tick ends it
        EXPECT_EQ(get(kCreature, GameObject::sub_state), c.sub);
        frame();
        EXPECT_EQ(get(kCreature, GameObject::sub_state), c.next) << int{c.sub} << " " << c.player_x << " " << c.draw;
        // Only the end of sub-state 0's sequence registers the creature; the later idlings do not
        // add it a second time.
        EXPECT_EQ(lists.call_count(), entered + (c.sub == 0 ? 1 : 0));
        EXPECT_EQ(flags() & (Work::kPlayerNear | Work::kMissedFrame), 0) << "both cleared";
        EXPECT_EQ(get(kCreature, GameObject::kind_word), c.next == 3 ? 0 : 5);
    }
    // A player below it is not near; no player counts as near.
    record<GameObject>(kPlayer).set(GameObject::world_pos, {100.0f, 49.0f, 0.0f});
    // The creature's y is 50, so a player at 49 is refused although the x is the same; the cases
    // above used 60.
    EXPECT_EQ(caller.call(hopping_creature_player_near, kCreature), 0);
    find.returns(0);
    // With no player found the answer is 1, so a caller cannot take a near result as proof that a
    // player exists.
    EXPECT_EQ(caller.call(hopping_creature_player_near, kCreature), 1);
}

// Falling it lands when probe 1 or 2 meets the floor, plays its landing
// sequence and goes to sub-state 6.
TEST_P(HoppingCreatureTest, TheFallEndsOnEitherFloorProbe) {
    replace<object_motion_params_load>("motion");
    replace<probe_set_step>("probe step");
    uint32_t probe = 0;
    // Exactly one probe reports contact, so each round shows that this probe alone is enough to
    // end the fall.
    replace<probe_solid_callback>("probe").does([&probe](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t i = game::arg_u32(rdram, ctx, 1);
        ProbeEntry::valid.set(rdram, kEntries + ProbeEntry::kSize * i, static_cast<uint8_t>(i == probe ? 1 : 0));
    });
    for (const uint32_t floor : {1u, 2u}) {
        probe = floor;
        set_state(7);
        frame();
        EXPECT_EQ(flags() & Work::kLanded, Work::kLanded) << probe;
        // The landing sequence lasts 16 ticks. The bound keeps the test from running on for ever
        // if the state does not change.
        for (int i = 0; i < 16 && get(kCreature, GameObject::sub_state) == 7; i++) frame();
        EXPECT_EQ(get(kCreature, GameObject::sub_state), 6) << probe;
        // The landed flag must be gone on entering sub-state 6, because the bounce uses the same
        // flag to tell whether it is in a landing.
        EXPECT_EQ(flags() & Work::kLanded, 0);
    }
}

// Hurting and bursting are decided separately: the player bursts the creature from whichever side
// is tried here but is spared on side 3, the partner bursts it unhurt, and other kinds burst it by
// their mode.
TEST_P(HoppingCreatureTest, ContactBurstsByKindAndHurtsThePlayerExceptFromAbove) {
    constexpr uint32_t kOther = 0x80306000, kOffset = 0x80306400, kHalf = 0x80306410;
    FakeFunction& hit = replace<shared_state_request_contact>("hit");
    FakeFunction& side = replace<box_nearest_side>("side");
    struct Case {
        uint16_t kind;
        uint8_t mode;
        int32_t side;
        bool hurt, bursts;
    };
    // For other kinds the mode sets the limit: 104 bursts the creature and 103 leaves it alone.
    const Case cases[] = {
        {game::ObjId::kPlayerKind, 0, 3, false, true},
        {game::ObjId::kPlayerKind, 0, 1, true, true},
        {game::ObjId::kPlayerKind, 0, 4, true, true},
        {game::ObjId::kPartnerKind, 0, 1, false, true},
        {0x4100, 104, 2, false, true},
        {0x4100, 103, 2, false, false},
    };
    for (const Case& c : cases) {
        make<GameObject>(kOther).set(GameObject::kind_code, c.kind).set(GameObject::mode, c.mode);
        side.returns(c.side);
        const size_t hits = hit.call_count(), released = release->call_count();
        // The two addresses need no contents, since box_nearest_side is replaced and gives the
        // side directly. The offset's address is passed on to the hit request unchanged.
        caller.call(hopping_creature_contact, kCreature, kOther, kOffset, kHalf);
        EXPECT_EQ(hit.call_count(), hits + (c.hurt ? 1 : 0)) << std::hex << c.kind << " side " << c.side;
        EXPECT_EQ(release->call_count(), released + (c.bursts ? 1 : 0)) << std::hex << c.kind;
        if (c.hurt) {
            EXPECT_EQ(hit.last_call().arg(0), kOther);
            EXPECT_EQ(hit.last_call().arg(2), kOffset);
        }
    }
    // The slot was not filled during the cases, yet each burst was still followed by its release.
    EXPECT_EQ(burst->call_count(), 0u) << "slot 19 empty: skipped";
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kBurstSlot, kBurst);
    side.returns(1);
    // The size comes by address, so its three floats are checked while the effect is running and
    // not after the call has returned.
    burst->does([this](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t size = game::arg_u32(rdram, ctx, 1);
        for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(rd<float>(rdram, size + 4 * i), 3.0f);
        EXPECT_EQ(game::arg_u32(rdram, ctx, 2), 0u);
    });
    make<GameObject>(kOther).set(GameObject::kind_code, game::ObjId::kPartnerKind);
    caller.call(hopping_creature_contact, kCreature, kOther, kOffset, kHalf);
    ASSERT_EQ(burst->call_count(), 1u);
    EXPECT_EQ(burst->last_call().arg(0), GameObject::world_pos.at(kCreature));
    EXPECT_EQ(sounds().back(), 177);
}

// Running at a second address shows that the tables and routines are found relative to where the
// overlay was loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, HoppingCreatureTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
