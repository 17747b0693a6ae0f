// Rider placement: a carrier whose surface moves under its riders (it
// tilts, sinks, turns or rolls) sets their local positions itself.
#include <cmath>

#include "game/function.h"
#include "game/records/object_kinds.h"
#include "objects/object_boxes.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

uint32_t header_of(const Frame& f, uint32_t o) { return probe_header(f, f.get(o, GameObject::probe_set)); }

// Each rider's box bottom on the surface top, sunk by `depth`.
void place_vertically(const Frame& f, uint32_t carrier, float depth) {
    const uint32_t h = header_of(f, carrier);
    const float base = (f.get(h, ProbeHeader::surface_half[1]) - f.get(h, ProbeHeader::surface_centre[1])) *
                           header_scale(f, h, 1) -
                       depth;
    each_rider(f, carrier, [&](uint32_t rider, uint32_t ps) {
        const uint32_t rh = probe_header(f, ps);
        const float sr = header_scale(f, rh, 1);
        f.set(rider, GameObject::local_pos[1],
              -(f.get(rh, ProbeHeader::box_centre[1]) * sr + f.get(rh, ProbeHeader::box_half[1]) * sr + base));
    });
}

}  // namespace
}  // namespace game::objects

GAME_FUNC(0x80062684, 0xC4) {
    Frame f(rdram, ctx);
    place_vertically(f, f.arg_u32(0), f.arg_word_f(1));
}

GAME_FUNC(0x80062748, 0xD0) {
    Frame f(rdram, ctx);
    const uint32_t carrier = f.arg_u32(0);
    place_vertically(f, carrier, f.arg_word_f(1));
    f.set(header_of(f, carrier), ProbeHeader::carrier_word, f.rd<uint32_t>(GameObject::world_rot.at(carrier, 2)));
}

// Riders stand at their half width on the side they face.
GAME_FUNC(0x80062818, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t carrier = f.arg_u32(0);
    each_rider(f, carrier, [&](uint32_t rider, uint32_t ps) {
        const uint32_t rh = probe_header(f, ps);
        const uint32_t m = f.call<func_80049018>(rider) != 0 ? 1 : 0;
        f.set(rider, GameObject::local_pos[0],
              f.get(rh, ProbeHeader::box_half[0]) * header_scale(f, rh, 0) * f.get(CarrierTables::facing_factors[m]));
    });
}

// Player riders on the top of a circular surface.
GAME_FUNC(0x800628E4, 0x208) {
    Frame f(rdram, ctx);
    const uint32_t carrier = f.arg_u32(0), routine = f.arg_u32(1);
    const uint32_t h = header_of(f, carrier);
    const float r = f.get(h, ProbeHeader::surface_half[0]) * header_scale(f, h, 0);
    const ZadoveStackFrame local(ctx, 24);
    const uint32_t carrier_world = local.addr(), rider_world = local.addr(12);
    f.call<func_80047AB8>(carrier_world, carrier);
    const float wx = f.rd<float>(carrier_world), wy = f.rd<float>(carrier_world + 4);
    each_rider(f, carrier, [&](uint32_t rider, uint32_t ps) {
        if (f.get(rider, GameObject::kind_code) != KindCode::kPlayer) return;
        const float vx = f.get(rider, GameObject::velocity[0]), vy = f.get(rider, GameObject::velocity[1]);
        f.set(rider, GameObject::local_pos[0], f.get(rider, GameObject::local_pos[0]) - vx);
        f.set(rider, GameObject::local_pos[1], f.get(rider, GameObject::local_pos[1]) - vy);
        f.call<func_80047AB8>(rider_world, rider);
        float dx = 0.0f;
        if (routine != 0) {
            // The routine leaves the horizontal offset in the vector's first word.
            f.call_addr(routine, rider_world, rider);
            dx = f.rd<float>(rider_world);
        } else {
            dx = f.rd<float>(rider_world) + vx - wx;
        }
        const uint32_t rh = probe_header(f, ps);
        const float sr = header_scale(f, rh, 1);
        float y = 0.0f;
        if (r * r >= dx * dx) {
            y = -(f.get(rh, ProbeHeader::box_half[1]) * sr) - std::sqrt(r * r - dx * dx) -
                f.get(rh, ProbeHeader::box_centre[1]) * sr;
            f.set(rider, GameObject::velocity[1], 0.0f);
        } else {
            y = f.rd<float>(rider_world + 4) + vy - wy;
        }
        f.set(rider, GameObject::local_pos[0], dx);
        f.set(rider, GameObject::local_pos[1], y);
    });
}
