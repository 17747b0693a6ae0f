// Object records: the 100 main records behind the free-record list, object
// pools of 640-byte elements, creation for a kind, work memory, the default
// release hook and destruction into the released list.
#include "game/function.h"
#include "objects/objects.h"

namespace {

using namespace game::objects;
using namespace game::objects::obj;
namespace L = game::objects::list;
namespace S = game::objects::set;
namespace P = game::objects::pool;

void ret(zadove_context* ctx, int32_t v) { game::ret(ctx, v); }
int16_t s16_at(uint8_t* rdram, uint32_t a) { return rd<int16_t>(rdram, a); }
void set_s16(uint8_t* rdram, uint32_t a, int v) { wr<int16_t>(rdram, a, static_cast<int16_t>(v)); }
void add_s16(uint8_t* rdram, uint32_t a, int d) { set_s16(rdram, a, s16_at(rdram, a) + d); }
uint32_t record(int i) { return S::kMainRecords + kRecordSize * static_cast<uint32_t>(i); }
uint32_t free_list() { return S::kListSet + S::kFreeRecords; }
uint32_t in_use_counter(uint8_t* rdram) { return rd<uint32_t>(rdram, free_list() + L::kCounter); }
void zero(uint8_t* rdram, uint32_t a, uint32_t bytes) {
    for (uint32_t o = 0; o < bytes; o += 4) wr<uint32_t>(rdram, a + o, 0);
}

struct Stop {
    uint32_t file;
    int line;
};
constexpr Stop kDestroyNull{0x800B04B0, 1236};
constexpr Stop kDestroyAddress{0x800B04C0, 1245};
constexpr Stop kDestroyMagic{0x800B04D0, 1254};
constexpr Stop kReleaseNull{0x800B04E0, 1280};
constexpr Stop kReleaseAddress{0x800B04F0, 1288};
constexpr Stop kReleaseMagic{0x800B0500, 1297};
constexpr Stop kReleasePending{0x800B0510, 1306};
constexpr Stop kReleaseTwice{0x800B0520, 1324};
constexpr Stop kReleasedFull{0x800B0530, 1344};
// The work-memory and state-byte checks belong to a source file whose name
// string lies among the object core's strings; its exact address is not
// known, so they share this one. The lines are the game's.
constexpr uint32_t kRecordFile = 0x800B0610;
constexpr Stop kWorkReleaseNone{kRecordFile, 540};
constexpr Stop kWorkAddress{kRecordFile, 582};
constexpr Stop kWorkTaken{kRecordFile, 591};
constexpr Stop kStateOfFreeRecord{kRecordFile, 0};

void stop(uint8_t* rdram, zadove_context* ctx, Stop s) { game::hung_up(rdram, ctx, s.file, s.line); }

constexpr uint32_t kIsFreeRecord = 0x80043A14;
constexpr uint32_t kMoveToReleased = 0x80044658;
constexpr uint32_t kKindKeep = 0x94;  // ObjKindDesc u8
constexpr uint16_t kNoKind = 0xFFFF;

void set_subtree_state(uint8_t* rdram, uint32_t o, uint8_t value) {
    wr<uint8_t>(rdram, o + kStateByte, value);
    int left = s16_at(rdram, o + kChildCount);
    for (int i = 0; i < kMaxChildren && left > 0; i++) {
        const uint32_t c = rd<uint32_t>(rdram, o + kChildren + 4u * i);
        if (c == 0) continue;
        left--;
        set_subtree_state(rdram, c, value);
    }
}

uint32_t element(uint32_t storage, int i) { return storage + P::kElementSize * static_cast<uint32_t>(i); }
uint32_t pool_registry(uint8_t* rdram) { return rd<uint32_t>(rdram, S::kPoolRegistryWord); }

}  // namespace

// ---------------------------------------------------------------------------
// Main records
// ---------------------------------------------------------------------------

GAME_FUNC(0x8004393C, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = rd<uint32_t>(rdram, l + L::kSlots);
    for (int i = 0; i < S::kMainRecordCount; i++) {
        if (rd<uint32_t>(rdram, slots + 4u * i) != 0) continue;
        f.call<func_80057B28>(l, i, record(i));
        wr<uint8_t>(rdram, record(i) + kRecordState, kRecordFree);
    }
}

