// Writes the duplicate finder's benchmark tree: FILES files (default 200,000)
// in folders of 200, lengths spread evenly from 4 KiB to 12 KiB, of which
// DUP_PERCENT (default 5) are copies of an earlier file and as many again are
// near twins (an earlier file's length and first 4 KiB, other bytes after).
// Usage: gen_duplicates DIR [FILES] [DUP_PERCENT]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_rng.h"

namespace {

struct Made {
    uint64_t seed;
    uint32_t size;
};

void fill(std::string& buf, uint64_t seed, size_t from) {
    vellora::bench::Rng r{seed * 0x9E3779B97F4A7C15ull + 1};
    for (size_t i = from; i < buf.size(); i += 8) {
        const uint64_t v = r.next();
        for (size_t k = 0; k < 8 && i + k < buf.size(); ++k) buf[i + k] = static_cast<char>(v >> (8 * k));
    }
}

bool write_file(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [FILES] [DUP_PERCENT]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const size_t files = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200000;
    const unsigned percent = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 5;
    ::mkdir(root.c_str(), 0755);
    vellora::bench::Rng rng;
    std::vector<Made> made;
    made.reserve(files);
    std::string buf;
    for (size_t i = 0; i < files; ++i) {
        if (i % 200 == 0) ::mkdir((root + "/d" + std::to_string(i / 200)).c_str(), 0755);
        const std::string path = root + "/d" + std::to_string(i / 200) + "/f" + std::to_string(i);
        const unsigned roll = static_cast<unsigned>(rng.next() % 100);
        Made m{rng.next(), static_cast<uint32_t>(4096 + rng.next() % 8192)};
        bool twin = false;
        if (!made.empty() && roll < 2 * percent) {
            // A copy (first half of the roll) or a near twin (second half).
            const Made& of = made[rng.next() % made.size()];
            twin = roll >= percent;
            m.size = of.size;
            buf.assign(m.size, '\0');
            fill(buf, of.seed, 0);
            if (twin) {
                m.seed = rng.next();
                std::string rest(m.size, '\0');
                fill(rest, m.seed, 0);
                buf.replace(4096, std::string::npos, rest, 4096);
            } else {
                m.seed = of.seed;
            }
        } else {
            buf.assign(m.size, '\0');
            fill(buf, m.seed, 0);
        }
        if (!write_file(path, buf)) {
            std::perror(path.c_str());
            return 1;
        }
        if (!twin) made.push_back(m);
    }
    return 0;
}
