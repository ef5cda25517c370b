#pragma once

#include <QList>
#include <QSet>
#include <QString>

// The level codes of the book class tree, worked on in memory. The root's level code is "00"
// with no parent; a child's code is its parent's code followed by two digits ("01" to "99");
// the class number is the level code without its first two characters.
namespace common {

struct ClassNode {
  int id = 0;
  QString lvCode;
  QString parentLvCode;  // empty for the root
  QString code;
};

class LevelCodeTree {
 public:
  static constexpr int kLevelCodeWidth = 20;

  explicit LevelCodeTree(QList<ClassNode> nodes);

  const QList<ClassNode>& nodes() const { return nodes_; }
  // The nodes whose codes changed since the tree was made, in their order.
  QList<ClassNode> changedNodes() const;

  bool hasChildNodes(const QString& lvCode) const;

  // The parent's code followed by one more than the largest two-digit ending among its
  // children (the node `idToIgnore` aside): gaps are not reused. Throws ClassTreeError when an
  // ending is not two digits, when the parent already has a child ending in 99, or when the
  // new code would not fit its column. A code some other node already holds is skipped.
  QString nextChildLvCode(int idToIgnore, const QString& parentLvCode) const;

  // Gives every child of `oldCode` a new code under `newCode`, and their subtrees follow.
  // On ClassTreeError (a cycle, a code that cannot be extended) the tree stays as it was.
  void recodeChildren(const QString& oldCode, const QString& newCode);

  // Every node whose code is not its parent's code followed by two characters gets the next
  // free code under that parent, and its subtree follows. A node keeps its parent.
  // On ClassTreeError the tree stays as it was.
  void rebuildLvCodes();

 private:
  QString nextChild(int ignoredIndex, const QString& parentLvCode) const;
  void recode(const QString& oldCode, const QString& newCode, QSet<int>& moved);
  void setLvCode(int index, const QString& lvCode);

  QList<ClassNode> nodes_;
  QSet<int> changed_;
};

}  // namespace common
