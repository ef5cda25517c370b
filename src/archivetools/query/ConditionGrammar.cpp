/*
 * Checks an operator's WHERE condition against a small grammar and writes it out again for one
 * engine, so that only known fields, a fixed set of functions, literals and operators reach the
 * statement. rewrite() caps the length, Tokens splits the text, and Parser descends through OR,
 * AND, NOT, predicates, ||, sums, products, signs and casts down to literals, calls and fields. A
 * refusal at any depth throws Refused, which rewrite turns into an empty result, so no partial
 * text is returned. Counters for depth, terms and joins bound how costly an accepted condition can
 * be.
 */
#include "archivetools/query/ConditionGrammar.h"

#include <QList>
#include <algorithm>
#include <utility>

namespace archivetools {

namespace {

struct Token {
  // Tokens closes its list with exactly one End token.
  enum class Kind { Word, Number, Text, Symbol, End };
  Kind kind = Kind::End;
  QString text;  // a text literal's value, without its quotes
};

// Thrown by refuse() from any depth of tokenizing or parsing and caught only in rewrite().
struct Refused {};

[[noreturn]] void refuse() {
  throw Refused{};
}

// Only ASCII letters and the underscore start or continue a word. Any other letter, such as a
// Chinese title, falls through to symbol() and is refused.
bool isLatinLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Splits the condition into words, numbers, quoted texts and operators. A comment, a
// statement separator, a parameter mark, a quoted name or any other character refuses it.
class Tokens {
 public:
  // The comma expression skips blanks before each test, so trailing spaces add no token. Each
  // next() either advances at_ or throws, so the loop ends.
  explicit Tokens(const QString& text) : text_(text) {
    while (skipBlanks(), at_ < text_.size()) tokens_.append(next());
    // peek() clamps to this last token, so lookahead past the end always sees End.
    tokens_.append(Token{});
  }
  const QList<Token>& list() const { return tokens_; }

 private:
  void skipBlanks() {
    while (at_ < text_.size() && text_.at(at_).isSpace()) ++at_;
  }
  // A null QChar past the end lets the lookahead rules compare without their own bounds checks.
  QChar charAt(qsizetype at) const { return at < text_.size() ? text_.at(at) : QChar(); }

  Token next() {
    const QChar c = text_.at(at_);
    if (isLatinLetter(c)) return word();
    // A dot followed by a digit, as in .5, starts a number; a lone dot stays the qualifier symbol.
    if (isDigit(c) || (c == u'.' && isDigit(charAt(at_ + 1)))) return number();
    if (c == u'\'') return quoted();
    return symbol();
  }

  Token word() {
    const qsizetype from = at_;
    while (at_ < text_.size() && (isLatinLetter(text_.at(at_)) || isDigit(text_.at(at_)))) ++at_;
    return {Token::Kind::Word, text_.mid(from, at_ - from)};
  }

  Token number() {
    const qsizetype from = at_;
    const auto digits = [this] {
      while (isDigit(charAt(at_))) ++at_;
    };
    digits();
    if (charAt(at_) == u'.') {
      ++at_;
      digits();
    }
    // An exponent counts only with a digit after the e or after its sign. 1e5 has one; in 1ex the
    // e is left as a letter right after the number and is refused below.
    if ((charAt(at_) == u'e' || charAt(at_) == u'E') &&
        (isDigit(charAt(at_ + 1)) ||
         ((charAt(at_ + 1) == u'+' || charAt(at_ + 1) == u'-') && isDigit(charAt(at_ + 2))))) {
      // Skips the e alone, or the e and its sign.
      at_ += isDigit(charAt(at_ + 1)) ? 1 : 2;
      const qsizetype exponent = at_;
      digits();
      // A short text for a number of a hundred thousand digits, whose products take seconds.
      if (at_ - exponent > ConditionGrammar::kLongestExponent) refuse();
    }
    // "12abc" is no number.
    if (isLatinLetter(charAt(at_)) || charAt(at_) == u'.') refuse();
    // The whole token, with its mantissa, dot and exponent, is measured against kLongestNumber.
    if (at_ - from > ConditionGrammar::kLongestNumber) refuse();
    return {Token::Kind::Number, text_.mid(from, at_ - from)};
  }

