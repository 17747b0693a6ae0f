// The layer gates at their link address and elsewhere: the entry, the init
// with its hooks, the zone and edge routines by the player's distance, the
// stick's latches, the turn of objects walking in, and the side platform's
// spawner and states.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_gate.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::LayerGateWork;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using game::StickInput;
using zadove::test::FakeFunction;
using L = game::LayerGateOverlay;

// kRom names the overlay to load. kLink is one of the two load addresses at the bottom of the
// file, so any address expected inside the overlay has to be built from base and not from kLink.
constexpr uint32_t kRom = 0xC6C3C0, kLink = 0x80525510;
// The records are laid by hand in plain memory, clear of both load addresses. Two tests put a
// small vector or float at 0x80302000 and 0x80302100, so new records must keep off those as well.
constexpr uint32_t kGate = 0x80300000, kProbes = 0x80301000, kHeader = 0x80301100, kKindId = 0x80301200;
constexpr uint32_t kPlayer = 0x80310000, kPlayerProbes = 0x80311000, kPlayerWork = 0x80312000;
constexpr uint32_t kOther = 0x80320000, kOtherProbes = 0x80321000, kPlatform = 0x80330000, kPlatformProbes = 0x80331000,
                   kPlatformHeader = 0x80331100;
// Nothing is loaded at these two addresses. Tests plant a fake there and store the address in a
// hook global, which is how the init reaches it.
constexpr uint32_t kSpawner = 0x807E0000, kGateHook = 0x807E0100;

