// The item flyers at their link address and elsewhere: the dispatch by
// kind, both inits with their items (the pick-up service faked, empty or
// failing), orientation, holding and letting go, the delivery's wait, arc,
// hover and flight away, the patrol's turns and bobbing, and the removal.
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_flyer.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::PickupSpawnRequest;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::ItemFlyerOverlay;
using W = game::ItemFlyerWork;

constexpr uint32_t kRom = 0xCDDAE0, kLink = 0x805A7350;
// Each record gets its own block of emulated memory. Tests compare against these addresses, so a
// pointer found in a field or an argument shows which record it belongs to.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80301000, kDesc = 0x80302000, kProbes = 0x80303000,
                   kHeader = 0x80303100, kWork = 0x80304000, kHolder = 0x80305000, kMotions = 0x80306000;
constexpr uint32_t kItem = 0x80310000, kPlayer = 0x80340000, kCamera = 0x80350000, kImages = 0x80360000;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kService = 0x807E0000;

// SetUp loads the overlay, fills its tables with values that are easy to tell apart, and fakes the
// pick-up service, the player and the sound calls. A test then either runs the real init through
// init(), or jumps straight into one state with in_state() and steps it with frame(). Both ways
// share the carrier at kObject, its work record at kWork and its item at kItem.
class ItemFlyerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base() const { return GetParam(); }
    uint32_t at(uint32_t offset) const { return base() + offset; }

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        const uint32_t routines[6] = {
            game::address_of<item_flyer_state_wait>(),   game::address_of<item_flyer_state_arc>(),
            game::address_of<item_flyer_state_hover>(),  game::address_of<item_flyer_state_away>(),
            game::address_of<item_flyer_state_patrol>(), game::address_of<item_flyer_state_flee>()};
        for (uint32_t i = 0; i < 6; i++) {
            // The states are found through this table, so it must be filled before an init or
            // in_state() reads a routine from it.
            mem().write<uint32_t>(at(D::kStateTable + D::kStateRow + 4 * i), routines[i]);
            mem().write<uint32_t>(at(D::kMotions + 4 * i), kMotions + 0x100 * i);
        }
        // Six descriptor blocks of 0x100 bytes each, cleared so that no motion value is left to
        // chance.
        for (uint32_t i = 0; i < 0x600; i += 4) mem().write<uint32_t>(kMotions + i, 0);
        // Descriptor n keeps facing n.
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(kMotions + 0x100 * i + 44 + 4, 1);
        // Flap frames are 10 to 12 and turn frames 20 to 22, so a frame number alone tells which
        // table it came from and which entry was used.
        for (uint32_t i = 0; i < 3; i++) {
            mem().write<uint16_t>(at(D::kFlapFrames) + 2 * i, static_cast<uint16_t>(10 + i));
            mem().write<uint16_t>(at(D::kTurnFrames) + 2 * i, static_cast<uint16_t>(20 + i));
        }
        mem().write<float>(at(D::kItemX), -3.0f);
        mem().write<float>(at(D::kItemX) + 4, 3.0f);
        // Entry i holds 0x4700 + i, so the item asked for gives away the index that was used.
        for (uint32_t i = 0; i < 5; i++)
            mem().write<uint16_t>(at(D::kChoiceItems) + 2 * i, static_cast<uint16_t>(0x4700 + i));
        mem().write<float>(at(D::kPatrolRequestZ), 1.5f);
        mem().write<float>(at(D::kPatrolScale), 0.75f);
        mem().write<float>(at(D::kDeliveryRequestZ), 2.5f);
        mem().write<float>(at(D::kDeliveryScale), 1.25f);
        object(0x4182, 0.0f);
        // The item counts as held as long as its parent is the carrier. Tests take it away by
        // setting this field to 0.
        make<GameObject>(kItem).set(GameObject::parent, kObject);
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // All 50 slots are marked empty first, so the pick-up service is the one entry that can be
        // called.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * D::kItemService, kService);
        service = &fake(kService, "pick-up service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            request.clear();
            // The eight words are copied during the call, since the caller's request need not
            // outlive it. Clearing first keeps the latest request only.
            for (uint32_t i = 0; i < 8; i++) request.push_back(rd<uint32_t>(rdram, r + 4 * i));
            ctx->r2 = static_cast<int32_t>(service_result);
        });
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        player_fake = &replace<player_find>("player").returns(kPlayer);
        replace<sound_args_pan>("pan").returns(0x1234);
        // The 4 returned here is the sound column. It must turn up again in the carrier after its
        // init and in the stop call on removal.
        start_free = &replace<sound_request_table_start_free>("wing start").returns(4);
        update = &replace<sound_request_table_update>("wing update");
        replace<rotating_block_turn>("toggle");
        screen = &replace<screen_overlay_query>("screen mesh flag").returns(0);
    }
    // Rebuilds the carrier with no sound playing and clears the records it points to, so a test
    // can run several kinds or positions in one loop.
    void object(uint16_t kind, float x) {
        make<GameObject>(kObject)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::holder, kHolder)
            .set(GameObject::sound_column, D::kNoColumn)
            .set(GameObject::local_pos, {x, 0.0f, 0.0f});
        for (uint32_t i = 0; i < 0x80; i += 4) {
            mem().write<uint32_t>(kGfx + i, 0);
            mem().write<uint32_t>(kHeader + i, 0);
        }
        // The faked allocation hands out kWork as it is, so the clearing has to happen here. A
        // second init() without object() in between sees what the first one left.
        for (uint32_t i = 0; i < W::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kDesc, game::ObjKindDesc::image_data, kImages);
    }
    // An init with the work record at kWork.
    void init() {
        // The fake is installed once per test and then reused. A test that wants the allocation to
        // fail must call item_flyer_init itself, because this helper would make it succeed.
        if (work_alloc == nullptr)
            work_alloc = &replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
                wr<uint32_t>(rdram, GameObject::work.at(kObject), kWork);
                ctx->r2 = static_cast<int32_t>(kWork);
            });
        caller.call(item_flyer_init, kObject);
    }
    FakeFunction* work_alloc = nullptr;
    // A carrier in a state with its item held.
    void in_state(uint8_t sub) {
        put(kObject, GameObject::work, kWork);
        put(kWork, W::item, kItem);
        put(kObject, GameObject::mode, D::kMode);
        put(kObject, GameObject::sub_state, sub);
        put(kObject, GameObject::state_routine, mem().read<uint32_t>(at(D::kStateTable + D::kStateRow + 4 * sub)));
    }
    uint8_t sub() { return get(kObject, GameObject::sub_state); }
    // Calls whatever routine the carrier holds now, so after a change of state the next frame runs
    // the new one.
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    std::vector<uint32_t> request;
    uint32_t service_result = kItem;
    FakeFunction *service = nullptr, *player_fake = nullptr, *start_free = nullptr, *update = nullptr,
                 *screen = nullptr;
};

