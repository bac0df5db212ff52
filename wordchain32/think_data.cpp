#include "think_data.h"

#include <algorithm>
#include <cstring>

#include "data_file.h"
#include "scv_index_range.h"
#include "user_word_file.h"

namespace scv {

namespace {

uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

uint16_t ThinkData::IndexCode(int i) const {
  return Read16(&m_index[static_cast<size_t>(i) * kIndexRecordSize]);
}

int64_t ThinkData::IndexOffset(int i) const {
  const uint8_t* p = &m_index[static_cast<size_t>(i) * kIndexRecordSize + 4];
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

void ThinkData::Clear() {
  m_index.clear();
  m_text.clear();
  m_user.clear();
  has_index_ = has_user_ = m_loaded = false;
  index_count_ = 0;
}

bool ThinkData::SetSystemData(std::vector<uint8_t> index_file, std::vector<uint8_t> text_file) {
  m_index.clear();
  m_text.clear();
  has_index_ = false;
  index_count_ = 0;
  m_loaded = has_user_;
  if (index_file.size() < 2) return false;
  const int16_t count = static_cast<int16_t>(Read16(index_file.data()));
  const int n = count > 0 ? count : 0;
  if (index_file.size() - 2 < static_cast<size_t>(n) * kIndexRecordSize) return false;
  m_index.assign(index_file.begin() + 2, index_file.begin() + 2 + n * kIndexRecordSize);
  index_count_ = n;
  m_text = std::move(text_file);
  for (int i = 0; i < n; ++i) {
    const int64_t offset = IndexOffset(i);
    const bool sorted = i == 0 || IndexCode(i) > IndexCode(i - 1);
    const bool inside = offset >= 0 && offset <= static_cast<int64_t>(m_text.size());
    const bool ascending = i == 0 || offset >= IndexOffset(i - 1);
    if (!sorted || !inside || !ascending) {
      m_index.clear();
      m_text.clear();
      index_count_ = 0;
      m_loaded = has_user_;
      return false;
    }
  }
  has_index_ = true;
  m_loaded = true;
  return true;
}

void ThinkData::SetUserWords(std::vector<uint8_t> selfdef_file) {
  m_user = std::move(selfdef_file);
  has_user_ = true;
  m_loaded = true;
}

std::string ThinkData::UserWordsPath() const {
  return user_words_.empty() ? JoinPath(m_folder, userword::kFileName) : user_words_;
}

bool ThinkData::Load() {
  Clear();
  std::vector<uint8_t> user;
  if (ReadWholeFile(UserWordsPath(), user) == ReadStatus::kOk) SetUserWords(std::move(user));
  std::vector<uint8_t> text;
  std::vector<uint8_t> index;
  if (ReadWholeFile(JoinPath(m_folder, kTextFile), text) == ReadStatus::kOk &&
      ReadWholeFile(JoinPath(m_folder, kIndexFile), index) == ReadStatus::kOk)
    SetSystemData(std::move(index), std::move(text));
  m_loaded = has_user_ || has_index_;
  return m_loaded;
}

void ThinkData::ReloadUserWords() {
  std::vector<uint8_t> user;
  if (ReadWholeFile(UserWordsPath(), user) == ReadStatus::kOk) SetUserWords(std::move(user));
}

bool ThinkData::AddWord(const uint8_t* word, size_t length) {
  if (m_full) return false;
  // Left out on its own: the user word writers take longer words than a list word may be, and
  // one of them must not hide the character's other words.
  if (length > kMaxWordBytes) return false;
  if (m_result.count == kMaxWords || m_result.size + length + 1 > AssociationResult::kTextArea) {
    m_full = true;
    return false;
  }
  if (length) std::memcpy(m_result.text + m_result.size, word, length);
  m_result.size += length;
  m_result.text[m_result.size++] = '\n';
  m_result.text[m_result.size] = 0;
  ++m_result.count;
  return true;
}

const AssociationResult* ThinkData::Lookup(uint16_t code) {
  if (!m_loaded) return nullptr;
  m_result.count = 0;
  m_result.size = 0;
  m_result.text[0] = 0;
  m_full = false;

  if (has_user_) {
    userword::ForEachEntry(m_user.data(), m_user.size(), userword::CountRule::kSigned,
                           [&](const uint8_t* entry, size_t length) {
                             if (length >= 2 && entry[0] * 256 + entry[1] == code)
                               AddWord(entry + 2, length - 2);
                             return !m_full;
                           });
  }
  user_count_ = m_result.count;

  // The index is strictly increasing (checked at load).
  const size_t at = *std::lower_bound(
      IndexIterator(0), IndexIterator(static_cast<size_t>(index_count_)), code,
      [this](size_t i, uint16_t c) { return IndexCode(static_cast<int>(i)) < c; });
  if (at == static_cast<size_t>(index_count_) || IndexCode(static_cast<int>(at)) != code)
    return m_result.count ? &m_result : nullptr;
  const int found = static_cast<int>(at);

  const size_t words = m_index[static_cast<size_t>(found) * kIndexRecordSize + 2];
  const uint8_t* text = m_text.data();
  size_t pos = static_cast<size_t>(IndexOffset(found));
  if (found + 1 < index_count_) {
    const size_t end = static_cast<size_t>(IndexOffset(found + 1));
    for (size_t taken = 0; taken < words && pos < end && !m_full; ++taken) {
      const void* lf = std::memchr(text + pos, '\n', end - pos);
      const size_t stop = lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - text) : end;
      AddWord(text + pos, stop - pos);
      pos = stop + 1;
    }
  } else if (words > 0) {
    // The last record's text runs to the first line feed after it: exactly one word.
    const size_t end = m_text.size();
    const void* lf = pos < end ? std::memchr(text + pos, '\n', end - pos) : nullptr;
    const size_t stop = lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - text) : end;
    AddWord(text + pos, stop - pos);
  }
  return m_result.count ? &m_result : nullptr;
}

}  // namespace scv
