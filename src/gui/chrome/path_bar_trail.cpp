#include <algorithm>
#include <optional>

#include "gui/history_panel/history_format.h"
#include "gui/chrome/path_bar.h"
#include "tree/paths.h"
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

std::string trail_prefix(std::string_view root_path) {
    const auto parent = parent_dir(trim_path_end(root_path));
    if (!parent || parent->empty()) return {};
    if (*parent == "/") return "/";
    return lossy_utf8(*parent) + " /";
}

ElidedTrail elide_crumbs(std::span<const float> widths, float prefix, float available) {
    ElidedTrail out;
    const size_t n = widths.size();
    if (n == 0) return out;
    const float last = widths.back();
    out.last_width = last;
    float all = 0;
    for (const float w : widths) all += w;
    all += kCrumbSeparator * static_cast<float>(n - 1);
    const auto show_all = [&](bool with_prefix) {
        out.prefix = with_prefix;
        for (size_t i = 0; i < n; ++i) out.shown.push_back(i);
        return out;
    };
    // With the first crumb, the ellipsis and the last: as many middle crumbs
    // as fit, nearest to the shown folder first.
    const auto with_ellipsis = [&](float lead, bool with_prefix) -> std::optional<ElidedTrail> {
        const float first = widths.front();
        float remaining = available - lead - first - kCrumbSeparator - kCrumbEllipsis -
                          kCrumbSeparator - last;
        if (n < 3 || remaining < 0) return std::nullopt;
        size_t keep_from = n - 1;  // middle crumbs keep_from … n−2 are shown
        for (size_t k = n - 2; k >= 1; --k) {
            if (remaining < widths[k] + kCrumbSeparator) break;
            remaining -= widths[k] + kCrumbSeparator;
            keep_from = k;
        }
        ElidedTrail t;
        t.prefix = with_prefix;
        t.last_width = last;
        t.shown.push_back(0);
        for (size_t k = 1; k < keep_from; ++k) t.hidden.push_back(k);
        for (size_t k = keep_from; k < n; ++k) t.shown.push_back(k);
        return t;
    };
    if (prefix + all <= available) return show_all(true);
    if (auto t = with_ellipsis(prefix, true)) return *t;
    if (kTrailIcon + all <= available) return show_all(false);
    if (auto t = with_ellipsis(kTrailIcon, false)) return *t;
    // Only the shown folder, behind the ellipsis when it has parents and the
    // ellipsis leaves it some room.
    constexpr float kLeastCrumb = 40;
    out.prefix = false;
    float lead = kTrailIcon;
    if (n > 1 && available - lead - kCrumbEllipsis - kCrumbSeparator >= kLeastCrumb) {
        for (size_t k = 0; k + 1 < n; ++k) out.hidden.push_back(k);
        lead += kCrumbEllipsis + kCrumbSeparator;
    }
    out.shown.push_back(n - 1);
    out.last_width = std::max(0.0f, std::min(last, available - lead));
    return out;
}

float trail_width(float bar_width, const TabView& view) {
    // History, rescan and the view selector with their spacing, from the
    // right edge.
    constexpr float kDrawnControls = 8 + 296;
    const float spec = bar_width - path_bar_controls_width(view) - 12;
    const float beside_drawn = bar_width - kDrawnControls - 12;
    return std::max(0.0f, std::max(spec, std::min(200.0f, beside_drawn)));
}

float path_bar_controls_width(const TabView& view) {
    float r = view.filters.include_pattern() ? 559 : 459;
    if (view.filters.exclude_pattern()) r += 100;
    return r;
}

}  // namespace vellora
