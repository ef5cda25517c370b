/*
 * Keeps the idle prepared statements of a connection by text, handing the last one returned back
 * first.
 */
#include "platform/db/StatementCache.h"

namespace db {

PreparedStatement StatementCache::take(const QString& text) {
  const auto found = entries_.find(text);
  if (found == entries_.end() || found->second.idle.empty()) return {};
  PreparedStatement statement = std::move(found->second.idle.back());
  found->second.idle.pop_back();
  --size_;
  return statement;
}

void StatementCache::give(const QString& text, PreparedStatement statement, bool mayFree) {
  Entry& entry = entries_[text];
  entry.idle.push_back(std::move(statement));
  // Each return stamps the text with a rising counter, which eviction compares.
  entry.lastUse = ++uses_;
  ++size_;
  if (mayFree)
    while (size_ > capacity_) freeLeastRecentlyUsed();
}

// Frees every idle statement of the text returned longest ago, so size may fall well below
// capacity; entries with no idle statement are skipped and kept.
void StatementCache::freeLeastRecentlyUsed() {
  auto oldest = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (!it->second.idle.empty() && (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
      oldest = it;
  if (oldest == entries_.end()) return;
  size_ -= oldest->second.idle.size();
  entries_.erase(oldest);
}

void StatementCache::clear() {
  entries_.clear();
  size_ = 0;
}

}  // namespace db