GAME_FUNC(0x8004389C, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = rd<uint32_t>(rdram, l + L::kSlots);
    for (int i = 0; i < S::kMainRecordCount; i++) {
        const uint32_t r = rd<uint32_t>(rdram, slots + 4u * i);
        if (r <= L::kVacated || rd<uint8_t>(rdram, r + kRecordState) != kRecordFree) continue;
        f.call<func_80057BAC>(l, i);
        add_s16(rdram, l + L::kCount, -1);
        if (s16_at(rdram, l + L::kCount) == 0) {
            const uint32_t counter = rd<uint32_t>(rdram, l + L::kCounter);
            if (counter != 0) set_s16(rdram, counter, 0);
        }
    }
}

GAME_FUNC(0x80043A14, 0x10) {
    Frame f(rdram, ctx);
    ret(ctx, rd<uint8_t>(rdram, f.arg_u32(0) + kRecordState) == kRecordFree ? 1 : 0);
}

GAME_FUNC(0x80043A24, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t r = U32(f.call<func_80057A28>(free_list(), kIsFreeRecord, 0));
    if (r == 0) return ret(ctx, 0);
    f.call<func_80045C44>(r);
    wr<uint8_t>(rdram, r + kRecordState, kRecordMainInUse);
    add_s16(rdram, in_use_counter(rdram), 1);
    ret(ctx, static_cast<int32_t>(r));
}

GAME_FUNC(0x800439F4, 0x20) {
    Frame f(rdram, ctx);
    wr<uint8_t>(rdram, f.arg_u32(0) + kRecordState, kRecordFree);
    add_s16(rdram, in_use_counter(rdram), -1);
}

// ---------------------------------------------------------------------------
// Destruction
// ---------------------------------------------------------------------------

GAME_FUNC(0x800445A4, 0xB4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) return stop(rdram, ctx, kDestroyNull);
    if (!is_segment_clean(o)) return stop(rdram, ctx, kDestroyAddress);
    if (rd<uint32_t>(rdram, o + kMagic) != kMagicValue) return stop(rdram, ctx, kDestroyMagic);
    call_at(rdram, ctx, neighbour::kWriteBackRefs, o);
    if (s16_at(rdram, o + kSlot) == 0) {
        call_at(rdram, ctx, neighbour::kReleaseSubtree, o);
    } else {
        f.call<func_800447C8>(o);
    }
    ret(ctx, 1);
}

GAME_FUNC(0x800447C8, 0x38) {
    Frame f(rdram, ctx);
    f.call<func_80043E88>(f.arg_u32(0), kMoveToReleased);
}

GAME_FUNC(0x80044658, 0x170) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) return stop(rdram, ctx, kReleaseNull);
    if (!is_segment_clean(o)) return stop(rdram, ctx, kReleaseAddress);
    if (rd<uint32_t>(rdram, o + kMagic) != kMagicValue) return stop(rdram, ctx, kReleaseMagic);
    const uint8_t state = rd<uint8_t>(rdram, o + kListState);
    if (state == kListPending) return stop(rdram, ctx, kReleasePending);
    if (state == kListReleased) return stop(rdram, ctx, kReleaseTwice);
    if (rd<uint8_t>(rdram, o + kStateByte) == 1) return ret(ctx, 0);
    if (rd<uint32_t>(rdram, o + kParent) != 0) {
        f.call<func_80048060>(o);
    } else if (s16_at(rdram, o + kSlot) != L::kNone) {
        f.call<func_8004457C>(o);
    }
    f.call<func_8005FE48>(o);
    if (f.call<func_80043D34>(S::kReleasedList, o) == 0) return stop(rdram, ctx, kReleasedFull);
    wr<uint8_t>(rdram, o + kMode, kModeReleased);
    wr<uint8_t>(rdram, o + kReleaseFrames, 3);
    wr<uint8_t>(rdram, o + kListState, kListReleased);
    ret(ctx, 1);
}

// ---------------------------------------------------------------------------
// Work memory
// ---------------------------------------------------------------------------

