#pragma once
// Runs measured as child processes of their own: the time from the fork to
// the child's end, and the whole child's peak resident size as the system
// counts it (wait4), what it shared with the benchmark at the fork included.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace faithedit::bench {

// The exit status a child gives when its program could not be run.
inline constexpr int kNotRun = 127;

struct ChildRun {
  double seconds = 0;
  double peak_mib = 0;
  int status = -1;  // the exit status; -1 when it did not exit
};

// Waits for the child pid started at start.
inline ChildRun Finish(pid_t pid, std::chrono::steady_clock::time_point start) {
  int wait_status = 0;
  rusage usage{};
  if (::wait4(pid, &wait_status, 0, &usage) != pid) return {};
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;  // KiB on Linux
  if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  return run;
}

// Runs work in a forked child, which ends with status 0 when work returns
// true, and with 1 when it returns false or throws.
inline ChildRun RunInChild(const std::function<bool()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 1;
    try {
      status = work() ? 0 : 1;
    } catch (...) {
    }
    ::_exit(status);
  }
  return Finish(pid, start);
}

// Runs a program, found as the shell finds it, with its output to the file
// at output. Started with fork and exec, not posix_spawn: a child that
// shares the parent's memory until the exec, as posix_spawn's does, is
// charged the parent's peak.
inline ChildRun RunProgram(std::vector<std::string> args, const std::string& output = "/dev/null") {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0 && ::dup2(out, STDOUT_FILENO) >= 0) ::execvp(argv[0], argv.data());
    ::_exit(kNotRun);
  }
  return Finish(pid, start);
}

// A run of one iteration's time, which must end with wanted_status.
inline void Report(benchmark::State& state, const ChildRun& run, int wanted_status) {
  if (run.status != wanted_status) return state.SkipWithError("the child failed");
  state.SetIterationTime(run.seconds);
  state.counters["peak_MiB"] = run.peak_mib;
}

}  // namespace faithedit::bench
