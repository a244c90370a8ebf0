/*
 * Turns `[user@]host:/path` text into a RemoteTarget and builds the argument lists that export a
 * folder, over ssh with a portable sh script or locally through pkexec. parse_remote_target checks
 * each part with plain_part, so no name can begin an option or carry shell syntax. ssh_command
 * then wraps the script, the path and the forced producer in shell_quote before handing them to
 * ssh as one remote command.
 */
#include "remote/remote_target.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vellora {
namespace {

// Space and every control byte are at or below ' ' and are refused, as are DEL and the shell
// metacharacters; bytes above 0x7f pass.
bool plain_host_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > ' ' && u != 0x7f && c != '/' && c != '\'' && c != '"' && c != '\\' && c != '`' &&
           c != '$' && c != ';' && c != '&' && c != '|' && c != '<' && c != '>' && c != '(' &&
           c != ')' && c != '*' && c != '?';
}

// An empty part is refused, and so is one starting with '-', so it cannot be taken for an option.
bool plain_part(std::string_view s) {
    if (s.empty() || s.front() == '-') return false;
    for (char c : s)
        if (!plain_host_char(c)) return false;
    return true;
}

}  // namespace

// The user is left out. An address holding ':' is bracketed so its colons stay apart from the one
// before the path: host "fe80::1" with path "/x" gives "[fe80::1]:/x".
std::string RemoteTarget::key() const {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + path;
}

std::string RemoteTarget::destination() const {
    return user.empty() ? host : user + "@" + host;
}

std::optional<RemoteTarget> parse_remote_target(std::string_view text) {
    std::string why;
    return parse_remote_target(text, why);
}

// `why` stays empty when the text lacks the remote form (no colon, or '[' without "]:"). It is set
// when the text has the form but a part is refused.
std::optional<RemoteTarget> parse_remote_target(std::string_view text, std::string& why) {
    why.clear();
    RemoteTarget t;
    std::string_view rest = text;
    const auto at = rest.find('@');
    const auto first_colon = rest.find(':');
    const auto first_slash = rest.find('/');
    // An '@' separates the user only when it comes before the first ':' and the first '/'.
    // "me@srv:/data" has user "me", while "srv:/a@b" keeps the '@' in its path. A missing ':' or
    // '/' is npos, the largest value, so it never stops this.
    const bool has_user = at != std::string_view::npos && at < first_colon && at < first_slash;
    if (has_user) {
        t.user = std::string(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    std::string_view host;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find("]:");
        if (close == std::string_view::npos) return std::nullopt;
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 2);
    } else {
        const auto colon = rest.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        host = rest.substr(0, colon);
        // A '/' before the first colon, as in "dir/a:b", means the text is not read as remote.
        if (host.find('/') != std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    // A second '@' lands in the host and is refused: "a@b@c:/x" gives user "a" and host "b@c".
    if (!plain_part(host) || host.find('@') != std::string_view::npos ||
        (has_user && !plain_part(t.user))) {
        why = "not a valid host name";
        return std::nullopt;
    }
    if (rest.empty() || rest.front() != '/') {
        why = "the folder on the host must be an absolute path (host:/path)";
        return std::nullopt;
    }
    if (rest.find('\0') != std::string_view::npos) {
        why = "the path holds a NUL byte";
        return std::nullopt;
    }
    t.host = std::string(host);
    t.path = std::string(rest);
    // "/srv/" and "/srv" are one folder, and one entry of the history.
    while (t.path.size() > 1 && t.path.back() == '/') t.path.pop_back();
    return t;
}

// Each quote becomes '\'' (close, escaped quote, reopen), and each backslash is treated the same
// way, so "it's" becomes 'it'\''s'. Empty text gives '', which is still one word.
std::string shell_quote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else if (c == '\\') {
            out += "'\\\\'";
        } else {
            out += c;
        }
    }
    out += "'";
    return out;
}