// The entry returns the dispatcher at offset 0x10, and the dispatcher passes the carrier to one of
// two inits. Both inits are faked here, so only the choice is tested.
TEST_P(ItemFlyerTest, EntryNamesTheDispatcherWhichPicksTheFamilyByKind) {
    mem().write<uint16_t>(0x80170000, 0x4182);
    EXPECT_EQ(call_u32(item_flyer_entry, 0x80170000), at(0x10));
    FakeFunction& patrol = replace<item_flyer_init_patrol>("patrol");
    FakeFunction& delivery = replace<item_flyer_init_delivery>("delivery");
    struct Row {
        uint16_t kind;
        int family;  // 0 patrol, 1 delivery, -1 none
    };
    // The rows check the ends of both runs, 0x4182 to 0x4187 for the patrol and 0x4188 to 0x418D
    // for the delivery, with the neighbours 0x4181 and 0x418E outside. The single kinds 0x45B3,
    // 0x45B4, 0x4696 and 0x4697 are followed by one that belongs to neither.
    for (const Row& row :
         {Row{0x4182, 0}, Row{0x4187, 0}, Row{0x45B3, 0}, Row{0x4696, 0}, Row{0x4188, 1}, Row{0x418D, 1},
          Row{0x45B4, 1}, Row{0x4697, 1}, Row{0x4181, -1}, Row{0x418E, -1}, Row{0x45B5, -1}, Row{0x4698, -1}}) {
        put(kObject, GameObject::kind_code, row.kind);
        const size_t p = patrol.call_count(), d = delivery.call_count();
        caller.call(item_flyer_init, kObject);
        EXPECT_EQ(patrol.call_count() - p, row.family == 0 ? 1u : 0u) << std::hex << row.kind;
        EXPECT_EQ(delivery.call_count() - d, row.family == 1 ? 1u : 0u) << std::hex << row.kind;
    }
}

