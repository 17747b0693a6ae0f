// The activator in a scene on the real object core, heap, lists, stage
// triggers and sound requests, at its link address and elsewhere: made
// through the creation service its entry installs, it hums while idle; the
// player's attack marks it, it wobbles to rest and the stage's entry becomes
// its variant's; removed, it gives back its memory and silences its hum. A
// variant marked before starts waiting, without the hum.
#include <algorithm>

#include "game/records/activator.h"
#include "game/records/back_references.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using A = game::ActivatorOverlay;
using W = game::ActivatorWork;

constexpr uint32_t kRom = 0xCDBA50, kLink = 0x805A52C0;

class ActivatorScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ActivatorScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[8] = {
            game::address_of<activator_state_idle>(),     game::address_of<activator_state_wobble>(),
            game::address_of<activator_state_waiting>(),  game::address_of<activator_state_landed>(),
            game::address_of<activator_state_lifting>(),  game::address_of<activator_state_rising>(),
            game::address_of<activator_state_dropping>(), game::address_of<activator_state_released>()};
        for (uint32_t i = 0; i < 8; i++) word(A::kStateRoutines + 4 * i, routines[i]);
        mem().write<uint8_t>(base + A::kStartSubStates, A::kIdle);
        mem().write<uint8_t>(base + A::kStartSubStates + 1, A::kWaiting);
        for (uint32_t i = 0; i < 4; i++) word(A::kIdleDurations + 4 * i, 4);
        // Half-swings of falling size, each eased in steps of a degree.
        for (uint32_t n = 0; n < 8; n++) {
            const float size = 8.0f - static_cast<float>(n);
            mem().write<float>(base + A::kWobbleTargets + 4 * n, n % 2 == 0 ? size : -size);
        }
        const float changes[2] = {1.0f, -1.0f};
        for (uint32_t k = 0; k < 2; k++) {
            mem().write<float>(base + A::kWobbleChanges + 4 * k, changes[k]);
            mem().write<float>(base + A::kWobbleSides + 4 * k, changes[k]);
        }
        mem().write<float>(base + A::kFallStep, 0.25f);
        // The stage's hook (a stage service) takes the one-shot event.
        hook = &routine("stage hook").does([this](uint8_t* rdram, zadove_context* ctx) {
            codes.push_back(game::StageTriggerBlock::code.get(rdram, static_cast<uint32_t>(ctx->r4)));
            ctx->r2 = 1;
        });
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        mem().write<uint32_t>(get(registry, game::ObjList::slots) + 4 * game::ServiceRegistry::kStageHookSlot,
                              hook->addr());
        // One probe at its foot; a box that takes part in the contact lists.
        for (uint16_t kind = A::kFirstKind; kind < A::kFirstKind + A::kVariants; kind++) {
            set_probe_points(kind, {{0, 16, 0}});
            set_box(kind, 16, 16);
            add_overlay_kind(kind, kRom);
        }
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // What the stage does: the activator asked of the creation service its
    // entry installed.
    uint32_t spawn(uint16_t kind, float x, float y) {
        const uint32_t service = get(GameGlobals::kAddress, GameGlobals::activator_spawn_hook);
        EXPECT_EQ(service, game::address_of<activator_spawn>());
        const uint32_t at = scene_memory(12);
        mem().write<float>(at, x);
        mem().write<float>(at + 4, y);
        mem().write<float>(at + 8, 0.0f);
        return static_cast<uint32_t>(caller.call_addr(service, at, uint32_t{kind}));
    }
    bool humming() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& s) { return s.first == static_cast<int32_t>(A::kHumRow); });
    }
    int32_t marked(uint32_t v) const { return GameGlobals::stage_words.get(rdram(), GameGlobals::kAddress, 1 + v); }
    uint32_t base = 0;
    zadove::test::FakeFunction* hook = nullptr;
    std::vector<int32_t> codes;
};

TEST_P(ActivatorScene, MarkedByTheAttackItWobblesToRestAndBecomesTheEntry) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = spawn(0x4509, 200.0f, 100.0f);
    ASSERT_NE(o, 0u);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, W::variant), 2);
    EXPECT_EQ(get(o, GameObject::sub_state), A::kIdle);
    step();
    EXPECT_TRUE(humming()) << "idle, it hums";

    // The player attacks it: it is marked, counted, and its record becomes
    // the stage's entry.
    put(player, GameObject::mode, uint8_t{8});
    const uint32_t header = get(get(o, GameObject::probe_set), game::ObjProbeSet::header);
    caller.call_addr(get(header, game::ProbeHeader::contact_routine_a), o, player);
    EXPECT_EQ(get(o, GameObject::sub_state), A::kWobble);
    EXPECT_EQ(marked(2), 1);
    EXPECT_EQ(GameGlobals::stage_words.get(rdram(), GameGlobals::kAddress, 0), 1);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pending_entry),
              GameGlobals::per_stage_records.at(GameGlobals::kAddress, 2));
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(A::kTouchSound)});
    EXPECT_EQ(codes, std::vector<int32_t>{-121}) << "the stage's one-shot event";
    put(player, GameObject::mode, uint8_t{1});

    int frames = 0;
    for (; frames < 600 && get(o, GameObject::sub_state) == A::kWobble; frames++) step();
    ASSERT_LT(frames, 600) << "it never came to rest";
    EXPECT_EQ(get(o, GameObject::sub_state), A::kWaiting);
    EXPECT_EQ(get(o, GameObject::local_rot[2]), 0.0f);
    EXPECT_EQ(one_shots().back(), static_cast<int32_t>(A::kSettleSound));
    EXPECT_FALSE(humming()) << "marked, it is silent";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(ActivatorScene, AVariantMarkedBeforeStartsWaitingWithoutItsHum) {
    GameGlobals::stage_words.set(rdram(), GameGlobals::kAddress, 1 + 0, 1);
    const uint32_t o = spawn(0x1234, 100.0f, 100.0f);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(o, GameObject::kind_code), A::kFirstKind) << "an unknown kind makes the first variant";
    step(3);
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::sub_state), A::kWaiting);
    EXPECT_FALSE(humming());
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::pending_entry), 0u) << "only a new mark moves the entry";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ActivatorScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
