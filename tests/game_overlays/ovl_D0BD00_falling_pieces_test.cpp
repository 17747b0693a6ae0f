// The falling pieces at their link address and elsewhere: the entry's pool
// by kind and its slot; the spawn's kind, pool and instance; the fall,
// the ground test on flat ground only, the side it flies off to, its spin
// and its end below the screen.
#include <bit>
#include <deque>
#include <vector>

#include "game/records/falling_pieces.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::FallingPiecesOverlay;

constexpr uint32_t kRom = 0xD0BD00, kLink = 0x805E0C90;
// The hand-made records lie well below both load addresses used here, 0x805E0C90 and 0x80600000,
// so writing them cannot overwrite the loaded overlay.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kProbeSet = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kRegistry = 0x80302000, kSlots = 0x80302100, kPosition = 0x80303000;
constexpr uint32_t kKindId = 0x80303100;
constexpr uint16_t kOtherKinds[3] = {0x4600, 0x4601, 0x4602};

// Runs the overlay's functions one at a time on a single hand-built object. The game functions
// they call are replaced by fakes that count calls and keep arguments, so a test sets the fields a
// routine reads, runs it, and then checks both the object and the fakes. The parameter is the load
// address, and overlay addresses are formed from `base`, never from `kLink`.
class FallingPiecesTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The position in this array is the mode number. Mode 0 has no routine, so an object must
        // be put in a mode with one before `frame_run` can run it.
        const uint32_t routines[4] = {0, game::address_of<falling_pieces_state_fall>(),
                                      game::address_of<falling_pieces_state_fly_off>(),
                                      game::address_of<falling_pieces_state_release>()};
        for (uint32_t m = 0; m < 4; m++) wr<uint32_t>(rdram(), base + Data::kModes + 4 * m, routines[m]);
        // The order matters to the spawn test, which expects the drawn number to pick from this
        // table: the leaf kind sits at index 1 and the three others at 0, 2 and 3.
        const uint16_t kinds[4] = {kOtherKinds[0], Data::kLeafKind, kOtherKinds[1], kOtherKinds[2]};
        for (uint32_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), base + Data::kKinds + 2 * i, kinds[i]);
        // Seven consecutive floats starting at `kFallStepX`. All are exactly representable in
        // binary, as are the sums and products the tests expect from them, so the tests can
        // compare with `EXPECT_EQ` instead of a tolerance.
        const float floats[7] = {0.0f, 0.25f, 1.0f, 0.5f, 0.5f, 1.0f, 2.0f};
        for (uint32_t i = 0; i < 7; i++) wr<float>(rdram(), base + Data::kFallStepX + 4 * i, floats[i]);
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::kind_code, Data::kLeafKind)
            .set(GameObject::id_low, uint16_t{0x2200})
            .set(GameObject::hidden, 1);
        // The probe chain runs from object to probe set to header to entries. The ground test
        // follows it to reach the tile code, so each link has to be in place before a frame is
        // run.
        put(kProbeSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        // Draws come from the front of `randoms`, and once the queue is empty each further draw is
        // 0. A test therefore queues just the draws it cares about. The value goes back in r2, the
        // MIPS return register.
        random = &replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            uint32_t r = 0;
            if (!randoms.empty()) {
                r = randoms.front();
                randoms.pop_front();
            }
            ctx->r2 = r;
        });
        // The fake step stores `tile` in the first probe entry when it is called, not when it is
        // set up. A test changes the ground by assigning `tile` before it runs the frame.
        probe_step = &replace<probe_set_step>("probe step").does([this](uint8_t*, zadove_context*) {
            put(kEntries, ProbeEntry::code, tile);
        });
        snap = &replace<probe_callback_always>("snap");
        push = &replace<probe_callback_push_always>("push");
        sound = &replace<sound_request_effect>("sound");
        join = &replace<object_join_contact_lists>("join");
        leave = &replace<object_leave_contact_lists>("leave");
        unregister = &replace<object_category_lists_unregister>("unregister");
        // By default a piece counts as still on the screen. The spin test switches this to 1 to
        // send a piece out at the bottom.
        bottom = &replace<object_bottom_edge_test>("bottom").returns(0);
        release = &replace<object_tree_release>("release");
    }
    // Calls whatever routine the object holds at that moment, so a mode change made in one frame
    // takes effect in the next call. The routine is first filled in by `falling_pieces_set_mode`
    // or the init, not by `SetUp`.
    void frame_run() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }

    uint32_t base = 0;
    std::deque<uint32_t> randoms;
    uint16_t tile = 0x0301;
    FakeFunction *random = nullptr, *probe_step = nullptr, *snap = nullptr, *push = nullptr, *sound = nullptr;
    FakeFunction *join = nullptr, *leave = nullptr, *unregister = nullptr, *bottom = nullptr, *release = nullptr;
};

