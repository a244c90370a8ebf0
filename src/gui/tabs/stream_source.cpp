/*
 * Labels and addresses tabs whose tree comes from a server or from an administrator scan.
 * remote_host takes the host from the live stream, or, for a reopened tree with an origin, parses
 * it out of a "host:/path" root path. stream_badge joins that place, or the administrator label,
 * with the producer's name once it is known. remote_entry_path prefixes an entry's full path with
 * the user named in the origin.
 */
#include "gui/tabs/stream_source.h"

#include "gui/base/ui_language.h"
#include "gui/tabs/tab.h"
#include "remote/remote_target.h"

namespace vellora {

std::optional<std::string> remote_host(const Tab& tab) {
    if (tab.stream) {
        // A live stream decides alone: an administrator stream has no host, whatever the root path
        // looks like.
        if (tab.stream->kind == StreamSource::Kind::Remote) return tab.stream->host;
        return std::nullopt;
    }
    // A reopened scan of a server keeps its name "host:/path" and its origin.
    if (!tab.origin || !tab.root_path || tab.root_path->empty() || tab.root_path->front() == '/')
        return std::nullopt;
    // A root path starting with '/' was turned away above as local, so only a target such as
    // "srv:/var" gets this far.
    if (const auto target = parse_remote_target(*tab.root_path)) return target->host;
    return std::nullopt;
}

bool scanned_as_admin(const Tab& tab) {
    return tab.stream && tab.stream->kind == StreamSource::Kind::Administrator;
}

std::string stream_badge(const Tab& tab) {
    std::string where;
    // Administrator is checked first, since remote_host yields nothing for such a stream anyway.
    if (scanned_as_admin(tab)) {
        where = tr().admin_badge;
    } else if (const auto host = remote_host(tab)) {
        where = *host;
    } else {
        return {};
    }
    // A reopened tree has no stream, and a live one has no producer until it names itself: the
    // badge is then the place alone, else e.g. "srv · gdu".
    if (!tab.stream || tab.stream->producer.empty()) return where;
    return where + " \u00b7 " + tab.stream->producer;
}

std::string remote_entry_path(const Tab& tab, uint64_t node) {
    // Empty without a root path, or for a node that left the tree.
    if (!tab.root_path || !node_alive(tab.tree, node)) return {};
    std::string path = tab.tree.full_path(node, tab.root_path);
    // The user asked for goes along: the path then reaches the same account.
    if (tab.origin)
        if (const auto target = parse_remote_target(tab.origin->source_file); target && !target->user.empty())
            path = target->user + "@" + path;
    return path;
}

}  // namespace vellora
