// Entry point of remeter-cli.
#include "app/cli.h"

#include <cstdio>
#include <iostream>

#if defined(REMETER_PREPARE_HEAP)
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// remeter-cli reads its files, writes its answer and ends. On large files most of its
// time went on the kernel handing it memory a 4 KiB page at a time, a fault for each
// page first touched. So its heap is taken in one large step at the start, and in
// huge pages where the system grants them (Linux with transparent huge pages on
// request), and it is not handed back before the end. Only address space is taken
// at once; memory is used as before, as it is touched. Nothing computed changes.
void prepare_heap()
{
#if defined(REMETER_PREPARE_HEAP)
    constexpr int kStep = 256 << 20;
    constexpr int kHugePage = 2 << 20;
    mallopt(M_ARENA_MAX, 1); // every thread allocates from the one heap prepared here
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // a file's text comes from that heap too
    mallopt(M_TRIM_THRESHOLD, kStep);
    mallopt(M_TOP_PAD, kStep);
    void* volatile probe = std::malloc(1 << 20); // the heap grows by the step here
    std::free(probe);
    mallopt(M_TOP_PAD, 128 << 10); // and afterwards, where needed, in the usual small steps
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = end - mallinfo2().arena;
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    if (aligned < end)
        madvise(reinterpret_cast<void*>(aligned), end - aligned, MADV_HUGEPAGE);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    prepare_heap();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return remeter::run_cli(args, std::cout, std::cerr);
}
