// The save image of the running game, its file in the data folder and the
// saving thread; the crash-safe file helpers shared with other writers.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "zadove/console_library.h"
#include "zadove/translated.h"
#include "zadove/zadove.h"

namespace zadove {

// Bytes of the save image for a save type (0 for None and unknown types).
size_t get_save_size(SaveType type);

// Transfers between console memory (byte rule) or host memory and the save
// image. A range that does not lie inside the image is refused with a
// "[WARN]" line on standard error: nothing is copied, nothing is signalled,
// and the result is false.
bool save_write(uint8_t* rdram, gpr rdram_address, uint32_t offset, uint32_t count);
bool save_write_ptr(const void* in, uint32_t offset, uint32_t count);
bool save_read(uint8_t* rdram, gpr rdram_address, uint32_t offset, uint32_t count);
bool save_clear(uint32_t offset, uint32_t count, uint8_t value);

// Save file path, load and store (the saving thread's steps, usable on
// their own while no console code touches the image).
void set_save_file_path(const std::u8string& subfolder, const std::u8string& name);
// What init_saving does before it starts the thread: the current game's
// path, the image sized for the save type, the file loaded.
void init_save_image();
// A save file that is there but cannot be read is kept as it is: no write of
// the run replaces it, and the user is told in a box which file, why and
// that the run's progress is not kept; the run is marked failed.
void read_save_file();
// One pass of the saving thread: waits for a burst of writes to end (10 ms
// of quiet, or 129 writes in a row), writes the file when anything changed
// and answers a pending save-file swap. True when a write was tried. A
// write that fails is told in a notice naming the file and the reason once
// when the trouble begins (the writes that keep failing say nothing more;
// one that succeeds ends the trouble), and marks the run failed; one that
// fails once the end has begun, also one under way then, is the end's to
// tell.
bool saving_thread_pass();

// The largest save file read: eight times the largest save type's image.
inline constexpr uint64_t kMaxSaveFileSize = 1ull << 20;

// Crash-safe files are written by the one crash-safe writer (safe_file):
// a temporary file beside it, flushed, the previous file kept as path +
// ".bak", then renamed over path; read_stored_file (zadove/stored_file.h)
// reads them back. The save's temporary files have names of their writer's
// own ("<file>.tmp.XXXXXX"), so two programs on one data folder never break
// each other's writes.

}  // namespace zadove

namespace didurarizod {

// Sizes the image for the running game's save type, loads
// <data folder>/saves/<game id>.bin and starts the saving thread, which runs
// until didurarizod::exited is set. Once per process, after the save type
// and the current game are set.
void init_saving(uint8_t* rdram);
// Flushes pending writes to the current file, then switches to
// saves/[subfolder/]name.bin and loads it.
void change_save_file(const std::u8string& subfolder, const std::u8string& name);
std::filesystem::path get_save_file_path();
void join_saving_thread();
// Writes what the game saved so far and waits for it, at most `max_wait`
// (on the saving thread itself, it writes there and then): the saves' end
// writer (added by init_saving, see didurarizod::error_handling::end) in
// one call, for a process that ends through exit() and for tests. That
// write is the run's last: its failure is kept for the end to tell, not
// shown. True when the write finished and reached the file (or no saving
// thread runs, or the file is kept).
bool flush_saving(std::chrono::milliseconds max_wait);

}  // namespace didurarizod
