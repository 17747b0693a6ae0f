// The texture cache of the GPU side: TMEM contents queued by the display
// lists become GPU textures on the "Orva Texture" thread, which copies the
// raw bytes on the copy worker, decodes them to RGBA on the direct worker
// and enters them into the texture map only once that work has finished.
// The same thread applies texture-pack replacements: images it loads at
// once, and those that the "Orva Stream" threads read and decode off it.
#pragma once

#include <kiln/kiln.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "orva_records.h"
#include "orva_render_worker.h"
#include "orva_replacement_map.h"
#include "orva_shader_library.h"
#include "orva_texture_cache.h"
#include "orva_texture_map.h"

namespace Orva {

struct TextureUpload {
    uint64_t hash = 0;
    uint64_t creationFrame = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tlut = 0;
    LoadTile loadTile;
    std::vector<uint8_t> bytesTMEM;
    bool decodeTMEM = false;
};

struct TextureMapAddition {
    uint64_t hash = 0;
    Texture* texture = nullptr;
};

// A replacement to apply to a texture of the map once a pass is published.
struct ReplacementMapAddition {
    uint64_t hash = 0;
    Texture* texture = nullptr;
    ReplacementShift shift = ReplacementShift::None;
    bool referenced = false;
};

// The raw TMEM texture at binding 1, the RGBA output at binding 2.
struct TextureDecodeDescriptorSet : kiln::RenderDescriptorSetBase {
    explicit TextureDecodeDescriptorSet(kiln::RenderDevice* device);
};

// The decode program's push constants.
struct TextureDecodeCB {
    uint32_t Resolution[2];
    uint32_t fmt;
    uint32_t siz;
    uint32_t address;
    uint32_t stride;
    uint32_t tlut;
    uint32_t palette;
};
static_assert(sizeof(TextureDecodeCB) == 32);

class GPUTextureCache : public TextureCache {
public:
    static constexpr uint32_t TMEMBytes = 4096;
    // Number the debug names of the GPU textures of every cache of the
    // process.
    static std::atomic<uint32_t> TMEMGlobalCounter;
    static std::atomic<uint32_t> TextureGlobalCounter;

    // Starts the upload thread. The workers are used by that thread alone
    // while it uploads.
    GPUTextureCache(RenderWorker* directWorker, RenderWorker* copyWorker, uint32_t streamThreadCount,
                    const ShaderLibrary* shaderLibrary);
    ~GPUTextureCache() override;
    GPUTextureCache(const GPUTextureCache&) = delete;
    GPUTextureCache& operator=(const GPUTextureCache&) = delete;

    // A file of one pack to read and decode on a stream thread.
    struct StreamDescription {
        uint32_t directoryIndex = 0;
        std::string relativePath;
        bool preload = false;
    };
    // A decoded file waiting for the upload thread; the texture is owned
    // until the upload thread takes it.
    struct StreamResult {
        Texture* texture = nullptr;
        uint32_t directoryIndex = 0;
        std::string relativePath;
        bool preload = false;
    };

    // One "Orva Stream" thread with its own copy queue and upload buffer.
    class StreamThread {
    public:
        explicit StreamThread(GPUTextureCache* textureCache);
        ~StreamThread();
        StreamThread(const StreamThread&) = delete;
        StreamThread& operator=(const StreamThread&) = delete;

        std::unique_ptr<RenderWorker> worker;
        GPUTextureCache* textureCache;
        std::thread thread;
        std::atomic<bool> running{false};
        std::unique_ptr<kiln::RenderBuffer> uploadBuffer;

    private:
        void loop();
    };

    // Whether a loaded pack replaces the hash.
    bool hasReplacement(uint64_t hash) const override;

    // The replacement pool.
    void setReplacementPoolMaxSize(uint64_t bytes);
    void getReplacementPoolStats(uint64_t& usedBytes, uint64_t& totalBytes, uint64_t& limitBytes) const;

    // Makes one GPU texture per record of a pack's low-mip cache file into
    // `lowMipTextures`, recording its uploads into the begun command list.
    // All or nothing: a bad record leaves the map as it was.
    bool setLowMipCache(kiln::RenderDevice* device, kiln::RenderCommandList* commandList, const uint8_t* bytes,
                        uint64_t byteCount, std::unique_ptr<kiln::RenderBuffer>& uploadBuffer,
                        std::unordered_map<std::string, LowMipCacheTexture>& lowMipTextures, uint64_t& totalBytes);

