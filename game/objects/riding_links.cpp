// Riding links: an object standing on a carrier becomes its child while it
// rides, so it moves with it, and top-level again when it leaves; both keep
// it where it is in the world. The probe set's carrier word tells riders
// apart from the carrier's other children.
#include "game/function.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "objects/object_boxes.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr int32_t kReattachCooldown = 20;

template <auto Detach>
void detach_riders(const Frame& f, uint32_t carrier) {
    const ZadoveStackFrame local(f.ctx, ObjLink::kSize);
    each_rider(f, carrier, [&](uint32_t c, uint32_t ps) {
        f.set(local.addr(), ObjLink::a, c);
        f.set(local.addr(), ObjLink::a_probes, ps);
        f.call<Detach>(local.addr());
    });
}

}  // namespace
}  // namespace game::objects

GAME_FUNC(0x80060ED0, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t carrier = f.get(link, ObjLink::b), rider = f.get(link, ObjLink::a);
    f.set(link, ObjLink::budget, f.get(link, ObjLink::budget) - 1);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(rider, GameObject::local_pos[i],
              f.get(rider, GameObject::local_pos[i]) - f.get(carrier, GameObject::world_pos[i]));
    }
    f.call<func_80048114>(carrier, rider);
    f.call<func_8005FBC0>(rider);
    f.set(f.get(link, ObjLink::a_probes), ObjProbeSet::carrier, carrier);
}

GAME_FUNC(0x80060F6C, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t rider = f.get(link, ObjLink::a);
    const ZadoveStackFrame local(ctx, 12);
    f.call<func_80047AB8>(local.addr(), rider);
    f.call<func_8004816C>(rider);
    f.call<func_8005FE48>(rider);
    f.set(f.get(link, ObjLink::a_probes), ObjProbeSet::carrier, 0u);
    for (uint32_t i = 0; i < 3; i++) f.set(rider, GameObject::local_pos[i], f.rd<float>(local.addr(4 * i)));
    if (f.get(rider, GameObject::kind_code) == KindCode::kPlayer) {
        f.set(f.get(rider, GameObject::work), ObjWork::rides_parent, 0);
    }
}

GAME_FUNC(0x8006106C, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    f.call<func_80060F6C>(link);
    const uint32_t rider = f.get(link, ObjLink::a);
    for (uint32_t i = 0; i < 3; i++) f.set(rider, GameObject::local_rot[i], f.get(rider, GameObject::world_rot[i]));
}

// Let go so that the carrier pass leaves it alone for a while.
GAME_FUNC(0x8006112C, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    f.call<func_8006106C>(link);
    f.set(f.get(link, ObjLink::a_probes), ObjProbeSet::attach_cooldown, kReattachCooldown);
}

GAME_FUNC(0x80060FE0, 0x8C) {
    Frame f(rdram, ctx);
    detach_riders<func_80060F6C>(f, f.arg_u32(0));
}

GAME_FUNC(0x800610A0, 0x8C) {
    Frame f(rdram, ctx);
    detach_riders<func_8006106C>(f, f.arg_u32(0));
}

// The rider's parent's class decides how the rider is let go.
GAME_FUNC(0x80061170, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t rider = f.arg_u32(0);
    const uint32_t parent = f.get(rider, GameObject::parent);
    const uint32_t cls = (f.get(parent, GameObject::id_low) >> ObjId::kClassShift) & CarrierTables::kClassMask;
    const ZadoveStackFrame local(ctx, ObjLink::kSize);
    f.set(local.addr(), ObjLink::a, rider);
    f.set(local.addr(), ObjLink::a_probes, f.get(rider, GameObject::probe_set));
    f.call_addr(f.get(CarrierTables::release_handlers[cls]), local.addr());
}
