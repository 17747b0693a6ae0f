#include "safe_file/file_rules.h"

#include <cerrno>
#include <system_error>

#include "safe_file/safe_file.h"

namespace safe_file {

namespace {

// The files the program itself writes back from what it holds.
bool is_written_back(UserFile kind) {
    switch (kind) {
        case UserFile::Settings:
        case UserFile::Save:
        case UserFile::ModList:
        case UserFile::ModConfiguration:
        case UserFile::RendererConfiguration:
        case UserFile::EditorLayout:
            return true;
        case UserFile::PresetLibrary:
        case UserFile::StoredRom:
        case UserFile::ChosenRom:
        case UserFile::ModFile:
        case UserFile::PackFile:
            break;
    }
    return false;
}

}  // namespace

OnRead on_read(UserFile kind, const ReadOutcome& outcome) {
    const ReadStatus status = outcome.status;
    if (status == ReadStatus::Ok) return OnRead::Use;
    // A link that leads round in a circle holds nothing that a rewrite,
    // which replaces the link, could lose.
    const bool holds_nothing = status == ReadStatus::Failed && outcome.error == ELOOP;
    // A file the user named for this one step: the step stops and says why,
    // and the file is left as it is.
    if (kind == UserFile::ChosenRom || kind == UserFile::PresetLibrary) return OnRead::Refuse;
    if (kind == UserFile::ModFile || kind == UserFile::PackFile) {
        return status == ReadStatus::Missing ? OnRead::Absent : OnRead::Refuse;
    }
    if (status == ReadStatus::Missing || holds_nothing) return OnRead::Absent;
    // A file that is there but could not be read (no permission, an I/O
    // error, no memory) may hold everything the user has: it is not written
    // over.
    if (status == ReadStatus::Failed) return OnRead::Keep;
    if (kind == UserFile::StoredRom) {
        // The program's own copy of an image the user still has: one that is
        // cut or is another image is replaced by the next one accepted.
        return status == ReadStatus::NotAFile ? OnRead::SetAside : OnRead::Absent;
    }
    // Something that is no file (a folder, a FIFO, a device) was not put
    // there by the program, and it was not read: it is left where it
    // stands, and nothing is written over it.
    if (status == ReadStatus::NotAFile) return OnRead::Keep;
    // Too large, or found wrong by its reader: what the program writes in
    // its place must replace nothing the user could still mend.
    if (is_written_back(kind)) return OnRead::SetAside;
    return OnRead::Keep;
}

const char* describe(OnRead action) {
    switch (action) {
        case OnRead::Use:
            return "is used";
        case OnRead::Absent:
            return "is taken as missing";
        case OnRead::SetAside:
            return "is moved aside";
        case OnRead::Keep:
            return "is kept as it is and not rewritten in this run";
        case OnRead::Refuse:
            return "is refused";
    }
    return "";
}

HandledRead handle_read(UserFile kind, const std::filesystem::path& path, const ReadOutcome& outcome) {
    HandledRead handled;
    handled.action = on_read(kind, outcome);
    if (outcome.status == ReadStatus::Ok || outcome.status == ReadStatus::Missing) return handled;
    handled.note =
        outcome.status == ReadStatus::Failed ? "could not be read (" + outcome.reason() + ")" : outcome.reason();
    if (handled.action == OnRead::SetAside) {
        std::error_code ec;
        // Only the file that was read is moved, never one put under the
        // name since.
        handled.aside = set_aside(path, outcome.held, ec);
        if (!ec) {
            handled.note += "; moved to " + handled.aside.string();
            return handled;
        }
        handled.action = OnRead::Keep;
        handled.note += "; it could not be moved aside (" + ec.message() + ") and";
    } else if (handled.action == OnRead::Keep) {
        handled.note += "; it";
    }
    if (handled.action == OnRead::Keep) handled.note += std::string(" ") + describe(OnRead::Keep);
    return handled;
}

}  // namespace safe_file
