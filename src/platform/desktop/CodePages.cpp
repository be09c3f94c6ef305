#include "platform/desktop/CodePages.h"

#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

// A debugger writes its breakpoints into private copies of the code pages; unmapping those would
// drop them. Read without allocating, so that a worker doing this gets no heap of its own.
bool traced() {
    char status[4096];
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t n = read(fd, status, sizeof status - 1);
    close(fd);
    if (n <= 0) return false;
    status[n] = '\0';
    const char* field = std::strstr(status, "TracerPid:");
    return field && std::atol(field + 10) != 0;
}

// An object whose code the loader patches in place (text relocations) has private copies of those
// pages too; such objects are left alone.
bool patchesItsCode(const dl_phdr_info* info) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_DYNAMIC) continue;
        for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + ph.p_vaddr); d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_TEXTREL || (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL))) return true;
    }
    return false;
}

int releaseObject(dl_phdr_info* info, size_t, void* data) {
    auto& released = *static_cast<std::size_t*>(data);
    // The vDSO is the kernel's own page, not a file's.
    const auto vdso = getauxval(AT_SYSINFO_EHDR);
    if (patchesItsCode(info)) return 0;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        // Writable segments hold the relocated data, which exists only in this process's copies.
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) || ph.p_memsz == 0) continue;
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr, end = start + ph.p_memsz;
        if (vdso >= start - start % page && vdso < end) return 0;
        // Whole pages only: a page shared with a neighbouring segment is kept.
        const std::uintptr_t first = (start + page - 1) / page * page, last = end / page * page;
        if (last > first && madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0)
            released += last - first;
    }
    return 0;
}

}  // namespace

std::size_t CodePages::release() {
    if (traced()) return 0;
    std::size_t released = 0;
    dl_iterate_phdr(releaseObject, &released);
    return released;
}

void CodePages::releaseInBackground(std::function<void()> after) {
    // Unmapping a few thousand pages takes about a millisecond, which start-up need not wait for.
    auto work = [after = std::move(after)] {
        release();
        if (after) after();
    };
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        work();
    }
}
