#include "archivetools/query/SelectListNames.h"

#include <QRegularExpression>
#include <QStringList>

namespace archivetools {

namespace {

bool isNameCharacter(QChar c) {
  return c.isLetterOrNumber() || c == u'_';
}

// Whether `word` stands at `at` as a word of its own, letter case aside.
bool wordAt(const QString& text, qsizetype at, QLatin1String word) {
  if (at > 0 && isNameCharacter(text.at(at - 1))) return false;
  if (text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
  const qsizetype end = at + word.size();
  return end >= text.size() || !isNameCharacter(text.at(end));
}

// The items of the select list, split at the commas outside parentheses and quotes.
QStringList selectItems(const QString& statement) {
  qsizetype at = 0;
  while (at < statement.size() && statement.at(at).isSpace()) ++at;
  if (!wordAt(statement, at, QLatin1String("SELECT"))) return {};
  at += 6;
  QStringList items;
  qsizetype itemStart = at;
  int depth = 0;
  for (; at < statement.size(); ++at) {
    const QChar c = statement.at(at);
    if (c == u'\'' || c == u'"') {
      const qsizetype close = statement.indexOf(c, at + 1);
      if (close < 0) return {};
      at = close;  // a doubled quote closes and opens again: the same
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (depth == 0 && c == u',') {
      items.append(statement.mid(itemStart, at - itemStart).trimmed());
      itemStart = at + 1;
    } else if (depth == 0 && wordAt(statement, at, QLatin1String("FROM"))) {
      items.append(statement.mid(itemStart, at - itemStart).trimmed());
      return items;
    }
  }
  return {};
}

// Where the item's last " AS " outside parentheses and quotes stands; -1 when it has none.
qsizetype lastAs(const QString& item) {
  qsizetype found = -1;
  int depth = 0;
  for (qsizetype at = 0; at < item.size(); ++at) {
    const QChar c = item.at(at);
    if (c == u'\'' || c == u'"') {
      const qsizetype close = item.indexOf(c, at + 1);
      if (close < 0) return -1;
      at = close;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (depth == 0 && wordAt(item, at, QLatin1String("AS"))) {
      found = at;
    }
  }
  return found;
}

}  // namespace

QHash<QString, QString> selectListExpressions(const QString& statement) {
  static const QRegularExpression qualifiedColumn(QStringLiteral("^\\w+\\.(\\w+)$"));
  static const QRegularExpression plainName(QStringLiteral("^\\w+$"));
  QHash<QString, QString> expressions;
  for (const QString& item : selectItems(statement)) {
    const qsizetype as = lastAs(item);
    if (as > 0) {
      QString name = item.mid(as + 2).trimmed();
      if (name.size() > 1 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
      if (plainName.match(name).hasMatch()) expressions.insert(name.toLower(), item.left(as).trimmed());
      continue;
    }
    // "b.Name" names the column Name, perhaps of another table than the condition's prefix.
    const QRegularExpressionMatch qualified = qualifiedColumn.match(item);
    if (qualified.hasMatch()) expressions.insert(qualified.captured(1).toLower(), item);
  }
  return expressions;
}

}  // namespace archivetools