TEST_P(ItemFlyerTest, InitWithoutWorkMemoryDestroysTheCarrier) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    // An old value is put here so that the zero below has to come from the failed init.
    put(kObject, GameObject::work, 0x1234u);
    caller.call(item_flyer_init, kObject);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    // The item is asked for only after the work record exists, so a failed allocation leaves no
    // item behind without a carrier.
    EXPECT_EQ(service->call_count(), 0u);
}

TEST_P(ItemFlyerTest, PatrolInitAsksItsItemAndStartsPatrolling) {
    FakeFunction& select = replace<object_palette_select>("selector");
    init();
    ASSERT_EQ(request.size(), 8u);
    EXPECT_EQ(request[0], kObject);
    // The kind sits in the upper half of the word, so the lower half is shifted out before
    // comparing.
    EXPECT_EQ(request[1] >> 16, 0x4030u);
    EXPECT_EQ(zadove_bits_to_float(request[2]), -10.0f);
    EXPECT_EQ(zadove_bits_to_float(request[3]), 21.0f);
    EXPECT_EQ(zadove_bits_to_float(request[4]), 1.5f);
    EXPECT_EQ(request[5], 0u);
    EXPECT_EQ(request[6], 0u);
    // Placement 2 asks the service to attach the item to the carrier, which is the parent in word
    // 0.
    EXPECT_EQ(request[7], 2u);
    EXPECT_EQ(get(kWork, W::item), kItem);
    EXPECT_EQ(get(kItem, GameObject::attach_mode), D::kPatrolItemAttach);
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 0.75f);
    EXPECT_EQ(get(kObject, GameObject::local_scale[1]), 0.75f);
    EXPECT_EQ(get(kObject, GameObject::mode), D::kMode);
    EXPECT_EQ(sub(), D::kPatrol);
    EXPECT_EQ(get(kObject, GameObject::state_routine), at(0x888));
    EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
    EXPECT_EQ(get(kWork, W::countdown), 150);
    // This is the column the faked wing start returned. The removal needs it to stop the right
    // sound.
    EXPECT_EQ(get(kObject, GameObject::sound_column), 4);
    EXPECT_EQ(start_free->last_call().arg(0), 47u);
    EXPECT_EQ(get(kObject, GameObject::message_routine), at(0x290));
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), at(0x244));
    EXPECT_EQ(get(kObject, GameObject::work_release), at(0xC4));
    EXPECT_EQ(get(kObject, GameObject::removal_routine), at(0x180));
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(D::kGfx));
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(select.call_count(), 0u) << "orientation 0 keeps the kind's selector";
}