TEST_P(FallingPiecesTest, TheEntrySetsUpThePoolOfItsKindAndTakesTheSlot) {
    FakeFunction& pool = replace<pool_init>("pool init");
    put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
    make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
    // The slot starts out marked as vacated, so finding the spawn function there at the end shows
    // that the entry put it there.
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kServiceSlot, ObjList::kVacated);
    for (const uint16_t kind : {Data::kLeafKind, kOtherKinds[1]}) {
        wr<uint16_t>(rdram(), kKindId, kind);
        // The entry returns the init routine for either kind; the kind read through its argument
        // only changes which pool, storage and element count go to `pool_init`.
        EXPECT_EQ(static_cast<uint32_t>(caller.call(falling_pieces_entry, kKindId)),
                  game::address_of<falling_pieces_init>());
        const bool leaf = kind == Data::kLeafKind;
        EXPECT_EQ(pool.last_call().arg(0), base + (leaf ? Data::kLeafPool : Data::kOtherPool));
        EXPECT_EQ(pool.last_call().arg(1), base + (leaf ? Data::kLeafStorage : Data::kOtherStorage));
        EXPECT_EQ(pool.last_call().arg(2), leaf ? Data::kLeafElements : Data::kOtherElements);
    }
    EXPECT_EQ(rd<uint32_t>(rdram(), kSlots + 4 * Data::kServiceSlot), game::address_of<falling_pieces_spawn>());
}

TEST_P(FallingPiecesTest, ASpawnDrawsItsKindAndTakesItsPool) {
    FakeFunction& create = replace<pool_object_create>("create").returns(kObject);
    replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& listed = replace<object_pending_add>("list");
    FakeFunction& rebind = replace<probe_header_rebind>("rebind");
    FakeFunction& lists = replace<object_category_lists_register>("lists");
    for (uint32_t i = 0; i < 3; i++) wr<float>(rdram(), kPosition + 4 * i, 1.0f + static_cast<float>(i));
    struct Case {
        uint32_t random;
        uint16_t kind;
    };
    // The low two bits of the draw index the kind table: 5 & 3 is 1, the leaf kind, and 0xFE & 3
    // is 2, so large draws stay within the four entries.
    const Case cases[] = {{0, kOtherKinds[0]}, {5, Data::kLeafKind}, {0xFE, kOtherKinds[1]}, {3, kOtherKinds[2]}};
    for (const Case& c : cases) {
        randoms = {c.random};
        // Put back for each case because the spawn writes the instance number into this field, and
        // the previous case would otherwise leave its result behind.
        put(kObject, GameObject::id_low, uint16_t{0x2200});
        ASSERT_EQ(static_cast<uint32_t>(caller.call(falling_pieces_spawn, kPosition)), kObject);
        const bool leaf = c.kind == Data::kLeafKind;
        EXPECT_EQ(create.last_call().arg(0), base + (leaf ? Data::kLeafPool : Data::kOtherPool)) << c.random;
        EXPECT_EQ(create.last_call().arg(1), static_cast<uint32_t>(c.kind) << 16 | 0x2200u) << c.random;
        // The position holds 1, 2 and 3, so this is its y. The float travels in an integer
        // argument register, hence the comparison of bit patterns.
        EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(2.0f));
        EXPECT_EQ(get(kObject, GameObject::id_low), 0x2205) << "its instance in the low ten bits";
    }
    // Two rebinds for each of the four spawns, against one registration and one listing each.
    EXPECT_EQ(rebind.call_count(), 8u);
    EXPECT_EQ(lists.call_count(), 4u);
    EXPECT_EQ(listed.call_count(), 4u);
    // With no element to be had the spawn returns 0 and must not list anything, so the listing
    // count stays at 4.
    create.returns(0);
    EXPECT_EQ(caller.call(falling_pieces_spawn, kPosition), 0u);
    EXPECT_EQ(listed.call_count(), 4u);
}

