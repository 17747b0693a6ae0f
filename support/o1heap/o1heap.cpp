/*
 * Keeps each fragment in a doubly linked list in address order, and each free fragment also in a
 * bin list chosen by its size. init() lays down one free fragment, allocate() and reserve() take a
 * free one out of its bin and cut it, and free() joins it with free neighbours before binning it
 * again. A fragment has to leave its bin before its size changes, because the size is what finds
 * the bin. No call takes a lock, so callers sharing a heap must serialise their calls.
 */
#include "o1heap/o1heap.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace o1heap {
namespace {

constexpr uint32_t kUsedMagic = 0x0A110CEDu;
constexpr uint32_t kFreeMagic = 0x0F4EE0FFu;
constexpr int kBinCount = 64;

struct Fragment {
    Fragment* next_phys;
    Fragment* prev_phys;
    size_t size;  // header included; a multiple of kAlignment
    uint32_t magic;
    uint32_t reserved;  // 1 for ranges held by reserve(), never released
    // Free fragments keep their bin links in the payload.
    Fragment*& next_free() { return *reinterpret_cast<Fragment**>(payload()); }
    // Both links lie in the first payload bytes, which the caller may overwrite after allocation,
    // so they mean something only while the fragment is binned.
    Fragment*& prev_free() { return *(reinterpret_cast<Fragment**>(payload()) + 1); }
    uint8_t* payload() { return reinterpret_cast<uint8_t*>(this) + kFragmentHeaderSize; }
    bool is_free() const { return magic == kFreeMagic; }
};
static_assert(sizeof(Fragment) == kFragmentHeaderSize);
static_assert(kMinFragmentSize >= kFragmentHeaderSize + 2 * sizeof(void*));

// Both helpers need `a` to be a power of two: with 16, 0x1009 goes up to 0x1010 or down to 0x1000.
uintptr_t align_up(uintptr_t v, size_t a) { return (v + a - 1) & ~(uintptr_t)(a - 1); }
uintptr_t align_down(uintptr_t v, size_t a) { return v & ~(uintptr_t)(a - 1); }

// Floor of log2, so sizes 64 to 127 share bin 6. A size of 0 would give -1.
int bin_of(size_t size) { return std::bit_width(size) - 1; }

[[noreturn]] void fail(const char* what, const void* pointer) {
    std::fprintf(stderr, "o1heap: %s (%p)\n", what, pointer);
    std::abort();
}

}  // namespace

struct Instance {
    Fragment* bins[kBinCount];
    // Bit b is set exactly while bins[b] is non-null; allocate() relies on it to pick a list
    // without testing for null.
    uint64_t nonempty_bins;
    uint8_t* arena_begin;
    uint8_t* arena_end;
    uint8_t* region_base;
    Diagnostics diag;

    void bin_insert(Fragment* f) {
        f->magic = kFreeMagic;
        int b = bin_of(f->size);
        f->prev_free() = nullptr;
        f->next_free() = bins[b];
        if (bins[b] != nullptr) bins[b]->prev_free() = f;
        bins[b] = f;
        nonempty_bins |= 1ULL << b;
    }
    // Leaves the magic as free; a caller that hands the fragment out must mark it used.
    void bin_remove(Fragment* f) {
        int b = bin_of(f->size);
        if (f->prev_free() != nullptr) {
            f->prev_free()->next_free() = f->next_free();
        } else {
            bins[b] = f->next_free();
        }
        if (f->next_free() != nullptr) f->next_free()->prev_free() = f->prev_free();
        if (bins[b] == nullptr) nonempty_bins &= ~(1ULL << b);
    }
    // Cuts the tail of `f` off as a new free fragment when it is big enough.
    void split(Fragment* f, size_t keep) {
        // `keep` must not exceed the size, or this unsigned subtraction wraps.
        size_t rest = f->size - keep;
        // The rest stays with `f`: keeping 256 of 304 bytes would leave 48, so the size remains
        // 304.
        if (rest < kMinFragmentSize) return;
        auto* tail = reinterpret_cast<Fragment*>(reinterpret_cast<uint8_t*>(f) + keep);
        tail->size = rest;
        tail->reserved = 0;
        tail->prev_phys = f;
        tail->next_phys = f->next_phys;
        if (tail->next_phys != nullptr) tail->next_phys->prev_phys = tail;
        f->next_phys = tail;
        f->size = keep;
        // No merge is needed here: `f` was free, so the fragment after it is in use.
        bin_insert(tail);
    }
    Fragment* first() const { return reinterpret_cast<Fragment*>(arena_begin); }
};