  // SQL quoting: two quotes inside a text stand for one. The first quote of the pair is skipped,
  // and the second is appended as c, so 'it''s' yields it's.
  Token quoted() {
    QString value;
    for (++at_; at_ < text_.size(); ++at_) {
      const QChar c = text_.at(at_);
      if (c == u'\'') {
        if (charAt(at_ + 1) != u'\'') {
          ++at_;
          return {Token::Kind::Text, value};
        }
        ++at_;
      }
      if (c.isNull()) refuse();  // the engines end a text there
      // The check comes before appending, so a value holds at most kLongestText characters, and
      // one more refuses it.
      if (value.size() == ConditionGrammar::kLongestText) refuse();
      value += c;
    }
    refuse();  // never closed
  }

  Token symbol() {
    static const QStringList twoCharacters{QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                           QStringLiteral("!="), QStringLiteral("||"), QStringLiteral("::")};
    static const QString oneCharacter = QStringLiteral("(),.+-*/%=<>");
    // mid() near the end gives a single character, which matches no pair.
    const QString two = text_.mid(at_, 2);
    if (two == QStringLiteral("--") || two == QStringLiteral("/*")) refuse();  // a comment
    // Pairs are tried before single characters, so <= is not split into < and =.
    if (twoCharacters.contains(two)) {
      at_ += 2;
      return {Token::Kind::Symbol, two};
    }
    if (!oneCharacter.contains(text_.at(at_))) refuse();
    return {Token::Kind::Symbol, QString(text_.at(at_++))};
  }

  const QString& text_;
  qsizetype at_ = 0;
  QList<Token> tokens_;
};

// A function a condition may call, with how many arguments it takes.
struct FunctionRule {
  // The name is matched without regard to case; fewest and most bound the argument count, and the
  // two flags tell on which engine the function may be called.
  const char* name;
  int fewest;
  int most;
  bool onSqlite;
  bool onPostgres;
};

// The editor's functions of both editions and a few harmless ones on texts, numbers and dates.
// Nothing that makes long texts (repeat, replace, padding, formats), reads or waits.
constexpr FunctionRule functionRules[] = {
    {"abs", 1, 1, true, true},       {"round", 1, 2, true, true},      {"floor", 1, 1, true, true},
    {"trunc", 1, 2, true, true},     {"substr", 2, 3, true, true},     {"substring", 2, 3, true, true},
    {"length", 1, 1, true, true},    {"lower", 1, 1, true, true},      {"upper", 1, 1, true, true},
    {"trim", 1, 1, true, true},      {"ltrim", 1, 1, true, true},      {"rtrim", 1, 1, true, true},
    {"coalesce", 2, 8, true, true},  {"nullif", 2, 2, true, true},     {"iif", 3, 3, true, true},
    {"strftime", 2, 2, true, false}, {"date_part", 2, 2, false, true},
};

// The first entry with the name decides. A name that is known but barred on this engine, such as
// strftime on Postgres, gives null just as an unknown one does.
const FunctionRule* functionRule(const QString& name, db::Dialect dialect) {
  for (const FunctionRule& rule : functionRules)
    if (name.compare(QLatin1String(rule.name), Qt::CaseInsensitive) == 0)
      return (dialect == db::Dialect::Postgres ? rule.onPostgres : rule.onSqlite) ? &rule : nullptr;
  return nullptr;
}

// Words that are never a field.
const QStringList keywords{QStringLiteral("AND"),  QStringLiteral("OR"),      QStringLiteral("NOT"),
                           QStringLiteral("LIKE"), QStringLiteral("IS"),      QStringLiteral("NULL"),
                           QStringLiteral("IN"),   QStringLiteral("BETWEEN"), QStringLiteral("CASE"),
                           QStringLiteral("WHEN"), QStringLiteral("THEN"),    QStringLiteral("ELSE"),
                           QStringLiteral("END"),  QStringLiteral("CAST"),    QStringLiteral("AS")};

// Nesting, each level maybe two parentheses when written again: SQLite's parser takes about
// a hundred.
constexpr int kDeepest = 30;

class Parser {
 public:
  Parser(const QList<Token>& tokens, db::Dialect dialect, const QStringList& fields, const QString& prefix,
         const QHash<QString, QString>& expressions)
      : tokens_(tokens), dialect_(dialect), fields_(fields), prefix_(prefix), expressions_(expressions) {}

  // Anything left after the top rule, such as a stray closing parenthesis, refuses the whole
  // condition.
  QString condition() {
    QString expression = disjunction();
    if (peek().kind != Token::Kind::End) refuse();
    return expression;
  }