// Each test runs once per load address, with the overlay loaded there and its tables overwritten
// by SetUp. The expected numbers in the tests come from those written tables, so a change in SetUp
// moves them too.
class LayerGateTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Points at the tile write fake that written() reads. A test that replaces the function again
    // must store the new fake here, or written() goes on reading the old calls.
    FakeFunction* tiles = nullptr;
    // One recorded tile write. The two floats travel in f12 and f14 and the code in the third
    // argument word, which is why written() takes it with arg(2).
    struct Tile {
        float x, y;
        uint32_t code;
    };

    // Turns an offset in the overlay into an address for the current load, so table writes follow
    // the parameter.
    uint32_t at(uint32_t offset) const { return base + offset; }
    void SetUp() override {
        // base must be set before the table writes below, since at() adds to it.
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Zones by variant: inside from -10 to 10; the odd ones' exit to 30
        // beyond and their follow from -30 before, the even ones the other
        // way round.
        for (uint32_t n = 0; n < 4; n++) {
            // Odd and even variants are mirror images. Variant 1 has its exit side from 10 to 30
            // and its follow side from -30 to -10, while variant 0 has the exit from -30 to -10
            // and the follow from 10 to 30.
            const bool odd = (n & 1) != 0;
            mem().write<float>(at(L::kZone1) + 4 * n, -10.0f);
            mem().write<float>(at(L::kZone2) + 4 * n, 10.0f);
            // kZone3 holds the far edge of the follow side and kZone4 the far edge of the exit
            // side, so both change sign with the variant's parity.
            mem().write<float>(at(L::kZone3) + 4 * n, odd ? -30.0f : 30.0f);
            mem().write<float>(at(L::kZone4) + 4 * n, odd ? 30.0f : -30.0f);
            // Different for each variant (16, 32, 48, 64), so an offset taken from the wrong row
            // shows in the second tile's x.
            mem().write<float>(at(L::kSecondTileX) + 4 * n, 16.0f * static_cast<float>(n + 1));
            mem().write<uint16_t>(at(L::kBoxWords) + 2 * n, static_cast<uint16_t>(0x100 + n));
            for (uint32_t open = 0; open < 2; open++) {
                // Eight bytes per variant, four per open state, then two halfwords for the two
                // tiles. Variant 3 standing open reads 0x1031 at offset 28 and 0x2031 at offset
                // 30.
                mem().write<uint16_t>(at(L::kTiles) + 8 * n + 4 * open,
                                      static_cast<uint16_t>(0x1000 + 0x10 * n + open));
                mem().write<uint16_t>(at(L::kTiles) + 8 * n + 4 * open + 2,
                                      static_cast<uint16_t>(0x2000 + 0x10 * n + open));
            }
        }
        // Indexed by the open state: a closed gate puts the player on layer 1, an open one on
        // layer 2.
        mem().write<uint8_t>(at(L::kLayers), 1);
        mem().write<uint8_t>(at(L::kLayers) + 1, 2);
        // Indexed by the pose an object has now, giving the one it turns to: 0 becomes 1 and 1
        // becomes 0.
        mem().write<int32_t>(at(L::kTurnedFacing), 1);
        mem().write<int32_t>(at(L::kTurnedFacing) + 4, 0);
        // Indexed by the platform's side and multiplied with the player's x velocity. Side 1 at
        // velocity 4 gives 0.5 x 4 = 2, and side 0 needs a negative velocity to give a lift.
        mem().write<float>(at(L::kPlatformDrag), -0.5f);
        mem().write<float>(at(L::kPlatformDrag) + 4, 0.5f);
        mem().write<float>(at(L::kPlatformX), -24.0f);
        mem().write<float>(at(L::kPlatformX) + 4, 24.0f);
        // The gate stands at x 200, which is why the distance test places the player at 200 + dx.
        make<GameObject>(kGate).set(GameObject::probe_set, kProbes).set(GameObject::local_pos, {200.0f, 100.0f});
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::work, kPlayerWork);
        make<ObjProbeSet>(kPlayerProbes);
        // The platform's state reads the camera flag in here, so the block starts at zero.
        for (uint32_t i = 0; i < 0x100; i += 4) mem().write<uint32_t>(kPlayerWork + i, 0);
        replace<player_find>("player").returns(kPlayer);
        stick(0);
        // Both hooks start empty. A test that expects a hook call has to store an address first.
        put(GameGlobals::kAddress, GameGlobals::platform_spawn_hook, 0u);
        put(GameGlobals::kAddress, GameGlobals::gate_hook, 0u);
        tiles = &replace<tile_map_write_point>("tile write");
    }
    void stick(int16_t y) { put(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y, y); }
    uint32_t work() const { return get(kGate, GameObject::work); }
    // Gives the gate a ready work block without running the init. It also clears the exit mark, so
    // a test that wants the mark set must do so after this call.
    void gate_work(int32_t n, int32_t open) {
        // The block lies inside the gate's own record, the same place the init test expects the
        // work to be.
        const uint32_t w = GameObject::inline_work.at(kGate);
        put(kGate, GameObject::work, w);
        put(w, LayerGateWork::variant, n);
        put(w, LayerGateWork::open, open);
        put(w, LayerGateWork::exited, 0);
    }
    uint8_t player_layer() const { return get(kPlayerProbes, ObjProbeSet::layer); }
    std::vector<Tile> written() const {
        std::vector<Tile> out;
        for (const auto& c : tiles->calls()) out.push_back({c.f12, c.f14, c.arg(2)});
        return out;
    }
};

TEST_P(LayerGateTest, EntryNamesTheGateInitAndGivesThePlatformItsSpawner) {
    struct Row {
        uint16_t kind;
        uint32_t init;
        uint32_t hook;
    };
    // The gate kinds run from 0x41E7 to 0x41EA, and the rows take both ends and the neighbour just
    // outside each. The last row is the platform's kind, the one that also fills the spawn hook.
    const Row rows[] = {
        {0x41E6, 0, 0},
        {0x41E7, game::address_of<layer_gate_init>(), 0},
        {0x41EA, game::address_of<layer_gate_init>(), 0},
        {0x41EB, 0, 0},
        {0x45D7, game::address_of<layer_gate_platform_init>(), game::address_of<layer_gate_platform_spawn>()}};
    for (const Row& r : rows) {
        // Cleared for each row, so a value found after the call was written by that call.
        put(GameGlobals::kAddress, GameGlobals::platform_spawn_hook, 0u);
        mem().write<uint16_t>(kKindId, r.kind);
        EXPECT_EQ(call_u32(layer_gate_entry, kKindId), r.init) << r.kind;
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::platform_spawn_hook), r.hook) << r.kind;
    }
}

