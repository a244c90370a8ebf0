#pragma once

#include <any>
#include <typeindex>
#include <unordered_map>

struct ImGuiContext;

namespace vellora {

// Per-context values keyed by their type, so that any widget can reach shared
// state (the palette, the language, the fonts) from the toolkit context alone
// instead of through globals. Whoever creates a toolkit context owns one store
// and attaches it with attach_store.
class ContextStore {
  public:
    template <typename T>
    void set(T value) {
        values_[std::type_index(typeid(T))] = std::move(value);
    }
    // Null when nothing of that type was stored.
    template <typename T>
    T* get() {
        const auto it = values_.find(std::type_index(typeid(T)));
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <typename T>
    T& get_or_create() {
        if (T* found = get<T>()) return *found;
        set(T{});
        return *get<T>();
    }

  private:
    std::unordered_map<std::type_index, std::any> values_;
};

// Attaches `store` to the current toolkit context (null detaches).
void attach_store(ContextStore* store);
// The store of the current toolkit context; a fallback store when none was
// attached, so readers never have to check.
ContextStore& context_store();

}  // namespace vellora
