// The transfer pad at its link address and elsewhere: the entry and the
// creation routine it installs, the work set-up (its failure destroying the
// pad, the mesh where the screen fades colours), the state setter, the
// standing test with the stick, the step window and its sound, the squash
// phases (area kept, the action once as the count drops to 1, the finish),
// the hand-over (a player still listed is not handed over), the work release
// and the effect request; the empty effect slot is passed over.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "game/records/transfer_pad.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjWork;
using zadove::test::FakeFunction;
using Data = game::TransferPadOverlay;
using Work = game::TransferPadWork;

// The addresses are fixed places in emulated memory, spaced so that the records do not run into
// each other. The player's work, for example, starts at 0x80312000 and 0x1550 bytes are cleared
// there, ending at 0x80313550, well below the registry at 0x80330000. Keep that spacing when a
// record or a cleared range grows.
constexpr uint32_t kRom = 0xCE16D0, kLink = 0x805AAF40;
constexpr uint32_t kPad = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kFoot = 0x80300700, kDesc = 0x80300800, kBlock = 0x80300900, kWork = 0x80301000;
constexpr uint32_t kPlayer = 0x80310000, kPlayerWork = 0x80312000;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kEffect = 0x807E0000;
constexpr uint32_t kRoutines = 0x807E1000;  // the state table's words: kRoutines + 4 x sub-state

