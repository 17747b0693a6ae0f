// The save image, its file and the saving thread. Console code changes the
// image in memory; the saving thread writes it out once the game has been
// quiet for a moment, so a burst of EEPROM writes costs one file write.
#include "zadove/saves.h"

#include "safe_file/safe_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "didurarizod/console_clock.h"
#include "didurarizod/end.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/monotonic_sync.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/refusals.h"
#include "didurarizod/write_behind.h"
#include "thread_start/thread_start.h"
#include "zadove/stored_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveFolder = "saves";
constexpr auto kQuietPeriod = std::chrono::milliseconds(10);
// Writes in a row after which the file is written even if the game never
// pauses.
constexpr int kMaxWritesPerPass = 129;
constexpr const char* kSaveFolderHint =
    " Check your file permissions and whether the save folder has been moved to Dropbox or similar, as this can "
    "cause issues.";

struct SaveContext {
    std::vector<uint8_t> save_buffer;
    std::thread saving_thread;
    fs::path save_file_path;
    didurarizod::sync::MonotonicSemaphore write_semaphore;
    didurarizod::sync::MonotonicSemaphore swap_file_pending_semaphore;
    didurarizod::sync::MonotonicSemaphore swap_file_ready_semaphore;
    // Set while a flush or a file swap waits: the quiet period ends at once,
    // so a burst of writes (or a stopped console clock) cannot hold it off.
    std::atomic<bool> handshake_requested{false};
    // Set by the join: the thread's last count on the write semaphore was
    // the join's wake-up, not a write.
    std::atomic<bool> stop_requested{false};
    // Changes to the image so far, and how many of them are on disk: what
    // the thread's last look decides on, since a count taken by its wait may
    // have been a write's and not the join's. Only a write that reached the
    // file moves `saved`, so a write cut short (a stop in its middle) leaves
    // its changes to be written again.
    std::atomic<uint64_t> changes{0};
    std::atomic<uint64_t> saved{0};
    bool unsaved() const { return changes.load() != saved.load(); }
    // The current file is there but could not be read: it is not written.
    std::atomic<bool> keep_file{false};
    // Set by the end before the process ends: what is written from then
    // on, and a write under way then, is the run's last write, and a
    // progress it loses is lost for good.
    std::atomic<bool> leaving{false};
    // Why the last write failed, for the end to tell; empty while none did.
    std::string last_failure;
    // The last write failed for lack of memory, with no memory to say it:
    // its words are no_memory's.
    bool last_failure_no_memory = false;
    std::mutex last_failure_mutex;
    // A lack of memory in the words of a failed write of the current file
    // (its notice, and its last write's words), made when its path was set,
    // for a write that finds no memory to make them (under path_mutex).
    std::shared_ptr<const didurarizod::error_handling::NoMemoryWords> no_memory;
    std::mutex save_buffer_mutex;
    std::mutex path_mutex;
};

SaveContext& save_context() {
    // Never destroyed: the thread may still be writing when the process
    // ends, and it must not find its record gone.
    static SaveContext* context = new SaveContext;
    return *context;
}

// A process that ends through exit() while the thread runs (a host that
// returns from main with the game still up) writes what the game saved,
// within the end's bound, as the end does.
struct WrittenAtExit {
    ~WrittenAtExit() {
        SaveContext& ctx = save_context();
        if (!ctx.saving_thread.joinable() || ctx.saving_thread.get_id() == std::this_thread::get_id()) return;
        if (didurarizod::flush_saving(didurarizod::error_handling::kEndWriteLimit)) {
            didurarizod::join_saving_thread();
        }
    }
} written_at_exit;

bool in_bounds(uint32_t offset, uint32_t count, size_t size) { return static_cast<uint64_t>(offset) + count <= size; }

bool refuse(const char* what, uint32_t offset, uint32_t count, size_t size) {
    std::fprintf(stderr, "[WARN] Save %s of %u bytes at offset 0x%X is outside the %zu-byte save image; refused\n",
                 what, count, offset, size);
    return false;
}

// The one rule of a change to the image: under the buffer's lock a change
// in bounds is made and counted, so that a write's copy and its count agree;
// the saving thread is woken once the lock is let go.
template <class Change>
bool change_image(const char* what, uint32_t offset, uint32_t count, Change&& change) {
    SaveContext& ctx = save_context();
    {
        std::lock_guard lock(ctx.save_buffer_mutex);
        if (!in_bounds(offset, count, ctx.save_buffer.size())) {
            return refuse(what, offset, count, ctx.save_buffer.size());
        }
        change(ctx.save_buffer.data() + offset);
        ctx.changes.fetch_add(1);
    }
    ctx.write_semaphore.signal();
    return true;
}

