// A constant-time allocator over one caller-given memory region.
//
// Every request is rounded up to a power-of-two fragment (header included)
// and free fragments sit in bins by the power of two below their size, so
// any fragment in a bin at or above the request's power fits: one bit scan
// over the bin mask finds it, and a release merges with at most its two
// address neighbours. Allocation and release take bounded time whatever the
// heap holds; the price is up to half a fragment of internal waste, which
// suits a heap of a few hundred MiB of address space.
//
// All bookkeeping lives inside the region: the instance record at its start,
// each fragment's header in front of its payload. Nothing is allocated from
// the host.
#pragma once

#include <cstddef>
#include <cstdint>

namespace o1heap {

// Payload alignment, and the size of a fragment header.
constexpr size_t kAlignment = 16;
constexpr size_t kFragmentHeaderSize = 32;
constexpr size_t kMinFragmentSize = 64;

struct Diagnostics {
    size_t capacity;   // bytes the fragments cover
    size_t allocated;  // bytes of fragments in use (headers included)
    size_t peak_allocated;
    size_t largest_request_served;
    uint64_t oom_count;  // requests that could not be served
};

struct Instance;

// Sets up a heap over [base, base + size). Returns null when the region is
// too small to hold the instance record and one fragment. `base` need not be
// aligned; the usable part is.
Instance* init(void* base, size_t size);

// A block of at least `amount` bytes aligned to kAlignment, or null (also for
// 0 bytes, and when no free fragment is large enough).
void* allocate(Instance* heap, size_t amount);

// Returns a block; null is ignored. A pointer that did not come from this
// heap, or a second release, ends the process with a message rather than
// corrupting the free lists.
void free(Instance* heap, void* pointer);

// Marks the bytes [offset, offset + size) of the region (offsets from the
// `base` given to init) as permanently allocated, so the heap never hands
// them out: for ranges of the region that something else owns. The range
// must lie in one free fragment; false otherwise (nothing changes). Costs a
// walk over the fragments: call it right after init.
bool reserve(Instance* heap, size_t offset, size_t size);

Diagnostics get_diagnostics(const Instance* heap);

// Walks every fragment and bin and checks that links, sizes, flags and
// counters agree. For tests.
bool invariants_hold(const Instance* heap);

}  // namespace o1heap
