/*
 * Paces window-layer input so that each key and mouse button changes state at most once between
 * frames. offer passes an event at once only while nothing is held, which keeps the order.
 * frame_done starts a new round by clearing the changed keys and chord modifiers, then releases
 * held events from the front until admit refuses one. PacedButtons replays the passed mouse events
 * into the button state the next frame sees.
 */
#include "gui/base/input_pacing.h"

#include <algorithm>

namespace vellora {

bool InputPacer::admit(const PacedEvent& event) {
    if (event.kind == PacedEvent::Char) return true;
    if (event.kind == PacedEvent::Key && event.action == repeat_action_) return true;
    const bool key = event.kind == PacedEvent::Key;
    const bool release = key && event.action == release_action_;
    if (release) {
        for (const auto& [modifier, bit] : modifiers_) {
            if (modifier == event.key && (chord_mods_ & bit) != 0) return false;
        }
    }
    const std::pair<PacedEvent::Kind, int> what{event.kind, event.key};
    // A second change of the same key in one round waits: A down then A up before a frame holds
    // the up.
    if (std::find(changed_.begin(), changed_.end(), what) != changed_.end()) return false;
    changed_.push_back(what);
    // Repeats and releases add no chord modifiers.
    if (key && !release) chord_mods_ |= event.mods;
    return true;
}

void PacedButtons::apply(const PacedEvent& event, int release_action) {
    if (event.kind != PacedEvent::MouseButton || event.key < 0 || event.key >= kCount) return;
    down[static_cast<size_t>(event.key)] = event.action != release_action;
}

bool InputPacer::offer(const PacedEvent& event) {
    // Once anything is held, every later event queues behind it, even a character.
    if (held_.empty() && admit(event)) return true;
    held_.push_back(event);
    return false;
}

std::vector<PacedEvent> InputPacer::frame_done() {
    changed_.clear();
    chord_mods_ = 0;
    size_t passed = 0;
    while (passed < held_.size() && admit(held_[passed])) ++passed;
    std::vector<PacedEvent> out(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(passed));
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(passed));
    return out;
}

}  // namespace vellora
