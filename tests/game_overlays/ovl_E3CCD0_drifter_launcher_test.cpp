// The drifter launcher, its drifters and their parts at the overlay's link
// address and elsewhere, on a synthetic data block: the entry's kinds, the
// part creators (refusing the "no instance" number), the inits and their
// failures, the sequences, the part poses, fire control and the launch,
// the drifter's steering, drag and probes, the engine sound, the contacts
// and the effects (skipped while their service slots are empty).
#include <cmath>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/drifter_launcher.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::DrifterLauncherOverlay;
using LW = game::DrifterLauncherWork;
using DW = game::FiredDrifterWork;
using Entry = game::DrifterPartEntry;

// kLink is also one of the two bases in the parameter list at the end. Whatever lies inside the
// overlay is reached as base plus an offset, so an expectation that names an overlay address
// outright would hold at one base and break at the other.
constexpr uint32_t kRom = 0xE3CCD0, kLink = 0x80735A60;
// The blocks are spaced so that the records laid out from them do not overlap. Four parts of 0x300
// bytes end at 0x80302C00, below kGfx, and the graphics blocks at kGfx run up to the drifter's at
// +0x280, below kDrifter.
constexpr uint32_t kLauncher = 0x80300000, kLauncherWork = 0x80301000, kParts = 0x80302000, kGfx = 0x80304000;
constexpr uint32_t kDrifter = 0x80306000, kPlayer = 0x80308000, kRegistry = 0x80309000, kSlots = 0x80309100;
constexpr uint32_t kProbeSet = 0x8030A000, kHeader = 0x8030A100, kEntries = 0x8030A200;
// kPan is compared as a returned value, while kRoutine is the start of a range of made-up code
// addresses. Tests add small numbers to kRoutine so that the stored routine pointer tells which
// table word it was read from.
constexpr uint32_t kNewDrifter = 0x8030C000, kPan = 0x80310000, kRoutine = 0x807E0000;
// The drifter's work address is computed from its object's address, whereas the launcher's work is
// a separate block. Moving kDrifter therefore moves the drifter's work with it.
constexpr uint32_t kDrifterWork = GameObject::inline_work.at(kDrifter);

// Parts stand 0x300 apart. The launcher owns indices 0 to 3, and the drifter's two slots point at
// indices 0 and 1 of the same objects, so a test that poses both would see one overwrite the
// other.
uint32_t part(uint32_t i) { return kParts + 0x300 * i; }
// Angles are in degrees, as the overlay passes them to the sine and cosine routines that these
// stand in for.
float deg_sin(float a) { return std::sin(a * 3.14159265f / 180.0f); }
float deg_cos(float a) { return std::cos(a * 3.14159265f / 180.0f); }

// The test parameter is the address the overlay is loaded at, so every TEST_P here runs once per
// base. The fixture builds the linked records and replaces the engine calls; the tests then change
// the return values through the FakeFunction pointers.
class DrifterLauncherTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        // Loading comes before the rest because the helpers write to base plus offset. A fatal
        // failure here ends SetUp, and the test framework then skips the test body, so the null
        // FakeFunction pointers are not used.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t o : {kLauncher, kDrifter, kPlayer, kNewDrifter}) make<GameObject>(o);
        for (uint32_t i = 0; i < 4; i++) {
            // The graphics blocks are 0x80 apart, so part(2) has its block at kGfx + 0x100.
            // PartInitsShowTheirDataAndPose relies on that number.
            make<GameObject>(part(i)).set(GameObject::gfx, kGfx + 0x80 * i);
            LW::parts.set(rdram(), kLauncherWork, i, part(i));
        }
        put(kLauncher, GameObject::work, kLauncherWork);
        put(kLauncher, GameObject::gfx, kGfx + 0x200);
        put(kDrifter, GameObject::work, kDrifterWork);
        put(kDrifter, GameObject::probe_set, kProbeSet);
        put(kDrifter, GameObject::gfx, kGfx + 0x280);
        // The drifter's slots reuse the launcher's first two parts, which keeps the setup small
        // but ties the two owners together.
        for (uint32_t i = 0; i < 2; i++) DW::parts.set(rdram(), kDrifterWork, i, part(i));
        put(kPlayer, GameObject::kind_code, D::kPlayerKind);
        // The probes are reached in three hops: object to probe set, set to header, header to
        // entries. The count of 4 is the limit the probe check must respect, and one test lowers
        // it to 1 and 0.
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::count, 4u).set(ProbeHeader::entries, kEntries);
        for (uint32_t i = 0; i < 4; i++) make<ProbeEntry>(kEntries + ProbeEntry::kSize * i);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // With all slots zero, effect services are absent until a test calls service(). Tests that
        // do not mention effects thereby also run the path where an effect is skipped.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);

        work = &replace<object_work_alloc>("work").returns(kLauncherWork);
        // 0x211 fits in the low ten bits, where the instance number lives. The creators put it in
        // the object id as 0x2000 | 0x211 = 0x2211.
        instance = &replace<kind_free_instance_number>("instance").returns(0x211);
        create = &replace<object_create>("create").returns(part(0));
        attach = &replace<object_child_attach>("attach");
        destroy = &replace<object_destroy>("destroy");
        release = &replace<object_tree_release>("release");
        player = &replace<player_find>("player").returns(kPlayer);
        pan = &replace<sound_args_pan>("pan").returns(kPan);
        // The two pan routines return different values, so a sound call's argument shows which of
        // them supplied the pan.
        pan_x = &replace<sound_args_pan_x>("pan x").returns(kPan + 8);
        sound = &replace<sound_request_effect>("sound");
        // The argument arrives in f12 and the result goes back in f0, as the calling convention
        // has it for a single float.
        replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = deg_sin(ctx->f12.fl); });
        replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = deg_cos(ctx->f12.fl); });
    }
    // Offsets are relative to the load address. The tests supply the overlay's constants this way,
    // so expected numbers follow from values visible in the test and not from the game's data.
    void data_f(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    void data_w(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    // Fills one registry slot and puts a recording function behind it. The address depends on the
    // slot number, 0x100 apart, so two services in one test stay distinct.
    FakeFunction& service(uint32_t slot, const char* name) {
        mem().write<uint32_t>(kSlots + 4 * slot, kRoutine + 0x100 * slot);
        return fake(kRoutine + 0x100 * slot, name);
    }
    // The overlay's entry sits at its base and takes a pointer to a halfword with the kind. It
    // returns the address of that kind's init routine, or 0 for a kind it does not handle, so the
    // result can be called directly.
    uint32_t run_entry(uint16_t kind) {
        mem().write<uint16_t>(0x80320000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80320000u));
    }
    // A part entry of a frame record.
    void entry(uint32_t frame, uint32_t i, float x, float y, float sx, float sy, float angle, int32_t flip,
               int32_t slot, int32_t pose) {
        // An entry takes 32 bytes, eight words. That is why a launcher frame of four entries is
        // 128 bytes and a drifter frame of two entries is 64.
        const uint32_t e = base + frame + Entry::kSize * i;
        mem().write<float>(e + 0x0, x);
        mem().write<float>(e + 0x4, y);
        mem().write<float>(e + 0x8, sx);
        mem().write<float>(e + 0xC, sy);
        mem().write<float>(e + 0x10, angle);
        // The flip is combined with the owner's facing by exclusive or, so 1 reverses the part
        // whichever way its owner faces.
        mem().write<int32_t>(e + 0x14, flip);
        // The slot picks the part that receives this entry, so the order of entries in a frame is
        // independent of the order of parts in the work record.
        mem().write<int32_t>(e + 0x18, slot);
        // A negative pose hides the part; zero or above is the frame id to show.
        mem().write<int32_t>(e + 0x1C, pose);
    }
    uint32_t base = 0;
    FakeFunction *work = nullptr, *instance = nullptr, *create = nullptr, *attach = nullptr, *destroy = nullptr,
                 *release = nullptr, *player = nullptr, *pan = nullptr, *pan_x = nullptr, *sound = nullptr;
};

