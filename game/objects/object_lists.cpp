// The object lists around the current list (pending, detached, released,
// parked, draw) and the per-frame run that steps every object, brings new
// ones in, counts released ones down and rebuilds the sorted draw list.
#include "game/function.h"
#include <initializer_list>

#include "objects/objects.h"

namespace {

using namespace game::objects;
using namespace game::objects::obj;
namespace L = game::objects::list;
namespace S = game::objects::set;

void ret(zadove_context* ctx, int32_t v) { game::ret(ctx, v); }
int16_t s16_at(uint8_t* rdram, uint32_t a) { return rd<int16_t>(rdram, a); }
void set_s16(uint8_t* rdram, uint32_t a, int v) { wr<int16_t>(rdram, a, static_cast<int16_t>(v)); }
uint32_t current_list(uint8_t* rdram) { return rd<uint32_t>(rdram, S::kCurrentListWord); }
uint32_t slots_of(uint8_t* rdram, uint32_t l) { return rd<uint32_t>(rdram, l + L::kSlots); }
int16_t count_of(uint8_t* rdram, uint32_t l) { return s16_at(rdram, l + L::kCount); }
void set_changed(uint8_t* rdram) { wr<uint8_t>(rdram, S::kChangeFlag, 1); }

// File-name strings of the object manager's checks, one per check.
struct Stop {
    uint32_t file;
    int line;
};
constexpr Stop kBadMagic{0x800B0340, 274};
constexpr Stop kFixedSlotTaken{0x800B0350, 528};
constexpr Stop kFixedSlotRange{0x800B0360, 539};
constexpr Stop kPutListed{0x800B0370, 573};
constexpr Stop kPutRefused{0x800B0380, 585};
constexpr Stop kEndBadAddress{0x800B0390, 609};
constexpr Stop kEndUnlisted{0x800B03A0, 619};
constexpr Stop kRingFull{0x800B03B0, 683};
constexpr Stop kPreOrderAddress{0x800B03C0, 729};
constexpr Stop kPostOrderAddress{0x800B03D0, 758};
constexpr Stop kEmptyBadItem{0x800B03E0, 801};
constexpr Stop kEnterAddress{0x800B03F0, 912};
constexpr Stop kEnterMagic{0x800B0400, 922};
constexpr Stop kPendingListed{0x800B0410, 957};
constexpr Stop kPendingFull{0x800B0420, 969};
constexpr Stop kPendingEmpty{0x800B0430, 1009};
constexpr Stop kPendingLeft{0x800B0440, 1020};
constexpr Stop kDetachedListed{0x800B0450, 1104};
constexpr Stop kDetachedFull{0x800B0460, 1115};
constexpr Stop kDetachedEmpty{0x800B0470, 1151};
constexpr Stop kLeaveUnlisted{0x800B0480, 1186};
constexpr Stop kLeaveNotCurrent{0x800B0490, 1196};
constexpr Stop kLeaveHasParent{0x800B04A0, 1205};
constexpr Stop kCountdownAddress{0x800B0540, 1421};
constexpr Stop kReleasedEmpty{0x800B0550, 1433};
constexpr Stop kRunNoList{0x800B0560, 1565};
constexpr Stop kPhaseNoList{0x800B05D8, 1623};
constexpr Stop kParkNull{0x800B05E8, 1719};
constexpr Stop kParkVacated{0x800B05F8, 1726};

void stop(uint8_t* rdram, zadove_context* ctx, Stop s) { game::hung_up(rdram, ctx, s.file, s.line); }

// Routines handed to the walkers by console address.
constexpr uint32_t kPreOrder = 0x80043E10;
constexpr uint32_t kPostOrder = 0x80043E88;
constexpr uint32_t kRunObject = 0x80048968;
constexpr uint32_t kUpdateTransform = 0x80047C38;
constexpr uint32_t kCountdown = 0x80044800;
constexpr uint32_t kMovePending = 0x800442F0;

constexpr int kFirstOrdinarySlot = 8;
constexpr int kLastOrdinarySlot = 123;
constexpr int kPlayerSlot = 5;

// Walks every tree of a list with one of the two tree walks.
void each_tree(uint8_t* rdram, zadove_context* ctx, uint32_t l, uint32_t walk, uint32_t routine) {
    game::call<func_80057F74>(rdram, ctx, slots_of(rdram, l), count_of(rdram, l), walk, routine);
}

// The tree walks visit the 20 child slots until the child count is seen.
template <class F>
void each_child(uint8_t* rdram, uint32_t o, F&& f) {
    int left = s16_at(rdram, o + kChildCount);
    for (int i = 0; i < kMaxChildren && left > 0; i++) {
        const uint32_t c = rd<uint32_t>(rdram, o + kChildren + 4u * i);
        if (c == 0) continue;
        left--;
        f(c);
    }
}

}  // namespace

