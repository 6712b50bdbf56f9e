#pragma once
// A list of byte strings kept end to end in one block, with the end of each
// line beside it: a line costs its bytes and four more, where a list of
// strings costs an object and an allocation each. A list box holds one, and
// a playlist may have a million lines.
//
// The block is pages of its own, apart from the heap: it grows by an eighth
// when it is full, by remapping its pages rather than copying them, so
// little of it stays unused, and when it goes its pages go back to the
// system at once instead of leaving a hole in the heap. Reserve sizes it
// exactly for what is to come. In all the lines may hold up to 4 GiB; an
// insert that would pass that fails.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace base {

class TextList {
 public:
  static constexpr std::size_t kMaxBytes = UINT32_MAX;

  TextList() = default;
  ~TextList() { Clear(); }
  TextList(const TextList&) = delete;
  TextList& operator=(const TextList&) = delete;

  std::size_t size() const { return m_ends.size(); }
  bool empty() const { return m_ends.empty(); }
  std::string_view operator[](std::size_t index) const {
    const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
    return {m_text + begin, m_ends[index] - begin};
  }

  // Makes room for `lines` more lines of `bytes` bytes in all; a block far
  // larger than that needs gives back what it does not.
  void Reserve(std::size_t lines, std::size_t bytes);
  // Inserts the line before `index` (at the end for size()); false, and
  // nothing changed, if the lines would pass kMaxBytes or memory runs out.
  bool Insert(std::size_t index, std::string_view line);
  void Erase(std::size_t index);
  // Removes every line and frees the memory.
  void Clear();
  // Removes every line and keeps the block for the lines that follow; a list
  // filled again at once then takes no new memory.
  void RemoveAll() { m_ends.clear(); }

  // The lines in order, as string views.
  class Iterator {
   public:
    Iterator(const TextList* list, std::size_t index) : m_list(list), m_index(index) {}
    std::string_view operator*() const { return (*m_list)[m_index]; }
    Iterator& operator++() {
      ++m_index;
      return *this;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    const TextList* m_list;
    std::size_t m_index;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  std::size_t Bytes() const { return m_ends.empty() ? 0 : m_ends.back(); }
  // Makes the block hold at least `bytes`; false if it cannot.
  bool Grow(std::size_t bytes, bool exactly);
  // Makes the block hold `bytes`, whether more or less than now.
  bool Resize(std::size_t bytes);

  char* m_text = nullptr;
  std::size_t m_capacity = 0;
  std::vector<std::uint32_t> m_ends;
};

}  // namespace base