TEST_P(DrifterLauncherTest, EntryAnswersTheSevenKindsAndNothingElse) {
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    // The kinds on either side of the range, 0x4627 and 0x462F, must give 0. They catch a bounds
    // check that is off by one at either end.
    for (const Case c : {Case{0x4627, 0}, Case{0x4628, game::address_of<drifter_launcher_init>()},
                         Case{0x4629, game::address_of<drifter_launcher_arm_init>()},
                         Case{0x462A, game::address_of<drifter_launcher_drifter_init>()},
                         Case{0x462B, game::address_of<drifter_launcher_head_init>()},
                         Case{0x462C, game::address_of<drifter_launcher_tail_init>()},
                         Case{0x462D, game::address_of<drifter_launcher_fin_init>()},
                         Case{0x462E, game::address_of<drifter_launcher_drifter_tail_init>()}, Case{0x462F, 0}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(run_entry(c.kind), c.init);
    }
    // Two results are also pinned as plain offsets from the base, so the check does not rest on
    // address_of alone. The offsets are the same at both load addresses.
    EXPECT_EQ(run_entry(0x4628) - base, 0x254Cu);
    EXPECT_EQ(run_entry(0x462C) - base, 0x2FCu);
}

// A half width of zero or less returns the centre without drawing, which leaves the random
// sequence where it was. With a draw of 0.75, centre 5 and half width 2 the result is 5 + (2 *
// 0.75 - 1) * 2 = 6.
TEST_P(DrifterLauncherTest, RandomSpreadDrawsOnlyForAPositiveHalfWidth) {
    FakeFunction& random =
        replace<random_unit_next>("random").does([](uint8_t*, zadove_context* ctx) { ctx->f0.d = 0.75; });
    struct Case {
        float centre, half, value;
        size_t draws;
    };
    for (const Case c : {Case{5.0f, 0.0f, 5.0f, 0}, Case{5.0f, -1.0f, 5.0f, 0}, Case{5.0f, 2.0f, 6.0f, 1}}) {
        SCOPED_TRACE(c.half);
        // Call counts run on through the whole test, so each case compares against the count taken
        // just before it.
        const size_t before = random.call_count();
        EXPECT_FLOAT_EQ(caller.call_f(drifter_launcher_random_spread, c.centre, c.half), c.value);
        EXPECT_EQ(random.call_count() - before, c.draws);
    }
}

// The creators share one pattern: ask for an instance number, create the object, write the number
// into its id, attach it to the parent. The first two steps can each fail, and either failure must
// return 0 with nothing attached.
TEST_P(DrifterLauncherTest, PartCreatorsNumberAndHangTheirPartAndRefuseWithoutANumber) {
    struct Creator {
        zadove_func_ptr fn;
        uint16_t kind;
        uint8_t attach_mode;
    };
    // The launcher's parts leave attach_mode at 0 and the drifter's two set it to 3. The parent is
    // simply the object passed in, so the launcher can serve as parent for all five.
    const Creator creators[] = {{drifter_launcher_make_head, D::kHeadKind, 0},
                                {drifter_launcher_make_arm, D::kArmKind, 0},
                                {drifter_launcher_make_tail, D::kTailKind, 0},
                                {drifter_launcher_make_fin, D::kDrifterFinKind, 3},
                                {drifter_launcher_make_drifter_tail, D::kDrifterTailKind, 3}};
    for (const Creator& c : creators) {
        SCOPED_TRACE(c.kind);
        // Set again in each round because the previous round ended with the refusing number 1023.
        instance->returns(0x211);
        create->returns(part(1));
        // All the low bits are set beforehand to show which the creator replaces: 0x1FFF without
        // its low ten bits is 0x1C00, and 0x1C00 | 0x211 = 0x1E11.
        put(part(1), GameObject::id_low, uint16_t{0x1FFF});
        put(part(1), GameObject::attach_mode, uint8_t{0});
        const size_t attached = attach->call_count(), created = create->call_count();
        EXPECT_EQ(call_u32(c.fn, kLauncher), part(1));
        EXPECT_EQ(instance->last_call().arg(0), c.kind);
        EXPECT_EQ(create->last_call().arg(0), uint32_t{c.kind} << 16 | 0x2211u);
        EXPECT_EQ(get(part(1), GameObject::id_low), 0x1E11) << "class bits kept, the instance written";
        EXPECT_EQ(attach->last_call().arg(0), kLauncher);
        EXPECT_EQ(attach->last_call().arg(1), part(1));
        EXPECT_EQ(get(part(1), GameObject::attach_mode), c.attach_mode);
        // A creation that returns 0 must not be attached. The create call itself still counts,
        // which makes it the second of the two expected below.
        create->returns(0);
        EXPECT_EQ(call_u32(c.fn, kLauncher), 0u);
        // 1023 is ten one bits and means that no number was free. The creator has to stop before
        // object_create, otherwise several objects could end up sharing that number.
        instance->returns(1023);
        EXPECT_EQ(call_u32(c.fn, kLauncher), 0u);
        EXPECT_EQ(create->call_count() - created, 2u) << "nothing made under the no-instance number";
        EXPECT_EQ(attach->call_count() - attached, 1u);
    }
    // The launched drifter is queued, not hung on anything.
    FakeFunction& pending = replace<object_pending_add>("pending");
    // A number different from the one used above shows that the id is built anew: 0x462A as the
    // kind and 0x2000 | 0x212 = 0x2212 below it.
    instance->returns(0x212);
    create->returns(kNewDrifter);
    const uint32_t at = 0x80320100;
    mem().write<float>(at, 1.0f);
    mem().write<float>(at + 4, 2.0f);
    mem().write<float>(at + 8, 3.0f);
    const size_t attached = attach->call_count();
    EXPECT_EQ(call_u32(drifter_launcher_spawn_drifter, at), kNewDrifter);
    EXPECT_EQ(create->last_call().arg(0), 0x462A2212u);
    // 0x40000000 is the bit pattern of 2.0f, the y coordinate stored at at + 4. The float travels
    // in an integer register, so it is compared as raw bits.
    EXPECT_EQ(create->last_call().arg(2), 0x40000000u);
    EXPECT_EQ(pending.last_call().arg(0), kNewDrifter);
    // A spawned drifter moves on its own, so it goes to the pending list and the attach count must
    // not change.
    EXPECT_EQ(attach->call_count(), attached);
    instance->returns(1023);
    EXPECT_EQ(call_u32(drifter_launcher_spawn_drifter, at), 0u);
    EXPECT_EQ(pending.call_count(), 1u);
}

// Each init is run with everything available, without work memory, and with its last part failing.
// A failed init has to clean up and leave the object's state routine alone.
TEST_P(DrifterLauncherTest, InitsSetUpOrGiveUpWithoutWorkOrParts) {
    // Each table word gets its own value, so the routine found in the object gives away the index
    // it came from. Launcher rows are two words wide and drifter rows three, so mode 1 starts at
    // word 2 and word 3.
    for (uint32_t i = 0; i < 4; i++) data_w(D::kLauncherStates + 4 * i, kRoutine + i);
    for (uint32_t i = 0; i < 6; i++) data_w(D::kDrifterStates + 4 * i, kRoutine + 0x10 + i);
    data_w(D::kLauncherMotions, 0x80320200);
    data_w(D::kDrifterMotions, 0x80320300);
    data_f(D::kPartScale, 0.5f);
    FakeFunction& motion = replace<object_motion_params_load>("motion");
    struct Case {
        bool drifter;
        uint32_t work;
        uint32_t fail_at;  // creation that fails (0: none)
        bool ok;
    };
    // The failing creation is the last one for each kind, the fourth for the launcher and the
    // second for the drifter, so parts made earlier already exist when the init gives up.
    for (const Case c :
         {Case{false, kLauncherWork, 0, true}, Case{false, 0, 0, false}, Case{false, kLauncherWork, 4, false},
          Case{true, kDrifterWork, 0, true}, Case{true, 0, 0, false}, Case{true, kDrifterWork, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.drifter << " " << c.work << " " << c.fail_at);
        const uint32_t o = c.drifter ? kDrifter : kLauncher;
        work->returns(c.work);
        uint32_t n = 0;
        // n counts creations from 1, so a fail_at of 0 never matches. Successful calls hand out
        // part(1), part(2), part(3) and then part(0), since 4 % 4 is 0; the check on slot 3 below
        // depends on that wrap.
        create->does([&, c](uint8_t*, zadove_context* ctx) { ctx->r2 = ++n == c.fail_at ? 0 : part(n % 4); });
        instance->returns(0x211);
        // A recognisable value that a failed init must leave in place, which shows that it gave up
        // before setting any state.
        put(o, GameObject::state_routine, 0x80001234u);
        const size_t destroyed = destroy->call_count(), released = release->call_count();
        caller.call_addr(run_entry(c.drifter ? D::kDrifterKind : D::kLauncherKind), o);
        if (!c.ok) {
            // The two kinds give up differently: the launcher is destroyed, the drifter goes
            // through the tree release. Calling the wrong one would pass a plain failure check, so
            // both counts are compared.
            EXPECT_EQ(destroy->call_count() - destroyed, c.drifter ? 0u : 1u);
            EXPECT_EQ(release->call_count() - released, c.drifter ? 1u : 0u);
            EXPECT_EQ(get(o, GameObject::state_routine), 0x80001234u);
            continue;
        }
        EXPECT_EQ(destroy->call_count(), destroyed);
        EXPECT_EQ(release->call_count(), released);
        EXPECT_EQ(get(o, GameObject::hidden), 1);
        EXPECT_EQ(get(o, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(o, GameObject::mode), 1);
        EXPECT_EQ(get(o, GameObject::sub_state), 0);
        EXPECT_EQ(get(o, GameObject::motion_index), 0);
        // The motion parameters come from the address held in the first word of the motion table,
        // not from the table itself.
        EXPECT_EQ(motion.last_call().arg(1), c.drifter ? 0x80320300u : 0x80320200u);
        if (c.drifter) {
            EXPECT_EQ(get(o, GameObject::state_routine), kRoutine + 0x13) << "row 1 of three words";
            // This is the number of frames a new drifter stays hidden. Its start state counts it
            // down before showing the parts.
            EXPECT_EQ(get(o, GameObject::kind_word), 3);
            EXPECT_FLOAT_EQ(get(kDrifterWork, DW::part_scale), 0.5f);
            // The drifter's two contact routines go into its probe header, one for the breaker
            // kind and one for the player. The contact test calls both directly.
            EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a),
                      game::address_of<drifter_launcher_drifter_touch_breaker>());
            EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine),
                      game::address_of<drifter_launcher_drifter_touch_player>());
        } else {
            EXPECT_EQ(get(o, GameObject::state_routine), kRoutine + 2) << "row 1 of two words";
            // 10 stands for no sound column. The engine sound routine takes it as the signal to
            // ask for a free one.
            EXPECT_EQ(get(o, GameObject::sound_column), 10);
            EXPECT_EQ(get(o, GameObject::removal_routine), game::address_of<drifter_launcher_remove>());
            std::vector<uint16_t> kinds;
            for (const auto& call : instance->calls()) kinds.push_back(static_cast<uint16_t>(call.arg(0)));
            // Reading the last four requests keeps the check independent of where this case stands
            // in the list. The order matters because parts are stored in slots in the order they
            // are made: head, two arms, tail.
            EXPECT_EQ(std::vector<uint16_t>(kinds.end() - 4, kinds.end()),
                      (std::vector<uint16_t>{D::kHeadKind, D::kArmKind, D::kArmKind, D::kTailKind}));
            EXPECT_EQ(LW::parts.get(rdram(), kLauncherWork, 3), part(0));
            EXPECT_EQ(get(kLauncherWork, LW::turn_rate), 0.0f);
        }
    }
}