 private:
  // Counts the nesting while a rule reads a part that may hold itself again.
  class Deeper {
   public:
    // The count goes up on entry and down in the destructor, so it unwinds even when a deeper rule
    // throws. The 31st nested entry refuses.
    explicit Deeper(int& depth) : depth_(depth) {
      if (++depth_ > kDeepest) refuse();
    }
    ~Deeper() { --depth_; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;

   private:
    int& depth_;
  };

  // Clamped to the last token, which is End, so any lookahead distance stays in range.
  const Token& peek(int ahead = 0) const {
    return tokens_.at(std::min<qsizetype>(at_ + ahead, tokens_.size() - 1));
  }
  bool isWord(const char* keyword, int ahead = 0) const {
    const Token& token = peek(ahead);
    return token.kind == Token::Kind::Word &&
           token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
  }
  bool isSymbol(const char* symbol, int ahead = 0) const {
    const Token& token = peek(ahead);
    return token.kind == Token::Kind::Symbol && token.text == QLatin1String(symbol);
  }
  bool acceptWord(const char* keyword) {
    if (!isWord(keyword)) return false;
    ++at_;
    return true;
  }
  bool acceptSymbol(const char* symbol) {
    if (!isSymbol(symbol)) return false;
    ++at_;
    return true;
  }
  void expectWord(const char* keyword) {
    if (!acceptWord(keyword)) refuse();
  }
  void expectSymbol(const char* symbol) {
    if (!acceptSymbol(symbol)) refuse();
  }
  // Not clamped: each caller takes only after peek has shown a token of the wanted kind, which End
  // never is.
  const Token& take() { return tokens_.at(at_++); }
  // Every literal, LIKE pattern, call and field counts as one term, and passing kMostTerms refuses
  // the condition.
  void countTerm() {
    if (++terms_ > ConditionGrammar::kMostTerms) refuse();
  }

  static QString wrapped(const QString& text) { return QLatin1Char('(') + text + QLatin1Char(')'); }

  // Operands joined by operators of one level, as one parenthesis: a long chain must not nest.
  template <typename Operand>
  QString chain(Operand operand, const QStringList& operators, const QStringList& written) {
    // a OR b OR c becomes one flat (a OR b OR c) rather than nested parentheses, so a long chain
    // costs no depth.
    QString expression = (this->*operand)();
    bool joined = false;
    for (;;) {
      const Token& next = peek();
      const qsizetype found = next.kind == Token::Kind::End ? -1 : operators.indexOf(next.text.toUpper());
      // Operators are compared upper-cased, so or matches OR. A text or number token never counts
      // as an operator, even when its text equals one.
      if (found < 0 || next.kind == Token::Kind::Text || next.kind == Token::Kind::Number) break;
      ++at_;
      // Only || joins count toward kMostJoins, and they are summed over the whole condition rather
      // than per chain.
      if (written.at(found) == QLatin1String("||") && ++joins_ > ConditionGrammar::kMostJoins) refuse();
      expression += QLatin1Char(' ') + written.at(found) + QLatin1Char(' ') + (this->*operand)();
      joined = true;
    }
    // A single operand is returned as it is, so parentheses appear only where operators were
    // joined.
    return joined ? wrapped(expression) : expression;
  }

  QString disjunction() {
    // Depth is counted here, in negation and in signedFactor. Every way back into disjunction,
    // through parentheses, CASE, CAST or call arguments, passes this guard.
    const Deeper deeper(depth_);
    return chain(&Parser::conjunction, {QStringLiteral("OR")}, {QStringLiteral("OR")});
  }

  QString conjunction() { return chain(&Parser::negation, {QStringLiteral("AND")}, {QStringLiteral("AND")}); }

  QString negation() {
    const Deeper deeper(depth_);
    // NOT NOT a nests, and each NOT passes the depth guard, so a long run of NOTs is refused
    // instead of growing the stack.
    if (acceptWord("NOT")) return wrapped(QStringLiteral("NOT ") + negation());
    return predicate();
  }

