/*
 * Keeps all line bytes end to end in one anonymous mapping and, in m_ends, each line's cumulative
 * end, so line k runs from the previous end (0 for the first) to m_ends[k] and the last end is the
 * byte count. Insert and Erase shift the bytes with memmove and correct every later end; Grow and
 * Resize size the mapping in whole pages. RemoveAll keeps the mapping, while Clear unmaps it.
 */
#include "platform/base/TextList.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace base {

bool TextList::Grow(std::size_t bytes, bool exactly) {
  if (bytes <= m_capacity) return true;
  if (bytes > kMaxBytes) return false;
  std::size_t capacity = bytes;
  // Growing by at least an eighth keeps repeated appends from remapping each time: at 8192 bytes,
  // a request for 8200 asks for 9216, which Resize rounds up to 12288 with 4096-byte pages.
  if (!exactly) capacity = std::min(std::max(bytes, m_capacity + m_capacity / 8), kMaxBytes);
  return Resize(capacity);
}

bool TextList::Resize(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t capacity = (bytes + page - 1) / page * page;
  if (capacity == m_capacity) return true;
  if (capacity == 0) {
    munmap(m_text, m_capacity);
    m_text = nullptr;
    m_capacity = 0;
    return true;
  }
  // The first block is mapped fresh and later ones are remapped, which may move the block, so
  // m_text and m_capacity change only after success.
  void* block = m_text == nullptr ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                  : mremap(m_text, m_capacity, capacity, MREMAP_MAYMOVE);
  if (block == MAP_FAILED) return false;
  m_text = static_cast<char*>(block);
  m_capacity = capacity;
  return true;
}

void TextList::Reserve(std::size_t lines, std::size_t bytes) {
  const std::size_t needed = Bytes() + bytes;
  if (needed > kMaxBytes) return;
  if (needed > m_capacity || m_capacity / 2 > needed) Resize(needed);
  // A plain reserve never shrinks, so the ends are copied into a tighter vector when its capacity
  // is over twice what is needed.
  if (m_ends.capacity() / 2 > m_ends.size() + lines) {
    std::vector<std::uint32_t> ends;
    ends.reserve(m_ends.size() + lines);
    ends.assign(m_ends.begin(), m_ends.end());
    m_ends.swap(ends);
  }
  m_ends.reserve(m_ends.size() + lines);
}

bool TextList::Insert(std::size_t index, std::string_view line) {
  const std::size_t bytes = Bytes();
  // The check is a subtraction so the sum cannot wrap, and growing before the ends change means a
  // failed grow leaves the lines unchanged.
  if (line.size() > kMaxBytes - bytes || !Grow(bytes + line.size(), false)) return false;
  index = std::min(index, size());
  const std::uint32_t at = index == 0 ? 0 : m_ends[index - 1];
  try {
    m_ends.insert(m_ends.begin() + static_cast<std::ptrdiff_t>(index),
                  static_cast<std::uint32_t>(at + line.size()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  char* text = m_text;
  if (!line.empty()) {
    std::memmove(text + at + line.size(), text + at, bytes - at);
    std::memcpy(text + at, line.data(), line.size());
  }
  const auto added = static_cast<std::uint32_t>(line.size());
  for (std::size_t i = index + 1; i < m_ends.size(); ++i) m_ends[i] += added;
  return true;
}

void TextList::Erase(std::size_t index) {
  if (index >= size()) return;
  const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
  const std::uint32_t end = m_ends[index];
  const std::uint32_t removed = end - begin;
  char* text = m_text;
  if (removed > 0) std::memmove(text + begin, text + end, Bytes() - end);
  m_ends.erase(m_ends.begin() + static_cast<std::ptrdiff_t>(index));
  for (std::size_t i = index; i < m_ends.size(); ++i) m_ends[i] -= removed;
}

void TextList::Clear() {
  if (m_text != nullptr) munmap(m_text, m_capacity);
  m_text = nullptr;
  m_capacity = 0;
  m_ends.clear();
  m_ends.shrink_to_fit();
}

}  // namespace base
