/*
 * Hashes bytes through an OpenSSL context that the constructor prepares, `update` feeds and `hex`
 * closes. A null context marks a digest that could not start: it ignores input and its text stays
 * empty. The static helpers run that same sequence over a buffer or a file.
 */
#include "engine/core/digest.hpp"

#include <openssl/evp.h>

#include <array>
#include <cstdio>

namespace engine {

struct Digest::Ctx {
    EVP_MD_CTX* md = nullptr;
    ~Ctx() { EVP_MD_CTX_free(md); }
};

Digest::Digest(Algorithm algorithm) : ctx_(std::make_unique<Ctx>()) {
    ctx_->md = EVP_MD_CTX_new();
    const EVP_MD* type = algorithm == Algorithm::SHA1 ? EVP_sha1() : EVP_sha256();
    // Without a context (out of memory) the digest stays empty rather than wrong.
    if (ctx_->md && EVP_DigestInit_ex(ctx_->md, type, nullptr) != 1) {
        EVP_MD_CTX_free(ctx_->md);
        ctx_->md = nullptr;
    }
}

// Defined here because unique_ptr can delete Ctx only where the type is complete.
Digest::~Digest() = default;

void Digest::update(std::string_view bytes) {
    if (finished_ || !ctx_->md || bytes.empty()) return;
    EVP_DigestUpdate(ctx_->md, bytes.data(), bytes.size());
}

const std::string& Digest::hex() {
    if (finished_) return hex_;
    // Set before the work, so a failed finish is not tried again and keeps giving the empty text.
    finished_ = true;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!ctx_->md || EVP_DigestFinal_ex(ctx_->md, out, &n) != 1) return hex_;
    static constexpr char kHex[] = "0123456789abcdef";
    hex_.reserve(n * 2);
    for (unsigned int i = 0; i < n; ++i) {
        // High half first: byte 0xA3 gives "a3", and the 20 bytes of a SHA-1 give 40 characters.
        hex_ += kHex[out[i] >> 4];
        hex_ += kHex[out[i] & 0xF];
    }
    return hex_;
}

std::string Digest::sha1_hex(std::string_view bytes) {
    Digest d(Algorithm::SHA1);
    d.update(bytes);
    return d.hex();
}

std::string Digest::sha256_hex(std::string_view bytes) {
    Digest d(Algorithm::SHA256);
    d.update(bytes);
    return d.hex();
}

std::optional<std::string> Digest::file_hex(const std::filesystem::path& path, Algorithm algorithm) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    Digest d(algorithm);
    std::array<char, 64 * 1024> buf;
    bool failed = false;
    for (;;) {
        size_t n = std::fread(buf.data(), 1, buf.size(), f);
        if (n > 0) d.update(std::string_view(buf.data(), n));
        // A short count means end of file or an error, and only ferror tells them apart. A file of
        // exactly 64 KiB takes a second read that returns 0.
        if (n < buf.size()) {
            failed = std::ferror(f) != 0;
            break;
        }
    }
    std::fclose(f);
    if (failed) return std::nullopt;
    std::string hex = d.hex();
    // Empty text means the digest failed; an empty file still has a full-length digest.
    if (hex.empty()) return std::nullopt;
    return hex;
}

}  // namespace engine
