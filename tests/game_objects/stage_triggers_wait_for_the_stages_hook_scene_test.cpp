// The stage's one-shot triggers in a scene on the game's own service
// registry: while the registry's hook slot is empty or vacated (the stage
// has no hook, or its overlay went) a trigger is refused and stays armed;
// once the stage offers its hook, the trigger reaches it with its code and
// is spent.
#include <vector>

#include "game/records/back_references.h"
#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::ObjList;
using game::ServiceRegistry;
using game::StageTriggerBlock;
using game::StageTriggers;

class StageTriggerScene : public zadove::test::SceneTest {
protected:
    StageTriggerScene() { start_scene(); }
    uint32_t registry() const { return get(GameGlobals::kAddress, GameGlobals::service_registry); }
    uint32_t hook_slot() const { return get(registry(), ObjList::slots) + 4 * ServiceRegistry::kStageHookSlot; }
    uint8_t spent() { return mem().read<uint8_t>(StageTriggers::flags.at(0)); }
};

TEST_F(StageTriggerScene, ATriggerWaitsUntilTheStageOffersItsHook) {
    for (uint32_t word : {ObjList::kEmpty, ObjList::kVacated}) {
        mem().write<uint32_t>(hook_slot(), word);
        caller.call(stage_one_shot_trigger_121);
        EXPECT_EQ(spent(), 0) << "refused with slot word " << word;
    }
    std::vector<int32_t> codes;
    zadove::test::FakeFunction& hook = routine("stage hook").does([&codes](uint8_t* rdram, zadove_context* ctx) {
        codes.push_back(StageTriggerBlock::code.get(rdram, game::arg_u32(rdram, ctx, 0)));
        game::ret(ctx, 1);
    });
    mem().write<uint32_t>(hook_slot(), ObjList::kEmpty);
    caller.call(pointer_list_put, registry(), ServiceRegistry::kStageHookSlot, hook.addr());
    caller.call(stage_one_shot_trigger_121);
    EXPECT_EQ(spent(), 1);
    caller.call(stage_one_shot_trigger_121);
    EXPECT_EQ(codes, std::vector<int32_t>{-121}) << "once";
}

}  // namespace
