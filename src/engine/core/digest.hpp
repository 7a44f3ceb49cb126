#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// An incremental SHA digest: feed any number of buffers, then take the result as
// lower-case hexadecimal. Streaming a file through it gives the same result as
// hashing its whole contents at once.
class Digest {
public:
    enum class Algorithm { SHA1, SHA256 };

    explicit Digest(Algorithm algorithm);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void update(std::string_view bytes);
    // Ends the digest; later calls give the same text and `update` is ignored.
    const std::string& hex();

    static std::string sha1_hex(std::string_view bytes);
    static std::string sha256_hex(std::string_view bytes);
    // Reads the file in pieces; nullopt when it cannot be read.
    static std::optional<std::string> file_hex(const std::filesystem::path& path,
                                               Algorithm algorithm);

private:
    struct Ctx;
    std::unique_ptr<Ctx> ctx_;
    std::string hex_;
    bool finished_ = false;
};

}  // namespace engine