    // Reads and decodes one replacement file on a worker thread. Null, with
    // one line naming the file and the reason the first time that file is
    // refused, when it can't be read, is larger than the pool could ever
    // hold, can't be decoded, or there is no memory for it: the game's own
    // texture stays. `readMicroseconds`, when given, gets the time the read
    // alone took, decoding left out.
    std::unique_ptr<Texture> loadReplacementFile(uint32_t directoryIndex, const std::string& relativePath,
                                                 std::vector<uint8_t>& bytes, kiln::RenderDevice* device,
                                                 kiln::RenderCommandList* commandList,
                                                 std::unique_ptr<kiln::RenderBuffer>& uploadBuffer,
                                                 uint64_t* readMicroseconds = nullptr);
    void reportRefusedReplacement(uint32_t directoryIndex, const std::string& relativePath, const std::string& reason);

    // Returns once no stream thread holds a request and none is queued;
    // `clearQueue` drops the queued ones first.
    void waitForAllStreamThreads(bool clearQueue);
    void addStreamLoadTime(uint64_t microseconds);
    uint64_t getAverageStreamLoadTime();
    void resetStreamPerformanceCounters();

    // Loading packs: a later pack in the list wins over an earlier one. The
    // files are read and matched without the texture-map mutex; only what
    // was read is installed under it.
    bool loadReplacementDirectories(const std::vector<ReplacementDirectory>& directories);
    bool loadReplacementDirectory(const ReplacementDirectory& directory);
    // The same on a thread of its own, so that the caller (the editor's
    // window) goes on while a large pack is read; false, with nothing
    // started, while an earlier one runs.
    bool loadReplacementDirectoriesInBackground(const std::vector<ReplacementDirectory>& directories);
    // Set while a background load runs; no lock is taken.
    std::optional<PackLoadProgress> packLoadProgress() const;
    // Returns once no background load runs.
    void waitForBackgroundPackLoad();
    void clearReplacementDirectories();
    // Queues every cached texture that has a replacement (only those whose
    // hash under some pack's version is `onlyHash`, when not 0) for the
    // upload thread. The caller holds the texture-map mutex.
    void reloadReplacements(bool clearPending, uint64_t onlyHash);
    // Appends the replacement of one cached texture; the caller holds the
    // texture-map mutex.
    void addResolvedPaths(uint64_t hash, uint32_t width, uint32_t height, uint32_t tlut, const LoadTile& loadTile,
                          const std::vector<uint8_t>& bytesTMEM, bool hasTMEM,
                          std::vector<ReplacementResolvedPath>& out, uint64_t onlyHash = 0);

    // Editing the one loaded folder pack; all refused while it is not
    // editable.
    bool addReplacement(uint64_t hash, const std::string& relativePath, ReplacementShift shift);
    void setReplacementShift(uint64_t hash, ReplacementShift shift);
    void setReplacementOperation(uint64_t hash, ReplacementOperation operation);
    void setReplacementDefaultShift(ReplacementShift shift);
    void setReplacementDefaultOperation(ReplacementOperation operation);
    bool saveReplacementDatabase();
    void removeUnusedEntriesFromDatabase();
    bool useTexture(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex) override;
    bool useTexture(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex, hlslpp::float2& textureScale,
                    hlslpp::float3& textureDimensions, bool& textureReplaced, bool& hasMipmaps, bool& shiftedByHalf);
    // The decoded texture at the index, or the raw TMEM one when the
    // upload was not decoded; null for a free index.
    const kiln::RenderTexture* getTexture(uint32_t index) const override;
    // The texture record at the index (no bound check; null for a free one).
    Texture* getTextureRecord(uint32_t index) const;
    void queueGPUUploadTMEM(uint64_t hash, uint64_t creationFrame, const uint8_t* bytes, int bytesCount, int width,
                            int height, uint32_t tlut, const LoadTile& loadTile, bool decodeTMEM) override;
    void waitForGPUUploads() override;
    bool evict(uint64_t submissionFrame, std::vector<uint64_t>& evictedHashes) override;
    void incrementLock() override;
    void decrementLock() override;

    // Slots of the largest batch so far: upload buffers and decode sets.
    size_t uploadSlotCount() const;

