#include "ncdu/export.h"

#include <unistd.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "text/version.h"

namespace vellora {
namespace {

// Buffers the document and hands it to the stream in large pieces.
class Sink {
  public:
    explicit Sink(std::FILE* out) : out_(out) { buf_.reserve(kSize + 4096); }
    void put(std::string_view s) {
        buf_.append(s);
        if (buf_.size() >= kSize) flush();
    }
    void put(char c) { buf_.push_back(c); }
    void flush() {
        if (!buf_.empty() && ok_ && std::fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size())
            ok_ = false;
        buf_.clear();
    }
    bool ok() const { return ok_; }

  private:
    static constexpr size_t kSize = 1 << 16;
    std::FILE* out_;
    std::string buf_;
    bool ok_ = true;
};

void put_string(Sink& s, std::string_view text) {
    s.put('"');
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7F && c != '"' && c != '\\') continue;
        s.put(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"': s.put("\\\""); break;
            case '\\': s.put("\\\\"); break;
            case '\n': s.put("\\n"); break;
            case '\t': s.put("\\t"); break;
            case '\r': s.put("\\r"); break;
            default: s.put(fmt::format("\\u{:04x}", c));
        }
    }
    s.put(text.substr(plain));
    s.put('"');
}

const char* excluded_text(SkipReason::Kind k) {
    switch (k) {
        case SkipReason::Kind::VirtualFilesystem: return "kernfs";
        case SkipReason::Kind::AlreadyVisited: return "frmlnk";
        default: return "otherfs";
    }
}

// A file with more than one link: what a reader needs to count it once.
void put_link(Sink& s, const NodeRef& n) {
    const auto link = n.hard_link();
    if (!link) return;
    s.put(fmt::format(",\"dev\":{},\"ino\":{},\"nlink\":{},\"hlnkc\":true", link->dev,
                      link->ino, link->nlink));
}

// The info object of one node, without its closing brace.
void put_info(Sink& s, std::string_view name, const NodeRef& n, const SkipKinds& skipped) {
    s.put("{\"name\":");
    put_string(s, name);
    const auto skip = skipped.find(n.index());
    if (skip != skipped.end()) {
        if (skip->second == SkipReason::Kind::PermissionDenied)
            s.put(",\"read_error\":true");
        else
            s.put(fmt::format(",\"excluded\":\"{}\"", excluded_text(skip->second)));
        return;
    }
    if (!n.is_dir()) s.put(fmt::format(",\"asize\":{},\"dsize\":{}", n.size(), n.disk_size()));
    if (const auto t = n.modified(); t && t->secs >= 0) s.put(fmt::format(",\"mtime\":{}", t->secs));
    if (n.status_kind() == StatusKind::Failed || !n.partial_error().empty())
        s.put(",\"read_error\":true");
    put_link(s, n);
}

}  // namespace

std::string this_host_name() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

bool write_ncdu_export(std::FILE* out, const ScanTree& tree, const std::string& root_path,
                       const SkipKinds& skipped, int64_t timestamp) {
    Sink s(out);
    s.put(fmt::format("[1,2,{{\"progname\":\"vellora\",\"progver\":\"{}\",\"timestamp\":{}",
                      vellora_version(), timestamp));
    // The machine the tree is on: an import elsewhere acts on no local file
    // by guess.
    if (const std::string host = this_host_name(); !host.empty()) {
        s.put(",\"hostname\":");
        put_string(s, host);
    }
    s.put("},\n");
    if (!tree.contains(tree.root)) {
        s.put("[{\"name\":");
        put_string(s, root_path);
        s.put("}]]\n");
        s.flush();
        return s.ok();
    }
    // Depth-first with an explicit stack (a tree can be deeper than the call
    // stack allows): each frame is a folder and the position of its next child.
    struct Frame {
        NodeIndex dir;
        size_t next;
    };
    std::vector<Frame> stack;
    const NodeRef root = tree.get(tree.root);
    s.put('[');
    put_info(s, root_path, root, skipped);
    s.put('}');
    stack.push_back({static_cast<NodeIndex>(tree.root), 0});
    while (!stack.empty() && s.ok()) {
        Frame& f = stack.back();
        const auto children = tree.get(f.dir).children();
        if (f.next == children.size()) {
            s.put(']');
            stack.pop_back();
            continue;
        }
        const NodeIndex c = children[f.next++];
        if (!tree.contains(c)) continue;
        const NodeRef n = tree.get(c);
        if (!n.has_name()) continue;
        s.put(",\n");
        const bool descend = n.is_dir() && !skipped.contains(c);
        if (descend) s.put('[');
        // ncdu writes a name that is not valid UTF-8 as its bytes; the tree
        // shows such a name repaired and keeps the bytes where it knows them.
        const std::string_view text = n.name();
        std::optional<std::string> raw;
        if (text.find("\xEF\xBF\xBD") != std::string_view::npos) raw = tree.raw_name(c);
        put_info(s, raw ? std::string_view(*raw) : text, n, skipped);
        s.put('}');
        if (descend) stack.push_back({c, 0});
    }
    s.put("]\n");
    s.flush();
    return s.ok();
}

}  // namespace vellora