fs::path current_save_path() {
    std::lock_guard lock(save_context().path_mutex);
    return save_context().save_file_path;
}

// The save as the messages name it.
std::string save_file(const fs::path& path) { return "the save file " + path.string(); }

// What a save that did not reach the file puts at stake.
constexpr didurarizod::error_handling::Stake kProgress{"The progress of this run", false, "save"};

// A failed write of the save, with what it leaves unkept and loses, and
// where the saves are.
std::string save_failure_text(didurarizod::error_handling::WriteFailure failure) {
    const std::string lost =
        didurarizod::error_handling::at_stake_text(kProgress, didurarizod::error_handling::Written::Failed);
    failure.kept = "what it saves is not kept until a save reaches the file: each save tries again";
    failure.lost = lost;
    return didurarizod::error_handling::write_failure_text(failure) + kSaveFolderHint;
}

std::shared_ptr<const didurarizod::error_handling::NoMemoryWords> no_memory_words() {
    std::lock_guard lock(save_context().path_mutex);
    return save_context().no_memory;
}

// A write of the save that failed: `reason` says why, or none, where there
// was no memory to say it (the words made beforehand say a lack of memory).
// The save stays unsaved: the next pass, or the thread's last look, tries
// again.
bool save_write_failed(const fs::path* path, const std::string* reason, bool last) {
    SaveContext& ctx = save_context();
    std::string notice;
    std::string last_text;
    const bool last_write = last || ctx.leaving.load();
    const bool the_ends = last_write || didurarizod::error_handling::end_tells_write_failures();
    bool worded = path != nullptr && reason != nullptr;
    if (worded) {
        try {
            if (the_ends) {
                last_text = save_failure_text({.file = save_file(*path), .reason = *reason, .last = true});
            } else {
                notice = save_failure_text({.file = save_file(*path), .reason = *reason});
            }
        } catch (...) {
            worded = false;
        }
    }
    const std::shared_ptr<const didurarizod::error_handling::NoMemoryWords> no_memory =
        worded ? nullptr : no_memory_words();
    if (the_ends) {
        // The run's last write, or one once the end has asked its writers
        // (one under way then too, the saves' own begun or not): kept for
        // the end to tell in its one box, or for the flush that asked.
        std::lock_guard lock(ctx.last_failure_mutex);
        ctx.last_failure = std::move(last_text);
        ctx.last_failure_no_memory = !worded;
    }
    // Every failure is told: the same fact again on standard error alone, a
    // new cause in a box of its own (the one rule's, in tell_trouble_notice).
    // The last write's words are the end's (last_text, kept above), its
    // notice none: no game goes on after it. Where it is not the end's to
    // tell (joined, or flushed, with no end to come), the status says it.
    didurarizod::error_handling::tell_trouble_in_best_words(worded || last_write ? &notice : nullptr,
                                                            no_memory == nullptr ? nullptr : &no_memory->notice,
                                                            {.log = "[saves]", .write = "a save"});
    return false;
}

// Writes the image to the current file; `last`: nothing is written after
// it in this process. Nothing here ends the process: a lack of memory (for
// the copies, in the write, in its words) is a save that failed.
bool write_save_file(bool last) {
    SaveContext& ctx = save_context();
    // The save that could not be read is still the user's: this run's
    // game never replaces it (the reading said so, and told the user).
    if (ctx.keep_file.load()) return false;
    // Nor does the image of a game that went on after a crash, which may be
    // what was damaged: the save from before it stays, and so does its
    // backup. The end's last write asked before the crash may finish.
    if (didurarizod::error_handling::refused_after_a_crash(didurarizod::error_handling::Refused::SaveWrite)) {
        return false;
    }
    try {
        const fs::path path = current_save_path();
        try {
            std::vector<uint8_t> image;
            uint64_t copied = 0;
            {
                std::lock_guard lock(ctx.save_buffer_mutex);
                copied = ctx.changes.load();
                image = ctx.save_buffer;
            }
            // A save image keeps its size, so a main file shorter or longer
            // than the new one was cut by a crash and must not become the
            // backup.
            safe_file::Options options;
            options.is_sound = [size = image.size()](const fs::path& current) {
                std::error_code ec;
                return fs::file_size(current, ec) == size && !ec;
            };
            // Names of this writer's own, for the file and its backup: a
            // second program on the same data folder never removes the
            // temporary file of this one under it.
            options.temp_name = safe_file::Options::TempName::Unique;
            // A save that could not be put in place stays beside the file
            // until the next write (which clears it away with any other
            // writer's leftovers), for a user who has to give up on the
            // folder.
            options.keep_whole_temp = true;
            if (safe_file::write(path, image, options)) {
                ctx.saved.store(copied);
                std::lock_guard lock(ctx.last_failure_mutex);
                ctx.last_failure.clear();
                ctx.last_failure_no_memory = false;
                return true;
            }
            const std::string reason = safe_file::why_write_failed(errno);
            return save_write_failed(&path, &reason, last);
        } catch (const std::bad_alloc&) {
            const std::string reason = thread_start::lack_of_memory_text();
            return save_write_failed(&path, &reason, last);
        }
    } catch (const std::bad_alloc&) {
        // Not even the words of a lack of memory could be made: those made
        // beforehand say it. Any other exception is a stop, as it was.
        return save_write_failed(nullptr, nullptr, last);
    }
}