// Parts of the launcher start visible with a pose of their own. Parts of the drifter start hidden
// with pose 0, because the drifter reveals them itself once its waiting time is over.
TEST_P(DrifterLauncherTest, PartInitsShowTheirDataAndPose) {
    struct Case {
        uint16_t kind;
        uint32_t graphics, states;
        uint8_t hidden;
        uint16_t pose;
    };
    for (const Case c : {Case{D::kHeadKind, D::kHeadGraphics, D::kHeadStates, 0, 2},
                         Case{D::kArmKind, D::kArmGraphics, D::kArmStates, 0, 3},
                         Case{D::kTailKind, D::kTailGraphics, D::kTailStates, 0, 0},
                         Case{D::kDrifterFinKind, D::kFinGraphics, D::kFinStates, 1, 0},
                         Case{D::kDrifterTailKind, D::kDrifterTailGraphics, D::kDrifterTailStates, 1, 0}}) {
        SCOPED_TRACE(c.kind);
        // These state tables have one routine per mode, so mode 1 is the second word. Adding the
        // kind to kRoutine makes the expected pointer unique to each case.
        data_w(c.states + 4, kRoutine + c.kind);
        // Both fields start with values the init must replace. Without them, an init that wrote
        // neither could still pass for the cases that expect 0.
        record<GameObject>(part(2)).set(GameObject::motion_routine, 1u).set(GameObject::hidden, uint8_t{7});
        caller.call_addr(run_entry(c.kind), part(2));
        EXPECT_EQ(get(kGfx + 0x100, ObjGfx::frame_flags), base + c.graphics);
        EXPECT_EQ(get(part(2), GameObject::motion_routine), 0u);
        EXPECT_EQ(get(part(2), GameObject::hidden), c.hidden);
        EXPECT_EQ(get(part(2), GameObject::frame_id), c.pose);
        EXPECT_EQ(get(part(2), GameObject::mode), 1);
        EXPECT_EQ(get(part(2), GameObject::state_routine), kRoutine + c.kind);
    }
}