// Runs the pad's routines one at a time on hand-built records, with the game functions they call
// replaced by fakes. SetUp builds one pad, one player and the service registry; a test then calls
// init, the setter or a state routine directly and reads the records and the fakes' call logs. No
// frame loop runs, so a test must itself enter the state it wants before calling that state's
// routine.
class TransferPadTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Where the overlay was loaded for this run. Its data is reached as base plus an offset, so
    // the same test serves both load addresses.
    uint32_t base = 0;
    std::vector<std::vector<float>> effects;
    FakeFunction *alloc = nullptr, *finder = nullptr, *sound = nullptr, *pan = nullptr;

    void SetUp() override {
        base = GetParam();
        // Loading comes first because everything written below at base plus an offset goes into
        // the loaded image. ASSERT stops the set-up here if the load fails, since later writes
        // would have no tables to land in.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each sub-state gets its own fake address, so the routine stored in the pad tells which
        // table entry the setter picked: sub-state 3 gives kRoutines + 12. The real state routines
        // are called by name in the tests and do not pass through this table.
        for (uint32_t s = 0; s < 5; s++) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kModeRow + 4 * s, kRoutines + 4 * s);
            fake(kRoutines + 4 * s, "state routine");
        }
        // Phases 2, 1, 0: down to 0.5 and hold 2, up to 1.25, down to 1.0
        // and hold 1; the first movement at 0.25, half as fast at 1.0 or less.
        const float speeds[3] = {-0.125f, 0.25f, -0.5f}, targets[3] = {1.0f, 1.25f, 0.5f};
        const uint8_t holds[3] = {1, 0, 2};
        for (uint32_t p = 0; p < 3; p++) {
            mem().write<float>(base + Data::kPhaseSpeeds + 4 * p, speeds[p]);
            mem().write<float>(base + Data::kPhaseTargets + 4 * p, targets[p]);
            mem().write<uint8_t>(base + Data::kPhaseHolds + p, holds[p]);
        }
        const std::pair<uint32_t, float> floats[] = {{Data::kShrinkFactor, 0.5f},    {Data::kEffectDepth, 4.0f},
                                                     {Data::kEffectLast, 0.75f},     {Data::kFirstSpeed, 0.25f},
                                                     {Data::kStepHigh, 2.0f},        {Data::kStepLow, -1.0f},
                                                     {Data::kDepthThreshold, 50.0f}, {Data::kDepthBeyond, 80.0f},
                                                     {Data::kDepthBefore, 20.0f},    {Data::kStateStepY, 0.5f}};
        for (const auto& [at, v] : floats) mem().write<float>(base + at, v);
        // The id 0x44002123 breaks down to kind 0x4400, class 8 and, in the low ten bits, instance
        // 0x123, which init is later expected to store. The position 100, 200, 30 is the source of
        // the expected values in the effect, takeover and hand-over tests.
        make<GameObject>(kPad)
            .set(GameObject::id, 0x44002123u)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::world_pos, {100.0f, 200.0f, 30.0f});
        // The foot offset is reached through two pointers, from the probe set to its header and on
        // to the offset table. The 8.0 stored there is the factor in the pivot that the squash
        // test checks.
        put(kProbes, game::ObjProbeSet::header, kHeader);
        put(kHeader, game::ProbeHeader::y_offsets, kFoot);
        mem().write<float>(kFoot, 8.0f);
        put(kDesc, game::ObjKindDesc::kind_params, kBlock);
        // Handler 3 is what the finish of the squash must pass to the dispatcher. Init keeps the
        // address of this block in the work, so the number is found through the work and not
        // through the kind record again.
        mem().write<uint8_t>(kBlock + Work::kHandler, 3);
        make<GameObject>(kPlayer)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::mode, 1)
            .set(GameObject::work, kPlayerWork);
        // The standing test and the squash finish read flags in the player's work, and a set flag
        // blocks them. Clearing the range makes the player free by default, so a test sets just
        // the one byte it is about.
        for (uint32_t i = 0; i < 0x1550; i += 4) mem().write<uint32_t>(kPlayerWork + i, 0);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The slots start as empty and then one is filled, so the effect can be found at its own
        // slot number alone. A lookup with a wrong slot would find no effect and leave the effects
        // vector empty.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffect);
        // The request is copied during the call, because the block that r4 points to need not keep
        // its contents afterwards. Word 0 is read as an integer and converted, while words 1 to 9
        // are read as floats, so one vector can hold all ten for comparison.
        fake(kEffect, "effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto at = static_cast<uint32_t>(ctx->r4);
            std::vector<float> r{static_cast<float>(rd<uint32_t>(rdram, at))};
            for (uint32_t i = 1; i < 10; i++) r.push_back(rd<float>(rdram, at + 4 * i));
            effects.push_back(r);
        });
        // The heap fake hands out the same block on every call, which lets tests address work
        // fields through kWork without asking the pad. It does no clearing, so any zero found
        // there after init was written by init or was there before.
        alloc = &replace<heap_alloc>("heap").returns(kWork);
        finder = &replace<player_find>("player").returns(kPlayer);
        sound = &replace<sound_request_effect>("sound");
        pan = &replace<sound_args_pan>("pan").returns(0x800F95B0);
        replace<stage_room_collect_for_arrival>("collect");
        // With no colour fade reported, init takes the path without a mesh. The mesh test replaces
        // this answer row by row.
        replace<screen_overlay_query>("fade query").returns(0);
    }
    uint32_t work() const { return get(kPad, GameObject::work); }
    // Mode is fixed at 1, the mode whose row of the state table SetUp filled. Another mode would
    // read routine addresses from a part of the table these tests do not set.
    void set_state(uint8_t sub) { caller.call(transfer_pad_set_state, kPad, 1u, static_cast<uint32_t>(sub)); }
    void init() { caller.call(transfer_pad_init, kPad); }
    float scale() const { return get(kPad, GameObject::local_scale[0]); }
};

// The hook is seeded with a value that is neither zero nor a routine, which shows that the entry
// overwrites it without testing it first. The init routine is handed back as the return value,
// while the hook is a side effect.
TEST_P(TransferPadTest, TheEntryInstallsTheCreationRoutineWhateverTheHookHeld) {
    put(GameGlobals::kAddress, GameGlobals::kind_create_hook, 0x12345678u);
    EXPECT_EQ(call_u32(transfer_pad_entry, 0x80340000u), game::address_of<transfer_pad_init>());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::kind_create_hook), game::address_of<transfer_pad_create_kind>());
}