  QString predicate() {
    const QString left = concatenation();
    static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                         QStringLiteral("<"), QStringLiteral(">"),  QStringLiteral("<="),
                                         QStringLiteral(">=")};
    // A predicate takes only one comparison. In a = b = c the second = is left over and refused
    // higher up.
    if (peek().kind == Token::Kind::Symbol && comparisons.contains(peek().text)) {
      QString symbol = take().text;
      // != is written as <> so that both engines receive the standard form.
      if (symbol == QStringLiteral("!=")) symbol = QStringLiteral("<>");
      return wrapped(left + QLatin1Char(' ') + symbol + QLatin1Char(' ') + concatenation());
    }
    if (acceptWord("IS")) {
      const bool negated = acceptWord("NOT");
      expectWord("NULL");
      return wrapped(left + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
    }
    // A NOT here needs LIKE, IN or BETWEEN right after it. Otherwise it is left in place, so a NOT
    // b finds no operator and is refused.
    const bool negated = isWord("NOT") && (isWord("LIKE", 1) || isWord("IN", 1) || isWord("BETWEEN", 1));
    if (negated) ++at_;
    const QString no = negated ? QStringLiteral(" NOT") : QString();
    // The pattern is a quoted text: a pattern as long as a column, matched against another,
    // costs the engine a long while it does not interrupt.
    if (acceptWord("LIKE")) {
      // Only a literal text may follow LIKE, never a field or an expression.
      if (peek().kind != Token::Kind::Text) refuse();
      countTerm();
      return wrapped(left + no + QStringLiteral(" LIKE ") + quotedText(take().text));
    }
    if (acceptWord("IN")) return wrapped(left + no + QStringLiteral(" IN ") + literalList());
    if (acceptWord("BETWEEN")) {
      // The AND after the low bound is taken here, because concatenation stops before it. a
      // BETWEEN 1 AND 5 AND b therefore reads as the range followed by a further conjunct.
      const QString low = concatenation();
      expectWord("AND");
      return wrapped(left + no + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") +
                     concatenation());
    }
    return left;
  }

  QString literalList() {
    expectSymbol("(");
    // At least one literal is needed. Fields and expressions are not allowed inside IN, and a sign
    // may only precede a number.
    QStringList literals{signedLiteral()};
    while (acceptSymbol(",")) literals.append(signedLiteral());
    expectSymbol(")");
    return wrapped(literals.join(QStringLiteral(", ")));
  }

  QString signedLiteral() {
    if (isSymbol("-") || isSymbol("+")) {
      const QString sign = take().text;
      if (peek().kind != Token::Kind::Number) refuse();
      countTerm();
      return sign + take().text;
    }
    const std::optional<QString> plain = literal();
    if (!plain) refuse();
    return *plain;
  }

  // A number, a quoted text, NULL or DATE '...'; nothing when none stands here.
  std::optional<QString> literal() {
    const Token& next = peek();
    // DATE is a date literal only when a quoted text follows; otherwise the word is left to be
    // read as a field.
    const bool date = isWord("DATE") && peek(1).kind == Token::Kind::Text;
    // Counted once here, whichever kind of literal it is.
    if (next.kind == Token::Kind::Number || next.kind == Token::Kind::Text || isWord("NULL") || date)
      countTerm();
    if (next.kind == Token::Kind::Number) return take().text;
    if (next.kind == Token::Kind::Text) return quotedText(take().text);
    if (acceptWord("NULL")) return QStringLiteral("NULL");
    if (date) {
      ++at_;
      const QString text = quotedText(take().text);
      // SQLite keeps dates as their text.
      return dialect_ == db::Dialect::Postgres ? QStringLiteral("DATE ") + text : text;
    }
    return std::nullopt;
  }

  QString quotedText(QString value) const {
    // The token holds the unquoted value, so its quotes are doubled again: it's becomes 'it''s'.
    // On PostgreSQL, a\b becomes E'a\\b'.
    value.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Written so that PostgreSQL reads a backslash as itself whatever its settings say.
    if (dialect_ == db::Dialect::Postgres && value.contains(QLatin1Char('\\')))
      return QStringLiteral("E'") + value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) +
             QLatin1Char('\'');
    return QLatin1Char('\'') + value + QLatin1Char('\'');
  }

  // || binds tighter than comparison and looser than + and -, so in a || b = c the joined text is
  // compared.
  QString concatenation() {
    static const QStringList joins{QStringLiteral("||")};
    return chain(&Parser::sum, joins, joins);
  }

  QString sum() {
    static const QStringList signs{QStringLiteral("+"), QStringLiteral("-")};
    return chain(&Parser::product, signs, signs);
  }

  QString product() {
    static const QStringList operators{QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("%")};
    return chain(&Parser::signedFactor, operators, operators);
  }