// The orientation is the start x without its fraction, shifted right by 4 and cut to two bits. So
// 15.9 gives 0, 16 gives 1, 47.5 gives 2, and 112 is 7 after the shift, which leaves 3. Each step
// moves the selector on by 0x200.
TEST_P(ItemFlyerTest, OrientationFromBits4And5OfTheStartX) {
    FakeFunction& select = replace<object_palette_select>("selector");
    struct Row {
        float x;
        uint32_t selector;  // 0: unchanged
        uint16_t a, b;
        int32_t toggle;
    };
    for (const Row& row :
         {Row{15.9f, 0, 0x2422, 0x2444, 1}, Row{16.0f, kImages + 0x200, 0x2242, 0x2244, 2},
          Row{47.5f, kImages + 0x400, 0x4222, 0x2244, 0}, Row{48.0f + 64.0f, kImages + 0x600, 0x2224, 0x4244, 3}}) {
        object(0x4182, row.x);
        const size_t selects = select.call_count();
        init();
        // With orientation 0 there is no new call, so last_call() would show an older row or
        // nothing. The count is compared instead.
        if (row.selector == 0) {
            EXPECT_EQ(select.call_count(), selects) << row.x;
        } else {
            EXPECT_EQ(select.last_call().arg(1), row.selector) << row.x;
        }
        EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_a)), row.a) << row.x;
        EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_b)), row.b) << row.x;
        EXPECT_EQ(get(kObject, GameObject::variant), row.toggle) << row.x;
    }
}

TEST_P(ItemFlyerTest, ItemsByKindAndTheStagesChoice) {
    struct Row {
        uint16_t kind;
        int32_t choice;
        uint16_t item;
    };
    // Ordinary kinds count from the start of their run: 0x4187 is five past 0x4182 and gives
    // 0x4035, and 0x418A is two past 0x4188 and gives 0x4032. Kinds 0x4696 and 0x4697 use the
    // stage's choice as an index, and -1 takes the last entry, 0x4704.
    for (const Row& row :
         {Row{0x4182, 0, 0x4030}, Row{0x4187, 0, 0x4035}, Row{0x418A, 0, 0x4032}, Row{0x4696, 0, 0x4700},
          Row{0x4697, 3, 0x4703}, Row{0x4696, 4, 0x4704}, Row{0x4697, -1, 0x4704}}) {
        object(row.kind, 0.0f);
        put(GameGlobals::kAddress, GameGlobals::drop_kind, row.choice);
        init();
        // A request that was never made would leave the vector empty, and the index below would
        // run past its end.
        ASSERT_EQ(request.size(), 8u);
        EXPECT_EQ(request[1] >> 16, row.item) << std::hex << row.kind << " " << row.choice;
    }
}

TEST_P(ItemFlyerTest, NoItemFromAnEmptyOrFailingServiceDestroysTheCarrier) {
    FakeFunction& destroy = replace<object_destroy>("destroy");
    init();
    EXPECT_EQ(destroy.call_count(), 0u);
    service_result = 0;
    init();
    EXPECT_EQ(destroy.call_count(), 1u);
    // The first init stored kItem in this same record, so the zero was written by the init that
    // got no item.
    EXPECT_EQ(get(kWork, W::item), 0u);
    // The pick-up overlay not loaded: its slot is empty and is not called.
    mem().write<uint32_t>(kSlots + 4 * D::kItemService, ObjList::kEmpty);
    // The fake is still in place, so an unchanged count shows that the empty slot was noticed
    // before any call.
    const size_t asked = service->call_count();
    init();
    EXPECT_EQ(service->call_count(), asked);
    EXPECT_EQ(destroy.call_count(), 2u);
}

