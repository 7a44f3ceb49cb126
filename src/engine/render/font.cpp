/*
 * Opens TTF fonts through SDL_ttf, measures and wraps text with them, and renders strings to
 * images. `load` finds the bytes and `open` builds a font that shares them, since SDL_ttf keeps
 * reading that memory while the font is open. Measuring uses the plain font and remembers its
 * results, which `wrap` relies on as it tries one candidate line after another. Outlined pictures
 * come from extra fonts opened on demand over the same bytes, so the plain font's outline normally
 * stays at 0.
 */
#include "engine/render/font.hpp"

#include <SDL_ttf.h>

#include <climits>
#include <map>

#include "engine/core/game_data.hpp"
#include "engine/core/log.hpp"
#include "engine/render/image.hpp"

namespace engine {

namespace {

// A failed start is not remembered, so the next attempt to open a font tries again.
bool ensure_ttf() {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        log_error("Font", "SDL_ttf não iniciou: {}", TTF_GetError());
        return false;
    }
    return true;
}

// Length in bytes of the UTF-8 sequence starting at `c`.
size_t utf8_len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    // A stray continuation byte or invalid lead counts as one byte, so a loop stepping by this
    // length moves forward even on malformed text.
    return 1;
}

}  // namespace

// Takes over `f`, which the destructor closes. `bytes` must be the buffer that `f` was opened on.
Font::Font(std::shared_ptr<std::string> bytes, TTF_Font* f, int size, std::string key)
    : bytes_(std::move(bytes)), font_(f), size_(size), key_(std::move(key)) {}