TEST_P(LayerGateTest, InitSetsUpEachVariantAndTellsTheHooks) {
    struct Row {
        uint16_t kind;
        int32_t variant;
        uint32_t code;
    };
    FakeFunction& spawner = fake(kSpawner, "platform spawner");
    FakeFunction& hook = fake(kGateHook, "gate hook");
    put(GameGlobals::kAddress, GameGlobals::platform_spawn_hook, kSpawner);
    put(GameGlobals::kAddress, GameGlobals::gate_hook, kGateHook);
    // The variants do not follow the order of the kinds, but the code given to the gate hook does:
    // it is the kind plus 0x54E, as in 0x41E7 + 0x54E = 0x4735.
    for (const Row& r :
         {Row{0x41E7, 2, 0x4735}, Row{0x41E8, 0, 0x4736}, Row{0x41E9, 3, 0x4737}, Row{0x41EA, 1, 0x4738}}) {
        SCOPED_TRACE(r.kind);
        make<GameObject>(kGate).set(GameObject::probe_set, kProbes).set(GameObject::kind_code, r.kind);
        const size_t spawned = spawner.call_count();
        caller.call(layer_gate_init, kGate);
        EXPECT_EQ(get(kGate, GameObject::mode), 1);
        EXPECT_EQ(get(kGate, GameObject::state_routine), game::address_of<layer_gate_state>());
        // Fatal on a mismatch, because the checks that follow read through this pointer.
        ASSERT_EQ(work(), GameObject::inline_work.at(kGate));
        EXPECT_EQ(get(work(), LayerGateWork::variant), r.variant);
        EXPECT_EQ(get(work(), LayerGateWork::open), 0);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<layer_gate_contact>());
        EXPECT_EQ(get(kHeader, ProbeHeader::box_centre_word), 0x100u + static_cast<uint32_t>(r.variant));
        EXPECT_EQ(hook.last_call().arg(0), kGate);
        EXPECT_EQ(hook.last_call().arg(1), r.code);
        // Variants 0 and 1, kinds 0x41E8 and 0x41EA, ask for a platform and pass their number on
        // as its side. Variants 2 and 3 leave the spawner alone even though the hook is filled.
        ASSERT_EQ(spawner.call_count() - spawned, r.variant < 2 ? 1u : 0u);
        if (r.variant < 2) {
            EXPECT_EQ(spawner.last_call().arg(0), kGate);
            EXPECT_EQ(spawner.last_call().arg(1), static_cast<uint32_t>(r.variant));
        }
    }
}

TEST_P(LayerGateTest, InitWithEmptyHooksSkipsThemAndWithoutWorkDestroysTheGate) {
    // SetUp left both hooks at zero, so this first init has to pass over them and still finish the
    // rest.
    put(kGate, GameObject::kind_code, uint16_t{0x41E8});
    caller.call(layer_gate_init, kGate);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<layer_gate_contact>())
        << "set up all the same";
    make<GameObject>(kGate).set(GameObject::probe_set, kProbes).set(GameObject::kind_code, uint16_t{0x41E8});
    // The first init filled this in. Zeroing it lets the last check show that an init without work
    // stops before it reaches the header.
    put(kHeader, ProbeHeader::contact_routine_a, 0u);
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // The hook is filled and kind 0x41E8 is one that spawns, so a count of zero can only come from
    // the failed allocation.
    put(GameGlobals::kAddress, GameGlobals::platform_spawn_hook, kSpawner);
    FakeFunction& spawner = fake(kSpawner, "platform spawner");
    caller.call(layer_gate_init, kGate);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(work(), 0u);
    EXPECT_EQ(spawner.call_count(), 0u);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), 0u);
}

