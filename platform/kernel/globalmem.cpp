// Global memory: blocks kept in a handle table, their use counted against an optional limit.
#include "platform/kernel/globalmem.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Hands out zeroed memory blocks under 16-bit handles and keeps them in one heap table, whose
// mutex each function takes first. The bytes in use always equal the sum of the sizes in the
// table: allocating adds a block's size and freeing subtracts it. A block's address stays the same
// from allocation to free, so locking only counts and answers the pointer.
constexpr DWORD kMaxBlock = 16u << 20;  // the largest block the enhanced mode handed out
constexpr HGLOBAL kFirstHandle = 0x1000;  // apart from the resource handles

struct Block {
  std::unique_ptr<char[]> data;
  DWORD size = 0;
  int locks = 0;
};

struct Heap {
  std::mutex lock;
  std::map<HGLOBAL, Block> blocks;
  HGLOBAL next = kFirstHandle;
  std::size_t inUse = 0;
  std::size_t limit = 0;
};

Heap& TheHeap() {
  static Heap* heap = new Heap();  // lives past static destruction
  return *heap;
}

}  // namespace

namespace telva {

void SetGlobalMemoryLimit(std::size_t bytes) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> guard(h.lock);
  // A limit below the current use takes no block away; it only makes new requests fail until
  // enough is freed.
  h.limit = bytes;
}

std::size_t GlobalMemoryInUse() {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> guard(h.lock);
  return h.inUse;
}

}  // namespace telva

HGLOBAL GlobalAlloc(UINT, DWORD size) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> guard(h.lock);
  if (size == 0 || size > kMaxBlock) return 0;
  if (h.limit && h.inUse + size > h.limit) return 0;
  // Usable handles run from 0x1000 to 0xFFFE, which is 0xEFFF of them; a full table is refused
  // here because the search below would never end.
  if (h.blocks.size() >= 0x10000u - kFirstHandle - 1) return 0;
  // The memory is obtained before a handle is chosen, so a failure leaves the table and the byte
  // count untouched.
  std::unique_ptr<char[]> data(new (std::nothrow) char[size]());
  if (!data) return 0;
  do {
    h.next = static_cast<HGLOBAL>(h.next + 1);
    if (h.next < kFirstHandle || h.next == 0xFFFF) h.next = kFirstHandle;
  } while (h.blocks.count(h.next));
  Block& b = h.blocks[h.next];
  b.data = std::move(data);
  b.size = size;
  h.inUse += size;
  return h.next;
}

LPVOID GlobalLock(HGLOBAL mem) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> guard(h.lock);
  auto it = h.blocks.find(mem);
  if (it == h.blocks.end()) return nullptr;
  ++it->second.locks;
  return it->second.data.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> guard(h.lock);
  auto it = h.blocks.find(mem);
  if (it == h.blocks.end() || it->second.locks == 0) return FALSE;
  // TRUE while the block stays locked.
  return --it->second.locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> guard(h.lock);
  auto it = h.blocks.find(mem);
  if (it == h.blocks.end()) return mem;
  // The size must be read before the erase destroys the block.
  h.inUse -= it->second.size;
  h.blocks.erase(it);
  return 0;
}

DWORD GlobalSize(HGLOBAL mem) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> guard(h.lock);
  auto it = h.blocks.find(mem);
  return it == h.blocks.end() ? 0 : it->second.size;
}

HGLOBAL GlobalHandle(const void* address) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> guard(h.lock);
  if (!address) return 0;
  // Searches every block in turn and matches only the exact start; an address inside a block
  // answers 0.
  for (auto& [handle, block] : h.blocks)
    if (block.data.get() == address) return handle;
  return 0;
}
