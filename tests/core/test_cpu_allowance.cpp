// The cores the process is given: the quota texts of cgroup v2 and v1, the control group found
// through the process' cgroup and mount files (fake ones, no real cgroup needed), and the CPU set.

#include "CpuAllowance.h"
#include "ParallelTasks.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <sched.h>

using namespace borvel;

namespace {

// The tables use this one value both for a quota of "max" or -1 and for texts that do not parse,
// so a caller cannot tell the two apart: either way there is no limit.
constexpr std::optional<unsigned> None = std::nullopt;

TEST(CpuAllowance, QuotaTextsRoundPartsOfACpuUp) {
    // Quota and period stand in one text here, and the count is their quotient rounded up: 150000
    // / 100000 is 1.5 and gives 2, 100001 / 100000 gives 2 as well, and 1 / 1000000 still gives 1
    // rather than no CPU. A third number, a missing or zero period, a negative quota and an
    // exponent such as 2e5 give no limit.
    const struct {
        const char* text;
        std::optional<unsigned> cpus;
    } cpuMax[] = {{"max 100000\n", None},    {"200000 100000\n", 2u},
                  {"150000 100000", 2u},     {"50000 100000\n", 1u},
                  {"100001 100000", 2u},     {"1 1000000", 1u},
                  {"400000 100000 7", None}, {"", None},
                  {"200000 0", None},        {"-100000 100000", None},
                  {"2e5 100000", None},      {"max", None}};
    for (const auto& c : cpuMax)
        EXPECT_EQ(cpuMaxLimit(c.text), c.cpus) << '"' << c.text << '"';

    // Version 1 keeps quota and period in two files, so they come as two texts. A quota of -1
    // means none; 250000 / 100000 is 2.5 and gives 3, 20000 / 100000 gives 1. A zero period must
    // not be divided by.
    const struct {
        const char* quota;
        const char* period;
        std::optional<unsigned> cpus;
    } cfs[] = {{"-1\n", "100000\n", None},  {"300000\n", "100000\n", 3u}, {"250000", "100000", 3u},
               {"20000\n", "100000\n", 1u}, {"300000", "0", None},        {"", "100000", None},
               {"300000", "x", None}};
    for (const auto& c : cfs)
        EXPECT_EQ(cfsQuotaLimit(c.quota, c.period), c.cpus) << c.quota << " / " << c.period;
}

// The mounts of a pure cgroup v2 system, of a hybrid one (the cpu controller on v1, as with
// older systemd), and of a container that sees its own group as the root.
const std::string UnifiedMounts = "25 30 0:23 / /sys/fs/cgroup rw,nosuid shared:9 - cgroup2 "
                                  "cgroup2 rw,nsdelegate\n"
                                  "26 30 0:24 / /proc rw - proc proc rw\n";
// The cpu controller's mount point has a comma in its name, so the files in the cases below repeat
// it. No case puts a cpu.max below the unified mount, which leaves the v1 files to decide.
const std::string HybridMounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
    "38 36 0:34 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
    "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
// The fourth field is the mount's root: the group /system.slice/box.scope is found at
// /sys/fs/cgroup itself, not in a folder of that name below it.
const std::string ContainerMounts =
    "612 600 0:29 /system.slice/box.scope /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n";

TEST(CpuAllowance, TheGroupsQuotaAndThoseAboveItLimitTheCpus) {
    using Files = std::map<std::string, std::string>;
    // The files of a case are the whole file system it sees. Where several groups on the way up
    // hold a quota the smallest counts: 800000 / 100000 gives 8 for the job, 200000 / 100000 gives
    // 2 for the slice above, so the result is 2.
    const struct {
        const char* name;
        Files files;
        std::optional<unsigned> cpus;
    } cases[] = {
        {"v2, the group's own quota",
         {{"/proc/self/cgroup", "0::/user.slice/job\n"},
          {"/proc/self/mountinfo", UnifiedMounts},
          {"/sys/fs/cgroup/user.slice/job/cpu.max", "250000 100000\n"},
          {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
         3u},
        {"v2, a smaller quota above the group holds",
         {{"/proc/self/cgroup", "0::/user.slice/job/\n"},
          {"/proc/self/mountinfo", UnifiedMounts},
          {"/sys/fs/cgroup/user.slice/job/cpu.max", "800000 100000\n"},
          {"/sys/fs/cgroup/user.slice/cpu.max", "200000 100000\n"}},
         2u},
        {"v2, max everywhere: v1 is not looked at",
         {{"/proc/self/cgroup", "0::/job\n1:cpu,cpuacct:/job\n"},
          {"/proc/self/mountinfo", UnifiedMounts + HybridMounts},
          {"/sys/fs/cgroup/job/cpu.max", "max 100000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "100000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
         None},
        {"hybrid: no cpu.max on v2, the v1 quota holds",
         {{"/proc/self/cgroup", "3:cpuset:/\n2:cpu,cpuacct:/build/7\n0::/build/7\n"},
          {"/proc/self/mountinfo", HybridMounts},
          {"/sys/fs/cgroup/cpu,cpuacct/build/7/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/build/7/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/build/cpu.cfs_quota_us", "150000\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/build/cpu.cfs_period_us", "100000\n"}},
         2u},
        {"hybrid without a quota",
         {{"/proc/self/cgroup", "2:cpu,cpuacct:/\n0::/\n"},
          {"/proc/self/mountinfo", HybridMounts},
          {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
         None},
        {"a container: its group is the mount's root",
         {{"/proc/self/cgroup", "0::/system.slice/box.scope\n"},
          {"/proc/self/mountinfo", ContainerMounts},
          {"/sys/fs/cgroup/cpu.max", "100000 100000\n"}},
         1u},
        {"a group outside the mount's root counts as the root",
         {{"/proc/self/cgroup", "0::/../other\n"},
          {"/proc/self/mountinfo", ContainerMounts},
          {"/sys/fs/cgroup/cpu.max", "400000 100000\n"}},
         4u},
        {"a group that is no path counts as the root",
         {{"/proc/self/cgroup", "0::job\n"},
          {"/proc/self/mountinfo", UnifiedMounts},
          {"/sys/fs/cgroup/cpu.max", "300000 100000\n"}},
         3u},
        {"no cgroup mounted",
         {{"/proc/self/cgroup", "0::/\n"}, {"/proc/self/mountinfo", ""}},
         None},
        {"no cgroup file", {{"/proc/self/mountinfo", UnifiedMounts}}, None},
    };
    for (const auto& c : cases) {
        // A path that is not in the map reads as nullopt, as a file that does not exist would. The
        // lambda holds the case by reference, which is fine as it is used within the same round of
        // the loop.
        const FileReader read = [&c](const std::string& path) -> std::optional<std::string> {
            const auto found = c.files.find(path);
            if (found == c.files.end())
                return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(cgroupCpuLimit(read), c.cpus) << c.name;
    }
}

// The test's own CPU set cut to two CPUs: the default thread count follows it.
TEST(CpuAllowance, TheCpuSetLimitsTheDefaultThreads) {
    // Kept unchanged until the end, as it is the set the test has to put back.
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // The skip comes before the set is changed, so there is nothing to restore on this way out.
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "the test runs on one CPU";
    cpu_set_t two;
    CPU_ZERO(&two);
    // The CPUs are picked from those allowed, as their numbers need not start at 0 or be adjacent:
    // from 3, 5 and 7 it takes 3 and 5.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    EXPECT_EQ(affinityCpus(), 2u);
    // Only a range is checked, so that a machine with a stricter limit, such as a quota of one
    // CPU, passes too.
    EXPECT_GE(coresGiven(), 1u);
    EXPECT_LE(coresGiven(), 2u);
    EXPECT_EQ(threadsFromSetting(nullptr), coresGiven());
    EXPECT_EQ(threadsFromSetting("6"), 6u) << "the variable still sets more";
    // The EXPECT checks above do not leave the test when they fail, so this line is still reached;
    // without it, later tests of the same process would run on two CPUs.
    sched_setaffinity(0, sizeof all, &all);
}

} // namespace
