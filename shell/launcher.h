// The settings record, "settings.ini", its environment overrides and the
// window icon.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "didurarizod/write_behind.h"
#include "input.h"

struct SDL_Window;
struct SDL_Surface;

struct TavikSettings {
    int32_t resolution = 1;  // 0 native, 1 fit window, 2 multiplier
    double multiplier = 4.0;
    int32_t ssaa = 1;
    int32_t msaa = 0;
    int32_t upscale2d = 1;  // 0 original, 1 scaled only, 2 all
    int32_t filter = 2;     // 0 nearest, 1 linear, 2 pixel scaling
    float crt = 0.0f;
    int32_t crop = 2;
    bool borderless_window = false;
    bool fullscreen = false;
    float volume = 1.0f;
    bool muted = false;
    InputBindings bindings;
    std::string controller;
    std::set<std::string> reverse_ab;
};

// Reads "settings.ini" text into `s`: the bindings and reversed-button list
// start from their defaults, unknown keys and malformed lines are skipped.
void settings_read(std::istream& in, TavikSettings& s);
// A settings file larger than this is not read, and no text larger than
// this is written (the file holds a few KB).
inline constexpr uint64_t kMaxSettingsFileSize = 1u << 20;
// settings_read of the file; a missing file gives the defaults. Something
// other than a file under the name, or a file over kMaxSettingsFileSize
// (moved aside to its name with ".unreadable"), gives the defaults with a
// message naming it. False when a file is there that could not be read (and
// was not moved aside): it must not be written over in this run.
bool settings_load(const std::filesystem::path& path, TavikSettings& s);
// The TAVIK_* environment variables over the values read.
void settings_apply_env(TavikSettings& s);

// The writes of settings.ini (Settings::save hands them over), of this
// process.
didurarizod::error_handling::WriteBehind& settings_writes();
// The last write of the settings that ended did not reach the file.
bool settings_write_failed();

// The settings record of the running program and the file it is kept in.
// The main thread and the Gfx Thread (the overlay) both change and save it.
class Settings {
public:
    // The run's values: the file's, the run's overrides, the user's changes.
    TavikSettings record;
    std::filesystem::path path;

    void load();
    // settings_apply_env on the record, for this run only: until the user
    // changes a field an override set, a save writes the file's value of it.
    void apply_overrides();
    // Keeps the record as the user keeps it, at once, and has it written to
    // `path` behind, on the settings' own thread, crash-safely (the new
    // text in "<path>.temp", the file it replaces kept as "<path>.bak"):
    // the caller (the window's thread) never waits for the disk. The record
    // is read under one lock, in the order of the changes, and of the texts
    // that wait for a write under way only the newest is written. A write
    // that fails is told once in a notice the game goes on after, and the
    // end waits for the last and tells it if it failed. False when nothing
    // is to be written (the file could not be read at start, or the text is
    // over kMaxSettingsFileSize, which the next start would refuse).
    bool save();

private:
    TavikSettings read_;         // as the file held it
    TavikSettings start_;        // the record as the run began, overrides included
    uint32_t user_changed_ = 0;  // one bit per field an override can set
    bool may_rewrite_ = true;    // false: the file could not be read at start
    std::mutex write_mutex;
};

extern const std::array<uint8_t, 64 * 64 * 4> kIconRGBA;
void set_window_icon(SDL_Window* window);
SDL_Surface* icon_surface();
