#pragma once
// The processors the process is given: its CPU set and the CPU quota of its control group.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace borvel {

// The CPUs of the process' CPU set (what `taskset` or a container's cpuset leaves it), at least
// 1; the hardware threads of the machine when the set cannot be read.
unsigned affinityCpus();

// The whole CPUs that a cgroup v2 `cpu.max` text allows ("QUOTA PERIOD", quota/period rounded
// up, at least 1), or none for "max" and for a text that does not read.
std::optional<unsigned> cpuMaxLimit(std::string_view cpuMax);

// The same for cgroup v1's `cpu.cfs_quota_us` and `cpu.cfs_period_us` texts; a negative quota
// ("-1") is none.
std::optional<unsigned> cfsQuotaLimit(std::string_view quota, std::string_view period);

// The text of the file at path, or none when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

// The CPUs that the quotas of the process' control group allow, read through readFile: the
// group comes from /proc/self/cgroup, its place from the cgroup mounts in /proc/self/mountinfo.
// The group and each group above it up to the mount may set a quota, and the smallest holds.
// The cgroup v2 quota is taken where its files are, cgroup v1's cpu controller otherwise. None
// when no quota is set or nothing reads.
std::optional<unsigned> cgroupCpuLimit(const FileReader& readFile);

// The CPUs the process may use at once: the smaller of its CPU set and its cgroup's quota, read
// from the system now, at least 1.
unsigned coresGiven();

} // namespace borvel
