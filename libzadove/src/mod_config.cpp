#include <pthread.h>

#include <algorithm>
#include <numeric>

#include "mod_context_queue.h"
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
        opened_mods[mod_index].config.set_option_value(option_id, value);
        mod_id = opened_mods[mod_index].manifest.mod_id;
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
void gather(ModConfigQueueItem& item, std::unordered_set<std::string>& dirty_mods, bool& save_mods_json, bool& end) {
    std::visit(
        [&](auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, ModConfigQueueSaveMod>) {
                dirty_mods.insert(std::move(payload.mod_id));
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
        std::unordered_set<std::string> dirty_mods;
        bool save_mods_json = false;
        bool end = false;
        auto handle = [&](ModConfigQueueItem& item) { gather(item, dirty_mods, save_mods_json, end); };
        ModConfigQueueItem item;
        queue.wait_dequeue(item);
        handle(item);
        // Bursts (a slider dragged, several mods toggled) become one write per
        // file once the queue has been quiet for the whole period.
        while (!end && queue.wait_dequeue_timed(item, kConfigSaveQuietPeriod)) {
            handle(item);
        }
        // The end item flushes what the batch gathered: changes made just
        // before exit are kept.
        writing_batch.store(true);
        write_batch(dirty_mods, save_mods_json);
        writing_batch.store(false);
        if (end) {
            queue.ended.signal();
            return;
        }
    }
}

void ModContext::write_queued_on_own_thread() {
    // Stopped in the middle of a write, the thread may hold the locks the
    // write takes: that write is the one left unfinished.
    if (writing_batch.load()) return;
    std::unordered_set<std::string> dirty_mods;
    bool save_mods_json = false;
    bool end = false;
    ModConfigQueueItem item;
    while (mod_configuration_queue->try_dequeue(item)) gather(item, dirty_mods, save_mods_json, end);
    write_batch(dirty_mods, save_mods_json);
}

void ModContext::write_batch(std::unordered_set<std::string>& dirty_mods, bool& save_mods_json) {
    // Nothing here may end the process: a string that is not valid UTF-8, a
    // full disk or a failed allocation is a failed write, and the old files
    // stay as they were.
    try {
        struct PendingFile {
            fs::path path;
            json document;
        };
        std::vector<PendingFile> files;
        // The documents go without allocating, also while a failed
        // allocation below unwinds past them.
        struct ReleasedFiles {
            std::vector<PendingFile>& files;
            ~ReleasedFiles() {
                for (PendingFile& file : files) config::release_json(file.document);
            }
        } const released{files};
        if (!dirty_mods.empty()) {
            // Copies, not pointers: a rescan may free the mods while we write.
            std::lock_guard data_guard(opened_mods_mutex);
            for (const std::string& id : dirty_mods) {
                auto found = opened_mods_by_id.find(id);
                if (found == opened_mods_by_id.end()) {
                    continue;
                }
                std::lock_guard config_guard(mod_config_mutex);
                const Config& config = opened_mods[found->second].config;
                if (config.keeps_its_file()) {
                    continue;
                }
                files.push_back(PendingFile{config.get_config_file_path(), config.get_json_config()});
            }
        }
        dirty_mods.clear();
        for (const PendingFile& file : files) {
            Config::write_config_json(file.path, file.document);
        }
        if (save_mods_json) {
            save_mods_json = false;
            std::unordered_set<std::string> enabled;
            std::vector<std::string> order;
            std::string latest;
            fs::path path;
            {
                std::lock_guard data_guard(opened_mods_mutex);
                if (!mods_config_kept) {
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
            if (!path.empty()) {
                save_mods_config(path, latest, enabled, order);
            }
        }
    } catch (...) {
    }
}

}  // namespace zadove::mods