const std::string& remote_producer_script() {
    // No single quote inside: it travels quoted as one word. The find listing
    // starts with a line of its own, which no JSON export can start with.
    static const std::string script = R"sh(p=$1
want=$2
has() { command -v "$1" >/dev/null 2>&1; }
if [ ! -d "$p" ]; then
  echo "not a folder on this host: $p" >&2
  exit 2
fi
if [ -n "$want" ]; then what=$want
elif has vellora; then what=vellora
elif has ncdu; then what=ncdu
elif has gdu; then what=gdu
elif find "$p" -maxdepth 0 -printf "" >/dev/null 2>&1; then what=find
elif has find && has ls; then what=ls
else what=none
fi
echo "vellora-producer: $what" >&2
case $what in
vellora) exec vellora --cli -f ncdu "$p" ;;
ncdu) exec ncdu -0 -x -o- "$p" ;;
gdu) exec gdu -n -p -x -o- "$p" ;;
find) printf "#find-listing 1\n"
  exec find "$p" -xdev -printf "%y %s %b %T@ %D %i %n %P\0" ;;
ls) printf "#find-listing 1\n"
  records=$(cat <<"EOS"
set -f
for f do
  set -- $(ls -dilnsk -- "$f" 2>/dev/null)
  [ $# -ge 7 ] || continue
  case $3 in d*) y=d ;; -*) y=f ;; l*) y=l ;; *) y=o ;; esac
  case $7 in *[!0-9]*) s=0 ;; *) s=$7 ;; esac
  r=${f#"$P"}
  r=${r#/}
  printf "%s %s %s - 0 %s %s %s\0" "$y" "$s" "$(($2 * 2))" "$1" "$4" "$r"
done
EOS
)
  P=$p
  export P
  exec find "$p" -xdev -exec sh -c "$records" sh {} + ;;
*) echo "no scanner on this host: install vellora, ncdu or gdu (or find and ls)" >&2
  exit 127 ;;
esac
)sh";
    return script;
}

// -F config goes first. The "--" before the destination ends ssh's options, so neither the
// destination nor the command after it is read as an option.
ProducerCommand ssh_command(const RemoteTarget& target, const std::string& forced,
                            const std::string& config) {
    ProducerCommand c;
    c.argv = {"ssh"};
    if (!config.empty()) {
        c.argv.push_back("-F");
        c.argv.push_back(config);
    }
    const char* askpass = std::getenv("SSH_ASKPASS");
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // An empty SSH_ASKPASS counts as unset. A display is present when DISPLAY or WAYLAND_DISPLAY
    // is set at all.
    if (askpass && *askpass && display) {
        // No terminal: a password is asked for through the askpass program.
        c.env.emplace_back("SSH_ASKPASS_REQUIRE", "force");
    } else {
        c.argv.push_back("-o");
        c.argv.push_back("BatchMode=yes");
    }
    // No terminal, no forwarding: the session carries the export only.
    for (const char* o : {"-T", "-x", "-a"}) c.argv.push_back(o);
    c.argv.push_back("-o");
    c.argv.push_back("ConnectTimeout=20");
    c.argv.push_back("--");
    c.argv.push_back(target.destination());
    // ssh hands the remote command to the user's login shell as one text:
    // every piece of it is quoted, so no name can run anything.
    c.argv.push_back("sh -c " + shell_quote(remote_producer_script()) + " vellora-remote " +
                     shell_quote(target.path) + " " + shell_quote(forced));
    return c;
}

ProducerCommand ssh_command_from_environment(const RemoteTarget& target) {
    const char* forced = std::getenv("VELLORA_REMOTE_PRODUCER");
    const char* config = std::getenv("VELLORA_SSH_CONFIG");
    // Unset variables become empty strings, which mean the best producer and the user's own
    // configuration.
    return ssh_command(target, forced ? forced : "", config ? config : "");
}

ProducerCommand admin_command(const std::string& self, const std::string& path) {
    ProducerCommand c;
    c.argv = {"pkexec", self, "--cli", "-f", "ncdu", "--", path};
    return c;
}

std::string own_executable() {
    std::error_code ec;
    // Any error, such as no /proc, gives the empty string.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::vector<std::string> ssh_config_hosts(const std::string& file) {
    std::vector<std::string> hosts;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        // Keywords match case-insensitively, so "Host" and "HOST" both count. Every other keyword
        // adds nothing.
        for (auto& ch : keyword) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (keyword == "host") {
            std::string h;
            while (words >> h) {
                // Patterns and negations such as "*.lan" or "!bastion" are skipped. Repeats are
                // found by a linear search, so each name keeps its first place.
                if (h.find_first_of("*?!") != std::string::npos) continue;
                bool seen = false;
                for (const auto& e : hosts) seen = seen || e == h;
                if (!seen) hosts.push_back(h);
            }
        }
    }
    return hosts;
}

}  // namespace vellora
