// The walking carriers at their link address and elsewhere: the init with
// its orientation and item (service faked, empty or failing; the special
// item made), the probe routine and its handlers, holding and dropping, the
// toggle's hop, the walks and turns, and the item-lost sequence.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/walking_carrier.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::WalkingCarrierOverlay;
using W = game::WalkingCarrierWork;

// Tests the carrier's routines singly on records built by hand. SetUp fills the overlay's tables
// with values that differ from entry to entry, so a result shows which entry was used, and fakes
// stand in for the services around the carrier. Tests then either call init or put the carrier
// straight into a sub-state with in_state, and run frames through whatever routine the object's
// state field holds. The work record links the routines: it keeps the item, the walking step and
// its ticks, the turn cooldown, the grounded mark and the state to resume after a hop.
constexpr uint32_t kRom = 0xCE2980, kLink = 0x805AC1F0;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80301000, kDesc = 0x80302000, kProbes = 0x80303000,
                   kHeader = 0x80303100, kEntries = 0x80303200, kWork = 0x80304000, kHolder = 0x80305000,
                   kMotions = 0x80306000;
constexpr uint32_t kItem = 0x80310000, kOther = 0x80320000, kPlayer = 0x80340000, kImages = 0x80360000;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kService = 0x807E0000, kHandlers = 0x807E0100;

class WalkingCarrierTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base() const { return GetParam(); }
    // Turns an offset within the overlay into its address for the current run; expected routine
    // addresses are built with it too, so they follow the load address.
    uint32_t at(uint32_t offset) const { return base() + offset; }

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        const uint32_t routines[7] = {
            game::address_of<walking_carrier_state_stand>(),     game::address_of<walking_carrier_state_walk>(),
            game::address_of<walking_carrier_state_turn>(),      game::address_of<walking_carrier_state_lost>(),
            game::address_of<walking_carrier_state_walk_free>(), game::address_of<walking_carrier_state_turn_free>(),
            game::address_of<walking_carrier_state_hop>()};
        // The table gets the real state routines, because frame() calls what it finds there. All
        // seven motion entries point to one block, with a record for each facing.
        for (uint32_t i = 0; i < 7; i++) {
            mem().write<uint32_t>(at(D::kStateTable + D::kStateRow + 4 * i), routines[i]);
            mem().write<uint32_t>(at(D::kMotions + 4 * i), kMotions);
        }
        for (uint32_t i = 0; i < 0x100; i += 4) mem().write<uint32_t>(kMotions + i, 0);
        // Facing 0 walks right, facing 1 left; the hop falls back at 1.0.
        mem().write<uint32_t>(kMotions + 4, 0);
        // The second motion record starts 44 bytes after the first, and its pose field lies 4
        // bytes in.
        mem().write<uint32_t>(kMotions + 44 + 4, 1);
        // One-frame steps make the frame number equal to the step number. Steps 2 and 5 are marked
        // as turns, so the facing changes and then comes back.
        for (uint32_t i = 0; i < 17; i++) {
            mem().write<uint16_t>(at(D::kLostFrames) + 2 * i, static_cast<uint16_t>(100 + i));
            mem().write<int32_t>(at(D::kLostLengths) + 4 * i, 1);
            mem().write<uint32_t>(at(D::kLostTurns) + 4 * i, i == 2 || i == 5 ? 1u : 0u);
        }
        // Each step has its own frame and item place: step 3, for instance, is frame 3 with the
        // item at (4, -13).
        for (uint32_t i = 0; i < 8; i++) {
            mem().write<uint16_t>(at(D::kWalkFrames) + 2 * i, static_cast<uint16_t>(i));
            mem().write<uint16_t>(at(D::kFreeWalkFrames) + 2 * i, static_cast<uint16_t>(12 + i));
            mem().write<float>(at(D::kItemX) + 4 * i, 1.0f + static_cast<float>(i));
            mem().write<float>(at(D::kItemY) + 4 * i, -10.0f - static_cast<float>(i));
        }
        for (uint32_t i = 0; i < 2; i++) {
            mem().write<uint16_t>(at(D::kTurnFrames) + 2 * i, static_cast<uint16_t>(30 + i));
            mem().write<uint16_t>(at(D::kFreeTurnFrames) + 2 * i, static_cast<uint16_t>(40 + i));
        }
        for (uint32_t i = 0; i < 5; i++)
            mem().write<uint16_t>(at(D::kChoiceItems) + 2 * i, static_cast<uint16_t>(0x4700 + i));
        mem().write<float>(at(D::kRequestZ), 1.5f);
        // Made-up handler addresses. Just the probe routine's test puts fakes behind them; the
        // other tests call the real handlers by name.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(at(D::kProbeHandlers + 4 * i), kHandlers + 0x10 * i);
        object(0x4198, 0.0f);
        // The parent link is what makes the carrier count as still holding the item; tests that
        // take the item away set it to 0.
        make<GameObject>(kItem).set(GameObject::parent, kObject);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // All fifty slots are marked empty before the one service is put in, so a lookup in a
        // wrong slot finds nothing to call.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * D::kItemService, kService);
        // Keeps a copy of the eight request words taken during the call, so a test can check them
        // after init has returned. The result is read from service_result at each call, which lets
        // a test change it between runs.
        service = &fake(kService, "pick-up service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            request.clear();
            for (uint32_t i = 0; i < 8; i++) request.push_back(rd<uint32_t>(rdram, r + 4 * i));
            ctx->r2 = static_cast<int32_t>(service_result);
        });
        player_fake = &replace<player_find>("player").returns(kPlayer);
        replace<sound_args_pan>("pan").returns(0x1234);
        sound = &replace<sound_request_effect>("sound");
        // No hop by default; a 1 from this fake is what sends a walking carrier into it.
        toggle = &replace<rotating_block_turn>("toggle").returns(0);
        above = &replace<above_child_create>("above child");
        replace<probe_set_step>("probe step");
        work_alloc = &replace<object_work_alloc>("work").returns(kWork);
    }
    // Builds the carrier anew and clears the records around it. Tests call it again between rows,
    // so that no probe entry, contact bit or item is carried over from the row before.
    void object(uint16_t kind, float x) {
        make<GameObject>(kObject)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::holder, kHolder)
            .set(GameObject::work, kWork)
            .set(GameObject::local_pos, {x, 0.0f, 0.0f});
        for (uint32_t i = 0; i < 0x80; i += 4) {
            mem().write<uint32_t>(kGfx + i, 0);
            mem().write<uint32_t>(kHeader + i, 0);
            mem().write<uint32_t>(kProbes + i, 0);
        }
        for (uint32_t i = 0; i < 8 * ProbeEntry::kSize; i += 4) mem().write<uint32_t>(kEntries + i, 0);
        for (uint32_t i = 0; i < W::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kDesc, game::ObjKindDesc::image_data, kImages);
    }
    // Puts the carrier into a sub-state without running init. The item is given first, since a
    // walking carrier without one goes into the lost sequence on its first frame.
    void in_state(uint8_t sub) {
        put(kWork, W::item, kItem);
        caller.call(walking_carrier_set_state, uint32_t{kObject}, uint32_t{D::kMode}, uint32_t{sub});
    }
    uint8_t sub() { return get(kObject, GameObject::sub_state); }
    // Reads the routine afresh at each call, so a state change in one frame takes effect in the
    // next, as it would in the game loop.
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    // Sets what probe i has met, without running any probing.
    void tile(uint32_t i, uint16_t code) { put(kEntries + ProbeEntry::kSize * i, ProbeEntry::code, code); }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
    std::vector<uint32_t> request;
    uint32_t service_result = kItem;
    FakeFunction *service = nullptr, *player_fake = nullptr, *sound = nullptr, *toggle = nullptr, *above = nullptr,
                 *work_alloc = nullptr;
};

TEST_P(WalkingCarrierTest, InitWithoutWorkMemoryDestroysTheCarrier) {
    // The entry must return an address inside the loaded overlay, at the same offset wherever it
    // was loaded.
    EXPECT_EQ(call_u32(walking_carrier_entry, 0x80170000u), at(0xC48));
    work_alloc->returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(walking_carrier_init, kObject);
    EXPECT_EQ(destroy.call_count(), 1u);
    // object() had set this field to kWork and the fake allocator does not touch it, so init has
    // to clear it.
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    EXPECT_EQ(service->call_count(), 0u);
}

