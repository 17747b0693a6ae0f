#include "file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "file_calls.h"
#include "safe_file/file_system_kind.h"
#include "safe_file/read_file.h"
#include "safe_file/test_seams.h"

namespace safe_file {

namespace {

// Whether looks at a file answer by its path, and whether reads through such
// a mount are direct, as a test has it (without O_DIRECT, which the test's
// file system may refuse).
std::atomic<bool> fstat_by_path{false};
std::atomic<bool> direct_reads_for_tests{false};
std::atomic<bool> direct_reads_refused_for_tests{false};
// Whether every look tells a new inode number, and the errno every read of
// identify's pieces fails with (0: none), as a test has it.
std::atomic<bool> renumbered_for_tests{false};
std::atomic<uint64_t> renumbered_looks{0};
std::atomic<int> read_backs_fail_for_tests{0};

// A test's mount that renumbers its files hands out numbers no file has.
void renumber(struct stat& st) {
    if (renumbered_for_tests) st.st_ino ^= (renumbered_looks.fetch_add(1) + 1) << 40;
}

}  // namespace

void answer_fstat_by_path_for_tests(bool by_path) { fstat_by_path = by_path; }

void read_directly_for_tests(bool direct) { direct_reads_for_tests = direct; }

void renumber_files_for_tests(bool renumber) { renumbered_for_tests = renumber; }

void fail_read_backs_for_tests(int error) { read_backs_fail_for_tests = error; }

// A test's mount that renumbers its files stands for a FUSE file system.
bool answers_by_path(int fd) {
    return fstat_by_path || renumbered_for_tests || looks_may_answer_by_path(file_system_kind(fd));
}

int look_at(int fd, struct stat& st) {
    if (look_at_descriptor(fd, st) != 0) return -1;
    renumber(st);
    return 0;
}

int look_at(const char* name, bool follow, struct stat& st) {
    if ((follow ? look_at_name_followed(name, st) : look_at_name(name, st)) != 0) return -1;
    renumber(st);
    return 0;
}

bool numbers_hold(int fd, const struct stat& held) {
    struct stat again {};
    return look_at(fd, again) == 0 && FileId::of(again) == FileId::of(held);
}

uint64_t digest_on(uint64_t digest, const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i < length; i++) digest = (digest ^ bytes[i]) * 1099511628211ull;
    return digest;
}

void refuse_direct_reads_for_tests(bool refuse) { direct_reads_refused_for_tests = refuse; }

WholeRead::WholeRead(int fd) : fd_(fd), by_path_(answers_by_path(fd)) {
    if (!by_path_) return;
    // Also where the kernel cached no size at all: a direct read from it
    // finds nothing.
    uint64_t size = 0;
    ask_size_afresh(fd, size);
    // Direct only where FUSE is known to take them, handing each to its
    // program whole: where the kind could not be learnt, a read through the
    // cache is checked against the size asked afresh instead.
    if (direct_reads_for_tests) {
        flags_ = open_flags_of(fd);
    } else if (file_system_kind(fd) == FileSystemKind::Fuse) {
        const int flags = open_flags_of(fd);
        if (flags >= 0 && set_open_flags(fd, flags | O_DIRECT) == 0) flags_ = flags;
    }
}

WholeRead::~WholeRead() {
    if (flags_ >= 0) set_open_flags(fd_, flags_);
}