void saving_thread_func() {
    pthread_setname_np(pthread_self(), "Save Writer");
    SaveContext& ctx = save_context();
    while (!ctx.stop_requested.load()) {
        // Asleep until a write, a handshake or the join: a pass polls its
        // quiet period, which a paused game would pay for a hundred times
        // a second. The count taken goes back for the pass to see.
        ctx.write_semaphore.wait();
        if (ctx.stop_requested.load()) break;
        ctx.write_semaphore.signal();
        zadove::saving_thread_pass();
    }
    // Writes that arrived after the last pass still reach the file; the
    // counts left go, so the next game's thread starts from none.
    ctx.write_semaphore.try_wait_all();
    if (ctx.unsaved()) write_save_file(true);
}

}  // namespace

namespace zadove {

size_t get_save_size(SaveType type) {
    switch (type) {
        case SaveType::Eeprom4k:
            return 0x200;
        case SaveType::Eeprom16k:
            return 0x800;
        case SaveType::Sram:
            return 0x8000;
        case SaveType::Flashram:
        case SaveType::Any:
            return 0x20000;
        default:
            return 0;
    }
}

bool save_write(uint8_t* rdram, gpr rdram_address, uint32_t offset, uint32_t count) {
    return change_image("write", offset, count, [&](uint8_t* at) {
        for (uint32_t i = 0; i < count; i++) at[i] = rd<uint8_t>(rdram, static_cast<uint32_t>(rdram_address + i));
    });
}

bool save_write_ptr(const void* in, uint32_t offset, uint32_t count) {
    return change_image("write", offset, count, [&](uint8_t* at) {
        if (count != 0) std::memcpy(at, in, count);
    });
}

bool save_read(uint8_t* rdram, gpr rdram_address, uint32_t offset, uint32_t count) {
    SaveContext& ctx = save_context();
    std::lock_guard lock(ctx.save_buffer_mutex);
    if (!in_bounds(offset, count, ctx.save_buffer.size())) {
        return refuse("read", offset, count, ctx.save_buffer.size());
    }
    for (uint32_t i = 0; i < count; i++) {
        wr<uint8_t>(rdram, static_cast<uint32_t>(rdram_address + i), ctx.save_buffer[offset + i]);
    }
    return true;
}

bool save_clear(uint32_t offset, uint32_t count, uint8_t value) {
    return change_image("clear", offset, count, [&](uint8_t* at) {
        if (count != 0) std::memset(at, value, count);
    });
}

void set_save_file_path(const std::u8string& subfolder, const std::u8string& name) {
    fs::path path = get_config_path() / kSaveFolder;
    if (!subfolder.empty()) path /= subfolder;
    path /= name + u8".bin";
    auto made = didurarizod::error_handling::NoMemoryWords::made();
    made.notice = save_failure_text({.file = save_file(path), .reason = made.reason});
    made.last = save_failure_text({.file = save_file(path), .reason = made.reason, .last = true});
    auto words = std::make_shared<const didurarizod::error_handling::NoMemoryWords>(std::move(made));
    std::lock_guard lock(save_context().path_mutex);
    save_context().save_file_path = std::move(path);
    save_context().no_memory = std::move(words);
}

void read_save_file() {
    SaveContext& ctx = save_context();
    fs::path path = current_save_path();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);

