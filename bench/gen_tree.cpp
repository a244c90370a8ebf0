// Writes a deterministic synthetic folder tree for the scanner benchmarks:
// about a million files spread over about fifty thousand folders up to eight
// levels deep, with skewed sizes (many empty or tiny files, some large sparse
// ones), plus one folder holding a large share of the files.
//
// Usage: gen_tree OUT_DIR [FILES] [DIRS] [WIDE_FILES] [SEED]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_rng.h"

namespace {

using vellora::bench::Rng;

bool write_file(const std::string& path, uint64_t size, bool sparse) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    if (sparse) {
        ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    } else if (size > 0) {
        static const std::string data(4096, 'v');
        ok = ::write(fd, data.data(), size) == static_cast<ssize_t>(size);
    }
    ::close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [FILES] [DIRS] [WIDE_FILES] [SEED]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const long files = argc > 2 ? std::atol(argv[2]) : 1000000;
    const long dirs = argc > 3 ? std::atol(argv[3]) : 50000;
    const long wide = argc > 4 ? std::atol(argv[4]) : 200000;
    Rng rng{argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 0x5EEDull};

    if (::mkdir(root.c_str(), 0755) != 0) {
        std::perror(root.c_str());
        return 1;
    }
    std::vector<std::string> paths{root};
    std::vector<int> depth{0};
    paths.reserve(static_cast<size_t>(dirs));
    for (long i = 1; i < dirs; ++i) {
        // Prefer recent folders as parents so the tree gets deep, capped at 8.
        size_t parent;
        do {
            const double u = rng.unit();
            parent =
                paths.size() - 1 - static_cast<size_t>(u * u * static_cast<double>(paths.size()));
        } while (depth[parent] >= 8);
        paths.push_back(paths[parent] + "/d" + std::to_string(i));
        depth.push_back(depth[parent] + 1);
        if (::mkdir(paths.back().c_str(), 0755) != 0) {
            std::perror(paths.back().c_str());
            return 1;
        }
    }
    const std::string wide_dir = root + "/wide";
    ::mkdir(wide_dir.c_str(), 0755);

    for (long i = 0; i < files; ++i) {
        std::string dir;
        if (i < wide) {
            dir = wide_dir;
        } else {
            const double u = rng.unit();
            dir = paths[static_cast<size_t>(u * u * u * static_cast<double>(paths.size()))];
        }
        const double kind = rng.unit();
        uint64_t size = 0;
        bool sparse = false;
        if (kind < 0.30) {
            size = 0;
        } else if (kind < 0.85) {
            size = 1 + rng.next() % 4096;
        } else {
            sparse = true;
            size =
                static_cast<uint64_t>(std::exp(std::log(4096.0) + rng.unit() * std::log(16384.0)));
        }
        if (!write_file(dir + "/f" + std::to_string(i) + ".dat", size, sparse)) {
            std::perror("write");
            return 1;
        }
    }
    std::printf("%ld files in %ld folders under %s\n", files, dirs + 1, root.c_str());
    return 0;
}
