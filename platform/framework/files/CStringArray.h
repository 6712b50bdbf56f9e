#pragma once
// CStringArray: an ordered, growable array of CString with the framework's
// index-based interface. Indices are checked; a bad index throws
// std::out_of_range rather than touching memory it does not own.

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/framework/files/CString.h"

class CStringArray {
 public:
  int GetSize() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }

  const CString& operator[](int index) const { return m_items.at(static_cast<size_t>(index)); }
  CString& operator[](int index) { return m_items.at(static_cast<size_t>(index)); }

  int Add(CString value) {
    m_items.push_back(std::move(value));
    return GetSize() - 1;
  }
  // Makes room for `count` entries in all, so that adding up to that many
  // does not move the ones held.
  void Reserve(int count) {
    if (count > 0) m_items.reserve(static_cast<size_t>(count));
  }
  void RemoveAt(int index) {
    if (index < 0 || index >= GetSize()) throw std::out_of_range("CStringArray::RemoveAt");
    m_items.erase(m_items.begin() + index);
  }

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<CString> m_items;
};
