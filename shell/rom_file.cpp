#include "rom_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"

namespace rom_file {

namespace {

// The image comes in through this buffer, appended into storage reserved for
// it: the storage is written once, by the copy, and never zero-filled first.
// Small enough to stay in the cache between the read and the copy.
constexpr size_t kReadPiece = 64 * 1024;

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// The two bytes of every 16-bit half of a 64-bit piece swapped.
uint64_t swap_halves(uint64_t v) { return ((v & 0x00FF00FF00FF00FFull) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFull); }

// Reads exactly `size` bytes of `fd` into `out`, which holds nothing and has
// room for them.
bool read_whole(int fd, size_t size, std::vector<uint8_t>& out) {
    const std::unique_ptr<uint8_t[]> piece(new uint8_t[kReadPiece]);
    while (out.size() < size) {
        const ssize_t got = ::read(fd, piece.get(), std::min(kReadPiece, size - out.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out.insert(out.end(), piece.get(), piece.get() + got);
    }
    return true;
}

}  // namespace

void prefer_huge_pages(void* p, size_t bytes) {
    constexpr uintptr_t kPage = 4096;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kPage - 1);
    // Only a hint: without huge pages the memory is the same, only slower
    // to fault in.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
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

bool to_big_endian(std::vector<uint8_t>& image, bool* converted) {
    if (image.size() < 4) {
        return false;
    }
    uint8_t* b = image.data();
    const size_t size = image.size();
    if (b[0] == 0x80 && b[1] == 0x37 && b[2] == 0x12 && b[3] == 0x40) {
        if (converted) *converted = false;
        return true;
    }
    if (b[0] == 0x37 && b[1] == 0x80 && b[2] == 0x40 && b[3] == 0x12) {
        size_t i = 0;
        for (; i + 8 <= size; i += 8) store64(b + i, swap_halves(load64(b + i)));
        for (; i + 1 < size; i += 2) std::swap(b[i], b[i + 1]);
    } else if (b[0] == 0x40 && b[1] == 0x12 && b[2] == 0x37 && b[3] == 0x80) {
        swap_words(b, b, size);
    } else {
        return false;
    }
    if (converted) *converted = true;
    return true;
}

RomReadResult read(const std::filesystem::path& path, std::vector<uint8_t>& out, bool* converted) {
    out.clear();
    // Only a regular file of at most 16 MiB is opened, without waiting on
    // what stands under the name.
    const safe_file::OpenFile file = safe_file::open_file(path, kRomSize);
    RomReadResult result = RomReadResult::Ok;
    if (file.status == safe_file::ReadStatus::TooLarge || (file && file.size != kRomSize)) {
        result = RomReadResult::WrongSize;
    } else if (!file) {
        result = RomReadResult::ReadFailed;
    } else {
        out.reserve(kRomSize);
        prefer_huge_pages(out.data(), kRomSize);
        if (!read_whole(file.fd(), kRomSize, out)) result = RomReadResult::ReadFailed;
    }
    if (result == RomReadResult::Ok && !to_big_endian(out, converted)) {
        result = RomReadResult::UnknownFormat;
    }
    if (result != RomReadResult::Ok) std::vector<uint8_t>().swap(out);
    return result;
}

bool store(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (bytes.size() != kRomSize) {
        return false;
    }
    // A unique temporary name: two instances choosing a ROM at once never
    // write into each other's file. The stored copy keeps no backup.
    safe_file::Options options;
    options.temp_suffix = {};
    options.backup_suffix = {};
    return safe_file::write(path, bytes, options);
}

std::string internal_name(const std::vector<uint8_t>& image) {
    if (image.size() < 0x34) {
        return {};
    }
    std::string name(reinterpret_cast<const char*>(image.data()) + 0x20, 20);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
}

}  // namespace rom_file
