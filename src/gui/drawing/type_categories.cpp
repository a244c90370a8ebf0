/*
 * Gives each file category a fixed colour and a translated label. The colour comes from a table
 * indexed by the category's numeric value. The label is one of the translation strings held by the
 * Translations object the caller passes in.
 */
#include "gui/drawing/type_categories.h"

#include <array>

namespace vellora {

Colour type_category_colour(TypeCategory category) {
    // Entries must stay in the order of TypeCategory's values, because the lookup indexes this
    // array by the enum's numeric value. Inserting a category anywhere but in step with the enum
    // would shift every colour after it.
    static constexpr std::array<Colour, kTypeCategoryCount> kColours = {
        Colour::hex(0xa855f7),  // video
        Colour::hex(0xec4899),  // audio
        Colour::hex(0xf97316),  // images
        Colour::hex(0x3b82f6),  // documents
        Colour::hex(0x14b8a6),  // archives
        Colour::hex(0x0ea5e9),  // disk images
        Colour::hex(0xfacc15),  // source
        Colour::hex(0x78716c),  // build output
        Colour::hex(0x6366f1),  // libraries
        Colour::hex(0x22c55e),  // logs
        Colour::hex(0xef4444),  // databases
        Colour::hex(0xd946ef),  // caches
        Colour::hex(0x94a3b8),  // other
    };
    const auto i = static_cast<size_t>(category);
    // A value past the end of the table, such as one cast from a larger number, gets the last
    // entry, the one listed for "other", instead of reading out of bounds.
    return i < kColours.size() ? kColours[i] : kColours.back();
}

const char* type_category_label(const Translations& t, TypeCategory category) {
    switch (category) {
        case TypeCategory::Video: return t.type_video;
        case TypeCategory::Audio: return t.type_audio;
        case TypeCategory::Images: return t.type_images;
        case TypeCategory::Documents: return t.type_documents;
        case TypeCategory::Archives: return t.type_archives;
        case TypeCategory::DiskImages: return t.type_disk_images;
        case TypeCategory::Source: return t.type_source;
        case TypeCategory::Build: return t.type_build;
        case TypeCategory::Libraries: return t.type_libraries;
        case TypeCategory::Logs: return t.type_logs;
        case TypeCategory::Databases: return t.type_databases;
        case TypeCategory::Caches: return t.type_caches;
        // Other breaks out to the shared return below. Any value the switch does not name also
        // reaches that return, so every unknown category is labelled with type_other.
        case TypeCategory::Other: break;
    }
    return t.type_other;
}

}  // namespace vellora
