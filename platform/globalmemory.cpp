// Global memory: movable blocks named by 16-bit handles, locked for use (clipboard data, shared blocks).
#include "platform/globalmemory.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Larger requests are refused, not attempted.
constexpr DWORD kMaxBlockBytes = 64u * 1024 * 1024;
// The lowest handle value; the range runs from here to 0xFFFF, and 0 is left to mean failure.
constexpr HGLOBAL kFirstHandle = 0x2000;

struct Block {
  std::unique_ptr<char[]> data;
  DWORD size = 0;
  int locks = 0;
  bool freed = false;  // freed while locked: goes with the last unlock
};

struct Blocks {
  std::mutex lock;
  std::map<HGLOBAL, Block> blocks;
  HGLOBAL next = kFirstHandle;
};

Blocks& Table() {
  static Blocks* table = new Blocks();  // outlives static destruction
  return *table;
}

// The caller must hold the table's lock, also while it uses the pointer. Blocks freed while locked
// are still found, so callers test the freed flag themselves.
Block* Find(Blocks& t, HGLOBAL handle) {
  auto it = t.blocks.find(handle);
  return it == t.blocks.end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, DWORD bytes) {
  if (bytes > kMaxBlockBytes) return 0;
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  // At most 0xE000 blocks fit the handle range. Refusing here when it is full guarantees that the
  // search below finds a free handle and ends.
  if (t.blocks.size() >= 0x10000u - kFirstHandle) return 0;
  // Handles are not reused before the space wraps.
  do {
    t.next = static_cast<HGLOBAL>(t.next + 1);
    // After 0xFFFF the 16-bit value wraps to 0 and is lifted back to the first handle.
    if (t.next < kFirstHandle) t.next = kFirstHandle;
  } while (t.blocks.count(t.next));
  Block b;
  b.size = bytes;
  if (bytes) {
    b.data.reset(new (std::nothrow) char[bytes]());
    if (!b.data) return 0;
  }
  t.blocks.emplace(t.next, std::move(b));
  return t.next;
}

void* GlobalLock(HGLOBAL handle) {
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, handle);
  if (!b || b->freed || b->size == 0) return nullptr;
  ++b->locks;
  return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, handle);
  if (!b || b->locks == 0) return FALSE;
  if (--b->locks > 0) return TRUE;
  // Completes a GlobalFree that came while the block was locked; until now the pointers handed out
  // stayed valid.
  if (b->freed) t.blocks.erase(handle);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, handle);
  // A second free of a block still waiting for its last unlock fails like an unknown handle.
  if (!b || b->freed) return handle;
  if (b->locks > 0) b->freed = true;
  else t.blocks.erase(handle);
  return 0;
}

DWORD GlobalSize(HGLOBAL handle) {
  Blocks& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, handle);
  return b && !b->freed ? b->size : 0;
}
