/*
 * Holds the main menu and the toolbar as data: the nine headings in display order, every menu
 * entry with its heading, rights name, caption and starting state, and the large buttons, which
 * refer to entries by name. Entries and buttons are built once and shared by reference, while the
 * headings come back as a fresh list on each call.
 */
#include "shell/MainMenuLayout.h"

namespace shell {

// Every heading an entry uses below is one of these nine, and the entries run through them in this
// same order.
QStringList mainMenuHeadings() {
  return {QStringLiteral("系统管理"),     QStringLiteral("日常流通管理"), QStringLiteral("读者管理"),
          QStringLiteral("图书管理"),     QStringLiteral("期刊管理"),     QStringLiteral("统计分析"),
          QStringLiteral("基础数据维护"), QStringLiteral("系统维护"),     QStringLiteral("帮助")};
}

namespace {

// Headings and captions are Chinese, so they are read as UTF-8; names are plain ASCII identifiers,
// which Latin-1 reads unchanged.
MenuEntry entry(const char* heading, const char* name, const char* caption, bool enabledAtStart,
                bool separatorBefore) {
  return {QString::fromUtf8(heading), QString::fromLatin1(name), QString::fromUtf8(caption), enabledAtStart,
          separatorBefore};
}

}  // namespace

// Captions need not be unique: 借阅情况查询 appears under three headings, as M_DZJYQKCX, M_TSJYQKCX and
// M_QKJYQKCX. Names are unique, and their mixed case (m_XTDL, m_tsgcsltj) is part of them, so keep
// each one as written.
const QList<MenuEntry>& mainMenuEntries() {
  // This function-local static is initialised on the first call, safely across threads, and every
  // caller gets the same list afterwards. Only m_XTDL, M_EXIT, M_HELP and M_About start enabled.
  // Seven entries carry separatorBefore: M_QKJYGL, M_TSDACX, M_TSDGCX, M_QKDACX, M_QKDGCX,
  // M_QKZHTJ and m_gzltjb.
  static const QList<MenuEntry> entries = {
      entry("系统管理", "m_XTDL", "系统登录", true, false),
      entry("系统管理", "M_XGMIMA", "修改密码", false, false),
      entry("系统管理", "M_EXIT", "系统退出", true, false),
      entry("日常流通管理", "M_TSJYGL", "图书借阅管理", false, false),
      entry("日常流通管理", "M_TSYYGL", "图书预约管理", false, false),
      entry("日常流通管理", "M_YQTSCX", "逾期图书查询", false, false),
      entry("日常流通管理", "M_QKJYGL", "期刊借阅管理", false, true),
      entry("日常流通管理", "M_QKYYGL", "期刊预约管理", false, false),
      entry("日常流通管理", "M_YQQKCX", "逾期期刊查询", false, false),
      entry("读者管理", "M_DZDAGL", "读者档案管理", false, false),
      entry("读者管理", "M_DZJYQKCX", "借阅情况查询", false, false),
      entry("图书管理", "M_TSDGGL", "图书订购管理", false, false),
      entry("图书管理", "M_TSBMRKGL", "图书编目入库", false, false),
      entry("图书管理", "M_TSXZGL", "图书注销管理", false, false),
      entry("图书管理", "M_TSDACX", "图书档案查询", false, true),
      entry("图书管理", "M_TSJYQKCX", "借阅情况查询", false, false),
      entry("图书管理", "M_TSDGCX", "图书订购查询", false, true),
      entry("图书管理", "M_TSRKCX", "图书入库查询", false, false),
      entry("图书管理", "M_TSZXCX", "图书注销查询", false, false),
      entry("期刊管理", "M_QKDGGL", "期刊订购管理", false, false),
      entry("期刊管理", "M_QKDDGL", "期刊登到管理", false, false),
      entry("期刊管理", "M_GKHTGL", "过刊合订管理", false, false),
      entry("期刊管理", "M_QKZXGL", "期刊注销管理", false, false),
      entry("期刊管理", "M_QKDACX", "期刊档案查询", false, true),
      entry("期刊管理", "M_QKJYQKCX", "借阅情况查询", false, false),
      entry("期刊管理", "M_QKDGCX", "期刊订购查询", false, true),
      entry("期刊管理", "M_QKDDCX", "期刊登到查询", false, false),
      entry("期刊管理", "M_GKHDCX", "过刊合订查询", false, false),
      entry("期刊管理", "M_QKZXCX", "期刊注销查询", false, false),
      entry("统计分析", "M_TSZHQKTJ", "图书综合情况统计", false, false),
      entry("统计分析", "M_TSZJQKTJ", "图书增加情况统计", false, false),
      entry("统计分析", "M_TSJSQKTJ", "图书减少情况统计", false, false),
      entry("统计分析", "M_YQWHTSTJ", "逾期未还图书统计", false, false),
      entry("统计分析", "M_TSJYPH", "图书借阅排行统计", false, false),
      entry("统计分析", "m_tsgcsltj", "图书馆藏数量统计", false, false),
      entry("统计分析", "M_QKZHTJ", "期刊综合情况统计", false, true),
      entry("统计分析", "M_QKZJTJ", "期刊增加情况统计", false, false),
      entry("统计分析", "M_QLJSQKTJ", "期刊减少情况统计", false, false),
      entry("统计分析", "M_YQWHQKTJ", "逾期未还期刊统计", false, false),
      entry("统计分析", "M_QKJYPH", "期刊借阅排行统计", false, false),
      entry("统计分析", "m_qkgcsltj", "期刊馆藏数量统计", false, false),
      entry("统计分析", "m_gzltjb", "工作量综合统计表", false, true),
      entry("基础数据维护", "M_XTCSWH", "系统参数设置", false, false),
      entry("基础数据维护", "M_TSLBWH", "图书分类维护", false, false),
      entry("基础数据维护", "m_qkflwh", "期刊分类维护", false, false),
      entry("基础数据维护", "M_CBSWH", "出版社维护", false, false),
      entry("基础数据维护", "M_DZLBWH", "读者类别维护", false, false),
      entry("基础数据维护", "M_GCSJSZ", "馆藏位置设置", false, false),
      entry("基础数据维护", "M_JCDMWH", "基础代码维护", false, false),
      entry("系统维护", "M_CZYGL", "操作员管理", false, false),
      entry("系统维护", "M_TSDACSH", "图书档案维护", false, false),
      entry("系统维护", "M_QKDACSH", "期刊档案维护", false, false),
      entry("系统维护", "m_csqlwh", "数据初始清理", false, false),
      entry("帮助", "M_HELP", "帮助", true, false),
      entry("帮助", "M_About", "关于", true, false),
  };
  return entries;
}

const QList<LargeButton>& largeButtons() {
  // Every menuEntry here names an entry in mainMenuEntries(). groupStart is set on B_QKJY, B_DZGL,
  // B_TSBM and B_QKBM, four of the nine buttons.
  static const QList<LargeButton> buttons = {
      {QStringLiteral("B_TSJY"), QStringLiteral("图书借阅"), QStringLiteral("M_TSJYGL"), false},
      {QStringLiteral("B_YQTS"), QStringLiteral("逾期图书"), QStringLiteral("M_YQTSCX"), false},
      {QStringLiteral("B_QKJY"), QStringLiteral("期刊借阅"), QStringLiteral("M_QKJYGL"), true},
      {QStringLiteral("B_YQQK"), QStringLiteral("逾期期刊"), QStringLiteral("M_YQQKCX"), false},
      {QStringLiteral("B_DZGL"), QStringLiteral("读者管理"), QStringLiteral("M_DZDAGL"), true},
      {QStringLiteral("B_TSBM"), QStringLiteral("图书编目"), QStringLiteral("M_TSBMRKGL"), true},
      {QStringLiteral("B_TSJS"), QStringLiteral("图书检索"), QStringLiteral("M_TSDACX"), false},
      {QStringLiteral("B_QKBM"), QStringLiteral("期刊编目"), QStringLiteral("M_QKDDGL"), true},
      {QStringLiteral("B_QKJS"), QStringLiteral("期刊检索"), QStringLiteral("M_QKDACX"), false},
  };
  return buttons;
}

}  // namespace shell
