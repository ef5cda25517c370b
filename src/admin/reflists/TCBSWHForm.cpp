/*
 * The publishers' reference list as a child window, registered under M_CBSWH.
 */
#include "admin/reflists/TCBSWHForm.h"

#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

TCBSWHForm::TCBSWHForm(const db::Database& database, QWidget* parent)
    : ReferenceListForm(
          database, ReferenceListKind::publishers(),
          ReferenceListWindow{
              .objectName = QStringLiteral("CBSWHForm"), .caption = QStringLiteral("出版社维护"), .size = {}},
          parent) {}

void TCBSWHForm::registerWith(shell::TBookMainForm& mainForm) {
  // The factory builds a new window over the program's database whenever the registry asks for
  // one.
  mainForm.windows().registerChild(QStringLiteral("M_CBSWH"), [](const shell::ProgramValues& values) {
    return new TCBSWHForm(values.database);
  });
}

}  // namespace admin
