#include <pthread.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <new>
#include <numeric>
#include <thread>

#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/refusals.h"
#include "mod_context_queue.h"
#include "thread_start/thread_start.h"
#include "zadove/mods.h"

namespace zadove::mods {

namespace fs = std::filesystem;
using nlohmann::json;
using zadove::config::Config;

void ModContext::set_mods_config_path(const fs::path& path) { mods_config_path = path; }

void ModContext::set_mod_config_directory(const fs::path& path) { mod_config_directory = path; }

void ModContext::load_mods_config() {
    std::string latest = get_latest_game_mode_id();
    std::unordered_set<std::string> enabled_ids;
    std::vector<std::string> order_ids;
    bool kept = false;
    // An absent or unreadable file behaves as an empty one.
    parse_mods_config(mods_config_path, latest, enabled_ids, order_ids, &kept);

    std::vector<std::string> to_enable;
    {
        std::lock_guard guard(opened_mods_mutex);
        latest_game_mode_id = latest;
        mods_config_kept = kept;
        if (mods_not_read > 0) {
            stored_mod_order = order_ids;
            stored_enabled_mods = enabled_ids;
        } else {
            stored_mod_order.clear();
            stored_enabled_mods.clear();
        }
        const size_t count = opened_mods.size();
        std::vector<size_t> keys(count);
        std::vector<bool> listed(count, false);
        std::iota(keys.begin(), keys.end(), size_t{0});
        for (size_t p = 0; p < order_ids.size(); ++p) {
            auto found = opened_mods_by_id.find(order_ids[p]);
            if (found != opened_mods_by_id.end()) {
                keys[found->second] = count + p;
                listed[found->second] = true;
            }
        }
        opened_mods_order.resize(count);
        std::iota(opened_mods_order.begin(), opened_mods_order.end(), size_t{0});
        std::sort(opened_mods_order.begin(), opened_mods_order.end(),
                  [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
        rebuild_mod_order_lookup();
        for (size_t i = 0; i < count; ++i) {
            const ModManifest& manifest = opened_mods[i].manifest;
            if (enabled_ids.contains(manifest.mod_id) || (!listed[i] && manifest.enabled_by_default)) {
                to_enable.push_back(manifest.mod_id);
            }
        }
    }
    for (const std::string& id : to_enable) {
        enable_mod(id, true, false);
    }
}

void ModContext::set_latest_game_mode_id(const std::string& mod_game_mode_id) {
    {
        std::lock_guard guard(opened_mods_mutex);
        latest_game_mode_id = mod_game_mode_id;
        // The start's record of the game mode it starts: no choice of the
        // player's is lost with it.
        ask_list_write(false);
    }
    post(ModConfigSetLatestGamemode{});
}

std::string ModContext::get_latest_game_mode_id() {
    std::lock_guard guard(opened_mods_mutex);
    return latest_game_mode_id;
}

void ModContext::set_mod_config_value(size_t mod_index, const std::string& option_id, const ConfigValueVariant& value) {
    if (mod_index >= opened_mods.size()) {
        return;
    }
    std::string mod_id;
    {
        std::lock_guard guard(mod_config_mutex);
        Config& config = opened_mods[mod_index].config;
        config.set_option_value(option_id, value);
        mod_id = opened_mods[mod_index].manifest.mod_id;
        // A file kept as it could not be read is not written.
        if (!config.keeps_its_file()) ask_options_write(mod_id, config.get_config_file_path());
    }
    post(ModConfigQueueSaveMod{std::move(mod_id)});
}

void ModContext::set_mod_config_value(const std::string& mod_id, const std::string& option_id,
                                      const ConfigValueVariant& value) {
    auto found = opened_mods_by_id.find(mod_id);
    if (found != opened_mods_by_id.end()) {
        set_mod_config_value(found->second, option_id, value);
    }
}

ConfigValueVariant ModContext::get_mod_config_value(size_t mod_index, const std::string& option_id) {
    if (mod_index >= opened_mods.size()) {
        return {};
    }
    std::lock_guard guard(mod_config_mutex);
    return opened_mods[mod_index].config.get_option_value(option_id);
}

ConfigValueVariant ModContext::get_mod_config_value(const std::string& mod_id, const std::string& option_id) {
    auto found = opened_mods_by_id.find(mod_id);
    if (found == opened_mods_by_id.end()) {
        return {};
    }
    return get_mod_config_value(found->second, option_id);
}

namespace {

// Adds an item to the batch being gathered; the end item ends the batch.
// A mod's id that finds no memory to be kept is `lost`.
void gather(ModConfigQueueItem& item, std::unordered_set<std::string>& dirty_mods, bool& save_mods_json, bool& end,
            bool& lost) {
    std::visit(
        [&](auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, ModConfigQueueSaveMod>) {
                try {
                    dirty_mods.insert(std::move(payload.mod_id));
                } catch (const std::bad_alloc&) {
                    lost = true;
                }
            } else if constexpr (std::is_same_v<T, ModConfigQueueEnd>) {
                end = true;
            } else {
                save_mods_json = true;
            }
        },
        item);
}

}  // namespace

void ModContext::dirty_mod_configuration_thread_process() {
    pthread_setname_np(pthread_self(), "Mod Config Save");
    SaveQueue& queue = *mod_configuration_queue;
    for (;;) {
        bool end = false;
        auto handle = [&](ModConfigQueueItem& item) {
            gather(item, unwritten_mods, unwritten_mods_json, end, unwritten_lost);
        };
        ModConfigQueueItem item;
        queue.wait_dequeue(item);
        handle(item);
        // Bursts (a slider dragged, several mods toggled) become one write per
        // file once the queue has been quiet for the whole period.
        while (!end && queue.wait_dequeue_timed(item, kConfigSaveQuietPeriod)) {
            handle(item);
        }
        // The end item flushes what the batch gathered, and what no earlier
        // write got to its file: changes made just before exit are kept.
        write_batch(nullptr);
        if (end) {
            queue.ended.signal();
            return;
        }
    }
}

didurarizod::error_handling::WriteReport ModContext::write_queued_here(std::chrono::steady_clock::time_point deadline) {
    bool end = false;
    ModConfigQueueItem item;
    while (mod_configuration_queue->try_dequeue(item)) {
        gather(item, unwritten_mods, unwritten_mods_json, end, unwritten_lost);
    }
    // A write the stop cut short left its file unwritten: it is written
    // again here.
    if (!write_batch(&deadline)) {
        return {didurarizod::error_handling::Written::Unfinished,
                unfinished_text("the program stopped while it was writing it")};
    }
    return write_report();
}

namespace {

// Takes the lock for a write; on the thread's own end (`until` given),
// which a stop may have met holding it, only until then.
bool take(std::unique_lock<std::mutex>& lock, const std::chrono::steady_clock::time_point* until) {
    if (until == nullptr) {
        lock.lock();
        return true;
    }
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= *until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// What a write of the mods' list, or of a mod's options, that failed
// leaves unkept (during the run), and what one that failed or did not
// finish puts at stake at the end; at the end, only of a file that holds a
// change of the player's.
constexpr const char* kListKept =
    "the mods' choices are not kept until a write reaches the file: each change tries again";
constexpr didurarizod::error_handling::Stake kListStake{"The mods' choices made in this run", true};
constexpr const char* kOptionsKept =
    "the mod's options are not kept until a write reaches the file: each change tries again";
constexpr didurarizod::error_handling::Stake kOptionsStake{"The mod's options set in this run", true};
// What a write of the mods' files says where it has no words for its
// failure.
constexpr didurarizod::error_handling::WriterLine kModsLine{.log = "[Mods]", .write = "a write of the mods' files"};
// The key of the mods' list among the files; a mod's is its id, which never
// holds a '/'.
const std::string kListKey = "/";

// The files as the messages name them.
std::string list_file(const fs::path& path) { return "the mod list " + path.string(); }
std::string options_file(const std::string& mod_id, const fs::path& path) {
    return "the options file of the mod " + mod_id + (path.empty() ? "" : ", " + path.string());
}

// A failed write of the file at `key`: what it leaves unkept and puts at
// stake only where the file holds a change of the player's (`chosen`).
std::string failure_text(const std::string& key, didurarizod::error_handling::WriteFailure failure, bool chosen) {
    const bool list = key == kListKey;
    const std::string lost = !chosen
                                 ? ""
                                 : didurarizod::error_handling::at_stake_text(
                                       list ? kListStake : kOptionsStake, didurarizod::error_handling::Written::Failed);
    if (chosen) {
        failure.kept = list ? kListKept : kOptionsKept;
        failure.lost = lost;
    }
    return didurarizod::error_handling::write_failure_text(failure);
}

}  // namespace

std::shared_ptr<const didurarizod::error_handling::NoMemoryWords> ModContext::words_without_memory(
    const std::string& key, const std::string& file) {
    auto words = didurarizod::error_handling::NoMemoryWords::made();
    const didurarizod::error_handling::WriteFailure failure{.file = file, .reason = words.reason};
    words.notice = failure_text(key, failure, false);
    words.users_notice = failure_text(key, failure, true);
    return std::make_shared<const didurarizod::error_handling::NoMemoryWords>(std::move(words));
}

// Each ask makes the words of a lack of memory, on the thread that asks,
// which has memory: the writer's thread may find none to make them.
void ModContext::ask_list_write(bool chosen) {
    // Kept as it could not be read, or no list at all: never written.
    if (mods_config_kept || mods_config_path.empty()) return;
    // The path is set once, at start-up.
    std::string file = list_file(mods_config_path);
    std::shared_ptr<const didurarizod::error_handling::NoMemoryWords> words = words_without_memory(kListKey, file);
    std::lock_guard lock(file_writes_mutex);
    FileWrites& writes = file_writes[kListKey];
    writes.file = std::move(file);
    writes.no_memory_words = std::move(words);
    writes.asked++;
    if (chosen) writes.chosen = writes.asked;
}

void ModContext::ask_options_write(const std::string& mod_id, const fs::path& path) {
    std::string file = options_file(mod_id, path);
    std::shared_ptr<const didurarizod::error_handling::NoMemoryWords> words = words_without_memory(mod_id, file);
    std::lock_guard lock(file_writes_mutex);
    FileWrites& writes = file_writes[mod_id];
    writes.file = std::move(file);
    writes.no_memory_words = std::move(words);
    writes.chosen = ++writes.asked;
}

uint64_t ModContext::writes_asked(const std::string& key) {
    std::lock_guard lock(file_writes_mutex);
    const auto found = file_writes.find(key);
    return found == file_writes.end() ? 0 : found->second.asked;
}

void ModContext::note_write(const std::string& key, const std::string& file, const std::string& failure,
                            uint64_t copied, std::vector<std::string>& told) {
    std::lock_guard lock(file_writes_mutex);
    if (failure.empty()) {
        // Nothing made here: a file nobody asked for has no record.
        const auto found = file_writes.find(key);
        if (found == file_writes.end()) return;
        FileWrites& writes = found->second;
        writes.failure.clear();
        writes.no_memory = false;
        writes.written = std::max(writes.written, copied);
        if (writes.written >= writes.asked) file_writes.erase(found);
        return;
    }
    FileWrites& writes = file_writes[key];
    writes.file = file;
    writes.failure = failure;
    writes.no_memory = false;
    // Each failure told, with what it puts at stake: the start's own record
    // is no choice of the player's. Which get a box, and whose it is to tell
    // (the end's once it has asked for the last write), is the one rule's,
    // in tell_trouble_notice.
    told.push_back(failure_text(key, {.file = file, .reason = failure}, writes.chosen > writes.written));
}

bool ModContext::note_write_without_memory(const std::string* key) {
    // Held, not copied: a copy of the words may find no memory either.
    std::shared_ptr<const std::string> notice;
    bool worded = true;
    {
        std::lock_guard lock(file_writes_mutex);
        const auto note = [&](FileWrites& writes) {
            if (writes.no_memory_words == nullptr) {
                worded = false;
                return;
            }
            writes.failure.clear();
            writes.no_memory = true;
            // Told as note_write tells a failure with words of its own; one
            // notice at most, as a box that no memory is left for is shown
            // one at a time.
            const bool chosen = writes.chosen > writes.written;
            if (notice == nullptr) {
                const didurarizod::error_handling::NoMemoryWords& words = *writes.no_memory_words;
                notice = std::shared_ptr<const std::string>(writes.no_memory_words,
                                                            chosen ? &words.users_notice : &words.notice);
            }
        };
        if (key != nullptr) {
            const auto found = file_writes.find(*key);
            if (found == file_writes.end()) return false;
            note(found->second);
        } else {
            for (auto& [each, writes] : file_writes) {
                if (each != kListKey && writes.written < writes.asked) note(writes);
            }
        }
    }
    if (notice != nullptr) didurarizod::error_handling::tell_trouble_in_words_made_before(notice.get(), kModsLine);
    return worded;
}

void ModContext::fail_without_words() {
    failed_without_words.store(true);
    didurarizod::error_handling::tell_trouble_without_words(kModsLine);
}

// The end asks it on whatever thread ends the program, which may have no
// memory left (the writer's own, that found none): a failure with no memory
// for its words is a report without them, which the end words itself.
didurarizod::error_handling::WriteReport ModContext::write_report() {
    std::lock_guard lock(file_writes_mutex);
    const bool failed =
        failed_without_words.load() || std::any_of(file_writes.begin(), file_writes.end(), [](const auto& file) {
            return !file.second.failure.empty() || file.second.no_memory;
        });
    if (!failed) return {};
    try {
        std::string text;
        for (const auto& [key, writes] : file_writes) {
            if (writes.failure.empty() && !writes.no_memory) continue;
            const std::string& reason = writes.no_memory ? writes.no_memory_words->reason : writes.failure;
            text +=
                (text.empty() ? "" : "\n\n") + failure_text(key, {.file = writes.file, .reason = reason, .last = true},
                                                            writes.chosen > writes.written);
        }
        if (text.empty()) {
            text = didurarizod::error_handling::write_failure_text(
                {.file = last_write_files(), .reason = thread_start::lack_of_memory_text(), .last = true});
        }
        return {didurarizod::error_handling::Written::Failed, std::move(text)};
    } catch (const std::bad_alloc&) {
        return {didurarizod::error_handling::Written::Failed, {}};
    }
}

std::string ModContext::unfinished_text(const char* stopped) {
    const auto unfinished = [stopped](const std::string& file, std::string_view at_stake) {
        return stopped == nullptr ? didurarizod::error_handling::unfinished_write_text(file, at_stake)
                                  : didurarizod::error_handling::unfinished_write_text(file, at_stake, stopped);
    };
    std::lock_guard lock(file_writes_mutex);
    std::string text;
    // Asked by the end at each of its looks: where no memory is left for the
    // words, none, which the end words itself.
    try {
        for (const auto& [key, writes] : file_writes) {
            if (writes.written >= writes.asked) continue;
            const std::string at_stake =
                writes.chosen <= writes.written
                    ? ""
                    : didurarizod::error_handling::at_stake_text(key == kListKey ? kListStake : kOptionsStake,
                                                                 didurarizod::error_handling::Written::Unfinished);
            text += (text.empty() ? "" : "\n\n") + unfinished(writes.file, at_stake);
        }
        // Every write asked for is on disk, and the thread still did not answer.
        return text.empty() ? unfinished(last_write_files(), "") : text;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// Asked by the end, which guards the call: one that finds no memory for the
// names (it throws) holds nothing up, and the end names them in words of
// its own.
std::string ModContext::files_on_their_way() {
    std::vector<std::string> files;
    {
        std::lock_guard lock(file_writes_mutex);
        for (const auto& [key, writes] : file_writes) {
            if (writes.written < writes.asked) files.push_back(writes.file);
        }
    }
    return files.empty() ? last_write_files() : didurarizod::error_handling::listed_text(files);
}

// Allocates nothing: the end may ask it with no memory left.
bool ModContext::several_on_their_way() {
    std::lock_guard lock(file_writes_mutex);
    const auto on_their_way = std::count_if(file_writes.begin(), file_writes.end(),
                                            [](const auto& file) { return file.second.written < file.second.asked; });
    // None: last_write_files' words, the list and the mods' configurations.
    return on_their_way > 1 || (on_their_way == 0 && !mods_config_path.empty());
}

bool ModContext::write_batch(const std::chrono::steady_clock::time_point* until) {
    // After a crash what the batch gathered stays unwritten, the files as
    // they were; the end's own write, asked before the crash, goes on.
    if (didurarizod::error_handling::refused_after_a_crash(didurarizod::error_handling::Refused::ModsWrite)) {
        return true;
    }
    // Nothing here may end the process: a string that is not valid UTF-8, a
    // full disk or a failed allocation is a failed write, the old files stay
    // as they were, and the file stays unwritten for the next write. A
    // failed allocation in what is told leaves it to the next write too, and
    // is said in words that need none.
    try {
        const bool taken = write_unwritten(until);
        if (taken && unwritten_mods.empty() && !unwritten_mods_json && !unwritten_lost) {
            failed_without_words.store(false);
        }
        return taken;
    } catch (...) {
        fail_without_words();
        return true;
    }
}

bool ModContext::write_unwritten(const std::chrono::steady_clock::time_point* until) {
    std::vector<std::string> told;
    if (unwritten_lost) {
        try {
            std::lock_guard lock(file_writes_mutex);
            for (const auto& [key, writes] : file_writes) {
                if (key != kListKey && writes.written < writes.asked) unwritten_mods.insert(key);
            }
            unwritten_lost = false;
        } catch (const std::bad_alloc&) {
            // Nothing can be written that is not known: each such file
            // failed for lack of memory.
            if (!note_write_without_memory(nullptr)) fail_without_words();
        }
    }
    // A write that finds no memory is told in the words made at its ask,
    // never in words made here, where there may be none to make them.
    for (auto it = unwritten_mods.begin(); it != unwritten_mods.end();) {
        // Not a copy, which may find no memory: the set changes only below.
        const std::string& id = *it;
        fs::path path;
        json document;
        const config::ReleasedJson released(document);
        std::string why;
        bool written = false;
        bool no_memory = false;
        // Counted before the copy: the copy holds every change counted.
        const uint64_t copied = writes_asked(id);
        try {
            {
                // A copy, not a pointer: a rescan may free the mods while we
                // write.
                std::unique_lock data_guard(opened_mods_mutex, std::defer_lock);
                if (!take(data_guard, until)) return false;
                auto found = opened_mods_by_id.find(id);
                if (found != opened_mods_by_id.end()) {
                    std::unique_lock config_guard(mod_config_mutex, std::defer_lock);
                    if (!take(config_guard, until)) return false;
                    const Config& config = opened_mods[found->second].config;
                    if (!config.keeps_its_file()) {
                        path = config.get_config_file_path();
                        document = config.get_json_config();
                    }
                }
            }
            // A mod gone since, or whose file is kept: nothing to write.
            if (path.empty()) {
                note_write(id, {}, {}, copied, told);
                it = unwritten_mods.erase(it);
                continue;
            }
            written = write_json_file(path, document, config::kMaxConfigFileSize, safe_file::UserFile::ModConfiguration,
                                      &why);
        } catch (const std::bad_alloc&) {
            no_memory = true;
        } catch (...) {
            why = didurarizod::error_handling::thrown_text(std::current_exception());
        }
        if (no_memory) {
            if (!note_write_without_memory(&id)) fail_without_words();
            ++it;
            continue;
        }
        note_write(id, options_file(id, path), written ? std::string() : why, copied, told);
        it = written ? unwritten_mods.erase(it) : std::next(it);
    }
    if (unwritten_mods_json) {
        std::unordered_set<std::string> enabled;
        std::vector<std::string> order;
        std::string latest;
        fs::path path;
        std::string why;
        bool written = false;
        bool no_memory = false;
        const uint64_t copied = writes_asked(kListKey);
        try {
            {
                std::unique_lock data_guard(opened_mods_mutex, std::defer_lock);
                if (!take(data_guard, until)) return false;
                if (!mods_config_kept && !mods_config_path.empty()) {
                    enabled = enabled_mods;
                    order.reserve(opened_mods_order.size());
                    for (size_t handle : opened_mods_order) {
                        order.push_back(opened_mods[handle].manifest.mod_id);
                    }
                    if (!stored_mod_order.empty() || !stored_enabled_mods.empty()) {
                        // Mods this scan could not read keep their place
                        // and their choice for a scan that can.
                        std::unordered_set<std::string> opened_ids;
                        for (const auto& [id, index] : opened_mods_by_id) {
                            opened_ids.insert(id);
                        }
                        order = keep_unread_mods_in_order(order, stored_mod_order, opened_ids);
                        for (const std::string& id : stored_enabled_mods) {
                            if (!opened_ids.contains(id)) {
                                enabled.insert(id);
                            }
                        }
                    }
                    latest = latest_game_mode_id;
                    path = mods_config_path;
                }
            }
            if (!path.empty()) written = save_mods_config(path, latest, enabled, order, &why);
        } catch (const std::bad_alloc&) {
            no_memory = true;
        } catch (...) {
            why = didurarizod::error_handling::thrown_text(std::current_exception());
        }
        // Kept as it could not be read, or no list at all: nothing to write.
        const bool nothing = path.empty() && why.empty() && !no_memory;
        if (no_memory) {
            if (!note_write_without_memory(&kListKey)) fail_without_words();
        } else {
            // The path is set once, at start-up.
            note_write(kListKey, list_file(mods_config_path), written || nothing ? std::string() : why, copied, told);
            if (written || nothing) unwritten_mods_json = false;
        }
    }
    if (!told.empty()) {
        std::string text;
        for (const std::string& line : told) text += (text.empty() ? "" : "\n\n") + line;
        didurarizod::error_handling::tell_trouble_in_best_words(&text, nullptr, kModsLine);
    }
    return true;
}

}  // namespace zadove::mods