TEST_P(WalkingCarrierTest, InitAsksItsItemAndWalks) {
    FakeFunction& select = replace<object_palette_select>("selector");
    // Rebuilt because init takes the orientation from the x position; 37 gives 2 and ends up in
    // the last word of the request.
    object(0x4198, 37.0f);  // orientation 2
    caller.call(walking_carrier_init, kObject);
    ASSERT_EQ(request.size(), 8u);
    EXPECT_EQ(request[0], kObject);
    // The upper half of an object id is its kind, so the shift drops the instance number.
    EXPECT_EQ(request[1] >> 16, 0x4030u);
    EXPECT_EQ(request[2], 0u);
    EXPECT_EQ(zadove_bits_to_float(request[3]), -17.0f);
    // The depth comes from the overlay's own constant, which SetUp wrote as 1.5.
    EXPECT_EQ(zadove_bits_to_float(request[4]), 1.5f);
    EXPECT_EQ(request[7], 2u);
    EXPECT_EQ(get(kWork, W::item), kItem);
    EXPECT_EQ(get(kItem, GameObject::attach_mode), 2u);
    EXPECT_EQ(above->last_call().arg(0), kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), D::kMode);
    EXPECT_EQ(sub(), D::kWalk);
    // This and the two routine checks below are offsets from the load address, so they hold in
    // both runs only if the stored pointers were relocated.
    EXPECT_EQ(get(kObject, GameObject::state_routine), at(0x728));
    EXPECT_EQ(get(kWork, W::scale_a), 1.0f);
    EXPECT_EQ(select.last_call().arg(1), kImages + 0x400);
    EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_a)), 0x4222u);
    EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_b)), 0x2244u);
    EXPECT_EQ(get(kObject, GameObject::variant), 0);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), at(0x608));
    EXPECT_EQ(get(kObject, GameObject::message_routine), at(0x654));
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(D::kGfx));
}

TEST_P(WalkingCarrierTest, ItemsByKindAndTheStagesChoice) {
    struct Row {
        uint16_t kind;
        int32_t choice;
        uint16_t item;
    };
    // Ordinary kinds map to their item by a fixed distance of 0x168: 0x4198 gives 0x4030 and
    // 0x419D gives 0x4035. Kind 0x4698 takes its item from the five-entry table by the stage's
    // choice, so 3 gives 0x4703, and a choice of -1 gives the last entry, 0x4704.
    for (const Row& row : {Row{0x4198, 0, 0x4030}, Row{0x419D, 0, 0x4035}, Row{0x4698, 0, 0x4700},
                           Row{0x4698, 3, 0x4703}, Row{0x4698, 4, 0x4704}, Row{0x4698, -1, 0x4704}}) {
        object(row.kind, 0.0f);
        put(GameGlobals::kAddress, GameGlobals::drop_kind, row.choice);
        caller.call(walking_carrier_init, kObject);
        ASSERT_EQ(request.size(), 8u);
        EXPECT_EQ(request[1] >> 16, row.item) << std::hex << row.kind << " " << row.choice;
    }
}

TEST_P(WalkingCarrierTest, NoItemDestroysTheCarrierBeforeItsChildAndState) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    replace<kind_free_instance_number>("instance").returns(601);
    FakeFunction& create = replace<object_create>("create").returns(0);
    struct Row {
        uint16_t kind;
        uint32_t service_result;
        bool empty_slot;
    };
    // Three ways to end up without an item: the service returns 0, its slot is empty, or the
    // special kind's own creation fails. In the last two rows the service would have succeeded, so
    // the failure cannot come from its result.
    for (const Row& row : {Row{0x4199, 0, false}, Row{0x4199, kItem, true}, Row{0x45B5, kItem, false}}) {
        object(row.kind, 0.0f);
        service_result = row.service_result;
        mem().write<uint32_t>(kSlots + 4 * D::kItemService, row.empty_slot ? ObjList::kEmpty : kService);
        // The fakes keep counting through the whole test, so each row compares with the count from
        // before its own call.
        const size_t asked = service->call_count(), d = destroy.call_count();
        caller.call(walking_carrier_init, kObject);
        EXPECT_EQ(destroy.call_count() - d, 1u) << std::hex << row.kind;
        // Kind 0x45B5 makes its item itself and does not ask the service at all.
        EXPECT_EQ(service->call_count() - asked, row.empty_slot || row.kind == 0x45B5 ? 0u : 1u);
        EXPECT_EQ(get(kWork, W::item), 0u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0u);
    }
    EXPECT_EQ(above->call_count(), 0u);
    // The special item's kind is one above the carrier's, 0x45B5 + 1 = 0x45B6, with the free
    // instance number 601 in the lower half.
    EXPECT_EQ(create.last_call().arg(0), 0x45B60000u | 601u);
    // Made: attached and in its lists.
    create.returns(kItem);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& lists = replace<object_category_lists_register>("lists");
    object(0x45B5, 0.0f);
    caller.call(walking_carrier_init, kObject);
    EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(3)), 0.01f);
    EXPECT_EQ(attach.last_call().arg(1), kItem);
    // The item made directly has to be attached and registered by init; with the service's items
    // init leaves this to the service.
    EXPECT_EQ(lists.last_call().arg(0), kItem);
    EXPECT_EQ(sub(), D::kWalk);
}