  // A sign applies to one factor and may repeat. With prefix t., -x::integer gives (-CAST(t.x AS
  // integer)).
  QString signedFactor() {
    const Deeper deeper(depth_);
    if (isSymbol("-") || isSymbol("+")) {
      const QString sign = take().text;
      return wrapped(sign + signedFactor());
    }
    const QString expression = primary();
    QStringList types;
    while (acceptSymbol("::")) types.append(typeName());
    return casts(expression, types);
  }

  QString primary() {
    if (const std::optional<QString> plain = literal()) return *plain;
    if (acceptSymbol("(")) {
      const QString inner = disjunction();
      expectSymbol(")");
      return wrapped(inner);
    }
    if (acceptWord("CASE")) return caseExpression();
    if (acceptWord("CAST")) {
      expectSymbol("(");
      const QString value = disjunction();
      expectWord("AS");
      const QStringList type{typeName()};
      expectSymbol(")");
      return casts(value, type);
    }
    // A word followed by ( is a call and any other word a field. Keywords that start no construct
    // are refused in field().
    if (peek().kind != Token::Kind::Word) refuse();
    if (isSymbol("(", 1)) return call();
    return field();
  }

  QString caseExpression() {
    QString expression = QStringLiteral("CASE");
    // A simple CASE has an operand before its first WHEN, and either form needs at least one WHEN.
    if (!isWord("WHEN")) expression += QLatin1Char(' ') + disjunction();
    if (!isWord("WHEN")) refuse();
    while (acceptWord("WHEN")) {
      expression += QStringLiteral(" WHEN ") + disjunction();
      expectWord("THEN");
      expression += QStringLiteral(" THEN ") + disjunction();
    }
    if (acceptWord("ELSE")) expression += QStringLiteral(" ELSE ") + disjunction();
    expectWord("END");
    return wrapped(expression + QStringLiteral(" END"));
  }

  // A number, text or date type, as both engines are to read it.
  QString typeName() {
    static const QStringList withSize{QStringLiteral("numeric"), QStringLiteral("decimal"),
                                      QStringLiteral("varchar"), QStringLiteral("char")};
    static const QStringList plain{
        QStringLiteral("integer"),  QStringLiteral("int"),  QStringLiteral("bigint"),
        QStringLiteral("smallint"), QStringLiteral("real"), QStringLiteral("float"),
        QStringLiteral("text"),     QStringLiteral("date"), QStringLiteral("timestamp")};
    // Names are compared and written lower-cased; double precision is the only two-word type.
    if (peek().kind != Token::Kind::Word) refuse();
    const QString name = take().text.toLower();
    if (name == QStringLiteral("double")) {
      expectWord("PRECISION");
      return QStringLiteral("double precision");
    }
    if (plain.contains(name)) return name;
    if (!withSize.contains(name)) refuse();
    // A size is optional, as in numeric or numeric(10,2), and at most two are taken. A third comma
    // is left for expectSymbol(")") to refuse.
    if (!acceptSymbol("(")) return name;
    QStringList sizes;
    do {
      // A size is a whole number up to the widest column: char(10485760) makes every value
      // ten megabytes.
      if (peek().kind != Token::Kind::Number) refuse();
      bool whole = false;
      const int size = peek().text.toInt(&whole);
      // Only plain digits within kLargestCastSize pass; a size too large for int fails toInt and
      // is refused too. The size is written back through QString::number, so 007 becomes 7.
      if (!whole || size > ConditionGrammar::kLargestCastSize ||
          !std::all_of(peek().text.cbegin(), peek().text.cend(), isDigit))
        refuse();
      sizes.append(QString::number(size));
      ++at_;
    } while (sizes.size() < 2 && acceptSymbol(","));
    expectSymbol(")");
    return name + wrapped(sizes.join(QLatin1Char(',')));
  }

