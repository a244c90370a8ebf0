/*
 * Releases keyboard events in rounds, one per frame, with each key changing state at most once per
 * round.
 */
#include "gui/shell/input_pacing.h"

#include <algorithm>

namespace vellora {

bool InputPacer::admit(const PacedEvent& event) {
    // Characters and repeats always pass and mark no key; any other event passes only if its key
    // has not yet changed in this round.
    if (event.kind == PacedEvent::Char || event.action == repeat_action_) return true;
    if (std::find(changed_.begin(), changed_.end(), event.key) != changed_.end()) return false;
    changed_.push_back(event.key);
    return true;
}

bool InputPacer::offer(const PacedEvent& event) {
    // Once anything is held, each later event waits too, so the order is kept.
    if (held_.empty() && admit(event)) return true;
    held_.push_back(event);
    return false;
}

std::vector<PacedEvent> InputPacer::frame_done() {
    changed_.clear();
    size_t passed = 0;
    while (passed < held_.size() && admit(held_[passed])) ++passed;
    std::vector<PacedEvent> out(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(passed));
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(passed));
    return out;
}

}  // namespace vellora