GAME_FUNC(0x80043830, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) return ret(ctx, 0);
    if (rd<uint32_t>(rdram, o + kMagic) != kMagicValue) return stop(rdram, ctx, kBadMagic);
    ret(ctx, rd<uint8_t>(rdram, o + kListState) == kListNone ? 1 : 0);
}

// Slot of an object in the current list, chosen from its identifier.
GAME_FUNC(0x80043A88, 0x184) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = rd<uint32_t>(rdram, o + kId);
    const uint32_t slots = slots_of(rdram, current_list(rdram));
    auto slot = [&](int i) { return rd<uint32_t>(rdram, slots + 4u * i); };
    if ((id >> 16) == kPlayerKind) {
        if (slot(kPlayerSlot) == L::kVacated) set_changed(rdram);
        return ret(ctx, kPlayerSlot);
    }
    if ((id >> 30) == 2) {
        if (((id >> 8) & 0xFF) > 1) return stop(rdram, ctx, kFixedSlotRange);
        const int s = static_cast<int>(id & 0xFF);
        if (slot(s) > L::kVacated) return stop(rdram, ctx, kFixedSlotTaken);
        return ret(ctx, s);
    }
    if (slot(6) == 0) return ret(ctx, 6);
    if (slot(7) == 0) return ret(ctx, 7);
    for (int i = kFirstOrdinarySlot; i <= kLastOrdinarySlot; i++) {
        if (slot(i) == 0) return ret(ctx, i);
    }
    ret(ctx, L::kNone);
}

GAME_FUNC(0x80043C0C, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t s = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t o = f.arg_u32(2);
    if (f.call<func_80043830>(o) != 1) return stop(rdram, ctx, kPutListed);
    if (f.call<func_80057B28>(l, s, o) == 0) return stop(rdram, ctx, kPutRefused);
    set_s16(rdram, o + kSlot, s);
    wr<uint8_t>(rdram, o + kAttachMode, kAttachFree);
    ret(ctx, 1);
}

GAME_FUNC(0x80043D34, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t o = f.arg_u32(1);
    if (!is_segment_clean(o) || l == current_list(rdram) || s16_at(rdram, o + kSlot) != L::kNone) return ret(ctx, 0);
    const int16_t s = static_cast<int16_t>(f.call<func_80057C08>(l, o));
    if (s == L::kNone) return stop(rdram, ctx, kRingFull);
    set_s16(rdram, o + kSlot, s);
    wr<uint8_t>(rdram, o + kAttachMode, kAttachFree);
    ret(ctx, 1);
}

GAME_FUNC(0x80043C94, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) return stop(rdram, ctx, kEndBadAddress);
    if (s16_at(rdram, o + kSlot) == L::kNone) return stop(rdram, ctx, kEndUnlisted);
    set_s16(rdram, o + kSlot, L::kNone);
    wr<uint8_t>(rdram, o + kListState, kListNone);
    set_changed(rdram);
    ret(ctx, 1);
}

GAME_FUNC(0x80043D0C, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t item = U32(f.call<func_80057BAC>(f.arg_u32(0), f.arg_u32(1)));
    // An empty slot has no listing to end.
    if (item != 0) f.call<func_80043C94>(item);
}

GAME_FUNC(0x80043DD4, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t item = U32(f.call<func_80057C9C>(f.arg_u32(0)));
    if (item != 0) f.call<func_80043C94>(item);
    ret(ctx, static_cast<int32_t>(item));
}

GAME_FUNC(0x800440E4, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) return stop(rdram, ctx, kEnterAddress);
    if (rd<uint32_t>(rdram, o + kMagic) != kMagicValue) return stop(rdram, ctx, kEnterMagic);
    f.call<func_8005FDC4>(o);
    const int16_t s = static_cast<int16_t>(f.call<func_80043A88>(o));
    f.call<func_80043C0C>(current_list(rdram), s, o);
    wr<uint8_t>(rdram, o + kListState, kListCurrent);
}

GAME_FUNC(0x80044214, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_800440E4>(o);
    f.call<func_80043E10>(o, kRunObject);
}

