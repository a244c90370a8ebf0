// Writes a deterministic synthetic tree as an ncdu-format export (version
// 1.2), streamed, without building the tree: the fixtures of the benchmarks
// at ten million entries and of deep and wide exports.
//
//   gen_export tree ENTRIES OUT [CHANGED_PERCENT]
//       about ENTRIES entries: a root of 100 folders, each of 20, each of 25
//       (52,101 folders), and the files spread over the 50,000 deepest, with
//       skewed sizes (e^(16u) bytes, each folder scaled by e^(4v)). With
//       CHANGED_PERCENT the same tree with that share of its files changed:
//       a third resized, a third gone, a third joined by a new file beside
//       them (the later scan of a comparison).
//   gen_export deep LEVELS OUT
//       LEVELS folders, each inside the one before, each with one file.
//   gen_export wide FILES OUT
//       FILES files in the root.
//
// OUT may be "-" for standard output.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bench_rng.h"

namespace {

using vellora::bench::Rng;

class Writer {
  public:
    explicit Writer(std::FILE* out) : out_(out) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void text(std::string_view s) {
        if (used_ + s.size() > sizeof buf_) flush();
        std::memcpy(buf_ + used_, s.data(), s.size());
        used_ += s.size();
    }
    void number(uint64_t v) {
        if (used_ + 24 > sizeof buf_) flush();
        used_ = static_cast<size_t>(std::to_chars(buf_ + used_, buf_ + sizeof buf_, v).ptr - buf_);
    }
    void open_folder(std::string_view prefix, uint64_t n, bool first) {
        text(first ? "[{\"name\":\"" : ",\n[{\"name\":\"");
        text(prefix);
        number(n);
        text("\"}");
    }
    void close_folder() { text("]"); }
    void file(std::string_view prefix, uint64_t n, uint64_t size) {
        text(",\n{\"name\":\"");
        text(prefix);
        number(n);
        text(".dat\",\"asize\":");
        number(size);
        text(",\"dsize\":");
        number((size + 4095) / 4096 * 4096);
        text("}");
    }
    bool flush() {
        const bool ok = std::fwrite(buf_, 1, used_, out_) == used_;
        used_ = 0;
        return ok;
    }

  private:
    std::FILE* out_;
    char buf_[1 << 16];
    size_t used_ = 0;
};

void header(Writer& w) {
    w.text("[1,2,{\"progname\":\"gen_export\",\"progver\":\"1\",\"timestamp\":1700000000},\n");
    w.text("[{\"name\":\"/bench/root\"}");
}

constexpr uint64_t kFanout[] = {100, 20, 25};
constexpr uint64_t kLeaves = 100 * 20 * 25;
constexpr uint64_t kFolders = 1 + 100 + 100 * 20 + kLeaves;

void tree(Writer& w, uint64_t entries, unsigned changed_percent) {
    Rng rng;
    const uint64_t files = entries > kFolders ? entries - kFolders : kLeaves;
    uint64_t file_no = 0, folder_no = 0, new_no = 0;
    // Files are changed in runs of three among every 300 / percent files.
    const uint64_t period = changed_percent ? 300 / changed_percent : 0;
    header(w);
    for (uint64_t a = 0; a < kFanout[0]; ++a) {
        w.open_folder("a", ++folder_no, false);
        for (uint64_t b = 0; b < kFanout[1]; ++b) {
            w.open_folder("b", ++folder_no, false);
            for (uint64_t c = 0; c < kFanout[2]; ++c) {
                w.open_folder("c", ++folder_no, false);
                const uint64_t leaf = (a * kFanout[1] + b) * kFanout[2] + c;
                const uint64_t here = files / kLeaves + (leaf < files % kLeaves ? 1 : 0);
                const double weight = std::exp(rng.unit() * 4.0);
                for (uint64_t i = 0; i < here; ++i) {
                    const uint64_t n = file_no++;
                    auto size = static_cast<uint64_t>(std::exp(rng.unit() * 16.0) * weight);
                    const uint64_t k = period ? n % period : 1;
                    if (period && k == 0) size = size / 2 + 4096;  // resized
                    if (period && k == 1) continue;                // gone
                    w.file("f", n, size);
                    if (period && k == 2) w.file("new", new_no++, size / 3 + 1);
                }
                w.close_folder();
            }
            w.close_folder();
        }
        w.close_folder();
    }
    w.text("]]\n");
}

void deep(Writer& w, uint64_t levels) {
    header(w);
    for (uint64_t i = 1; i <= levels; ++i) {
        w.open_folder("d", i, false);
        w.file("f", i, 1000 + i % 4096);
    }
    for (uint64_t i = 0; i < levels; ++i) w.close_folder();
    w.text("]]\n");
}

void wide(Writer& w, uint64_t files) {
    Rng rng;
    header(w);
    for (uint64_t i = 0; i < files; ++i)
        w.file("f", i, static_cast<uint64_t>(std::exp(rng.unit() * 16.0)));
    w.text("]]\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s tree ENTRIES OUT [CHANGED_PERCENT] | deep LEVELS OUT | "
                     "wide FILES OUT\n",
                     argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const uint64_t n = std::strtoull(argv[2], nullptr, 10);
    const std::string path = argv[3];
    std::FILE* out = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (!out) {
        std::perror(path.c_str());
        return 1;
    }
    {
        Writer w(out);
        if (kind == "tree") {
            tree(w, n, argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 0);
        } else if (kind == "deep") {
            deep(w, n);
        } else if (kind == "wide") {
            wide(w, n);
        } else {
            std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
            return 2;
        }
        if (!w.flush()) {
            std::perror(path.c_str());
            return 1;
        }
    }
    if (out != stdout && std::fclose(out) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}
