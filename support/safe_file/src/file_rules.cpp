#include "safe_file/file_rules.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "file_calls.h"
#include "safe_file/safe_file.h"

namespace safe_file {

namespace {

constexpr OnRead U = OnRead::Use, A = OnRead::Absent, S = OnRead::SetAside, K = OnRead::Keep, R = OnRead::Refuse;

struct Row {
    UserFile kind;
    OnRead found[kFoundCount];
};

// Why each row says what it says:
// - A file the program writes back from what it holds: what is there but
//   could not be read (no permission, an I/O error, no memory) may hold
//   everything the user has, and something that is no file was not put
//   there by the program: both are left, and nothing is written over them.
//   One read whole and found wrong, or too large, is moved aside so that
//   what is written in its place replaces nothing the user could mend.
// - The stored ROM is the program's own copy of an image the user still
//   has: one that is cut or is another image is replaced by the next one
//   accepted, and what is no file is moved out of its way.
// - A file the user named for this one step: the step stops and says why,
//   and the file is left as it is.
// - A mod's file that could not be read keeps the mod's place in
//   mods.json; one the mod got wrong refuses what needed it.
// - A mod's archive is read as a mod's file is: one that could not be read
//   keeps the mod's place, one that is no archive refuses the mod.
// - A pack's file refuses what needed it; a pack's archive is the pack; a
//   pack's image is one the pack's database names, so that one not there
//   is refused as one that cannot be read, and the game keeps its texture.
// clang-format off
constexpr Row kRows[] = {
    //                                  ok missing not-a-file too-large unreadable link-loop broken
    {UserFile::Settings,              {U, A, K, S, K, A, S}},
    {UserFile::Save,                  {U, A, K, S, K, A, S}},
    {UserFile::ModList,               {U, A, K, S, K, A, S}},
    {UserFile::ModConfiguration,      {U, A, K, S, K, A, S}},
    {UserFile::RendererConfiguration, {U, A, K, S, K, A, S}},
    {UserFile::EditorLayout,          {U, A, K, S, K, A, S}},
    {UserFile::PresetLibrary,         {U, R, R, R, R, R, R}},
    {UserFile::StoredRom,             {U, A, S, A, K, A, A}},
    {UserFile::ChosenRom,             {U, R, R, R, R, R, R}},
    {UserFile::ModFile,               {U, A, R, R, K, K, R}},
    {UserFile::ModLibrary,            {U, R, R, R, K, K, R}},
    {UserFile::ModArchive,            {U, A, R, R, K, K, R}},
    {UserFile::PackArchive,           {U, R, R, R, R, R, R}},
    {UserFile::PackFile,              {U, A, R, R, R, R, R}},
    {UserFile::PackImage,             {U, R, R, R, R, R, R}},
};

// What a refusal asks of the user, by column (an Ok read is refused by none).
constexpr Refusal N = Refusal::Unreachable, F = Refusal::Unfit;
constexpr Refusal kRefusals[kFoundCount] =
    //ok missing not-a-file too-large unreadable link-loop broken
    {N, N,      N,         F,        N,         N,        F};
// clang-format on

// Each kind's row stands at its own place, and every kind has one.
constexpr bool rows_in_order() {
    for (size_t at = 0; at < std::size(kRows); at++) {
        if (static_cast<size_t>(kRows[at].kind) != at) return false;
    }
    return std::size(kRows) == static_cast<size_t>(UserFile::PackImage) + 1;
}
static_assert(rows_in_order(), "every kind of the user's files has its row, in the enum's order");

// Nothing stands under the name, not even a link.
bool name_is_free(const std::filesystem::path& path) {
    struct stat st {};
    return look_at_name(path.c_str(), st) != 0 && errno == ENOENT;
}

}  // namespace

Found found_in(const ReadOutcome& outcome) {
    switch (outcome.status) {
        case ReadStatus::Ok:
            return Found::Ok;
        case ReadStatus::Missing:
            return Found::Missing;
        case ReadStatus::NotAFile:
            return Found::NotAFile;
        case ReadStatus::TooLarge:
            return Found::TooLarge;
        case ReadStatus::Failed:
            return outcome.error == ELOOP ? Found::LinkLoop : Found::Unreadable;
        case ReadStatus::Broken:
            break;
    }
    return Found::Broken;
}

OnRead on_read(UserFile kind, const ReadOutcome& outcome) {
    return kRows[static_cast<size_t>(kind)].found[static_cast<size_t>(found_in(outcome))];
}

Refusal refusal_for(const ReadOutcome& outcome) { return kRefusals[static_cast<size_t>(found_in(outcome))]; }

namespace {

// The length of the UTF-8 sequence of a printable character at the start
// of `bytes`; 0 where there is none (a control character, C1's among them,
// a byte out of place, an overlong form, a surrogate).
size_t printable_length(std::string_view bytes) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || bytes.size() < length) return 0;
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code >= 0x80 && code <= 0x9F ? 0 : length;
}

}  // namespace