// This item does not go through the pick-up service. The init finds a free instance number,
// creates the object, attaches it and registers it in the lists itself, so each of those calls is
// faked and checked.
TEST_P(ItemFlyerTest, TheSpecialItemIsMadeAttachedAndHiddenForTheDelivery) {
    replace<kind_free_instance_number>("instance").returns(600);
    FakeFunction& create = replace<object_create>("create").returns(kItem);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& lists = replace<object_category_lists_register>("lists");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    for (const uint16_t kind : {D::kPatrolSpecial, D::kDeliverySpecial}) {
        object(kind, 30.0f);
        // Reset on each pass, so a hidden item at the end was hidden by this init and not by an
        // earlier one.
        put(kItem, GameObject::hidden, uint8_t{0});
        init();
        // The id joins the kind 0x45B6 in the upper half with the free instance number 600 in the
        // lower half.
        EXPECT_EQ(create.last_call().arg(0), 0x45B60000u | 600u);
        EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(3)), 0.01f);
        EXPECT_EQ(attach.last_call().arg(0), kObject);
        EXPECT_EQ(attach.last_call().arg(1), kItem);
        EXPECT_EQ(lists.last_call().arg(0), kItem);
        const bool delivery = kind == D::kDeliverySpecial;
        EXPECT_EQ(get(kItem, GameObject::hidden), delivery ? 1u : 0u);
        EXPECT_EQ(get(kObject, GameObject::hidden), delivery ? 1u : 0u);
        EXPECT_EQ(get(kItem, GameObject::attach_mode), delivery ? D::kDeliveryItemAttach : D::kPatrolItemAttach);
        EXPECT_EQ(sub(), delivery ? D::kWait : D::kPatrol);
    }
    EXPECT_EQ(service->call_count(), 0u);
    EXPECT_EQ(destroy.call_count(), 0u);
    // The carrier is still the delivery one from the last pass. Without an item it is destroyed,
    // just as when the service fails.
    create.returns(0);
    init();
    EXPECT_EQ(destroy.call_count(), 1u);
}

TEST_P(ItemFlyerTest, DeliveryInitWaitsHiddenAtHomeAndStopsItsWingSoundWhenRemoved) {
    object(0x4188, 300.0f);
    init();
    EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
    // The start x is kept as the home, because the wait state moves the carrier to the edge of the
    // view.
    EXPECT_EQ(get(kWork, W::home_x), 300.0f);
    EXPECT_EQ(sub(), D::kWait);
    EXPECT_EQ(get(kObject, GameObject::local_scale[0]), 1.25f);
    EXPECT_EQ(zadove_bits_to_float(request[4]), 2.5f);
    // Its wing sound would play on after it is gone: it has the removal that stops it.
    ASSERT_EQ(get(kObject, GameObject::removal_routine), at(0x180));
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    FakeFunction& release = replace<object_release_hook_default>("release");
    caller.call_addr(get(kObject, GameObject::removal_routine), kObject);
    // The stop call needs the same row and column as the start: row 47, and the column 4 that was
    // kept in the carrier.
    EXPECT_EQ(stop.last_call().arg(0), 47u);
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
}

// item_flyer_hold returns 0 while the item is still the carrier's child and 1 once it is gone. The
// states use that answer to notice the loss.
TEST_P(ItemFlyerTest, HoldingFlapsAndPlacesTheItemThenHandsTheBackReferenceOnce) {
    FakeFunction& words = replace<holder_words_set>("words");
    FakeFunction& take = replace<object_holder_take_over>("take over");
    in_state(D::kPatrol);
    put(kObject, GameObject::pose, 1);
    put(kObject, GameObject::world_pos[0], 7.0f);
    std::vector<uint16_t> frames;
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(call_u32(item_flyer_hold, kObject), 0u);
        frames.push_back(get(kObject, GameObject::frame_id));
    }
    // Each flap frame lasts four calls, so the ninth call is the first to show the third entry.
    EXPECT_EQ(frames, (std::vector<uint16_t>{10, 10, 10, 10, 11, 11, 11, 11, 12}));
    // The facing picks the x from the overlay's pair, and facing 1 gives 3.0. The height is the 21
    // that the init also puts in its request.
    EXPECT_EQ(get(kItem, GameObject::local_pos[0]), 3.0f);
    EXPECT_EQ(get(kItem, GameObject::local_pos[1]), 21.0f);
    put(kItem, GameObject::parent, 0u);
    EXPECT_EQ(call_u32(item_flyer_hold, kObject), 1u);
    // The item is cleared from the work record on the first call that finds it gone, so the holder
    // is not handed over twice.
    EXPECT_EQ(get(kWork, W::item), 0u);
    ASSERT_EQ(words.call_count(), 1u);
    EXPECT_EQ(words.last_call().arg(0), kHolder);
    EXPECT_EQ(zadove_bits_to_float(words.last_call().arg(1)), 7.0f);
    EXPECT_EQ(take.last_call().arg(0), kItem);
    EXPECT_EQ(take.last_call().arg(1), kObject);
    // Handed on already (a drop): no record to write to.
    put(kWork, W::item, kItem);
    put(kObject, GameObject::holder, 0u);
    // The answer is still 1, so the state moves on, but neither the words nor the holder is
    // touched when the carrier has no holder.
    EXPECT_EQ(call_u32(item_flyer_hold, kObject), 1u);
    EXPECT_EQ(words.call_count(), 1u);
    EXPECT_EQ(take.call_count(), 1u);
}

