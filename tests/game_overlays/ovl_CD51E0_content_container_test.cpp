// The content container at its link address and elsewhere: its init (and
// its end without work), the content chosen by sub-kind, the burst of a
// free container whose first probe meets the map, and how each content is
// made, the empty hooks and slots passed over.
#include <bit>
#include <vector>

#include "game/records/content_container.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::ContentContainerOverlay;

// Addresses are built from the load address in base, not from kLink, because the suite runs every
// test once at kLink and once at 0x80600000.
constexpr uint32_t kRom = 0xCD51E0, kLink = 0x8059EA50;
constexpr uint32_t kBox = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kParent = 0x80301000, kMade = 0x80302000, kRecord = 0x80303000;
constexpr uint32_t kMotions = 0x80304000, kRegistry = 0x80305000, kSlots = 0x80305100;
// The kRoutines words are only compared with state_routine. kHook is where the tests plant
// callable fakes, offset by kind where one test needs several.
constexpr uint32_t kRoutines = 0x807E0000, kHook = 0x807E1000;

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class ContentContainerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Turns an overlay offset into the address it has at the current load address.
    uint32_t at(uint32_t offset) const { return base + offset; }

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each word of the state table holds kRoutines plus its own byte offset, so a
        // state_routine read back tells exactly which entry was taken.
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(at(Data::kStateTable) + 4 * i, kRoutines + 4 * i);
        for (uint32_t s = 0; s < 3; s++) mem().write<uint32_t>(at(Data::kMotionLists) + 4 * s, kMotions + 0x100 * s);
        // Descriptor of sub-state s at facing d: target x s + 10 d + 1.
        for (uint32_t s = 0; s < 3; s++)
            for (uint32_t d = 0; d < 2; d++)
                mem().write<float>(kMotions + 0x100 * s + Data::kMotionStride * d + 8,
                                   static_cast<float>(s + 10 * d + 1));
        // The three coordinates differ so that expected values can be traced back: 10, 20 and 30
        // turn up again as the x, y and z handed to the creation routines.
        make<GameObject>(kBox)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_pos, {10.0f, 20.0f, 30.0f})
            .set(GameObject::hidden, 1);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        // The probe handler reaches the first probe's valid flag through this chain: the box's
        // probe set, its header, then the entries.
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries);
        make<ProbeEntry>(kEntries);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // With all 50 service slots marked empty, a service runs only in a test that fills its
        // slot first. The marker is kEmpty, while the hooks in GameGlobals use 0 for empty.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
    }
    // Gives the box the work init would have set up: the inline area, with the content's kind in
    // its first halfword. Tests can then start from a chosen content without running init.
    void contains(uint16_t kind) {
        put(kBox, GameObject::work, GameObject::inline_work.at(kBox));
        mem().write<uint16_t>(GameObject::inline_work.at(kBox), kind);
    }
};