std::string printable_text(std::string_view bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const size_t length = printable_length(bytes);
        if (length > 0) {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[0]);
        text += "\\x";
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
        bytes.remove_prefix(1);
    }
    return text;
}

std::string words_for(const ReadOutcome& outcome) {
    switch (outcome.status) {
        case ReadStatus::Ok:
            return {};
        case ReadStatus::NotAFile:
            return "is not a file";
        case ReadStatus::TooLarge:
            return "is larger than " + describe_size(outcome.limit);
        case ReadStatus::Broken:
            return outcome.why.empty() ? "cannot be used" : printable_text(outcome.why);
        case ReadStatus::Missing:
        case ReadStatus::Failed:
            break;
    }
    const ArchiveFault& fault = outcome.archive_fault;
    switch (fault.kind) {
        case ArchiveFault::Kind::None:
            break;
        case ArchiveFault::Kind::Reopen:
            return "could not be read (" + outcome.archive + " could not be opened again: " +
                   (fault.reopened == ReadStatus::NotAFile ? "is not a file" : std::strerror(fault.error)) + ")";
        case ArchiveFault::Kind::Changed:
            return "could not be read (" + outcome.archive +
                   " could not be opened again: it was changed since it was opened)";
        case ArchiveFault::Kind::Read:
            return "could not be read (a read of " + outcome.archive + " failed: " + std::strerror(fault.error) + ")";
    }
    // Only an open beneath a folder gives EXDEV, for a way out of it: no
    // failure to read, as nothing was.
    if (outcome.error == EXDEV) return "leads out of its folder";
    if (outcome.error == 0) return "could not be read";
    return "could not be read (" + std::string(std::strerror(outcome.error)) + ")";
}

void mark_empty(ReadOutcome& outcome) { outcome.mark_broken("is empty"); }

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

std::string kept_at_start_words() { return std::string("could not be read at start; it ") + describe(OnRead::Keep); }

std::string failed_write_words(const std::string& file, const std::string& reason) {
    return "Failed to write to " + file + " (" + reason + ").";
}

HandledRead handle_read(UserFile kind, const std::filesystem::path& path, const ReadOutcome& outcome) {
    HandledRead handled;
    handled.action = on_read(kind, outcome);
    if (outcome.status == ReadStatus::Ok || outcome.status == ReadStatus::Missing) return handled;
    handled.note = words_for(outcome);
    std::string caught;
    if (handled.action == OnRead::SetAside) {
        std::error_code ec;
        std::filesystem::path stray;
        // Only the file that was read is moved, never one put under the
        // name since; one the move caught and could not put back is named
        // where it stands.
        handled.aside = set_aside(path, outcome.held, ec, stray);
        if (!stray.empty()) caught = "; another file put under its name meanwhile is now " + stray.string();
        if (!ec) {
            handled.note += "; moved to " + handled.aside.string() + caught;
            // What another party put under the name while the file read was
            // moved (one the move caught and put back among them) is theirs:
            // kept, as a file that could not be read is, and the defaults of
            // this run are not written over it.
            if (!name_is_free(path)) {
                handled.action = OnRead::Keep;
                handled.note += std::string("; the file now under its name ") + describe(OnRead::Keep);
            }
            return handled;
        }
        handled.action = OnRead::Keep;
        handled.note += "; it could not be moved aside (" + ec.message() + ") and";
    } else if (handled.action == OnRead::Keep) {
        handled.note += "; it";
    }
    if (handled.action == OnRead::Keep) handled.note += std::string(" ") + describe(OnRead::Keep) + caught;
    return handled;
}

}  // namespace safe_file