Instance* init(void* base, size_t size) {
    auto begin = reinterpret_cast<uintptr_t>(base);
    uintptr_t inst = align_up(begin, alignof(Instance));
    uintptr_t arena = align_up(inst + sizeof(Instance), kAlignment);
    uintptr_t end = align_down(begin + size, kAlignment);
    if (size < sizeof(Instance) || end < arena || end - arena < kMinFragmentSize) return nullptr;

    auto* heap = new (reinterpret_cast<void*>(inst)) Instance{};
    heap->arena_begin = reinterpret_cast<uint8_t*>(arena);
    heap->arena_end = reinterpret_cast<uint8_t*>(end);
    // Kept unaligned because reserve() counts its offsets from the caller's own base.
    heap->region_base = static_cast<uint8_t*>(base);
    Fragment* f = heap->first();
    f->next_phys = nullptr;
    f->prev_phys = nullptr;
    f->size = end - arena;
    f->reserved = 0;
    heap->bin_insert(f);
    heap->diag.capacity = f->size;
    return heap;
}

void* allocate(Instance* heap, size_t amount) {
    if (amount == 0) return nullptr;
    size_t capacity = heap->diag.capacity;
    // Turning away oversized requests first keeps the header addition and the rounding below from
    // overflowing.
    if (amount > capacity) {
        heap->diag.oom_count++;
        return nullptr;
    }
    // For 100 bytes, 132 with the header becomes 256, so the search starts at bin 8.
    size_t need = std::bit_ceil(amount + kFragmentHeaderSize);
    if (need < kMinFragmentSize) need = kMinFragmentSize;
    int b = bin_of(need);
    // As `need` is a power of two, bins below b hold only smaller fragments and masking them off
    // misses nothing. The range test avoids an undefined shift by 64.
    uint64_t candidates = b < kBinCount ? heap->nonempty_bins & (~0ULL << b) : 0;
    if (candidates == 0) {
        heap->diag.oom_count++;
        return nullptr;
    }
    Fragment* f = heap->bins[std::countr_zero(candidates)];
    heap->bin_remove(f);
    heap->split(f, need);
    f->magic = kUsedMagic;
    // Counts the real size, including any rest split() left on, so that free() subtracts the same
    // amount.
    heap->diag.allocated += f->size;
    if (heap->diag.allocated > heap->diag.peak_allocated) heap->diag.peak_allocated = heap->diag.allocated;
    if (amount > heap->diag.largest_request_served) heap->diag.largest_request_served = amount;
    return f->payload();
}

void free(Instance* heap, void* pointer) {
    if (pointer == nullptr) return;
    auto* p = static_cast<uint8_t*>(pointer);
    if (p < heap->arena_begin + kFragmentHeaderSize || p >= heap->arena_end ||
        reinterpret_cast<uintptr_t>(p) % kAlignment != 0) {
        fail("release of a pointer outside the heap", pointer);
    }
    auto* f = reinterpret_cast<Fragment*>(p - kFragmentHeaderSize);
    // A released header reads kFreeMagic, or 0 once merged into the fragment before it; both fail
    // this test.
    if (f->magic != kUsedMagic) fail("release of a pointer that is not an allocated block", pointer);
    if (f->reserved != 0) fail("release of a reserved range", pointer);
    heap->diag.allocated -= f->size;

    if (Fragment* prev = f->prev_phys; prev != nullptr && prev->is_free()) {
        // Unlinked before it grows: 128 bytes sit in bin 7, but 128 + 64 + 256 merged make 448,
        // which belongs in bin 8.
        heap->bin_remove(prev);
        prev->size += f->size;
        prev->next_phys = f->next_phys;
        if (f->next_phys != nullptr) f->next_phys->prev_phys = prev;
        f->magic = 0;
        f = prev;
    }
    // `f` may now be the previous fragment, whose next link was updated above, so a release
    // between two free neighbours joins all three.
    if (Fragment* next = f->next_phys; next != nullptr && next->is_free()) {
        heap->bin_remove(next);
        f->size += next->size;
        f->next_phys = next->next_phys;
        if (next->next_phys != nullptr) next->next_phys->prev_phys = f;
        next->magic = 0;
    }
    heap->bin_insert(f);
}