GAME_FUNC(0x80044194, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80043830>(o) != 1) return stop(rdram, ctx, kPendingListed);
    if (f.call<func_80043D34>(S::kPendingList, o) == 0) return stop(rdram, ctx, kPendingFull);
    wr<uint8_t>(rdram, o + kMode, 0);
    wr<uint8_t>(rdram, o + kListState, kListPending);
    ret(ctx, 1);
}

GAME_FUNC(0x800443EC, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80043830>(o) != 1) return stop(rdram, ctx, kDetachedListed);
    if (f.call<func_80043D34>(S::kDetachedList, o) == 0) return stop(rdram, ctx, kDetachedFull);
    wr<uint8_t>(rdram, o + kListState, kListDetached);
    ret(ctx, 1);
}

GAME_FUNC(0x800444D0, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t s = s16_at(rdram, o + kSlot);
    if (s == L::kNone) return stop(rdram, ctx, kLeaveUnlisted);
    if (rd<uint8_t>(rdram, o + kListState) != kListCurrent) return stop(rdram, ctx, kLeaveNotCurrent);
    if (rd<uint32_t>(rdram, o + kParent) != 0) return stop(rdram, ctx, kLeaveHasParent);
    wr<uint32_t>(rdram, slots_of(rdram, current_list(rdram)) + 4u * s, L::kVacated);
    f.call<func_80043C94>(o);
}

GAME_FUNC(0x8004457C, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005FE48>(o);
    f.call<func_800444D0>(o);
}

// Phase 1: objects whose identifier's top bits are 01 leave the pending list.
GAME_FUNC(0x800442F0, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if ((rd<uint32_t>(rdram, o + kId) >> 30) != 1) return;
    f.call<func_80043D0C>(S::kPendingList, s16_at(rdram, o + kSlot));
    set_s16(rdram, S::kPendingList + L::kCount, count_of(rdram, S::kPendingList) - 1);
    f.call<func_80044214>(o);
}

GAME_FUNC(0x80044D2C, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) return stop(rdram, ctx, kParkNull);
    if (o == L::kVacated) return stop(rdram, ctx, kParkVacated);
    f.call<func_8004627C>(o);
    if (s16_at(rdram, o + kSlot) != L::kNone) f.call<func_8004457C>(o);
    f.call<func_80043D34>(S::kParkedList, o);
}

GAME_FUNC(0x80044DC0, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = U32(f.call<func_80057D1C>(S::kParkedList));
    if (o == 0) return ret(ctx, 0);
    f.call<func_80043C94>(o);
    f.call<func_800462E0>(o);
    f.call<func_800440E4>(o);
    ret(ctx, static_cast<int32_t>(o));
}

GAME_FUNC(0x80044E00, 0x38) {
    Frame f(rdram, ctx);
    while (f.call<func_80044DC0>() != 0) {
    }
}

// Pre-order walk: the object, then each child's subtree.
GAME_FUNC(0x80043E10, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    if (!is_segment_clean(o)) return stop(rdram, ctx, kPreOrderAddress);
    call_at(rdram, ctx, routine, o);
    each_child(rdram, o, [&](uint32_t c) { f.call<func_80043E10>(c, routine); });
}

// Post-order walk: children's subtrees, then the object.
GAME_FUNC(0x80043E88, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    if (!is_segment_clean(o)) return stop(rdram, ctx, kPostOrderAddress);
    each_child(rdram, o, [&](uint32_t c) { f.call<func_80043E88>(c, routine); });
    call_at(rdram, ctx, routine, o);
}

GAME_FUNC(0x80044CA0, 0x8C) {
    const int16_t play = rd<int16_t>(rdram, globals::kPlayIndex);
    for (uint32_t k = 0; k < 4; k++) {
        wr<uint32_t>(rdram, S::kCategoryHeadWords + 4 * k, S::kCategoryLists + 80u * play + L::kHeaderSize * k);
    }
}