TEST_P(TransferPadTest, TheCreationRoutineGivesUpWithoutAnInstanceOrARecord) {
    constexpr uint32_t kAt = 0x80340000, kMade = 0x80350000;
    const float at[3] = {1.0f, 2.0f, 3.0f};
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(kAt + 4 * i, at[i]);
    FakeFunction& number = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& pending = replace<object_pending_add>("pending");
    struct Row {
        uint32_t instance, made, result;
        size_t creates, pendings;
    };
    // Instance 1023 means that no number is free, and the routine returns 0 before it calls
    // create. In the second row create fails, so nothing is queued as pending. In the third both
    // succeed and the new object's address is returned. The fakes' counts run on across rows,
    // hence the differences.
    for (const Row& row : {Row{1023, kMade, 0, 0, 0}, Row{600, 0, 0, 1, 0}, Row{600, kMade, kMade, 1, 1}}) {
        const size_t creates = create.call_count(), pendings = pending.call_count();
        number.returns(row.instance);
        create.returns(row.made);
        EXPECT_EQ(call_u32(transfer_pad_create_kind, 0x4070u, kAt), row.result);
        EXPECT_EQ(create.call_count() - creates, row.creates);
        EXPECT_EQ(pending.call_count() - pendings, row.pendings);
    }
    EXPECT_EQ(number.last_call().arg(0), 0x4070u);
    // The id joins the kind in the upper half, class 8 as 0x2000 and the instance in the low bits:
    // 0x40700000, 0x2000 and 600 (0x258) give 0x40702258.
    EXPECT_EQ(create.last_call().arg(0), 0x40702000u | 600u) << "class 8";
    EXPECT_EQ(create.last_call().arg(1), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(3.0f));
    EXPECT_EQ(pending.last_call().arg(0), kMade);
}

TEST_P(TransferPadTest, InitSetsUpTheWorkOrDestroysThePad) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    alloc->returns(0);
    // The work pointer is seeded with 1 so that a 0 afterwards proves that the failed allocation
    // was stored. The destroy is a fake, so the pad's record can still be read to check that init
    // stopped there, with no state routine and no fullness set.
    put(kPad, GameObject::work, 0x1u);
    init();
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(work(), 0u);
    EXPECT_EQ(get(kPad, GameObject::state_routine), 0u) << "nothing else";
    EXPECT_EQ(get(kPad, GameObject::fullness), 0);

    alloc->returns(kWork);
    // Filling the block with ones makes the later zeros meaningful: they can only come from init
    // clearing the work. In the same way hidden is set to 1 beforehand to show that init resets
    // it.
    for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0xFFFFFFFF);
    put(kPad, GameObject::hidden, 1);
    init();
    // The count is still the one from the failed allocation, so a successful init does not destroy
    // the pad.
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(alloc->last_call().arg(0), Work::kSize);
    EXPECT_EQ(work(), kWork);
    EXPECT_EQ(get(kPad, GameObject::work_release), game::address_of<transfer_pad_work_release>());
    EXPECT_EQ(get(kWork, Work::queued), 0) << "zeroed";
    EXPECT_EQ(get(kWork, Work::arriving), 0u);
    EXPECT_EQ(get(kWork, Work::descriptor_block), kBlock);
    // Only the low ten bits of the id are kept, without the class: 0x2123 becomes 0x123.
    EXPECT_EQ(get(kWork, Work::instance), 0x123);
    EXPECT_EQ(get(kWork, Work::mesh), 0u);
    EXPECT_EQ(get(kPad, GameObject::fullness), 255);
    EXPECT_EQ(get(kPad, GameObject::hidden), 0);
    // The pointer must lie inside the loaded image, so it follows the load address and differs
    // between the two runs.
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kDrawFlags);
    EXPECT_EQ(get(kPad, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kPad, GameObject::state_routine), kRoutines + 4 * Data::kWaiting);
}

TEST_P(TransferPadTest, AMeshWhereTheScreenFadesColoursAndOneWasHad) {
    constexpr uint32_t kStage = 0x80360000, kMesh = 0x80370000;
    put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
    FakeFunction& mesh = replace<grid_mesh_alloc>("mesh");
    FakeFunction& type = replace<object_draw_type_change>("draw type");
    FakeFunction& grid = replace<grid_mesh_setup>("grid");
    struct Row {
        bool fading;
        uint32_t flags, made;
        bool meshed;
    };
    // Each row but the last lacks one condition: no fade, no stage flag, then no memory for the
    // mesh. A failed mesh allocation is not fatal: the pad keeps its ordinary drawing, with
    // neither the draw type nor the second draw hook changed. The last row meets all three
    // conditions.
    for (const Row& row : {Row{false, 0x18000000, kMesh, false}, Row{true, 0, kMesh, false},
                           Row{true, 0x08000000, 0, false}, Row{true, 0x10000000, kMesh, true}}) {
        replace<screen_overlay_query>("fade query").returns(row.fading ? 1 : 0);
        put(kStage, game::StageDesc::flags, row.flags);
        mesh.returns(row.made);
        const size_t types = type.call_count();
        put(kGfx, game::ObjGfx::draw_b, 0u);
        // The work pointer and the draw hook are reset for each row, so what is read after init
        // belongs to that row's run.
        put(kPad, GameObject::work, 0u);
        init();
        EXPECT_EQ(get(kWork, Work::mesh), row.meshed ? kMesh : 0u);
        EXPECT_EQ(type.call_count() - types, row.meshed ? 1u : 0u);
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), row.meshed ? game::address_of<grid_mesh_draw_alt_hook>() : 0u);
    }
    EXPECT_EQ(type.last_call().arg(1), 2u);
    const auto& g = grid.last_call();
    // The mesh is laid out only after its allocation succeeded, so the first argument is the
    // address the allocation returned. The last call belongs to the final row.
    EXPECT_EQ((std::vector<uint32_t>{g.arg(0), g.arg(1), g.arg(2), g.arg(3), g.arg(4), g.arg(5)}),
              (std::vector<uint32_t>{kMesh, 2, 2, 32, 31, 1}));
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(get(kGfx, game::ObjGfx::prim_colour[i]), 255);
}

