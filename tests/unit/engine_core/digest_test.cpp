/*
 * Checks the digests against known hex values, then uses those one-shot results to judge the other
 * two ways in: feeding pieces with update() and streaming a file from disk.
 */
#include "engine/core/digest.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/atomic_file.hpp"

using namespace engine;
namespace fs = std::filesystem;

TEST(Digest, KnownValues) {
    struct Case {
        Digest::Algorithm alg;
        std::string input, hex;
    } cases[] = {
        {Digest::Algorithm::SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {Digest::Algorithm::SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Digest::Algorithm::SHA256, "",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {Digest::Algorithm::SHA256, "abc",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& c : cases) {
        Digest d(c.alg);
        d.update(c.input);
        EXPECT_EQ(d.hex(), c.hex) << c.input;
        EXPECT_EQ(d.hex(), c.hex);  // asking twice gives the same text
    }
    EXPECT_EQ(Digest::sha1_hex("abc"), cases[1].hex);
    EXPECT_EQ(Digest::sha256_hex("abc"), cases[3].hex);
}

TEST(Digest, PiecesAndStreamedFileEqualOneShot) {
    std::string data;
    // The shifted term varies the bytes from block to block; the product alone would repeat every
    // 256 bytes and could hide pieces taken in the wrong order.
    for (int i = 0; i < 300000; ++i) data += static_cast<char>((i * 131) ^ (i >> 7));
    const std::string whole = Digest::sha256_hex(data);

    Digest pieces(Digest::Algorithm::SHA256);
    // 7919 does not divide 300000, so there are 37 full pieces and a last one of 6997 bytes, with
    // cuts falling at uneven offsets.
    for (size_t at = 0; at < data.size(); at += 7919)
        pieces.update(std::string_view(data).substr(at, 7919));
    EXPECT_EQ(pieces.hex(), whole);

    // Bigger than the read buffer, and not a multiple of it.
    fs::path p = fs::temp_directory_path() / ("cliente_digest_" + std::to_string(::getpid()));
    ASSERT_TRUE(write_file_atomic(p, data).ok);
    EXPECT_EQ(Digest::file_hex(p, Digest::Algorithm::SHA256), std::optional<std::string>(whole));
    EXPECT_EQ(Digest::file_hex(p, Digest::Algorithm::SHA1),
              std::optional<std::string>(Digest::sha1_hex(data)));
    fs::remove(p);
    // A file that cannot be read gives no value, which keeps it distinct from an empty file, whose
    // digest is valid.
    EXPECT_FALSE(Digest::file_hex(p, Digest::Algorithm::SHA256));
}
