#include "gui/chrome/status_bar.h"
#include "text/number_format.h"
#include "gui/chrome/unseen_space_lines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <functional>
#include <numbers>
#include <span>
#include <vector>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "gui/chrome/import_label.h"
#include "gui/chrome/stream_status.h"
#include "gui/drawing/text_fit.h"
#include "gui/base/calendar.h"
#include "gui/drawing/reclaim_colour.h"
#include "gui/drawing/type_categories.h"
#include "gui/platform/fonts.h"
#include "gui/base/ui_language.h"
#include "text/number_format.h"
#include "text/skip_reason_text.h"
#include "tree/utf8.h"
#include "types/file_types.h"

namespace vellora {
namespace {

const ImVec2 kStateArea(100, 20);
constexpr float kHighlightFade = 0.15f;  // seconds

constexpr float kSeparatorRoom = 12 + 12;  // the space on both sides of "|"
constexpr float kRightMargin = 12;

// Whether an item `width` wide still fits in the bar after a separator; items
// that do not are left out, from the right, so that nothing is cut or drawn
// over the window's edge.
bool fits_after_separator(float width) {
    const float end = ImGui::GetItemRectMax().x + kSeparatorRoom +
                      ImGui::CalcTextSize("|").x + width;
    return end <= ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - kRightMargin;
}

float text_w(const std::string& text) {
    return ImGui::CalcTextSize(text.c_str()).x;
}

// The width of a size chip showing `text`: padding, icon and text.
float chip_width(const std::string& text) {
    return text_w(text) + 12 + 14 + 4 + 8;
}

void separator(const ThemePalette& p) {
    // A divider, not text: a thin line where a "|" would stand.
    ImGui::SameLine(0, 12);
    const ImVec2 size = ImGui::CalcTextSize("|");
    ImGui::Dummy(size);
    const float x = std::round((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, ImGui::GetItemRectMin().y + 1),
                                        ImVec2(x, ImGui::GetItemRectMax().y - 1), p.border.im());
    ImGui::SameLine(0, 12);
}

void label(Colour colour, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour.vec4());
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

void tooltip_lines(std::span<const std::string> lines) {
    ImGui::BeginTooltip();
    for (const std::string& line : lines) ImGui::TextUnformatted(line.c_str());
    ImGui::EndTooltip();
}
void tooltip_lines(std::initializer_list<std::string> lines) {
    tooltip_lines(std::span<const std::string>(lines.begin(), lines.size()));
}

bool has_named_root(const Tab& tab) {
    return !tab.tree.empty() && !tab.tree[tab.tree.root].name().empty();
}

// Item 1: a turning spinner while scanning, a check mark when done.
void draw_scan_state(const ThemePalette& p, const Tab& tab) {
    const Translations& t = tr();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(kStateArea);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 centre(at.x + 8, at.y + kStateArea.y / 2);
    const float text_y = at.y + (kStateArea.y - 12) / 2;
    const double clock = ImGui::GetTime();
    if (tab.scanning) {
        const double start = 4 * clock;
        for (int k = 0; k < 32; ++k) {
            const double a = start + k * (1.5 * std::numbers::pi) / 31;
            draw->PathLineTo(ImVec2(centre.x + 7 * static_cast<float>(std::cos(a)),
                                    centre.y + 7 * static_cast<float>(std::sin(a))));
        }
        draw->PathStroke(p.accent.im(), 0, 2);
        const auto dots = static_cast<size_t>(clock * 1000 / 400) % 4;
        const std::string text = std::string(t.status_scanning) + std::string(dots, '.');
        draw->AddText(font_at(12), 12, ImVec2(at.x + 22, text_y), p.accent.im(), text.c_str());
    } else if (has_named_root(tab)) {
        const ImVec2 points[] = {ImVec2(centre.x - 3.6f, centre.y),
                                 ImVec2(centre.x - 0.6f, centre.y + 3.0f),
                                 ImVec2(centre.x + 4.2f, centre.y - 2.4f)};
        draw->AddPolyline(points, 3, p.accent.im(), 0, 2);
        draw->AddText(font_at(12), 12, ImVec2(at.x + 22, text_y), p.accent.im(), t.status_ready);
    } else {
        draw->AddText(font_at(12), 12, ImVec2(at.x + 8, text_y), p.text_muted.im(),
                      t.status_waiting);
    }
}

// A chip that selects: one of the totals and its size, or colouring by type.
bool chip(AppState& app, const char* id, Icon icon, const std::string& text, bool selected,
          const std::function<void()>& tooltip) {
    const ThemePalette& p = app.palette;
    ImFont* font = font_at(12);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(chip_width(text), 22);
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + (ImGui::GetTextLineHeight() - size.y) / 2));
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    // The highlight fades towards its target; the toolkit keeps the level.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID(id);
    float level = storage->GetFloat(key, selected ? 1.0f : 0.0f);
    const float step = ImGui::GetIO().DeltaTime / kHighlightFade;
    level = selected ? std::min(1.0f, level + step) : std::max(0.0f, level - step);
    storage->SetFloat(key, level);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 max(min.x + size.x, min.y + size.y);
    if (level > 0) {
        draw->AddRectFilled(min, max, p.accent.with_alpha(static_cast<uint8_t>(56 * level)).im(),
                            11);
    }
    if (hovered) {
        draw->AddRect(min, max, p.border.im(), 11);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        tooltip();
    }
    const Colour ink = selected ? p.text : p.text_secondary;
    if (app.services.textures) {
        draw_icon(draw, app.icon_cache, *app.services.textures, icon, ImVec2(min.x + 8, min.y + 4),
                  14, ink);
    }
    draw->AddText(font, 12, ImVec2(min.x + 26, min.y + (size.y - 12) / 2 - 1), ink.im(),
                  text.c_str());
    ImGui::SetCursorScreenPos(ImVec2(max.x, at.y));
    ImGui::Dummy(ImVec2(0, ImGui::GetTextLineHeight()));
    return clicked;
}