// Each variant by the player's distance: what ran is told by its marks: the
// zone writes the tiles, the exit marks the gate and puts the player on
// every layer, the follow reads the player's layer (2: closes), and beyond
// the far edges the gates 2 and 3 open.
TEST_P(LayerGateTest, TheStateRunsTheRoutineOfTheSideThePlayerIsOn) {
    enum What { kNone, kZone, kExit, kFollow, kOpens };
    struct Row {
        int32_t n;
        float dx;
        What what;
    };
    // The edges belong to the inner side: 10 and -10 still count as the zone, and 30 still counts
    // as the exit or the follow. Past the far edge on the exit side gates 2 and 3 open, while
    // gates 0 and 1 do nothing there.
    const Row rows[] = {
        {1, 0.0f, kZone},     {1, 10.0f, kZone},  {1, -10.0f, kZone}, {1, 20.0f, kExit},   {1, 40.0f, kNone},
        {1, -20.0f, kFollow}, {1, -40.0f, kNone}, {3, 40.0f, kOpens}, {3, -40.0f, kNone},  {0, 20.0f, kFollow},
        {0, 40.0f, kNone},    {0, -20.0f, kExit}, {0, -40.0f, kNone}, {2, -40.0f, kOpens}, {2, 40.0f, kNone},
        {2, 30.0f, kFollow},  {3, 30.0f, kExit},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "variant " << r.n << " at " << r.dx);
        // The flag starts opposite to what the row should cause: closed where the gate is to open,
        // open where the follow is to close it.
        gate_work(r.n, r.what == kOpens ? 0 : 1);
        // Set beforehand so that clearing it can be seen. Each side other than the exit is
        // expected to take the mark away, even where nothing else runs.
        put(work(), LayerGateWork::exited, 1);
        put(kPlayer, GameObject::local_pos[0], 200.0f + r.dx);
        put(kPlayerProbes, ObjProbeSet::layer, uint8_t{2});
        const size_t written = tiles->call_count();
        caller.call(layer_gate_state, kGate);
        EXPECT_EQ(tiles->call_count() - written, r.what == kZone ? 2u : 0u);
        EXPECT_EQ(get(work(), LayerGateWork::exited), r.what == kExit ? 1 : 0);
        EXPECT_EQ(player_layer(), r.what == kExit ? 0 : 2);
        const int32_t open = get(work(), LayerGateWork::open);
        // What the exit does to the flag depends on the variant and the stick, which the next test
        // covers row by row.
        if (r.what != kExit) {
            EXPECT_EQ(open, r.what == kFollow ? 0 : 1);
        }
    }
}

TEST_P(LayerGateTest, TheStickOpensAndHoldsTheGatesAtTheirEdges) {
    struct Row {
        int32_t n, open;
        int16_t stick;
        int32_t exit_open, latch_open;  // the open flag after the exit, after the zone latch
    };
    // Pushing to -6 opens the gate at the exit for each variant, but in the zone just for 0 and 1;
    // -5 is not enough. An open gate 2 stays open past the exit with the stick at 0 or 3, while
    // gates 1 and 3 close. The zone latch leaves each open gate open.
    const Row rows[] = {
        {1, 1, 0, 0, 1},  {2, 1, 0, 1, 1},  {2, 1, 3, 1, 1},  {3, 1, 4, 0, 1},   {0, 0, -6, 1, 1},
        {0, 0, -5, 0, 0}, {1, 0, -6, 1, 1}, {2, 0, -6, 1, 0}, {3, 0, -20, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.n << " " << r.open << " " << r.stick);
        stick(r.stick);
        gate_work(r.n, r.open);
        put(kPlayerProbes, ObjProbeSet::layer, uint8_t{2});
        caller.call(layer_gate_exit, kGate, kPlayer);
        EXPECT_EQ(get(work(), LayerGateWork::open), r.exit_open);
        EXPECT_EQ(get(work(), LayerGateWork::exited), 1);
        EXPECT_EQ(player_layer(), 0);
        // Set back to the row's start, so that the latch is judged on its own and not on what the
        // exit left in the flag.
        gate_work(r.n, r.open);
        caller.call(layer_gate_zone_latch, kGate);
        EXPECT_EQ(get(work(), LayerGateWork::open), r.latch_open);
    }
}