    const ShaderLibrary* shaderLibrary;
    std::vector<TextureUpload> uploadQueue;
    // Replacements for the upload thread to apply, and files the stream
    // threads finished; both under the upload-queue mutex.
    std::vector<ReplacementResolvedPath> pendingResolvedPaths;
    std::vector<StreamResult> streamResults;
    std::vector<std::unique_ptr<kiln::RenderBuffer>> tmemUploadBuffers;
    std::vector<std::unique_ptr<TextureDecodeDescriptorSet>> descriptorSets;
    std::mutex uploadQueueMutex;
    std::condition_variable uploadQueueChanged;
    std::condition_variable uploadQueueFinished;
    std::thread uploadThread;
    std::atomic<bool> uploadThreadRunning{false};
    std::deque<StreamDescription> streamQueue;
    std::mutex streamMutex;
    std::condition_variable streamChanged;
    // Signalled whenever a stream thread goes back to waiting.
    std::condition_variable streamIdle;
    int32_t busyStreamThreads = 0;
    uint32_t streamThreadCount = 0;
    std::vector<std::unique_ptr<StreamThread>> streamThreads;
    std::mutex streamStatsMutex;
    uint64_t streamLoadTimeTotal = 0;
    uint64_t streamLoadCount = 0;
    TextureMap textureMap;
    mutable std::mutex textureMapMutex;
    RenderWorker* directWorker;
    RenderWorker* copyWorker;
    std::unique_ptr<kiln::RenderCommandList> copyCommandList;
    std::unique_ptr<kiln::RenderCommandFence> copyCommandFence;
    std::unique_ptr<kiln::RenderCommandSemaphore> copyCommandSemaphore;
    std::unique_ptr<kiln::RenderPool> uploadPool;
    mutable std::mutex uploadPoolMutex;
    int32_t lockCounter = 0;
    // The pool limit as the worker threads read it (they never take the
    // texture-map mutex); none while the limit is 0.
    std::atomic<uint64_t> replacementDecodeLimit{UINT64_MAX};
    // Files already reported as refused, by pack and path, so that a file
    // asked for every frame is reported once.
    std::mutex refusedReplacementsMutex;
    std::unordered_set<uint64_t> refusedReplacements;
    // What the last load of packs refused (a pack, or the database of one),
    // as standard error had it, for the editor to show; under the
    // texture-map mutex.
    std::vector<std::string> packRefusals;
    // How the last save of the loaded pack's database failed, as standard
    // error had it, for the editor to show; empty once one is written, and
    // when other packs are loaded. Under the texture-map mutex.
    std::string packSaveFailure;
    // The background load of packs; joined before anything else goes.
    std::mutex packLoadThreadMutex;
    std::thread packLoadThread;
    std::atomic<bool> packLoading{false};
    std::atomic<bool> packLoadCancelled{false};
    std::atomic<uint32_t> packsRead{0};
    std::atomic<uint32_t> packCount{0};

private:
    // What loading packs reads before anything of the cache is touched.
    struct PackLoad {
        std::vector<ReplacementDirectory> directories;
        // False when a pack could not be opened: nothing is loaded.
        bool opened = true;
        std::vector<std::unique_ptr<FileSystem>> fileSystems;
        std::vector<ReplacementResolvedPathMap> resolvedPaths;
        std::vector<uint32_t> packHashVersions;
        std::vector<std::unordered_set<std::string>> requestedPaths;
        std::vector<uint32_t> versionsInUse;
        bool editable = false;
        std::string readOnlyReason;
        // The database of the one folder loaded, when it is editable.
        ReplacementDatabase database;
        std::vector<std::string> refusals;
    };
    PackLoad readReplacementDirectories(const std::vector<ReplacementDirectory>& directories);
    bool installReplacementDirectories(PackLoad& load);

    void uploadThreadLoop();
    // Ends the upload thread and waits for it (none running: nothing).
    void stopUploadThread();
    void uploadBatch(const std::vector<TextureUpload>& batch, std::vector<ReplacementResolvedPath>& resolvedPaths,
                     std::vector<StreamResult>& results);
    // Queues a file for the stream threads; the caller holds the
    // texture-map mutex.
    void queueStream(uint32_t directoryIndex, const std::string& relativePath, bool preload);
};

// The step both per-entry setters share: stores the entry, re-settles its
// resolved path in the first pack and queues the hash's textures again. The
// caller holds the texture-map mutex.
void setReplacementTextureOperationOrShift(GPUTextureCache& textureCache, uint64_t hash,
                                           const ReplacementTexture& entry);

}  // namespace Orva