TEST_P(ContentContainerTest, InitHangsWithTheContentOfItsSubKind) {
    // Entry i holds 0x4000 + i, so sub-kind 20 must give 0x4014.
    for (uint32_t i = 0; i <= 20; i++) mem().write<uint16_t>(at(Data::kContentBySubKind) + 2 * i, 0x4000 + i);
    for (uint32_t i = 0; i < 4; i++) mem().write<uint16_t>(at(Data::kContentByDrop) + 2 * i, 0x4100 + i);
    // Sub-kinds past the table take the entry of the drop table that drop_kind selects, here
    // 0x4100 + 2 = 0x4102, whatever their own number.
    put(GameGlobals::kAddress, GameGlobals::drop_kind, 2);
    struct Row {
        uint8_t sub;
        uint16_t content;
    };
    // 20 is the last sub-kind with an entry of its own and 21 the first without, so the two rows
    // pin the bound from both sides.
    for (const Row& row : {Row{0, 0x4000}, Row{20, 0x4014}, Row{21, 0x4102}, Row{200, 0x4102}}) {
        // The box is rebuilt for each row because init overwrites its input. Pose starts at 1 so
        // that the 0 expected below proves a write.
        make<GameObject>(kBox).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbes).set(GameObject::pose, 1);
        // On entry sub_state carries the sub-kind; init reads it and then reuses the field for the
        // state, leaving kHanging there. The content therefore has to be chosen before the state
        // is set.
        put(kBox, GameObject::sub_state, row.sub);
        put(kHeader, ProbeHeader::primary, 0u);
        // The inner call runs the overlay's entry at its load address, which returns the address
        // of the init; the outer call runs that init on the box.
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kBox)), kBox);
        const uint32_t w = get(kBox, GameObject::work);
        ASSERT_EQ(w, GameObject::inline_work.at(kBox));
        EXPECT_EQ(rd<uint16_t>(rdram(), w), row.content) << int(row.sub);
        EXPECT_EQ(get(kBox, GameObject::mode), 1);
        EXPECT_EQ(get(kBox, GameObject::sub_state), Data::kHanging);
        // Mode 1 selects the second row of the state table and the sub-state the word within it.
        EXPECT_EQ(get(kBox, GameObject::state_routine), kRoutines + Data::kStateRow + 4 * Data::kHanging);
        EXPECT_EQ(get(kBox, GameObject::pose), 0);
        EXPECT_EQ(get(kBox, GameObject::target_velocity[0]), 2.0f) << "sub-state 1's descriptor, facing 0";
        EXPECT_EQ(get(kBox, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kBox, GameObject::hidden), 0);
        // The flags field receives an address inside the overlay, so the expected value moves with
        // the load address.
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(Data::kDrawFlags));
        EXPECT_EQ(get(kHeader, ProbeHeader::primary), game::address_of<content_container_probe_handler>());
    }
    // The facing picks the descriptor 12 bytes on.
    caller.call(content_container_set_state, kBox, 1u, 2u, 1u);
    // Sub-state 2 at facing 1 was filled with 2 + 10 * 1 + 1 = 13; facing 0 would have given 3.
    EXPECT_EQ(get(kBox, GameObject::target_velocity[0]), 13.0f);
    EXPECT_EQ(get(kBox, GameObject::state_routine), kRoutines + Data::kStateRow + 8);
}

// When no work memory can be had, init destroys the carrier if there is one, otherwise the box
// itself.
TEST_P(ContentContainerTest, WithoutWorkItsParentOrItselfIsDestroyed) {
    replace<object_work_alloc>("work").returns(0);
    for (uint32_t parent : {kParent, 0u}) {
        // The fake is installed again in each round, so the call count of 1 holds for the round
        // and not for the whole test.
        FakeFunction& destroy = replace<object_destroy>("destroy");
        put(kBox, GameObject::parent, parent);
        caller.call(content_container_init, kBox);
        ASSERT_EQ(destroy.call_count(), 1u);
        EXPECT_EQ(destroy.last_call().arg(0), parent != 0 ? parent : kBox);
        // Init gives up before it installs the probe handler, so the header stays as SetUp left
        // it.
        EXPECT_EQ(get(kHeader, ProbeHeader::primary), 0u);
    }
}