// Work memory: the inline area for up to 48 bytes, else a back-end heap
// block. Both are zeroed and stored at +0x1F4 (callers that store the result
// themselves store the same value).
GAME_FUNC(0x80045A34, 0x1A4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t size = f.arg_u32(1);
    if ((o & 0xFF000000u) != 0x80000000u) return stop(rdram, ctx, kWorkAddress);
    if (rd<uint32_t>(rdram, o + kWork) != 0) return stop(rdram, ctx, kWorkTaken);
    uint32_t work;
    if (size <= kInlineWorkSize) {
        work = o + kInlineWork;
        zero(rdram, work, kInlineWorkSize);
        wr<uint8_t>(rdram, o + kWorkInline, 1);
    } else {
        wr<uint8_t>(rdram, o + kWorkInline, 0);
        work = U32(f.call<func_80064DD0>(size));
        if (work == 0) return ret(ctx, 0);
        for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, work + i, 0);
    }
    wr<uint32_t>(rdram, o + kWork, work);
    ret(ctx, static_cast<int32_t>(work));
}

// Work-memory release: the owner's release routine sees the record first.
GAME_FUNC(0x8004597C, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t work = rd<uint32_t>(rdram, o + kWork);
    if (work == 0) return stop(rdram, ctx, kWorkReleaseNone);
    const uint32_t release = rd<uint32_t>(rdram, o + kWorkRelease);
    if (release != 0) call_at(rdram, ctx, release, work);
    if (rd<uint8_t>(rdram, o + kWorkInline) == 0) f.call<func_80064E84>(work);
    wr<uint32_t>(rdram, o + kWork, 0);
    wr<uint8_t>(rdram, o + kWorkInline, 0);
}

// ---------------------------------------------------------------------------
// Creation and release
// ---------------------------------------------------------------------------

// A blank record: zero, the magic, no hierarchy, unit scale.
GAME_FUNC(0x80045C44, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t owner = rd<uint8_t>(rdram, o + kOwner);
    zero(rdram, o, kRecordSize);
    wr<uint8_t>(rdram, o + kOwner, owner);
    wr<uint32_t>(rdram, o + kMagic, kMagicValue);
    f.call<func_80047E70>(o);
    for (uint32_t i = 0; i < 3; i++) {
        wr<float>(rdram, o + kLocalScale + 4 * i, 1.0f);
        wr<float>(rdram, o + kWorldScale + 4 * i, 1.0f);
    }
}

// Prepares a blank record for its kind: identifier, kind record, position,
// first routine (the kind's entry), release hook, display record and probe
// set. Result 1, or 0 when the kind is not loaded or a part could not be
// made (the caller gives the record back through func_80046014).
GAME_FUNC(0x80045CAC, 0x368) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    const uint32_t pos[3] = {f.arg_u32(2), f.arg_u32(3), rd<uint32_t>(rdram, U32(ctx->r29) + 16)};
    const uint16_t kind = static_cast<uint16_t>(id >> 16);
    if (kind == kNoKind) return ret(ctx, 0);
    const uint32_t slot = U32(call_at(rdram, ctx, neighbour::kKindSlot, kind));
    if (slot == 0) return ret(ctx, 0);
    const uint32_t desc = rd<uint32_t>(rdram, slot);
    if (desc == 0) return ret(ctx, 0);

    wr<uint32_t>(rdram, o + kId, id);
    wr<uint32_t>(rdram, o + kKindDesc, desc);
    for (uint32_t i = 0; i < 3; i++) {
        wr<uint32_t>(rdram, o + kLocalPos + 4 * i, pos[i]);
        wr<uint32_t>(rdram, o + kWorldPos + 4 * i, pos[i]);
        wr<uint32_t>(rdram, o + kPrevWorldPos + 4 * i, pos[i]);
    }
    wr<uint32_t>(rdram, o + kRoutine, rd<uint32_t>(rdram, desc + kind::kEntry));
    wr<uint32_t>(rdram, o + kReleaseHook,
                 rd<uint32_t>(rdram, S::kReleaseHookEnabled) != 0 ? 0x80045BD8u : neighbour::kIdleRoutine);
    wr<uint8_t>(rdram, o + kDrawType, rd<uint8_t>(rdram, desc + kind::kDrawType));
    if (call_at(rdram, ctx, neighbour::kGfxCreate, o) == 0) return ret(ctx, 0);
    if (call_at(rdram, ctx, neighbour::kProbesCreate, o) == 0) return ret(ctx, 0);
    ret(ctx, 1);
}

