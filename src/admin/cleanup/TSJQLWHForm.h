#pragma once

#include <QDialog>
#include <functional>

#include "admin/cleanup/DataCleanup.h"
#include "platform/db/Database.h"

class QPushButton;

namespace platform {
class NullableDateEdit;
}

namespace shell {
class TBookMainForm;
}

namespace admin {

// "数据清理": clears the demonstration data before the system is put into use, or the history
// before a chosen date. Each cleanup runs as one transaction behind a progress dialog.
class TSJQLWHForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSJQLWHForm(const db::Database& database, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  platform::NullableDateEdit* RQDateEdit;
  QPushButton* QLYSSJBtn;
  QPushButton* OKBtn;

 public slots:
  // Not while a cleanup runs.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // What a cleanup says to the operator.
  struct Texts {
    QString question;
    QString working;
    QString done;
    QString failed;
  };

  void OKBtnClick();
  void QLYSSJBtnClick();
  // Runs in a worker thread on a connection of its own. Throws db::DbError.
  using Cleanup = std::function<void(const db::Database& connection, const DataCleanup::Progress& progress)>;
  // Asks, runs the cleanup with its progress shown, and says how it ended.
  void runCleanup(const Texts& texts, int steps, const Cleanup& work);

  db::Database database_;
  bool running_ = false;
  bool placed_ = false;
};

}  // namespace admin
