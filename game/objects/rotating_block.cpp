// A block that turns through four positions, one per call: each position
// has its display frame and its pair of edge words in the probe header.
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"

using namespace game;

namespace game::objects {
namespace {

struct Turn {
    int32_t next;
    uint32_t frame_offset;
    uint16_t edge_a, edge_b;
};
// By the current position; positions run 0 -> 3 -> 1 -> 2 -> 0.
constexpr Turn kTurns[4] = {
    {3, 1536, 0x2224, 0x4244},
    {2, 512, 0x2242, 0x2244},
    {0, 1024, 0x4222, 0x2244},
    {1, 0, 0x2422, 0x2444},
};

constexpr int32_t kScreenWidth = 320, kScreenHeight = 240;
constexpr uint32_t kTurnSound = 618;

}  // namespace
}  // namespace game::objects

using namespace game::objects;

GAME_FUNC(0x800692D4, 0x1E8, rotating_block_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(0);
    // It only turns while the camera allows it and the block is on screen.
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    if (f.get(cam, CameraRecord::landed) == 0) return;
    const int32_t x = f.get(o, GameObject::screen_x), y = f.get(o, GameObject::screen_y);
    if (x < 0 || x > kScreenWidth || y < 0 || y > kScreenHeight) return;
    const int32_t s = f.get(o, GameObject::variant);
    if (s < 0 || s > 3) return;

    const Turn& t = kTurns[s];
    f.set(o, GameObject::variant, t.next);
    const uint32_t base = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    f.call<object_palette_select>(o, base + t.frame_offset);
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::edge_a, static_cast<int16_t>(t.edge_a));
    f.set(header, ProbeHeader::edge_b, static_cast<int16_t>(t.edge_b));
    const uint32_t args = U32(f.call<sound_args_pan>(x, y));
    f.call<sound_request_effect>(kTurnSound, args);
    f.ret(1);
}
