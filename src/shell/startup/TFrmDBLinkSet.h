#pragma once

#include <QDialog>
#include <QString>

#include "shell/startup/DbLinkSettings.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {

class TimeOutSpinBox;

// "更改服务器配置": edits "DbConfig.ini". 确定 writes the file and accepts; 取消 and closing
// write nothing. 连接测试 tries the fields on a connection of its own.
class TFrmDBLinkSet : public QDialog {
  Q_OBJECT

 public:
  TFrmDBLinkSet(QString settingsPath, QString programFolder, QWidget* parent = nullptr);

  // The settings the fields describe now.
  DbLinkSettings settingsFromFields() const;

 private slots:
  void btnLinkTestClick();
  void btnSaveClick();
  void btnCancelClick();
  void cmbDBTypeChange();

 private:
  void buildControls();
  void loadSettings();
  void followSelections();
  QString selectedConnectionType() const;

  QString settingsPath_;
  QString programFolder_;
  QComboBox* cmbDBType_ = nullptr;
  QButtonGroup* connectionTypes_ = nullptr;
  QRadioButton* rad_1_ = nullptr;
  QRadioButton* rad_2_ = nullptr;
  QRadioButton* rad_3_ = nullptr;
  QLineEdit* edtServerName_ = nullptr;
  QLineEdit* edtUser_ = nullptr;
  QLineEdit* edtPass_ = nullptr;
  QLineEdit* edtDB_ = nullptr;
  QLabel* labDb_ = nullptr;
  TimeOutSpinBox* edtTimeOut_ = nullptr;
  QPushButton* btnLinkTest_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
};

}  // namespace shell
