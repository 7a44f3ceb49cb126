/*
 * Reads zip archives through libzip, from a file or from bytes in memory. Both ways of opening end
 * in adopt(), which lists the members once; lookups then use that list and its indexes. Reading
 * and extracting share stream(), which passes a member on in chunks and compares its length with
 * the listed size.
 */
#include "engine/core/zip_archive.hpp"

#include <zip.h>

#include <array>
#include <utility>

namespace engine {

namespace {

std::string zip_error_text(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // Copied into a string before zip_error_fini(), which may free the text.
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

}  // namespace

ZipArchive::~ZipArchive() { close(); }

ZipArchive::ZipArchive(ZipArchive&& o) noexcept
    : zip_(std::exchange(o.zip_, nullptr)),
      bytes_(std::move(o.bytes_)),
      entries_(std::move(o.entries_)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& o) noexcept {
    if (this != &o) {
        close();
        zip_ = std::exchange(o.zip_, nullptr);
        bytes_ = std::move(o.bytes_);
        entries_ = std::move(o.entries_);
    }
    return *this;
}

void ZipArchive::close() {
    // The archive may still refer to the buffer in bytes_, so it is discarded before the buffer is
    // released.
    if (zip_) zip_discard(zip_);
    zip_ = nullptr;
    bytes_.reset();
    entries_.clear();
}

ZipArchive::Result ZipArchive::open(const std::filesystem::path& path) {
    close();
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) return {false, path.string() + ": " + zip_error_text(code)};
    return adopt(z, path.string());
}

ZipArchive::Result ZipArchive::open_bytes(std::string bytes) {
    close();
    // Kept on the heap because libzip stores the address: moving the ZipArchive later moves just
    // the pointer, not the characters.
    auto held = std::make_unique<std::string>(std::move(bytes));
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(held->data(), held->size(), 0, &err);
    if (!src) {
        std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        return {false, "archive in memory: " + text};
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) {
        // zip_open_from_source() takes over the source only on success, so it is freed here after
        // a failure.
        zip_source_free(src);
        std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        return {false, "archive in memory: " + text};
    }
    zip_error_fini(&err);
    Result r = adopt(z, "archive in memory");
    // On failure adopt() has already discarded the archive, so the buffer can go when held leaves
    // scope.
    if (r.ok) bytes_ = std::move(held);
    return r;
}

// Takes ownership of z whatever the outcome. Members are assigned after the whole list is read, so
// a failure leaves the object closed.
ZipArchive::Result ZipArchive::adopt(zip_t* z, const std::string& label) {
    zip_int64_t n = zip_get_num_entries(z, 0);
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            zip_discard(z);
            return {false, label + ": unreadable member " + std::to_string(i)};
        }
        Entry e;
        e.name = st.name;
        e.size = st.size;
        e.is_directory = !e.name.empty() && e.name.back() == '/';
        entries.push_back(std::move(e));
    }
    zip_ = z;
    entries_ = std::move(entries);
    return {true, {}};
}

// Compares exact names in archive order and returns the first match, or -1.
int64_t ZipArchive::find(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return static_cast<int64_t>(i);
    }
    return -1;
}

template <class Sink>
ZipArchive::Result ZipArchive::stream(size_t index, Sink&& sink) const {
    if (!zip_ || index >= entries_.size()) return {false, "no such member"};
    const Entry& e = entries_[index];
    zip_file_t* f = zip_fopen_index(zip_, index, 0);
    if (!f) return {false, e.name + ": " + zip_strerror(zip_)};
    std::array<char, 64 * 1024> buf;
    uint64_t total = 0;
    Result r{true, {}};
    for (;;) {
        zip_int64_t got = zip_fread(f, buf.data(), buf.size());
        if (got < 0) {
            // libzip reports a checksum mismatch here, at the end of the member.
            r = {false, e.name + ": " + zip_file_strerror(f)};
            break;
        }
        if (got == 0) break;
        total += static_cast<uint64_t>(got);
        // Checked before the chunk is passed on, so a sink never gets more than the listed size.
        if (total > e.size) {
            r = {false, e.name + ": more data than the archive states"};
            break;
        }
        if (!sink(std::string_view(buf.data(), static_cast<size_t>(got)))) {
            r = {false, e.name + ": cannot store the data"};
            break;
        }
    }
    zip_fclose(f);
    if (r.ok && total != e.size) r = {false, e.name + ": truncated member"};
    return r;
}

ZipArchive::ReadResult ZipArchive::read(size_t index, uint64_t max_bytes) const {
    if (!zip_ || index >= entries_.size()) return {false, {}, "no such member"};
    // Compares the listed size, which stream() then enforces, so the result cannot outgrow
    // max_bytes.
    if (entries_[index].size > max_bytes) {
        return {false, {}, entries_[index].name + ": too large to read into memory"};
    }
    ReadResult out;
    out.data.reserve(static_cast<size_t>(entries_[index].size));
    Result r = stream(index, [&](std::string_view chunk) {
        out.data.append(chunk);
        return true;
    });
    if (!r.ok) return {false, {}, r.error};
    out.ok = true;
    return out;
}

WriteResult ZipArchive::extract(size_t index, const std::filesystem::path& dest) const {
    if (!zip_ || index >= entries_.size()) return {false, "no such member"};
    AtomicFile file(dest);
    if (!file.ok()) return {false, file.error()};
    Result r = stream(index, [&](std::string_view chunk) { return file.write(chunk); });
    // A failed write shows up in stream() as a general storage error; the file's own message is
    // preferred when it has one.
    if (!r.ok) return {false, file.ok() ? r.error : file.error()};
    // Reached only after the full length has been read without an error.
    if (!file.commit()) return {false, file.error()};
    return {true, {}};
}

}  // namespace engine
