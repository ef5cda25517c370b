/*
 * A modal dialog that loads the link settings from settingsPath_ into its widgets and turns them
 * back into a DbLinkSettings, either to test a connection or to save the file. The constructor
 * must build the controls before loading, because loadSettings writes into them. Changing the
 * database type or the connection radios re-runs followSelections, which enables only the fields
 * that apply. The test button connects through its own NetworkConnector and leaves the file alone.
 * The save button accepts only after the file was written.
 */
#include "shell/startup/TFrmDBLinkSet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/prompt/Prompt.h"
#include "platform/widgets/PasswordEcho.h"
#include "shell/startup/NetworkConnector.h"
#include "shell/startup/TimeOutSpinBox.h"

namespace shell {

using platform::Prompt;

namespace {

// These texts fill the combo box and are written as dataBaseType; loadSettings upper-cases the
// stored type and compares it with "ACCESS".
const QString kAccess = QStringLiteral("Access");
const QString kSqlServer = QStringLiteral("SQLServer");
const QString kOracle = QStringLiteral("Oracle");

// Kept when the stored time-out is not a number; it lies inside the 10 to 120 range the arrows
// allow.
constexpr int kInitialTimeOut = 20;

// Sets the Qt object name and returns the same pointer, so each widget is created, named and
// stored in one assignment.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

TFrmDBLinkSet::TFrmDBLinkSet(QString settingsPath, QString programFolder, QWidget* parent)
    : QDialog(parent), settingsPath_(std::move(settingsPath)), programFolder_(std::move(programFolder)) {
  setObjectName(QStringLiteral("FrmDBLinkSet"));
  setWindowTitle(QStringLiteral("更改服务器配置"));
  setModal(true);
  buildControls();
  loadSettings();
}

void TFrmDBLinkSet::buildControls() {
  cmbDBType_ = named(new QComboBox(this), "cmbDBType");
  cmbDBType_->addItems({kAccess, kSqlServer, kOracle});

  auto* connectionGroup = new QGroupBox(QStringLiteral("请选择系统连接数据库方式："), this);
  rad_1_ =
      named(new QRadioButton(QStringLiteral("方式一： SQLServer验证 命名管道"), connectionGroup), "rad_1");
  rad_2_ =
      named(new QRadioButton(QStringLiteral("方式二： SQLServer验证 TCP/ IP"), connectionGroup), "rad_2");
  rad_3_ = named(new QRadioButton(QStringLiteral("方式三： Windows身份验证"), connectionGroup), "rad_3");
  // The group's buttonToggled signal is the single place where any radio change reaches
  // followSelections.
  connectionTypes_ = new QButtonGroup(this);
  connectionTypes_->addButton(rad_1_);
  connectionTypes_->addButton(rad_2_);
  connectionTypes_->addButton(rad_3_);
  auto* radios = new QVBoxLayout(connectionGroup);
  radios->addWidget(rad_1_);
  radios->addWidget(rad_2_);
  radios->addWidget(rad_3_);

  edtServerName_ = named(new QLineEdit(this), "edtServerName");
  edtUser_ = named(new QLineEdit(this), "edtUser");
  edtPass_ = named(new QLineEdit(this), "edtPass");
  platform::showPasswordAsStars(edtPass_);
  edtDB_ = named(new QLineEdit(this), "edtDB");
  labDb_ = named(new QLabel(QStringLiteral("数据库名："), this), "labDb");
  // The arrows step between 10 and 120 seconds; showStored can widen this for a stored value.
  edtTimeOut_ = named(new TimeOutSpinBox(10, 120, this), "edtTimeOut");
  edtTimeOut_->setSingleStep(1);
  edtTimeOut_->setValue(kInitialTimeOut);
  // The arrows change it; typing does not.
  if (auto* text = edtTimeOut_->findChild<QLineEdit*>()) text->setReadOnly(true);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("请选择数据库类型"), this), 0, 0);
  fields->addWidget(cmbDBType_, 0, 1, 1, 2);
  fields->addWidget(connectionGroup, 1, 0, 1, 3);
  fields->addWidget(new QLabel(QStringLiteral("服务器名："), this), 2, 0);
  fields->addWidget(edtServerName_, 2, 1, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("登录账户："), this), 3, 0);
  fields->addWidget(edtUser_, 3, 1, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("用户密码："), this), 4, 0);
  fields->addWidget(edtPass_, 4, 1, 1, 2);
  fields->addWidget(labDb_, 5, 0);
  fields->addWidget(edtDB_, 5, 1, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("连接超时："), this), 6, 0);
  fields->addWidget(edtTimeOut_, 6, 1);
  fields->addWidget(new QLabel(QStringLiteral("秒"), this), 6, 2);

  btnLinkTest_ = named(new QPushButton(QStringLiteral("连接测试"), this), "btnLinkTest");
  btnSave_ = named(new QPushButton(QStringLiteral("确定"), this), "btnSave");
  btnCancel_ = named(new QPushButton(QStringLiteral("取消"), this), "btnCancel");
  btnSave_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnLinkTest_);
  buttons->addStretch();
  buttons->addWidget(btnSave_);
  buttons->addWidget(btnCancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setMinimumWidth(380);

  // Every connection is made after all widgets exist. Signals fired while building, from addItems
  // or setValue, therefore reach no slot that would touch a member still null.
  connect(cmbDBType_, &QComboBox::currentIndexChanged, this, &TFrmDBLinkSet::cmbDBTypeChange);
  connect(connectionTypes_, &QButtonGroup::buttonToggled, this, &TFrmDBLinkSet::followSelections);
  connect(btnLinkTest_, &QPushButton::clicked, this, &TFrmDBLinkSet::btnLinkTestClick);
  connect(btnSave_, &QPushButton::clicked, this, &TFrmDBLinkSet::btnSaveClick);
  connect(btnCancel_, &QPushButton::clicked, this, &TFrmDBLinkSet::btnCancelClick);
}

