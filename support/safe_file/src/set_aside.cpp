// The set-aside of a file that cannot be used (see safe_file.h): set_aside()
// first, then the steps it takes, in the order it takes them.
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>
#include <system_error>

#include "file_calls.h"
#include "file_identity.h"
#include "names.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"

namespace safe_file {
namespace fs = std::filesystem;

namespace {

// Why a set-aside moved nothing, when the file under the name is not, or
// cannot be proven to be, the one its caller read.
enum class AsideRefusal { AnotherFile = 1, NothingHeld, NotProven };

class AsideCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "set_aside"; }
    std::string message(int code) const override {
        switch (static_cast<AsideRefusal>(code)) {
            case AsideRefusal::NothingHeld:
                return "the file read is no longer held open";
            case AsideRefusal::NotProven:
                return "what stands under its name could not be proven to be the file read";
            case AsideRefusal::AnotherFile:
                break;
        }
        return "another file now stands under its name";
    }
};

const std::error_category& aside_category() {
    static const AsideCategory category;
    return category;
}

void refuse_aside(std::error_code& ec, AsideRefusal why) { ec.assign(static_cast<int>(why), aside_category()); }

// Why a set-aside moves nothing where what it found is not the file read.
void refuse_aside(std::error_code& ec, Identity found) {
    refuse_aside(ec, found == Identity::NotProven ? AsideRefusal::NotProven : AsideRefusal::AnotherFile);
}

std::function<void(AsideStep)> aside_step_hook;

void reached(AsideStep step) {
    if (aside_step_hook) aside_step_hook(step);
}

// A free name beside the file for the moment it is taken: "<file>.aside.XXXXXX".
constexpr std::string_view kAsideInfix = ".aside.";

// The steps of a set-aside, in the order set_aside takes them, each defined
// below in that order.
fs::path link_aside(const fs::path& path, const HeldFile& read, int& error);
fs::path aside_name(const fs::path& path, int n);
bool has_a_name(const HeldFile& read);
bool stands_under_both(const HeldFile& read, const fs::path& stays, const fs::path& goes, HeldFile::Links links);
fs::path move_aside(const fs::path& path, const fs::path& own, std::error_code& ec);

}  // namespace

void on_aside_step_for_tests(std::function<void(AsideStep)> hook) { aside_step_hook = std::move(hook); }