GAME_FUNC(0x80044E38, 0x1AC) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const int16_t play = rd<int16_t>(rdram, globals::kPlayIndex);
    auto init = [&](uint32_t off, uint32_t slots, int16_t capacity) {
        f.call<func_80058110>(s + off, slots, capacity);
    };
    init(S::kFreeRecords, S::kFreeSlots, S::kMainRecordCount);
    wr<uint32_t>(rdram, s + S::kFreeRecords + L::kCounter, S::kInUseCounter);
    init(S::kCurrentTable, S::kCurrentSlots, S::kListSlots);
    wr<uint32_t>(rdram, s + S::kCurrent, s + S::kCurrentTable + L::kHeaderSize * play);
    wr<uint32_t>(rdram, s + S::kPlayer, U32(f.call<func_80047058>()));
    for (uint32_t k = 0; k < 4; k++) init(S::kCategoryTable + L::kHeaderSize * k, S::kCategorySlots + 600 * k, S::kListSlots);
    f.call<func_80044CA0>();
    init(S::kPending, S::kPendingSlots, S::kListSlots);
    init(S::kDetached, S::kDetachedSlots, S::kListSlots);
    init(S::kReleased, S::kReleasedSlots, S::kListSlots);
    init(S::kDraw, S::kDrawSlots, S::kListSlots);
    init(S::kPoolTable, S::kPoolSlots, S::kListSlots);
    wr<uint32_t>(rdram, s + S::kPools, s + S::kPoolTable + L::kHeaderSize * play);
    init(S::kParked, S::kParkedSlots, S::kParkedCapacity);
}

GAME_FUNC(0x80044C58, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (rd<uint32_t>(rdram, s + S::kPlayer) == 0) {
        const uint32_t player = U32(f.call<func_8004700C>());
        if (player != 0) wr<uint32_t>(rdram, s + S::kPlayer, player);
    }
    f.call<func_8004393C>(s + S::kFreeRecords);
}

// Released-list countdown of one object; at the end of its three frames the
// head of the list goes and its subtree's release hooks run.
GAME_FUNC(0x80044800, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) return stop(rdram, ctx, kCountdownAddress);
    const uint8_t frames = rd<uint8_t>(rdram, o + kReleaseFrames);
    wr<uint8_t>(rdram, o + kReleaseFrames, static_cast<uint8_t>(frames - 1));
    if (frames != 1) return;
    const uint32_t head = U32(f.call<func_80057C9C>(S::kReleasedList));
    if (head == 0) return stop(rdram, ctx, kReleasedEmpty);
    wr<uint8_t>(rdram, head + kListState, kListNone);
    call_at(rdram, ctx, neighbour::kReleaseSubtree, head);
}

GAME_FUNC(0x8004488C, 0x30) {
    Frame f(rdram, ctx);
    f.call<func_80058000>(S::kReleasedList, kCountdown, f.arg_u32(0));
}

GAME_FUNC(0x80044250, 0x90) {
    Frame f(rdram, ctx);
    (void)f.arg_u32(0);
    while (count_of(rdram, S::kPendingList) != 0) {
        const uint32_t o = U32(f.call<func_80043DD4>(S::kPendingList));
        if (o == 0) return stop(rdram, ctx, kPendingEmpty);
        f.call<func_80044214>(o);
    }
    if (count_of(rdram, S::kPendingList) != 0) stop(rdram, ctx, kPendingLeft);
}

GAME_FUNC(0x8004445C, 0x74) {
    Frame f(rdram, ctx);
    while (count_of(rdram, S::kDetachedList) != 0) {
        const uint32_t o = U32(f.call<func_80043DD4>(S::kDetachedList));
        if (o == 0) return stop(rdram, ctx, kDetachedEmpty);
        f.call<func_800440E4>(o);
    }
}

GAME_FUNC(0x80044A54, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (rd<uint32_t>(rdram, s + S::kCurrent) == 0) return stop(rdram, ctx, kRunNoList);
    call_at(rdram, ctx, rd<uint32_t>(rdram, s + S::kPassRoutine), s);
    f.call<func_8004488C>(s);
    f.call<func_80044250>(s);
    f.call<func_8004445C>(s);
    f.call<func_800451F0>(s);
}

GAME_FUNC(0x8004434C, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t pending = S::kPendingList;
    const int16_t capacity = s16_at(rdram, pending + L::kCapacity);
    for (int i = 0; i < capacity; i++) {
        const uint32_t o = rd<uint32_t>(rdram, slots_of(rdram, pending) + 4u * i);
        if (o <= L::kVacated || (rd<uint32_t>(rdram, o + kId) >> 30) != 2) continue;
        f.call<func_80043D0C>(pending, i);
        set_s16(rdram, pending + L::kCount, count_of(rdram, pending) - 1);
        f.call<func_80044214>(o);
        return ret(ctx, static_cast<int32_t>(o));
    }
    ret(ctx, 0);
}