TEST_P(FallingPiecesTest, TheInitGivesAVariantAndAnAngleAndStartsTheFall) {
    for (const uint16_t kind : {Data::kLeafKind, kOtherKinds[0]}) {
        put(kObject, GameObject::kind_code, kind);
        // A leaf draws twice, first for its variant and then for its angle, while other kinds draw
        // just the angle. Swapping the two draws would break the leaf case.
        randoms = kind == Data::kLeafKind ? std::deque<uint32_t>{3, 0x0E} : std::deque<uint32_t>{0x0E};
        caller.call(falling_pieces_init, kObject);
        const auto o = record<GameObject>(kObject);
        EXPECT_EQ(o.get(GameObject::frame_id), kind == Data::kLeafKind ? 1 : 0);
        // 0x0E has 6 in its low three bits, which makes six eighths of a turn, 270 degrees.
        EXPECT_EQ(o.get(GameObject::local_rot[2]), 6 * 45.0f);
        EXPECT_EQ(o.get(GameObject::state_routine), game::address_of<falling_pieces_state_fall>());
        EXPECT_EQ(o.get(GameObject::target_velocity[1]), 1.5f);
        EXPECT_EQ(o.get(GameObject::velocity_step[1]), 0.25f);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 1);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(sound->last_call().arg(0), Data::kSpawnSound);
    }
    EXPECT_EQ(join->call_count(), 2u);
}

TEST_P(FallingPiecesTest, ItTestsTheGroundOnlyBelowTheLineAndBouncesOnlyOffFlatGroundWhileFalling) {
    struct Case {
        float y, speed;
        uint16_t tile;
        bool tested, bounced;
    };
    // The line is at y 100 and includes it: 99.5 is not tested, 100.0 is. Codes 0x0000 and 0xFFFF
    // give no bounce, nor do 0x3801 and 0x4702, while their neighbours 0x3701 and 0x4801 do. The
    // last row is a piece moving up, which is tested but does not bounce.
    const Case cases[] = {
        {99.5f, 1.0f, 0x0301, false, false}, {100.0f, 1.0f, 0x0301, true, true},  {120.0f, 1.0f, 0x0000, true, false},
        {120.0f, 1.0f, 0xFFFF, true, false}, {120.0f, 1.0f, 0x3801, true, false}, {120.0f, 1.0f, 0x4702, true, false},
        {120.0f, 1.0f, 0x3701, true, true},  {120.0f, 1.0f, 0x4801, true, true},  {120.0f, -1.0f, 0x0301, true, false},
    };
    for (const Case& c : cases) {
        // A bounced case leaves the piece flying off, so each case starts by putting it back to
        // falling.
        caller.call(falling_pieces_set_mode, kObject, uint32_t{Data::kFalling});
        record<GameObject>(kObject)
            .set(GameObject::local_pos[1], c.y)
            .set(GameObject::velocity, {0.0f, c.speed, 0.0f})
            .set(GameObject::target_velocity, {0.0f, c.speed, 0.0f});
        // A bounce clears this flag, so it is raised again for each case; otherwise a later case
        // without a bounce would read the 0 left by an earlier one.
        put(kHeader, ProbeHeader::want_list1, int16_t{1});
        tile = c.tile;
        // The fakes count over the whole test, so each case compares against the totals taken just
        // before its frame.
        const size_t tests = probe_step->call_count(), sounds = sound->call_count();
        frame_run();
        EXPECT_EQ(probe_step->call_count() - tests, c.tested ? 1u : 0u) << c.y << " " << c.tile;
        EXPECT_EQ(sound->call_count() - sounds, c.bounced ? 1u : 0u) << c.tile;
        EXPECT_EQ(get(kObject, GameObject::mode), c.bounced ? Data::kFlyingOff : Data::kFalling) << c.tile;
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), c.bounced ? 0 : 1) << c.tile;
        if (c.bounced) {
            EXPECT_EQ(get(kObject, GameObject::velocity[1]), -0.5f * c.speed);
        }
    }
    // One leave for each of the three rows that bounce.
    EXPECT_EQ(leave->call_count(), 3u);
    EXPECT_EQ(snap->last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    EXPECT_EQ(push->last_call().arg(2), game::address_of<removal_routine_empty>());
}