TEST_P(LayerGateTest, TheZoneWritesTheTilesAndLayerOfTheWayTheGateStands) {
    constexpr uint32_t kPosition = 0x80302000;
    mem().write<float>(kPosition, 64.0f);
    mem().write<float>(kPosition + 4, 32.0f);
    // The value 2 shows that exactly 1 counts as open: it gets the closed tiles and layer 1, as 0
    // does.
    for (int32_t open : {0, 1, 2}) {
        gate_work(3, open);
        // Replaced in each round so that the list of calls starts empty and written() holds this
        // round's two tiles.
        tiles = &replace<tile_map_write_point>("tile write");
        caller.call(layer_gate_zone_tiles, kGate, kPlayer, kPosition);
        const uint32_t f = open == 1 ? 1 : 0;
        EXPECT_EQ(player_layer(), open == 1 ? 2 : 1);
        const std::vector<Tile> w = written();
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[0].x, 64.0f);
        EXPECT_EQ(w[0].y, 32.0f);
        EXPECT_EQ(w[0].code, 0x1030u + f);
        // The second tile lies to the right by variant 3's entry in kSecondTileX, which is 64.
        EXPECT_EQ(w[1].x, 64.0f + 64.0f);
        EXPECT_EQ(w[1].y, 32.0f);
        EXPECT_EQ(w[1].code, 0x2030u + f);
    }
}

TEST_P(LayerGateTest, TheLayerFollowOpensOnOneAndClosesOnTwo) {
    for (uint8_t layer : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
        for (int32_t open : {0, 1}) {
            gate_work(0, open);
            put(kPlayerProbes, ObjProbeSet::layer, layer);
            caller.call(layer_gate_follow_layer, kGate, kPlayer);
            // Layers 0 and 3 leave the flag as it was. The follow just reads the layer, so the
            // player's own value is unchanged in all eight cases.
            EXPECT_EQ(get(work(), LayerGateWork::open), layer == 1 ? 1 : layer == 2 ? 0 : open);
            EXPECT_EQ(player_layer(), layer);
        }
    }
}

TEST_P(LayerGateTest, ObjectsOnTheGroundWalkingInAreTurnedBack) {
    constexpr uint32_t kValue = 0x80302100;
    struct Row {
        uint16_t kind;
        uint8_t mode;
        uint32_t contact;
        uint16_t class_bits;
        float value, vx;
        bool turned;
    };
    // An object turns when its contact word has 0x100 or 0x800 set, its class is 0, 9, 10 or 11,
    // and its velocity has the sign of the value passed in. A value of 0, mode 104, the player's
    // kind 0x4001, classes 5 and 12, or contact bits below 0x100 alone prevent it.
    const Row rows[] = {
        {0x4300, 0, 0x100, 0, 1.0f, 2.0f, true},        {0x4300, 0, 0x800, 9 << 10, -1.0f, -2.0f, true},
        {0x4300, 0, 0x100, 10 << 10, 1.0f, 2.0f, true}, {0x4300, 0, 0x100, 11 << 10, 1.0f, 2.0f, true},
        {0x4300, 0, 0x100, 5 << 10, 1.0f, 2.0f, false}, {0x4300, 0, 0x100, 12 << 10, 1.0f, 2.0f, false},
        {0x4300, 0, 0x0FF, 0, 1.0f, 2.0f, false},       {0x4300, 0, 0x100, 0, 1.0f, -2.0f, false},
        {0x4300, 0, 0x100, 0, 0.0f, 2.0f, false},       {0x4300, 104, 0x100, 0, 1.0f, 2.0f, false},
        {0x4001, 0, 0x100, 0, 1.0f, 2.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.kind << " " << r.contact << " " << r.class_bits);
        make<GameObject>(kOther)
            .set(GameObject::kind_code, r.kind)
            .set(GameObject::id_low, static_cast<uint16_t>(r.class_bits | 0x201))
            .set(GameObject::mode, r.mode)
            .set(GameObject::probe_set, kOtherProbes)
            .set(GameObject::velocity, {r.vx})
            .set(GameObject::target_velocity, {3.0f})
            .set(GameObject::pose, 1);
        make<ObjProbeSet>(kOtherProbes).set(ObjProbeSet::contact, r.contact);
        mem().write<float>(kValue, r.value);
        caller.call(layer_gate_contact, kGate, kOther, kValue);
        // A turn negates both the velocity and the target velocity. If just one changed sign, the
        // object would be drawn back to its old direction.
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), r.turned ? -r.vx : r.vx);
        EXPECT_EQ(get(kOther, GameObject::target_velocity[0]), r.turned ? -3.0f : 3.0f);
        EXPECT_EQ(get(kOther, GameObject::pose), r.turned ? 0 : 1);
    }
}

