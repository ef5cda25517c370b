/*
 * The holdings locations' reference list as a child window, registered under M_GCSJSZ.
 */
#include "admin/reflists/TGCSJSZForm.h"

#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

TGCSJSZForm::TGCSJSZForm(const db::Database& database, QWidget* parent)
    : ReferenceListForm(database, ReferenceListKind::holdingsLocations(),
                        ReferenceListWindow{.objectName = QStringLiteral("GCSJSZForm"),
                                            .caption = QStringLiteral("馆藏位置设置"),
                                            .size = QSize(360, 480)},
                        parent) {}

void TGCSJSZForm::registerWith(shell::TBookMainForm& mainForm) {
  // The factory builds a new window over the program's database whenever the registry asks for
  // one.
  mainForm.windows().registerChild(QStringLiteral("M_GCSJSZ"), [](const shell::ProgramValues& values) {
    return new TGCSJSZForm(values.database);
  });
}

}  // namespace admin