// A sequence table has eight bytes per step: a frame number and how many ticks to show it. The
// routine advances ticks and step, then stores the address of the frame record that the pose
// routines read.
TEST_P(DrifterLauncherTest, SequencesShowTheirStepsAndWrapAtTheLast) {
    struct Seq {
        zadove_func_ptr fn;
        uint32_t o, w, table, steps, frames, size;
        game::Field<int32_t> step, ticks;
        game::Field<uint32_t> frame;
    };
    const Seq seqs[] = {{drifter_launcher_drifter_sequence, kDrifter, kDrifterWork, D::kDrifterSequence, 25,
                         D::kDrifterFrames, 64, DW::step, DW::ticks, DW::frame},
                        {drifter_launcher_swim_sequence, kLauncher, kLauncherWork, D::kSequenceA, 16,
                         D::kLauncherFrames, 128, LW::step, LW::ticks, LW::frame},
                        {drifter_launcher_turn_sequence, kLauncher, kLauncherWork, D::kSequenceB, 6, D::kLauncherFrames,
                         128, LW::step, LW::ticks, LW::frame}};
    for (const Seq& s : seqs) {
        SCOPED_TRACE(s.steps);
        for (uint32_t i = 0; i < s.steps; i++) {
            // Frame numbers are one above the step index, so a routine that used the step in place
            // of the frame number would produce an address one record too low.
            data_w(s.table + 8 * i, i + 1);  // frame number
            data_w(s.table + 8 * i + 4, 2);  // frames shown
        }
        // Starting on the last step puts the wrap two calls away, as each step lasts two ticks.
        put(s.w, s.step, static_cast<int32_t>(s.steps - 1));
        put(s.w, s.ticks, 0);
        caller.call(s.fn, s.o);
        EXPECT_EQ(get(s.w, s.step), static_cast<int32_t>(s.steps - 1));
        EXPECT_EQ(get(s.w, s.ticks), 1);
        // On the first call the step stays and its frame is shown. For the drifter, step 24 holds
        // frame number 25, so the record lies 25 * 64 = 1600 bytes into the frames.
        EXPECT_EQ(get(s.w, s.frame), base + s.frames + s.steps * s.size);
        caller.call(s.fn, s.o);
        // The second call reaches the tick limit, goes back to step 0 and already shows that
        // step's frame, number 1. No call passes with the old frame still in place.
        EXPECT_EQ(get(s.w, s.step), 0) << "wrapped";
        EXPECT_EQ(get(s.w, s.ticks), 0);
        EXPECT_EQ(get(s.w, s.frame), base + s.frames + s.size);
    }
}

TEST_P(DrifterLauncherTest, LauncherPosesItsPartsTurnedAndMirroredWithItsFacing) {
    const uint32_t frame = D::kLauncherFrames + 128;
    // The slots are 3, 0, 1 and 2 for entries 0 to 3, so no entry lands in the slot of its own
    // index. Any mix-up of the two numbers shows up.
    entry(frame, 0, 10.0f, 4.0f, 2.0f, 3.0f, 30.0f, 0, 3, 5);
    entry(frame, 1, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1, 0, -1);
    entry(frame, 2, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, 1, 0);
    entry(frame, 3, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, 2, 0);
    // Depth is looked up by entry, not by slot: part(3) is expected at 0.25, the value of entry 0,
    // where the slot number would give 1.0.
    for (uint32_t i = 0; i < 4; i++) data_f(D::kLauncherPartZ + 4 * i, 0.25f * (i + 1));
    put(kLauncherWork, LW::frame, base + frame);
    // The offsets turn by the sine and cosine kept in the work record, not by local_rot, which is
    // 20 here while the stored pair describes 90 degrees. Whatever changes the heading must keep
    // the pair up to date.
    put(kLauncherWork, LW::cosine, 0.0f);  // heading 90: the offsets turn a quarter
    put(kLauncherWork, LW::sine, 1.0f);
    record<GameObject>(kLauncher).set(GameObject::local_scale, {2.0f, 0.5f}).set(GameObject::local_rot, 2, 20.0f);
    struct Case {
        int32_t facing;
        float x, y, angle;
    };
    // The offset is scaled first: (10, 4) by (2, 0.5) is (20, 2). A quarter turn makes it (-2,
    // 20), and the angle is 20 + 30 = 50. Facing 1 negates x before the turn, giving (-2, -20),
    // and subtracts the part's angle: 20 - 30 = -10.
    for (const Case c : {Case{0, -2.0f, 20.0f, 50.0f}, Case{1, -2.0f, -20.0f, -10.0f}}) {
        SCOPED_TRACE(c.facing);
        put(kLauncher, GameObject::pose, c.facing);
        caller.call(drifter_launcher_pose_parts, kLauncher);
        const uint32_t p = part(3);  // slot 3 takes entry 0
        EXPECT_FLOAT_EQ(get(p, GameObject::local_pos[0]), c.x);
        EXPECT_FLOAT_EQ(get(p, GameObject::local_pos[1]), c.y);
        EXPECT_FLOAT_EQ(get(p, GameObject::local_pos[2]), 0.25f);
        EXPECT_FLOAT_EQ(get(p, GameObject::local_scale[0]), 4.0f);
        EXPECT_FLOAT_EQ(get(p, GameObject::local_scale[1]), 1.5f);
        EXPECT_FLOAT_EQ(get(p, GameObject::local_rot[2]), c.angle);
        EXPECT_EQ(get(p, GameObject::frame_id), 5);
        EXPECT_EQ(get(p, GameObject::hidden), 0);
        EXPECT_EQ(get(p, GameObject::pose), c.facing);
        EXPECT_EQ(get(part(0), GameObject::hidden), 1) << "a negative pose hides the part";
        // The negative pose must not be stored as a frame id; the field is still 0. The facing of
        // a hidden part is updated all the same.
        EXPECT_EQ(get(part(0), GameObject::frame_id), 0);
        EXPECT_EQ(get(part(0), GameObject::pose), c.facing ^ 1) << "flipped";
    }
}

// The drifter scales offsets and sizes by one factor: (10, -4) becomes (5, -2) and (2, 3) becomes
// (1, 1.5). Unlike the launcher it does not mirror them with its facing, since x stays 5 and the
// angle 45 with pose 1.
TEST_P(DrifterLauncherTest, DrifterPosesItsPartsAtItsPartScale) {
    const uint32_t frame = D::kDrifterFrames + 64 * 2;
    entry(frame, 0, 10.0f, -4.0f, 2.0f, 3.0f, 45.0f, 1, 1, 7);
    entry(frame, 1, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, 0, -3);
    data_f(D::kDrifterPartZ, 0.5f);
    put(kDrifterWork, DW::frame, base + frame);
    put(kDrifterWork, DW::part_scale, 0.5f);
    put(kDrifter, GameObject::pose, 1);
    caller.call(drifter_launcher_drifter_pose_parts, kDrifter);
    EXPECT_FLOAT_EQ(get(part(1), GameObject::local_pos[0]), 5.0f);
    EXPECT_FLOAT_EQ(get(part(1), GameObject::local_pos[1]), -2.0f);
    EXPECT_FLOAT_EQ(get(part(1), GameObject::local_pos[2]), 0.5f);
    EXPECT_FLOAT_EQ(get(part(1), GameObject::local_scale[0]), 1.0f);
    EXPECT_FLOAT_EQ(get(part(1), GameObject::local_scale[1]), 1.5f);
    EXPECT_FLOAT_EQ(get(part(1), GameObject::local_rot[2]), 45.0f);
    EXPECT_EQ(get(part(1), GameObject::frame_id), 7);
    // Facing 1 combined with flip 1 gives 0, while part(0) has no flip and keeps 1.
    EXPECT_EQ(get(part(1), GameObject::pose), 0);
    EXPECT_EQ(get(part(0), GameObject::hidden), 1);
    EXPECT_EQ(get(part(0), GameObject::pose), 1);
}

