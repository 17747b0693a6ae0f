// Which file stands under a name, and whether a read of it is whole: the one
// check of the writer, the opener, the set-aside and a file opened again.
// Where a look at a descriptor answers for whatever stands under the file's
// name now (FUSE file systems that answer fstat by the file's path, bindfs
// among them, beside a direct path to the same folder), a look tells nothing
// but that a file of that kind stands there, and a read stops at the size
// the kernel cached for the file the name held before: there what stands
// under the name is proven to be the file held by its bytes, read to their
// end by the file system (see Pieces), against the bytes of the descriptor
// or those its writer put in it.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>
#include <span>

#include "safe_file/read_file.h"

struct stat;

namespace safe_file {

// Whether looks at the file `fd` holds answer by its path: a FUSE file
// system's, one whose kind could not be learnt (see file_system_kind.h), or
// any as a test has it. Safe in a signal's handler.
bool answers_by_path(int fd);

// fstat(2) of a descriptor, or a look at a name (stat(2) with links
// followed, else lstat(2)), as the file system answers, or a test's mount
// (see renumber_files_for_tests). Safe in a signal's handler.
int look_at(int fd, struct stat& st);
int look_at(const char* name, bool follow, struct stat& st);

// Whether the numbers a look at `fd` found (`held`) are the file's own: a
// second look finds them again. A mount that renumbers its files at every
// look (a FUSE file system with its attribute cache off) answers otherwise,
// and there numbers tell nothing of which file is which. Safe in a signal's
// handler.
bool numbers_hold(int fd, const struct stat& held);

// What stands under a name, against the file a descriptor holds.
enum class Identity {
    One,        // the file held
    Other,      // another file, or nothing
    NotProven,  // bytes that prove neither (a file changing at each read, a read that failed)
};

// Why the bytes under a name proved nothing, where they could not be read
// (Identity::NotProven): the errno of the open or read that failed, or
// kNeverWhole where each read of them ended short of the end the file system
// tells.
inline constexpr int kNeverWhole = -1;

// What proves the file held to be the one under a name: its descriptor's
// own bytes (where the look cannot), or, always, the bytes its writer put in
// it, all of them or a beginning of them (a file still being written).
struct Proof {
    enum class By { OwnBytes, AllOf, BeginningOf };
    By by = By::OwnBytes;
    std::span<const uint8_t> data;
};

// What stands under `name`, the name itself or the file a link there leads
// to (`follow`), against the file `fd` holds; where its bytes could not be
// read to prove it, why not in `unread` (0 otherwise). Where the numbers of
// the file held change at each look (on a FUSE mount, whose looks answer by
// the path), they prove nothing, and its bytes prove it. Allocates nothing:
// safe in a signal's handler.
Identity identify(int fd, const char* name, bool follow, const Proof& proof = {}, int* unread = nullptr);
// Whether it is proven the file held: bytes that prove neither count as
// another file's, for the callers that act only on their own file.
bool proven_at(int fd, const char* name, bool follow, const Proof& proof = {});

// Whether `held` (a look at the descriptor `fd`) and `named` (a look at a
// name) may have found one file: one of its kind and, but where a test has
// looks answer for the name alone or the numbers do not hold, its numbers.
// Where looks answer by the path that is all they tell: what it holds is for
// identify to prove. Safe in a signal's handler.
bool looks_agree(int fd, const struct stat& held, const struct stat& named);

// A digest of bytes (FNV-1a), from kDigestStart or carried on from the
// digest of those before them.
inline constexpr uint64_t kDigestStart = 14695981039346656037ull;
uint64_t digest_on(uint64_t digest, const uint8_t* bytes, size_t length);

// What the bytes of `fd` from `from` to its end, read whole, come to: their
// length and digest. False where no read was whole (see Pieces).
bool digest_to_end(int fd, uint64_t from, uint64_t& length, uint64_t& digest);

// The one way a file held is read whole where looks at it answer by its
// path (the opener's reads and the pieces of identify alike): there the
// kernel's page cache stops a read at the size it cached for the file the
// name held before, and a direct read from past that size finds nothing,
// while one from before it gets all the file system reads. So each read is
// direct (O_DIRECT) on a FUSE file system that takes it, else one through
// the cache whose end must meet the size the file system tells when asked
// afresh. Elsewhere it is a plain read. The descriptor's flags go back when
// it goes. Allocates nothing: safe in a signal's handler.
class WholeRead {
public:
    explicit WholeRead(int fd);
    WholeRead(const WholeRead&) = delete;
    WholeRead& operator=(const WholeRead&) = delete;
    ~WholeRead();

    bool by_path() const { return by_path_; }
    bool direct() const { return flags_ >= 0; }
    // A direct read into `parts` at `at`: its length, or -1 (errno).
    ssize_t read_direct(const iovec* parts, int count, off_t at) const;
    // Whether a read that failed with `error` is to be made again through
    // the cache: a file system that refuses direct reads after all (EINVAL)
    // is read through the cache from then on.
    bool through_cache_after(int error);
    // Whether a read that ended at `end` found the end of the file held.
    bool whole_at(uint64_t end) const;

private:
    int fd_;
    bool by_path_;
    int flags_ = -1;
};

// Makes a read (`read(n)`, the n-th) again while none was whole, up to
// kMaxWholeReads reads: `read` tells whether it is done (whole, or shown to
// be nothing a read again would mend). Whether one was done, the one rule of
// the opener, the identity check and the digest alike.
template <typename Read>
bool read_again_until_done(const Read& read) {
    for (int n = 0; n < kMaxWholeReads; n++) {
        if (read(n)) return true;
    }
    return false;
}

// read(2) through the kernel's cache, or what a test's mount answers (see
// cut_reads_for_tests).
ssize_t read_through_cache(int fd, void* into, size_t room);

}  // namespace safe_file