  // The value cast to each type in turn, written once: a chain of casts costs its length.
  QString casts(const QString& value, const QStringList& types) const {
    // SQLite has no date type: its date functions give the date as text, as dates are kept.
    const auto sqliteFunction = [this](const QString& type) -> QString {
      // An empty result means an ordinary CAST. On SQLite, date and timestamp become calls to its
      // date functions, so x::date gives date(x).
      if (dialect_ != db::Dialect::Sqlite) return {};
      if (type == QLatin1String("date")) return QStringLiteral("date");
      if (type == QLatin1String("timestamp")) return QStringLiteral("datetime");
      return {};
    };
    QString opening;
    QString closing;
    // Openings are built from the last type to the first, so the first cast sits innermost: types
    // [integer, text] on x give CAST(CAST(x AS integer) AS text).
    for (qsizetype i = types.size() - 1; i >= 0; --i) {
      const QString function = sqliteFunction(types.at(i));
      opening += function.isEmpty() ? QStringLiteral("CAST(") : function + QLatin1Char('(');
    }
    for (const QString& type : types)
      closing += sqliteFunction(type).isEmpty() ? QStringLiteral(" AS ") + type + QLatin1Char(')')
                                                : QStringLiteral(")");
    return opening + value + closing;
  }

  QString call() {
    // The name is looked up before the parenthesis is checked, and an unknown or engine-barred
    // name refuses.
    const FunctionRule* rule = functionRule(take().text, dialect_);
    if (!rule) refuse();
    countTerm();
    expectSymbol("(");
    QStringList arguments;
    // An empty argument list passes here but fails the count below, since every rule takes at
    // least one argument.
    if (!isSymbol(")")) {
      arguments.append(disjunction());
      while (acceptSymbol(",")) arguments.append(disjunction());
    }
    expectSymbol(")");
    // coalesce(a) is refused, because coalesce takes two to eight arguments.
    if (arguments.size() < rule->fewest || arguments.size() > rule->most) refuse();
    // iif is a CASE on either engine, so its test may be any condition.
    if (QLatin1String(rule->name) == QLatin1String("iif"))
      return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
          .arg(arguments.at(0), arguments.at(1), arguments.at(2));
    // Other functions are written with the table's lower-case name, whatever case the operator
    // typed.
    return QLatin1String(rule->name) + wrapped(arguments.join(QStringLiteral(", ")));
  }

  // A field of the caller's statement, by its name or prefixed as the statement names its table.
  QString field() {
    // The prefix without its trailing dot is the table alias, so with prefix t. the operator may
    // write t.name or name. With an empty prefix no qualifier is accepted.
    const QString alias = prefix_.chopped(prefix_.endsWith(QLatin1Char('.')) ? 1 : 0);
    if (!alias.isEmpty() && peek().text.compare(alias, Qt::CaseInsensitive) == 0 && isSymbol(".", 1))
      at_ += 2;
    // A keyword such as AND or NULL in a field position refuses the condition.
    if (peek().kind != Token::Kind::Word || keywords.contains(peek().text, Qt::CaseInsensitive)) refuse();
    const QString name = take().text;
    countTerm();
    // Matching ignores case, but the output uses the spelling from the field list.
    for (const QString& known : fields_) {
      if (known.compare(name, Qt::CaseInsensitive) != 0) continue;
      // A name only the select list gives means nothing to WHERE: the expression it stands for.
      const auto expression = expressions_.constFind(known.toLower());
      if (expression != expressions_.cend()) return wrapped(*expression);
      return prefix_ + known;
    }
    refuse();
  }

  // Only references are held; the grammar and the token list they point to outlive the Parser
  // inside rewrite().
  const QList<Token>& tokens_;
  db::Dialect dialect_;
  const QStringList& fields_;
  const QString& prefix_;
  const QHash<QString, QString>& expressions_;
  // The position and the three counters start at zero, because a new Parser is built for each
  // rewrite call.
  qsizetype at_ = 0;
  int depth_ = 0;
  int terms_ = 0;
  int joins_ = 0;
};

}  // namespace

ConditionGrammar::ConditionGrammar(db::Dialect dialect, QStringList fields, QString prefix,
                                   QHash<QString, QString> expressions)
    : dialect_(dialect),
      fields_(std::move(fields)),
      prefix_(std::move(prefix)),
      expressions_(std::move(expressions)) {}

std::optional<QString> ConditionGrammar::rewrite(const QString& condition) const {
  // Length is checked before tokenizing, so an over-long text costs nothing and gives the same
  // empty result as a refused one.
  if (condition.size() > kLongestCondition) return std::nullopt;
  try {
    const Tokens tokens(condition);
    // tokens lives until the parse ends, which the Parser's reference to its list relies on.
    return Parser(tokens.list(), dialect_, fields_, prefix_, expressions_).condition();
  } catch (const Refused&) {
    return std::nullopt;
  }
}

}  // namespace archivetools