TEST_P(DrifterLauncherTest, FireControlFiresAtStepFiveOfATwentyStepCycleAndWaits300Frames) {
    // Returning 0 makes each launch end right after the spawn attempt, so no effect or sound is
    // needed and the count of attempts is all that matters.
    FakeFunction& spawn = replace<drifter_launcher_spawn_drifter>("spawn").returns(0);
    // The index table needs 21 words because the step runs up to 20 inclusive. Each word selects a
    // pair of scales, x then y, eight bytes apart.
    for (uint32_t i = 0; i <= 20; i++) data_w(D::kFireScaleIndex + 4 * i, i % 3);
    for (uint32_t i = 0; i < 3; i++) {
        data_f(D::kFireScales + 8 * i, 1.0f + i);
        data_f(D::kFireScales + 8 * i + 4, 2.0f + i);
    }
    data_f(D::kRangeCosine, 0.5f);
    // 0.9 is above the 0.5 threshold and the player is 10 away, so the range test passes whenever
    // it is made. The timing is then decided by the cycle and the wait alone.
    put(kLauncherWork, LW::player_cosine, 0.9f);
    LW::to_player.set(rdram(), kLauncherWork, 0, 10.0f);
    std::vector<int> fired;
    // 340 calls cover the whole second cycle as well, which makes the final check on firing
    // meaningful.
    for (int frame = 1; frame <= 340; frame++) {
        const size_t before = spawn.call_count();
        caller.call(drifter_launcher_fire_control, kLauncher);
        if (spawn.call_count() > before) fired.push_back(frame);
        if (frame == 7) {
            // At step 7 the index is 7 % 3 = 1, which selects the pair 2.0 and 3.0.
            EXPECT_FLOAT_EQ(get(kLauncher, GameObject::local_scale[0]), 1.0f + 7 % 3);
            EXPECT_FLOAT_EQ(get(kLauncher, GameObject::local_scale[1]), 2.0f + 7 % 3);
        }
        if (frame == 21) {
            EXPECT_EQ(get(kLauncherWork, LW::firing), 0) << "the cycle ends after step 20";
        }
    }
    // The first cycle begins on call 1 and reaches step 5 on call 5. The second begins on call 302
    // and fires on call 306, 301 calls after the first shot.
    EXPECT_EQ(fired, (std::vector<int>{5, 306})) << "the range is tested again 300 frames after a cycle starts";
    EXPECT_EQ(get(kLauncherWork, LW::firing), 0);
}

// The cosine must exceed the threshold, so exactly 0.5 fails even with the player at no distance
// at all. An offset of 160 is already out of range, and -159.9 is in, so the sign of the offset
// does not matter.
TEST_P(DrifterLauncherTest, RangeTestIsStrictOnBothSides) {
    data_f(D::kRangeCosine, 0.5f);
    struct Case {
        float cosine, dx, dy;
        int32_t in;
    };
    for (const Case c : {Case{0.6f, 100.0f, 100.0f, 1}, Case{0.5f, 0.0f, 0.0f, 0}, Case{0.6f, 160.0f, 0.0f, 0},
                         Case{0.6f, 0.0f, -159.9f, 1}}) {
        SCOPED_TRACE(testing::Message() << c.cosine << " " << c.dx << " " << c.dy);
        put(kLauncherWork, LW::player_cosine, c.cosine);
        LW::to_player.set(rdram(), kLauncherWork, 0, c.dx);
        LW::to_player.set(rdram(), kLauncherWork, 1, c.dy);
        EXPECT_EQ(call_s32(drifter_launcher_player_in_range, kLauncher), c.in);
    }
}

TEST_P(DrifterLauncherTest, LaunchSendsADrifterOutOfTheMouthWithBurstAndSound) {
    FakeFunction& spawn = replace<drifter_launcher_spawn_drifter>("spawn").returns(kNewDrifter);
    FakeFunction& effect = service(game::ServiceRegistry::kEffectSlot, "effect");
    std::vector<float> at;
    // The position is copied while the call is running, because it lives in memory the caller may
    // use again once the spawn returns.
    spawn.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t a = static_cast<uint32_t>(ctx->r4);
        at = {rd<float>(rdram, a), rd<float>(rdram, a + 4), rd<float>(rdram, a + 8)};
        ctx->r2 = kNewDrifter;
    });
    // The offsets are one x and y pair per facing: (10, 0) for facing 0 and (-10, 0) for facing 1.
    data_f(D::kLaunchOffsets, 10.0f);
    data_f(D::kLaunchOffsets + 4, 0.0f);
    data_f(D::kLaunchOffsets + 8, -10.0f);
    data_f(D::kLaunchOffsets + 12, 0.0f);
    data_f(D::kLaunchHigh, 0.001f);
    data_f(D::kLaunchLow, -0.001f);
    data_f(D::kLaunchSpeed, 3.0f);
    data_f(D::kLaunchAngle, 40.0f);
    data_f(D::kLaunchAngleFacing, 30.0f);
    record<GameObject>(kLauncher).set(GameObject::world_pos, {100.0f, 50.0f, 2.0f}).set(GameObject::local_rot, 2, 0.0f);
    // Cosine 1 and sine 0 mean no turn, so the launch point is simply the world position plus the
    // offset: x is 110 or 90, y stays 50.
    put(kLauncherWork, LW::cosine, 1.0f);
    put(kLauncherWork, LW::sine, 0.0f);
    struct Case {
        int32_t facing;
        float x, vx, vy, angle;
    };
    // The direction is the offset with 8 taken from y, (10, -8), whose length is the square root
    // of 164, about 12.81. At speed 3 the velocity is about (2.34, -1.87), and facing 1 mirrors x.
    // The angle is 40 - 180 = -140 for facing 0 and the second constant negated, -30, for facing
    // 1.
    for (const Case c : {Case{0, 110.0f, 3.0f * 10.0f / std::sqrt(164.0f), -3.0f * 8.0f / std::sqrt(164.0f), -140.0f},
                         Case{1, 90.0f, -3.0f * 10.0f / std::sqrt(164.0f), -3.0f * 8.0f / std::sqrt(164.0f), -30.0f}}) {
        SCOPED_TRACE(c.facing);
        put(kLauncher, GameObject::pose, c.facing);
        caller.call(drifter_launcher_launch, kLauncher);
        EXPECT_EQ(at, (std::vector<float>{c.x, 50.0f, 2.0f}));
        EXPECT_FLOAT_EQ(get(kNewDrifter, GameObject::velocity[0]), c.vx);
        EXPECT_FLOAT_EQ(get(kNewDrifter, GameObject::velocity[1]), c.vy);
        EXPECT_FLOAT_EQ(get(kNewDrifter, GameObject::local_rot[2]), c.angle);
        const uint32_t request = effect.last_call().arg(0);
        EXPECT_FLOAT_EQ(rd<float>(rdram(), request + 4), c.x);
        EXPECT_FLOAT_EQ(get(request, EffectArgs::scale_x), 3.0f);
        EXPECT_EQ(sound->last_call().arg(0), D::kLaunchSound);
        EXPECT_EQ(sound->last_call().arg(1), kPan);
    }
    // The handler is cleared as well, because it sets a result of its own. With no drifter
    // created, the launch must neither show the burst nor play the sound.
    spawn.does({}).returns(0);
    const size_t effects = effect.call_count(), sounds = sound->call_count();
    caller.call(drifter_launcher_launch, kLauncher);
    EXPECT_EQ(effect.call_count(), effects);
    EXPECT_EQ(sound->call_count(), sounds);
}

