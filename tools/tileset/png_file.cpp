/*
 * Builds a PNG in memory: the signature, then the IHDR, IDAT and IEND chunks in that order. encode
 * gathers the rows into one buffer, compresses it at zlib's highest level and hands it to chunk,
 * which adds length and checksum.
 */
#include "tileset/png_file.hpp"

#include <zlib.h>

namespace tools::tileset {

namespace {

// High byte first, as PNG requires: 320 becomes 00 00 01 40.
void put_u32(std::string& out, uint32_t v) {
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

void chunk(std::string& out, const char type[4], const std::string& data) {
    put_u32(out, uint32_t(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    // The checksum covers type and data but not the length before them.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    put_u32(out, uint32_t(crc));
}

}  // namespace

std::string PngFile::encode(const Image& img) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_u32(ihdr, uint32_t(img.width));
    put_u32(ihdr, uint32_t(img.height));
    // The explicit length 5 keeps the zero bytes, which would otherwise end the string.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    chunk(out, "IHDR", ihdr);

    // Every row starts with filter type 0.
    std::string raw;
    size_t row = size_t(img.width) * 4;
    raw.reserve((row + 1) * size_t(img.height));
    for (int y = 0; y < img.height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(img.rgba.data()) + row * size_t(y), row);
    }
    uLongf len = compressBound(uLong(raw.size()));
    std::string z(len, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &len,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9) != Z_OK) {
        return {};
    }
    // compressBound gave only an upper limit; compress2 has put the real size in len.
    z.resize(len);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

}  // namespace tools::tileset
