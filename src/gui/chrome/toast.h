#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "gui/base/clock.h"
#include "gui/drawing/colour.h"
#include "gui/drawing/icons.h"

namespace vellora {

class IconStore;
class TextureFactory;

enum class ToastKind : uint8_t { Info = 0, Success = 1, Warning = 2, Error = 3 };

Colour toast_colour(ToastKind kind);
Icon toast_icon(ToastKind kind);

// One notification card.
struct Toast {
    uint64_t id = 0;
    std::string message;
    ToastKind kind = ToastKind::Info;
    Instant created;
    Clock::duration duration = std::chrono::seconds(5);
    // A button on the card ("Undo"); empty for none. A card with a button
    // takes the pointer.
    std::string button;
    // The scan this notification speaks of while it runs ("Rescanning…"): it
    // is withdrawn as soon as that scan has ended. Absent for the others.
    std::optional<uint64_t> while_scan;
};

// Visible notifications, oldest first, and the id of the next one.
struct ToastList {
    std::vector<Toast> items;
    uint64_t next_id = 0;
};

// Adds a notification; the reference is valid until the next change of the list.
Toast& add_toast(ToastList& toasts, std::string message, ToastKind kind,
                 Instant now = Clock::now());

// When a frame is next needed for the notifications: at once while one fades
// in or out, else when the next fade begins; nothing without notifications.
std::optional<Clock::duration> toast_next_frame(const ToastList& toasts, Instant now);

// A notification about a running scan, withdrawn when the scan ends.
void add_scan_toast(ToastList& toasts, std::string message, uint64_t scan_id, Instant now);

// Starts the fade-out of every notification about a scan for which
// `running` is false; a stale "Rescanning…" so goes at once.
void withdraw_stale_toasts(ToastList& toasts, const std::function<bool(uint64_t)>& running,
                           Instant now);

// Drops every notification whose age reached its duration.
void expire_toasts(ToastList& toasts, Instant now);

// Opacity byte of a notification: fades in over 0.2 s, out over the last 0.3 s.
uint8_t toast_alpha(const Toast& toast, Instant now);

inline constexpr float kToastWidth = 300;
inline constexpr float kToastMargin = 16;
inline constexpr float kToastGap = 8;
inline constexpr float kToastTextSize = 13;
inline constexpr float kToastWrap = 240;
inline constexpr float kToastButtonHeight = 24;

// Where one card goes.
struct ToastPlacement {
    size_t index = 0;  // into ToastList::items
    ImVec2 min;
    float height = 0;
    uint8_t alpha = 0;
};

// Stacks the visible cards upward from the bottom-right corner of `screen`,
// above the `bottom_inset` pixels at its foot (the status bar's items);
// `text_height` measures a wrapped message. Invisible cards take no room.
std::vector<ToastPlacement> place_toasts(
    const ToastList& toasts, Instant now, ImVec2 screen_max,
    const std::function<float(const std::string&)>& text_height, float bottom_inset = 0);

// Expires and draws the notifications above everything but modal dialogs,
// and above the `bottom_inset` pixels at the window's foot; the id of the
// notification whose button was clicked.
std::optional<uint64_t> show_toasts(ToastList& toasts, Instant now, IconStore& icons,
                                    TextureFactory& textures, float bottom_inset = 0);

// `text` broken into lines ("\n") of at most `width` at `size`, only at
// spaces, never inside a number or between a number and its unit ("186.21
// MiB", "1 234 567"): a size or a count is read whole.
std::string wrap_keeping_numbers(ImFont* font, float size, std::string_view text, float width);

}  // namespace vellora