bool size_chip(AppState& app, const char* id, Icon icon, const std::string& text, bool selected,
               const std::string& hint, const std::string& analogy) {
    return chip(app, id, icon, text, selected, [&] { tooltip_lines({hint, analogy}); });
}

// The tiers of cleanup suggestions, in the order the lists show them.
constexpr ReclaimTier kTiers[] = {ReclaimTier::Safe, ReclaimTier::Review, ReclaimTier::Tool};

// The legend of the colouring by cleanup tier: a swatch and a name per tier.
float tier_legend_width(const Translations& t) {
    float w = 0;
    for (const ReclaimTier tier : kTiers) w += 14 + text_w(tier_label(t, tier)) + 10;
    return w;
}

void tier_legend(const ThemePalette& p, const Translations& t) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (const ReclaimTier tier : kTiers) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float mid = at.y + ImGui::GetTextLineHeight() / 2;
        draw->AddRectFilled(ImVec2(at.x, mid - 5), ImVec2(at.x + 10, mid + 5),
                            tier_colour(p.reclaim, tier).im(), 2);
        ImGui::SetCursorScreenPos(ImVec2(at.x + 14, at.y));
        label(p.text_secondary, tier_label(t, tier));
        ImGui::SameLine(0, 10);
    }
    ImGui::NewLine();
}

// The key of the colours by type: a swatch and the name of each category.
void type_colour_key() {
    const Translations& t = tr();
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(t.colour_by_type_hint);
    for (size_t i = 0; i < kTypeCategoryCount; ++i) {
        const auto category = static_cast<TypeCategory>(i);
        ImGui::Dummy(ImVec2(10, 10));
        ImGui::GetWindowDrawList()->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                                  type_category_colour(category).im(), 2);
        ImGui::SameLine();
        ImGui::TextUnformatted(type_category_label(t, category));
    }
    ImGui::EndTooltip();
}