TEST_P(WalkingCarrierTest, TheProbeRoutineRunsTheFirstFourHandlersAndTestsTheLedge) {
    std::vector<std::pair<uint32_t, uint32_t>> handled;  // (handler, probe)
    // h is captured by value because the fakes run after the loop has ended, when its variable is
    // gone.
    for (uint32_t h = 0; h < 4; h++)
        fake(kHandlers + 0x10 * h, "handler").does([&handled, h](uint8_t*, zadove_context* ctx) {
            handled.emplace_back(h, static_cast<uint32_t>(ctx->r5));
        });
    // Replaced so that a ledge is just counted and the carrier stays in the walking state for the
    // calls that follow.
    FakeFunction& turn = replace<walking_carrier_turn_request>("turn");
    in_state(D::kWalk);
    put(kHeader, ProbeHeader::count, 6u);
    // Any non-zero value will do: the contact bits must be cleared at the start of each run.
    put(kProbes, ObjProbeSet::contact, 0x1234u);
    // Solid, none, off, a slope, a ledge (no floor at probe 4), and probe 5
    // solid past the table.
    for (const auto& [i, code] : std::vector<std::pair<uint32_t, uint16_t>>{
             {0, 0x0101}, {1, 0}, {2, 0xFFFF}, {3, 0x3A01}, {4, 0x4001}, {5, 0x0101}}) {
        // Of the six, just probe 0 reaches a handler at first: 1 and 2 report nothing solid, 3 is
        // a slope, 4 is kept for the ledge test and 5 has no handler.
        tile(i, code);
    }
    put(kWork, W::grounded, 0);
    caller.call(walking_carrier_probes, kObject);
    EXPECT_EQ(handled, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}));
    EXPECT_EQ(get(kProbes, ObjProbeSet::contact), 0u);
    EXPECT_EQ(turn.call_count(), 0u) << "no ledge before it has stood on the floor";
    put(kWork, W::grounded, 1);
    // Probe 3 now meets something solid, so two handlers run in this call. Their order shows the
    // direction of the loop.
    tile(3, 0x0201);
    caller.call(walking_carrier_probes, kObject);
    EXPECT_EQ(turn.call_count(), 1u);
    // Found a ledge, so the cooldown starts at 50 and holds back further turns; without it the
    // same ledge would ask for a turn again on the next frame.
    EXPECT_EQ(get(kWork, W::cooldown), 50);
    EXPECT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[1], (std::pair<uint32_t, uint32_t>{3, 3})) << "from the last probe down";
    // The cooldown runs down, except during the hop; no ledge while it runs.
    caller.call(walking_carrier_probes, kObject);
    EXPECT_EQ(get(kWork, W::cooldown), 49);
    EXPECT_EQ(turn.call_count(), 1u);
    put(kObject, GameObject::sub_state, D::kHop);
    caller.call(walking_carrier_probes, kObject);
    // Still 49: a frame spent hopping does not use up the cooldown.
    EXPECT_EQ(get(kWork, W::cooldown), 49);
}