fs::path set_aside(const fs::path& path, const HeldFile& read, std::error_code& ec, fs::path& stray) {
    ec.clear();
    stray.clear();
    if (!read) {
        refuse_aside(ec, AsideRefusal::NothingHeld);
        return {};
    }
    fs::path own;
    if (!find_free_name(path, kAsideInfix, own)) {
        ec.assign(errno, std::generic_category());
        return {};
    }
    // What stands under the name itself is the file read, or a link that
    // leads to it: that is moved as itself, as a hard link here of the file
    // it leads to would give a file of another folder a second name and
    // take the user's link away.
    HeldFile::Links links = HeldFile::Links::NotFollowed;
    Identity found = identify(read.fd(), path.c_str(), false);
    if (found == Identity::Other) {
        links = HeldFile::Links::Follow;
        found = identify(read.fd(), path.c_str(), true);
    }
    if (found != Identity::One) {
        refuse_aside(ec, found);
        return {};
    }
    reached(AsideStep::Looked);
    fs::path aside;
    // Through a mount whose looks answer by the path, a link through the
    // descriptor links whatever stands under the name the file system knows
    // the file by now: there the name is taken first, as from a file with no
    // hard link.
    if (links == HeldFile::Links::NotFollowed && !answers_by_path(read.fd())) {
        int error = 0;
        aside = link_aside(path, read, error);
        if (error == EEXIST) {
            ec.assign(EEXIST, std::generic_category());
            return {};
        }
        if (error == ENOENT && !has_a_name(read)) {
            // Another file took the name, and the file read has none left.
            refuse_aside(ec, AsideRefusal::AnotherFile);
            return {};
        }
        // Any other failure: no hard link of it here, and it is moved by
        // its name.
        if (!aside.empty()) {
            reached(AsideStep::UnderAsideName);
            // Where the name lost the file read since the look (another
            // set-aside took it, or another file was put there), it is left
            // to what stands under it.
            if (!read.is_at(path, links)) {
                sync_folder_of(path);
                return aside;
            }
            reached(AsideStep::LookedAgain);
        }
    }
    if (const int error = take_name(path, own, path, kAsideInfix); error != 0) {
        // The name held nothing, or could not be taken: the file read stands
        // under the aside name, or under its name, and not under both.
        if (!aside.empty() && error != ENOENT && stands_under_both(read, path, aside, links)) {
            remove_name(aside.c_str());
            aside.clear();
        }
        if (aside.empty()) ec.assign(error, std::generic_category());
        sync_folder_of(path);
        return aside;
    }
    reached(AsideStep::Renamed);
    // With the file read linked under the aside name, what the rename took
    // goes once it proves to be the file read; without, it is moved there.
    const Identity taken = aside.empty() ? identify(read.fd(), own.c_str(), links == HeldFile::Links::Follow)
                           : stands_under_both(read, aside, own, links) ? Identity::One
                                                                        : Identity::Other;
    if (taken != Identity::One) {
        // Another file came under the name between the look and the rename,
        // or what the rename took cannot be proven to be the file read: it
        // goes back where it stood, unless yet another took the name
        // meanwhile. The file read is under the aside name if it was linked
        // there before it lost its name.
        reached(AsideStep::Caught);
        if (move_to_free_name(own, path) != 0) stray = own;
        sync_folder_of(path);
        if (aside.empty()) refuse_aside(ec, taken);
        return aside;
    }
    reached(AsideStep::Checked);
    if (aside.empty()) return move_aside(path, own, ec);
    // Its second name: the file read stands under the aside name.
    remove_name(own.c_str());
    sync_folder_of(path);
    return aside;
}

namespace {

// The file read, linked under the first free aside name by its descriptor:
// that name, or empty with why not in `error` (EEXIST: every name taken).
fs::path link_aside(const fs::path& path, const HeldFile& read, int& error) {
    error = EEXIST;
    for (int n = 0; n < kMaxAsideNames && error == EEXIST; n++) {
        const fs::path aside = aside_name(path, n);
        error = link_held_file(read, aside);
        if (error == 0) return aside;
    }
    return {};
}

fs::path aside_name(const fs::path& path, int n) {
    std::string suffix(kAsideSuffix);
    if (n > 0) suffix += "." + std::to_string(n);
    return with_suffix(path, suffix);
}

// Whether the file held still has a name anywhere.
bool has_a_name(const HeldFile& read) {
    struct stat st {};
    return look_at_descriptor(read.fd(), st) == 0 && st.st_nlink > 0;
}

// Whether the file read stands under both names, one of them a second name
// of the other's file, which may go. Where looks answer by the path no
// second name is made, and each look proves the file by its bytes.
bool stands_under_both(const HeldFile& read, const fs::path& stays, const fs::path& goes, HeldFile::Links links) {
    return read.is_at(stays, links) && read.is_at(goes, links);
}

// Where the file has no hard link, or a link under the name leads to it:
// the file under its own name moves to the first free aside name; with every
// one taken, or no move that replaces nothing, it goes back under its name,
// or stays under its own where it cannot.
fs::path move_aside(const fs::path& path, const fs::path& own, std::error_code& ec) {
    int error = EEXIST;
    for (int n = 0; n < kMaxAsideNames && error == EEXIST; n++) {
        const fs::path aside = aside_name(path, n);
        error = move_to_free_name(own, aside);
        if (error != 0) continue;
        reached(AsideStep::UnderAsideName);
        sync_folder_of(path);
        return aside;
    }
    sync_folder_of(path);
    if (move_to_free_name(own, path) == 0) {
        ec.assign(error, std::generic_category());
        return {};
    }
    return own;
}

}  // namespace

}  // namespace safe_file
