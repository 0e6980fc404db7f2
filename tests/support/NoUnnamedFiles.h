#pragma once

// A process that meets only file systems like NFS and many FUSE ones: no unnamed temporary files
// (O_TMPFILE) and no renames that refuse to replace (RENAME_NOREPLACE). A seccomp filter makes those
// system calls fail with the errors such a file system gives, so the program's way round them runs on
// any file system. It cannot be undone: for a child process.

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nebulor {

// True once the filter is in place for this process and the children it makes.
inline bool LikeAFileSystemWithoutUnnamedFiles() {
    constexpr unsigned TemporaryFlag = 020000000; // __O_TMPFILE, O_TMPFILE without O_DIRECTORY
    constexpr unsigned NoReplace = RENAME_NOREPLACE;
    constexpr auto Argument = [](int n) { return offsetof(seccomp_data, args) + n * sizeof(__u64); };
    // clang-format off
    sock_filter program[] = {
        /*  0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /*  1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        /*  2 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /*  3 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /*  4 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        // openat(folder, name, flags, mode) with O_TMPFILE: 12, refused as NFS refuses it.
        /*  5 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<__u32>(Argument(2))),
        /*  6 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, TemporaryFlag, 5, 0),
        /*  7 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /*  8 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 2),
        // renameat2(from folder, from, to folder, to, flags) with RENAME_NOREPLACE: 13.
        /*  9 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<__u32>(Argument(4))),
        /* 10 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, NoReplace, 2, 0),
        /* 11 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 12 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        /* 13 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
    };
    // clang-format on
    const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

} // namespace nebulor