TEST_P(WalkingCarrierTest, AWallPushesAndTurnsUnlessItTurnedLately) {
    FakeFunction& always = replace<probe_callback_always>("test");
    FakeFunction& push = replace<probe_callback_push_always>("push");
    struct Row {
        int32_t facing;
        uint8_t sub;
        int32_t cooldown;
        uint32_t test, apply, bits;
        uint8_t after;
    };
    // The facing selects which side is tested and which contact bits are set. A walk changes to
    // its own kind of turn, with or without the item. The lost sequence is still pushed out of the
    // wall and gets the cooldown but is not interrupted. In the last row a cooldown of 3 makes the
    // handler do nothing.
    for (const Row& row : {Row{0, D::kWalk, 0, game::address_of<probe_entry_push_right_biased>(),
                               game::address_of<probe_cancel_left_push>(), 0x00F0, D::kTurn},
                           Row{1, D::kWalkFree, 0, game::address_of<probe_entry_push_left_biased>(),
                               game::address_of<probe_cancel_right_push>(), 0x000F, D::kTurnFree},
                           Row{1, D::kLost, 0, game::address_of<probe_entry_push_left_biased>(),
                               game::address_of<probe_cancel_right_push>(), 0x000F, D::kLost},
                           Row{0, D::kWalk, 3, 0, 0, 0, D::kWalk}}) {
        in_state(row.sub);
        put(kObject, GameObject::pose, row.facing);
        put(kWork, W::cooldown, row.cooldown);
        put(kProbes, ObjProbeSet::contact, 0u);
        // Needed for the last row: last_call would still show the row before, so just the count
        // can prove that no test was made.
        const size_t a = always.call_count();
        caller.call(walking_carrier_wall_b, kObject, 2u);
        EXPECT_EQ(sub(), row.after) << int{row.sub};
        if (row.test == 0) {
            EXPECT_EQ(always.call_count(), a);
            EXPECT_EQ(get(kWork, W::cooldown), row.cooldown);
            continue;
        }
        EXPECT_EQ(always.last_call().arg(1), 2u);
        EXPECT_EQ(always.last_call().arg(2), row.test);
        EXPECT_EQ(push.last_call().arg(2), row.apply);
        EXPECT_EQ(get(kProbes, ObjProbeSet::contact), row.bits);
        EXPECT_EQ(get(kWork, W::cooldown), 50);
    }
}

TEST_P(WalkingCarrierTest, FloorAndSlopeHandlers) {
    FakeFunction& solid = replace<probe_solid_callback>("floor test");
    FakeFunction& apply = replace<probe_solid_callback_push>("floor push");
    FakeFunction& always = replace<probe_callback_always>("slope test");
    FakeFunction& push = replace<probe_callback_push_always>("slope push");
    in_state(D::kWalk);
    caller.call(walking_carrier_floor, kObject, 1u);
    EXPECT_EQ(zadove_bits_to_float(solid.last_call().arg(3)), 2.0f);
    EXPECT_EQ(apply.call_count(), 0u) << "no push-out to apply";
    // Being tested against a floor is not enough: the carrier counts as grounded once there is a
    // push-out to apply.
    EXPECT_EQ(get(kWork, W::grounded), 0);
    // The faked test does not write the entry, so its result is filled in by hand, in the entry of
    // probe 1 that the handler is called with.
    put(kEntries + ProbeEntry::kSize, ProbeEntry::valid, uint8_t{1});
    caller.call(walking_carrier_floor, kObject, 1u);
    EXPECT_EQ(apply.last_call().arg(2), game::address_of<removal_routine_empty>());
    EXPECT_EQ(get(kWork, W::grounded), 1);
    EXPECT_EQ(get(kProbes, ObjProbeSet::contact), 0x0F00u);
    // Up is negative. At 0 the handler must do nothing, at -1 it must run.
    for (const float vy : {0.0f, -1.0f}) {
        put(kObject, GameObject::velocity[1], vy);
        caller.call(walking_carrier_slope, kObject, 0u);
    }
    ASSERT_EQ(always.call_count(), 1u) << "only while rising";
    EXPECT_EQ(always.last_call().arg(2), game::address_of<probe_entry_push_up_biased>());
    EXPECT_EQ(push.last_call().arg(2), game::address_of<probe_cancel_push_y>());
    // The floor's 0x0F00 is still there and the slope has added 0xF000, so the handlers gather
    // their bits in one field within a frame.
    EXPECT_EQ(get(kProbes, ObjProbeSet::contact), 0xFF00u);
}

