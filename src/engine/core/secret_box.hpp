#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Authenticated encryption of small secrets under a pass phrase: AES-256-GCM
// with a key derived by scrypt from the pass phrase and a random salt; the salt,
// the nonce and the key-derivation cost travel in the sealed bytes. Opening with
// a wrong pass phrase, or bytes that were changed in any way, gives nothing.
class SecretBox {
public:
    static std::optional<std::string> seal(std::string_view plain, std::string_view pass_phrase);
    static std::optional<std::string> open(std::string_view sealed, std::string_view pass_phrase);
    // True when the bytes start like sealed bytes (whether or not they open).
    static bool looks_sealed(std::string_view bytes);
};

}  // namespace engine
