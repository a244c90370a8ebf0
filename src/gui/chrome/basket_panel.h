#pragma once

// The basket's panel at the right of the results, shown while the tab's
// basket holds anything: the count, the apparent and on-disk totals and what
// removing the items really frees; the removal's progress; the actions; and
// the items, each with its reason where it cannot go and a button to take it
// out. It draws and returns what was asked for; the frame applies it.

#include <optional>
#include <string>

#include "basket/removal_guard.h"
#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

inline constexpr float kBasketPanelWidth = 340;

// Whether the tab shows the panel (its basket holds anything).
bool shows_basket_panel(const Tab& tab);

std::optional<BasketAction> draw_basket_panel(AppState& app, Tab& tab, ImVec2 min, ImVec2 max);

// Why a guard keeps an entry, in the interface's language.
const char* guard_text(RemovalGuard guard);

// The question of "Delete permanently?": the count, the bytes and the three
// largest items of what would go (every removable item, or only those the
// trash could not take).
std::string basket_delete_message(Tab& tab, bool only_untrashable);

// Whether the panel offers the actions that remove files: not under
// --read-only or the setting, not for a tree read from an export.
bool offers_removal(const AppState& app, const Tab& tab);

}  // namespace vellora