TEST_P(LayerGateTest, ThePlatformIsMadeOnItsGateUnlessNoInstanceIsLeft) {
    // 1023 is the answer that means no number is free, and the spawner must give up before it
    // creates anything.
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(1023);
    FakeFunction& create = replace<object_create>("create").returns(kPlatform);
    FakeFunction& attach = replace<object_child_attach>("attach");
    caller.call(layer_gate_platform_spawn, kGate, 1u);
    EXPECT_EQ(create.call_count(), 0u) << "every instance number taken";
    instance.returns(520);
    // Odd values in all three coordinates, to show that the spawner writes each of them and does
    // not only set x.
    make<GameObject>(kPlatform).set(GameObject::local_pos, {5.0f, 6.0f, 7.0f});
    for (uint32_t side : {0u, 1u}) {
        caller.call(layer_gate_platform_spawn, kGate, side);
        // The kind fills the upper half of the id and the instance number the low ten bits: 520 is
        // 0x208, which makes 0x45D74608.
        EXPECT_EQ(create.last_call().arg(0), 0x45D74400u | 520u);
        EXPECT_EQ(create.last_call().arg(1), 0u);
        EXPECT_EQ(attach.last_call().arg(0), kGate);
        EXPECT_EQ(attach.last_call().arg(1), kPlatform);
        EXPECT_EQ(get(kPlatform, GameObject::sub_state), side);
        EXPECT_EQ(record<GameObject>(kPlatform).get_all(GameObject::local_pos),
                  (std::vector<float>{side == 0 ? -24.0f : 24.0f, 0.0f, 0.0f}));
    }
    // A failed creation must not reach the attach, so its count stays at the two from the loop.
    create.returns(0);
    caller.call(layer_gate_platform_spawn, kGate, 0u);
    EXPECT_EQ(attach.call_count(), 2u);
}

