// The tools' dialogs answered by stand-ins: what a window gets back, and
// the open flag around each answer.
#include <gtest/gtest.h>

#include "orva_file_dialog.h"

namespace {

using Orva::FileDialog;

TEST(FileDialogStandInTest, EachKindAnswersThroughItsStandInWithTheFlagSet) {
    std::vector<std::string> asked;
    const auto answer = [&](const char* kind, const char* path) {
        return [&asked, kind, path](const std::vector<Orva::FileFilter>& filters) {
            EXPECT_TRUE(FileDialog::isOpen) << kind;
            asked.push_back(std::string(kind) + ":" + (filters.empty() ? "" : filters[0].description));
            return std::filesystem::path(path);
        };
    };
    FileDialog::openStandIn = answer("open", "/presets/in.json");
    FileDialog::saveStandIn = answer("save", "");
    FileDialog::directoryStandIn = [&] {
        EXPECT_TRUE(FileDialog::isOpen);
        asked.push_back("folder");
        return std::filesystem::path("/dumps");
    };
    EXPECT_EQ(FileDialog::getOpenFilename({{"JSON", "json"}}), "/presets/in.json");
    EXPECT_FALSE(FileDialog::isOpen);
    EXPECT_TRUE(FileDialog::getSaveFilename({{"PNG", "png"}}).empty()) << "a cancelled dialog";
    EXPECT_FALSE(FileDialog::isOpen);
    EXPECT_EQ(FileDialog::getDirectoryPath(), "/dumps");
    EXPECT_FALSE(FileDialog::isOpen);
    EXPECT_EQ(asked, (std::vector<std::string>{"open:JSON", "save:PNG", "folder"}));
    FileDialog::openStandIn = nullptr;
    FileDialog::saveStandIn = nullptr;
    FileDialog::directoryStandIn = nullptr;
}

}  // namespace
