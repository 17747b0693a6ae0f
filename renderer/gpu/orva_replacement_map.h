// Everything the texture cache holds from texture packs: the decoded
// replacement images, the low-mip stand-ins, the packs' file systems and
// their lookup tables, the database of a single editable pack, and the
// replacement pool with its eviction. No lock of its own: it lives under the
// texture cache's texture-map mutex.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "orva_file_system.h"
#include "orva_replacement_database.h"

namespace Orva {

struct Texture;

// The low-mip cache file at a pack's root, and its records' magic ("LOMC")
// and newest version.
extern const std::string ReplacementLowMipCacheFilename;
inline constexpr uint32_t ReplacementMipmapCacheHeaderMagic = 0x434D4F4C;
inline constexpr uint32_t ReplacementMipmapCacheHeaderVersion = 3;

// One pack to load: a folder or a pack archive.
struct ReplacementDirectory {
    std::filesystem::path path;
    // The folder inside an archive that is the pack's root; empty for none.
    std::string zipBasePath;
};

// How far a load of packs running on its own thread is.
struct PackLoadProgress {
    uint32_t packsRead = 0;
    uint32_t packCount = 0;
};

struct LowMipCacheTexture {
    Texture* texture = nullptr;
    // Moved to the shader-read layout, which happens the first time it is
    // shown.
    bool transitioned = false;
};

class ReplacementMap {
public:
    struct MapEntry {
        uint32_t directoryIndex = 0;
        std::string relativePath;
        Texture* texture = nullptr;
        uint32_t references = 0;
        std::optional<std::list<Texture*>::iterator> idlePosition;
    };

    ReplacementMap();
    ~ReplacementMap();
    ReplacementMap(const ReplacementMap&) = delete;
    ReplacementMap& operator=(const ReplacementMap&) = delete;

    static uint64_t hashFromRelativePath(uint32_t directoryIndex, const std::string& relativePath);
    Texture* getFromRelativePath(uint32_t directoryIndex, const std::string& relativePath) const;
    // Takes ownership of the texture. An evictable one is counted in the
    // pool's total here; the caller counts a permanent one.
    void addLoadedTexture(Texture* texture, uint32_t directoryIndex, const std::string& relativePath, bool evictable);
    void incrementReference(Texture* texture);
    void decrementReference(Texture* texture);
    // Moves idle replacements to `texturesToDelete` while the pool is over
    // its limit, the one released longest ago first.
    void evict(std::vector<Texture*>& texturesToDelete);
    void clear(std::vector<Texture*>& texturesToDelete);
    void removeUnusedEntriesFromDatabase();
    bool saveDatabase(std::ostream& stream) const;

    std::unordered_map<uint64_t, MapEntry> loadedTextures;
    std::unordered_map<Texture*, uint64_t> entryByTexture;
    std::list<Texture*> idleList;
    std::vector<uint32_t> hashVersionsInUse;
    std::unordered_map<std::string, LowMipCacheTexture> lowMipTextures;
    std::vector<std::unique_ptr<FileSystem>> fileSystems;
    std::vector<ReplacementResolvedPathMap> resolvedPathsByHash;
    std::vector<uint32_t> packHashVersions;
    std::vector<std::unordered_set<std::string>> requestedPaths;
    std::vector<std::unordered_multimap<std::string, ReplacementResolvedPath>> streamWaiters;
    std::vector<ReplacementDirectory> replacementDirectories;
    uint64_t usedPoolBytes = 0;
    uint64_t totalPoolBytes = 0;
    uint64_t poolLimit = 0;
    ReplacementDatabase database;
    bool editable = false;
    // Why the one folder loaded is not editable: its database could not be
    // read, and a save would put what was made up in its place over it.
    std::string readOnlyReason;
    // Textures whose entry was given a newer texture of the same file: slots
    // may still show them, so they live until the packs are cleared.
    std::vector<Texture*> replacedTextures;
};

// The database a pack starts with when it has none of its own.
ReplacementDatabase defaultReplacementDatabase();

}  // namespace Orva
