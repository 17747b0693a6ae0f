// Texture packs in the texture cache: the replacement pool, loading packs
// in order with their databases and low-mip caches, finding the file that
// replaces one cached texture, and editing and saving a single folder pack.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <system_error>

#include "orva_gpu_texture_cache.h"
#include "orva_low_mip_cache.h"
#include "orva_replacement_image.h"
#include "orva_thread.h"
#include "orva_tmem_hasher.h"
#include "safe_file/file_rules.h"
#include "thread_start/thread_start.h"

namespace Orva {

const std::string ReplacementLowMipCacheFilename = "orva-low-mip-cache.bin";

bool GPUTextureCache::hasReplacement(uint64_t hash) const {
    std::lock_guard lock(textureMapMutex);
    // The tables are filled when the packs are installed, so this is true even while the replacing
    // file is not decoded yet.
    for (const ReplacementResolvedPathMap& resolved : textureMap.replacementMap.resolvedPathsByHash) {
        if (resolved.count(hash) != 0) return true;
    }
    return false;
}

void GPUTextureCache::setReplacementPoolMaxSize(uint64_t bytes) {
    std::lock_guard lock(textureMapMutex);
    textureMap.replacementMap.poolLimit = bytes;
    // Zero lifts the decode limit altogether, while poolLimit keeps the 0 as it was given.
    replacementDecodeLimit = bytes != 0 ? bytes : UINT64_MAX;
}

void GPUTextureCache::getReplacementPoolStats(uint64_t& usedBytes, uint64_t& totalBytes, uint64_t& limitBytes) const {
    // One lock for all three numbers, so that they belong to the same moment.
    std::lock_guard lock(textureMapMutex);
    const ReplacementMap& map = textureMap.replacementMap;
    usedBytes = map.usedPoolBytes;
    totalBytes = map.totalPoolBytes;
    limitBytes = map.poolLimit;
}

void GPUTextureCache::removeUnusedEntriesFromDatabase() {
    std::lock_guard lock(textureMapMutex);
    if (!textureMap.replacementMap.editable) return;
    textureMap.replacementMap.removeUnusedEntriesFromDatabase();
}

bool GPUTextureCache::loadReplacementDirectory(const ReplacementDirectory& directory) {
    return loadReplacementDirectories({directory});
}

// Reading fills a local PackLoad without taking textureMapMutex, so the cache stays usable during
// the slow file work. Only the install step takes the lock and swaps the result in.
bool GPUTextureCache::loadReplacementDirectories(const std::vector<ReplacementDirectory>& directories) {
    PackLoad load = readReplacementDirectories(directories);
    return installReplacementDirectories(load);
}

bool GPUTextureCache::loadReplacementDirectoriesInBackground(const std::vector<ReplacementDirectory>& directories) {
    // exchange returns the former value: a second call during a running load gets false and starts
    // nothing. The flag stays set until the load lambda clears it.
    if (packLoading.exchange(true)) return false;
    std::lock_guard threadLock(packLoadThreadMutex);
    // The one before has ended: it cleared the flag as its last step.
    if (packLoadThread.joinable()) packLoadThread.join();
    packsRead = 0;
    packCount = uint32_t(directories.size());
    // The list of directories is captured by value, because the thread may outlive the caller's
    // vector. The cache itself is captured by pointer and has to outlive the load.
    const auto load = [this, directories] {
        try {
            loadReplacementDirectories(directories);
        } catch (const std::exception& exception) {
            fprintf(stderr, "Failed to load the texture packs: %s\n", exception.what());
        }
        // Reached after a caught exception too; otherwise no later background load could start and
        // packLoadProgress would go on reporting this one.
        packLoading = false;
    };
    packLoadThread = thread_start::start_or_go_on(
        "renderer's texture pack loading", "the packs are loaded while the window waits", threadRefusals(), [load] {
            Thread::setCurrentThreadName("Orva Pack Load");
            load();
        });
    // No thread for it: loaded here, as the caller waits.
    if (!packLoadThread.joinable()) load();
    // Says that the load was started, or was run right here, not that it succeeded; refusals are
    // kept in packRefusals.
    return true;
}

void GPUTextureCache::waitForBackgroundPackLoad() {
    std::lock_guard threadLock(packLoadThreadMutex);
    // Once joined, the thread is no longer joinable, so a second call returns at once. The mutex
    // is held meanwhile, which makes a new background load wait as well.
    if (packLoadThread.joinable()) packLoadThread.join();
}

std::optional<PackLoadProgress> GPUTextureCache::packLoadProgress() const {
    // A load through loadReplacementDirectories alone never sets the flag and so shows no
    // progress.
    if (!packLoading) return std::nullopt;
    return PackLoadProgress{packsRead, packCount};
}

// Works in two passes: the first opens the packs in the given order and gives up on the whole load
// at the first one that cannot be opened; the second reads their databases, where a bad pack only
// loses its own replacements.
GPUTextureCache::PackLoad GPUTextureCache::readReplacementDirectories(
    const std::vector<ReplacementDirectory>& directories) {
    PackLoad load;
    load.directories = directories;
    // Said on standard error and kept for the editor; the game goes on.
    const auto refuse = [&](const std::string& message) {
        fprintf(stderr, "%s\n", message.c_str());
        load.refusals.push_back(message);
    };

    for (const ReplacementDirectory& directory : directories) {
        std::error_code error;
        // The overload with an error code does not throw; a missing path comes back as the type
        // not_found, which the message below tests before it looks at the error.
        const std::filesystem::file_status status = std::filesystem::status(directory.path, error);
        if (std::filesystem::is_regular_file(status)) {
            std::string why;
            std::unique_ptr<FileSystemZip> zip = FileSystemZip::create(directory.path, directory.zipBasePath, &why);
            if (zip == nullptr) {
                refuse("Failed to load file system as a pack for replacements. " + why);
                load.opened = false;
                return load;
            }
            load.fileSystems.push_back(std::move(zip));
        } else if (!std::filesystem::is_directory(status)) {
            refuse("Failed to identify what type of filesystem the path is. The pack " + directory.path.string() +
                   (status.type() == std::filesystem::file_type::not_found ? " is not there."
                    : error ? " could not be looked at (" + error.message() + ")."
                            : " is neither a file nor a folder."));
            load.opened = false;
            return load;
        } else {
            if (!std::filesystem::exists(directory.path, error)) {
                refuse("Failed to load file system as a directory for replacements.");
                load.opened = false;
                return load;
            }
            load.fileSystems.push_back(std::make_unique<FileSystemDirectory>(directory.path));
            // Only a folder loaded alone can be edited: one folder gives true, two give false, and
            // a zip never gets here.
            load.editable = directories.size() == 1;
        }
        // One element for each pack in every list, so that index i means the same pack in all of
        // them, even if its database is refused later and its table stays empty.
        load.resolvedPaths.emplace_back();
        load.packHashVersions.push_back(0);
        load.requestedPaths.emplace_back();
    }

    bool databaseTaken = false;
    // The test comes before the decrement, so the unsigned index never wraps: with three packs i
    // runs 2, 1, 0, and with none the body is skipped.
    for (size_t i = load.fileSystems.size(); i-- > 0;) {
        // The load returned here is only partly filled. installReplacementDirectories tests the
        // same flag before it uses any of it.
        if (packLoadCancelled) return load;
        const std::string packName = directories[i].path.string();
        // Only one pack's database is held at a time: it is dropped once
        // matched, unless it is the one to edit.
        PackDatabase read = readPackDatabase(*load.fileSystems[i], packName);
        ReplacementDatabase& database = read.database;
        if (read.status == PackDatabase::Status::Refused) {
            refuse(read.refusal);
            // The reason is recorded only for a pack that would have been editable. It turns
            // editing off below and later makes saveReplacementDatabase refuse, so the file on
            // disk is not overwritten.
            if (load.editable)
                load.readOnlyReason =
                    "The database of this pack could not be read: it is not edited, "
                    "and saving leaves its file as it is.";
        } else if (read.status == PackDatabase::Status::Read && database.configuration.hashVersion > 5) {
            if (load.editable)
                load.readOnlyReason = "The database of this pack is of hash version " +
                                      std::to_string(database.configuration.hashVersion) +
                                      ", newer than this program reads: it is not edited, and saving leaves its "
                                      "file as it is.";
        } else if (read.status == PackDatabase::Status::Read) {
            // A folder that cannot be walked (an unreadable folder inside
            // it) replaces nothing; the load goes on with the other packs.
            bool walked = false;
            try {
                database.resolvePaths(load.fileSystems[i].get(), uint32_t(i), load.resolvedPaths[i], false, nullptr,
                                      &load.requestedPaths[i]);
                walked = true;
            } catch (const std::filesystem::filesystem_error& error) {
                // A walk that threw may have filled part of both lists; they are emptied so that
                // half a pack is not installed.
                load.resolvedPaths[i] = {};
                load.requestedPaths[i] = {};
                refuse("Failed to read the files of the pack " + packName + ": " + error.what());
            } catch (const std::bad_alloc&) {
                load.resolvedPaths[i] = {};
                load.requestedPaths[i] = {};
                refuse("The files of the pack " + packName + " do not fit in memory: the pack replaces nothing.");
            }
            if (walked) {
                load.packHashVersions[i] = database.configuration.hashVersion;
                // Each version is listed once, since addResolvedPaths hashes a texture once per
                // listed version: packs of versions 5, 3 and 5 leave {3, 5} after the sort.
                if (std::find(load.versionsInUse.begin(), load.versionsInUse.end(), load.packHashVersions[i]) ==
                    load.versionsInUse.end())
                    load.versionsInUse.push_back(load.packHashVersions[i]);
            }
            // Read whole, it is what a save writes back, matched or not.
            if (load.editable) {
                load.database = std::move(database);
                databaseTaken = true;
            }
        }
        // Packs that were refused or have no database count too, so the progress reaches packCount
        // unless the load is cancelled.
        packsRead++;
    }
    if (!load.readOnlyReason.empty()) load.editable = false;
    // A folder with no usable database of its own starts from an empty one,
    // so that saving it never writes another pack's entries into it.
    if (!databaseTaken) load.database = defaultReplacementDatabase();
    std::sort(load.versionsInUse.begin(), load.versionsInUse.end());
    return load;
}

bool GPUTextureCache::installReplacementDirectories(PackLoad& load) {
    // The former packs go first, even if the new load failed to open: a false return leaves no
    // pack active. The call takes textureMapMutex itself and so must come before the lock below.
    clearReplacementDirectories();
    if (packLoadCancelled) return false;

    std::unique_lock lock(textureMapMutex);
    // The mutex was free between the clearing and this lock, so the stream threads are waited for
    // once more before the tables change.
    waitForAllStreamThreads(true);
    ReplacementMap& map = textureMap.replacementMap;
    // Moved before the test of opened, so that the reasons for a failed load are kept as well.
    packRefusals = std::move(load.refusals);
    if (!load.opened) return false;
    map.replacementDirectories = std::move(load.directories);
    map.editable = load.editable;
    map.readOnlyReason = std::move(load.readOnlyReason);
    const bool single = map.replacementDirectories.size() == 1;
    // A pack loaded alone sets the database: its own if it is an editable folder, otherwise the
    // default one. Several packs together leave map.database untouched here.
    if (map.editable || single) map.database = std::move(load.database);

    // The recorded copies read from these buffers when the GPU runs the list, so they are kept
    // until the fence has been waited for.
    std::vector<std::unique_ptr<kiln::RenderBuffer>> lowMipUploadBuffers;
    uint64_t lowMipBytes = 0;
    copyCommandList->begin();
    for (size_t i = load.fileSystems.size(); i-- > 0;) {
        const FileSystem& fileSystem = *load.fileSystems[i];
        // A file of the pack's, made by the pack's tools: one past what the
        // stand-ins may take is not even read.
        std::vector<uint8_t> lowMip;
        const safe_file::ReadOutcome read =
            fileSystem.loadFile(ReplacementLowMipCacheFilename, lowMip, ReplacementLowMipCacheMaximumBytes);
        switch (safe_file::on_read(safe_file::UserFile::PackFile, read)) {
            case safe_file::OnRead::Use:
                if (lowMip.empty()) break;
                lowMipUploadBuffers.emplace_back();
                if (!setLowMipCache(copyWorker->device, copyCommandList.get(), lowMip.data(), lowMip.size(),
                                    lowMipUploadBuffers.back(), map.lowMipTextures, lowMipBytes)) {
                    fprintf(stderr, "Failed to load low mip cache.\n");
                }
                break;
            case safe_file::OnRead::Absent:
                break;
            case safe_file::OnRead::Refuse:
            case safe_file::OnRead::Keep:
            case safe_file::OnRead::SetAside:
                fprintf(stderr, "The low mip cache of the pack %s %s: the pack shows no stand-ins.\n",
                        map.replacementDirectories[i].path.c_str(), safe_file::words_for(read).c_str());
                break;
        }
    }
    copyCommandList->end();
    if (!map.lowMipTextures.empty()) {
        const kiln::RenderCommandList* list = copyCommandList.get();
        copyWorker->commandQueue->executeCommandLists(&list, 1, nullptr, 0, nullptr, 0, copyCommandFence.get());
        copyWorker->commandQueue->waitForCommandFence(copyCommandFence.get());
        map.usedPoolBytes += lowMipBytes;
        map.totalPoolBytes += lowMipBytes;
    }
    lowMipUploadBuffers.clear();

    map.hashVersionsInUse = std::move(load.versionsInUse);
    // Moved only now, because the low mip loop above still reads load.fileSystems. streamWaiters
    // takes its size from the moved list and has to follow it.
    map.fileSystems = std::move(load.fileSystems);
    map.resolvedPathsByHash = std::move(load.resolvedPaths);
    map.packHashVersions = std::move(load.packHashVersions);
    map.requestedPaths = std::move(load.requestedPaths);
    map.streamWaiters.assign(map.fileSystems.size(), {});

    bool queued = false;
    {
        // Released before the wait below: the stream threads need this mutex to take entries from
        // the queue, so waiting with it held would never end.
        std::lock_guard streamLock(streamMutex);
        for (uint32_t i = 0; i < map.requestedPaths.size(); i++) {
            for (const std::string& path : map.requestedPaths[i]) {
                streamQueue.push_back({i, path, true});
                queued = true;
            }
        }
    }
    if (queued) {
        streamChanged.notify_all();
        waitForAllStreamThreads(false);
    }

    // Textures cached before the load are matched against the new packs here; otherwise they would
    // keep their old look. The 0 stands for every hash.
    reloadReplacements(true, 0);
    return true;
}

void GPUTextureCache::clearReplacementDirectories() {
    // This wait runs before the lock is taken, so that textureMapMutex stays free for others
    // meanwhile.
    waitForAllStreamThreads(true);
    resetStreamPerformanceCounters();
    std::lock_guard lock(textureMapMutex);
    // Once more under the lock: the upload thread may have queued a file
    // since, and nothing can queue one now.
    waitForAllStreamThreads(true);
    {
        std::lock_guard uploadLock(uploadQueueMutex);
        // A decoded texture still waiting in this queue is held by a plain pointer, so dropping
        // the entry without the delete would leak it.
        for (StreamResult& result : streamResults) delete result.texture;
        streamResults.clear();
    }
    ReplacementMap& map = textureMap.replacementMap;
    packRefusals.clear();
    packSaveFailure.clear();
    map.requestedPaths.clear();
    map.streamWaiters.clear();
    {
        std::lock_guard refusedLock(refusedReplacementsMutex);
        refusedReplacements.clear();
    }
    // The packs' tables go too: left in place, the interpreter would still
    // be told that their hashes are replaced, and name its tiles for
    // replacements that no longer come. The stream threads are idle, and
    // the upload thread reads these only under this lock.
    map.resolvedPathsByHash.clear();
    map.packHashVersions.clear();
    map.fileSystems.clear();
    // The slots let go of their replacements before the map that owns them is cleared, or use
    // could follow a pointer to a texture that is gone. The evicted list is handed along to the
    // map's clear.
    textureMap.clearReplacements();
    map.clear(textureMap.evictedTextures);
}

// The caller holds textureMapMutex, as the slots and pack tables are read here. uploadQueueMutex
// is taken inside it, and this order has to be kept. The matches are only queued; the woken upload
// thread does the rest.
void GPUTextureCache::reloadReplacements(bool clearPending, uint64_t onlyHash) {
    {
        std::lock_guard lock(uploadQueueMutex);
        // A new set of packs drops what was queued for the old one; an edit passes false and keeps
        // the other waiting entries.
        if (clearPending) pendingResolvedPaths.clear();
        for (uint32_t index = 0; index < textureMap.slotTextures.size(); index++) {
            const Texture* texture = textureMap.slotTextures[index];
            if (texture == nullptr) continue;
            addResolvedPaths(textureMap.slotHashes[index], texture->width, texture->height, texture->tlut,
                             texture->loadTile, texture->bytesTMEM, texture->decodeTMEM, pendingResolvedPaths,
                             onlyHash);
        }
    }
    uploadQueueChanged.notify_all();
}

// Appends at most one path for a texture. Packs may use different hash versions, so the texture's
// hash is first worked out for each version in use, then each pack is searched with the hash of
// its own version.
void GPUTextureCache::addResolvedPaths(uint64_t hash, uint32_t width, uint32_t height, uint32_t tlut,
                                       const LoadTile& loadTile, const std::vector<uint8_t>& bytesTMEM, bool hasTMEM,
                                       std::vector<ReplacementResolvedPath>& out, uint64_t onlyHash) {
    const ReplacementMap& map = textureMap.replacementMap;
    std::vector<std::pair<uint32_t, uint64_t>> versionHashes;
    for (uint32_t version : map.hashVersionsInUse) {
        uint64_t versionHash = hash;
        // Versions up to 4 are hashed again from the TMEM bytes, if at least 4096 of them were
        // kept; otherwise the current hash is used unchanged.
        if (version <= 4 && hasTMEM && bytesTMEM.size() >= 4096) {
            versionHash =
                TMEMHasher::hash(bytesTMEM.data(), loadTile, uint16_t(width), uint16_t(height), tlut, version);
        }
        versionHashes.emplace_back(version, versionHash);
    }
    // Later packs win: if packs 0 and 1 both replace a texture, pack 1 is searched first and the
    // return below leaves pack 0 out.
    for (size_t i = map.resolvedPathsByHash.size(); i-- > 0;) {
        uint64_t packHash = hash;
        for (const auto& [version, versionHash] : versionHashes) {
            if (version == map.packHashVersions[i]) packHash = versionHash;
        }
        // onlyHash is compared in the pack's own version, the form in which its table is keyed.
        if (onlyHash != 0 && onlyHash != packHash) continue;
        const auto found = map.resolvedPathsByHash[i].find(packHash);
        if (found == map.resolvedPathsByHash[i].end()) continue;
        // A copy, so the table's own entry keeps its hash when the copy's is overwritten.
        ReplacementResolvedPath resolved = found->second;
        // The texture map knows the texture by its current hash.
        resolved.hash = hash;
        out.push_back(resolved);
        return;
    }
}

bool GPUTextureCache::addReplacement(uint64_t hash, const std::string& relativePath, ReplacementShift shift) {
    waitForAllStreamThreads(false);
    // Must come before the lock: the upload thread takes textureMapMutex for its own work and
    // could not finish while it is held here.
    waitForGPUUploads();
    std::unique_lock lock(textureMapMutex);
    ReplacementMap& map = textureMap.replacementMap;
    // An editable set has exactly one pack, which is why index 0 is used from here on.
    if (!map.editable || map.fileSystems.empty()) return false;
    const std::string path = FileSystem::toForwardSlashes(relativePath);
    // Slashes first: a path written with backslashes names no file here.
    const FileSystem& fileSystem = *map.fileSystems[0];
    if (fileSystem.getSize(path) == 0) return false;
    std::vector<uint8_t> bytes;
    if (!fileSystem.load(path, bytes)) return false;

    // A file already decoded is not uploaded again. Otherwise it is decoded right here and the GPU
    // copy waited for, before the database changes, so a file that fails to decode leaves no entry
    // behind.
    Texture* texture = map.getFromRelativePath(0, path);
    Texture* decoded = nullptr;
    if (texture == nullptr) {
        std::unique_ptr<kiln::RenderBuffer> uploadBuffer;
        copyCommandList->begin();
        std::unique_ptr<Texture> loaded =
            loadTextureFromBytes(copyWorker->device, copyCommandList.get(), bytes, uploadBuffer);
        // Ended before the result is checked, so that a failed decode does not leave the shared
        // command list open for the next begin.
        copyCommandList->end();
        if (loaded == nullptr) return false;
        const kiln::RenderCommandList* list = copyCommandList.get();
        copyWorker->commandQueue->executeCommandLists(&list, 1, nullptr, 0, nullptr, 0, copyCommandFence.get());
        copyWorker->commandQueue->waitForCommandFence(copyCommandFence.get());
        // From here the plain pointer owns the texture until it goes into streamResults below.
        decoded = loaded.release();
    }

    ReplacementTexture entry;
    entry.path = ReplacementDatabase::removeKnownExtension(path);
    entry.hashes.orva = ReplacementDatabase::hashToString(hash);
    entry.operation = ReplacementOperation::Auto;
    entry.shift = shift;
    map.database.addReplacement(entry);

    ReplacementResolvedPath resolved;
    resolved.directoryIndex = 0;
    resolved.hash = hash;
    resolved.relativePath = path;
    // entryOperation keeps what the entry asks for, operation what the database makes of it for
    // this path; the shift is stored in the same two forms.
    resolved.entryOperation = ReplacementOperation::Auto;
    resolved.operation = map.database.resolveOperation(path, ReplacementOperation::Auto);
    resolved.entryShift = shift;
    resolved.shift = map.database.resolveShift(path, shift);
    map.resolvedPathsByHash[0][hash] = resolved;

    {
        std::lock_guard uploadLock(uploadQueueMutex);
        // A new texture is queued like a finished stream result, with a waiter that names the hash
        // it is for. Both go in under one lock, so the upload thread cannot meet the result
        // without its waiter. A texture already known needs only the pending path.
        if (decoded != nullptr) {
            streamResults.push_back({decoded, 0, path, false});
            map.streamWaiters[0].emplace(path, resolved);
        } else {
            pendingResolvedPaths.push_back(resolved);
        }
    }
    uploadQueueChanged.notify_all();
    // The entry is made and queued, but the texture may be replaced only later, when the upload
    // thread gets to it.
    return true;
}

// Called with textureMapMutex held, as both setters below do; it takes no lock on the map itself.
// The database entry is updated even if the pack has no file resolved for the hash, in which case
// nothing is reloaded.
void setReplacementTextureOperationOrShift(GPUTextureCache& textureCache, uint64_t hash,
                                           const ReplacementTexture& entry) {
    ReplacementMap& map = textureCache.textureMap.replacementMap;
    map.database.addReplacement(entry);
    if (map.resolvedPathsByHash.empty()) return;
    const auto found = map.resolvedPathsByHash[0].find(hash);
    if (found == map.resolvedPathsByHash[0].end()) return;
    ReplacementResolvedPath& resolved = found->second;
    resolved.entryOperation = entry.operation;
    resolved.entryShift = entry.shift;
    resolved.operation = map.database.resolveOperation(resolved.relativePath, entry.operation);
    resolved.shift = map.database.resolveShift(resolved.relativePath, entry.shift);
    textureCache.reloadReplacements(false, hash);
}

void GPUTextureCache::setReplacementShift(uint64_t hash, ReplacementShift shift) {
    std::lock_guard lock(textureMapMutex);
    if (!textureMap.replacementMap.editable) return;
    ReplacementTexture entry = textureMap.replacementMap.database.getReplacement(hash);
    // An empty hash string means there is no entry to change; new ones are made by addReplacement.
    if (entry.hashes.orva.empty()) return;
    entry.shift = shift;
    setReplacementTextureOperationOrShift(*this, hash, entry);
}

void GPUTextureCache::setReplacementOperation(uint64_t hash, ReplacementOperation operation) {
    std::lock_guard lock(textureMapMutex);
    if (!textureMap.replacementMap.editable) return;
    // The entry is read whole, changed in one field and written back, so its path and shift are
    // kept.
    ReplacementTexture entry = textureMap.replacementMap.database.getReplacement(hash);
    if (entry.hashes.orva.empty()) return;
    entry.operation = operation;
    setReplacementTextureOperationOrShift(*this, hash, entry);
}

void GPUTextureCache::setReplacementDefaultShift(ReplacementShift shift) {
    std::lock_guard lock(textureMapMutex);
    ReplacementMap& map = textureMap.replacementMap;
    if (!map.editable) return;
    map.database.configuration.defaultShift = shift;
    // Only the table is resolved again; the files stay the same. Any entry may depend on the
    // default, so the reload below covers all cached textures instead of one hash.
    if (!map.resolvedPathsByHash.empty()) map.database.resolveShifts(map.resolvedPathsByHash[0]);
    reloadReplacements(false, 0);
}

void GPUTextureCache::setReplacementDefaultOperation(ReplacementOperation operation) {
    std::lock_guard lock(textureMapMutex);
    ReplacementMap& map = textureMap.replacementMap;
    if (!map.editable) return;
    map.database.configuration.defaultOperation = operation;
    // The resolved operations in the table are renewed before the reload, which copies them into
    // the queued paths.
    if (!map.resolvedPathsByHash.empty()) map.database.resolveOperations(map.resolvedPathsByHash[0]);
    reloadReplacements(false, 0);
}

bool GPUTextureCache::saveReplacementDatabase() {
    // Held during the write too, so no edit can change the database halfway through the save.
    std::lock_guard lock(textureMapMutex);
    const ReplacementMap& map = textureMap.replacementMap;
    // Tested before editable, which is false in this case as well: the other order would fail
    // without giving the reason. A zip or a set of several packs has no such reason and just
    // returns false.
    if (!map.readOnlyReason.empty()) {
        fprintf(stderr, "The pack %s is not saved. %s\n",
                map.replacementDirectories.empty() ? "" : map.replacementDirectories[0].path.c_str(),
                map.readOnlyReason.c_str());
        return false;
    }
    if (!map.editable || map.replacementDirectories.empty()) return false;
    // Through the crash-safe writer: the new text is on disk before it
    // replaces the file, and the previous file stays as the ".old" copy.
    return saveReplacementDatabaseFile(map.database, map.replacementDirectories[0].path, &packSaveFailure);
}

}  // namespace Orva
