/*
 * Works out how many whole processors this process's control groups allow. cgroup_cpu_limit_from
 * walks each line of the /proc/self/cgroup text. For the cgroup v2 entry, or a v1 entry listing
 * the cpu controller, it reads the quota files of the group's folder and of every ancestor up to
 * the mount. Each quota becomes a processor count, and the smallest nonzero count is kept.
 * cgroup_cpu_limit supplies the real paths and also checks the v2 mount's own cpu.max; a result of
 * 0 means no quota was found.
 */
#include "scanner/cpu_quota.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "scanner/mounts.h"

namespace vellora {

namespace {

// Processors allowed by a quota of q microseconds per period p.
unsigned processors(long long q, long long p) {
    // Zero or negative values yield 0, the same as no quota; cgroup v1 writes -1 for an unlimited
    // quota.
    if (q <= 0 || p <= 0) return 0;
    // Rounds up: a quota of 150000 per period of 100000 gives 1.5, hence 2 processors; the result
    // is kept between 1 and 65535.
    const double n = std::ceil(static_cast<double>(q) / static_cast<double>(p));
    return n < 1 ? 1u : n > 65535 ? 65535u : static_cast<unsigned>(n);
}

// 0 stands for no limit, so it never wins over a real count; of two real counts the smaller is
// kept.
unsigned tighter(unsigned a, unsigned b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return a < b ? a : b;
}

std::optional<long long> read_number(const std::string& path) {
    const auto text = read_small_file(path);
    long long v = 0;
    // A missing file, or text that does not start with a number, yields nullopt, so the caller
    // skips that quota and period pair.
    if (!text || std::sscanf(text->c_str(), "%lld", &v) != 1) return std::nullopt;
    return v;
}

// The group's folder and each ancestor's up to the mount itself.
std::vector<std::string> group_and_ancestors(const std::string& root, std::string_view group) {
    std::vector<std::string> out;
    std::string g(group);
    while (!g.empty() && g.back() == '/') g.pop_back();
    // For root "/r" and group "/a/b/" (its trailing slash trimmed), this yields "/r/a/b", then
    // "/r/a", and finally "/r" once the name is cut to empty.
    for (;;) {
        out.push_back(root + g);
        if (g.empty()) break;
        const size_t slash = g.rfind('/');
        g.resize(slash == std::string::npos ? 0 : slash);
    }
    return out;
}

}  // namespace

unsigned cgroup_cpu_limit_from(std::string_view self_cgroup, const std::string& v2_root,
                               const std::string& v1_cpu_root) {
    unsigned limit = 0;
    size_t pos = 0;
    while (pos < self_cgroup.size()) {
        size_t eol = self_cgroup.find('\n', pos);
        if (eol == std::string_view::npos) eol = self_cgroup.size();
        const std::string_view line = self_cgroup.substr(pos, eol - pos);
        pos = eol + 1;
        // "hierarchy-id:controllers:path"
        const size_t c1 = line.find(':');
        // A line without two colons is skipped; the second colon is searched for only when the
        // first one exists.
        const size_t c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
        if (c2 == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(c1 + 1, c2 - c1 - 1);
        const std::string_view group = line.substr(c2 + 1);
        // Hierarchy 0 with an empty controller list is the cgroup v2 entry, as in
        // "0::/user.slice".
        if (line.substr(0, c1) == "0" && controllers.empty()) {
            for (const auto& dir : group_and_ancestors(v2_root, group)) {
                const auto text = read_small_file(dir + "/cpu.max");
                long long q = 0, p = 0;
                // A "max" quota fails the two-number scan and adds no limit.
                if (text && std::sscanf(text->c_str(), "%lld %lld", &q, &p) == 2)
                    limit = tighter(limit, processors(q, p));
            }
            continue;
        }
        bool has_cpu = false;
        // Splits the list at commas, so "cpu,cpuacct" counts while a name such as "cpuset" does
        // not.
        for (size_t s = 0; s <= controllers.size();) {
            size_t e = controllers.find(',', s);
            if (e == std::string_view::npos) e = controllers.size();
            if (controllers.substr(s, e - s) == "cpu") has_cpu = true;
            s = e + 1;
        }
        if (!has_cpu) continue;
        for (const auto& dir : group_and_ancestors(v1_cpu_root, group)) {
            const auto q = read_number(dir + "/cpu.cfs_quota_us");
            const auto p = read_number(dir + "/cpu.cfs_period_us");
            if (q && p) limit = tighter(limit, processors(*q, *p));
        }
    }
    return limit;
}

unsigned cgroup_cpu_limit() {
    const auto self = read_small_file("/proc/self/cgroup");
    if (!self) return 0;
    std::string v1 = "/sys/fs/cgroup/cpu";
    // When both combined mounts exist, the later candidate is kept; when neither exists, the plain
    // cpu mount is assumed.
    for (const char* candidate : {"/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpuacct,cpu"})
        if (::access(candidate, F_OK) == 0) v1 = candidate;
    unsigned limit = cgroup_cpu_limit_from(*self, "/sys/fs/cgroup", v1);
    // Inside a container the group's own path may not exist in the mount,
    // whose root is then the group itself.
    const auto root = read_small_file("/sys/fs/cgroup/cpu.max");
    long long q = 0, p = 0;
    if (root && std::sscanf(root->c_str(), "%lld %lld", &q, &p) == 2)
        limit = tighter(limit, processors(q, p));
    return limit;
}

}  // namespace vellora