TEST_P(FallingPiecesTest, ItFliesOffToTheSideItsAngleGives) {
    struct Case {
        uint16_t kind;
        uint16_t variant;
        float angle;
        int32_t pose;
    };
    // For the other kinds the pose repeats every half turn: 0 to 90 gives 1, above 90 and short of
    // 180 gives 0, and 180 starts over. The leaf rows of variant 0 fit the same rule a quarter
    // turn further on: 5 acts like 95 and gives 0, 100 like 190 and gives 1.
    const Case cases[] = {
        {kOtherKinds[0], 0, 0.0f, 1},    {kOtherKinds[0], 0, 90.0f, 1},   {kOtherKinds[0], 0, 91.0f, 0},
        {kOtherKinds[0], 0, 179.0f, 0},  {kOtherKinds[0], 0, 180.0f, 1},  {kOtherKinds[0], 0, 270.0f, 1},
        {kOtherKinds[0], 0, 271.0f, 0},  {Data::kLeafKind, 1, 5.0f, 1},   {Data::kLeafKind, 0, 5.0f, 0},
        {Data::kLeafKind, 0, 100.0f, 1}, {Data::kLeafKind, 0, 280.0f, 1},
    };
    for (const Case& c : cases) {
        // The downward speed is needed here, since a piece that moves up does not bounce and the
        // call would not return 1.
        record<GameObject>(kObject)
            .set(GameObject::kind_code, c.kind)
            .set(GameObject::frame_id, c.variant)
            .set(GameObject::local_rot[2], c.angle)
            .set(GameObject::velocity, {0.0f, 1.0f, 0.0f});
        randoms = {2};
        tile = 0x0301;
        ASSERT_EQ(caller.call(falling_pieces_bounce, kObject), 1u);
        EXPECT_EQ(get(kObject, GameObject::pose), c.pose) << c.kind << " " << c.variant << " " << c.angle;
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), c.pose ? -2.0f : 2.0f) << "1.0 and two steps of 0.5";
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), c.angle) << "the stored angle stays";
    }
}

TEST_P(FallingPiecesTest, ItTurnsADegreeAFrameWhileFallingAndSpinsByItsKindFlyingOff) {
    caller.call(falling_pieces_set_mode, kObject, uint32_t{Data::kFalling});
    // One degree more is 360.5, which has to wrap to 0.5.
    put(kObject, GameObject::local_rot[2], 359.5f);
    frame_run();
    EXPECT_EQ(get(kObject, GameObject::local_rot[2]), 0.5f);
    struct Case {
        uint16_t kind, variant;
        int32_t pose;
        float turn;
    };
    // Pose 1 reverses the turn. The size is 4 degrees for the other kinds, 8 for leaf variant 0
    // and 16 for leaf variant 1.
    const Case cases[] = {{kOtherKinds[0], 0, 0, 4.0f},
                          {kOtherKinds[0], 0, 1, -4.0f},
                          {Data::kLeafKind, 0, 0, 8.0f},
                          {Data::kLeafKind, 1, 1, -16.0f}};
    for (const Case& c : cases) {
        caller.call(falling_pieces_set_mode, kObject, uint32_t{Data::kFlyingOff});
        record<GameObject>(kObject)
            .set(GameObject::kind_code, c.kind)
            .set(GameObject::frame_id, c.variant)
            .set(GameObject::pose, c.pose)
            .set(GameObject::local_rot[2], 100.0f);
        frame_run();
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), 100.0f + c.turn) << c.kind << " " << c.variant;
    }
    EXPECT_EQ(bottom->last_call().arg(1), GameObject::velocity.at(kObject));
    EXPECT_EQ(bottom->last_call().arg(2), Data::kBottomLine);
    // Leaving takes two frames: the first unregisters the piece and sets the gone mode, and the
    // second runs that mode's routine, which releases the object.
    bottom->returns(1);
    frame_run();
    EXPECT_EQ(unregister->call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::mode), Data::kGone);
    frame_run();
    EXPECT_EQ(release->call_count(), 1u);
}

// The second address differs from the link address, so an overlay address that was not relocated
// would show up there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FallingPiecesTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
