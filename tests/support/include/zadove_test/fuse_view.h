// A folder seen through a FUSE mount of it (bindfs), as a player's synced
// or mounted data folder is, beside the direct path to it: there a look at a
// file held answers for whatever stands under its name, and the kernel
// caches what it last saw. bindfs is no dependency of the program: where it,
// /dev/fuse or the right to mount is missing, `why_not` says so, for the
// test to skip.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "safe_file/test_seams.h"
#include "zadove_test/files.h"
#include "zadove_test/fuse_server.h"

namespace zadove::test {

class FuseView {
public:
    // How the folder is seen: a mount that writes, or one that only reads
    // (whose kernel keeps what it saw of a file, read or not, the longer).
    enum class Access { ReadWrite, ReadOnly };

    // `folder` seen at `view` (made here), until this goes.
    FuseView(const std::filesystem::path& folder, const std::filesystem::path& view, Access access = Access::ReadWrite)
        : view_(view) {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            why_not_ = "no /dev/fuse to mount through";
            return;
        }
        const std::string bindfs = program_on_path("bindfs");
        if (bindfs.empty()) {
            why_not_ = "bindfs is not installed";
            return;
        }
        std::error_code ec;
        std::filesystem::create_directories(view_, ec);
        // In the foreground, as the test's child; its mount goes when it
        // does, however it ends (auto_unmount).
        std::vector<std::string> command{bindfs, "-f", "-o", "auto_unmount"};
        if (access == Access::ReadOnly) command.push_back("-r");
        command.insert(command.end(), {folder.string(), view_.string()});
        if (!server_.emplace(command, view_, FuseServer::Said::Quiet).mounted()) {
            why_not_ = "bindfs could not mount " + folder.string() + " (no right to mount?)";
        }
    }
    ~FuseView() {
        server_.reset();
        std::error_code ec;
        std::filesystem::remove(view_, ec);
    }
    FuseView(const FuseView&) = delete;
    FuseView& operator=(const FuseView&) = delete;

    const std::filesystem::path& path() const { return view_; }
    // Why there is no mount; empty where there is.
    const std::string& why_not() const { return why_not_; }

private:
    // The program `name` as the shell would find it on PATH; empty where
    // none is.
    static std::string program_on_path(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
        for (size_t at = 0; at <= folders.size();) {
            const size_t end = std::min(folders.find(':', at), folders.size());
            const std::string program = folders.substr(at, end - at) + "/" + name;
            if (end > at && ::access(program.c_str(), X_OK) == 0) return program;
            at = end + 1;
        }
        return "";
    }

    std::filesystem::path view_;
    std::string why_not_;
    std::optional<FuseServer> server_;
};

// Where a test's user files are: a plain folder; one whose looks answer by
// the path, as safe_file's seam has it; a real FUSE mount of a folder, into
// which another program puts its files by the direct path beside the mount.
enum class Mount { Plain, AnswersByPath, Fuse };
inline const auto kMounts = ::testing::Values(Mount::Plain, Mount::AnswersByPath, Mount::Fuse);

inline std::string mount_name(const ::testing::TestParamInfo<Mount>& info) {
    switch (info.param) {
        case Mount::Plain:
            return "PlainFolder";
        case Mount::AnswersByPath:
            return "LooksAnswerByThePath";
        case Mount::Fuse:
            return "FuseMount";
    }
    return "";
}

// A folder on `mount`, for as long as it lives: `here` where the program
// reads and writes, `beside` where another program puts its files and where
// the test looks (the same folder, but behind a FUSE mount).
class MountedFolder {
public:
    explicit MountedFolder(Mount mount, FuseView::Access access = FuseView::Access::ReadWrite) {
        std::filesystem::create_directory(root_ / "data");
        if (mount == Mount::Fuse) view_.emplace(root_ / "data", root_ / "view", access);
        safe_file::answer_fstat_by_path_for_tests(mount == Mount::AnswersByPath);
    }
    ~MountedFolder() { safe_file::answer_fstat_by_path_for_tests(false); }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    std::string why_not() const { return view_ ? view_->why_not() : std::string(); }
    std::filesystem::path here() const { return view_ ? view_->path() : beside(); }
    std::filesystem::path beside() const { return root_ / "data"; }
    // Whether renames here take RENAME_NOREPLACE (bindfs's take no flags).
    bool renames_without_replacing() const {
        write_text_file(here() / "probe", "");
        const bool renamed = ::renameat2(AT_FDCWD, (here() / "probe").c_str(), AT_FDCWD, (here() / "probed").c_str(),
                                         RENAME_NOREPLACE) == 0;
        std::error_code ec;
        std::filesystem::remove(here() / (renamed ? "probed" : "probe"), ec);
        return renamed;
    }

private:
    TempDir root_;
    std::optional<FuseView> view_;
};

}  // namespace zadove::test
