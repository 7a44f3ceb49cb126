#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace sim {

// An entity's kind: its text ("player", "monster", "boss" or "ally"; the
// mirror keeps whatever the server sends) and a code for the four kinds the
// rules tell apart, set with the text, so the step's loops test a byte instead
// of comparing text. It is the text wherever a string is wanted.
class EntityKind : public std::string {
  public:
    enum class Code : uint8_t { MONSTER, PLAYER, BOSS, ALLY, OTHER };

    EntityKind() : EntityKind("monster") {}
    EntityKind(std::string text) : std::string(std::move(text)), code_(code_of(*this)) {}
    EntityKind(const char* text) : EntityKind(std::string(text)) {}

    EntityKind& operator=(std::string text) {
        std::string::operator=(std::move(text));
        code_ = code_of(*this);
        return *this;
    }
    EntityKind& operator=(const char* text) { return *this = std::string(text); }

    Code code() const { return code_; }

  private:
    static Code code_of(std::string_view t) {
        if (t == "monster") return Code::MONSTER;
        if (t == "player") return Code::PLAYER;
        if (t == "boss") return Code::BOSS;
        if (t == "ally") return Code::ALLY;
        return Code::OTHER;
    }

    Code code_;
};

}  // namespace sim
