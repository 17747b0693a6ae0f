// The looping flyer and the flyer squad in a scene on the real object
// core, shared states and sound requests, at the overlay's link address
// and elsewhere: a placed flyer woken by the player jumps aside with its
// cargo and keeps its looping sound; stomped, it drops the cargo and goes
// (the effect slot, empty here, is skipped) and its sound stops; a squad
// sends four members as its children and, all four downed by one
// attacker, hands out its reward and goes.
#include <algorithm>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/looping_flyer.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::FlyerSquadReward;
using game::FlyerSquadWork;
using game::GameGlobals;
using game::GameObject;
using game::LoopingFlyerWork;
using game::ObjList;
using game::ObjWork;
using Data = game::LoopingFlyerOverlay;

// The load address comes from the test parameter, so kLink appears just in the parameter list at
// the end, while kRom picks the overlay and is also what its two kinds are registered with.
constexpr uint32_t kRom = 0xC79980, kLink = 0x80532AD0;

class LoopingFlyerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The order matters: the overlay has to be in memory at base before its tables can be filled
    // through word(), and both overlay kinds have to be registered before a test places a flyer or
    // a squad.
    LoopingFlyerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t flyer_states[] = {
            game::address_of<looping_flyer_state_wait>(),     game::address_of<looping_flyer_state_glide>(),
            game::address_of<looping_flyer_state_brake>(),    game::address_of<looping_flyer_state_hover>(),
            game::address_of<looping_flyer_state_speed_up>(), game::address_of<looping_flyer_state_loop>(),
            game::address_of<looping_flyer_state_leave>()};
        const uint32_t motions = scene_memory(7 * game::MotionDescriptor::kSize);
        // One descriptor is skipped, so this writes into the descriptor of state 1, the glide. The
        // tests stop long before the later states, which therefore need no targets of their own.
        mem().write<float>(motions + game::MotionDescriptor::kSize + 8, 2.0f);  // the glide's target x
        // All seven states share this one entry, since nothing checked here depends on how a state
        // looks.
        const uint32_t entry = forward_entry({0}, 1);
        for (uint32_t s = 0; s < 7; s++) {
            word(Data::kStates + Data::kStateRow + 4 * s, flyer_states[s]);
            word(Data::kMotions + 4 * s, motions + game::MotionDescriptor::kSize * s);
            word(Data::kEntries + 4 * s, entry);
        }
        const uint32_t squad_states[] = {game::address_of<flyer_squad_state_form>(),
                                         game::address_of<flyer_squad_state_watch>(),
                                         game::address_of<flyer_squad_state_last>()};
        for (uint32_t s = 0; s < 3; s++) word(Data::kSquadStates + Data::kSquadStateRow + 4 * s, squad_states[s]);
        add_overlay_kind(Data::kFlyerKind, kRom);
        add_overlay_kind(Data::kSquadKind, kRom);
        add_kind_with_init(Data::kCargoKind, routine("the cargo's init").addr());
        add_kind_with_init(game::ObjId::kPartnerKind, routine("the partner's init").addr());
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // Slots are 32-bit words, so slot n lies 4 * n bytes past the start of the slot array. The
    // array is reached through the registry pointer in the globals, which is read afresh on each
    // call.
    uint32_t slot_word(uint32_t slot) const {
        return get(get(GameGlobals::kAddress, GameGlobals::service_registry), ObjList::slots) + 4 * slot;
    }
    // Only y is written, because the height of the touch is what tells a stomp from a plain touch.
    uint32_t vector(float y) {
        const uint32_t v = scene_memory(12);
        mem().write<float>(v + 4, y);
        return v;
    }
    // Looks for the flyer's row in any column, since the column is picked when the sound starts
    // and is not known beforehand.
    bool looping_sound() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(), [](const auto& p) { return p.first == Data::kSoundRow; });
    }
    uint32_t base = 0;
};

TEST_P(LoopingFlyerScene, WokenItCarriesItsCargoAndStompedItDropsItAndGoes) {
    // Taken before anything is placed, so the comparison at the end catches a work record or
    // object that the flyer or its cargo leaves behind.
    const uint32_t heap_before = heap_free();
    const uint32_t flyer = place(Data::kFlyerKind, 120.0f, 100.0f);
    step();
    ASSERT_TRUE(live(flyer));
    step(3);
    const uint32_t w = get(flyer, GameObject::work);
    ASSERT_EQ(get(flyer, GameObject::sub_state), Data::kGlide);
    const uint32_t cargo = get(w, LoopingFlyerWork::cargo);
    ASSERT_NE(cargo, 0u);
    EXPECT_EQ(get(cargo, GameObject::parent), flyer);
    // The flyer has jumped from y 100 to -10 by now, so 20 is the cargo's place relative to its
    // parent, not its height in the world.
    EXPECT_EQ(y(cargo), 20.0f);
    // Waking moves the flyer 200 to the right, from 120 to 320, and the glide then takes it left,
    // so any value below 320 shows it has begun to move.
    EXPECT_LT(x(flyer), 320.0f) << "gliding back";
    EXPECT_TRUE(looping_sound());

    // The height of 9 is just over the limit of 8 up to which the player merely touches the flyer,
    // so this counts as a stomp.
    caller.call(looping_flyer_contact, flyer, player, vector(9.0f));
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{Data::kHitSound}));
    EXPECT_EQ(get(cargo, GameObject::parent), 0u) << "dropped";
    step(3);
    EXPECT_FALSE(live(flyer));
    EXPECT_TRUE(live(cargo));
    EXPECT_FALSE(looping_sound()) << "its removal stopped it";
    // The dropped cargo has no parent left to take it along, so it must be destroyed here or the
    // heap check below would fail.
    caller.call(object_destroy, cargo);
    step(3);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(LoopingFlyerScene, FourDownedByOneAttackerGiveTheReward) {
    zadove::test::FakeFunction& reward = routine("the reward service");
    mem().write<uint32_t>(slot_word(Data::kRewardSlot), reward.addr());
    const uint32_t squad = place(Data::kSquadKind, 100.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(squad));
    ASSERT_EQ(get(squad, GameObject::sub_state), Data::kWatch);
    const std::vector<uint32_t> members = children(squad);
    ASSERT_EQ(members.size(), 4u);
    const uint32_t attacker = create(new_id(game::ObjId::kPartnerKind), 0.0f, 0.0f);
    ASSERT_NE(attacker, 0u);
    ASSERT_NE(call_u32(object_work_alloc, attacker, 0x40u), 0u);
    // Every defeat below records this same mark, which is what makes the four count as one
    // attacker's sweep.
    put(get(attacker, GameObject::work), ObjWork::attack_mark, 0x1234u);
    put(attacker, GameObject::mode, Data::kAttackMode);
    // The height of 0 is no stomp; the members fall because the partner is in its attack mode. The
    // step after each defeat lets the squad watch its numbers shrink from four to none, as it
    // would in play.
    for (uint32_t m : members) {
        EXPECT_EQ(get(m, GameObject::attach_mode), GameObject::kAttachFree);
        caller.call(looping_flyer_contact, m, attacker, vector(0.0f));
        step();
    }
    step(2);
    ASSERT_EQ(reward.call_count(), 1u);
    EXPECT_EQ(one_shots().back(), Data::kRewardSound);
    EXPECT_FALSE(live(squad));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, LoopingFlyerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