TEST_P(TransferPadTest, TheStateSetterStartsThePadFallingAgain) {
    // A frame id of 7 is planted so that the 0 checked below shows a reset and not an untouched
    // field.
    put(kPad, GameObject::frame_id, uint16_t{7});
    set_state(Data::kResting);
    EXPECT_EQ(get(kPad, GameObject::mode), 1);
    EXPECT_EQ(get(kPad, GameObject::sub_state), Data::kResting);
    EXPECT_EQ(get(kPad, GameObject::state_routine), kRoutines + 4 * Data::kResting);
    EXPECT_EQ(get(kPad, GameObject::frame_id), 0);
    // The 0.5 is read from the overlay's data, where SetUp put it as kStateStepY. The 6.0 is not
    // among the values SetUp writes. Entering any state through the setter thus restarts the
    // vertical motion as well.
    EXPECT_EQ(get(kPad, GameObject::velocity_step[1]), 0.5f);
    EXPECT_EQ(get(kPad, GameObject::target_velocity[1]), 6.0f);
}

TEST_P(TransferPadTest, OnlyAFreePlayerWithTheStickDownStartsIt) {
    init();
    FakeFunction& let_go = replace<rider_release_by_parent_class>("let go");
    FakeFunction& take = replace<shared_state_request_takeover>("takeover");
    replace<carrier_riders_place_on_surface>("place riders");
    struct Row {
        const char* what;
        int16_t stick;
        uint16_t kind;
        uint8_t mode;
        uint32_t blocker;  // a work byte or word offset set to 1, 0 none
        bool starts;
    };
    // The stick threshold includes -40, while -39 is not enough. The remaining rows hold the stick
    // fully down and change one thing each, so a refusal can be put down to that one condition.
    // Rows that differ in two ways would hide which test refused.
    const Row rows[] = {
        {"stick at -40", -40, 0x4001, 1, 0, true},    {"stick at -39", -39, 0x4001, 1, 0, false},
        {"stick at -80", -80, 0x4001, 1, 0, true},    {"another kind", -80, 0x4002, 1, 0, false},
        {"another mode", -80, 0x4001, 2, 0, false},   {"turning", -80, 0x4001, 1, 0x12EC, false},
        {"camera byte", -80, 0x4001, 1, 0xF4, false}, {"acting", -80, 0x4001, 1, 0x154, false},
        {"holding", -80, 0x4001, 1, 0x155, false},    {"second chain", -80, 0x4001, 1, 0x1F8, false},
    };
    for (const Row& row : rows) {
        // A row that starts the pad leaves it watching, so the waiting state is restored before
        // each row.
        set_state(Data::kWaiting);
        put(kPad, GameObject::child_count, int16_t{1});
        // The player sits in slot 3 although the count is 1, so the search has to pass over free
        // slots. Looking just at the first slot would miss him.
        put(kPad, GameObject::children[3], kPlayer);
        put(kPlayer, GameObject::kind_code, row.kind);
        put(kPlayer, GameObject::mode, row.mode);
        // All blocker bytes are cleared before one is set, or the flag of an earlier row would
        // also block the later ones.
        for (uint32_t at : {0x12ECu, 0xF4u, 0x154u, 0x155u, 0x1F8u}) mem().write<uint8_t>(kPlayerWork + at, 0);
        if (row.blocker != 0) mem().write<uint8_t>(kPlayerWork + row.blocker, 1);
        put(GameGlobals::stick.at(GameGlobals::kAddress), game::StickInput::y, row.stick);
        const size_t before = take.call_count();
        caller.call(transfer_pad_standing_test, kPad);
        EXPECT_EQ(take.call_count() - before, row.starts ? 1u : 0u) << row.what;
        EXPECT_EQ(get(kPad, GameObject::sub_state), row.starts ? Data::kWatching : Data::kWaiting) << row.what;
    }
    // Two of the ten rows start the pad, and the player is let go once in each. A refused player
    // stays attached.
    ASSERT_EQ(let_go.call_count(), 2u);
    EXPECT_EQ(let_go.last_call().arg(0), kPlayer);
    const auto& t = take.last_call();
    // The takeover gets the player, the pad and the pad's own height, 200.0, passed as the bits of
    // a float.
    EXPECT_EQ((std::vector<uint32_t>{t.arg(0), t.arg(1), t.arg(2), t.arg(3)}),
              (std::vector<uint32_t>{kPlayer, kPad, std::bit_cast<uint32_t>(200.0f), 0u}));
}

