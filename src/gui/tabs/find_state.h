#pragma once

// What the search by name remembers of a tab between frames.

#include <cstdint>
#include <optional>
#include <string>

#include "find/name_search.h"
#include "gui/base/clock.h"
#include "gui/tabs/built_for.h"

namespace vellora {

struct FindState {
    bool open = false;
    bool take_focus = false;  // the field asks for the keyboard once opened
    std::string text;         // as typed
    // The running (or finished) search, the text and the tree it runs over,
    // and when it started.
    std::optional<NameSearch> search;
    std::string searched;
    KindsBuiltFor searched_for;
    std::optional<Instant> started_at;
    uint32_t scroll_id = next_scroll_id();

  private:
    static uint32_t next_scroll_id() {
        static uint32_t next = 1u << 20;
        return next++;
    }
};

}  // namespace vellora
