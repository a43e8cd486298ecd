#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace vm {

/// A fixed array in whole pages of its own, for a pooled object that keeps its address while it waits in
/// the pool but need not keep its memory: `Release` hands the pages back to the system and the array stays
/// mapped, so a late reader on another thread reads zero bytes instead of freed memory. The pages come back,
/// zeroed, as the array is written again.
///
/// Owned by the pooled object. Elements are read and written as the type allows on any thread; `Release`
/// belongs to whoever returns the object to its pool.
template <class T>
class PageArray {
    static_assert(std::is_trivially_destructible_v<T>, "released pages read as zero bytes, not as objects");

  public:
    explicit PageArray(std::size_t count) : _count(count), _bytes(count * sizeof(T)) {
        void* pages = mmap(nullptr, _bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) throw std::bad_alloc();
        _data = static_cast<T*>(pages);
        std::uninitialized_value_construct_n(_data, _count);
    }
    ~PageArray() { munmap(_data, _bytes); }
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;

    T& operator[](std::size_t index) { return _data[index]; }
    const T& operator[](std::size_t index) const { return _data[index]; }
    std::size_t size() const { return _count; }

    /// Gives the memory back; every element then reads as zero bytes until it is written.
    void Release() { madvise(_data, _bytes, MADV_DONTNEED); }

  private:
    T* _data = nullptr;
    std::size_t _count;
    std::size_t _bytes;
};

}  // namespace vm
