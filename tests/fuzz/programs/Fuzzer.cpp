// vora_fuzzer --<target> [libFuzzer's arguments]
#include "fuzz/Target.h"

#include <sanitizer/allocator_interface.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace {

const Fuzz::Target* target = nullptr;

// The sanitizer maps each large block afresh. In small pages, a device object's buffers cost more than all
// the work that is then done with them.
void UseHugePages(const volatile void* block, std::size_t size)
{
    constexpr std::uintptr_t kPageSize = 4096;
    constexpr std::size_t kHugePageSize = 2 << 20;
    if (size >= kHugePageSize)
        madvise(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & -kPageSize), size,
                MADV_HUGEPAGE);
}

}  // namespace

// Freed memory that is reused early need not be paged in again.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}

// libFuzzer leaves alone the arguments that begin with two dashes.
extern "C" int LLVMFuzzerInitialize(int* count, char*** arguments)
{
    const std::string_view first = *count > 1 ? (*arguments)[1] : "";
    target = &Fuzz::FindTarget(first.starts_with("--") ? first.substr(2) : "");
    __sanitizer_install_malloc_and_free_hooks(UseHugePages, [](const volatile void*) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target->run(Fuzz::Input({reinterpret_cast<const char*>(data), size}));
    return 0;
}