TEST_P(ContentContainerTest, AFreeContainerBurstsWhenItsFirstProbeMeetsTheMap) {
    FakeFunction& step = replace<probe_set_step>("probe step");
    FakeFunction& tile = replace<probe_solid_callback>("tile test");
    FakeFunction& release = replace<object_tree_release>("release");
    FakeFunction& make = replace<content_container_make_content>("content");
    FakeFunction& effect = fake(kHook, "burst effect");
    contains(0x4127);
    struct Row {
        uint32_t parent;
        uint8_t valid;
        bool slot;
        bool bursts;
    };
    // The rows are: still hanging with a valid probe, free without contact, free with contact, and
    // the same with the effect's slot empty. The last still bursts, because the effect is optional
    // and the release is not.
    for (const Row& row :
         {Row{kParent, 1, true, false}, Row{0, 0, true, false}, Row{0, 1, true, true}, Row{0, 1, false, true}}) {
        put(kBox, GameObject::parent, row.parent);
        put(kEntries, ProbeEntry::valid, row.valid);
        mem().write<uint32_t>(kSlots + 4 * Data::kBurstSlot, row.slot ? kHook : ObjList::kEmpty);
        // The fakes count over the whole test, so each row compares against the counts taken just
        // before its call.
        const size_t steps = step.call_count(), releases = release.call_count(), effects = effect.call_count();
        caller.call(content_container_probe_handler, kBox);
        EXPECT_EQ(step.call_count() - steps, row.parent == 0 ? 1u : 0u) << "a hanging one does not probe";
        EXPECT_EQ(release.call_count() - releases, row.bursts ? 1u : 0u);
        EXPECT_EQ(effect.call_count() - effects, row.bursts && row.slot ? 1u : 0u);
    }
    EXPECT_EQ(tile.last_call().arg(0), kBox);
    EXPECT_EQ(tile.last_call().arg(1), 0u);
    EXPECT_EQ(tile.last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    // The float travels in the fourth integer argument, hence the comparison by bit pattern.
    EXPECT_EQ(tile.last_call().arg(3), bits(2.0f));
    EXPECT_EQ(effect.last_call().arg(0), Data::kBurstEffect);
    // The effect gets the address of the box's own position, so the box must still exist when the
    // effect is called.
    EXPECT_EQ(effect.last_call().arg(1), GameObject::local_pos.at(kBox));
    // Two of the four rows burst, and each makes the content once.
    EXPECT_EQ(make.call_count(), 2u);
    // The state routines: a free one joins the lists and falls; the
    // falling content speeds up, any other bursts at once.
    FakeFunction& lists = replace<object_category_lists_register>("lists");
    // While a parent is set the free state routine does nothing; the same call without a parent
    // registers the box and moves it to kFree.
    put(kBox, GameObject::parent, kParent);
    caller.call(content_container_state_free, kBox);
    EXPECT_EQ(lists.call_count(), 0u);
    put(kBox, GameObject::parent, 0u);
    caller.call(content_container_state_free, kBox);
    EXPECT_EQ(lists.call_count(), 1u);
    EXPECT_EQ(get(kBox, GameObject::sub_state), Data::kFree);
    // The content is still 0x4127, so the burst routine only accelerates: y speed goes from 0 by
    // the step of 1 towards the target 4, reaching 1, and the content count stays at 2.
    record<GameObject>(kBox).set(GameObject::velocity, {0.0f, 0.0f}).set(GameObject::target_velocity, {0.0f, 4.0f});
    put(kBox, GameObject::velocity_step[1], 1.0f);
    caller.call(content_container_state_burst, kBox);
    EXPECT_EQ(get(kBox, GameObject::velocity[1]), 1.0f);
    EXPECT_EQ(make.call_count(), 2u);
    // With a different content the same routine bursts within the call, without waiting for a
    // probe.
    contains(0x4301);
    caller.call(content_container_state_burst, kBox);
    EXPECT_EQ(make.call_count(), 3u);
}

// Each row is run twice, first with its hook empty and then filled. An empty hook must give the
// result 0 and no follow-up call; a filled one must give 1, plus the listing or back-reference the
// row asks for.
TEST_P(ContentContainerTest, EachContentIsMadeByItsOwnRoutineAndEmptyHooksArePassedOver) {
    struct Row {
        uint16_t kind;
        uint32_t hook;  // GameGlobals offset of its hook, or a service slot below 50
        std::vector<uint32_t> args;
        bool sound, listed, referenced;
    };
    constexpr uint32_t kPos = 0;  // stands for the address of the position copy
    // Most contents get a pointer to the position. 0x40B8 differs: it takes x and y as two floats
    // and a plain word as its third argument.
    const std::vector<Row> rows = {
        {0x403A, 22, {kPos}, false, false, false},
        {0x4074, 0xEBC, {kPos}, false, false, false},
        {0x40B8, 0xEB4, {bits(10.0f), bits(20.0f), 0x43FA30A4}, false, true, false},
        {0x40C5, 0xE98, {kPos}, false, false, false},
        {0x4301, 0xE8C, {kPos}, false, true, true},
        {0x4508, 0xEC4, {kPos, 0x4508}, false, false, true},
        {0x45E6, 0xEB8, {kPos}, false, false, false},
    };
    FakeFunction& sound = replace<sound_request_effect>("sound");
    FakeFunction& pending = replace<object_pending_add>("listed");
    FakeFunction& referenced = replace<object_holder_set_value>("back-reference");
    put(kBox, GameObject::holder, 0x80309000u);
    // The made object needs a recognisable id, because the back-reference is recorded with the id
    // and not with the object's address.
    make<GameObject>(kMade).set(GameObject::id, 0x45080123u);
    for (const Row& row : rows) {
        for (bool filled : {false, true}) {
            contains(row.kind);
            uint32_t position = 0;
            std::vector<uint32_t> got;
            // The position is read while the hook runs, since the copy behind the pointer belongs
            // to the caller and need not outlast the call.
            FakeFunction& hook = fake(kHook + row.kind, "hook").does([&](uint8_t* rdram, zadove_context* ctx) {
                if (row.args[0] == kPos) {
                    position = game::arg_u32(rdram, ctx, 0);
                    got = {rd<uint32_t>(rdram, position), rd<uint32_t>(rdram, position + 4),
                           rd<uint32_t>(rdram, position + 8)};
                    for (size_t i = 1; i < row.args.size(); i++) got.push_back(game::arg_u32(rdram, ctx, int(i)));
                } else {
                    got = {bits(game::arg_f(ctx, 0)), bits(game::arg_f(ctx, 1)), game::arg_u32(rdram, ctx, 2)};
                }
                game::ret(ctx, kMade);
            });
            const uint32_t word = filled ? hook.addr() : 0u;
            // A hook number below 50 is a service slot and a larger one an offset into
            // GameGlobals, which is why the two branches write different empty values.
            if (row.hook < 50)
                mem().write<uint32_t>(kSlots + 4 * row.hook, filled ? word : ObjList::kEmpty);
            else
                mem().write<uint32_t>(GameGlobals::kAddress + row.hook, word);
            const size_t listed = pending.call_count(), refs = referenced.call_count();
            EXPECT_EQ(call_u32(content_container_make_content, kBox), filled ? 1u : 0u) << std::hex << row.kind;
            EXPECT_EQ(hook.call_count(), filled ? 1u : 0u);
            EXPECT_EQ(pending.call_count() - listed, filled && row.listed ? 1u : 0u) << std::hex << row.kind;
            EXPECT_EQ(referenced.call_count() - refs, filled && row.referenced ? 1u : 0u) << std::hex << row.kind;
            if (!filled) continue;
            std::vector<uint32_t> want = row.args;
            // The pointer itself cannot be predicted, so its place in the expected list is taken
            // by the three coordinates: {kPos, 0x4508} becomes 10, 20, 30, 0x4508.
            if (row.args[0] == kPos) {
                want.erase(want.begin());
                want.insert(want.begin(), {bits(10.0f), bits(20.0f), bits(30.0f)});
            }
            EXPECT_EQ(got, want) << std::hex << row.kind;
            if (row.referenced) {
                EXPECT_EQ(referenced.last_call().arg(1), 0x80309000u);
                EXPECT_EQ(referenced.last_call().arg(2), 0x45080123u);
            }
        }
    }
    EXPECT_EQ(sound.call_count(), 0u);

    // The pooled content counts as made, hook or none, with its sound.
    contains(0x401F);
    // Unlike the kinds above, this one reports 1 although its hook is empty.
    put(GameGlobals::kAddress, GameGlobals::pooled_spawn_hook, 0u);
    EXPECT_EQ(call_u32(content_container_make_content, kBox), 1u);
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(sound.last_call().arg(0), 593u);

    // Any other kind goes through the bonus spawner's record, 16 higher;
    // without the record nothing is made.
    contains(0x4777);
    put(GameGlobals::kAddress, GameGlobals::bonus_spawn, 0u);
    EXPECT_EQ(call_u32(content_container_make_content, kBox), 0u);
    put(GameGlobals::kAddress, GameGlobals::bonus_spawn, kRecord);
    // The spawn routine's address sits at offset 0xC of the record. Both a missing record and a
    // record with 0 there must end in 0 without a call.
    mem().write<uint32_t>(kRecord + 0xC, 0u);
    EXPECT_EQ(call_u32(content_container_make_content, kBox), 0u) << "a record without its routine";
    std::vector<float> at_y;
    FakeFunction& bonus = fake(kHook + 0x800, "bonus").does([&](uint8_t* rdram, zadove_context* ctx) {
        at_y.push_back(rd<float>(rdram, game::arg_u32(rdram, ctx, 0) + 4));
        EXPECT_EQ(game::arg_u32(rdram, ctx, 1), 0u);
        game::ret(ctx, kMade);
    });
    mem().write<uint32_t>(kRecord + 0xC, bonus.addr());
    EXPECT_EQ(call_u32(content_container_make_content, kBox), 1u);
    // The box is at y 20, and 20 - 16 = 4 is the height handed over.
    EXPECT_EQ(at_y, std::vector<float>{4.0f});
    // Before the call the kind is written into the record at offset 0 and a float of -4 at offset
    // 8, so the record keeps the values of the last content made through it.
    EXPECT_EQ(rd<uint16_t>(rdram(), kRecord), 0x4777);
    EXPECT_EQ(rd<float>(rdram(), kRecord + 8), -4.0f);
}

TEST_P(ContentContainerTest, TheTriggeredContentIsCreatedByKindFromTheStagesSlot) {
    contains(0x41FD);
    put(GameGlobals::kAddress, GameGlobals::stage_slot, uint8_t{1});
    put(GameGlobals::kAddress, GameGlobals::stage_sub_slot, uint8_t{2});
    // The kind is found at 8 bytes per stage slot plus 2 per sub-slot: 8 * 1 + 2 * 2 = 12. The
    // table's address is used as it is, without the overlay's base.
    mem().write<uint16_t>(Data::kTriggeredKinds + 8 + 4, 0x4444);
    EXPECT_EQ(call_u32(content_container_make_content, kBox), 0u) << "no creation routine yet";
    std::vector<uint32_t> got;
    FakeFunction& create = fake(kHook, "create by kind").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t at = game::arg_u32(rdram, ctx, 1);
        got = {game::arg_u32(rdram, ctx, 0), rd<uint32_t>(rdram, at), rd<uint32_t>(rdram, at + 8)};
        // Returning 0 shows that the result follows what the routine made, not merely that it was
        // called.
        game::ret(ctx, 0);
    });
    put(GameGlobals::kAddress, GameGlobals::kind_create_hook, create.addr());
    EXPECT_EQ(call_u32(content_container_make_content, kBox), 0u) << "nothing made";
    EXPECT_EQ(got, (std::vector<uint32_t>{0x4444, bits(10.0f), bits(30.0f)}));
}

