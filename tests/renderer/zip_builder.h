// Builds zip archives byte by byte, so that a test can write entries in any
// compression method and with any sizes, names and headers, sound or forged.
#pragma once

#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zip_builder {

// The helpers below fill this by position, so the field order matters to them. crc and
// uncompressedSize describe the bytes before compression, and build copies both unchecked, so a
// test can alter them after making an entry.
struct Entry {
    std::string name;
    // The zip number of the compression: 0 stored, 8 deflate, 93 Zstandard. It does not cause any
    // compression; data must already be in that form.
    uint16_t method = 0;
    // The bytes as stored (compressed for methods other than 0).
    std::vector<uint8_t> data;
    uint32_t uncompressedSize = 0;
    uint32_t crc = 0;
    // What both headers claim the stored bytes are; 0: their real size.
    uint32_t claimedCompressedSize = 0;

    // Since 0 stands for the real size, a false claim of 0 cannot be made for an entry that has
    // data.
    uint32_t compressedSize() const {
        return claimedCompressedSize != 0 ? claimedCompressedSize : static_cast<uint32_t>(data.size());
    }
};

// Taken over the uncompressed bytes, as zip requires, also for compressed entries. Empty input
// gives 0.
inline uint32_t crcOf(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

inline Entry stored(const std::string& name, const std::vector<uint8_t>& bytes) {
    return Entry{name, 0, bytes, static_cast<uint32_t>(bytes.size()), crcOf(bytes), 0};
}

// A raw deflate stream, as zip entries hold it.
inline Entry deflated(const std::string& name, const std::vector<uint8_t>& bytes) {
    z_stream stream{};
    // The negative window bits leave out zlib's own header and checksum; with 15 a zip reader
    // would meet two foreign bytes before the stream.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // Sized for the worst case, so one deflate call with Z_FINISH can complete the stream. Any
    // result but Z_STREAM_END is therefore an error.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return Entry{name, 8, out, static_cast<uint32_t>(bytes.size()), crcOf(bytes), 0};
}

inline Entry zstandard(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out(ZSTD_compressBound(bytes.size()));
    const size_t n = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
    // Must come before the resize: an error is returned as a very large size_t, not as a length.
    if (ZSTD_isError(n)) {
        throw std::runtime_error("ZSTD_compress");
    }
    out.resize(n);
    return Entry{name, 93, out, static_cast<uint32_t>(bytes.size()), crcOf(bytes), 0};
}

struct Archive {
    std::vector<uint8_t> bytes;
    // Where each entry's local header begins.
    std::vector<size_t> localHeaders;
};

// Writes the low byte first, as zip stores its numbers, and drops anything above 16 bits: 0x031E
// becomes 1E 03.
inline void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Local headers and data, then the central directory and its end record,
// both headers agreeing.
inline Archive build(const std::vector<Entry>& entries) {
    Archive archive;
    std::vector<uint8_t>& out = archive.bytes;
    for (const Entry& entry : entries) {
        // Noted before the header is written. The central directory needs these offsets, and a
        // test can use them to find a header and change it.
        archive.localHeaders.push_back(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        // With no flags set, sizes and checksum are expected here in the header and not in a
        // descriptor after the data.
        put16(out, 0);
        put16(out, entry.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, entry.crc);
        put32(out, entry.compressedSize());
        put32(out, entry.uncompressedSize);
        put16(out, static_cast<uint32_t>(entry.name.size()));
        put16(out, 0);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        // The real bytes are written whatever size is claimed, so a false claim moves no later
        // entry away from its noted offset.
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    const size_t directory = out.size();
    for (size_t i = 0; i < entries.size(); i++) {
        const Entry& entry = entries[i];
        put32(out, 0x02014b50);
        put16(out, 0x031E);
        put16(out, 20);
        put16(out, 0);
        put16(out, entry.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, entry.crc);
        put32(out, entry.compressedSize());
        put32(out, entry.uncompressedSize);
        put16(out, static_cast<uint32_t>(entry.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, static_cast<uint32_t>(archive.localHeaders[i]));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
    }
    // Measured before the end record is appended, which would otherwise be counted in.
    const size_t directorySize = out.size() - directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count stands twice, for this disk and for the whole archive, which are the same here.
    // Its 16 bits hold up to 65535 entries.
    put16(out, static_cast<uint32_t>(entries.size()));
    put16(out, static_cast<uint32_t>(entries.size()));
    put32(out, static_cast<uint32_t>(directorySize));
    put32(out, static_cast<uint32_t>(directory));
    // The archive comment is empty, so the end record is exactly the last 22 bytes.
    put16(out, 0);
    return archive;
}

}  // namespace zip_builder
