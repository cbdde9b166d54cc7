#include "platform/kernel/working_set.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace platform::kernel {

namespace {

struct Range {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

bool process_is_traced() {
    char text[4096];
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    const ssize_t length = read(fd, text, sizeof text);
    close(fd);
    return length <= 0 || status_says_traced(std::string_view(text, size_t(length)));
}

bool has_text_relocations(const dl_phdr_info& object) {
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        if (segment.p_type != PT_DYNAMIC) continue;
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(object.dlpi_addr + segment.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL) return true;
            if (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)) return true;
        }
    }
    return false;
}

Range segment_range(const dl_phdr_info& object, const ElfW(Phdr)& segment) {
    const uintptr_t begin = object.dlpi_addr + segment.p_vaddr;
    return {begin, begin + segment.p_memsz};
}

// The vDSO is the kernel's, mapped from no file; every other object but the program itself
// has the name of its file.
bool backed_by_file(const dl_phdr_info& object) {
    const uintptr_t vdso = getauxval(AT_SYSINFO_EHDR);
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        if (object.dlpi_phdr[i].p_type != PT_LOAD) continue;
        const Range range = segment_range(object, object.dlpi_phdr[i]);
        if (vdso && vdso >= range.begin && vdso < range.end) return false;
    }
    const bool program = object.dlpi_phdr == reinterpret_cast<const ElfW(Phdr)*>(getauxval(AT_PHDR));
    return program || (object.dlpi_name && object.dlpi_name[0]);
}

// The whole pages of a segment that is never written, less any page a writable segment of
// the same object shares: dropping that page would lose what relocation wrote into it.
Range clean_pages(const dl_phdr_info& object, const ElfW(Phdr)& segment, uintptr_t page) {
    const Range range = segment_range(object, segment);
    Range pages{(range.begin + page - 1) & ~(page - 1), range.end & ~(page - 1)};
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& other = object.dlpi_phdr[i];
        if (other.p_type != PT_LOAD || !(other.p_flags & PF_W)) continue;
        const Range written = segment_range(object, other);
        const Range touched{written.begin & ~(page - 1), (written.end + page - 1) & ~(page - 1)};
        if (touched.end <= pages.begin || touched.begin >= pages.end) continue;
        if (touched.begin <= pages.begin) pages.begin = std::min(pages.end, touched.end);
        else pages.end = touched.begin;
    }
    return pages;
}

int trim_object(dl_phdr_info* object, size_t, void* data) {
    auto& trim = *static_cast<WorkingSetTrim*>(data);
    if (!backed_by_file(*object) || has_text_relocations(*object)) {
        ++trim.objects_skipped;
        return 0;
    }
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
        const Range pages = clean_pages(*object, segment, page);
        if (pages.begin >= pages.end) continue;
        // The pages read back the same from the file; a failure leaves them resident.
        if (madvise(reinterpret_cast<void*>(pages.begin), pages.end - pages.begin, MADV_DONTNEED) == 0)
            trim.bytes += pages.end - pages.begin;
    }
    ++trim.objects_trimmed;
    return 0;
}

}  // namespace

bool status_says_traced(std::string_view status) {
    constexpr std::string_view field = "\nTracerPid:";
    const size_t at = status.find(field);
    if (at == std::string_view::npos) return true;
    const std::string_view value = status.substr(at + field.size());
    const size_t digit = value.find_first_not_of(" \t");
    return digit == std::string_view::npos || value[digit] != '0';
}

WorkingSetTrim trim_working_set() {
    WorkingSetTrim trim;
    if (process_is_traced()) {
        trim.traced = true;
        return trim;
    }
    // The heap first: a function first called after the walk would be bound then, and the
    // dynamic linker would read the symbol tables of every object back in to find it.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    dl_iterate_phdr(trim_object, &trim);
    return trim;
}

void WorkingSetKeeper::idle(int64_t now_us, size_t windows, size_t glyphs) {
    if (windows != windows_ || glyphs != glyphs_) {
        windows_ = windows;
        glyphs_ = glyphs;
        changed_us_ = now_us;
        pending_ = true;
    } else if (pending_ && now_us - changed_us_ >= settle_us) {
        pending_ = false;
        trim_working_set();
        ++trims_;
    }
}

}  // namespace platform::kernel
