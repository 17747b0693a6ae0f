// Rider placement: a carrier whose surface changes sets its riders' local
// positions itself, on the surface, by facing, or on a circular top.
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/probes.h"
#include "objects/interaction.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// Each rider's box bottom on the carrier's surface top, sunk by `depth`.
void place_on_surface(const Frame& f, uint32_t carrier, float depth) {
    const uint32_t h = probe_header(f, f.get(carrier, GameObject::probe_set));
    const float base = (static_cast<float>(f.get(h, ProbeHeader::surface_half[1])) -
                        static_cast<float>(f.get(h, ProbeHeader::surface_centre[1]))) *
                           header_scale(f, h, 1) -
                       depth;
    each_rider(f, carrier, [&](uint32_t c, uint32_t ps) {
        const uint32_t r = probe_header(f, ps);
        const float sr = header_scale(f, r, 1);
        f.set(c, GameObject::local_pos[1],
              -(f.get(r, ProbeHeader::box_centre[1]) * sr + f.get(r, ProbeHeader::box_half[1]) * sr + base));
    });
}

}  // namespace
}  // namespace game::objects

GAME_FUNC(0x80062684, 0xC4, carrier_riders_place_on_surface) {
    Frame f(rdram, ctx);
    place_on_surface(f, f.arg_u32(0), f.arg_word_f(1));
}

// carrier_riders_place_note_angle: as the plain placement, and the carrier's angle word is noted.
GAME_FUNC(0x80062748, 0xD0, carrier_riders_place_note_angle) {
    Frame f(rdram, ctx);
    const uint32_t carrier = f.arg_u32(0);
    place_on_surface(f, carrier, f.arg_word_f(1));
    const uint32_t h = probe_header(f, f.get(carrier, GameObject::probe_set));
    f.set(h, ProbeHeader::carrier_word, f.rd<uint32_t>(GameObject::world_rot.at(carrier, 2)));
}

// carrier_riders_place_by_facing: each rider at its scaled half width to the side its facing gives.
GAME_FUNC(0x80062818, 0xCC, carrier_riders_place_by_facing) {
    Frame f(rdram, ctx);
    each_rider(f, f.arg_u32(0), [&](uint32_t c, uint32_t ps) {
        const uint32_t r = probe_header(f, ps);
        const float factor = InteractionData::facing_factors.get(rdram, mirrored(f, c) ? 1 : 0);
        f.set(c, GameObject::local_pos[0], f.get(r, ProbeHeader::box_half[0]) * header_scale(f, r, 0) * factor);
    });
}

// carrier_riders_place_on_circle: player riders on the top of a circular surface. A routine, when given,
// is handed the carrier, the rider and the rider's world position, and
// leaves the horizontal offset in the position's x (the discs that carry
// riders need to know which of them is turning under the rider).
GAME_FUNC(0x800628E4, 0x208, carrier_riders_place_on_circle) {
    Frame f(rdram, ctx);
    const uint32_t carrier = f.arg_u32(0), routine = f.arg_u32(1);
    const uint32_t h = probe_header(f, f.get(carrier, GameObject::probe_set));
    const float radius = f.get(h, ProbeHeader::surface_half[0]) * header_scale(f, h, 0);
    ZadoveStackFrame frame(ctx, 2 * WorldPosition::kSize);
    const uint32_t w = frame.addr(0), p = frame.addr(WorldPosition::kSize);
    f.call<object_world_position>(w, carrier);
    each_rider(f, carrier, [&](uint32_t c, uint32_t ps) {
        if (f.get(c, GameObject::kind_code) != ObjId::kPlayerKind) return;
        const float vx = f.get(c, GameObject::velocity[0]), vy = f.get(c, GameObject::velocity[1]);
        f.set(c, GameObject::local_pos[0], f.get(c, GameObject::local_pos[0]) - vx);
        f.set(c, GameObject::local_pos[1], f.get(c, GameObject::local_pos[1]) - vy);
        f.call<object_world_position>(p, c);
        float dx;
        if (routine != 0) {
            f.call_addr(routine, carrier, c, p);
            dx = f.get(p, WorldPosition::x);
        } else {
            dx = f.get(p, WorldPosition::x) + vx - f.get(w, WorldPosition::x);
        }
        const uint32_t r = probe_header(f, ps);
        const float sr = header_scale(f, r, 1);
        float y;
        if (radius * radius >= dx * dx) {
            y = -(f.get(r, ProbeHeader::box_half[1]) * sr) - std::sqrt(radius * radius - dx * dx) -
                f.get(r, ProbeHeader::box_centre[1]) * sr;
            f.set(c, GameObject::velocity[1], 0.0f);
        } else {
            y = f.get(p, WorldPosition::y) + vy - f.get(w, WorldPosition::y);
        }
        f.set(c, GameObject::local_pos[0], dx);
        f.set(c, GameObject::local_pos[1], y);
    });
}