// Frees what a record holds (display record, probe set, work memory, the
// player registration) and gives the record back to the free list or to its
// pool.
GAME_FUNC(0x80046014, 0x128) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (rd<uint32_t>(rdram, o + kGfx) != 0) call_at(rdram, ctx, neighbour::kGfxTeardown, o);
    if (rd<uint32_t>(rdram, o + kProbes) != 0) call_at(rdram, ctx, neighbour::kProbesRelease, o);
    if (rd<uint32_t>(rdram, o + kWork) != 0) f.call<func_8004597C>(o);
    if (rd<uint16_t>(rdram, o + kKindCode) == kPlayerKind && rd<uint32_t>(rdram, S::kPlayerWord) == o) {
        wr<uint32_t>(rdram, S::kPlayerWord, 0);
    }
    const uint8_t owner = rd<uint8_t>(rdram, o + kOwner);
    if (owner == 0) {
        f.call<func_800439F4>(o);
    } else if (owner != kOwnerFreeElement) {
        const uint32_t p = rd<uint32_t>(rdram, o - P::kObjectOffset);
        wr<uint8_t>(rdram, o + kOwner, kOwnerFreeElement);
        wr<uint8_t>(rdram, o + kRecordState, kRecordFree);
        add_s16(rdram, p + P::kInUse, -1);
    }
}

// The default release hook (+0x2C).
GAME_FUNC(0x80045BD8, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (rd<uint8_t>(rdram, o + kStateByte) != 1) {
        f.call<func_80046014>(o);
        wr<uint8_t>(rdram, S::kChangeFlag, 1);
    }
    ret(ctx, 0);
}

// Creates an object in a main record; a1-a3 and the stack word go to the
// kind's set-up (the position is the first three).
GAME_FUNC(0x8004613C, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t id = f.arg_u32(0);
    const uint32_t x = f.arg_u32(1), y = f.arg_u32(2), z = f.arg_u32(3);
    if ((id >> 16) == kNoKind) return ret(ctx, 0);
    const uint32_t o = U32(f.call<func_80043A24>());
    if (o == 0) return ret(ctx, 0);
    if (f.call<func_80045CAC>(o, id, x, y, z) == 0) {
        f.call<func_80046014>(o);
        return ret(ctx, 0);
    }
    ret(ctx, static_cast<int32_t>(o));
}

GAME_FUNC(0x800461F4, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t value = static_cast<uint8_t>(f.arg_u32(1));
    if (rd<uint8_t>(rdram, o + kRecordState) == kRecordFree) return stop(rdram, ctx, kStateOfFreeRecord);
    wr<uint8_t>(rdram, o + kStateByte, value);
    const uint32_t desc = rd<uint32_t>(rdram, o + kKindDesc);
    if (desc != 0) wr<uint8_t>(rdram, desc + kKindKeep, value);
}

GAME_FUNC(0x8004627C, 0x64) {
    Frame f(rdram, ctx);
    set_subtree_state(rdram, f.arg_u32(0), 1); }

GAME_FUNC(0x800462E0, 0x280) {
    Frame f(rdram, ctx);
    set_subtree_state(rdram, f.arg_u32(0), 0); }

// ---------------------------------------------------------------------------
// Object pools
// ---------------------------------------------------------------------------

// Drops pools that no longer hold an object in use from the registry.
GAME_FUNC(0x80046560, 0x11C) {
    Frame f(rdram, ctx);
    const uint32_t reg = pool_registry(rdram);
    const int16_t capacity = s16_at(rdram, reg + L::kCapacity);
    const uint32_t slots = rd<uint32_t>(rdram, reg + L::kSlots);
    for (int i = 0; i < capacity; i++) {
        const uint32_t p = rd<uint32_t>(rdram, slots + 4u * i);
        if (p <= L::kVacated || s16_at(rdram, p + P::kInUse) != 0) continue;
        f.call<func_80057BAC>(reg, i);
        add_s16(rdram, reg + L::kCount, -1);
        set_s16(rdram, p + P::kNumber, 0);
    }
}

