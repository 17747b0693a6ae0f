// The one reader of a ROM file, the byte orders dumps come in, and which file
// an image was read from.
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "safe_file/file_rules.h"
#include "zadove/rom.h"

namespace zadove {

namespace {

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// The two bytes of every 16-bit half of a 64-bit piece swapped.
uint64_t swap_halves(uint64_t v) { return ((v & 0x00FF00FF00FF00FFull) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFull); }

}  // namespace

std::optional<RomByteOrder> byte_order_of(std::span<const uint8_t> dump) {
    if (dump.size() < 4) return std::nullopt;
    const auto starts = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return dump[0] == a && dump[1] == b && dump[2] == c && dump[3] == d;
    };
    if (starts(0x80, 0x37, 0x12, 0x40)) return RomByteOrder::BigEndian;
    if (starts(0x37, 0x80, 0x40, 0x12)) return RomByteOrder::ByteSwapped;
    if (starts(0x40, 0x12, 0x37, 0x80)) return RomByteOrder::WordSwapped;
    return std::nullopt;
}

void to_big_endian(std::span<uint8_t> dump, RomByteOrder order) {
    uint8_t* b = dump.data();
    const size_t size = dump.size();
    switch (order) {
        case RomByteOrder::BigEndian:
            break;
        case RomByteOrder::ByteSwapped: {
            size_t i = 0;
            for (; i + 8 <= size; i += 8) store64(b + i, swap_halves(load64(b + i)));
            for (; i + 1 < size; i += 2) std::swap(b[i], b[i + 1]);
            break;
        }
        case RomByteOrder::WordSwapped:
            swap_words(b, b, size);
            break;
    }
}

void swap_words(const uint8_t* from, uint8_t* to, size_t bytes) {
    size_t at = 0;
    // Two words at a time: the 64-bit byte reversal puts each word's bytes
    // in reverse order and the words in each other's place, which the
    // rotation by 32 undoes.
    for (; at + 8 <= bytes; at += 8) {
        const uint64_t v = __builtin_bswap64(load64(from + at));
        store64(to + at, (v >> 32) | (v << 32));
    }
    if (at + 4 <= bytes) {
        uint32_t w;
        std::memcpy(&w, from + at, 4);
        w = __builtin_bswap32(w);
        std::memcpy(to + at, &w, 4);
    }
}

void prefer_huge_pages(void* p, size_t bytes) {
    constexpr uintptr_t kPage = 4096;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kPage - 1);
    // Only a hint: without huge pages the memory is the same, only slower
    // to fault in.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

RomRead read_rom(const std::filesystem::path& path, uint64_t size) {
    RomRead read;
    safe_file::OpenFile file = safe_file::open_file(path, kMaxRomFileSize);
    const auto done = [&] {
        read.outcome = std::move(file);
        if (!read.outcome) std::vector<uint8_t>().swap(read.image);
        return std::move(read);
    };
    if (!file) return done();
    if (size != 0 && file.size != size) {
        // Told from the descriptor's size, nothing read.
        // A size in whole KiB or MiB as such, any other to the byte.
        const std::string wanted = size % 1024 == 0 ? safe_file::describe_size(size) : std::to_string(size) + " bytes";
        file.mark_broken("has " + std::to_string(file.size) + " bytes, not " + wanted);
        return done();
    }
    try {
        // Reserved first, so that the huge pages are asked for before the
        // memory is first touched.
        read.image.reserve(static_cast<size_t>(file.size));
        prefer_huge_pages(read.image.data(), static_cast<size_t>(file.size));
        read.image.resize(static_cast<size_t>(file.size));
    } catch (const std::bad_alloc&) {
        file.mark_failed(ENOMEM);
        return done();
    }
    const uint64_t expected = file.size;
    size_t got = 0;
    const bool whole = safe_file::read_all(file, read.image, got);
    // Another size than the descriptor showed at the open: someone writes it.
    if ((!whole && file.status == safe_file::ReadStatus::TooLarge) || (whole && got != expected)) {
        file.mark_broken("changed size while it was read");
        return done();
    }
    if (!whole) return done();
    if (struct stat st{}; ::fstat(file.fd(), &st) == 0) read.source = RomSource{safe_file::FileVersion::of(st)};
    const std::optional<RomByteOrder> order = byte_order_of(read.image);
    if (!order) {
        file.mark_broken("is not a dump in any known byte order");
        return done();
    }
    read.order = *order;
    to_big_endian(read.image, *order);
    return done();
}

std::string rom_refusal(const std::string& subject, const safe_file::ReadOutcome& outcome) {
    return subject + " " + safe_file::words_for(outcome);
}

}  // namespace zadove
