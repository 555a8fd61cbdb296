#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <new>

namespace dovren::whisper {

// A zero-initialised array in pages of its own, whose pages can be handed back to the system
// between uses: the large buffers of one window are released once they are dead, so that the
// next stage's buffers do not add to the peak memory.
template <class T>
class PageBuffer {
  public:
    PageBuffer() = default;
    ~PageBuffer() { unmap(); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    // Grows to at least count elements; the contents are lost when it grows.
    void reserve(std::size_t count) {
        if (count <= size_) {
            return;
        }
        unmap();
        const std::size_t bytes = roundUp(count * sizeof(T));
        void* memory =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::bad_alloc();
        }
        data_ = static_cast<T*>(memory);
        size_ = count;
        bytes_ = bytes;
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Drops the whole pages inside elements [offset, offset + count); they read as zeros
    // afterwards and take no memory until written again.
    void release(std::size_t offset, std::size_t count) {
        const std::size_t begin = roundUp(offset * sizeof(T));
        const std::size_t end = std::min(bytes_, (offset + count) * sizeof(T)) / page() * page();
        if (data_ && begin < end) {
            ::madvise(reinterpret_cast<char*>(data_) + begin, end - begin, MADV_DONTNEED);
        }
    }
    void release() { release(0, size_); }

  private:
    static std::size_t page() { return std::size_t(::sysconf(_SC_PAGESIZE)); }
    static std::size_t roundUp(std::size_t bytes) { return (bytes + page() - 1) / page() * page(); }

    void unmap() {
        if (data_) {
            ::munmap(data_, bytes_);
            data_ = nullptr;
            size_ = bytes_ = 0;
        }
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace dovren::whisper
