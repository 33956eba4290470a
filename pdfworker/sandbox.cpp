#include "pdfworker/sandbox.h"

#include <seccomp.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The Landlock ruleset's fields as the newest kernels read them; an older
// kernel is handed the part it knows.
struct TLandlockRuleset {
    uint64_t Fs;
    uint64_t Net;
    uint64_t Scoped;
};

void landlock()
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return;  // not built into the kernel or not enabled: the filter alone
    // Every right over files the kernel can refuse, with no rule allowing
    // any: execute, write, read, list, remove, make (ABI 1), link across
    // folders (2), truncate (3), device control (5).
    TLandlockRuleset rules{(1ull << 13) - 1, 0, 0};
    if (abi >= 2)
        rules.Fs |= 1ull << 13;
    if (abi >= 3)
        rules.Fs |= 1ull << 14;
    if (abi >= 5)
        rules.Fs |= 1ull << 15;
    size_t size = sizeof rules.Fs;
    if (abi >= 4) {
        rules.Net = 3;  // TCP bind and connect
        size = offsetof(TLandlockRuleset, Scoped);
    }
    if (abi >= 6) {
        rules.Scoped = 3;  // abstract Unix sockets and signals outside
        size = sizeof rules;
    }
    const long fd = syscall(SYS_landlock_create_ruleset, &rules, size, 0);
    if (fd < 0)
        return;
    syscall(SYS_landlock_restrict_self, int(fd), 0);
    close(int(fd));
}

bool filter()
{
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
    if (!ctx)
        return false;
    // Refused with an error, not a kill: a library that looks for a file
    // (a font, a setting) goes on without it.
    static const char* const refused[] = {
        "open", "openat", "openat2", "creat", "open_by_handle_at", "name_to_handle_at",
        "socket", "socketpair", "connect", "bind", "listen", "accept", "accept4",
        "execve", "execveat", "ptrace", "process_vm_readv", "process_vm_writev",
        "io_uring_setup", "io_uring_enter", "io_uring_register",
        "mknod", "mknodat", "link", "linkat", "symlink", "symlinkat", "unlink", "unlinkat",
        "rename", "renameat", "renameat2", "mkdir", "mkdirat", "rmdir", "truncate",
        "chmod", "fchmodat", "chown", "lchown", "fchownat", "mount", "umount2", "pivot_root", "chroot",
        "unshare", "setns", "bpf", "perf_event_open", "userfaultfd", "keyctl", "add_key", "request_key",
        "fanotify_init", "memfd_secret", "kexec_load", "init_module", "finit_module",
    };
    bool ok = true;
    for (const char* name : refused) {
        const int call = seccomp_syscall_resolve_name(name);
        if (call != __NR_SCMP_ERROR)
            ok = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EACCES), call, 0) == 0 && ok;
    }
    // A thread is made by clone3 first; refused as unknown, the C library
    // falls back to clone.
    ok = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0 && ok;
    ok = ok && seccomp_load(ctx) == 0;
    seccomp_release(ctx);
    return ok;
}

} // namespace

bool EnterSandbox()
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    landlock();
    return filter();
}