TEST_P(TransferPadTest, TheStepWindowSquashesAndTheRisingSoundRepeats) {
    init();
    // A fall of zero keeps the pad's vertical speed out of the results, so the player's values
    // alone decide each row.
    replace<float_sum_capped>("fall").returns_f(0.0f);
    struct Row {
        float step, vy, before;
        bool squashes, sounds;
    };
    // Both ends of the window count as inside: -1.0 and 2.0 squash, 2.5 and -1.5 do not. Outside
    // it, the sound needs a velocity above zero now and one of zero or less before. So 1.0 after
    // -2.0 sounds, while 1.0 after 0.5 does not, which gives one sound for each change of
    // direction.
    const Row rows[] = {{-1.0f, 0.0f, 0.0f, true, false}, {2.0f, 0.0f, 0.0f, true, false},
                        {2.5f, 1.0f, 0.0f, false, true},  {-1.5f, 1.0f, -2.0f, false, true},
                        {3.0f, 1.0f, 0.5f, false, false}, {3.0f, -1.0f, 0.0f, false, false}};
    for (const Row& row : rows) {
        set_state(Data::kWatching);
        record<GameObject>(kPlayer)
            .set(GameObject::velocity_step, 1, row.step)
            .set(GameObject::velocity, 1, row.vy)
            .set(GameObject::saved_velocity, 1, row.before);
        const size_t sounds = sound->call_count();
        caller.call(transfer_pad_state_watch, kPad);
        EXPECT_EQ(get(kPad, GameObject::sub_state), row.squashes ? Data::kSquashFlag : Data::kWatching) << row.step;
        EXPECT_EQ(sound->call_count() - sounds, row.sounds ? 1u : 0u) << row.step;
    }
    EXPECT_EQ(sound->last_call().arg(0), 502u);
    // The second argument is the value the pan fake returned, so the sound is requested with the
    // panned arguments.
    EXPECT_EQ(sound->last_call().arg(1), 0x800F95B0u);
    // The player is looked up on each run of the watch state, and a result of 0 must leave the pad
    // watching without touching player fields.
    finder->returns(0);
    set_state(Data::kWatching);
    caller.call(transfer_pad_state_watch, kPad);
    EXPECT_EQ(get(kPad, GameObject::sub_state), Data::kWatching) << "no player, nothing";
}

