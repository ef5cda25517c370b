/*
 * Works on the class tree's level codes in memory. New codes come from the largest two-digit
 * ending under a parent, skipping any code held elsewhere. Each renumbered node also gets its
 * class number and is marked changed, so changedNodes can hand back exactly what must be written.
 * A renumbering walks down each subtree recursively, and a set of nodes already moved catches
 * cycles. Both public changes work on a copy and replace the tree only if no ClassTreeError was
 * thrown.
 */
#include "common/LevelCodeTree.h"

#include <algorithm>

#include "common/ClassTreeError.h"
#include "common/TextRoutines.h"

namespace common {

namespace {

constexpr int kLargestEnding = 99;

int twoDigitEnding(const QString& lvCode) {
  // A one-character code gives a one-character ending, so the size test also rejects codes shorter
  // than two. Example: "000105" gives 5, "0001A5" throws.
  const QString ending = RightText(lvCode, 2);
  const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  if (ending.size() != 2 || !digit(ending.at(0)) || !digit(ending.at(1)))
    throw ClassTreeError(QStringLiteral("层次编号“%1”不是以两位数字结尾！").arg(lvCode));
  return ending.toInt();
}

}  // namespace

LevelCodeTree::LevelCodeTree(QList<ClassNode> nodes) : nodes_(std::move(nodes)) {
  for (ClassNode& node : nodes_) {
    // Trimmed once here, so comparisons with the trimmed codes passed to the methods match
    // whatever blanks the stored values carried.
    node.lvCode = node.lvCode.trimmed();
    node.parentLvCode = node.parentLvCode.trimmed();
  }
}

QList<ClassNode> LevelCodeTree::changedNodes() const {
  QList<ClassNode> result;
  // changed_ holds indexes; walking nodes_ keeps the result in list order.
  for (int i = 0; i < nodes_.size(); ++i)
    if (changed_.contains(i)) result.append(nodes_.at(i));
  return result;
}

bool LevelCodeTree::hasChildNodes(const QString& lvCode) const {
  const QString parent = lvCode.trimmed();
  return std::any_of(nodes_.cbegin(), nodes_.cend(),
                     [&](const ClassNode& node) { return node.parentLvCode == parent; });
}

QString LevelCodeTree::nextChildLvCode(int idToIgnore, const QString& parentLvCode) const {
  int ignored = -1;
  // Stays -1 when no node has the id, so nothing is skipped; with repeated ids the last one is
  // ignored.
  for (int i = 0; i < nodes_.size(); ++i)
    if (nodes_.at(i).id == idToIgnore) ignored = i;
  return nextChild(ignored, parentLvCode.trimmed());
}

QString LevelCodeTree::nextChild(int ignoredIndex, const QString& parentLvCode) const {
  // With a width of 20, an 18-character parent still fits, but a 19-character one would give 21.
  if (parentLvCode.size() + 2 > kLevelCodeWidth)
    throw ClassTreeError(QStringLiteral("层次编号“%1”已有%2位，不能再增加下级分类！")
                             .arg(parentLvCode)
                             .arg(parentLvCode.size()));
  int largest = 0;
  QSet<QString> taken;
  for (int i = 0; i < nodes_.size(); ++i) {
    if (i == ignoredIndex) continue;
    const ClassNode& node = nodes_.at(i);
    taken.insert(node.lvCode);
    // Only this parent's children set the largest ending. Every other node's code still counts as
    // taken.
    if (node.parentLvCode == parentLvCode) largest = std::max(largest, twoDigitEnding(node.lvCode));
  }
  // A code held by a node filed under another parent is not given a second time.
  for (int ending = largest + 1; ending <= kLargestEnding; ++ending) {
    // Example: parent "0001" with largest ending 5 tries "000106", then "000107" if another node
    // holds "000106".
    const QString candidate = parentLvCode + ZeroPadInt(ending, 2);
    if (!taken.contains(candidate)) return candidate;
  }
  throw ClassTreeError(
      QStringLiteral("分类“%1”下的层次编号已用到99，不能再增加下级分类！").arg(parentLvCode));
}

void LevelCodeTree::setLvCode(int index, const QString& lvCode) {
  ClassNode& node = nodes_[index];
  node.lvCode = lvCode;
  // Example: "000106" gives the class number "0106".
  node.code = lvCode.mid(2, kLevelCodeWidth - 2);
  changed_.insert(index);
}

void LevelCodeTree::recode(const QString& oldCode, const QString& newCode, QSet<int>& moved) {
  if (oldCode == newCode) return;
  QList<int> children;
  for (int i = 0; i < nodes_.size(); ++i)
    if (nodes_.at(i).parentLvCode == oldCode) children.append(i);
  for (int child : children) {
    // A child reached twice can only come from a cycle. recodeChildren seeds the set with the node
    // holding newCode, so moving children under one of themselves throws too.
    if (moved.contains(child))
      throw ClassTreeError(
          QStringLiteral("分类层次出现循环（层次编号“%1”），无法重新编号！").arg(nodes_.at(child).lvCode));
    moved.insert(child);
    const QString previous = nodes_.at(child).lvCode;
    // Ignoring the child itself keeps its old code out of both the largest ending and the taken
    // codes.
    const QString next = nextChild(child, newCode);
    setLvCode(child, next);
    // The grandchildren still carry `previous` as their parent code, which the recursive call
    // looks for.
    nodes_[child].parentLvCode = newCode;
    recode(previous, next, moved);
  }
}

void LevelCodeTree::recodeChildren(const QString& oldCode, const QString& newCode) {
  // All changes go to a copy, so a throw leaves this tree and its changed_ set untouched.
  LevelCodeTree work = *this;
  QSet<int> moved;
  for (int i = 0; i < work.nodes_.size(); ++i)
    if (work.nodes_.at(i).lvCode == newCode.trimmed()) moved.insert(i);
  work.recode(oldCode.trimmed(), newCode.trimmed(), moved);
  *this = std::move(work);
}

void LevelCodeTree::rebuildLvCodes() {
  LevelCodeTree work = *this;
  for (int i = 0; i < work.nodes_.size(); ++i) {
    const QString lvCode = work.nodes_.at(i).lvCode;
    const QString parent = work.nodes_.at(i).parentLvCode;
    // Checks only length and prefix. Example: parent "0001", code "000103" is kept. The root "00"
    // with an empty parent is always kept.
    if (lvCode.size() == parent.size() + 2 && lvCode.startsWith(parent)) continue;
    const QString next = work.nextChild(i, parent);
    work.setLvCode(i, next);
    // Seeded with the node itself, so a descendant that is also its ancestor throws instead of
    // recursing forever.
    QSet<int> moved{i};
    work.recode(lvCode, next, moved);
  }
  *this = std::move(work);
}

}  // namespace common