TEST_P(LayerGateTest, ThePlatformInitJoinsTheListsWithTheDefaultMotion) {
    FakeFunction& join = replace<object_category_lists_register>("join");
    make<GameObject>(kPlatform);
    // Starts at zero, so the 1 found at the end shows that the init announced the change to the
    // lists.
    put(game::ObjectRun::change_flag, 0);
    caller.call(layer_gate_platform_init, kPlatform);
    EXPECT_EQ(get(kPlatform, GameObject::fullness), 255);
    EXPECT_EQ(get(kPlatform, GameObject::mode), 1);
    EXPECT_EQ(get(kPlatform, GameObject::state_routine), game::address_of<layer_gate_platform_state>());
    EXPECT_EQ(get(kPlatform, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(join.call_count(), 1u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(LayerGateTest, ThePlatformLiftsWithThePlayerAndLeavesTheListsBehindIt) {
    struct Row {
        int16_t riders, latch;
        uint8_t side;
        float player_vx;
        int32_t exited;
        uint8_t in_list, player_layer, player_flag;
        float vy;
        int16_t latch_after;
        uint8_t in_list_after;
        int joins, leaves;
        float y_after;
    };
    // With riders the platform latches and rises by drag times player velocity, held at 0 when
    // negative. Without riders, a latched platform rejoins the lists at y 0 once the gate is
    // marked exited; until then it leaves them if it is still in. An unlatched one latches and
    // leaves just for layer 1 with the player's flag set.
    const Row rows[] = {
        {1, 0, 1, 4.0f, 0, 1, 0, 0, 2.0f, 1, 1, 0, 0, 9.0f},  {1, 0, 0, 4.0f, 0, 1, 0, 0, 0.0f, 1, 1, 0, 0, 9.0f},
        {2, 1, 0, -4.0f, 0, 1, 0, 0, 2.0f, 1, 1, 0, 0, 9.0f}, {0, 1, 0, 4.0f, 1, 0, 0, 0, 0.0f, 0, 1, 1, 0, 0.0f},
        {0, 1, 0, 4.0f, 0, 1, 0, 0, 0.0f, 1, 0, 0, 1, 9.0f},  {0, 1, 0, 4.0f, 0, 0, 0, 0, 0.0f, 1, 0, 0, 0, 9.0f},
        {0, 0, 0, 4.0f, 0, 1, 1, 1, 0.0f, 1, 0, 0, 1, 9.0f},  {0, 0, 0, 4.0f, 0, 1, 1, 0, 0.0f, 0, 1, 0, 0, 9.0f},
        {0, 0, 0, 4.0f, 0, 1, 2, 1, 0.0f, 0, 1, 0, 0, 9.0f},
    };
    FakeFunction& place = replace<carrier_riders_place_on_surface>("place riders");
    FakeFunction& join = replace<object_category_lists_register>("join");
    FakeFunction& leave = replace<object_category_lists_unregister>("leave");
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.riders << " " << r.latch << " " << r.exited << " " << int{r.player_layer});
        gate_work(0, 0);
        // Must follow gate_work, which clears the mark.
        put(work(), LayerGateWork::exited, r.exited);
        make<GameObject>(kPlatform)
            .set(GameObject::probe_set, kPlatformProbes)
            .set(GameObject::parent, kGate)
            .set(GameObject::child_count, r.riders)
            .set(GameObject::frame_id, static_cast<uint16_t>(r.latch))
            .set(GameObject::sub_state, r.side)
            .set(GameObject::local_pos, {1.0f, 9.0f})
            .set(GameObject::velocity, {0.0f, 5.0f});
        make<ObjProbeSet>(kPlatformProbes).set(ObjProbeSet::header, kPlatformHeader);
        make<ProbeHeader>(kPlatformHeader).set(ProbeHeader::want_list2, r.in_list);
        put(kPlayer, GameObject::velocity[0], r.player_vx);
        put(kPlayerProbes, ObjProbeSet::layer, r.player_layer);
        put(kPlayerWork, ObjWork::camera_flag, r.player_flag);
        const size_t joined = join.call_count(), left = leave.call_count();
        caller.call(layer_gate_platform_state, kPlatform);
        // The float comes after an integer argument, so it travels in an integer register and has
        // to be turned back from its bits.
        EXPECT_EQ(zadove_bits_to_float(place.last_call().arg(1)), 2.0f);
        EXPECT_EQ(get(kPlatform, GameObject::velocity[1]), r.vy);
        EXPECT_EQ(static_cast<int16_t>(get(kPlatform, GameObject::frame_id)), r.latch_after);
        EXPECT_EQ(get(kPlatformHeader, ProbeHeader::want_list2), r.in_list_after);
        EXPECT_EQ(join.call_count() - joined, static_cast<size_t>(r.joins));
        EXPECT_EQ(leave.call_count() - left, static_cast<size_t>(r.leaves));
        EXPECT_EQ(get(kPlatform, GameObject::local_pos[1]), r.y_after);
    }
}

// The second address differs from the link address, so a pointer in the overlay that was not moved
// with it would make a test fail.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, LayerGateTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
