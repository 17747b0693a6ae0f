// A block that turns through four positions, one per call: each position
// has its display frame and its pair of edge words in the probe header.
#include "game/function.h"
#include "boot/system_io.h"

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

}  // namespace

GAME_FUNC(0x800692D4, 0x1E8) {
    Frame f(rdram, ctx);
    using namespace game::sysio;
    using namespace game::sysio::block;
    uint32_t obj = f.arg_u32(0);
    f.ret(0);
    // It only turns while the camera allows it and the block is on screen.
    uint32_t cam = rd<uint32_t>(rdram, camera::kRecordPtr);
    if (rd<uint8_t>(rdram, cam + camera::kFlag) == 0) return;
    int32_t x = rd<int32_t>(rdram, obj + kScreenX), y = rd<int32_t>(rdram, obj + kScreenY);
    if (x < 0 || x > kScreenW || y < 0 || y > kScreenH) return;
    int32_t s = rd<int32_t>(rdram, obj + kState);
    if (s < 0 || s > 3) return;

    const Turn& t = kTurns[s];
    wr<int32_t>(rdram, obj + kState, t.next);
    uint32_t base = rd<uint32_t>(rdram, rd<uint32_t>(rdram, obj + kKindRecord) + kFrameBase);
    f.call_addr(kSetSelector, obj, base + t.frame_offset);
    uint32_t header = rd<uint32_t>(rdram, rd<uint32_t>(rdram, obj + kProbeSet) + kProbeHeader);
    wr<uint16_t>(rdram, header + kEdgeA, t.edge_a);
    wr<uint16_t>(rdram, header + kEdgeB, t.edge_b);
    uint32_t args = U32(f.call<func_80067BBC>(x, y));
    f.call<func_80067818>(kSound, args);
    f.ret(1);
}