TEST_P(ContentContainerTest, TheFallingContentIsCreatedListedAtItsOwnDepth) {
    contains(0x4127);
    mem().write<float>(at(Data::kContentDepth), -6.0f);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(700);
    std::vector<uint32_t> created;
    uint32_t gives = kMade;
    FakeFunction& create = replace<object_create>("create").does([&](uint8_t*, zadove_context* ctx) {
        // These are the four integer argument registers; the coordinates arrive in them as float
        // bit patterns.
        created = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6),
                   static_cast<uint32_t>(ctx->r7)};
        game::ret(ctx, gives);
    });
    FakeFunction& pending = replace<object_pending_add>("listed");
    EXPECT_EQ(call_u32(content_container_make_content, kBox), 1u);
    // The id is the kind 0x4127 in the upper half, 0x2000 below it, and the instance number 700 in
    // the low ten bits. The depth is the overlay's -6, not the box's 30.
    EXPECT_EQ(created, (std::vector<uint32_t>{0x41272000u | 700u, bits(10.0f), bits(20.0f), bits(-6.0f)}));
    EXPECT_EQ(pending.last_call().arg(0), kMade);
    gives = 0;
    EXPECT_EQ(call_u32(content_container_make_content, kBox), 0u);
    // 1023 means that no instance number is free, so the attempt must end before object_create;
    // its count stays at the two earlier calls.
    instance.returns(1023);
    EXPECT_EQ(call_u32(content_container_make_content, kBox), 0u);
    EXPECT_EQ(create.call_count(), 2u) << "no creation without an instance number";
    // Only the first attempt produced an object, so only that one was listed.
    EXPECT_EQ(pending.call_count(), 1u);
}

// The second address shows that no table or routine is reached through a fixed link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, ContentContainerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