TEST_P(WalkingCarrierTest, TheItemHangsAtTheStepsPlaceUntilItIsGone) {
    FakeFunction& take = replace<object_holder_take_over>("take over");
    in_state(D::kWalk);
    struct Row {
        int32_t step, facing;
        float x, y;
    };
    // The step is taken modulo 8, so step 8 uses the first place again, and facing 1 mirrors x
    // alone: step 3 gives (-4, -13) instead of (4, -13).
    for (const Row& row :
         {Row{0, 0, 1.0f, -10.0f}, Row{7, 0, 8.0f, -17.0f}, Row{8, 1, -1.0f, -10.0f}, Row{3, 1, -4.0f, -13.0f}}) {
        put(kWork, W::step, row.step);
        put(kObject, GameObject::pose, row.facing);
        // Returns 0 while the item is still attached and 1 once it is gone; the walking states use
        // this to decide when to enter the lost sequence.
        EXPECT_EQ(call_u32(walking_carrier_hold, kObject), 0u);
        EXPECT_EQ(get(kItem, GameObject::local_pos[0]), row.x) << row.step;
        EXPECT_EQ(get(kItem, GameObject::local_pos[1]), row.y) << row.step;
    }
    // Run first without a holder, then with one. In both the item is forgotten and the carrier is
    // set to be released off screen, but the take-over needs a holder to pass on.
    for (const uint32_t holder : {0u, kHolder}) {
        // Given back for each round, because the round before cleared it.
        put(kWork, W::item, kItem);
        put(kItem, GameObject::parent, 0u);
        put(kObject, GameObject::holder, holder);
        put(kObject, GameObject::offscreen_routine, 0u);
        EXPECT_EQ(call_u32(walking_carrier_hold, kObject), 1u);
        EXPECT_EQ(get(kWork, W::item), 0u);
        EXPECT_EQ(get(kObject, GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
    }
    ASSERT_EQ(take.call_count(), 1u) << "handed on only while the carrier has it";
    EXPECT_EQ(take.last_call().arg(0), kItem);
}

TEST_P(WalkingCarrierTest, TheReachOrTheDropOrderLetsTheItemGo) {
    FakeFunction& detach = replace<object_detach>("detach");
    FakeFunction& grab = replace<reach_grab>("grab");
    replace<object_holder_take_over>("take over");
    struct Row {
        bool contact;
        uint32_t value;
        bool player;
        bool drops;
    };
    // For a contact, the value is the kind of the object touched, and 0x400C is the one that takes
    // the item. For a message, it is the message itself: 0x3FF lets go, while 255 and 1 do not.
    for (const Row& row : {Row{true, 0x400C, true, true}, Row{true, 0x400D, true, false}, Row{false, 0x3FF, true, true},
                           Row{false, 255, false, false}, Row{false, 1, true, false}}) {
        in_state(D::kWalk);
        player_fake->returns(row.player ? kPlayer : 0u);
        make<GameObject>(kOther).set(GameObject::kind_code, static_cast<uint16_t>(row.value));
        const size_t d = detach.call_count();
        if (row.contact)
            caller.call(walking_carrier_contact, kObject, kOther);
        else
            caller.call(walking_carrier_message, kObject, row.value);
        EXPECT_EQ(detach.call_count() - d, row.drops ? 1u : 0u) << row.contact << " " << row.value;
        // Letting go just detaches the item. The change of state is left to the walk, which
        // notices the missing link on its next frame.
        EXPECT_EQ(sub(), D::kWalk) << "the state waits for the next holding step";
    }
    // One grab for the single contact that took the item; the 0x3FF message detaches it without
    // one.
    EXPECT_EQ(grab.call_count(), 1u);
    EXPECT_EQ(grab.last_call().arg(0), kOther);
}

TEST_P(WalkingCarrierTest, TheToggleHopsAndReturnsToTheStateItLeft) {
    in_state(D::kWalkFree);
    record<GameObject>(kObject).set(GameObject::target_velocity, {1.0f, 1.0f, 0.0f});
    record<GameObject>(kObject).set(GameObject::velocity_step, {0.0f, 1.5f, 0.0f});
    // Gives the carrier a sideways speed, so the zero checked after the frame shows that entering
    // the hop stops it.
    put(kObject, GameObject::velocity[0], 1.0f);
    toggle->returns(1);
    frame();
    EXPECT_EQ(sub(), D::kHop);
    EXPECT_EQ(get(kWork, W::resume_sub_state), D::kWalkFree);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
    // Written again after the change of state, so the numbers below do not depend on what the
    // hop's own motion record, mostly zeros here, put there.
    put(kObject, GameObject::target_velocity[1], 1.0f);
    put(kObject, GameObject::velocity_step[1], 1.5f);
    put(kObject, GameObject::velocity[1], -2.0f);
    const size_t asked = toggle->call_count();
    std::vector<uint8_t> subs;
    for (int i = 0; i < 3; i++) {
        frame();
        subs.push_back(sub());
    }
    EXPECT_EQ(toggle->call_count(), asked) << "not consulted during the hop";
    // The upward speed goes from -2 to -0.5 and then to 1.0, its target, over two frames; the
    // third frame ends the hop and returns to the stored sub-state.
    EXPECT_EQ(subs, (std::vector<uint8_t>{D::kHop, D::kHop, D::kWalkFree})) << "back once its speed came round";
}

TEST_P(WalkingCarrierTest, TheWalkSoundsItsStepsAndTheLostItemStartsTheSequence) {
    in_state(D::kWalk);
    std::vector<uint16_t> codes;
    // Eight steps of seven frames, and one frame more to see the ninth step begin.
    for (int i = 0; i < 7 * 8 + 1; i++) {
        frame();
        // The tick count is back at 7 on the frame a step begins, so this takes one frame code for
        // each step.
        if (get(kWork, W::step_ticks) == 7) codes.push_back(get(kObject, GameObject::frame_id));
    }
    // After code 6 comes 0 again: the walk goes through seven steps here, although the table has
    // eight entries.
    EXPECT_EQ(codes, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 0, 1}));
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{128, 127, 128}));
    put(kItem, GameObject::parent, 0u);
    frame();
    EXPECT_EQ(sub(), D::kLost);
    // The lost sequence uses the same step field as the walk, so it has to start again from 0 or
    // it would begin partway through its table.
    EXPECT_EQ(get(kWork, W::step), 0);
}

