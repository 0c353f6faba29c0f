/*
 * Counts the CPUs open to the process by taking the affinity mask and lowering it to the tightest
 * cgroup quota. For the quota, /proc/self/cgroup gives the process's cgroup paths and
 * /proc/self/mountinfo says where those hierarchies are mounted; joining the two gives the folders
 * whose quota files are read. A file that cannot be read or parsed counts as no limit, so the
 * result falls back to the mask, then to the hardware count, then to 1. Nothing is cached here, so
 * each call of usable_cpus reads the files again.
 */
#include "parallel/usable_cpus.hpp"

#include <sched.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace nl {

namespace {

// The file's text, or none when it cannot be read (a small file: at most
// 1 MiB is taken).
std::optional<std::string> read_small_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[4096];
  // The last read usually comes up short and sets the stream's fail state, so gcount decides
  // whether bytes arrived; testing the stream would drop that last piece.
  while (text.size() < (1u << 20) && in.read(buffer, sizeof buffer).gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  return text;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::optional<long long> whole_number(std::string_view s) {
  s = trim(s);
  long long v = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The number must fill the whole text, so "100x" gives none. A minus sign is accepted: "-1"
  // parses, and cpus_of then takes it as no quota.
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<int> cpus_of(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  // Rounds up: a quota of 150000 over a period of 100000 gives 249999 / 100000 = 2 CPUs.
  const long long cpus = (quota + period - 1) / period;
  // Bounded before the cast, so a huge quota cannot overflow int.
  return static_cast<int>(cpus < 1 ? 1 : cpus > 1 << 20 ? 1 << 20 : cpus);
}

// Empty parts are kept: "a,,b" gives three parts and "" gives one empty part. The parts are views
// into the text behind `s`, which must outlive them.
std::vector<std::string_view> split(std::string_view s, char by) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(by, from);
    parts.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

// One cgroup mount of /proc/self/mountinfo.
struct CgroupMount {
  std::string root;        // the hierarchy's folder mounted there
  std::string mount_point;
  bool v2 = false;
  bool cpu = false;        // v1: the mount holds the cpu controller
};

std::vector<CgroupMount> cgroup_mounts(std::string_view mountinfo) {
  std::vector<CgroupMount> mounts;
  for (std::string_view line : split(mountinfo, '\n')) {
    // id parent major:minor root mount-point options [fields] - type source super-options
    const size_t dash = line.find(" - ");
    // The number of optional fields before " - " varies, so the file system type and options are
    // counted from this separator and not from the start of the line.
    if (dash == std::string_view::npos) continue;
    const std::vector<std::string_view> before = split(line.substr(0, dash), ' ');
    const std::vector<std::string_view> after = split(line.substr(dash + 3), ' ');
    if (before.size() < 5 || after.size() < 3) continue;
    CgroupMount m;
    m.root = std::string(before[3]);
    m.mount_point = std::string(before[4]);
    if (after[0] == "cgroup2") {
      m.v2 = true;
    } else if (after[0] == "cgroup") {
      // Compares whole options, so "cpu,cpuacct" matches and "cpuset" does not.
      for (std::string_view option : split(after[2], ',')) m.cpu = m.cpu || option == "cpu";
      if (!m.cpu) continue;
    } else {
      continue;
    }
    mounts.push_back(m);
  }
  return mounts;
}

// The folder of cgroup `path` under mount m, and its parents up to the mount
// point, innermost first.
std::vector<std::string> cgroup_folders(const CgroupMount& m, std::string_view path) {
  std::string_view inside = path;
  if (m.root != "/") {
    // The path in /proc/self/cgroup starts at the hierarchy's root, while the mount may show only
    // a subtree. With root "/box" mounted at "/m", path "/box/a/b" leaves "/a/b" and gives the
    // folders /m/a/b, /m/a and /m.
    if (inside.substr(0, m.root.size()) == m.root) {
      inside.remove_prefix(m.root.size());
    } else {
      inside = "";  // the mount shows the process's own cgroup (a container)
    }
  }
  std::string folder = m.mount_point;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  std::vector<std::string> folders{folder};
  for (std::string_view part : split(inside, '/')) {
    // The leading slash gives an empty part; skipping ".." keeps every folder at or below the
    // mount point.
    if (part.empty() || part == "." || part == "..") continue;
    folder += "/" + std::string(part);
    folders.push_back(folder);
  }
  return {folders.rbegin(), folders.rend()};
}

void take_smaller(std::optional<int>& limit, std::optional<int> other) {
  // None stands for no limit, so it never replaces a number.
  if (other && (!limit || *other < *limit)) limit = other;
}

}  // namespace

std::optional<int> cpu_max_limit(std::string_view text) {
  const std::vector<std::string_view> fields = split(trim(text), ' ');
  if (fields.size() != 2 || fields[0] == "max") return std::nullopt;
  const std::optional<long long> quota = whole_number(fields[0]);
  const std::optional<long long> period = whole_number(fields[1]);
  if (!quota || !period) return std::nullopt;
  return cpus_of(*quota, *period);
}

std::optional<int> cfs_limit(std::string_view quota, std::string_view period) {
  const std::optional<long long> q = whole_number(quota);
  const std::optional<long long> p = whole_number(period);
  if (!q || !p) return std::nullopt;
  return cpus_of(*q, *p);
}

std::optional<int> cgroup_cpu_limit(const std::string& root) {
  const std::optional<std::string> cgroups = read_small_file(root + "/proc/self/cgroup");
  const std::optional<std::string> mountinfo = read_small_file(root + "/proc/self/mountinfo");
  if (!cgroups || !mountinfo) return std::nullopt;
  // hierarchy-id:controllers:path; the v2 line is "0::path".
  std::optional<std::string> v2_path, v1_cpu_path;
  for (std::string_view line : split(*cgroups, '\n')) {
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string path(trim(line.substr(second + 1)));
    // On the v2 line the controller list is empty, so the loop below finds no "cpu" in it and
    // leaves v1_cpu_path alone.
    if (line.substr(0, first) == "0" && controllers.empty()) v2_path = path;
    for (std::string_view c : split(controllers, ',')) {
      if (c == "cpu") v1_cpu_path = path;
    }
  }
  std::optional<int> limit;
  for (const CgroupMount& m : cgroup_mounts(*mountinfo)) {
    const std::optional<std::string>& path = m.v2 ? v2_path : v1_cpu_path;
    if (!path) continue;
    // A quota on a parent also binds the cgroups inside it, so the smallest along the chain
    // counts: 4 CPUs on the inner folder and 2 on its parent give 2.
    for (const std::string& folder : cgroup_folders(m, *path)) {
      if (m.v2) {
        if (auto text = read_small_file(root + folder + "/cpu.max")) take_smaller(limit, cpu_max_limit(*text));
      } else {
        auto quota = read_small_file(root + folder + "/cpu.cfs_quota_us");
        auto period = read_small_file(root + folder + "/cpu.cfs_period_us");
        // A v1 quota means nothing without its period, so both files must be readable.
        if (quota && period) take_smaller(limit, cfs_limit(*quota, *period));
      }
    }
  }
  return limit;
}

int affinity_cpus() {
  // Set sizes from 1024 CPUs up, for machines with more.
  for (int n = 1024; n <= (1 << 18); n *= 2) {
    cpu_set_t* set = CPU_ALLOC(n);
    if (set == nullptr) return 0;
    const size_t size = CPU_ALLOC_SIZE(n);
    const int got = sched_getaffinity(0, size, set);
    // Saved at once, since CPU_FREE may change errno before it is tested.
    const int error = errno;
    const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (got == 0) return count;
    // EINVAL is how the kernel refuses a set too small for its own mask, so only then is a set
    // twice as large tried, up to 262144 CPUs; other errors would not go away with more room.
    if (error != EINVAL) return 0;
  }
  return 0;
}

int usable_cpus() {
  int cpus = affinity_cpus();
  if (cpus <= 0) {
    const unsigned hw = std::thread::hardware_concurrency();
    cpus = hw == 0 ? 1 : static_cast<int>(hw);
  }
  // The quota can only lower the count: with 8 CPUs in the mask, a limit of 2 gives 2 and a limit
  // of 16 leaves 8.
  if (const std::optional<int> limit = cgroup_cpu_limit(); limit && *limit < cpus) cpus = *limit;
  return cpus < 1 ? 1 : cpus;
}

}  // namespace nl
