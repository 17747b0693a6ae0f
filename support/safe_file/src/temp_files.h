// The temporary files of this process's writes under way: how a write makes
// its own, finds or clears what others left under its name, and moves it on
// its way into place, each step entered in the table of writes
// (write_table.h) that the end goes through, so that nothing the run made is
// left behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "file_identity.h"
#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"

namespace safe_file {

struct TempSlot;

// What a lock of a temporary file found.
enum class Lock {
    Ours,    // this write has it
    Others,  // another writer has it (EWOULDBLOCK)
    NoLock,  // the file system takes none (ENOLCK from NFS without its lock
             // manager, EOPNOTSUPP, ENOSYS, ...): no lock, and never
             // another program's; the write goes on unlocked
};

// Takes the exclusive lock of the temporary file `fd` (flock, or its open
// file description's where flock is made of record locks): what it found.
// Safe in a signal's handler.
Lock lock_alone(int fd);

// A temporary file of this write's own, made anew and locked exclusively
// (flock) from before anything is written into it until it is renamed into
// place. One that is not put in place goes while still locked, unless it is
// to stay (set_keep): so a file under a temporary name that no writer locks
// was left by a writer that was killed (or one kept whole), and only such a
// file is ever taken by another writer. The kernel lets go of the lock
// however the writer ends.
struct TempFile {
    HeldFile file;
    std::filesystem::path name;
    // Under the name every writer of the file uses, "<file>.temp".
    bool fixed = false;
    TempSlot* slot = nullptr;

    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    // What the file is to hold, for the checks of it.
    void will_hold(std::span<const uint8_t> data);
    // Whether a whole file stays, as the newest version, when the write puts
    // it nowhere.
    void set_keep(bool keep);
    // Whether a write of the same file from inside this one took it over.
    bool taken_over() const;
    // Whether the end gave the write up (see safe_file::given_up): true,
    // errno ECANCELED.
    bool given_up() const;
    // Writes all of `data` into the file: false with errno (ECANCELED: the
    // end gave the write up, and no more is written).
    bool write_all(std::span<const uint8_t> data);
    // fchmod(2) of the file: false with errno (ECANCELED: the end gave the
    // write up, and the mode is not changed).
    bool change_mode(mode_t mode);
    // fsync(2) of the file: false with errno (ECANCELED: the end gave the
    // write up, and no flush is made).
    bool flush();
    // The flush of the folder of `path`, where the file was put in place.
    void flush_folder_of(const std::filesystem::path& path);
    // Whether what stands under `name` is the file made and holds what it is
    // to hold, its length and its bytes; NotProven where its bytes could not
    // be read back, why in `unread` (see identify).
    Identity whole_under_name(int& unread) const;
    // Removes what stands under its name, one of its own, where no read
    // proved it (see put_in_place), and forgets the name.
    void remove_unproven();
    // The file is under no name of the write's any more (another took it).
    void forget_name();
    // Moves the file from under the fixed name to a name of its own
    // ("<to>.tmp.XXXXXX"), where no other writer puts a file: 0, or errno
    // (ENOENT: the name holds nothing; ECANCELED: the end took it).
    int move_to_own_name(const std::filesystem::path& to);
    // Moves what stands under the name of its own, another's file, back to
    // `fixed`, where nothing stands there, and takes that name again: the
    // write has no file under any name of its own then.
    void move_back_to(const std::filesystem::path& fixed);
    // Renames the file to `to`: false with errno (ECANCELED: the end took
    // it).
    bool rename_into_place(const std::filesystem::path& to);
};

// Removes the uniquely named temporary files of `path` that killed writers
// left; those of writers still at work stay.
void remove_stale_temps(const std::filesystem::path& path);

// Opens the temporary file for `target` for writing: false with errno (and
// the words of why_write_failed where errno alone does not tell).
bool open_temp(const std::filesystem::path& target, const Options& options, TempFile& temp);

// Calls the test's hook at `step` of a write.
void reached(WriteStep step, const std::filesystem::path& name);

}  // namespace safe_file
