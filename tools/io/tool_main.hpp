#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "io/file_io.hpp"

namespace tools::io {

// The body of a generator's main: `<name> <source table> <game data folder>`;
// reads the table, builds (a callable from the table's text to an output with
// ok, error and files) and writes the files under the folder.  Exit status 0 on
// success, 1 on a failure (reported on stderr), 2 on a bad command line.
template <typename Build>
int run_tool(int argc, char** argv, const char* name, Build build) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source table> <game data folder>\n", name);
        return 2;
    }
    std::string text;
    FileIo::Result r = FileIo::read(argv[1], text);
    if (!r.ok) {
        std::fprintf(stderr, "%s: %s\n", name, r.error.c_str());
        return 1;
    }
    auto out = build(std::string_view(text));
    if (!out.ok) {
        std::fprintf(stderr, "%s: %s: %s\n", name, argv[1], out.error.c_str());
        return 1;
    }
    r = FileIo::write_all(argv[2], out.files);
    if (!r.ok) {
        std::fprintf(stderr, "%s: %s\n", name, r.error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace tools::io
