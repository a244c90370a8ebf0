/*
 * Builds the texts that mark a tab's tree as imported from an export: a one-line label from the
 * source file's name, the host and the export date, and detail lines that show the full source
 * path. A missing host or date falls back to a translated "unknown" text; both outputs share the
 * two helpers for this.
 */
#include "gui/chrome/import_label.h"

#include "gui/chrome/status_bar.h"
#include "gui/base/ui_language.h"
#include "tree/paths.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

std::string host_text(const ScanOrigin& origin) {
    return origin.host ? lossy_utf8(*origin.host) : std::string(tr().import_unknown_host);
}

std::string date_text(const ScanOrigin& origin) {
    return origin.exported_at ? format_scan_date(Timestamp{*origin.exported_at, 0})
                              : std::string(tr().import_unknown_date);
}

}  // namespace

std::string import_label(const ScanOrigin& origin) {
    const auto name = last_component(origin.source_file);
    // When last_component finds no name, the whole source path is shown instead.
    const std::string file = lossy_utf8(name ? *name : origin.source_file);
    return fill(tr().import_status, file, host_text(origin), date_text(origin));
}

std::vector<std::string> import_details(const ScanOrigin& origin) {
    const Translations& t = tr();
    std::vector<std::string> lines = {fill(t.import_detail_file, lossy_utf8(origin.source_file)),
                                      fill(t.import_detail_host, host_text(origin)),
                                      fill(t.import_detail_date, date_text(origin))};
    // The extra line appears only for an export whose place is not known on this computer.
    if (!origin.root_known) lines.emplace_back(t.refuse_unknown_place);
    return lines;
}

}  // namespace vellora