// Item 7: the number of skipped folders, opening their list.
void skipped_item(const ThemePalette& p, const Tab& tab) {
    const Translations& t = tr();
    const std::string text = fmt::format("{} {}", t.label_excluded, format_count(tab.skipped.size(), tr()));
    ImGui::PushStyleColor(ImGuiCol_Text, p.warning.vec4());
    if (ImGui::Selectable(text.c_str(), false, ImGuiSelectableFlags_None,
                          ImGui::CalcTextSize(text.c_str()))) {
        ImGui::OpenPopup("##skipped");
    }
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const ImVec2 item_min = ImGui::GetItemRectMin();
    ImGui::SetNextWindowPos(ImVec2(item_min.x, item_min.y - 4), ImGuiCond_Always, ImVec2(0, 1));
    if (!ImGui::BeginPopup("##skipped")) return;
    ImGui::PushFont(font_at(12));
    label(p.text, t.skipped_folders);
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
    const float row = 34;
    ImGui::BeginChild("##skipped_rows",
                      ImVec2(360, std::min(240.0f, row * static_cast<float>(tab.skipped.size()))));
    for (const SkippedEntry& entry : tab.skipped) {
        ImGui::PushFont(font_at(11));
        label(p.text_secondary, entry.name);
        ImGui::PopFont();
        ImGui::PushFont(font_at(10));
        label(p.text_muted, "(" + skip_reason_text(t, entry.reason) + ")");
        ImGui::PopFont();
    }
    ImGui::EndChild();
    ImGui::EndPopup();
}

// What of the tab's tree could not be read, kept while the tree is the
// same: the status bar asks every frame, and a scan of a large unreadable
// area can hold many such entries.
const std::vector<NodeIndex>& unreadable_of(const Tab& tab) {
    struct Cache {
        uint64_t serial = 0;
        uint64_t version = 0;
        size_t tree_size = 0;
        std::vector<NodeIndex> nodes;
    };
    static Cache cache;
    if (cache.serial != tab.tree_serial || cache.version != tab.tree_version ||
        cache.tree_size != tab.tree.size()) {
        cache = Cache{tab.tree_serial, tab.tree_version, tab.tree.size(), tab.tree.unreadable_nodes()};
    }
    return cache.nodes;
}

// Item 7b: how many entries could not be read, opening their list with each
// one's reason; a click on a row opens the folder that holds the entry.
std::optional<ContentAction> unreadable_item(const ThemePalette& p, const Tab& tab,
                                             const std::vector<NodeIndex>& nodes,
                                             const std::string& text) {
    const Translations& t = tr();
    std::optional<ContentAction> action;
    ImGui::PushStyleColor(ImGuiCol_Text, p.warning.vec4());
    if (ImGui::Selectable(text.c_str(), false, ImGuiSelectableFlags_None,
                          ImGui::CalcTextSize(text.c_str()))) {
        ImGui::OpenPopup("##unreadable");
    }
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const ImVec2 item_min = ImGui::GetItemRectMin();
    // Near the right end of the bar the list stays inside the window.
    const float x = std::max(0.0f, std::min(item_min.x, ImGui::GetIO().DisplaySize.x - 440));
    ImGui::SetNextWindowPos(ImVec2(x, item_min.y - 4), ImGuiCond_Always, ImVec2(0, 1));
    if (!ImGui::BeginPopup("##unreadable")) return action;
    ImGui::PushFont(font_at(12));
    label(p.text, t.unreadable_title);
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
    const float row = 34;
    ImGui::BeginChild("##unreadable_rows",
                      ImVec2(420, std::min(240.0f, row * static_cast<float>(nodes.size()))));
    for (const NodeIndex id : nodes) {
        if (!node_alive(tab.tree, id)) continue;
        const NodeRef n = tab.tree[id];
        const std::string path = lossy_utf8(tab.tree.relative_path(id));
        const std::string_view why =
            unreadable(n) ? n.failure_message() : n.partial_error();
        ImGui::PushID(static_cast<int>(id));
        ImGui::PushFont(font_at(11));
        ImGui::PushStyleColor(ImGuiCol_Text, p.text_secondary.vec4());
        if (ImGui::Selectable(path.c_str())) {
            // The folder that holds it, where it shows; the root is shown itself.
            const auto parent = n.parent();
            const uint64_t target = parent && n.index() != tab.tree.root ? *parent : id;
            if (node_alive(tab.tree, target)) action = content_action::Navigate{target};
            ImGui::CloseCurrentPopup();
        }
        ImGui::PopStyleColor();
        ImGui::PopFont();
        ImGui::PushFont(font_at(10));
        label(p.text_muted, "(" + std::string(why) + ")");
        ImGui::PopFont();
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::EndPopup();
    return action;
}

}  // namespace

std::string format_duration(double seconds) {
    return fill(tr().duration_seconds, fmt::format("{:.2f}", seconds));
}

