/*
 * Checks that a paged array can give its memory back to the system and still be used. The array is
 * filled so that its pages are resident, released, and then read and written again; a helper asks
 * the kernel how many pages are in memory at each stage.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/pool/PageArray.h"

namespace vm::test {
namespace {

/// How many of the array's pages the system holds in memory.
template <class T>
std::size_t ResidentPages(PageArray<T>& array) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up, so a last partly used page counts as a whole one.
    const std::size_t pages = (array.size() * sizeof(T) + page - 1) / page;
    std::vector<unsigned char> flags(pages);
    if (mincore(static_cast<void*>(&array[0]), array.size() * sizeof(T), flags.data()) != 0) return 0;
    std::size_t resident = 0;
    // Only the lowest bit of each mincore byte tells whether the page is resident.
    for (unsigned char f : flags) resident += f & 1;
    return resident;
}

TEST(PageArrayTest, ReleasedPagesGoBackToTheSystemAndTheArrayStaysUsable) {
    // 32768 cells of 8 bytes are 262144 bytes, which is 64 pages of 4096.
    PageArray<std::atomic<uint64_t>> cells(32768);
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i].store(i + 1, std::memory_order_relaxed);
    EXPECT_EQ(ResidentPages(cells), 64u);

    cells.Release();
    EXPECT_EQ(ResidentPages(cells), 0u);
    EXPECT_EQ(cells[0].load(), 0u);
    EXPECT_EQ(cells[32767].load(), 0u);

    cells[100].store(7);
    EXPECT_EQ(cells[100].load(), 7u);
    EXPECT_EQ(cells[99].load(), 0u);
}

}  // namespace
}  // namespace vm::test