TEST_P(DrifterLauncherTest, DrifterTurnRateAndVelocityStayWithinEight) {
    data_f(D::kChaseHigh, 0.001f);
    data_f(D::kChaseLow, -0.001f);
    // With thrust and drag at zero, the steering routine's effect on the turn rate is seen on its
    // own.
    data_f(D::kChaseThrust, 0.0f);
    data_f(D::kChaseDrag, 0.0f);
    data_f(D::kChaseDragSquare, 0.0f);
    record<GameObject>(kDrifter).set(GameObject::world_pos, {0.0f, 0.0f}).set(GameObject::local_rot, 2, 0.0f);
    // Moving straight away from the player: the full turn, one way or the other by the side he is on.
    struct Case {
        float player_y, rate, new_rate;
    };
    // A full turn changes the rate by 1 per call: -3 becomes -2, and 7.5 would become 8.5 but is
    // held at 8. A player exactly in line turns the drifter the positive way, and one at y = 0.001
    // turns it the negative way.
    for (const Case c : {Case{0.0f, 7.5f, 8.0f}, Case{0.001f, -7.5f, -8.0f}, Case{0.0f, -3.0f, -2.0f}}) {
        SCOPED_TRACE(c.rate);
        record<GameObject>(kPlayer).set(GameObject::world_pos, {-10.0f, c.player_y});
        // Velocity and angle are set back for each case because the routine writes them. The new
        // angle then equals the new rate, as it starts from 0.
        record<GameObject>(kDrifter).set(GameObject::velocity, {1.0f, 0.0f}).set(GameObject::local_rot, 2, 0.0f);
        put(kDrifterWork, DW::spin, c.rate);
        caller.call(drifter_launcher_drifter_steer, kDrifter);
        EXPECT_NEAR(get(kDrifterWork, DW::spin), c.new_rate, 1e-5f);
        EXPECT_NEAR(get(kDrifter, GameObject::local_rot[2]), c.new_rate, 1e-5f);
    }
    // Without a player the rate keeps its 3.0, and the angle is still the -2 left by the last case
    // above, so this check depends on the order of the cases.
    player->returns(0);
    put(kDrifterWork, DW::spin, 3.0f);
    caller.call(drifter_launcher_drifter_steer, kDrifter);
    EXPECT_FLOAT_EQ(get(kDrifterWork, DW::spin), 3.0f) << "no player, no turn";
    EXPECT_FLOAT_EQ(get(kDrifter, GameObject::local_rot[2]), -2.0f);

    // Velocity with pull and drag: held within 8 a frame; at rest with no push it stays at rest.
    data_f(D::kDriftHigh, 0.001f);
    data_f(D::kDriftLow, -0.001f);
    data_f(D::kDriftPush, 1.0f);
    data_f(D::kDriftDrag, 0.5f);
    data_f(D::kDriftDragSquare, 0.0f);
    struct Move {
        zadove_func_ptr fn;
        float vx, vy, pull, x, y;
    };
    // Each axis is limited by itself: (20, -30) becomes (8, -8), where limiting the length would
    // give about (4.4, -6.7). The cases at rest would fail on a division by a zero speed, since
    // the result would not compare equal to 0. The last case has a pull, which gives y a velocity
    // it did not have.
    for (const Move m : {Move{drifter_launcher_drifter_thrust, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                         Move{drifter_launcher_drifter_thrust, 20.0f, -30.0f, 0.0f, 8.0f, -8.0f},
                         Move{drifter_launcher_drifter_drift, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                         Move{drifter_launcher_drifter_drift, 30.0f, 0.0f, 0.0f, 8.0f, 0.0f},
                         Move{drifter_launcher_drifter_drift, 3.0f, 0.0f, 1.0f, 2.5f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << m.vx << " " << m.vy);
        record<GameObject>(kDrifter).set(GameObject::velocity, {m.vx, m.vy});
        // Both components of the pull are written for every case, so none is carried over to the
        // next.
        DW::pull.set(rdram(), kDrifterWork, 0, m.pull);
        DW::pull.set(rdram(), kDrifterWork, 1, m.pull);
        caller.call(m.fn, kDrifter);
        EXPECT_FLOAT_EQ(get(kDrifter, GameObject::velocity[0]), m.x);
        EXPECT_FLOAT_EQ(get(kDrifter, GameObject::velocity[1]), m.y);
    }
}

// Probe 0 is handled first because a wall there ends the drifter. Nothing may touch the object
// after that, so the routine returns 1 at once and its callers stop for the frame.
TEST_P(DrifterLauncherTest, AWallAtTheFirstProbeBurstsTheDrifterBeforeTheOthersAreLookedAt) {
    // Replacing the probe step keeps the valid flags and tile codes as the test wrote them, since
    // the routine would otherwise refresh them before looking.
    FakeFunction& step = replace<probe_set_step>("probe step");
    FakeFunction& solid = replace<probe_solid_callback>("solid");
    FakeFunction& effect = service(game::ServiceRegistry::kEffectSlot, "effect");
    data_f(D::kOpenPull, -0.25f);
    put(kEntries + ProbeEntry::kSize * 0, ProbeEntry::valid, uint8_t{1});
    EXPECT_EQ(call_s32(drifter_launcher_drifter_probe_check, kDrifter), 1);
    EXPECT_EQ(step.last_call().arg(1), kProbeSet);
    ASSERT_EQ(solid.call_count(), 1u);
    EXPECT_EQ(solid.last_call().arg(1), 0u);
    EXPECT_EQ(solid.last_call().arg(2), game::function_address<probe_entry_push_layered_biased>);
    // 0x3F800000 is the bit pattern of 1.0f, passed in an integer register as the fourth argument.
    EXPECT_EQ(solid.last_call().arg(3), 0x3F800000u);
    EXPECT_EQ(release->last_call().arg(0), kDrifter);
    EXPECT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), D::kDefeatSound);

    // No wall: probes 0, 2, 3, 1 looked at; the tile under probe 1 sets the pull.
    put(kEntries, ProbeEntry::valid, uint8_t{0});
    struct Case {
        uint16_t tile;
        float pull_y;
    };
    // The pull is cleared on both axes for the first two codes. For 0x1800 only y is set, from
    // kOpenPull, and x keeps its 5.0, so an old sideways pull outlasts the change.
    for (const Case c : {Case{0x1000, 0.0f}, Case{0x1700, 0.0f}, Case{0x1800, -0.25f}}) {
        SCOPED_TRACE(c.tile);
        put(kEntries + ProbeEntry::kSize, ProbeEntry::code, c.tile);
        DW::pull.set(rdram(), kDrifterWork, 0, 5.0f);
        DW::pull.set(rdram(), kDrifterWork, 1, 5.0f);
        const size_t before = solid.call_count();
        EXPECT_EQ(call_s32(drifter_launcher_drifter_probe_check, kDrifter), 0);
        std::vector<uint32_t> order;
        for (size_t i = before; i < solid.call_count(); i++) order.push_back(solid.calls()[i].arg(1));
        // Probe 1 comes last, and its tile decides the pull.
        EXPECT_EQ(order, (std::vector<uint32_t>{0, 2, 3, 1}));
        EXPECT_FLOAT_EQ(DW::pull.get(rdram(), kDrifterWork, 1), c.pull_y);
        EXPECT_FLOAT_EQ(DW::pull.get(rdram(), kDrifterWork, 0), c.pull_y == 0.0f ? 0.0f : 5.0f);
    }
    // Still the one release from the wall case, so none of the tiles ended the drifter.
    EXPECT_EQ(release->call_count(), 1u);
    // A header with fewer probes (or none) pushes nothing out for the probes it lacks.
    put(kEntries + ProbeEntry::kSize * 2, ProbeEntry::valid, uint8_t{1});
    for (uint32_t count : {1u, 0u}) {
        put(kHeader, ProbeHeader::count, count);
        const size_t before = solid.call_count();
        EXPECT_EQ(call_s32(drifter_launcher_drifter_probe_check, kDrifter), 0);
        EXPECT_EQ(solid.call_count() - before, count);
        EXPECT_FLOAT_EQ(DW::pull.get(rdram(), kDrifterWork, 1), -0.25f);
    }
}

TEST_P(DrifterLauncherTest, EffectsGoThroughFilledSlotsOnlyAndTheBurstCarriesItsValues) {
    data_f(D::kEffectDrop, 1.0f);
    data_f(D::kEffectFall, -2.0f);
    // Three different words show that the vanish size is passed on whole and in order.
    for (uint32_t i = 0; i < 3; i++) data_w(D::kVanishSize + 4 * i, 0x11 + i);
    record<GameObject>(kDrifter)
        .set(GameObject::world_pos, {10.0f, 20.0f, 3.0f})
        .set(GameObject::local_scale, {0.5f, 0.25f});
    // Both slots empty: the drifter still goes, with its sound.
    caller.call(drifter_launcher_drifter_defeat, kDrifter);
    EXPECT_EQ(release->last_call().arg(0), kDrifter);
    EXPECT_EQ(sound->last_call().arg(0), D::kDefeatSound);
    FakeFunction& effect = service(game::ServiceRegistry::kEffectSlot, "effect");
    FakeFunction& vanish = service(D::kVanishSlot, "vanish");
    std::vector<float> values;
    std::vector<uint32_t> size;
    // The request is read inside the handler, while the caller's memory still holds it. Its first
    // word is an integer and the next nine are floats.
    effect.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t r = static_cast<uint32_t>(ctx->r4);
        for (uint32_t i = 1; i < 10; i++) values.push_back(rd<float>(rdram, r + 4 * i));
        EXPECT_EQ(rd<uint32_t>(rdram, r), 1u);
    });
    vanish.does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 3; i++) size.push_back(rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r5) + 4 * i));
    });
    caller.call(drifter_launcher_drifter_burst_effect, kDrifter);
    // The third value is the height less the drop, 3 - 1 = 2. The next two are four times the
    // local scale, 0.5 to 2.0 and 0.25 to 1.0, and -2 is the fall value from the data.
    EXPECT_EQ(values, (std::vector<float>{10.0f, 20.0f, 2.0f, 2.0f, 1.0f, 0.0f, -2.0f, 0.0f, 0.0f}));
    // The vanish service gets the address of the drifter's own position, not a copy of it.
    EXPECT_EQ(vanish.last_call().arg(0), GameObject::world_pos.at(kDrifter));
    EXPECT_EQ(size, (std::vector<uint32_t>{0x11, 0x12, 0x13}));
    EXPECT_EQ(vanish.last_call().arg(2), 0x400Eu);
    EXPECT_EQ(vanish.last_call().arg(3), kDrifter);
}

