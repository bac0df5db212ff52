// The positions 0..count - 1 of a table read through an accessor (packed records, codes stored
// byte by byte), as a random-access range for the standard searches:
//   const size_t at = *std::lower_bound(IndexIterator(0), IndexIterator(count), key,
//                                       [&](size_t i, Key k) { return CodeAt(i) < k; });
#pragma once
#include <cstddef>
#include <iterator>

namespace scv {

class IndexIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = size_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const size_t*;
  using reference = size_t;

  explicit IndexIterator(size_t i = 0) : m_index(i) {}
  size_t operator*() const { return m_index; }
  IndexIterator& operator++() {
    ++m_index;
    return *this;
  }
  IndexIterator operator++(int) { return IndexIterator(m_index++); }
  IndexIterator& operator--() {
    --m_index;
    return *this;
  }
  IndexIterator& operator+=(difference_type n) {
    m_index = static_cast<size_t>(static_cast<difference_type>(m_index) + n);
    return *this;
  }
  IndexIterator operator+(difference_type n) const { return IndexIterator(*this) += n; }
  difference_type operator-(const IndexIterator& o) const {
    return static_cast<difference_type>(m_index) - static_cast<difference_type>(o.m_index);
  }
  bool operator==(const IndexIterator& o) const { return m_index == o.m_index; }
  bool operator!=(const IndexIterator& o) const { return m_index != o.m_index; }
  bool operator<(const IndexIterator& o) const { return m_index < o.m_index; }

 private:
  size_t m_index;
};

}  // namespace scv
