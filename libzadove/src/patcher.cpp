// BPS patches: a header of sizes, a run of actions that build the target
// from the source, the patch itself and the target written so far, and a
// footer of three CRC-32s.
#include "zadove/patcher.h"

#include <algorithm>
#include <array>

namespace zadove::patcher {
namespace {

constexpr size_t kFooterSize = 12;
// The largest image the console's cartridge domain can address: no patched
// ROM can be bigger, so a header that says more is refused before anything
// is reserved for it.
constexpr uint64_t kMaxTargetSize = 0x0FC00000;
constexpr uint8_t kMagic[4] = {'B', 'P', 'S', '1'};

enum Action : uint64_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

const std::array<uint32_t, 256>& crc_table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

}  // namespace

uint32_t calculate_crc32(std::span<const uint8_t> data) {
    if (data.empty()) return 0;
    const auto& table = crc_table();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool read_number(std::span<const uint8_t> patch, size_t& pos, uint64_t& out) {
    uint64_t value = 0;
    uint64_t shift = 1;
    // Ten bytes carry 64 bits; more can only be garbage that overflows.
    for (int count = 0; count < 10; count++) {
        if (pos >= patch.size()) return false;
        uint8_t b = patch[pos++];
        value += (b & 0x7F) * shift;
        if (b & 0x80) {
            out = value;
            return true;
        }
        shift <<= 7;
        value += shift;
    }
    return false;
}

bool read_signed_number(std::span<const uint8_t> patch, size_t& pos, int64_t& out) {
    uint64_t n;
    if (!read_number(patch, pos, n)) return false;
    int64_t magnitude = static_cast<int64_t>(n >> 1);
    out = (n & 1) ? -magnitude : magnitude;
    return true;
}

bool read_u32(std::span<const uint8_t> patch, size_t& pos, uint32_t& out) {
    if (patch.size() < 4 || pos > patch.size() - 4) return false;
    out = uint32_t{patch[pos]} | (uint32_t{patch[pos + 1]} << 8) | (uint32_t{patch[pos + 2]} << 16) |
          (uint32_t{patch[pos + 3]} << 24);
    pos += 4;
    return true;
}

bool do_source_read(std::span<const uint8_t> source, std::vector<uint8_t>& target, size_t length) {
    size_t at = target.size();
    if (at > source.size() || length > source.size() - at) return false;
    target.insert(target.end(), source.begin() + static_cast<std::ptrdiff_t>(at),
                  source.begin() + static_cast<std::ptrdiff_t>(at + length));
    return true;
}

bool do_target_read(std::span<const uint8_t> patch, size_t& pos, std::vector<uint8_t>& target, size_t length) {
    if (pos > patch.size() || length > patch.size() - pos) return false;
    target.insert(target.end(), patch.begin() + static_cast<std::ptrdiff_t>(pos),
                  patch.begin() + static_cast<std::ptrdiff_t>(pos + length));
    pos += length;
    return true;
}

// start = pos + offset, refused when it would not fit a signed 64-bit value.
bool offset_position(int64_t pos, int64_t offset, int64_t& start) {
    return !__builtin_add_overflow(pos, offset, &start);
}

bool do_source_copy(std::span<const uint8_t> source, std::span<const uint8_t> patch, size_t& pos, int64_t& source_pos,
                    std::vector<uint8_t>& target, size_t length) {
    int64_t offset;
    if (!read_signed_number(patch, pos, offset)) return false;
    int64_t start;
    if (!offset_position(source_pos, offset, start) || start < 0 || static_cast<uint64_t>(start) > source.size() ||
        length > source.size() - static_cast<uint64_t>(start)) {
        return false;
    }
    target.insert(target.end(), source.begin() + start, source.begin() + start + static_cast<std::ptrdiff_t>(length));
    source_pos = start + static_cast<int64_t>(length);
    return true;
}

bool do_target_copy(std::span<const uint8_t> patch, size_t& pos, int64_t& target_pos, std::vector<uint8_t>& target,
                    size_t length) {
    int64_t offset;
    if (!read_signed_number(patch, pos, offset)) return false;
    int64_t start;
    if (!offset_position(target_pos, offset, start) || start < 0 || static_cast<uint64_t>(start) >= target.size())
        return false;
    // Byte by byte: the run may read bytes it has just written.
    size_t at = static_cast<size_t>(start);
    for (size_t i = 0; i < length; i++) target.push_back(target[at + i]);
    target_pos = start + static_cast<int64_t>(length);
    return true;
}

PatchResult patch_rom(std::span<const uint8_t> rom, std::span<const uint8_t> patch, std::vector<uint8_t>& output) {
    if (patch.size() < 4 || !std::equal(kMagic, kMagic + 4, patch.begin())) return PatchResult::InvalidPatch;
    // The patch's own checksum first: a damaged patch costs one pass over
    // it, whatever its header claims.
    if (patch.size() < 4 + kFooterSize) return PatchResult::InvalidPatch;
    size_t crc_pos = patch.size() - 4;
    uint32_t patch_crc;
    if (!read_u32(patch, crc_pos, patch_crc) || calculate_crc32(patch.first(patch.size() - 4)) != patch_crc) {
        return PatchResult::InvalidPatch;
    }
    size_t pos = 4;
    uint64_t source_size, target_size, metadata_size;
    if (!read_number(patch, pos, source_size) || !read_number(patch, pos, target_size) ||
        !read_number(patch, pos, metadata_size)) {
        return PatchResult::InvalidPatch;
    }
    if (metadata_size >= patch.size() - pos) return PatchResult::InvalidPatch;
    pos += metadata_size;
    if (source_size != rom.size()) return PatchResult::WrongSource;
    if (target_size > kMaxTargetSize) return PatchResult::InvalidPatch;
    // The footer must fit, and the header's target size is only a hint for
    // the reservation until the result is checked against it.
    if (patch.size() < kFooterSize || pos > patch.size() - kFooterSize) return PatchResult::InvalidPatch;

    std::vector<uint8_t> work;
    work.reserve(static_cast<size_t>(target_size));
    int64_t source_pos = 0;
    int64_t target_pos = 0;
    while (pos < patch.size() - kFooterSize) {
        uint64_t word;
        if (!read_number(patch, pos, word)) return PatchResult::InvalidPatch;
        uint64_t length64 = (word >> 2) + 1;
        // No action can make the result longer than the target size.
        if (length64 > target_size - std::min<uint64_t>(target_size, work.size())) return PatchResult::InvalidPatch;
        size_t length = static_cast<size_t>(length64);
        bool ok = false;
        switch (word & 3) {
            case SourceRead:
                ok = do_source_read(rom, work, length);
                break;
            case TargetRead:
                ok = do_target_read(patch, pos, work, length);
                break;
            case SourceCopy:
                ok = do_source_copy(rom, patch, pos, source_pos, work, length);
                break;
            case TargetCopy:
                ok = do_target_copy(patch, pos, target_pos, work, length);
                break;
        }
        if (!ok) return PatchResult::InvalidPatch;
    }

    uint32_t source_crc, target_crc;
    if (!read_u32(patch, pos, source_crc) || !read_u32(patch, pos, target_crc) || pos != patch.size() - 4) {
        return PatchResult::InvalidPatch;
    }
    // A patch is only applied to the source it was made for, and only a
    // result that is exactly the intended target is handed out.
    if (calculate_crc32(rom) != source_crc) return PatchResult::WrongSource;
    if (work.size() != target_size || calculate_crc32(work) != target_crc) return PatchResult::InvalidPatch;

    output = std::move(work);
    return PatchResult::Success;
}

}  // namespace zadove::patcher