TEST_P(TransferPadTest, TheSquashKeepsTheAreaAndActsOnceAsTheCountDropsToOne) {
    init();
    FakeFunction& dispatch = replace<view_routine_dispatch>("handler");
    replace<float_sum_capped>("fall").returns_f(0.0f);
    set_state(Data::kSquashFlag);
    // The watch state is bypassed here, so the first movement has to be set up by hand after the
    // state is set and before the first frame runs.
    caller.call(transfer_pad_squash_start, kPad, kWork);
    float highest = 0.0f;
    int frames = 0, acted = -1, one = -1;
    // The limit of 100 frames turns a squash that never finishes into a failed check instead of an
    // endless loop.
    while (get(kPad, GameObject::sub_state) == Data::kSquashFlag && frames < 100) {
        caller.call(transfer_pad_state_squash, kPad);
        frames++;
        highest = std::max(highest, scale());
        // Height is the reciprocal of width, so 2.0 wide goes with 0.5 tall. The pivot moves with
        // it to make up for the changed height: at width 2.0 it is (0.5 - 1) x 8 = -4, at width
        // 0.5 it is (2 - 1) x 8 = 8.
        EXPECT_FLOAT_EQ(scale() * get(kPad, GameObject::local_scale[1]), 1.0f);
        EXPECT_FLOAT_EQ(get(kPad, GameObject::pivot[1]), (1.0f / scale() - 1.0f) * 8.0f);
        if (acted < 0 && !effects.empty()) acted = frames;
        // Both frame numbers are recorded once, on first sight. Comparing them shows that the
        // effect belongs to the frame in which the count falls to 1 and not to a later frame spent
        // at that count.
        if (one < 0 && get(kWork, Work::phases_left) == 1) one = frames;
    }
    EXPECT_EQ(highest, 2.0f) << "the first movement's target";
    EXPECT_EQ(effects.size(), 1u);
    EXPECT_EQ(acted, one) << "the effect as the count reached 1";
    // The total depends on every speed, target and hold in SetUp and on the shrink factor, so it
    // has to be worked out again when any of them changes.
    EXPECT_EQ(frames, 22);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(get(kPad, GameObject::sub_state), Data::kResting);
    // The finish sets this byte in the player's work, and the same byte, already set, holds a
    // finish back in the next test.
    EXPECT_EQ(mem().read<uint8_t>(kPlayerWork + 0x1B4), 1);
    ASSERT_EQ(dispatch.call_count(), 1u);
    EXPECT_EQ(dispatch.last_call().arg(0), 3u) << "the descriptor's handler";
    // The effect over the pad at its scale then (0.5 by 2), rising.
    EXPECT_EQ(effects[0], (std::vector<float>{0.0f, 100.0f, 180.0f, 34.0f, 0.5f, 2.0f, 0.0f, -3.0f, 0.0f, 0.75f}));
}

TEST_P(TransferPadTest, AFlaggedPlayerKeepsTheFinishWaitingAndAnEmptySlotIsPassedOver) {
    init();
    FakeFunction& dispatch = replace<view_routine_dispatch>("handler");
    replace<float_sum_capped>("fall").returns_f(0.0f);
    // A vacated slot holds a different marker from one that was never filled. It must be
    // recognised too, because calling it as an address would leave the fakes.
    mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, ObjList::kVacated);
    mem().write<uint8_t>(kPlayerWork + 0x1B4, 1);
    set_state(Data::kSquashFlag);
    caller.call(transfer_pad_squash_start, kPad, kWork);
    // Forty frames are well past the 22 a full squash takes with these values, so the pad is held
    // by the player's flag alone. One further frame after the flag is cleared is enough to finish.
    for (int i = 0; i < 40; i++) caller.call(transfer_pad_state_squash, kPad);
    EXPECT_EQ(get(kPad, GameObject::sub_state), Data::kSquashFlag) << "the test repeats every frame";
    EXPECT_EQ(dispatch.call_count(), 0u);
    EXPECT_TRUE(effects.empty());
    mem().write<uint8_t>(kPlayerWork + 0x1B4, 0);
    caller.call(transfer_pad_state_squash, kPad);
    EXPECT_EQ(get(kPad, GameObject::sub_state), Data::kResting);
}