GAME_FUNC(0x80044AC8, 0x24) {
    Frame f(rdram, ctx);
    ret(ctx, f.call<func_8004434C>(f.arg_u32(0)) == 0 ? 1 : 0);
}

GAME_FUNC(0x80044AEC, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    for (uint32_t hook : {globals::kPhaseHookA, globals::kPhaseHookB}) {
        const uint32_t routine = rd<uint32_t>(rdram, globals::kBase + hook);
        if (routine != 0) call_at(rdram, ctx, routine);
    }
    while (count_of(rdram, S::kPendingList) != 0) {
        const int16_t before = count_of(rdram, S::kPendingList);
        f.call<func_80057EB0>(S::kPendingList, kMovePending);
        // Objects this phase does not take would keep the loop going for ever.
        if (count_of(rdram, S::kPendingList) == before) break;
    }
    f.call<func_8004445C>(s);
    ret(ctx, 1);
}

GAME_FUNC(0x800442E0, 0x10) {
    set_s16(rdram, S::kPendingList + L::kRead, 0);
    set_s16(rdram, S::kPendingList + L::kWrite, 0);
}

GAME_FUNC(0x80044B80, 0xD8) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (rd<uint32_t>(rdram, s + S::kCurrent) == 0) return stop(rdram, ctx, kPhaseNoList);
    call_at(rdram, ctx, rd<uint32_t>(rdram, s + S::kPassRoutine), s);
    const uint32_t phase = rd<uint32_t>(rdram, S::kPhase);
    const uint32_t result = U32(call_at(rdram, ctx, rd<uint32_t>(rdram, S::kPhaseHandlers + 4 * phase), s));
    wr<uint32_t>(rdram, S::kPhaseResult, result);
    f.call<func_800451F0>(s);
    if (result == 0) return ret(ctx, 0);
    if (phase + 1 > 1) {
        wr<uint32_t>(rdram, S::kPhase, 0);
        f.call<func_800442E0>(s);
        return ret(ctx, 1);
    }
    wr<uint32_t>(rdram, S::kPhase, phase + 1);
    ret(ctx, 0);
}

// The object pass of one frame.
GAME_FUNC(0x800448BC, 0x198) {
    const uint32_t s = U32(ctx->r4);
    const uint32_t f = rd<uint8_t>(rdram, globals::kBase + globals::kPassSelect) != 0 ? 1 : 0;
    const uint32_t r = rd<uint32_t>(rdram, globals::kDrawState);
    const uint32_t cur = rd<uint32_t>(rdram, s + S::kCurrent);
    const bool player = rd<uint32_t>(rdram, s + S::kPlayer) != 0;
    auto hook = [&](uint32_t off, auto... args) {
        const uint32_t routine = rd<uint32_t>(rdram, r + off);
        if (routine != 0) call_at(rdram, ctx, routine, args...);
    };
    constexpr uint32_t kBeforeRun = 0x58, kViewUpdate = 0x4, kListHook = 0x38;

    game::call<func_80057F24>(rdram, ctx, cur);
    each_tree(rdram, ctx, cur, kPostOrder, neighbour::kSaveVelocity);
    for (uint32_t k : {0u, 2u}) {
        const uint32_t l = rd<uint32_t>(rdram, S::kCategoryHeadWords + 4 * k);
        call_at(rdram, ctx, k == 0 ? neighbour::kContactPass : neighbour::kCarrierPass, slots_of(rdram, l),
                count_of(rdram, l));
    }
    if (player) {
        hook(kBeforeRun, 0);
        hook(kViewUpdate);
        hook(kListHook, cur);
    }
    each_tree(rdram, ctx, cur, kPreOrder, rd<uint32_t>(rdram, S::kParentFirstRoutines + 4 * f));
    if (player) hook(kBeforeRun, 1);
    each_tree(rdram, ctx, cur, kPreOrder, kUpdateTransform);
    each_tree(rdram, ctx, cur, kPreOrder, neighbour::kStoreScreenPos);
    each_tree(rdram, ctx, cur, kPostOrder, rd<uint32_t>(rdram, S::kChildrenFirstRoutines + 4 * f));
}

namespace {
// Stores at index = count over whatever the slot held before (the draw list
// is rebuilt over last frame's entries); a full list takes no more.
void append_tree(uint8_t* rdram, uint32_t l, uint32_t o) {
    const int16_t n = count_of(rdram, l);
    if (n < s16_at(rdram, l + L::kCapacity)) {
        wr<uint32_t>(rdram, slots_of(rdram, l) + 4u * n, o);
        set_s16(rdram, l + L::kCount, n + 1);
    }
    each_child(rdram, o, [&](uint32_t c) { append_tree(rdram, l, c); });
}
}  // namespace

