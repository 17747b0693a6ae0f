// A carrier (the player) with its 0x1550-byte work record and a handful of
// object records that can stand in its follow ring, each with a probe set,
// a probe header and a small work record of its own; messages to them are
// recorded.
#pragma once

#include <vector>

#include "game/records/follow_ring.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace follow_ring_test {

using game::FollowerSlot;
using game::FollowKind;
using game::FollowRingData;
using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using zadove::test::FakeFunction;

class FollowRingTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t G = GameGlobals::kAddress;
    static constexpr uint32_t kCarrier = 0x80200000, kWork = 0x80201000;
    static constexpr uint32_t kCarrierProbes = 0x80203000, kCarrierHeader = 0x80203100, kCarrierGfx = 0x80203400;
    // Object i at kObjects + i x kStride: the record, then its probe set,
    // probe header and work record.
    static constexpr uint32_t kObjects = 0x80210000, kStride = 0x1000;
    static constexpr uint32_t kCount = 10;

    FollowRingTest() {
        make<GameObject>(kCarrier);
        put(kCarrier, GameObject::magic, GameObject::kMagic);
        for (uint32_t i = 0; i < 0x1550; i += 4) mem().write<uint32_t>(kWork + i, 0);
        put(kCarrier, GameObject::work, kWork);
        put(kCarrier, GameObject::kind_code, FollowKind::kCarrier);
        put(kCarrier, GameObject::probe_set, kCarrierProbes);
        put(kCarrier, GameObject::gfx, kCarrierGfx);
        for (uint32_t a = 0; a < 0x80; a += 4) mem().write<uint32_t>(kCarrierGfx + a, 0);
        make<ObjProbeSet>(kCarrierProbes);
        make<ProbeHeader>(kCarrierHeader);
        put(kCarrierProbes, ObjProbeSet::header, kCarrierHeader);
        record<GameObject>(kCarrier).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        message = &fake(kMessageRoutine, "message");
        message->does([this](uint8_t*, zadove_context* ctx) {
            messages.push_back({static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5)});
        });
        current_list();
        for (uint32_t i = 0; i < kCount; i++) object(i, FollowKind::kFollower);
    }

    static uint32_t obj(uint32_t i) { return kObjects + i * kStride; }
    static uint32_t probes(uint32_t i) { return obj(i) + 0x400; }
    static uint32_t header(uint32_t i) { return obj(i) + 0x500; }
    static uint32_t work(uint32_t i) { return obj(i) + 0x800; }
    static uint32_t gfx(uint32_t i) { return obj(i) + 0xC00; }

    void object(uint32_t i, uint16_t kind) {
        make<GameObject>(obj(i));
        put(obj(i), GameObject::magic, GameObject::kMagic);
        put(obj(i), GameObject::slot, static_cast<int16_t>(kFirstListed + i));
        put(obj(i), GameObject::list_state, GameObject::kListCurrent);
        mem().write<uint32_t>(kListSlots + 4 * (kFirstListed + i), obj(i));
        put(obj(i), GameObject::kind_code, kind);
        put(obj(i), GameObject::probe_set, probes(i));
        put(obj(i), GameObject::work, work(i));
        put(obj(i), GameObject::message_routine, kMessageRoutine);
        put(obj(i), GameObject::gfx, gfx(i));
        for (uint32_t a = 0; a < 0x80; a += 4) mem().write<uint32_t>(gfx(i) + a, 0);
        make<ObjProbeSet>(probes(i));
        make<ProbeHeader>(header(i));
        put(probes(i), ObjProbeSet::header, header(i));
        for (uint32_t a = 0; a < 0x300; a += 4) mem().write<uint32_t>(work(i) + a, 0);
        record<GameObject>(obj(i)).set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        record<GameObject>(obj(i)).set(GameObject::base_scale, {1.0f, 1.0f, 1.0f});
    }

    // A line of followers from slot `head`: object i at position i.
    void line(std::initializer_list<uint32_t> objects, uint16_t head = 0) {
        put(kWork, ObjWork::first_follower, head);
        uint32_t p = 0;
        for (uint32_t i : objects) put(slot(head + p++), FollowerSlot::object, obj(i));
        put(kWork, ObjWork::follower_count, static_cast<uint32_t>(objects.size()));
    }
    // The carrier as the player of the current object list, where the
    // player search finds it.
    void carrier_is_player() { mem().write<uint32_t>(kListSlots + 4 * game::ObjListSet::kPlayerSlot, kCarrier); }
    // The current object list: every fixture object is listed in it, from
    // slot 8 on, as the object manager lists top-level objects.
    static constexpr uint32_t kList = 0x80302000, kListSlots = 0x80302100, kFirstListed = 8;
    void current_list() {
        make<game::ObjList>(kList);
        put(kList, game::ObjList::slots, kListSlots);
        put(kList, game::ObjList::capacity, 32);
        put(kList, game::ObjList::count, static_cast<int16_t>(kCount));
        for (uint32_t i = 0; i < 32; i++) mem().write<uint32_t>(kListSlots + 4 * i, 0);
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
    }
    // A puff service in slot 6 of the service registry, or none.
    FakeFunction& puff_service() {
        constexpr uint32_t kRegistry = 0x80302200, kServices = 0x80302300;
        put(G, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kServices);
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kServices + 4 * i, 0);
        FakeFunction& puff = fake(0x80701000, "puff");
        mem().write<uint32_t>(kServices + 4 * 6, puff.addr());
        return puff;
    }
    void no_puff_service() { mem().write<uint32_t>(0x80302300 + 4 * 6, 0); }

    static uint32_t slot(uint32_t s) { return ObjWork::followers.at(kWork, s & 7); }
    uint32_t count() { return get(kWork, ObjWork::follower_count); }
    uint32_t head() { return get(kWork, ObjWork::first_follower); }
    // The objects of the line, by position, as object numbers (-1 for an
    // object that is not one of the fixture's).
    std::vector<int> positions() {
        std::vector<int> out;
        for (uint32_t p = 0; p < count(); p++) {
            const uint32_t o = get(slot(head() + p), FollowerSlot::object);
            out.push_back(o >= kObjects && o < obj(kCount) ? static_cast<int>((o - kObjects) / kStride) : -1);
        }
        return out;
    }

    static constexpr uint32_t kMessageRoutine = 0x80700000;
    FakeFunction* message = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> messages;  // (object, code)
};

}  // namespace follow_ring_test