TEST_P(TransferPadTest, TheHandOverPlacesAnUnlistedPlayerAndPassesOverAListedOne) {
    init();
    replace<float_sum_capped>("fall").returns_f(0.0f);
    replace<object_kind_value>("height").returns(16);
    FakeFunction& detach = replace<object_detached_add>("detached").returns(1);
    FakeFunction& where = replace<object_world_position>("world position");
    FakeFunction& restore = replace<player_linked_objects_restore>("restore");
    put(kPad, GameObject::local_scale[1], 0.5f);
    struct Row {
        uint8_t list_state;
        float pad_z, depth;
        bool handed;
    };
    // A pad at depth 30 is short of the threshold of 50 and sends the player to 80. At exactly 50
    // it counts as past the threshold and sends him to 20. The listed player in the first row
    // keeps depth 0 and stays recorded as arriving, so the hand-over can be tried again later.
    for (const Row& row :
         {Row{GameObject::kListCurrent, 30.0f, 0.0f, false}, Row{GameObject::kListNone, 30.0f, 80.0f, true},
          Row{GameObject::kListNone, 50.0f, 20.0f, true}}) {
        put(kPlayer, GameObject::list_state, row.list_state);
        // Depth, the arriving field and the hidden flag are set again for each row, since a
        // completed hand-over changes all three.
        put(kPlayer, GameObject::local_pos[2], 0.0f);
        put(kPad, GameObject::world_pos[2], row.pad_z);
        put(kWork, Work::arriving, kPlayer);
        put(kPlayer, GameObject::hidden, 1);
        const size_t sounds = sound->call_count(), detaches = detach.call_count();
        caller.call(transfer_pad_hand_over, kPad, kPlayer);
        EXPECT_EQ(detach.call_count() - detaches, row.handed ? 1u : 0u);
        EXPECT_EQ(sound->call_count() - sounds, row.handed ? 1u : 0u);
        EXPECT_EQ(get(kWork, Work::arriving), row.handed ? 0u : kPlayer);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[2]), row.depth);
        if (!row.handed) continue;
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 100.0f);
        // The height of 16 at the pad's vertical scale of 0.5 is 8, and half of that is 4, so 200
        // becomes 196. A smaller y is higher up.
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), 196.0f) << "half the height at the pad's scale above";
        EXPECT_EQ(get(kPlayer, GameObject::hidden), 0);
        EXPECT_EQ(get(kPlayer, GameObject::motion_routine), game::address_of<motion_standard>());
        EXPECT_EQ(sound->last_call().arg(0), 508u);
        EXPECT_EQ(sound->last_call().arg(1), 0u);
        // The world position is worked out anew for the player, since his local position has just
        // been replaced.
        EXPECT_EQ(where.last_call().arg(0), GameObject::world_pos.at(kPlayer));
        EXPECT_EQ(restore.last_call().arg(0), kPlayer);
    }
}

TEST_P(TransferPadTest, TheWorkReleaseTakesTheQueuedObjectsStillInAListAndTheMesh) {
    constexpr uint32_t kQueued = 0x80380000, kRemoval = 0x807E2000;
    std::vector<uint32_t> removed;
    fake(kRemoval, "removal").does([&](uint8_t*, zadove_context* ctx) {
        removed.push_back(static_cast<uint32_t>(ctx->r4));
    });
    FakeFunction& free_mesh = replace<grid_mesh_free_if_set>("free mesh");
    // The work is built by hand without init, and the zeros are needed because the release
    // recognises an unused queue slot by a null pointer.
    for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
    // Slots 0 and 2 empty; 1 and 3 main records, 4 a pool element; 5 beyond the count.
    const uint32_t owners[6] = {0, 0, 0, 0, 3, 0};
    const bool filled[6] = {false, true, false, true, true, true};
    for (uint32_t i = 0; i < 6; i++) {
        const uint32_t q = kQueued + 0x400 * i;
        make<GameObject>(q)
            .set(GameObject::owner, static_cast<uint8_t>(owners[i]))
            .set(GameObject::removal_routine, kRemoval);
        if (filled[i]) mem().write<uint32_t>(kWork + Work::kQueue + 4 * i, q);
    }
    // The count is of filled slots, not of slots to visit. The walk meets entries 1, 3 and 4,
    // which makes three, and stops before 5. Stopping after the first three slots would miss entry
    // 3.
    put(kWork, Work::queued, int16_t{3});
    put(kWork, Work::mesh, 0x80390000u);
    caller.call(transfer_pad_work_release, kWork);
    // Entry 4 uses up one of the count but is not removed, because its owner is not 0. Entry 5 has
    // owner 0 and would have appeared here had the walk gone on.
    EXPECT_EQ(removed, (std::vector<uint32_t>{kQueued + 0x400, kQueued + 0xC00}));
    ASSERT_EQ(free_mesh.call_count(), 1u);
    EXPECT_EQ(free_mesh.last_call().arg(0), 0x80390000u);
}

// Every test runs at both addresses. A pointer in the overlay that was not adjusted on loading
// would still work at kLink and would show up only at the second address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TransferPadTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
