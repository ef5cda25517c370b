/*
 * Turns the location chooser's text into a kind of choice, then into a SQL condition and its bound
 * value, and reads the list of locations.
 */
#include "statistics/frame/LocationChoice.h"

#include "platform/db/Query.h"

namespace statistics {

LocationChoice LocationChoice::fromChooser(const QString& text, bool listed) {
  // Picking the chooser's first item means no condition; typing that same text counts as Typed.
  if (listed && text == everyLocationText()) return {};
  return {listed ? Kind::Listed : Kind::Typed, text};
}

QString LocationChoice::condition(const QString& column) const {
  switch (kind) {
    case Kind::Every:
      return {};
    case Kind::Listed:
      return column + QStringLiteral(" = :location");
    case Kind::Typed:
      // The ESCAPE character matches the one escapedForLike() puts in, so typed % and _ match
      // themselves.
      return column + QStringLiteral(" LIKE :location ESCAPE '\\'");
  }
  return {};
}

QString LocationChoice::parameter() const {
  // Example: typed "a_b" binds "%a\_b%"; a listed name binds exactly as it stands.
  return kind == Kind::Typed ? QLatin1Char('%') + escapedForLike(text) + QLatin1Char('%') : text;
}

QStringList holdingsLocationNames(const db::Database& database) {
  db::Query query(database, QStringLiteral("SELECT Name FROM BookCase ORDER BY ID"));
  query.exec();
  QStringList names;
  while (query.next()) names.append(query.text(QStringLiteral("Name")));
  return names;
}

QString escapedForLike(const QString& text) {
  QString escaped;
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      escaped += QLatin1Char('\\');
    escaped += c;
  }
  return escaped;
}

}  // namespace statistics