std::string format_scan_date(const Timestamp& t) {
    const std::tm local = local_time(t);
    return format_date(local, tr()) + "   " + format_clock(local);
}

std::optional<double> scan_duration(const Tab& tab) {
    if (tab.loaded_duration) return tab.loaded_duration;
    if (tab.scanning || !tab.scan_started || !tab.scan_finished) return std::nullopt;
    return std::max(0.0, seconds_between(*tab.scan_started, *tab.scan_finished));
}

void set_size_mode(Tab& tab, SizeMode mode, Instant now) {
    tab.view.size_mode = mode;
    invalidate_layout(tab, now);
}

namespace {

std::optional<ContentAction> end_status_bar(std::optional<ContentAction> action = std::nullopt) {
    ImGui::PopFont();
    return action;
}

}  // namespace

std::optional<ContentAction> draw_status_bar(AppState& app, Tab& tab, Instant now) {
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    ImGui::PushFont(font_at(12));
    ImGui::SetCursorPos(ImVec2(12, (kStatusBarHeight - kStateArea.y) / 2));
    draw_scan_state(p, tab);
    // A scan made by another process stops its producer here; what arrived
    // stays, marked as incomplete.
    std::optional<ContentAction> action;
    if (tab.scanning && tab.stream) {
        ImGui::SameLine(0, 4);
        ImGui::SetCursorPosY((kStatusBarHeight - ImGui::GetFrameHeight()) / 2);
        if (ImGui::SmallButton(t.cancel)) action = content_action::CancelStream{};
    }
    const bool full = has_named_root(tab) && tab.tree.contains(tab.current);
    if (!full) {
        end_status_bar();
        return action;
    }
    const NodeRef root = tab.tree[tab.tree.root];
    ImGui::SameLine(0, 0);

    // 2. Scan mode and filesystem.
    std::string mode = drive_type_text(tab.drive_type);
    std::string fs_upper;
    if (tab.fs_info) {
        for (const char c : tab.fs_info->fs_type) fs_upper += static_cast<char>(std::toupper(c));
        mode += ": " + fs_upper;
    }
    const std::string files = fmt::format("{} {}", t.label_files, format_count(root.file_count(), tr()));
    const std::string folders =
        fmt::format("{} {}", t.label_folders, format_count(root.dir_count(), tr()));
    const std::string file_size = fmt::format("{} {}", t.label_size, format_size(root.size(), tr()));
    const std::string disk_size =
        fmt::format("{} {}", t.label_size_on_disk, format_size(root.disk_size(), tr()));
    const std::string skipped = fmt::format("{} {}", t.label_excluded, tab.skipped.size());
    const std::string date =
        tab.scan_started_wall
            ? fmt::format("{} {}", t.label_date, format_scan_date(*tab.scan_started_wall))
            : std::string();
    const auto duration = scan_duration(tab);
    const std::string took =
        duration ? fmt::format("{} {}", t.label_duration, format_duration(*duration)) : std::string();

    // Each item is drawn only while it fits whole; the first that does not
    // ends the row.
    auto next = [&](float width) {
        if (!fits_after_separator(width)) return false;
        separator(p);
        ImGui::SetCursorPosY((kStatusBarHeight - ImGui::GetTextLineHeight()) / 2);
        return true;
    };
    // A streamed tree says where it was read and whether all of it came,
    // first, before anything else can crowd it out: a long error is cut to
    // half the bar and shown whole on hover.
    if (const std::string where = stream_status_text(tab); !where.empty()) {
        if (!next(text_w(where))) return end_status_bar(action);
        label(p.warning, where);
    }
    if (const std::string short_of = incomplete_text(tab); !short_of.empty()) {
        std::string shown = short_of;
        const float room = ImGui::GetWindowWidth() / 2;
        while (utf8_length(shown) > 8 && text_w(shown) > room)
            shown = truncate_end(short_of, utf8_length(shown) - 4);
        if (!next(text_w(shown))) return end_status_bar(action);
        label(p.danger, shown);
        if (ImGui::IsItemHovered()) tooltip_lines({short_of});
    }
    // An imported tree says so first, before anything else can crowd it out.
    if (tab.origin && !tab.stream) {
        const std::string imported = import_label(*tab.origin);
        if (!next(text_w(imported))) return end_status_bar(action);
        label(p.warning, imported);
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            for (const std::string& line : import_details(*tab.origin))
                ImGui::TextUnformatted(line.c_str());
            ImGui::EndTooltip();
        }
    }
    if (!next(text_w(mode))) return end_status_bar(action);
    label(p.text_secondary, mode);
    if (ImGui::IsItemHovered()) {
        const std::string first = tab.drive_type == DriveType::SSD ? t.mode_ssd : t.mode_hdd;
        std::vector<std::string> lines{first};
        if (tab.fs_info) lines.push_back(fill(t.filesystem_label, fs_upper));
        if (tab.unseen_space)
            for (std::string& line : unseen_space_lines(t, *tab.unseen_space))
                lines.push_back(std::move(line));
        tooltip_lines(lines);
    }

    // 3–4. Counts.
    if (!next(text_w(files))) return end_status_bar(action);
    label(p.text_secondary, files);
    if (!next(text_w(folders))) return end_status_bar(action);
    label(p.text_secondary, folders);
    // Under filters: how many of the files they let through.
    if (const auto passing = tab.view.filters.any()
                                 ? tab.view.filters.passing_files(tab.tree, tab.tree_version,
                                                                   tab.tree.root)
                                 : std::nullopt) {
        const std::string matching = fill(t.status_matching, format_count(*passing, tr()),
                                          format_count(root.file_count(), tr()));
        if (!next(text_w(matching))) return end_status_bar(action);
        label(p.accent_bright, matching);
    }

    // 5–6. The two sizes, which also choose what the map measures.
    if (!next(chip_width(file_size))) return end_status_bar(action);
    if (size_chip(app, "##file_size", Icon::File, file_size,
                  tab.view.size_mode == SizeMode::FileSize, t.legend_file_size_hint,
                  t.legend_file_size_analogy)) {
        set_size_mode(tab, SizeMode::FileSize, now);
    }
    if (!next(chip_width(disk_size))) return end_status_bar(action);
    if (size_chip(app, "##disk_size", Icon::Folder, disk_size,
                  tab.view.size_mode == SizeMode::DiskSize, t.legend_disk_size_hint,
                  t.legend_disk_size_analogy)) {
        set_size_mode(tab, SizeMode::DiskSize, now);
    }

    // 7. Skipped folders.
    if (!tab.skipped.empty()) {
        if (!next(text_w(skipped))) return end_status_bar(action);
        skipped_item(p, tab);
    }

    // 7b. Entries that could not be read: otherwise they would only be
    // small marked places in the views.
    if (const std::vector<NodeIndex>& unread = unreadable_of(tab); !unread.empty()) {
        const std::string text = format_counted(t, t.unreadable_count, unread.size());
        if (!next(text_w(text))) return end_status_bar(action);
        action = unreadable_item(p, tab, unread, text);
    }

    // 8–9. When the scan ran and how long it took.
    if (!date.empty()) {
        if (!next(text_w(date))) {
            end_status_bar();
            return action;
        }
        label(p.text_secondary, date);
    }
    if (!took.empty()) {
        if (!next(text_w(took))) {
            end_status_bar();
            return action;
        }
        label(p.text_secondary, took);
    }

    // 10. Files coloured by their type in the treemap and the sunburst.
    if (next(chip_width(t.colour_by_type)) &&
        chip(app, "##colour_by_type", Icon::Circle, t.colour_by_type, tab.view.colour_by_type,
             type_colour_key)) {
        tab.view.colour_by_type = !tab.view.colour_by_type;
        app.frame_requested = true;
    }

    // 11. Entries coloured by the tier of the cleanup suggestion they lie
    // in, with the tiers' legend while it is on.
    if (next(chip_width(t.reclaim_colour)) &&
        chip(app, "##colour_by_reclaim", Icon::Circle, t.reclaim_colour,
             tab.view.colour_by_reclaim, [&] { tooltip_lines({t.reclaim_colour_hint}); })) {
        tab.view.colour_by_reclaim = !tab.view.colour_by_reclaim;
        app.frame_requested = true;
    }
    if (tab.view.colour_by_reclaim && next(tier_legend_width(t))) tier_legend(p, t);
    end_status_bar();
    return action;
}

}  // namespace vellora
