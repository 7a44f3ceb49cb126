/*
 * Decodes a whole Ogg Vorbis stream from memory to 16-bit mono or stereo. The mem_* callbacks let
 * libvorbisfile read, seek and tell on a Memory cursor as if it were a file. decode() then pulls
 * float blocks until the data ends, folds the channels down, and fails on damage or excessive
 * length instead of returning part of the sound.
 */
#include "engine/audio/ogg_decoder.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Longer than any sound the game ships; a damaged header claiming hours must
// not make us decode without bound.
constexpr size_t kMaxFrames = size_t{48000} * 60 * 20;

// A cursor over borrowed bytes. `at` stays between 0 and bytes.size(), so the subtraction in
// mem_read cannot wrap.
struct Memory {
    std::string_view bytes;
    size_t at = 0;
};

size_t mem_read(void* dst, size_t size, size_t n, void* user) {
    auto* m = static_cast<Memory*>(user);
    size_t want = size * n;
    size_t got = std::min(want, m->bytes.size() - m->at);
    std::memcpy(dst, m->bytes.data() + m->at, got);
    m->at += got;
    // Like fread, the result counts whole items, and 0 marks the end of the data.
    return size ? got / size : 0;
}

int mem_seek(void* user, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(user);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                                            : static_cast<ogg_int64_t>(m->bytes.size());
    ogg_int64_t to = base + offset;
    // Landing exactly on the end is allowed; a refused seek leaves the cursor where it was.
    if (to < 0 || to > static_cast<ogg_int64_t>(m->bytes.size())) return -1;
    m->at = static_cast<size_t>(to);
    return 0;
}

long mem_tell(void* user) {
    return static_cast<long>(static_cast<Memory*>(user)->at);
}

}  // namespace

AudioLoadResult OggDecoder::decode(std::string_view bytes) {
    Memory mem{bytes};
    OggVorbis_File vf;
    // No close callback, as the bytes belong to the caller. Once the open succeeds, each way out
    // must call ov_clear to release the decoder's state.
    ov_callbacks cb{mem_read, mem_seek, nullptr, mem_tell};
    if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0)
        return {false, nullptr, "not an Ogg Vorbis stream"};
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 384000) {
        ov_clear(&vf);
        return {false, nullptr, "unsupported Ogg Vorbis stream"};
    }
    const int in_ch = info->channels;
    const int out_ch = std::min(in_ch, 2);
    const int rate = static_cast<int>(info->rate);
    std::vector<int16_t> out;
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The announced total only sizes the reservation; the limit itself is checked on the frames
    // really decoded.
    if (total > 0) out.reserve(std::min<size_t>(static_cast<size_t>(total), kMaxFrames) * out_ch);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == OV_HOLE) continue;  // a gap in the data: keep what follows
        if (n < 0) {
            ov_clear(&vf);
            return {false, nullptr, "damaged Ogg Vorbis data"};
        }
        if (n == 0) break;
        // Chained streams may change their layout; keep the first one's.
        vorbis_info* now = ov_info(&vf, section);
        int ch = now ? now->channels : in_ch;
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < out_ch; ++c) {
                float v = 0;
                if (ch <= 2) {
                    // If a later section is mono while the output is stereo, min(1, 0) = 0 feeds
                    // its one channel to both sides.
                    v = pcm[std::min(c, ch - 1)][i];
                } else {
                    // Down-mix: channel c takes the average of its side's channels.
                    int k = 0;
                    // With 6 channels, output 0 averages 0, 2 and 4, and output 1 averages 1, 3
                    // and 5. Here c is below ch, so k ends at 1 or more.
                    for (int s = c; s < ch; s += 2, ++k) v += pcm[s][i];
                    v /= static_cast<float>(k);
                }
                // Decoded floats can overshoot 1, and casting a value outside the int16_t range is
                // undefined.
                v = std::clamp(v, -1.0f, 1.0f);
                out.push_back(static_cast<int16_t>(v * 32767.0f));
            }
        }
        // Counts frames, not samples: 57,600,000 is 20 minutes at 48000 Hz and about 21.8 at
        // 44100.
        if (out.size() / out_ch > kMaxFrames) {
            ov_clear(&vf);
            return {false, nullptr, "Ogg Vorbis stream too long"};
        }
    }
    ov_clear(&vf);
    return {true, std::make_shared<const AudioStream>(std::move(out), out_ch, rate), {}};
}

}  // namespace engine
