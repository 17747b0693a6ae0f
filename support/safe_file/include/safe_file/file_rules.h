// What each kind of the user's files does with what its read found, and what
// is said about it: one table, beside the opener that classifies the read. A
// reader maps its outcome through `on_read` (or `handle_read`, which also
// carries the action out), words it with `words_for`, and writes no rule or
// wording of its own; a kind that needs another answer gets a row here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "safe_file/read_file.h"

namespace safe_file {

enum class UserFile {
    Settings,               // settings.ini
    Save,                   // saves/<game>.bin and its .bak
    ModList,                // mods.json and its .bak
    ModConfiguration,       // mod_config/<id>.json and its .bak
    RendererConfiguration,  // orva.json
    EditorLayout,           // the editor's window layout
    PresetLibrary,          // a preset library the user opens in the editor
    StoredRom,              // the ROM kept in the data folder
    ChosenRom,              // a ROM the user picked
    ModFile,                // a file inside a mod (manifest, code, patches)
    ModLibrary,             // a mod's native library, loaded from its descriptor
    ModArchive,             // a mod's archive (.qrm), opened to read its files
    PackArchive,            // a texture pack's archive, copied whole
    PackFile,               // a file inside a texture pack, its database and low-mip cache included
    PackImage,              // a replacement image of a texture pack
};

enum class OnRead {
    Use,       // the bytes are the file's
    Absent,    // as if there were no file: the defaults, and it may be written
    SetAside,  // moved aside under its own name, then as Absent; when it
               // cannot be moved, as Keep
    Keep,      // the defaults for this run; the file is left as it is, and
               // nothing written in this run replaces what it holds (a mod
               // keeps its place in mods.json)
    Refuse,    // the user is told why and the step that wanted it stops
};

// What a read found, as the table's columns tell it apart: a Failed read
// is Unreadable, but for a link that leads round in a circle.
enum class Found {
    Ok,
    Missing,
    NotAFile,
    TooLarge,
    Unreadable,  // no permission, an I/O error, no memory, no way out of a folder
    LinkLoop,    // holds nothing that a rewrite, which replaces the link, could lose
    Broken,
};
inline constexpr size_t kFoundCount = static_cast<size_t>(Found::Broken) + 1;

Found found_in(const ReadOutcome& outcome);

// What a refusal asks of the user, by what the read found: to let the
// program reach the file (nothing there, no file, no permission, an I/O
// error), or to give another (it is too large, or was read and found wrong).
enum class Refusal { Unreachable, Unfit };
Refusal refusal_for(const ReadOutcome& outcome);

OnRead on_read(UserFile kind, const ReadOutcome& outcome);

// What follows the file's name in a message about a read that was not Ok,
// the one wording of every read: "could not be read (Permission denied)",
// "is not a file", "is larger than 1 MiB", "leads out of its folder",
// "could not be read (the package could not be opened again: it was changed
// since it was opened)", "could not be read (a read of the package failed:
// Input/output error)", or the reader's own "cannot be parsed (...)", which
// may quote the file's bytes (a parser's "last read: '...'"): as
// printable_text says them.
std::string words_for(const ReadOutcome& outcome);

// A file's bytes, quoted in a message, as printable text, so that a file
// can write no control sequence to a terminal: what is valid UTF-8 and no
// control character stays, every other byte is written "\x" and two hex
// digits ("last read: '\xa9'").
std::string printable_text(std::string_view bytes);

// A file read whole that holds no bytes where its reader needs some (a
// pack's archive, an image): Broken, "is empty".
void mark_empty(ReadOutcome& outcome);

// For messages: "is kept as it is and not rewritten in this run".
const char* describe(OnRead action);
// What follows a file's name where a write is not made because its read at
// the start kept it: "could not be read at start; it is kept as it is and
// not rewritten in this run".
std::string kept_at_start_words();

// The one wording of a write that failed, for every writer of the user's
// files and every export: "Failed to write to <file> (<reason>).", `file`
// naming it as the message's reader knows it ("the save file <path>", a
// path).
std::string failed_write_words(const std::string& file, const std::string& reason);

// What became of a read once its row was carried out.
struct HandledRead {
    // The row's action as done: a SetAside that could not be done is Keep,
    // and so is one after which another file stands under the name (put
    // there by another party while the file read was moved), which nothing
    // in this run may replace.
    OnRead action = OnRead::Use;
    std::filesystem::path aside;  // where the file read was moved, if it was
    // What follows the file's name in the one message about it, empty for
    // Use and for a file that is not there: "is larger than 1 MiB; moved to
    // settings.ini.unreadable", "could not be read (Permission denied); it
    // is kept as it is and not rewritten in this run", "cannot be parsed
    // (...); moved to mods.json.unreadable; the file now under its name is
    // kept as it is and not rewritten in this run".
    std::string note;

    // Whether the program may write the file in this run.
    bool may_rewrite() const { return action == OnRead::Use || action == OnRead::Absent || action == OnRead::SetAside; }
};

// The row of `kind` for `outcome`, carried out on `path`: a SetAside moves
// only the very file that was read (set_aside with `outcome.held`), and one
// that cannot be moved is kept; once it is moved, the name is looked at
// again, and a file that stands there then is kept.
HandledRead handle_read(UserFile kind, const std::filesystem::path& path, const ReadOutcome& outcome);

}  // namespace safe_file
