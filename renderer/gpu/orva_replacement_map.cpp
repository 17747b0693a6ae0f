/*
 * Keeps the books for replacement textures: which file each came from, how many users it has and
 * how many bytes of the pool it takes. An evictable texture enters idle, moves in and out of use
 * as its references rise from and fall back to zero, and can be evicted only while idle. The entry
 * map, the reverse map, the idle list and the two byte totals describe the same textures, so a
 * change to one has to be matched in the others. Nothing here locks, so callers serialize access.
 */
#include "orva_replacement_map.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "orva_texture_map.h"

namespace Orva {

ReplacementDatabase defaultReplacementDatabase() {
    ReplacementDatabase database;
    database.configuration.autoPath = ReplacementAutoPath::Orva;
    database.configuration.defaultOperation = ReplacementOperation::Stream;
    database.configuration.defaultShift = ReplacementShift::Half;
    database.configuration.configurationVersion = 3;
    database.configuration.hashVersion = 5;
    return database;
}

ReplacementMap::ReplacementMap() : database(defaultReplacementDatabase()) {}

// Evicted or cleared textures have already left these containers and belong to whoever received
// them, so they are not deleted twice.
ReplacementMap::~ReplacementMap() {
    for (auto& [key, entry] : loadedTextures) delete entry.texture;
    for (auto& [path, lowMip] : lowMipTextures) delete lowMip.texture;
    for (Texture* texture : replacedTextures) delete texture;
}

// The directory index goes in front of the path as four bytes, lowest first, so the same path in
// two packs gets two keys: index 258 gives the bytes 2, 1, 0, 0. The path is hashed byte for byte,
// so a different case or slash makes a different key.
uint64_t ReplacementMap::hashFromRelativePath(uint32_t directoryIndex, const std::string& relativePath) {
    std::string key(4 + relativePath.size(), '\0');
    for (uint32_t i = 0; i < 4; i++) key[i] = char(uint8_t(directoryIndex >> (8 * i)));
    std::copy(relativePath.begin(), relativePath.end(), key.begin() + 4);
    return XXH3_64bits(key.data(), key.size());
}

Texture* ReplacementMap::getFromRelativePath(uint32_t directoryIndex, const std::string& relativePath) const {
    const auto it = loadedTextures.find(hashFromRelativePath(directoryIndex, relativePath));
    return it != loadedTextures.end() ? it->second.texture : nullptr;
}

void ReplacementMap::addLoadedTexture(Texture* texture, uint32_t directoryIndex, const std::string& relativePath,
                                      bool evictable) {
    const uint64_t key = hashFromRelativePath(directoryIndex, relativePath);
    // A first load creates an empty entry here, whose null texture skips the replacement step
    // below.
    MapEntry& entry = loadedTextures[key];
    if (entry.texture != nullptr && entry.texture != texture) {
        // The older texture of the same file leaves the pool's books with
        // its entry; its memory waits until nothing can sample it.
        if (const auto old = entryByTexture.find(entry.texture); old != entryByTexture.end()) {
            // An idle texture was counted only in the total, one in use in both sums. Once its
            // reverse entry is gone, later reference calls for the old texture do nothing.
            if (entry.idlePosition)
                idleList.erase(*entry.idlePosition);
            else
                usedPoolBytes -= entry.texture->memorySize;
            totalPoolBytes -= entry.texture->memorySize;
            entryByTexture.erase(old);
        }
        replacedTextures.push_back(entry.texture);
    }
    entry.directoryIndex = directoryIndex;
    entry.relativePath = relativePath;
    entry.texture = texture;
    // The new texture starts unreferenced even if the old one was in use, and adds to the used
    // bytes only at its first reference.
    entry.references = 0;
    entry.idlePosition.reset();
    if (evictable) {
        idleList.push_front(texture);
        entry.idlePosition = idleList.begin();
        entryByTexture[texture] = key;
        totalPoolBytes += texture->memorySize;
    }
}

void ReplacementMap::incrementReference(Texture* texture) {
    // Only textures recorded as evictable are counted; a permanent one that
    // another entry streams is used as it is.
    const auto found = entryByTexture.find(texture);
    if (found == entryByTexture.end()) return;
    MapEntry& entry = loadedTextures[found->second];
    if (entry.references == 0) {
        // The stored iterator removes the texture without a search; list iterators stay valid
        // while other elements come and go.
        if (entry.idlePosition) idleList.erase(*entry.idlePosition);
        entry.idlePosition.reset();
        usedPoolBytes += texture->memorySize;
    }
    entry.references++;
}

void ReplacementMap::decrementReference(Texture* texture) {
    const auto found = entryByTexture.find(texture);
    if (found == entryByTexture.end()) return;
    MapEntry& entry = loadedTextures[found->second];
    // An unmatched release stops here, since the unsigned count would wrap from 0 to 4294967295.
    if (entry.references == 0) return;
    entry.references--;
    if (entry.references == 0) {
        idleList.push_front(texture);
        entry.idlePosition = idleList.begin();
        usedPoolBytes -= texture->memorySize;
    }
}

void ReplacementMap::evict(std::vector<Texture*>& texturesToDelete) {
    // With a limit of 100, a total of 150 and idle textures of 30 and 40 at the back, both go and
    // the total ends at 80. Textures in use are never taken, so the total can stay above the
    // limit.
    while (poolLimit < totalPoolBytes && !idleList.empty()) {
        Texture* texture = idleList.back();
        texturesToDelete.push_back(texture);
        const auto found = entryByTexture.find(texture);
        const uint64_t key = found->second;
        const MapEntry& entry = loadedTextures.at(key);
        // This must come before the erase below, because the entry is a reference into that map.
        if (entry.directoryIndex < requestedPaths.size())
            requestedPaths[entry.directoryIndex].erase(entry.relativePath);
        loadedTextures.erase(key);
        entryByTexture.erase(found);
        idleList.pop_back();
        totalPoolBytes -= texture->memorySize;
    }
}

// Ownership of every texture passes to the caller, in use or not, so nothing may still sample them
// when they are deleted. The pool limit and the database stay as they are.
void ReplacementMap::clear(std::vector<Texture*>& texturesToDelete) {
    for (auto& [key, entry] : loadedTextures) texturesToDelete.push_back(entry.texture);
    for (auto& [path, lowMip] : lowMipTextures) texturesToDelete.push_back(lowMip.texture);
    texturesToDelete.insert(texturesToDelete.end(), replacedTextures.begin(), replacedTextures.end());
    replacedTextures.clear();
    loadedTextures.clear();
    entryByTexture.clear();
    idleList.clear();
    lowMipTextures.clear();
    replacementDirectories.clear();
    hashVersionsInUse.clear();
    streamWaiters.clear();
    editable = false;
    readOnlyReason.clear();
    usedPoolBytes = 0;
    totalPoolBytes = 0;
}

void ReplacementMap::removeUnusedEntriesFromDatabase() {
    if (!editable) return;
    std::vector<ReplacementTexture> kept;
    kept.reserve(database.textures.size());
    for (const ReplacementTexture& texture : database.textures) {
        if (!texture.path.empty()) {
            kept.push_back(texture);
            continue;
        }
        // An entry without a path of its own survives only if the first pack's table resolves its
        // hash to a file; with no tables at all it is dropped.
        if (resolvedPathsByHash.empty()) continue;
        const auto found = resolvedPathsByHash[0].find(ReplacementDatabase::stringToHash(texture.hashes.orva));
        if (found != resolvedPathsByHash[0].end() && !found->second.relativePath.empty()) kept.push_back(texture);
    }
    database.textures = std::move(kept);
    database.buildHashMaps();
}

bool ReplacementMap::saveDatabase(std::ostream& stream) const {
    std::string text;
    // The text is built in full first, so a failed conversion leaves the stream untouched.
    if (!writeReplacementDatabaseText(database, text)) return false;
    stream << text;
    // Flushing before the check lets errors from buffered writes count as a failed save.
    stream.flush();
    return !stream.bad() && !stream.fail();
}

}  // namespace Orva
