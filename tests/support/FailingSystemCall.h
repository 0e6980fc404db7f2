#pragma once

// A system call that fails in this process, for failures that no file system can be made to give on
// demand (a length that cannot be set, say), or that kills it, for a crash at an exact point. A seccomp
// filter: it cannot be undone, so for a child process.

#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nebulor {

// True once every call of the system call numbered number ends as action says in this process.
inline bool FilterSystemCall(int number, __u32 action) {
    // clang-format off
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, action),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // clang-format on
    const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

// True once every call of the system call numbered number fails with error in this process.
inline bool MakeSystemCallFail(int number, int error) {
    return FilterSystemCall(number, SECCOMP_RET_ERRNO | static_cast<__u32>(error));
}

// True once the first call of the system call numbered number kills this process before it runs, as
// kill -9 would there; without a core file.
inline bool DieAtSystemCall(int number) {
    const rlimit noCore{0, 0};
    return setrlimit(RLIMIT_CORE, &noCore) == 0 && FilterSystemCall(number, SECCOMP_RET_KILL_PROCESS);
}

} // namespace nebulor
