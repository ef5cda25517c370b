/*
 * Supplies the function templates the condition editor offers, one list per engine; any dialect
 * other than Postgres gets the second list.
 */
#include "archivetools/query/ConditionFunctions.h"

namespace archivetools {

QList<ConditionFunction> conditionFunctions(db::Dialect dialect) {
  // The PostgreSQL list writes FLoor, SubString and a CASE template where the other list uses
  // Trunc, Substr and iif.
  if (dialect == db::Dialect::Postgres)
    return {
        {QStringLiteral("ABS"), QStringLiteral("取绝对值")},
        // PostgreSQL rounds to decimals only numeric values; money and prices are doubles.
        {QStringLiteral("Round(N::numeric,L)"), QStringLiteral("四舍五入到指定小数位数")},
        {QStringLiteral("FLoor(N)"), QStringLiteral("返回数值的整数部分")},
        {QStringLiteral("SubString(S,A,L)"), QStringLiteral("取部分字符串")},
        {QStringLiteral("Case  when   then  when   then   else  end "), QStringLiteral("条件判断函数")},
    };
  // Each name in both lists is one the condition grammar's function table allows on that engine,
  // and CASE is read there as a keyword.
  return {
      {QStringLiteral("ABS"), QStringLiteral("取绝对值")},
      {QStringLiteral("Round(N,L)"), QStringLiteral("四舍五入到指定小数位数")},
      {QStringLiteral("Trunc(N)"), QStringLiteral("返回数值的整数部分")},
      {QStringLiteral("Substr(S,A,L)"), QStringLiteral("取部分字符串")},
      {QStringLiteral("Substr(S,1,L)"), QStringLiteral("左截取字符串")},
      {QStringLiteral("Substr(S,-L)"), QStringLiteral("右截取字符串")},
      {QStringLiteral("Length(S)"), QStringLiteral("返回字符串长度")},
      {QStringLiteral("iif(T,N1,N2)"), QStringLiteral("条件判断函数")},
  };
}

}  // namespace archivetools
