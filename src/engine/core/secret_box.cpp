/*
 * Seals a text into one self-contained byte string and opens it again. Both directions derive a
 * key from the pass phrase with the salt and cost in the header, then run AES-256-GCM with that
 * header authenticated. Opening checks the layout and the cost before the slow derivation, and
 * returns the text after the tag has been verified.
 */
#include "engine/core/secret_box.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// Layout: magic (4) | version (1) | log2 N (1) | r (1) | p (1) | salt (16) |
// nonce (12) | ciphertext | tag (16). The whole header is authenticated data,
// so changing the cost or the salt is detected like any other change.
constexpr char kMagic[4] = {'C', 'S', 'B', 'X'};
constexpr uint8_t kVersion = 1;
constexpr size_t kSaltLen = 16;
constexpr size_t kNonceLen = 12;
constexpr size_t kTagLen = 16;
// 4 + 4 + 16 + 12 = 36 bytes, the second 4 being version, log2 N, r and p. The offsets in seal and
// open rely on this order.
constexpr size_t kHeaderLen = 4 + 4 + kSaltLen + kNonceLen;
constexpr size_t kKeyLen = 32;

constexpr uint8_t kLog2N = 15;
constexpr uint8_t kR = 8;
constexpr uint8_t kP = 1;

// A file read from disk chooses its own cost; a hostile one must not make us
// allocate or compute without bound.
constexpr uint64_t kMaxScryptMemory = 64ull << 20;

struct CipherCtx {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(c); }
};

// Wiped on the way out so the key does not linger in freed memory.
struct Key {
    std::array<unsigned char, kKeyLen> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Bounds both time and memory. The cost seal writes (15, 8, 1) needs 128 * 8 * (32768 + 1) bytes,
// about 32 MB, and passes; with log2 N = 16 the same formula gives 67109888, just over the
// 67108864 limit, and is refused.
bool cost_acceptable(uint8_t log2n, uint8_t r, uint8_t p) {
    if (log2n < 10 || log2n > 20 || r < 1 || r > 32 || p < 1 || p > 4) return false;
    uint64_t mem = 128ull * r * ((1ull << log2n) + p);
    return mem <= kMaxScryptMemory;
}

bool derive(std::string_view pass, const unsigned char* salt, uint8_t log2n, uint8_t r, uint8_t p,
            Key& key) {
    uint64_t n = 1ull << log2n;
    // The extra megabyte is slack for OpenSSL's own memory count, so that a cost accepted at the
    // limit is not refused here.
    uint64_t maxmem = kMaxScryptMemory + (1u << 20);
    return EVP_PBE_scrypt(pass.data(), pass.size(), salt, kSaltLen, n, r, p, maxmem,
                          key.bytes.data(), key.bytes.size()) == 1;
}

// Sets up AES-256-GCM either way, with the header as authenticated data.
bool begin_gcm(EVP_CIPHER_CTX* c, int encrypt, const Key& key, const unsigned char* nonce,
               const unsigned char* header) {
    int len = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded. The last call has no output buffer, which is how OpenSSL takes data that
    // is authenticated but not encrypted.
    return c && EVP_CipherInit_ex(c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) == 1 &&
           EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) == 1 &&
           EVP_CipherInit_ex(c, nullptr, nullptr, key.bytes.data(), nonce, encrypt) == 1 &&
           EVP_CipherUpdate(c, nullptr, &len, header, kHeaderLen) == 1;
}

}  // namespace

bool SecretBox::looks_sealed(std::string_view bytes) {
    // The length test comes first so that the comparison and the version byte stay within the
    // input.
    return bytes.size() >= 5 && std::memcmp(bytes.data(), kMagic, 4) == 0 &&
           static_cast<uint8_t>(bytes[4]) == kVersion;
}

std::optional<std::string> SecretBox::seal(std::string_view plain, std::string_view pass) {
    std::string out(kHeaderLen + plain.size() + kTagLen, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(o, kMagic, 4);
    o[4] = kVersion;
    o[5] = kLog2N;
    o[6] = kR;
    o[7] = kP;
    unsigned char* salt = o + 8;
    unsigned char* nonce = salt + kSaltLen;
    // Salt and nonce are adjacent, so one call fills both. Fresh values on each call make two
    // seals of the same text differ, and keep a key and nonce pair from being reused.
    if (RAND_bytes(salt, kSaltLen + kNonceLen) != 1) return std::nullopt;

    Key key;
    if (!derive(pass, salt, kLog2N, kR, kP, key)) return std::nullopt;
    CipherCtx ctx;
    int len = 0;
    unsigned char* ct = o + kHeaderLen;
    if (!begin_gcm(ctx.c, 1, key, nonce, o)) return std::nullopt;
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx.c, ct, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1) {
        return std::nullopt;
    }
    // GCM adds no padding, so the final step writes no bytes and the tag goes right behind the
    // ciphertext. The tag exists only after that step.
    if (EVP_EncryptFinal_ex(ctx.c, ct + plain.size(), &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_GET_TAG, kTagLen, ct + plain.size()) != 1) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> SecretBox::open(std::string_view sealed, std::string_view pass) {
    // The shortest sealed input is 52 bytes, a header and a tag around an empty text. Below that
    // the offsets and the subtractions further down would not hold.
    if (sealed.size() < kHeaderLen + kTagLen || !looks_sealed(sealed)) return std::nullopt;
    // OpenSSL takes the length as an int.
    if (sealed.size() - kHeaderLen - kTagLen > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    const auto* s = reinterpret_cast<const unsigned char*>(sealed.data());
    uint8_t log2n = s[5], r = s[6], p = s[7];
    // The cost comes from the input, so it is checked before any key is derived with it.
    if (!cost_acceptable(log2n, r, p)) return std::nullopt;
    const unsigned char* salt = s + 8;
    const unsigned char* nonce = salt + kSaltLen;
    const unsigned char* ct = s + kHeaderLen;
    size_t ct_len = sealed.size() - kHeaderLen - kTagLen;
    // The tag is handed to OpenSSL through a non-const pointer.
    std::array<unsigned char, kTagLen> tag;
    std::memcpy(tag.data(), ct + ct_len, kTagLen);

    Key key;
    if (!derive(pass, salt, log2n, r, p, key)) return std::nullopt;
    CipherCtx ctx;
    std::string plain(ct_len, '\0');
    auto* pt = reinterpret_cast<unsigned char*>(plain.data());
    int len = 0;
    if (!begin_gcm(ctx.c, 0, key, nonce, s)) return std::nullopt;
    if (ct_len > 0 && EVP_DecryptUpdate(ctx.c, pt, &len, ct, static_cast<int>(ct_len)) != 1) {
        return std::nullopt;
    }
    // The expected tag must be set before the final step, which does the comparison. Until that
    // succeeds the decrypted bytes are unverified and must not be returned.
    if (EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.c, pt + ct_len, &len) != 1) {
        // Wiped because the text was decrypted but failed authentication.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

}  // namespace engine