// sound_column is the state that links the calls: 10 means none is held, and any other value is
// the column to keep alive, restart or stop.
TEST_P(DrifterLauncherTest, EngineSoundStartsKeepsAndRestartsItsColumn) {
    FakeFunction& start_free = replace<sound_request_table_start_free>("start free").returns(4);
    FakeFunction& busy = replace<sound_request_table_busy>("busy");
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& start = replace<sound_request_table_start>("start");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    put(kLauncher, GameObject::screen_x, 77);
    put(kLauncher, GameObject::sound_column, int16_t{10});
    caller.call(drifter_launcher_engine_sound, kLauncher);
    EXPECT_EQ(pan_x->last_call().arg(0), 77u);
    EXPECT_EQ(start_free.last_call().arg(0), 97u);
    EXPECT_EQ(start_free.last_call().arg(1), kPan + 8);
    // The column that was handed out is kept in the object, and the later calls and the removal
    // address the sound by it.
    EXPECT_EQ(get(kLauncher, GameObject::sound_column), 4);
    struct Case {
        uint32_t busy;
        size_t updates, starts;
    };
    // The busy answer chooses the action on the held column: 1 updates the pan of the playing
    // sound, 0 starts the sound again in the same column, and 2 leaves it alone.
    for (const Case c : {Case{1, 1, 0}, Case{0, 0, 1}, Case{2, 0, 0}}) {
        SCOPED_TRACE(c.busy);
        busy.returns(c.busy);
        const size_t u = update.call_count(), s = start.call_count();
        caller.call(drifter_launcher_engine_sound, kLauncher);
        EXPECT_EQ(busy.last_call().arg(1), 4u);
        EXPECT_EQ(update.call_count() - u, c.updates);
        EXPECT_EQ(start.call_count() - s, c.starts);
    }
    EXPECT_EQ(start.last_call().arg(1), 4u);
    EXPECT_EQ(update.last_call().arg(2), kPan + 8);
    // Removal stops it while it plays, then the default removal.
    FakeFunction& removal = replace<object_release_hook_default>("default removal");
    // An idle column must not be stopped on removal. The default removal has to run in both cases,
    // hence the count of 2 below.
    busy.returns(0);
    caller.call(drifter_launcher_remove, kLauncher);
    EXPECT_EQ(stop.call_count(), 0u);
    busy.returns(1);
    caller.call(drifter_launcher_remove, kLauncher);
    EXPECT_EQ(stop.last_call().arg(0), 97u);
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    EXPECT_EQ(removal.call_count(), 2u);
    // No free column: nothing kept, tried again the next frame.
    start_free.returns(10);
    put(kLauncher, GameObject::sound_column, int16_t{10});
    caller.call(drifter_launcher_engine_sound, kLauncher);
    caller.call(drifter_launcher_engine_sound, kLauncher);
    EXPECT_EQ(start_free.call_count(), 3u);
}

TEST_P(DrifterLauncherTest, ContactsBurstTheDrifterOnABreakerOrThePlayerOnly) {
    FakeFunction& hit = replace<shared_state_request_contact>("hit");
    const uint32_t other = 0x80330000;
    make<GameObject>(other);
    struct Case {
        zadove_func_ptr fn;
        uint16_t kind;
        size_t bursts, hits;
    };
    // Each routine is tried with its own kind and with the other's. Both burst the drifter on a
    // match, but only the player routine also requests a hit, and a kind that does not match must
    // do neither.
    for (const Case c : {Case{drifter_launcher_drifter_touch_breaker, D::kBreakerKind, 1, 0},
                         Case{drifter_launcher_drifter_touch_breaker, D::kPlayerKind, 0, 0},
                         Case{drifter_launcher_drifter_touch_player, D::kPlayerKind, 1, 1},
                         Case{drifter_launcher_drifter_touch_player, D::kBreakerKind, 0, 0}}) {
        SCOPED_TRACE(c.kind);
        put(other, GameObject::kind_code, c.kind);
        const size_t r = release->call_count(), h = hit.call_count();
        caller.call(c.fn, kDrifter, other, 0x55u);
        EXPECT_EQ(release->call_count() - r, c.bursts);
        EXPECT_EQ(hit.call_count() - h, c.hits);
    }
    // The request names the object that was touched first and the drifter second. The extra
    // contact argument, 0x55 here, is passed through unchanged.
    EXPECT_EQ(hit.last_call().arg(0), other);
    EXPECT_EQ(hit.last_call().arg(1), kDrifter);
    EXPECT_EQ(hit.last_call().arg(2), 0x55u);
    EXPECT_EQ(hit.last_call().arg(3), 0u);
}

