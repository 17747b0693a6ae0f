// The display-list side's door to the texture cache: names the tiles a
// frame samples and queues each TMEM content once, until the cache drops it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "orva_records.h"
#include "orva_texture_cache.h"

namespace Orva {

struct State;

class TextureManager {
public:
    // The tile's texels decoded through its format: named by the current
    // TMEM hash version.
    uint64_t uploadTexture(const State& state, const LoadTile& loadTile, TextureCache* textureCache,
                           uint64_t submissionFrame, uint16_t width, uint16_t height, uint32_t tlut);
    // TMEM uploaded raw, named by the bytes [address, address + size) and
    // the range itself.
    uint64_t uploadTMEM(const State& state, const LoadTile& loadTile, TextureCache* textureCache,
                        uint64_t submissionFrame, uint16_t address, uint16_t size, uint16_t width, uint16_t height,
                        uint32_t tlut);
    // A texture of one raw texel under a hash the caller chose.
    void uploadEmpty(const State& state, TextureCache* textureCache, uint64_t submissionFrame, uint16_t width,
                     uint16_t height, uint64_t hash);
    // Forgets hashes the cache evicted, so that their contents are uploaded
    // again when they reappear.
    void removeHashes(const std::vector<uint64_t>& hashes);

    bool uploaded(uint64_t hash) const { return hashSet.count(hash) != 0; }
    // Forgets every hash uploaded and dumped: a dump started afresh gets
    // every texture again.
    void forgetUploaded() {
        hashSet.clear();
        dumpedHashSet.clear();
    }

    // Writes the texture's dump files into the state's dump folder, once per
    // hash: its TMEM, the drawn tile, and the RDRAM bytes and load
    // descriptions of the texture and of its palette.
    void dumpTexture(uint64_t hash, const State& state, const LoadTile& loadTile, uint16_t width, uint16_t height,
                     uint32_t tlut);
    // The words that told the last dump, when its write failed; empty when
    // it was written.
    const std::string& lastDumpFailure() const { return dumpFailure; }

private:
    // Queues the upload when the hash is new; false when it was known.
    bool insert(uint64_t hash, TextureCache* textureCache);

    std::set<uint64_t> hashSet;
    // Hashes already dumped; a failed dump is not tried again.
    std::set<uint64_t> dumpedHashSet;
    std::string dumpFailure;
};

}  // namespace Orva