ssize_t WholeRead::read_direct(const iovec* parts, int count, off_t at) const {
    if (direct_reads_refused_for_tests) {
        errno = EINVAL;
        return -1;
    }
    ssize_t n;
    do {
        n = read_parts_at(fd_, parts, count, at);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool WholeRead::through_cache_after(int error) {
    if (flags_ < 0 || error != EINVAL) return false;
    set_open_flags(fd_, flags_);
    flags_ = -1;
    return true;
}

bool WholeRead::whole_at(uint64_t end) const {
    uint64_t size = 0;
    return !by_path_ || flags_ >= 0 || (ask_size_afresh(fd_, size) && size == end);
}

namespace {

constexpr size_t kPiece = 4096;

// A descriptor's bytes, a piece at a time from any place, read whole by
// WholeRead's rule, as the opener reads a file. The descriptor's place is
// put back when it goes. Allocates nothing.
class Pieces {
public:
    explicit Pieces(int fd) : fd_(fd), place_(place_in(fd)), reads_(fd) {}
    Pieces(const Pieces&) = delete;
    Pieces& operator=(const Pieces&) = delete;
    ~Pieces() {
        if (place_ >= 0) move_place_to(fd_, place_);
    }

    // The piece from `at`, a whole one unless the file ends in it: its
    // length, or -1 where a read failed.
    ssize_t read(uint64_t at, const uint8_t*& bytes) {
        bytes = piece_;
        if (const int error = read_backs_fail_for_tests.load(); error != 0) {
            errno = error;
            return -1;
        }
        size_t got = 0;
        while (got < kPiece) {
            const auto from = static_cast<off_t>(at + got);
            ssize_t n;
            if (reads_.direct()) {
                const iovec part{piece_ + got, kPiece - got};
                n = reads_.read_direct(&part, 1, from);
                if (n < 0 && reads_.through_cache_after(errno)) continue;
            } else if (reads_.by_path()) {
                // Through the kernel's cache, as the mount has it.
                if (move_place_to(fd_, from) < 0) return -1;
                n = read_through_cache(fd_, piece_ + got, kPiece - got);
            } else {
                n = read_bytes_at(fd_, piece_ + got, kPiece - got, from);
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(got);
    }
    bool whole_at(uint64_t end) const { return reads_.whole_at(end); }

private:
    int fd_;
    off_t place_;
    WholeRead reads_;
    uint8_t piece_[kPiece];
};

// The bytes a writer put in its file, as pieces.
struct Written {
    std::span<const uint8_t> data;

    ssize_t read(uint64_t at, const uint8_t*& bytes) const {
        const uint64_t from = std::min<uint64_t>(at, data.size());
        bytes = data.data() + from;
        return static_cast<ssize_t>(std::min<uint64_t>(kPiece, data.size() - from));
    }
    bool whole_at(uint64_t) const { return true; }
};

// What the bytes of two files, read side by side, showed.
enum class Compared { Same, Differ, NotWhole, Failed };

// Compares `theirs` with `known` to both their ends (the bytes of `theirs`
// a beginning of those of `known` where `beginning` suffices), with the
// digest of `known`'s bytes.
template <typename Known>
Compared compare(Known& known, Pieces& theirs, bool beginning, uint64_t& digest) {
    digest = kDigestStart;
    bool same = true, known_ended = false, their_ended = false;
    uint64_t known_end = 0, their_end = 0;
    for (uint64_t at = 0; !known_ended || !their_ended; at += kPiece) {
        const uint8_t* ours = nullptr;
        const uint8_t* their = nullptr;
        ssize_t n = 0, m = 0;
        if (!known_ended) {
            n = known.read(at, ours);
            if (n < 0) return Compared::Failed;
            digest = digest_on(digest, ours, static_cast<size_t>(n));
            known_ended = static_cast<size_t>(n) < kPiece;
            known_end = at + static_cast<uint64_t>(n);
        }
        if (!their_ended) {
            m = theirs.read(at, their);
            if (m < 0) return Compared::Failed;
            their_ended = static_cast<size_t>(m) < kPiece;
            their_end = at + static_cast<uint64_t>(m);
        }
        const auto common = static_cast<size_t>(std::min(n, m));
        same = same && (common == 0 || std::memcmp(ours, their, common) == 0);
    }
    if (!known.whole_at(known_end) || !theirs.whole_at(their_end)) return Compared::NotWhole;
    const bool lengths = known_end == their_end || (beginning && their_end < known_end);
    return same && lengths ? Compared::Same : Compared::Differ;
}

// `name` opened to have its bytes read: the descriptor, or -1.
int open_to_compare(const char* name, bool follow) {
    return open_name(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
}

// What an open of `name` to compare its bytes that failed tells: nothing
// there (or a link, which is no file of its own) is another file; any other
// failure proves nothing, and says why in `unread`.
Identity not_opened(int& unread) {
    if (errno == ENOENT || errno == ELOOP) return Identity::Other;
    unread = errno;
    return Identity::NotProven;
}

// What bytes that could not be compared to their end prove: nothing, for the
// reason in `unread` (a read's errno, or no read that was whole).
Identity unproven(Compared compared, int error, int& unread) {
    unread = compared == Compared::Failed ? error : kNeverWhole;
    return Identity::NotProven;
}

// Whether the regular file under `name` holds what its writer put in it.
// Where it cannot be read back, it proves nothing: its writer cannot tell
// its own file from another's by a read that never came.
Identity holds_written(const char* name, bool follow, const Proof& proof, int& unread) {
    const int fd = open_to_compare(name, follow);
    if (fd < 0) return not_opened(unread);
    struct stat st {};
    Compared compared = look_at(fd, st) == 0 && S_ISREG(st.st_mode) ? Compared::NotWhole : Compared::Differ;
    Written written{proof.data};
    int error = 0;
    if (compared == Compared::NotWhole) {
        read_again_until_done([&](int) {
            Pieces theirs(fd);
            uint64_t digest = 0;
            compared = compare(written, theirs, proof.by == Proof::By::BeginningOf, digest);
            error = errno;
            return compared != Compared::NotWhole;
        });
    }
    close_file(fd);
    if (compared == Compared::Same) return Identity::One;
    if (compared == Compared::Differ) return Identity::Other;
    return unproven(compared, error, unread);
}

// Whether the regular file under `name` holds the bytes of the file `held`
// holds. Bytes that differ from the file held, read the same twice, are
// another file's; where the file held reads otherwise at each read, or a
// read fails, they prove nothing.
Identity holds_own_bytes(int held, const char* name, bool follow, int& unread) {
    const int fd = open_to_compare(name, follow);
    if (fd < 0) return not_opened(unread);
    struct stat st {};
    Identity found = look_at(fd, st) == 0 && S_ISREG(st.st_mode) ? Identity::NotProven : Identity::Other;
    uint64_t before = 0;
    bool differed = false;
    Compared compared = Compared::NotWhole;
    int error = 0;
    if (found == Identity::NotProven) {
        read_again_until_done([&](int) {
            Pieces ours(held), theirs(fd);
            uint64_t digest = 0;
            compared = compare(ours, theirs, false, digest);
            error = errno;
            if (compared == Compared::Failed) return true;
            if (compared == Compared::Same) found = Identity::One;
            if (compared != Compared::Differ) return found != Identity::NotProven;
            if (differed && digest == before) found = Identity::Other;
            differed = true;
            before = digest;
            return found != Identity::NotProven;
        });
    }
    close_file(fd);
    // Bytes read whole that differed at each read tell no reason.
    if (found == Identity::NotProven && compared != Compared::Differ) return unproven(compared, error, unread);
    return found;
}

}  // namespace

// A FUSE mount's looks tell the file's numbers as the file system has them,
// or as the kernel cached them for the file held: numbers that differ are
// another file there too, unless the file held itself shows others at each
// look. As a test has it, looks answer for the name alone.
bool looks_agree(int fd, const struct stat& held, const struct stat& named) {
    const bool kind = (held.st_mode & S_IFMT) == (named.st_mode & S_IFMT);
    if (fstat_by_path || !kind || FileId::of(held) == FileId::of(named)) return kind;
    return !numbers_hold(fd, held);
}

// A file that is no regular file (a folder, a FIFO) holds no bytes to prove
// it: there its kind is all a look can tell.
Identity identify(int fd, const char* name, bool follow, const Proof& proof, int* unread) {
    int why = 0;
    if (unread != nullptr) *unread = 0;
    struct stat held {
    }, named{};
    if (fd < 0 || look_at(fd, held) != 0) return Identity::Other;
    if (look_at(name, follow, named) != 0) return Identity::Other;
    if (!looks_agree(fd, held, named)) return Identity::Other;
    Identity found = Identity::One;
    if (proof.by != Proof::By::OwnBytes) {
        found = holds_written(name, follow, proof, why);
    } else if (S_ISREG(named.st_mode) && answers_by_path(fd)) {
        found = holds_own_bytes(fd, name, follow, why);
    }
    if (unread != nullptr) *unread = why;
    return found;
}

bool proven_at(int fd, const char* name, bool follow, const Proof& proof) {
    return identify(fd, name, follow, proof) == Identity::One;
}

bool digest_to_end(int fd, uint64_t from, uint64_t& length, uint64_t& digest) {
    bool whole = false;
    read_again_until_done([&](int) {
        Pieces pieces(fd);
        digest = kDigestStart;
        uint64_t at = from;
        for (;;) {
            const uint8_t* bytes = nullptr;
            const ssize_t n = pieces.read(at, bytes);
            if (n < 0) return true;
            digest = digest_on(digest, bytes, static_cast<size_t>(n));
            at += static_cast<uint64_t>(n);
            if (static_cast<size_t>(n) < kPiece) break;
        }
        length = at - from;
        whole = pieces.whole_at(at);
        return whole;
    });
    return whole;
}

bool HeldFile::is_at(const std::filesystem::path& path, Links links) const {
    return proven_at(fd_, path.c_str(), links == Links::Follow);
}

}  // namespace safe_file
