/*
 * Draws the ages view of a tab: a histogram of the shown folder's files by modification time, one
 * by size, and a line of size percentiles. Bars are rebuilt from AgeStats each frame, and each
 * carries the selection that picks its files. Clicking a bar stores that selection in
 * KindsViewState, and from the next frame the view shows the bar's file list through
 * draw_kind_list instead of the histograms. The list stays until its back button clears it.
 */
#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "gui/drawing/widgets.h"
#include "gui/base/ui_language.h"
#include "gui/views/lists/kind_list.h"
#include "gui/views/lists/kinds_state.h"
#include "gui/views/lists/kinds_view.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/lists/lists_row.h"
#include "i18n/i18n.h"
#include "text/number_format.h"

namespace vellora {
namespace {

constexpr Colour kModifiedBar = Colour::hex(0x06b6d4);
constexpr Colour kFutureBar = Colour::hex(0xf97316);
constexpr Colour kUndatedBar = Colour::hex(0x94a3b8);
constexpr Colour kSizeBar = Colour::hex(0xa855f7);

// One histogram column: the selection handed to build_age_list, its file bucket, and the texts
// shown under it and on hover.
struct Bar {
    AgeSelection selection;
    // Set only for the yearly bars from older_years, and passed on to build_age_list with the
    // selection.
    bool before_months = false;
    AgeBucket files;
    std::string label;  // under the bar (may be empty)
    std::string title;  // in the tooltip and the list's title
    Colour colour;
};

std::string month_title(int year, int month) { return fmt::format("{:04}-{:02}", year, month); }

// Orders bars as older years, then months, then future and undated, the last two only when they
// hold files; a month is labelled with its year only when it is January or the first month shown.
std::vector<Bar> modified_bars(const AgeStats& s, const Translations& t) {
    std::vector<Bar> bars;
    for (const AgeBar& y : s.older_years)
        bars.push_back({{AgeSelection::Kind::Year, y.year}, true, y.files, std::to_string(y.year),
                        std::to_string(y.year), kModifiedBar});
    for (const AgeBar& m : s.months)
        bars.push_back({{AgeSelection::Kind::Month, m.year, m.month},
                        false,
                        m.files,
                        m.month == 1 || &m == &s.months.front() ? std::to_string(m.year) : "",
                        month_title(m.year, m.month),
                        kModifiedBar});
    if (s.future.count != 0)
        bars.push_back({{AgeSelection::Kind::Future}, false, s.future, t.ages_future, t.ages_future,
                        kFutureBar});
    if (s.undated.count != 0)
        bars.push_back({{AgeSelection::Kind::Undated}, false, s.undated, t.ages_undated,
                        t.ages_undated, kUndatedBar});
    return bars;
}

// Keeps the run from the first to the last nonempty bucket, empty buckets between included, and
// labels every second bar of it: with first = 3, buckets 3, 5 and 7 get labels.
std::vector<Bar> size_bars(const AgeStats& s, const Translations& t) {
    std::vector<Bar> bars;
    size_t first = kSizeBuckets, last = 0;
    for (size_t b = 0; b < kSizeBuckets; ++b) {
        if (s.sizes[b].count == 0) continue;
        first = std::min(first, b);
        last = b;
    }
    // When every bucket is empty, first stays kSizeBuckets and this condition yields no bars.
    for (size_t b = first; b <= last && first < kSizeBuckets; ++b) {
        const std::string low = format_size_short(size_bucket_low(b), t);
        const std::string title =
            b == 0 ? low : fmt::format("{} – {}", low, format_size_short(size_bucket_low(b + 1), t));
        bars.push_back({{AgeSelection::Kind::SizeBucket, 0, 0, b}, false, s.sizes[b],
                        (b - first) % 2 == 0 ? low : "", b >= 64 ? low : title, kSizeBar});
    }
    return bars;
}

// Draws one histogram into `box` (its heading above); returns the clicked bar.
std::optional<Bar> draw_histogram(AppState& app, const char* id, const char* heading,
                                  const std::vector<Bar>& bars, const Rect& box) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    text_at(draw, 14, box.min_x + 8, box.min_y + 10, p.text, heading);
    const float top = box.min_y + 26, bottom = box.max_y - 18;
    if (bars.empty() || bottom - top < 20) return std::nullopt;
    // Starting at 1 keeps the division below defined when every bar holds zero bytes. Heights
    // follow bytes, not counts: a bar with half the largest bar's bytes is half as tall.
    uint64_t most = 1;
    for (const Bar& b : bars) most = std::max(most, b.files.bytes);
    // Width left after the 8 px margins on both sides, split evenly among the bars.
    const float slot = (box.width() - 16) / static_cast<float>(bars.size());
    std::optional<Bar> clicked;
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        const float x0 = box.min_x + 8 + slot * static_cast<float>(i);
        const float h = (bottom - top) * static_cast<float>(static_cast<double>(b.files.bytes) /
                                                            static_cast<double>(most));
        // Bars with files but few bytes still show a sliver.
        const float shown = b.files.count != 0 ? std::max(h, 2.0f) : 0;
        // The histogram id and the bar index keep the "##bar" hit areas of the two histograms
        // apart.
        ImGui::PushID(id);
        ImGui::PushID(static_cast<int>(i));
        const HitResult hit = hit_area("##bar", ImVec2(x0, top), ImVec2(std::max(slot, 1.0f), bottom - top));
        ImGui::PopID();
        ImGui::PopID();
        const Colour fill = hit.hovered ? b.colour : b.colour.with_alpha(200);
        if (hit.hovered)
            draw->AddRectFilled(ImVec2(x0, top), ImVec2(x0 + slot, bottom), p.bg_hover.im(), 3);
        if (shown > 0)
            draw->AddRectFilled(ImVec2(x0 + 1, bottom - shown),
                                ImVec2(x0 + std::max(slot - 1, 1.0f), bottom), fill.im(), 2);
        if (!b.label.empty()) text_at(draw, 10, x0 + 1, bottom + 9, p.text_muted, b.label);
        if (hit.hovered) {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted(b.title.c_str());
            const std::string line =
                format_counted(t, t.count_files, b.files.count) + " · " + format_size(b.files.bytes, t);
            ImGui::TextUnformatted(line.c_str());
            ImGui::EndTooltip();
            if (b.files.count != 0) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            // Only bars holding files can be chosen, and not while app.second_press is set.
            if (hit.clicked && b.files.count != 0 && !app.second_press) clicked = b;
        }
    }
    draw->AddLine(ImVec2(box.min_x + 8, bottom), ImVec2(box.max_x - 8, bottom), p.border.im());
    return clicked;
}

}  // namespace

