#pragma once

#include <string>
#include <string_view>

namespace vellora {

// The CPU quota of this process's own control group, in whole processors
// (rounded up), or 0 when none applies. Reads the group named in
// /proc/self/cgroup and its ancestors: cgroup v2 "cpu.max" and cgroup v1
// "cpu.cfs_quota_us" / "cpu.cfs_period_us"; the tightest quota wins.
unsigned cgroup_cpu_limit();

// The same, with its sources given, for tests: the text of /proc/self/cgroup,
// the cgroup v2 mount and the cgroup v1 mount of the cpu controller.
unsigned cgroup_cpu_limit_from(std::string_view self_cgroup, const std::string& v2_root,
                               const std::string& v1_cpu_root);

}  // namespace vellora
