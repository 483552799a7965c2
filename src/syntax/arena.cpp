/*
 * Hands out a tree's memory from large pages: Allocate moves cur_ forward and turns to
 * AllocateSlow when the current page has too little left. Each new page is entered in table_ under
 * its number, which At uses to resolve references and Clear uses to release everything at once.
 */
#include "syntax/arena.h"

#include <cstdlib>
#include <cstring>

#include "io/alloc.h"

void* Arena::AllocateSlow(size_t len) {
  // A big request gets an exact page and keeps the current page for later
  // small requests.
  bool dedicated = len > kPageSize / 4;
  // The first page is small, so that small trees stay small.
  size_t size = dedicated ? len : (cur_ ? kPageSize : kFirstPageSize) - sizeof(Page);
  // A first request of 20000 bytes exceeds the 16360 that a 16 KiB page has after its 24-byte
  // header, so it gets a full-size page.
  if (!dedicated && len > size) size = kPageSize - sizeof(Page);
  // A reference has only 14 bits for the page number.
  if (pages_ == kMaxPages) return nullptr;
  if (pages_ == tableCapacity_) {
    uint32_t capacity = tableCapacity_ ? tableCapacity_ * 2 : 16;
    auto* table = static_cast<Page**>(varnel_realloc(table_, sizeof(Page*) * size_t(capacity)));
    if (!table) return nullptr;
    table_ = table;
    tableCapacity_ = capacity;
  }
  Page* page = static_cast<Page*>(varnel_alloc_pages(sizeof(Page) + size));
  if (!page) return nullptr;
  page->arena = this;
  page->size = size;
  page->index = static_cast<uint32_t>(pages_);
  table_[pages_] = page;
  reserved_ += size;
  ++pages_;
  char* data = reinterpret_cast<char*>(page + 1);
  // A dedicated first page does become current, already full; cur_ is then set, so the next
  // ordinary page is full-size.
  if (dedicated && cur_) return data;
  cur_ = data + len;
  end_ = data + size;
  return data;
}

char* Arena::StoreString(const char* text, size_t len) {
  char* p = static_cast<char*>(Allocate(len + 1));
  if (!p) return nullptr;
  std::memcpy(p, text, len);
  p[len] = 0;
  return p;
}

char* Arena::StoreString(const char* text) { return text ? StoreString(text, std::strlen(text)) : nullptr; }

void Arena::Clear() {
  for (size_t i = 0; i < pages_; ++i) varnel_free_pages(table_[i], table_[i]->size + sizeof(Page));
  varnel_free(table_);
  table_ = nullptr;
  tableCapacity_ = 0;
  cur_ = end_ = nullptr;
  reserved_ = 0;
  pages_ = 0;
}