TEST_P(ItemFlyerTest, TheReachOrTheDropOrderLetsTheItemGo) {
    constexpr uint32_t kOther = 0x80370000;
    FakeFunction& detach = replace<object_detach>("detach");
    FakeFunction& grab = replace<reach_grab>("grab");
    replace<holder_words_set>("words");
    replace<object_holder_take_over>("take over");
    struct Row {
        bool contact;
        uint32_t value;  // the toucher's kind, or the message code
        bool player;
        bool drops;
    };
    // A toucher must be of kind 0x400C; 0x4001 does nothing. For a message only the low byte
    // counts, so 255 and 0x1FF both drop the item and 254 does not. Without a player even 255 is
    // ignored.
    for (const Row& row :
         {Row{true, 0x400C, true, true}, Row{true, 0x4001, true, false}, Row{false, 255, true, true},
          Row{false, 0x1FF, true, true}, Row{false, 254, true, false}, Row{false, 255, false, false}}) {
        // The faked detach leaves the item's parent alone, so with the work record filled again
        // each row starts with the item held.
        in_state(D::kPatrol);
        put(kObject, GameObject::offscreen_routine, 0u);
        player_fake->returns(row.player ? kPlayer : 0u);
        make<GameObject>(kOther).set(GameObject::kind_code, static_cast<uint16_t>(row.value));
        const size_t d = detach.call_count(), g = grab.call_count();
        if (row.contact)
            caller.call(item_flyer_contact, kObject, kOther);
        else
            caller.call(item_flyer_message, kObject, row.value);
        EXPECT_EQ(detach.call_count() - d, row.drops ? 1u : 0u) << row.contact << " " << row.value;
        // Only a touch passes the item on to the one who reached for it. A dropped item from a
        // message is just let go.
        EXPECT_EQ(grab.call_count() - g, row.contact && row.drops ? 1u : 0u);
        EXPECT_EQ(get(kObject, GameObject::offscreen_routine),
                  row.drops ? game::address_of<object_offscreen_release>() : 0u);
    }
    EXPECT_EQ(grab.last_call().arg(0), kOther);
    EXPECT_EQ(grab.last_call().arg(1), kObject);
    // An item that is no longer its child is not dropped again.
    put(kItem, GameObject::parent, 0u);
    // With the parent at 0 the drop must notice that the item belongs to nobody here, even though
    // the work record still names it.
    const size_t d = detach.call_count();
    caller.call(item_flyer_drop, kObject);
    EXPECT_EQ(detach.call_count(), d);
}

