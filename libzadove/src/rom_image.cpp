// The running cartridge image, big-endian, and reads from it by PI physical
// address (0x10000000 + cartridge offset); its two views in console memory,
// made ahead from the file read while the program starts.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "zadove/rom.h"
#include "zadove/zadove.h"

namespace {
std::vector<uint8_t> rom;
zadove::RomSource rom_source;
constexpr uint32_t kCartDomain = 0x10000000;

// The cartridge views made ahead, and the file version they were made from:
// an image read from that same file (the one read ahead, or the runtime's
// own read of it unchanged) is theirs.
struct ViewsAhead {
    std::mutex mutex;
    zadove::RomSource source;
    size_t size = 0;
    uint8_t* views[2] = {nullptr, nullptr};

    void release() {
        for (uint8_t*& view : views) {
            if (view != nullptr) munmap(view, size);
            view = nullptr;
        }
        source = {};
    }
};

ViewsAhead& views_ahead() {
    // Never destroyed: a program may end through exit() while its game
    // thread places the image.
    static auto* v = new ViewsAhead;
    return *v;
}

// Fresh memory aligned to huge pages, so that moving it onto a view moves
// whole huge pages; null when there is none.
uint8_t* huge_page_memory(size_t bytes) {
    constexpr size_t kHuge = size_t{2} << 20;
    void* p = mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (begin + kHuge - 1) & ~uintptr_t{kHuge - 1};
    if (aligned > begin) munmap(p, aligned - begin);
    munmap(reinterpret_cast<void*>(aligned + bytes), begin + kHuge - aligned);
    zadove::prefer_huge_pages(reinterpret_cast<void*>(aligned), bytes);
    return reinterpret_cast<uint8_t*>(aligned);
}

bool move_pages(uint8_t* from, uint8_t* to, size_t bytes) {
    return mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) == to;
}

}  // namespace

namespace zadove {

void set_rom_contents(std::vector<uint8_t>&& new_rom) { set_rom_contents(std::move(new_rom), RomSource{}); }

void set_rom_contents(std::vector<uint8_t>&& image, const RomSource& source) {
    rom = std::move(image);
    image = {};
    rom_source = source;
}

const RomSource& running_rom_source() { return rom_source; }

std::span<const uint8_t> get_rom() { return {rom.data(), rom.size()}; }

bool is_rom_loaded() { return !rom.empty(); }

bool check_rom_range(uint32_t physical_addr, uint64_t num_bytes) {
    uint64_t start = static_cast<uint64_t>(physical_addr) - kCartDomain;
    if (physical_addr >= kCartDomain && start <= rom.size() && num_bytes <= rom.size() - start) return true;
    didurarizod::error_handling::say_line(didurarizod::printed(
        "[WARN] ROM read of 0x%llX bytes at phys address 0x%08X is outside the 0x%zX-byte ROM image; "
        "refused",
        static_cast<unsigned long long>(num_bytes), physical_addr, rom.size()));
    return false;
}

bool do_rom_read(uint8_t* rdram, gpr ram_address, uint32_t physical_addr, size_t num_bytes) {
    if (!check_rom_range(physical_addr, num_bytes)) return false;
    const uint8_t* src = rom.data() + (physical_addr - kCartDomain);
    const uint32_t dst = static_cast<uint32_t>(ram_address);
    // Byte by byte up to the first whole console word, then whole words:
    // four cartridge bytes, most significant first, are one host-order
    // word. The same bytes land where the byte rule puts them.
    size_t i = 0;
    for (; i < num_bytes && ((dst + i) & 3) != 0; i++) wr<uint8_t>(rdram, static_cast<uint32_t>(dst + i), src[i]);
    const uint64_t first_word = didurarizod::console_address::offset(static_cast<uint32_t>(dst + i));
    size_t words = (num_bytes - i) / 4;
    // A run that would cross the top of the address space wraps there,
    // which only the byte loop below follows.
    if (first_word + 4 * static_cast<uint64_t>(words) > (uint64_t{1} << 32)) words = 0;
    uint8_t* to = zadove_mem::host(rdram, static_cast<uint32_t>(dst + i));
    for (size_t w = 0; w < words; w++, i += 4) {
        uint32_t big;
        std::memcpy(&big, src + i, 4);
        const uint32_t word = __builtin_bswap32(big);
        std::memcpy(to + 4 * w, &word, 4);
    }
    for (; i < num_bytes; i++) wr<uint8_t>(rdram, static_cast<uint32_t>(dst + i), src[i]);
    return true;
}

bool do_rom_pio(uint8_t* rdram, gpr ram_address, uint32_t physical_addr) {
    return do_rom_read(rdram, ram_address, physical_addr, 4);
}

RomRead read_rom_ahead(const std::filesystem::path& path, uint64_t size) {
    RomRead read = read_rom(path, size);
    ViewsAhead& ahead = views_ahead();
    std::lock_guard lock(ahead.mutex);
    ahead.release();
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = read.image.size();
    if (!read || !read.source.id.known || bytes == 0 || bytes % page != 0) return read;
    uint8_t* cached = huge_page_memory(bytes);
    uint8_t* uncached = cached != nullptr ? huge_page_memory(bytes) : nullptr;
    if (uncached == nullptr) {
        if (cached != nullptr) munmap(cached, bytes);
        return read;
    }
    swap_words(read.image.data(), cached, bytes);
    std::memcpy(uncached, cached, bytes);
    ahead.source = read.source;
    ahead.size = bytes;
    ahead.views[0] = cached;
    ahead.views[1] = uncached;
    return read;
}

void drop_rom_read_ahead() {
    ViewsAhead& ahead = views_ahead();
    std::lock_guard lock(ahead.mutex);
    ahead.release();
}

void place_rom_image(uint8_t* rdram, std::span<const uint8_t> image, const RomSource& source) {
    const size_t size = image.size();
    const size_t whole = size & ~size_t{3};
    uint8_t* cached = zadove_mem::host(rdram, kRomCachedView);
    uint8_t* uncached = zadove_mem::host(rdram, kRomUncachedView);
    {
        ViewsAhead& ahead = views_ahead();
        std::lock_guard lock(ahead.mutex);
        const bool theirs =
            source.id.known && ahead.views[0] != nullptr && ahead.source == source && ahead.size == size;
        if (theirs && move_pages(ahead.views[0], cached, size)) {
            ahead.views[0] = nullptr;
            if (move_pages(ahead.views[1], uncached, size)) {
                ahead.views[1] = nullptr;
            } else {
                std::memcpy(uncached, cached, size);
            }
            ahead.release();
            return;
        }
        ahead.release();
    }
    prefer_huge_pages(cached, whole);
    prefer_huge_pages(uncached, whole);
    swap_words(image.data(), cached, whole);
    std::memcpy(uncached, cached, whole);
}

}  // namespace zadove