TEST_P(WalkingCarrierTest, TheLostSequenceTurnsWhereMarkedAndEndsWithoutAStep) {
    in_state(D::kLost);
    // Set by hand so that the first frame begins step 0, whatever the change of state left there.
    put(kWork, W::step, 0);
    put(kWork, W::step_ticks, 0);
    put(kObject, GameObject::pose, 0);
    put(kObject, GameObject::target_velocity[1], 5.0f);
    put(kObject, GameObject::velocity_step[1], 1.0f);
    std::vector<int32_t> facings;
    int frames = 0;
    for (; frames < 100 && sub() == D::kLost; frames++) {
        // Zeroed before each frame, so that the value left at the end shows what the last frame
        // alone did. With a step of 1 towards 5, a frame that still applied the speed step would
        // leave 1.
        put(kObject, GameObject::velocity[1], 0.0f);
        frame();
        // Taken after the frame, and with one-frame steps entry n is the facing during step n.
        facings.push_back(get(kObject, GameObject::pose));
    }
    EXPECT_EQ(frames, 18) << "seventeen one-frame steps, then the end";
    EXPECT_EQ(sub(), D::kWalkFree);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), 0.0f) << "no speed step on the last frame";
    EXPECT_EQ(facings[1], 0);
    EXPECT_EQ(facings[2], 1) << "turned at step 2";
    EXPECT_EQ(facings[5], 0) << "and back at step 5";
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{574, 574, 604}));
}

TEST_P(WalkingCarrierTest, ATurnTakesTwoStepsThenWalksTheOtherWay) {
    in_state(D::kTurn);
    put(kObject, GameObject::pose, 0);
    int frames = 0;
    // Counts frames until the turn ends by itself, with a cap in case it does not.
    for (; frames < 40 && sub() == D::kTurn; frames++) frame();
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(sub(), D::kWalk);
    EXPECT_EQ(get(kObject, GameObject::pose), 1);
    // The motion record has to follow the facing: with index 0 the carrier would face left but
    // still use the record for walking right.
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1);
    EXPECT_EQ(get(kWork, W::step), 0);
}

// The second address lies 0x53E10 above the link address, so each expected address built with at()
// differs between the two runs.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WalkingCarrierTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
