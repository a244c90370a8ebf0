/*
 * Keeps the list of transient notifications and draws them as cards stacked in the bottom-right
 * corner of the screen. Toasts are added with a fresh id and creation time, may be tied to a scan,
 * and are removed once their age reaches their duration. Their alpha, the delay until the next
 * redraw and their placement are all computed from that age. show_toasts expires old toasts, lays
 * out the rest, draws each as its own window and returns the id of a clicked button.
 */
#include "gui/chrome/toast.h"

#include <cctype>
#include <cfloat>

#include <algorithm>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "gui/platform/fonts.h"
#include "gui/drawing/icon_store.h"
#include "gui/drawing/rich_text.h"

namespace vellora {

// Error, and any value outside the listed kinds, falls through to the last colour.
Colour toast_colour(ToastKind kind) {
    switch (kind) {
        case ToastKind::Info:
            return Colour::hex(0x22d3ee);
        case ToastKind::Success:
            return Colour::hex(0x10b981);
        case ToastKind::Warning:
            return Colour::hex(0xfbbf24);
        case ToastKind::Error:
            break;
    }
    return Colour::hex(0xf43f5e);
}

// Only Success and Error have their own icons; Info, Warning and any other kind show a circle.
Icon toast_icon(ToastKind kind) {
    switch (kind) {
        case ToastKind::Success:
            return Icon::Check;
        case ToastKind::Error:
            return Icon::Cross;
        default:
            return Icon::Circle;
    }
}

// Ids come from next_id, so each toast in a list gets a distinct one that later calls can match.
// The returned reference points into items and is only valid until the vector next grows.
Toast& add_toast(ToastList& toasts, std::string message, ToastKind kind, Instant now) {
    Toast toast;
    toast.id = toasts.next_id++;
    toast.message = std::move(message);
    toast.kind = kind;
    toast.created = now;
    return toasts.items.emplace_back(std::move(toast));
}

// The scan id lets withdraw_stale_toasts shorten the toast once that scan is no longer running.
void add_scan_toast(ToastList& toasts, std::string message, uint64_t scan_id, Instant now) {
    add_toast(toasts, std::move(message), ToastKind::Info, now).while_scan = scan_id;
}

namespace {

// Age of a toast; a creation time in the future counts as age 0.
Clock::duration age_of(const Toast& toast, Instant now) {
    return now > toast.created ? now - toast.created : Clock::duration::zero();
}

}  // namespace

// A toast whose age equals its duration is already fully faded (toast_alpha gives 0), so it is
// removed.
void expire_toasts(ToastList& toasts, Instant now) {
    std::erase_if(toasts.items, [now](const Toast& t) { return age_of(t, now) >= t.duration; });
}

void withdraw_stale_toasts(ToastList& toasts, const std::function<bool(uint64_t)>& running,
                           Instant now) {
    // The last 0.3 s of a notification are its fade-out (toast_alpha).
    constexpr Clock::duration kFade = std::chrono::milliseconds(300);
    for (Toast& toast : toasts.items) {
        if (!toast.while_scan || running(*toast.while_scan)) continue;
        toast.while_scan.reset();
        const Clock::duration age = age_of(toast, now);
        // Example: duration 5 s at age 1 s leaves 4 s, more than the fade, so duration becomes 1.3
        // s and it fades out now; a toast already in its last 0.3 s keeps its time.
        if (toast.duration - age > kFade) toast.duration = age + kFade;
    }
}

uint8_t toast_alpha(const Toast& toast, Instant now) {
    // Compared on the clock's integer ticks, so that 4.7 s of 5 s leaves
    // exactly 0.3 s and not a rounding error below it.
    const Clock::duration age = age_of(toast, now);
    const Clock::duration remaining = toast.duration - age;
    double a = 1.0;
    // Fade-in over the first 0.2 s: at age 0.1 s the factor is 0.5, giving 127 after the
    // truncating cast.
    if (age < std::chrono::milliseconds(200)) {
        a = Seconds(age).count() / 0.2;
    } else if (remaining < std::chrono::milliseconds(300)) {
        // Past the duration, remaining turns negative and the max holds the factor at 0.
        a = std::max(Seconds(remaining).count() / 0.3, 0.0);
    }
    return static_cast<uint8_t>(std::clamp(a * 255.0, 0.0, 255.0));
}

// Returns how long the caller may wait before the next redraw: zero while any toast is fading in
// or out, else the time until the earliest fade-out begins; absent for an empty list. Example:
// duration 5 s at age 1 s gives 3.7 s.
std::optional<Clock::duration> toast_next_frame(const ToastList& toasts, Instant now) {
    std::optional<Clock::duration> next;
    const auto sooner = [&](Clock::duration d) {
        if (!next || d < *next) next = d;
    };
    for (const Toast& toast : toasts.items) {
        const Clock::duration age = age_of(toast, now);
        const Clock::duration fade_out = toast.duration - std::chrono::milliseconds(300);
        if (age < std::chrono::milliseconds(200) || age >= fade_out) {
            sooner(Clock::duration::zero());
        } else {
            sooner(fade_out - age);
        }
    }
    return next;
}

// Stacks visible cards upward from the bottom-right corner, the first toast lowest; each placement
// keeps the toast's index into items. Toasts with alpha 0 are skipped and take no space.
std::vector<ToastPlacement> place_toasts(
    const ToastList& toasts, Instant now, ImVec2 screen_max,
    const std::function<float(const std::string&)>& text_height, float bottom_inset) {
    std::vector<ToastPlacement> out;
    const float right = screen_max.x - kToastMargin;
    const float bottom = screen_max.y - bottom_inset - kToastMargin;
    float offset = 0;
    for (size_t i = 0; i < toasts.items.size(); ++i) {
        const Toast& toast = toasts.items[i];
        const uint8_t alpha = toast_alpha(toast, now);
        if (alpha == 0) continue;
        const float button = toast.button.empty() ? 0.0f : kToastButtonHeight + 6;
        // Text height plus 28, at least 48: text 12 high still gives 48, text 40 high gives 68; a
        // button adds its height and 6 more.
        const float h = std::max(text_height(toast.message) + 28.0f, 48.0f) + button;
        out.push_back({i, ImVec2(right - kToastWidth, bottom - h - offset), h, alpha});
        offset += h + kToastGap;
    }
    return out;
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A unit of size at the start of a word ("MiB", "B", "KiB)," …).
bool starts_with_unit(std::string_view word) {
    for (const std::string_view unit : {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"}) {
        // The character after the unit must not be a letter, so "KiB)," counts as a unit but
        // "Bytes" does not.
        if (word.starts_with(unit) &&
            (word.size() == unit.size() || !std::isalpha(static_cast<unsigned char>(word[unit.size()])))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string wrap_keeping_numbers(ImFont* font, float size, std::string_view text, float width) {
    // Words that must stay together: a number with the groups of digits and
    // the unit that follow it.
    std::vector<std::string> pieces;
    size_t start = 0;
    // The <= lets a text ending in a space, or an empty text, yield one last empty word.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        // A word joins the previous piece when that piece ends in a digit and the word starts with
        // a digit or a unit, so "1 234 567 KiB" becomes one piece that never breaks across lines.
        const bool joins = !pieces.empty() && !pieces.back().empty() && !word.empty() &&
                           is_digit(pieces.back().back()) &&
                           (is_digit(word.front()) || starts_with_unit(word));
        if (joins) {
            pieces.back() += ' ';
            pieces.back() += word;
        } else {
            pieces.emplace_back(word);
        }
        start = end + 1;
    }
    auto width_of = [&](const std::string& s) {
        return font->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
    };
    std::string out;
    std::string line;
    // Greedy filling: a piece goes on the current line while it fits; a piece wider than the width
    // still gets a line of its own, since an empty line always takes it.
    for (const std::string& piece : pieces) {
        const std::string longer = line.empty() ? piece : line + ' ' + piece;
        // A little slack, so that the toolkit never wraps a line laid out here.
        if (!line.empty() && width_of(longer) > width - 1) {
            out += line;
            out += '\n';
            line = piece;
        } else {
            line = longer;
        }
    }
    out += line;
    return out;
}

std::optional<uint64_t> show_toasts(ToastList& toasts, Instant now, IconStore& icons,
                                    TextureFactory& textures, float bottom_inset) {
    // Expiring first keeps placement and drawing to live toasts, and an empty list returns before
    // any window is made.
    expire_toasts(toasts, now);
    if (toasts.items.empty()) return std::nullopt;
    std::optional<uint64_t> clicked;

    ImFont* font = font_at(kToastTextSize);
    // Measures with the same wrapping the drawing uses below, so each card's height matches its
    // text.
    auto measure = [font](const std::string& text) {
        const std::string lines = wrap_keeping_numbers(font, kToastTextSize, text, kToastWrap);
        return rich_text_size(font, kToastTextSize, lines, kToastWrap).y;
    };
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    for (const ToastPlacement& place : place_toasts(toasts, now, screen, measure, bottom_inset)) {
        const Toast& toast = toasts.items[place.index];
        const float x = place.min.x;
        const float y = place.min.y;
        const float h = place.height;

        ImGui::SetNextWindowPos(place.min);
        ImGui::SetNextWindowSize(ImVec2(kToastWidth, h));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
        // The id in the name gives every toast a window of its own, kept apart across frames.
        const std::string name = fmt::format("##toast{}", toast.id);
        // Only a card with a button takes the pointer.
        const ImGuiWindowFlags inputs =
            toast.button.empty() ? ImGuiWindowFlags_NoInputs : ImGuiWindowFlags_None;
        ImGui::Begin(name.c_str(), nullptr,
                     ImGuiWindowFlags_NoDecoration | inputs | ImGuiWindowFlags_NoNav |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const Colour band = toast_colour(toast.kind);
        // The band-coloured card with a dark card inset over it; the band shows along the left and
        // as a 2-pixel rim at top and bottom.
        draw->AddRectFilled(ImVec2(x, y), ImVec2(x + kToastWidth, y + h),
                            band.with_alpha(place.alpha).im(), 8);
        draw->AddRectFilled(ImVec2(x + 12, y + 2), ImVec2(x + 298, y + h - 2),
                            Colour::hex(0x1e293b).with_alpha(place.alpha).im(), 6);
        // The icon does not fade.
        draw_icon(draw, icons, textures, toast_icon(toast.kind), ImVec2(x + 24, y + (h - 16) / 2),
                  16, band);
        draw_rich_text(draw, font, kToastTextSize, ImVec2(x + 48, y + 14),
                       Colour::hex(0xf8fafc).with_alpha(place.alpha),
                       wrap_keeping_numbers(font, kToastTextSize, toast.message, kToastWrap),
                       kToastWrap, icons, textures);
        if (!toast.button.empty()) {
            const float tw =
                font->CalcTextSizeA(kToastTextSize, FLT_MAX, 0, toast.button.c_str()).x;
            const float bw = tw + 24;
            const ImVec2 bmin(x + kToastWidth - 12 - bw, y + h - kToastButtonHeight - 8);
            ImGui::SetCursorScreenPos(bmin);
            // The invisible button takes the click and hover first; the visible button is then
            // drawn over its rectangle.
            if (ImGui::InvisibleButton("##toast_button", ImVec2(bw, kToastButtonHeight))) {
                clicked = toast.id;
            }
            const bool hovered = ImGui::IsItemHovered();
            if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            const Colour fill = hovered ? Colour::hex(0x334155) : Colour::hex(0x273449);
            draw->AddRectFilled(bmin, ImVec2(bmin.x + bw, bmin.y + kToastButtonHeight),
                                fill.with_alpha(place.alpha).im(), 4);
            draw->AddRect(bmin, ImVec2(bmin.x + bw, bmin.y + kToastButtonHeight),
                          band.with_alpha(place.alpha).im(), 4);
            draw->AddText(font, kToastTextSize,
                          ImVec2(bmin.x + 12, bmin.y + (kToastButtonHeight - kToastTextSize) / 2 - 1),
                          Colour::hex(0xf8fafc).with_alpha(place.alpha).im(),
                          toast.button.c_str());
        }
        // The window must be fetched before End, which makes the parent current again; raising it
        // afterwards puts each toast above those drawn before it.
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        ImGui::End();
        ImGui::PopStyleVar(2);
        ImGui::BringWindowToDisplayFront(window);
    }
    // Modal dialogs stay above the notifications.
    if (ImGuiWindow* modal = ImGui::GetTopMostPopupModal()) ImGui::BringWindowToDisplayFront(modal);
    return clicked;
}

}  // namespace vellora