std::optional<ContentAction> draw_ages(AppState& app, Tab& tab, const Rect& area, Instant now) {
    KindsViewState& st = lists_state(tab).kinds;
    const Translations& t = tr();
    // Null when no filter is active, so shown_size counts every file.
    const FileFilter* filter = tab.view.filters.any() ? &tab.view.filters : nullptr;
    // Base for the list's percentages; 0 when the current node is not in the tree.
    const uint64_t folder_bytes =
        tab.tree.contains(tab.current) ? shown_size(tab.tree[tab.current], tab.view.size_mode, filter) : 0;
    // A chosen bar replaces the histograms with its file list.
    if (st.listed_bar && st.list) {
        const KindsBuiltFor want = kinds_built_for(tab);
        // Rebuilds when kinds_built_for reports other inputs than the last build. list_for is
        // reset on a click, so the first frame after a click always builds. Bytes are then
        // re-summed from the files' shown sizes.
        if (st.list_for != want) {
            st.list->files = build_age_list(tab.tree, tab.current, *st.listed_bar, tab.view.size_mode,
                                            filter, static_cast<int64_t>(std::time(nullptr)),
                                            st.listed_bar_before_months);
            st.list->bytes = 0;
            for (const NodeIndex n : st.list->files)
                st.list->bytes += shown_size(tab.tree.get(n), tab.view.size_mode, filter);
            st.list_for = want;
        }
        const std::string summary = format_counted(t, t.count_files, st.list->files.size()) + " · " +
                                    format_size(st.list->bytes, t);
        const KindListResult r =
            draw_kind_list(app, tab, area,
                           {st.list->title, summary, st.list->files, folder_bytes, st.scroll_id, true, false},
                           now);
        // Clearing both brings the histograms back on the next frame.
        if (r.back) {
            st.listed_bar.reset();
            st.list.reset();
        }
        return r.action;
    }

    // A stale rebuild asks for another frame so the new stats get drawn.
    if (rebuild_ages_if_stale(tab, now)) app.frame_requested = true;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ThemePalette& p = app.palette;
    // With no stats yet, or none with files, shows a centred note: searching while a build runs,
    // otherwise no files.
    if (!st.ages || st.ages->files == 0) {
        draw_text_centred(draw, 16, (area.min_x + area.max_x) / 2, (area.min_y + area.max_y) / 2 - 8,
                          p.text_muted, st.ages_building ? t.find_searching : t.no_files);
        return std::nullopt;
    }
    const AgeStats& s = *st.ages;
    const float line_h = 28;
    // Two equal halves above a 28 px percentile line: an area 428 px high gives halves of 200 px.
    const float half = (area.height() - line_h) / 2;
    const Rect modified{area.min_x, area.min_y, area.max_x, area.min_y + half};
    const Rect sizes{area.min_x, area.min_y + half, area.max_x, area.min_y + 2 * half};
    std::optional<Bar> clicked = draw_histogram(app, "##modified", t.ages_modified, modified_bars(s, t), modified);
    // Only one bar can be under the pointer, so at most one of the two histograms reports a click.
    if (auto c = draw_histogram(app, "##sizes", t.ages_sizes, size_bars(s, t), sizes)) clicked = c;
    const std::string percentiles =
        fill(t.ages_percentiles, format_size(s.p50, t), format_size(s.p90, t), format_size(s.p99, t));
    text_at(draw, 13, area.min_x + 16, area.max_y - line_h / 2, p.text_secondary, percentiles);

    // A click stores the bar and asks for a frame, on which the list block builds its files.
    if (clicked) {
        st.listed_bar = clicked->selection;
        st.listed_bar_before_months = clicked->before_months;
        // The title comes from the bar; files and bytes stay empty until the list block fills
        // them.
        st.list = KindFileList{clicked->title, {}, 0};
        st.list_for.reset();
        app.frame_requested = true;
    }
    return std::nullopt;
}

}  // namespace vellora