TEST_P(ItemFlyerTest, TheDeliveryWaitsBeyondTheEdgeUntilTheViewNearsItsHome) {
    put(kCamera, game::CameraRecord::top_left[0], 100.0f);
    put(kCamera, game::CameraRecord::top_left[1], 40.0f);
    put(kCamera, game::CameraRecord::top_right[0], 419.0f);
    put(kCamera, game::CameraRecord::top_right[1], 45.0f);
    in_state(D::kWait);
    put(kObject, GameObject::hidden, uint8_t{1});
    put(kItem, GameObject::hidden, uint8_t{1});
    put(kWork, W::home_x, 500.0f);
    struct Row {
        float centre, player_x;
        float x, y;
        int32_t facing;
        bool arrives;
    };
    // The carrier waits 20 beyond the corner on the side away from the player and 20 off in y: 100
    // - 20 = 80 on the left, 419 + 20 = 439 on the right. It arrives when the view's centre is
    // less than 100 from the home at 500, so 400 and 600 are still too far and 400.5 is enough.
    for (const Row& row : {Row{260.0f, 300.0f, 80.0f, 20.0f, 1, false}, Row{400.0f, 300.0f, 439.0f, 25.0f, 0, false},
                           Row{600.0f, 300.0f, 439.0f, 25.0f, 0, false}, Row{400.5f, 500.0f, 80.0f, 20.0f, 1, true}}) {
        put(kCamera, game::CameraRecord::centre[0], row.centre);
        put(kPlayer, GameObject::world_pos[0], row.player_x);
        frame();
        EXPECT_EQ(get(kObject, GameObject::local_pos[0]), row.x) << row.centre;
        EXPECT_EQ(get(kObject, GameObject::local_pos[1]), row.y) << row.centre;
        EXPECT_EQ(get(kObject, GameObject::pose), row.facing) << row.centre;
        EXPECT_EQ(sub(), row.arrives ? D::kArcIn : D::kWait) << row.centre;
        EXPECT_EQ(get(kObject, GameObject::hidden), row.arrives ? 0u : 1u) << row.centre;
        EXPECT_EQ(get(kItem, GameObject::hidden), row.arrives ? 0u : 1u) << row.centre;
    }
    // The arrival sets the start values of the arc, which the next state then changes frame by
    // frame.
    EXPECT_EQ(get(kWork, W::arc_angle), 90.0f);
    EXPECT_EQ(get(kWork, W::arc_step), 2.0f);
    EXPECT_EQ(update->call_count(), 0u) << "no wing sound while it waits";
    // Without a player it does nothing.
    player_fake->returns(0);
    // The last row moved on to the arc, so the wait state has to be set again before it is tried
    // without a player.
    in_state(D::kWait);
    put(kObject, GameObject::local_pos[0], 1.0f);
    frame();
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 1.0f);
}

TEST_P(ItemFlyerTest, TheArcSteepensToTwentyDegreesAndEndsOverItsHome) {
    replace<angle_cosine>("cos").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = ctx->f12.fl / 100.0f; });
    replace<angle_sine>("sin").does([](uint8_t*, zadove_context* ctx) { ctx->f0.fl = 0.5f; });
    in_state(D::kArcIn);
    put(kWork, W::arc_step, 2.0f);
    put(kWork, W::arc_angle, 24.0f);
    put(kWork, W::home_x, 500.0f);
    put(kObject, GameObject::world_pos[0], 300.0f);
    put(kPlayer, GameObject::world_pos[1], 100.0f);
    struct Row {
        float y;
        int32_t facing;
        float angle, vx, vy;
    };
    // The angle falls by the step from 24 to 22 and 20 and then stays at 20. The y speed is 0 with
    // the carrier at 60 and the player at 100, and comes back when the carrier is at 0 again, so
    // it is worked out anew each frame.
    for (const Row& row :
         {Row{0.0f, 0, 22.0f, -0.88f, 2.0f}, Row{60.0f, 1, 20.0f, 0.8f, 0.0f}, Row{0.0f, 1, 20.0f, 0.8f, 2.0f}}) {
        put(kObject, GameObject::local_pos[1], row.y);
        put(kObject, GameObject::pose, row.facing);
        frame();
        EXPECT_EQ(get(kWork, W::arc_angle), row.angle);
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), row.angle);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), row.vx);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[1]), row.vy);
        EXPECT_EQ(sub(), D::kArcIn);
    }
    EXPECT_GT(update->call_count(), 0u);
    // Now 9.5 short of the home, where the rows above were 200 away. That is near enough to end
    // the arc and start the hover's 100 frames.
    put(kObject, GameObject::world_pos[0], 490.5f);
    frame();
    EXPECT_EQ(sub(), D::kHover);
    EXPECT_EQ(get(kWork, W::countdown), 100);
}

