#include <algorithm>

#include "gui/history_panel/history_format.h"
#include "gui/chrome/path_bar.h"
#include "tree/utf8.h"

namespace vellora {

std::vector<Crumb> breadcrumb_crumbs(const Tab& tab) {
    std::vector<Crumb> crumbs;
    const ScanTree& tree = tab.tree;
    if (tree.empty() || !tree.contains(tab.current)) return crumbs;
    uint64_t at = tab.current;
    while (true) {
        const NodeRef node = tree[at];
        // A placeholder or removed folder ends the walk; only the root may
        // lack a name (it is named below).
        if (node.name().empty() && at != tree.root) break;
        crumbs.push_back({at, lossy_utf8(node.name())});
        const auto parent = node.parent();
        if (!parent || !tree.contains(*parent)) break;
        at = *parent;
    }
    std::reverse(crumbs.begin(), crumbs.end());
    if (!crumbs.empty() && crumbs.front().node == tree.root) {
        std::string& root = crumbs.front().name;
        if (root.empty() || root == "/") {
            root = tab.root_path && *tab.root_path == "/" && tab.fs_info
                       ? root_display_name(tab.fs_info)
                       : "/";
        }
    }
    return crumbs;
}

ElidedTrail elide_crumbs(std::span<const float> widths, float prefix, float available) {
    ElidedTrail out;
    const size_t n = widths.size();
    if (n <= 2) {
        for (size_t i = 0; i < n; ++i) out.shown.push_back(i);
        return out;
    }
    const float first = widths.front();
    const float last = widths.back();
    size_t keep_from = n - 1;  // middle crumbs keep_from … n−2 are shown
    if (available >= prefix + first + kCrumbSeparator + kCrumbEllipsis + kCrumbSeparator + last) {
        float remaining = available - prefix - first - kCrumbSeparator - last;
        for (size_t k = n - 2; k >= 1; --k) {
            if (remaining < widths[k] + kCrumbSeparator) break;
            remaining -= widths[k] + kCrumbSeparator;
            keep_from = k;
        }
    }
    out.shown.push_back(0);
    for (size_t k = 1; k < keep_from; ++k) out.hidden.push_back(k);
    for (size_t k = keep_from; k < n; ++k) out.shown.push_back(k);
    return out;
}

float path_bar_controls_width(const TabView& view) {
    float r = view.filters.include_pattern() ? 559 : 459;
    if (view.filters.exclude_pattern()) r += 100;
    return r;
}

}  // namespace vellora
