#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "remote/producer.h"

namespace vellora {

// A folder on another machine, written as `[user@]host:/path`.
struct RemoteTarget {
    std::string user;  // empty: ssh's own choice (the config, else the local name)
    std::string host;  // as ssh takes it: an alias of ~/.ssh/config, a name or an address
    std::string path;  // absolute, on the host
    // "host:/path": the name of its scans in the history, the same whoever logs in.
    std::string key() const;
    // "user@host" or "host", as ssh takes it.
    std::string destination() const;
};

// Reads `text` as a remote folder when it has that form: the part before the
// first ':' names a host (no '/', no white space or control characters, not
// starting with '-'; an IPv6 address in brackets) and the part after it is an
// absolute path. The caller decides first that no local file has this name:
// a local path always wins.
std::optional<RemoteTarget> parse_remote_target(std::string_view text);
// The same, with the reason a text that looks like one is refused.
std::optional<RemoteTarget> parse_remote_target(std::string_view text, std::string& why);

// `text` quoted for a POSIX shell so that it stays one word whatever it holds:
// in single quotes, with every quote and backslash outside them (which also
// keeps the text intact for shells that read backslashes inside quotes).
std::string shell_quote(std::string_view text);

// The scanners a server may have, best first; `find` stands for a listing of
// GNU find that the import reads too, `ls` for the same listing made by any
// POSIX find and ls (one ls per entry: slow, but every host has them).
inline constexpr const char* kRemoteProducers[] = {"vellora", "ncdu", "gdu", "find", "ls"};

// The POSIX sh script run on the host: with the path as $1 and a forced
// producer as $2 (empty: the best one found), it names the producer it picked
// on standard error ("vellora-producer: NAME") and writes the export on
// standard output.
const std::string& remote_producer_script();

// What runs ssh for `target`: the program and its arguments (never a local
// shell), and what its environment adds. With an askpass program configured
// (SSH_ASKPASS and a display), ssh may ask for a password through it;
// otherwise BatchMode makes it fail at once with a clear error instead of
// waiting for a terminal that is not there. `forced` picks the producer
// (empty: the best one the host has); `config` is an ssh configuration file
// to use instead of the user's.
struct ProducerCommand {
    std::vector<std::string> argv;
    ProducerProcess::Env env;
};
ProducerCommand ssh_command(const RemoteTarget& target, const std::string& forced = {},
                            const std::string& config = {});
// The same, reading the producer and the configuration file from the
// environment (VELLORA_REMOTE_PRODUCER, VELLORA_SSH_CONFIG).
ProducerCommand ssh_command_from_environment(const RemoteTarget& target);

// pkexec running this very program (`self`, an absolute path) to export
// `path`: the window never runs as root itself.
ProducerCommand admin_command(const std::string& self, const std::string& path);
// This program's own executable, for admin_command; empty when unknown.
std::string own_executable();

// The hosts named by `Host` lines of an ssh configuration file (patterns
// with * or ? and negations left out), in file order without repeats;
// `Include` is not followed.
std::vector<std::string> ssh_config_hosts(const std::string& file);

}  // namespace vellora