bool reserve(Instance* heap, size_t offset, size_t size) {
    if (size == 0) return true;
    auto start = reinterpret_cast<uintptr_t>(heap->region_base) + offset;
    // The header goes in front of the range, so those 32 bytes must be free too. A start of 0x2008
    // with size 100 takes 0x1FE0 to 0x2070, 144 bytes.
    uintptr_t frag_begin = align_down(start, kAlignment) - kFragmentHeaderSize;
    uintptr_t frag_end = align_up(start + size, kAlignment);
    for (Fragment* f = heap->first(); f != nullptr; f = f->next_phys) {
        auto f_begin = reinterpret_cast<uintptr_t>(f);
        uintptr_t f_end = f_begin + f->size;
        // Addresses only rise along the list, so no later fragment can contain the range.
        if (f_begin > frag_begin) break;
        if (!f->is_free() || f_end < frag_end) continue;

        heap->bin_remove(f);
        Fragment* held = f;
        // A lead too small to stand alone joins the reserved fragment.
        if (frag_begin - f_begin >= kMinFragmentSize) {
            f->size = frag_begin - f_begin;
            held = reinterpret_cast<Fragment*>(frag_begin);
            held->prev_phys = f;
            held->next_phys = f->next_phys;
            if (held->next_phys != nullptr) held->next_phys->prev_phys = held;
            f->next_phys = held;
            // Runs to the old end for now; split() below gives back what lies past the range.
            held->size = f_end - frag_begin;
            heap->bin_insert(f);
        }
        held->reserved = 1;
        // Measured from `held` rather than frag_begin, since `held` may start earlier with an
        // absorbed lead.
        heap->split(held, frag_end - reinterpret_cast<uintptr_t>(held));
        held->magic = kUsedMagic;
        heap->diag.allocated += held->size;
        if (heap->diag.allocated > heap->diag.peak_allocated) heap->diag.peak_allocated = heap->diag.allocated;
        return true;
    }
    return false;
}

Diagnostics get_diagnostics(const Instance* heap) { return heap->diag; }

bool invariants_hold(const Instance* heap) {
    size_t total = 0;
    size_t used = 0;
    size_t free_count = 0;
    const Fragment* prev = nullptr;
    for (const Fragment* f = heap->first(); f != nullptr; f = f->next_phys) {
        if (f->prev_phys != prev) return false;
        if (f->size < kMinFragmentSize || f->size % kAlignment != 0) return false;
        if (f->magic != kUsedMagic && f->magic != kFreeMagic) return false;
        if (f->is_free()) {
            if (prev != nullptr && prev->is_free()) return false;  // neighbours always merge
            free_count++;
        } else {
            used += f->size;
        }
        if (reinterpret_cast<const uint8_t*>(f) + f->size > heap->arena_end) return false;
        // Fragments must touch, with no gap or overlap.
        if (f->next_phys != nullptr &&
            reinterpret_cast<const uint8_t*>(f) + f->size != reinterpret_cast<const uint8_t*>(f->next_phys)) {
            return false;
        }
        total += f->size;
        prev = f;
    }
    size_t binned = 0;
    for (int b = 0; b < kBinCount; b++) {
        bool nonempty = (heap->nonempty_bins >> b) & 1;
        if (nonempty != (heap->bins[b] != nullptr)) return false;
        const Fragment* back = nullptr;
        for (Fragment* f = heap->bins[b]; f != nullptr; f = f->next_free()) {
            // Checking the back link at each step also shows that bin_remove() can unlink from the
            // middle.
            if (!f->is_free() || bin_of(f->size) != b || f->prev_free() != back) return false;
            back = f;
            binned++;
        }
    }
    // Equal totals show the fragments cover the whole arena, and equal counts that no free
    // fragment is missing from the bins.
    return total == heap->diag.capacity && used == heap->diag.allocated && binned == free_count;
}

}  // namespace o1heap