void TFrmDBLinkSet::loadSettings() {
  const DbLinkSettings settings = DbLinkSettings::read(settingsPath_);
  const QString type = settings.dataBaseType.toUpper();
  // Any stored type other than Access shows as SQLServer, including an unknown type or Oracle, so
  // Oracle never reaches the combo from the file.
  cmbDBType_->setCurrentText(type == QLatin1String("ACCESS") ? kAccess : kSqlServer);
  // Type "2" is chosen for every stored value other than "1" and "3", including an empty one.
  QRadioButton* radio = rad_2_;
  if (settings.connDbType == QLatin1String("1")) radio = rad_1_;
  if (settings.connDbType == QLatin1String("3")) radio = rad_3_;
  // Checking the radio emits buttonToggled, which runs followSelections.
  radio->setChecked(true);
  edtDB_->setText(settings.dataBaseName);
  edtServerName_->setText(settings.dataSource);
  edtUser_->setText(settings.userId);
  edtPass_->setText(settings.password);
  // A stored time-out is shown and kept as it is, even one the arrows cannot reach; one that is
  // not a number keeps the initial value, so 确定 never writes it back.
  bool isNumber = false;
  const int seconds = settings.connTimeOut.trimmed().toInt(&isNumber);
  // Example: a stored "300" widens the range to 10..300 and shows 300, while "abc" leaves the
  // value at 20.
  if (isNumber) edtTimeOut_->showStored(seconds);
  // Called directly because the signals may not fire. For a stored Access the combo is already at
  // index 0, so setCurrentText changes nothing and emits no signal.
  followSelections();
}

void TFrmDBLinkSet::cmbDBTypeChange() {
  // Oracle can be picked but is turned back to SQLServer. That setCurrentText re-enters this slot
  // with SQLServer, which runs followSelections, so the early return avoids a second run.
  if (cmbDBType_->currentText() == kOracle) {
    Prompt::message(QStringLiteral("当前系统暂时不支持此数据库类型！"), this);
    cmbDBType_->setCurrentText(kSqlServer);
    return;
  }
  followSelections();
}

void TFrmDBLinkSet::followSelections() {
  // Every type except Access counts as a server database.
  const bool server = cmbDBType_->currentText() != kAccess;
  // Disabling a radio does not uncheck it, so with Access chosen selectedConnectionType still
  // reports the radio that was checked.
  rad_1_->setEnabled(server);
  rad_2_->setEnabled(server);
  edtServerName_->setEnabled(server);
  labDb_->setText(server ? QStringLiteral("数据库名：") : QStringLiteral("数据库路径："));
  // Under type 3 the user and password are only disabled; their text is still written by
  // settingsFromFields.
  const bool login = !rad_3_->isChecked();
  edtUser_->setEnabled(login);
  edtPass_->setEnabled(login);
}

QString TFrmDBLinkSet::selectedConnectionType() const {
  if (rad_1_->isChecked()) return QStringLiteral("1");
  if (rad_3_->isChecked()) return QStringLiteral("3");
  // Falls back to "2" just as loadSettings does, so a dialog with no radio checked still yields a
  // valid type.
  return QStringLiteral("2");
}

DbLinkSettings TFrmDBLinkSet::settingsFromFields() const {
  DbLinkSettings settings;
  settings.dataBaseType = cmbDBType_->currentText();
  settings.connDbType = selectedConnectionType();
  // A stored out-of-range value shown through showStored comes back unchanged unless the arrows
  // moved it.
  settings.connTimeOut = QString::number(edtTimeOut_->value());
  settings.dataBaseName = edtDB_->text();
  settings.userId = edtUser_->text();
  settings.password = edtPass_->text();
  settings.dataSource = edtServerName_->text();
  return settings;
}

void TFrmDBLinkSet::btnLinkTestClick() {
  // Uses a connector of its own on the current fields; the settings file is neither read nor
  // written here.
  ConnectionAttempt attempt = NetworkConnector(programFolder_).connect(settingsFromFields());
  if (attempt.opened()) {
    // Replaces the opened database with an empty one, so the dialog does not keep this attempt's
    // connection while it stays open.
    attempt.database = db::Database();
    Prompt::message(QStringLiteral("连接成功！"), this);
    return;
  }
  Prompt::message(QStringLiteral("连接失败,请更改连接参数后重试！") + QLatin1Char('\n') + attempt.failure,
                  this);
}

void TFrmDBLinkSet::btnSaveClick() {
  QString error;
  // On failure the dialog stays open and shows the path and the error. accept() runs only after a
  // successful write, so the caller sees Accepted only when the file changed.
  if (!settingsFromFields().write(settingsPath_, &error)) {
    Prompt::message(QStringLiteral("无法保存服务器配置：%1\n%2").arg(settingsPath_, error), this);
    return;
  }
  accept();
}

void TFrmDBLinkSet::btnCancelClick() {
  // Rejecting writes nothing; the file keeps whatever it held before the dialog opened.
  reject();
}

}  // namespace shell
