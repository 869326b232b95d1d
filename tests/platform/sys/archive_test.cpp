// Zip archives of a folder, read back with libzip.

#include "platform/sys/archive.h"
#include "platform/sys/file_copy.h"
#include "support/test_env.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Writes contents to path in binary mode, replacing any earlier file; the temporary stream is
// flushed and closed at the end of the statement.
void Write(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

TEST(Archive, HoldsTheFolderEntryAndItsFilesInNameOrder) {
    fs::create_directories("BackUp/sub");
    Write("BackUp/b.db", std::string(100000, 'b'));
    Write("BackUp/A.px", "index");
    // The file in the subfolder must not be archived: the test expects one entry for the folder
    // itself, then only the files directly inside it.
    Write("BackUp/sub/skipped", "not at the top");
    std::vector<double> progress;
    // The last argument collects each fraction of work reported; the last one must be exactly 1.0.
    sys::zipFolder("res.zip", "BackUp", "BackUp", [&](double done) { progress.push_back(done); });
    EXPECT_EQ(sys::zipEntries("res.zip"),
              (std::vector<std::string>{"BackUp/", "BackUp/A.px", "BackUp/b.db"}));
    EXPECT_EQ(sys::zipEntryContents("res.zip", "BackUp/b.db"), std::string(100000, 'b'));
    EXPECT_EQ(sys::zipEntryContents("res.zip", "BackUp/A.px"), "index");
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_LT(fs::file_size("res.zip"), 100000u); // compressed
}

TEST(Archive, EmptyFolderGivesTheFolderEntryAlone) {
    fs::create_directory("BackUp");
    sys::zipFolder("res.zip", "BackUp", "BackUp");
    EXPECT_EQ(sys::zipEntries("res.zip"), (std::vector<std::string>{"BackUp/"}));
}

TEST(Archive, FailureNamesTheArchiveAndKeepsAnOldOne) {
    Write("res.zip", "an older archive");
    try {
        // This test creates no BackUp folder and expects zipFolder to throw ArchiveError, whose
        // file() is the archive and whose message begins with "res.zip: ".
        sys::zipFolder("res.zip", "BackUp", "BackUp");
        FAIL() << "no error";
    } catch (const sys::ArchiveError& error) {
        EXPECT_EQ(error.file(), fs::path("res.zip"));
        EXPECT_EQ(std::string(error.what()).rfind("res.zip: ", 0), 0u);
    }
    // The earlier file must survive byte for byte, with no temporary copy left beside it; since it
    // is not a zip, reading its entries throws too.
    EXPECT_EQ(testenv::readFile("res.zip"), "an older archive");
    EXPECT_FALSE(fs::exists(sys::temporaryCopyName("res.zip")));
    EXPECT_THROW(sys::zipEntries("res.zip"), sys::ArchiveError);
}

} // namespace
