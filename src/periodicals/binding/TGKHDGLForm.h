#pragma once

#include <memory>

#include "documents/DocumentWindow.h"
#include "periodicals/binding/BindingIssues.h"
#include "periodicals/binding/BindingPosting.h"

class QLineEdit;
class QPushButton;

namespace shell {
class TBookMainForm;
}

namespace documents {
class DocumentPanel;
}

namespace platform {
class ButtonLineEdit;
class CurrentRowEditors;
}  // namespace platform

namespace periodicals {

// "过刊合订管理": binding vouchers are written here, the bound volume described under "合刊信息"
// and the issues bound into it listed under "分刊信息" (each chosen with the periodical picker
// or typed by code or barcode), and posted (登帐) into the periodical archive or reversed
// (反登帐). A posted voucher offers only 反登帐.
class TGKHDGLForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TGKHDGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);
  ~TGKHDGLForm() override;

  static void registerWith(shell::TBookMainForm& mainForm);

  documents::DocumentPanel* Panel;
  platform::ButtonLineEdit* CBSMCDBButtonEdit;
  platform::DataGrid* QKHDMXDBGridEh;
  QPushButton* AppMXBtn;
  QPushButton* DELMXBtn;
  documents::DocumentPanel* IssuePanel;
  QLineEdit* QKCodeDBTextEdit;
  QLineEdit* QKBarCodeDBTextEdit;
  platform::ButtonLineEdit* QKNameDBButtonEdit;

  void AppMXBtnClick();
  void DELMXBtnClick();
  void QKCodeDBTextEditExit() { lookUpTypedIssue(QKCodeDBTextEdit, QStringLiteral("Code")); }
  void QKBarCodeDBTextEditExit() { lookUpTypedIssue(QKBarCodeDBTextEdit, QStringLiteral("BarCode")); }
  void QKNameDBButtonEditPropertiesButtonClick();
  void CBSMCDBButtonEditPropertiesButtonClick();

 protected:
  documents::DocumentEditorState editorState() const override;
  void UpdateEditState() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QHash<QString, QStringList> FormCreate();
  void buildIssueArea();
  QPushButton* issueButton(const char* name, const QString& caption, const QString& hint);
  QLineEdit* typedLookUpBox(const QString& field);
  // The issue rows' editors and 删除 follow the voucher's state and whether it lists issues.
  void updateIssueState();
  bool issuesEditable() const;
  void takeIntoCurrentIssue(const QVariant& issue);
  // The issue whose `column` is the text typed into `box` becomes the current row's; a text that
  // names no issue gives the box back the row's issue.
  void lookUpTypedIssue(QLineEdit* box, const QString& column);
  // A box typed into and about to be left or acted on (a key, a click elsewhere in the window).
  void lookUpBeforeLeaving(QObject* watched, QEvent* event);

  std::shared_ptr<BindingIssues> issues_;
  platform::CurrentRowEditors* issueEditors_ = nullptr;
  BindingPosting posting_;
};

}  // namespace periodicals