    std::vector<uint8_t>& buffer = ctx.save_buffer;
    size_t loaded = 0;
    // Every save read is taken whole: a short one is a save of fewer bytes.
    const StoredRead stored = read_stored_file(
        path, kMaxSaveFileSize, safe_file::UserFile::Save, "[saves]", "the game starts from a blank save",
        [&](std::string& bytes, safe_file::ReadOutcome&) {
            loaded = std::min(bytes.size(), buffer.size());
            if (loaded != 0) std::memcpy(buffer.data(), bytes.data(), loaded);
        },
        KeptTold::ByCaller);
    ctx.keep_file.store(stored.keep_file);
    // A short (or missing) file must not leave bytes of a previous save
    // behind: the rest reads as blank EEPROM.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(loaded), buffer.end(), 0);
    ctx.saved.store(ctx.changes.load());
    if (stored.keep_file) {
        // Standard error alone goes unseen by a player started from a
        // desktop: the run would be played through and its progress lost.
        // The box is the one telling of the kept file, on standard error too.
        didurarizod::error_handling::mark_run_failed();
        const std::string text = "The save file " + stored.kept.string() + " " + stored.kept_why +
                                 ". The progress of this run is not kept: nothing the game saves is written until "
                                 "the program is started again with a save it can read. The game starts from " +
                                 (stored.from_backup ? "its backup." : "a blank save.");
        didurarizod::error_handling::message_box(text.c_str());
    }
}

void init_save_image() {
    set_save_file_path(u8"", current_game_id());
    save_context().save_buffer.resize(get_save_size(get_save_type()), 0);
    read_save_file();
}

bool saving_thread_pass() {
    SaveContext& ctx = save_context();
    bool updated = false;
    int remaining = kMaxWritesPerPass;
    // Quiet in console time (a stepped clock in tests); a monotonic wait, so
    // setting the wall clock never stretches it.
    while (ctx.write_semaphore.wait_until(didurarizod::ConsoleClock::now() + kQuietPeriod)) {
        updated = true;
        if (ctx.handshake_requested.load() || --remaining == 0) break;
    }
    // A handshake's own count is no write: under one only what is unsaved
    // is written, so an end with nothing new to save writes nothing.
    if (updated && ctx.handshake_requested.load() && !ctx.unsaved()) updated = false;
    if (updated) write_save_file(false);
    if (ctx.swap_file_pending_semaphore.try_wait()) {
        // Writes that came in after the quiet period ended belong to the old
        // file too: flush them before the caller switches files.
        ctx.write_semaphore.try_wait_all();
        if (ctx.unsaved()) {
            write_save_file(false);
            updated = true;
        }
        ctx.handshake_requested.store(false);
        ctx.swap_file_ready_semaphore.signal();
    }
    return updated;
}

}  // namespace zadove

namespace {

// Asks the saving thread for the file-swap handshake; the extra count on the
// write semaphore wakes it out of a quiet period that is still running.
void request_handshake(SaveContext& ctx) {
    ctx.handshake_requested.store(true);
    ctx.swap_file_pending_semaphore.signal();
    ctx.write_semaphore.signal();
}

}  // namespace