TEST_P(ItemFlyerTest, TheHoverDropsTheItemAfterItsTimeAndTheCarrierFliesOff) {
    FakeFunction& detach = replace<object_detach>("detach");
    replace<object_has_child>("has child").returns(1);
    in_state(D::kHover);
    put(kWork, W::countdown, 100);
    int frames = 0;
    // The limit of 200 makes a hover that never ends fail the count below and not hang the test.
    for (; frames < 200 && sub() == D::kHover; frames++) frame();
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(sub(), D::kAway);
    EXPECT_EQ(detach.last_call().arg(0), kItem);
    FakeFunction& edge = replace<object_top_edge_test>("edge").returns(0);
    FakeFunction& release = replace<object_release>("release");
    frame();
    EXPECT_EQ(release.call_count(), 0u);
    EXPECT_EQ(edge.last_call().arg(1), GameObject::velocity.at(kObject));
    // Arguments are read as unsigned words, so the margin is cast back to compare it with -40.
    EXPECT_EQ(static_cast<int32_t>(edge.last_call().arg(2)), -40);
    // The carrier is released only once the edge test reports that it has left the view, and until
    // then the state repeats.
    edge.returns(1);
    frame();
    EXPECT_EQ(release.last_call().arg(0), kObject);
}

TEST_P(ItemFlyerTest, ThePatrolTurnsAfterItsTimeBobsAndFleesWithoutItsItem) {
    in_state(D::kPatrol);
    put(kObject, GameObject::pose, 0);
    put(kWork, W::countdown, 3);
    record<GameObject>(kObject).set(GameObject::target_velocity, {1.5f, 0.5f, 0.0f});
    record<GameObject>(kObject).set(GameObject::velocity_step, {0.5f, 0.25f, 0.0f});
    std::vector<uint16_t> frames;
    int turned_at = -1;
    // The turn begins on frame 3, when the countdown runs out, with flap frame 10 still showing.
    // The three turn frames then take four calls each, frames 4 to 15, and the facing changes on
    // frame 16. The limit of 20 ends the loop if it never does.
    for (int i = 1; i <= 20 && turned_at < 0; i++) {
        frame();
        if (get(kWork, W::turning) != 0) frames.push_back(get(kObject, GameObject::frame_id));
        if (get(kObject, GameObject::pose) == 1) turned_at = i;
    }
    EXPECT_EQ(turned_at, 16);
    EXPECT_EQ(frames, (std::vector<uint16_t>{10, 20, 20, 20, 20, 21, 21, 21, 21, 22, 22, 22, 22}));
    EXPECT_EQ(get(kWork, W::turning), 0);
    // The countdown starts again at the same 150 the init uses, so the patrol turns back after an
    // equal time.
    EXPECT_EQ(get(kWork, W::countdown), 150);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[0]), -1.5f);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 0.5f) << "flipped each time it was reached";
    // Taken away: it flees.
    put(kItem, GameObject::parent, 0u);
    // Losing the item makes the hold call these two. They are faked because kHolder is only an
    // address here, with no record set up behind it.
    replace<holder_words_set>("words");
    replace<object_holder_take_over>("take over");
    frame();
    EXPECT_EQ(sub(), D::kFlee);
    EXPECT_EQ(get(kObject, GameObject::state_routine), at(0xA50));
}

// The whole suite runs at both addresses, and at() moves every expected routine address along with
// the overlay.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ItemFlyerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