// Sets up a pool once: header and storage cleared, every element free and
// tagged with its pool, the pool registered (its registry slot + 1 is the
// owner number its objects carry).
GAME_FUNC(0x8004667C, 0xB4) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t storage = f.arg_u32(1);
    const int32_t count = f.arg_s32(2);
    const uint32_t reg = pool_registry(rdram);
    if (static_cast<int16_t>(f.call<func_80057AC0>(reg, p)) != L::kNone) return;
    const int16_t slot = static_cast<int16_t>(f.call<func_800579E4>(reg));
    zero(rdram, p, P::kHeaderSize);
    zero(rdram, storage, P::kElementSize * static_cast<uint32_t>(count));
    wr<int32_t>(rdram, p + P::kCount, count);
    wr<uint32_t>(rdram, p + P::kStorage, storage);
    for (int i = 0; i < count; i++) {
        const uint32_t e = element(storage, i);
        wr<uint32_t>(rdram, e, p);
        wr<uint8_t>(rdram, e + P::kObjectOffset + kOwner, kOwnerFreeElement);
        wr<uint8_t>(rdram, e + P::kObjectOffset + kRecordState, kRecordFree);
    }
    if (slot != L::kNone && f.call<func_80057B28>(reg, slot, p) != 0) {
        set_s16(rdram, p + P::kNumber, slot + 1);
    }
}

namespace {
template <class F>
void each_live_element(uint8_t* rdram, uint32_t p, F&& f) {
    const int32_t count = rd<int32_t>(rdram, p + P::kCount);
    const uint32_t storage = rd<uint32_t>(rdram, p + P::kStorage);
    for (int i = 0; i < count; i++) {
        const uint32_t o = element(storage, i) + P::kObjectOffset;
        if (rd<uint8_t>(rdram, o + kOwner) != kOwnerFreeElement) f(o);
    }
}
}  // namespace

// Keeps every object of the pool through the emptying of the lists.
GAME_FUNC(0x80046730, 0x60) {
    Frame f(rdram, ctx);
    each_live_element(rdram, f.arg_u32(0), [&](uint32_t o) { set_subtree_state(rdram, o, 1); });
}

// Destroys every live top-level object of the pool that is not already on
// its way out.
GAME_FUNC(0x80046790, 0x74) {
    Frame f(rdram, ctx);
    each_live_element(rdram, f.arg_u32(0), [&](uint32_t o) {
        if (rd<uint32_t>(rdram, o + kParent) != 0 || rd<uint8_t>(rdram, o + kListState) == kListReleased) return;
        f.call<func_800445A4>(o);
    });
}

// Creates an object in a free element of a pool; the position comes in a2,
// a3 and the stack word.
GAME_FUNC(0x80046804, 0x454) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    const uint32_t x = f.arg_u32(2), y = f.arg_u32(3);
    const uint32_t z = rd<uint32_t>(rdram, U32(ctx->r29) + 16);
    if ((id >> 16) == kNoKind) return ret(ctx, 0);
    uint32_t o = 0;
    const int32_t count = rd<int32_t>(rdram, p + P::kCount);
    const uint32_t storage = rd<uint32_t>(rdram, p + P::kStorage);
    for (int i = 0; i < count && o == 0; i++) {
        const uint32_t e = element(storage, i) + P::kObjectOffset;
        if (rd<uint8_t>(rdram, e + kOwner) == kOwnerFreeElement) o = e;
    }
    if (o == 0) return ret(ctx, 0);
    int16_t number = s16_at(rdram, p + P::kNumber);
    wr<uint32_t>(rdram, o - P::kObjectOffset, p);
    wr<uint8_t>(rdram, o + kOwner, static_cast<uint8_t>(number > 0 && number < 255 ? number : 254));
    f.call<func_80045C44>(o);
    wr<uint8_t>(rdram, o + kRecordState, kRecordPoolInUse);
    add_s16(rdram, p + P::kInUse, 1);
    if (f.call<func_80045CAC>(o, id, x, y, z) == 0) {
        f.call<func_80046014>(o);
        return ret(ctx, 0);
    }
    wr<uint8_t>(rdram, S::kChangeFlag, 1);
    ret(ctx, static_cast<int32_t>(o));
}

using game::objects::main_offset;
