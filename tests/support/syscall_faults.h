// Faults of chosen system calls, for a test's child process: through a seccomp
// filter a call fails with an error number as a file system would make it
// fail, or the process is killed with SIGKILL as it makes the call, as kill -9
// would at that very point. They hold for root too, and for every library
// that makes the call.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <vector>

namespace yamikaze::testing {

#if defined(__x86_64__)
inline constexpr unsigned kSyscallArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr unsigned kSyscallArch = AUDIT_ARCH_AARCH64;
#else
inline constexpr unsigned kSyscallArch = 0;  // no faults: tests that need them skip
#endif

// A kill at the call rather than a failure.
inline constexpr int kKilled = 0;

struct SyscallFault {
  std::vector<long> calls;  // the call's numbers, a name having more than one (rename, renameat)
  int error;                // the error number it fails with, or kKilled
};

// The calls of one name, where the system has each.
inline std::vector<long> RenameCalls() {
  return {
#ifdef __NR_rename
      __NR_rename,
#endif
      __NR_renameat, __NR_renameat2};
}
inline std::vector<long> UnlinkCalls() {
  return {
#ifdef __NR_unlink
      __NR_unlink,
#endif
      __NR_unlinkat};
}

// Applies the faults to this process from now on; false where the system
// has no seccomp or refuses it.
inline bool InstallSyscallFaults(const std::vector<SyscallFault>& faults) {
  if (kSyscallArch == 0) return false;
  std::vector<sock_filter> program{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kSyscallArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (const SyscallFault& fault : faults) {
    const unsigned action = fault.error == kKilled
                                ? SECCOMP_RET_TRAP
                                : SECCOMP_RET_ERRNO | (unsigned(fault.error) & SECCOMP_RET_DATA);
    for (const long call : fault.calls) {
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call), 0, 1));
      program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    }
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  // The trapped call never ran; the kill is the one kill -9 sends.
  std::signal(SIGSYS, [](int) { ::kill(::getpid(), SIGKILL); });
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) == 0;
}

}  // namespace yamikaze::testing