// Appends the items of an array, each followed by its descendants.
GAME_FUNC(0x80045144, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = f.arg_u32(1);
    int n = static_cast<int16_t>(f.arg_u32(2));
    for (uint32_t p = slots; n > 0; p += 4) {
        const uint32_t v = rd<uint32_t>(rdram, p);
        if (v == 0) continue;
        n--;
        if (v != L::kVacated) append_tree(rdram, l, v);
    }
}

// Shell sort of the draw list: the front group before the last-drawn group
// (+0x31 == 1), deeper first, ties by record address.
GAME_FUNC(0x80044FE4, 0x160) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0);
    const int32_t n = f.arg_s32(1);
    auto at = [&](int i) { return rd<uint32_t>(rdram, a + 4u * i); };
    auto must_follow = [&](uint32_t x, uint32_t v) {
        const bool gx = rd<uint8_t>(rdram, x + kDrawGroup) == 1;
        const bool gv = rd<uint8_t>(rdram, v + kDrawGroup) == 1;
        if (gx != gv) return gx;
        const float dx = rd<float>(rdram, x + kDrawDepth);
        const float dv = rd<float>(rdram, v + kDrawDepth);
        if (dx != dv) return dx < dv;
        return x > v;
    };
    int g = 1;
    if (n > 17) {
        do {
            g = 3 * g + 1;
        } while (g < n / 9);
    }
    for (; g > 0; g /= 3) {
        for (int i = g; i < n; i++) {
            const uint32_t v = at(i);
            int j = i;
            while (j >= g && must_follow(at(j - g), v)) {
                wr<uint32_t>(rdram, a + 4u * j, at(j - g));
                j -= g;
            }
            wr<uint32_t>(rdram, a + 4u * j, v);
        }
    }
}

GAME_FUNC(0x800451F0, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t cur = rd<uint32_t>(rdram, s + S::kCurrent);
    if (rd<uint8_t>(rdram, S::kChangeFlag) != 0) {
        const uint32_t draw = s + S::kDraw;
        set_s16(rdram, draw + L::kCount, 0);
        f.call<func_80045144>(draw, slots_of(rdram, cur), count_of(rdram, cur));
        f.call<func_80044FE4>(slots_of(rdram, draw), count_of(rdram, draw));
        wr<uint8_t>(rdram, S::kChangeFlag, 0);
    }
    ret(ctx, static_cast<int32_t>(cur));
}

// Empties a list: kept objects stay, the others leave and are released.
GAME_FUNC(0x80043F00, 0x114) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    int n = count_of(rdram, l);
    const int16_t capacity = s16_at(rdram, l + L::kCapacity);
    for (int i = 0; n > 0 && i < capacity; i++) {
        const uint32_t v = rd<uint32_t>(rdram, slots_of(rdram, l) + 4u * i);
        if (v == 0) continue;
        n--;
        if (v == L::kVacated) continue;
        if (!is_segment_clean(v)) return stop(rdram, ctx, kEmptyBadItem);
        if (mode == 1) f.call<func_800461F4>(v, 0);
        if (rd<uint8_t>(rdram, v + kStateByte) == 1) continue;
        f.call<func_80043D0C>(l, i);
        set_s16(rdram, l + L::kCount, count_of(rdram, l) - 1);
        if (rd<uint8_t>(rdram, v + kMode) != kModeReleased) call_at(rdram, ctx, neighbour::kWriteBackRefsEnd, v);
        call_at(rdram, ctx, neighbour::kReleaseSubtree, v);
    }
}

GAME_FUNC(0x80044014, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    f.call<func_80043F00>(l, f.arg_u32(1));
    if (count_of(rdram, l) == 0) f.call<func_80057B14>(l);
}

GAME_FUNC(0x8004404C, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    f.call<func_80044014>(s + S::kPending, mode);
    f.call<func_80044014>(s + S::kDetached, mode);
    f.call<func_80044014>(rd<uint32_t>(rdram, s + S::kCurrent), mode);
    for (int i = 0; i < 3; i++) f.call<func_80044014>(s + S::kReleased, mode);
    wr<uint32_t>(rdram, S::kTeardownFlag, 0);
    f.call<func_8004389C>(s + S::kFreeRecords);
}

using game::objects::main_offset;
