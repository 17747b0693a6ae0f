// Riding links: an object standing on a carrier becomes its child while it
// rides and top-level again when it leaves, keeping its place in the world
// both ways. Its probe set names the carrier, which tells riders apart from
// the carrier's other children.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "objects/interaction.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr int32_t kReattachCooldown = 20;

// Lets go of every rider of the carrier through `detach`.
template <auto Detach>
void detach_riders(const Frame& f, uint32_t carrier) {
    ZadoveStackFrame frame(f.ctx, ObjLink::kSize);
    const uint32_t link = frame.addr(0);
    each_rider(f, carrier, [&](uint32_t c, uint32_t ps) {
        f.set(link, ObjLink::a, c);
        f.set(link, ObjLink::a_probe_set, ps);
        f.call<Detach>(link);
    });
}

}  // namespace
}  // namespace game::objects

// Attach: the rider's world position becomes its offset from the carrier.
GAME_FUNC(0x80060ED0, 0x9C, rider_attach) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t carrier = f.get(link, ObjLink::b), rider = f.get(link, ObjLink::a);
    f.set(link, ObjLink::budget, f.get(link, ObjLink::budget) - 1);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(rider, GameObject::local_pos[i],
              f.get(rider, GameObject::local_pos[i]) - f.get(carrier, GameObject::world_pos[i]));
    }
    f.call<object_child_adopt>(carrier, rider);
    f.call<object_leave_riders>(rider);
    f.set(f.get(link, ObjLink::a_probe_set), ObjProbeSet::carrier, carrier);
}

// Detach: the rider becomes top-level at the world position it had.
GAME_FUNC(0x80060F6C, 0x74, rider_detach) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t rider = f.get(link, ObjLink::a);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t world = frame.addr(0);
    f.call<object_world_position>(world, rider);
    f.call<object_detach>(rider);
    f.call<object_category_lists_unregister>(rider);
    f.set(f.get(link, ObjLink::a_probe_set), ObjProbeSet::carrier, 0);
    for (uint32_t i = 0; i < 3; i++) f.set(rider, GameObject::local_pos[i], f.rd<float>(world + 4 * i));
    if (f.get(rider, GameObject::kind_code) == ObjId::kPlayerKind) {
        f.set(f.get(rider, GameObject::work), ObjWork::rides_parent, 0);
    }
}

GAME_FUNC(0x80060FE0, 0x8C, carrier_riders_detach) {
    Frame f(rdram, ctx);
    detach_riders<rider_detach>(f, f.arg_u32(0));
}

// rider_detach_keep_angle: Detach, and the rider keeps the angle it had in the world.
GAME_FUNC(0x8006106C, 0x34, rider_detach_keep_angle) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    f.call<rider_detach>(link);
    const uint32_t rider = f.get(link, ObjLink::a);
    for (uint32_t i = 0; i < 3; i++) {
        f.wr<uint32_t>(GameObject::local_rot.at(rider, i), f.rd<uint32_t>(GameObject::world_rot.at(rider, i)));
    }
}

GAME_FUNC(0x800610A0, 0x8C, carrier_riders_detach_keep_angle) {
    Frame f(rdram, ctx);
    detach_riders<rider_detach_keep_angle>(f, f.arg_u32(0));
}

// rider_let_go_cooldown: let go, and not picked up again until the carrier pass has counted the
// cooldown down.
GAME_FUNC(0x8006112C, 0x44, rider_let_go_cooldown) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    f.call<rider_detach_keep_angle>(link);
    f.set(f.get(link, ObjLink::a_probe_set), ObjProbeSet::attach_cooldown, kReattachCooldown);
}

// rider_release_by_parent_class: the rider's parent's class decides how the rider is let go.
GAME_FUNC(0x80061170, 0x50, rider_release_by_parent_class) {
    Frame f(rdram, ctx);
    const uint32_t rider = f.arg_u32(0);
    const uint32_t parent = f.get(rider, GameObject::parent);
    // A rider that has already been let go has nothing to be released from.
    if (parent == 0) return;
    const uint32_t handler =
        InteractionData::release_handlers.get(rdram, (f.get(parent, GameObject::id_low) >> ObjId::kClassShift) & 0xF);
    if (handler == 0) return;
    ZadoveStackFrame frame(ctx, ObjLink::kSize);
    const uint32_t link = frame.addr(0);
    f.set(link, ObjLink::a, rider);
    f.set(link, ObjLink::a_probe_set, f.get(rider, GameObject::probe_set));
    f.call_addr(handler, link);
}