TEST_P(DrifterLauncherTest, DustFollowsItsPeriodAndNeedsItsSlot) {
    // The dust comes from the part in slot 3, so that part and the drifter are given different
    // positions, and the coordinates below show which was used.
    record<GameObject>(part(3)).set(GameObject::world_pos, {5.0f, 6.0f, 7.0f});
    record<GameObject>(kDrifter).set(GameObject::world_pos, {1.0f, 2.0f, 3.0f});
    data_f(D::kLauncherEmitDrop, 0.5f);
    // No slot: the frame counter's multiple passes without a call.
    put(GameGlobals::kAddress, GameGlobals::frame_counter, 96);
    caller.call(drifter_launcher_emit, kLauncher);
    FakeFunction& dust = service(game::ServiceRegistry::kLandingEffectSlot, "dust");
    struct Case {
        int32_t frame;
        size_t calls;
    };
    // Dust is due at 96 and 48 but not at 97 or 60, so the period divides 48 and does not divide
    // 60.
    for (const Case c : {Case{96, 1}, Case{97, 0}, Case{48, 1}, Case{60, 0}}) {
        SCOPED_TRACE(c.frame);
        put(GameGlobals::kAddress, GameGlobals::frame_counter, c.frame);
        const size_t before = dust.call_count();
        caller.call(drifter_launcher_emit, kLauncher);
        EXPECT_EQ(dust.call_count() - before, c.calls);
    }
    const auto& call = dust.last_call();
    EXPECT_FLOAT_EQ(call.f12, 5.0f);
    EXPECT_FLOAT_EQ(call.f14, 6.0f);
    // The height is the part's z less the drop, 7 - 0.5 = 6.5. The third argument goes in an
    // integer register, so it is compared as bits, unlike x and y.
    EXPECT_EQ(call.arg(2), 0x40D00000u) << "6.5";
    EXPECT_EQ(call.arg(3), 0u);
    EXPECT_EQ(call.arg(4), 1u);
    EXPECT_EQ(call.arg(5), kLauncher);
}

TEST_P(DrifterLauncherTest, DrifterWaitsThreeFramesHiddenThenShowsItsPartsAndDrifts) {
    FakeFunction& sequence = replace<drifter_launcher_drifter_sequence>("sequence");
    replace<drifter_launcher_drifter_pose_parts>("pose");
    FakeFunction& check = replace<drifter_launcher_drifter_probe_check>("probes").returns(0);
    FakeFunction& set_state = replace<drifter_launcher_drifter_set_state>("set state");
    // Three is the value the drifter's init stores, so this follows the real wait: calls 1 to 3
    // count down, and the next call is the first that could go on.
    put(kDrifter, GameObject::kind_word, 3);
    put(kDrifter, GameObject::motion_index, 1);
    for (uint32_t i = 0; i < 2; i++) put(part(i), GameObject::hidden, uint8_t{1});
    for (int frame = 1; frame <= 3; frame++) caller.call(drifter_launcher_drifter_start, kDrifter);
    EXPECT_EQ(set_state.call_count(), 0u);
    EXPECT_EQ(get(part(0), GameObject::hidden), 1);
    // The wait is already over here, so the probe result alone holds back the change of state.
    check.returns(1);
    caller.call(drifter_launcher_drifter_start, kDrifter);
    EXPECT_EQ(set_state.call_count(), 0u) << "burst this frame: nothing more";
    check.returns(0);
    caller.call(drifter_launcher_drifter_start, kDrifter);
    ASSERT_EQ(set_state.call_count(), 1u);
    EXPECT_EQ(set_state.last_call().arg(1), 2u);
    EXPECT_EQ(set_state.last_call().arg(2), 1u);
    EXPECT_EQ(set_state.last_call().arg(3), 1u);
    EXPECT_EQ(get(part(0), GameObject::hidden), 0);
    EXPECT_EQ(get(part(1), GameObject::hidden), 0);
    // The sequence is advanced in all five calls, the waiting ones and the burst one included, so
    // the animation is already running when the parts appear.
    EXPECT_EQ(sequence.call_count(), 5u);

    // The drift pulses once the sequence reaches steps 12-15, and the pulse ends outside them.
    replace<drifter_launcher_drifter_spin>("spin");
    replace<drifter_launcher_drifter_drift>("drift");
    replace<drifter_launcher_drifter_steer>("steer");
    replace<drifter_launcher_drifter_thrust>("thrust");
    struct Case {
        zadove_func_ptr fn;
        int32_t step;
        uint32_t sub;  // 0: none
    };
    // The limits are tested on both sides: 11 stays and 12 starts the pulse, sub state 2, while 15
    // keeps it and 16 goes back to drifting, sub state 1.
    for (const Case c :
         {Case{drifter_launcher_drifter_drift_state, 11, 0}, Case{drifter_launcher_drifter_drift_state, 12, 2},
          Case{drifter_launcher_drifter_drift_state, 15, 2}, Case{drifter_launcher_drifter_pulse_state, 15, 0},
          Case{drifter_launcher_drifter_pulse_state, 16, 1}}) {
        SCOPED_TRACE(c.step);
        put(kDrifterWork, DW::step, c.step);
        const size_t before = set_state.call_count();
        caller.call(c.fn, kDrifter);
        EXPECT_EQ(set_state.call_count() - before, c.sub == 0 ? 0u : 1u);
        if (c.sub != 0) {
            EXPECT_EQ(set_state.last_call().arg(2), c.sub);
        }
    }
}

// The helpers are replaced, so nothing but the decision to change state is under test, and the
// sequence position stays where the test puts it.
TEST_P(DrifterLauncherTest, SwimTurnsAboutPastNinetyDegreesAndTheTurnFlipsTheFacing) {
    replace<drifter_launcher_swim_step>("swim step");
    replace<drifter_launcher_jitter_timer>("jitter");
    replace<drifter_launcher_swim_sequence>("sequence a");
    replace<drifter_launcher_turn_sequence>("sequence b");
    replace<drifter_launcher_pose_parts>("pose");
    replace<drifter_launcher_fire_control>("fire");
    replace<drifter_launcher_emit>("emit");
    replace<drifter_launcher_engine_sound>("engine");
    FakeFunction& set_state = replace<drifter_launcher_set_state>("set state");
    struct Case {
        float angle;
        size_t turns;
    };
    // The limit is strict and works for either sign: exactly 90 keeps swimming and 90.5 turns.
    for (const Case c : {Case{90.0f, 0}, Case{90.5f, 1}, Case{-90.5f, 1}, Case{-90.0f, 0}}) {
        SCOPED_TRACE(c.angle);
        put(kLauncher, GameObject::local_rot[2], c.angle);
        // A step other than 0 shows that starting a turn rewinds the sequence. The turn has a
        // shorter sequence of 6 steps against 16, so a step left over from swimming could lie past
        // its end.
        put(kLauncherWork, LW::step, 3);
        const size_t before = set_state.call_count();
        caller.call(drifter_launcher_swim, kLauncher);
        EXPECT_EQ(set_state.call_count() - before, c.turns);
        if (c.turns != 0) {
            EXPECT_EQ(get(kLauncherWork, LW::step), 0);
            EXPECT_EQ(set_state.last_call().arg(2), 1u);
        }
    }
    // The turn waits for its sequence to come round, then turns the heading and the facing.
    put(kLauncher, GameObject::local_rot[2], 100.0f);
    put(kLauncher, GameObject::motion_index, 0);
    put(kLauncherWork, LW::step, 2);
    const size_t before = set_state.call_count();
    caller.call(drifter_launcher_turn, kLauncher);
    EXPECT_EQ(set_state.call_count(), before);
    // Step 0 with ticks 0 is how a sequence stands right after it wraps, and the turn takes that
    // as its end. The angle then moves by half a circle, 100 - 180 = -80, back within the 90
    // degrees that swimming accepts.
    put(kLauncherWork, LW::step, 0);
    put(kLauncherWork, LW::ticks, 0);
    caller.call(drifter_launcher_turn, kLauncher);
    EXPECT_FLOAT_EQ(get(kLauncher, GameObject::local_rot[2]), -80.0f);
    EXPECT_EQ(set_state.last_call().arg(2), 0u);
    EXPECT_EQ(set_state.last_call().arg(3), 1u);
}

// The second base differs from the link address, so a pointer in the overlay that is not adjusted
// on loading would lead to the wrong place and fail there while still passing at kLink.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, DrifterLauncherTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
