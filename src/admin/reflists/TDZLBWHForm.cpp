/*
 * The reader categories' reference list as a child window, registered under M_DZLBWH.
 */
#include "admin/reflists/TDZLBWHForm.h"

#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

TDZLBWHForm::TDZLBWHForm(const db::Database& database, QWidget* parent)
    : ReferenceListForm(database, ReferenceListKind::readerCategories(),
                        ReferenceListWindow{.objectName = QStringLiteral("DZLBWHForm"),
                                            .caption = QStringLiteral("读者类别维护"),
                                            .size = {}},
                        parent) {}

void TDZLBWHForm::registerWith(shell::TBookMainForm& mainForm) {
  // The factory builds a new window over the program's database whenever the registry asks for
  // one.
  mainForm.windows().registerChild(QStringLiteral("M_DZLBWH"), [](const shell::ProgramValues& values) {
    return new TDZLBWHForm(values.database);
  });
}

}  // namespace admin