Font::~Font() {
    // Once SDL_ttf has shut down its fonts can no longer be closed. That can happen here because
    // `load` keeps fonts in a static cache that lasts until the program exits.
    if (TTF_WasInit() <= 0) return;
    if (font_) TTF_CloseFont(font_);
    for (auto& [outline, f] : outlined_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* Font::outlined(int outline) const {
    auto it = outlined_.find(outline);
    if (it != outlined_.end()) return it->second;
    // The same bytes, size and hinting as the plain font (see open).
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_->data(), static_cast<int>(bytes_->size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size_) : nullptr;
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontOutline(f, outline);
    }
    // A null is stored too, so a refused outline size is not tried again on each call.
    return outlined_.emplace(outline, f).first->second;
}

std::shared_ptr<Font> Font::from_bytes(std::string bytes, int size, std::string key) {
    return open(std::make_shared<std::string>(std::move(bytes)), size, std::move(key));
}

std::shared_ptr<Font> Font::open(std::shared_ptr<std::string> shared, int size, std::string key) {
    // SDL reads memory sizes as int.
    if (!ensure_ttf() || shared->empty() || shared->size() > static_cast<size_t>(INT_MAX) ||
        size <= 0) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(shared->data(), static_cast<int>(shared->size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!f) {
        log_error("Font", "fonte inválida {}: {}", key, TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Moving the shared pointer does not move the string it owns, so the address given to SDL
    // stays valid. The constructor is private, which rules out `make_shared`.
    return std::shared_ptr<Font>(new Font(std::move(shared), f, size, std::move(key)));
}

std::shared_ptr<Font> Font::load(const std::string& rel_path, int size) {
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
    static std::map<std::string, std::shared_ptr<std::string>> files;  // null: known missing
    auto key = std::make_pair(rel_path, size);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Font> font;
    auto fit = files.find(rel_path);
    // Files are remembered apart from fonts, so a missing file is looked up and warned about once,
    // however many sizes are asked for.
    if (fit == files.end()) {
        std::shared_ptr<std::string> data;
        if (auto bytes = GameData::instance().read(rel_path)) {
            data = std::make_shared<std::string>(std::move(*bytes));
        } else {
            log_warning("Font", "fonte ausente: {}", rel_path);
        }
        fit = files.emplace(rel_path, data).first;
    }
    // Every size of a file reads the same bytes.
    if (fit->second) font = open(fit->second, size, rel_path + "@" + std::to_string(size));
    // Stored even when null, so a file that is missing or fails to open at this size is not
    // retried.
    cache[key] = font;
    return font;
}

int Font::ascent() const {
    return TTF_FontAscent(font_);
}
int Font::descent() const {
    return TTF_FontDescent(font_);
}
int Font::height() const {
    return TTF_FontHeight(font_);
}
int Font::line_height() const {
    return TTF_FontLineSkip(font_);
}

float Font::string_width(std::string_view text) const {
    return string_size(text).x;
}

Vector2 Font::string_size(std::string_view text) const {
    // An empty string still takes up a line's height, so a blank line does not collapse in a
    // layout.
    if (text.empty()) return Vector2(0.0f, static_cast<float>(height()));
    std::string s(text);
    if (auto it = medidas_.find(s); it != medidas_.end()) return it->second;
    int w = 0, h = 0;
    TTF_SizeUTF8(font_, s.c_str(), &w, &h);
    Vector2 out(static_cast<float>(w), static_cast<float>(h));
    // The whole cache is emptied when full, which bounds memory without tracking which strings are
    // in use; strings still needed are simply measured again.
    if (medidas_.size() >= MEDIDAS_MAX) medidas_.clear();
    medidas_.emplace(std::move(s), out);
    return out;
}

std::vector<std::string> Font::wrap(std::string_view text, float max_width) const {
    std::vector<std::string> lines;
    size_t start = 0;
    // `<=` lets the pass run when `start` is just past the end, so an empty text gives one empty
    // line and "a\n" gives "a" and an empty line.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t sp = para.find(' ', i);
            std::string_view word =
                para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            // The second test accepts the empty word before a leading space, whatever the width.
            // The line stays empty, so the next word is added without a space before it.
            if (string_width(candidate) <= max_width || (line.empty() && word.empty())) {
                line = std::move(candidate);
            } else {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                // The word alone: break it between characters while too wide.
                std::string piece;
                for (size_t k = 0; k < word.size();) {
                    size_t n = utf8_len(static_cast<unsigned char>(word[k]));
                    std::string next = piece + std::string(word.substr(k, n));
                    // A piece takes at least one character before it can be cut, so a character
                    // wider than the limit gets a line to itself. At 10 pixels a character and a
                    // limit of 30, "abcdefgh" gives "abc", "def" and "gh".
                    if (!piece.empty() && string_width(next) > max_width) {
                        lines.push_back(piece);
                        piece = std::string(word.substr(k, n));
                    } else {
                        piece = std::move(next);
                    }
                    k += n;
                }
                // The remainder stays open as the current line, so the next word can still join
                // it.
                line = piece;
            }
            if (sp == std::string_view::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> Font::split_lines(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        out.emplace_back(
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

// The last line counts its box, not the step to a next baseline: 3 lines with a step of 20 and a
// box of 18 take 2 * 20 + 18 = 58.
float Font::block_height(size_t lines) const {
    return static_cast<float>(line_height()) * (static_cast<float>(lines) - 1.0f) +
           static_cast<float>(height());
}

std::optional<Image> Font::rasterize(std::string_view text, int outline) const {
    if (text.empty()) return std::nullopt;
    std::string s(text);
    TTF_Font* f = outline > 0 ? outlined(outline) : font_;
    // Refused: the plain font draws it with the outline set for once.
    const bool borrowed = !f;
    if (borrowed) {
        TTF_SetFontOutline(font_, outline);
        f = font_;
    }
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    // The outline must go back to 0 at once, even if rendering failed, because measuring and plain
    // fills use this same font.
    if (borrowed) TTF_SetFontOutline(font_, 0);
    if (!surf) return std::nullopt;
    auto img = Image::from_surface(surf);
    SDL_FreeSurface(surf);
    return img;
}

}  // namespace engine
