// The reset of a player arriving through a stage room, in a scene on the
// game's object core whose stage never loaded the carried kinds: their
// pools were never set up, so there is nothing of them to remove, and the
// player's category lists go back to its box's defaults.
#include <vector>

#include "game/records/carried_kinds.h"
#include "game/records/game_object.h"
#include "game/records/kind_resources.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::KindBoxRecord;
using game::ProbeHeader;
using K = game::CarriedKinds;

class StageWithoutCarriedKinds : public zadove::test::SceneTest {
protected:
    StageWithoutCarriedKinds() { start_scene(); }
};

TEST_F(StageWithoutCarriedKinds, TheArrivingPlayerGetsItsDefaultListsAndNothingIsRemoved) {
    for (uint32_t word : {K::kRingPoolWord, K::kFlagAPoolWord, K::kFlagBPoolWord})
        ASSERT_EQ(mem().read<uint32_t>(word), 0u) << "no pool of the kind";
    const uint32_t box = scene_memory(KindBoxRecord::kSize);
    record<KindBoxRecord>(box)
        .set(KindBoxRecord::want_list0, int16_t{1})
        .set(KindBoxRecord::want_list1, int16_t{0})
        .set(KindBoxRecord::want_list3, int16_t{1});
    const uint32_t header = get(get(player, GameObject::probe_set), game::ObjProbeSet::header);
    record<ProbeHeader>(header)
        .set(ProbeHeader::box_record, box)
        .set(ProbeHeader::want_list0, int16_t{0})
        .set(ProbeHeader::want_list1, int16_t{1})
        .set(ProbeHeader::want_list3, int16_t{0});
    const std::vector<uint32_t> before = listed();

    caller.call(pooled_reset_default_lists, player);
    EXPECT_EQ(get(header, ProbeHeader::want_list0), 1);
    EXPECT_EQ(get(header, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(header, ProbeHeader::want_list3), 1);
    step();
    EXPECT_EQ(listed(), before);
    EXPECT_TRUE(live(player));
}

}  // namespace
