#pragma once
// CStringArray: an ordered, growable array of CString with the framework's
// index-based interface. Indices are checked; a bad index throws
// std::out_of_range rather than touching memory it does not own.

#include <utility>
#include <vector>

#include "platform/framework/files/CString.h"

class CStringArray {
 public:
  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return m_items.empty(); }

  const CString& GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
  CString& ElementAt(int index) { return m_items.at(static_cast<size_t>(index)); }
  void SetAt(int index, const CString& value) { m_items.at(static_cast<size_t>(index)) = value; }
  const CString& operator[](int index) const { return GetAt(index); }
  CString& operator[](int index) { return ElementAt(index); }

  int Add(const CString& value) {
    m_items.push_back(value);
    return GetSize() - 1;
  }
  int Add(CString&& value) {
    m_items.push_back(std::move(value));
    return GetSize() - 1;
  }
  void InsertAt(int index, const CString& value);
  void RemoveAt(int index, int count = 1);
  void RemoveAll() { m_items.clear(); }
  void FreeExtra() { m_items.shrink_to_fit(); }
  void SetSize(int size) { m_items.resize(static_cast<size_t>(size < 0 ? 0 : size)); }

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<CString> m_items;
};
