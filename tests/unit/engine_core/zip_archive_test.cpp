/*
 * Checks the zip reader against a small pack that SetUp writes afresh for each test. One test
 * lists, finds, reads and extracts its members; the other expects missing, junk and corrupted
 * archives to fail. Everything lives under dir_, which TearDown deletes.
 */
#include "engine/core/zip_archive.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/file_source.hpp"
#include "support/zip_writer.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ZipArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("cliente_zip_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Varied bytes, so that the compressed stream is long too.
        uint32_t x = 12345;
        for (int i = 0; i < 100000; ++i) {
            // Unsigned arithmetic wraps, so the fixed seed gives the same letters in every run.
            x = x * 1103515245u + 12345u;
            big_ += static_cast<char>('a' + (x >> 16) % 26);
        }
        // Added out of alphabetical order: the listing must keep archive order.
        ASSERT_TRUE(testing_support::write_zip(dir_ / "pack.zip",
                                               {{"zeta/b.txt", big_}, {"alfa.json", "{\"a\":1}"}}));
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string big_;
};

TEST_F(ZipArchiveTest, ListsMembersInArchiveOrderAndReadsThem) {
    ZipArchive zip;
    ASSERT_TRUE(zip.open(dir_ / "pack.zip").ok);
    ASSERT_EQ(zip.entries().size(), 2u);
    EXPECT_EQ(zip.entries()[0].name, "zeta/b.txt");
    EXPECT_EQ(zip.entries()[0].size, big_.size());
    EXPECT_EQ(zip.entries()[1].name, "alfa.json");
    EXPECT_EQ(zip.find("alfa.json"), 1);
    EXPECT_EQ(zip.find("nada"), -1);

    ZipArchive::ReadResult r = zip.read(1);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.data, "{\"a\":1}");
    // Member 0 holds 100000 bytes, so a limit of 1000 refuses it; index 2 is one past the last
    // member.
    EXPECT_FALSE(zip.read(0, 1000).ok);  // over the caller's limit
    EXPECT_FALSE(zip.read(2).ok);

    // Nothing has created the directory "out": extract has to make it.
    ASSERT_TRUE(zip.extract(0, dir_ / "out" / "b.txt").ok);
    EXPECT_EQ(read_file(dir_ / "out" / "b.txt"), std::optional<std::string>(big_));
}

TEST_F(ZipArchiveTest, DamagedOrMissingArchivesFailWithAReason) {
    ZipArchive zip;
    ZipArchive::Result r = zip.open(dir_ / "missing.zip");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(zip.is_open());

    // The junk starts with a zip local header's signature, so checking the first four bytes is not
    // enough to refuse it.
    ASSERT_TRUE(write_file_atomic(dir_ / "junk.zip", "PK\x03\x04 not really").ok);
    EXPECT_FALSE(zip.open(dir_ / "junk.zip").ok);

    // Flip a byte of the compressed data of the big member: its checksum fails
    // and the extraction leaves no file.
    std::string bytes = *read_file(dir_ / "pack.zip");
    // 100000 letters of 26 kinds need about 4.7 bits each, some 58000 bytes even when compressed,
    // so offset 30000 falls inside the member.
    bytes[30000] = static_cast<char>(bytes[30000] ^ 0x55);
    ASSERT_TRUE(write_file_atomic(dir_ / "bad.zip", bytes).ok);
    if (zip.open(dir_ / "bad.zip").ok) {
        EXPECT_FALSE(zip.extract(0, dir_ / "bad_out.txt").ok);
        EXPECT_FALSE(fs::exists(dir_ / "bad_out.txt"));
    }
}

}  // namespace