namespace didurarizod {

namespace {

bool on_saving_thread(const SaveContext& ctx) { return ctx.saving_thread.get_id() == std::this_thread::get_id(); }

// The end's writer: what the game saved goes to the file, and the end is
// told what could not.
void begin_last_write() {
    SaveContext& ctx = save_context();
    if (!ctx.saving_thread.joinable()) return;
    ctx.leaving.store(true);
    // The file-swap handshake writes every pending change before answering.
    if (!on_saving_thread(ctx)) request_handshake(ctx);
}

std::string last_write_file() { return save_file(current_save_path()); }

error_handling::WriteReport finish_last_write(std::chrono::steady_clock::time_point deadline) {
    using error_handling::Written;
    SaveContext& ctx = save_context();
    if (!ctx.saving_thread.joinable()) return {};
    // The end met on the saving thread itself (a stop in its write), or the
    // thread no longer writes (it came to the end): nobody would answer the
    // handshake, so it writes here, and again what a write cut short had
    // not yet put on disk.
    if (on_saving_thread(ctx) || !error_handling::writer_thread_writes(ctx.saving_thread.get_id())) {
        ctx.write_semaphore.try_wait_all();
        if (ctx.unsaved()) write_save_file(true);
    } else if (!ctx.swap_file_ready_semaphore.wait_until(deadline)) {
        return error_handling::write_report(Written::Unfinished, last_write_file(), {}, kProgress);
    }
    std::lock_guard lock(ctx.last_failure_mutex);
    if (ctx.last_failure_no_memory) {
        const auto no_memory = no_memory_words();
        return {Written::Failed, no_memory != nullptr ? no_memory->last : "The save could not be written: no memory."};
    }
    if (ctx.last_failure.empty()) return {};
    return {Written::Failed, ctx.last_failure};
}

}  // namespace

void init_saving(uint8_t* /*rdram*/) {
    SaveContext& ctx = save_context();
    zadove::init_save_image();
    if (!ctx.saving_thread.joinable()) {
        ctx.stop_requested.store(false);
        // A new run's thread: its last write is still to come.
        ctx.leaving.store(false);
        {
            std::lock_guard lock(ctx.last_failure_mutex);
            ctx.last_failure.clear();
            ctx.last_failure_no_memory = false;
        }
        ctx.saving_thread = program_threads::start_thread("saving", saving_thread_func);
        static error_handling::end_writer_handle saves_writer;
        error_handling::add_end_writer(saves_writer, {.begin = begin_last_write,
                                                      .finish = finish_last_write,
                                                      .writing = last_write_file,
                                                      .thread = [] { return save_context().saving_thread.get_id(); }});
    }
}

void change_save_file(const std::u8string& subfolder, const std::u8string& name) {
    SaveContext& ctx = save_context();
    if (ctx.saving_thread.joinable()) {
        request_handshake(ctx);
        ctx.swap_file_ready_semaphore.wait();
    }
    zadove::set_save_file_path(subfolder, name);
    zadove::read_save_file();
}

std::filesystem::path get_save_file_path() { return current_save_path(); }

bool flush_saving(std::chrono::milliseconds max_wait) {
    begin_last_write();
    return finish_last_write(std::chrono::steady_clock::now() + max_wait).written == error_handling::Written::Done;
}

void join_saving_thread() {
    SaveContext& ctx = save_context();
    if (!ctx.saving_thread.joinable()) return;
    ctx.stop_requested.store(true);
    ctx.write_semaphore.signal();
    ctx.saving_thread.join();
}

}  // namespace didurarizod

namespace {

[[noreturn]] void eeprom_forbidden(const char* entry_point, int line) {
    // Room for the source's whole path, however deep the tree was built.
    char what[PATH_MAX + 128];
    std::snprintf(what, sizeof what, "Attempted to use EEPROM saving with other save type (%s, %s:%d)", entry_point,
                  __FILE__, line);
    didurarizod::error_handling::stop(what);
}

constexpr uint32_t kEepromBlockSize = 8;

uint32_t eeprom_offset(zadove_context* ctx) { return static_cast<uint8_t>(ctx->r5) * kEepromBlockSize; }

// The console library answers an out-of-range block with -1 as well.
gpr eeprom_result(bool ok) { return ok ? 0 : static_cast<gpr>(-1); }

}  // namespace

extern "C" void osEepromProbe_zadove(uint8_t*, zadove_context* ctx) {
    switch (zadove::get_save_type()) {
        case zadove::SaveType::Eeprom16k:
        case zadove::SaveType::Any:
            ctx->r2 = 2;
            break;
        case zadove::SaveType::Eeprom4k:
            ctx->r2 = 1;
            break;
        default:
            ctx->r2 = 0;
            break;
    }
}

extern "C" void osEepromWrite_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (!zadove::eeprom_allowed()) eeprom_forbidden(__func__, __LINE__);
    ctx->r2 = eeprom_result(zadove::save_write(rdram, ctx->r6, eeprom_offset(ctx), kEepromBlockSize));
}

extern "C" void osEepromLongWrite_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (!zadove::eeprom_allowed()) eeprom_forbidden(__func__, __LINE__);
    ctx->r2 = eeprom_result(zadove::save_write(rdram, ctx->r6, eeprom_offset(ctx), static_cast<uint32_t>(ctx->r7)));
}

extern "C" void osEepromRead_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (!zadove::eeprom_allowed()) eeprom_forbidden(__func__, __LINE__);
    ctx->r2 = eeprom_result(zadove::save_read(rdram, ctx->r6, eeprom_offset(ctx), kEepromBlockSize));
}

extern "C" void osEepromLongRead_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (!zadove::eeprom_allowed()) eeprom_forbidden(__func__, __LINE__);
    ctx->r2 = eeprom_result(zadove::save_read(rdram, ctx->r6, eeprom_offset(ctx), static_cast<uint32_t>(ctx->r7)));
}
