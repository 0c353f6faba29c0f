// How many CPUs this process may use: the CPUs of its affinity mask
// (sched_getaffinity; taskset and a container's cpuset narrow it), lowered
// to a cgroup's CPU quota where one is set (cgroup v2 cpu.max, cgroup v1
// cpu.cfs_quota_us / cpu.cfs_period_us, on the process's cgroup and every
// cgroup above it). The default thread count is this, not the machine's
// cores: 15 workers on two allowed cores only wait for each other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nl {

// The CPUs this process may use, at least 1.
int usable_cpus();

// The CPUs of the calling thread's affinity mask (0 when it cannot be read).
int affinity_cpus();

// The CPU quota of the process's cgroups as a number of CPUs (the quota
// over its period, rounded up, at least 1), or none when no quota is set or
// none can be read. `root` is put before every file name (/proc/self/cgroup,
// /proc/self/mountinfo and the cgroup files), so that a test can plant a
// tree; "" for this machine.
std::optional<int> cgroup_cpu_limit(const std::string& root = "");

// One cgroup v2 cpu.max ("max 100000", "150000 100000"): the CPUs it allows
// (rounded up), or none for "max" or text that is not such a line.
std::optional<int> cpu_max_limit(std::string_view text);
// A cgroup v1 quota and period (cpu.cfs_quota_us, cpu.cfs_period_us; a
// quota of -1 is none).
std::optional<int> cfs_limit(std::string_view quota, std::string_view period);

}  // namespace nl
