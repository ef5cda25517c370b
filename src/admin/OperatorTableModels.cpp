/*
 * Two Qt table models show an OperatorRegister through its accessors and write edits back into it;
 * both keep only a reference, so the register must outlive them. OperatorListModel maps columns 0,
 * 1 and 2 to code, name and post. OperatorRightsModel holds the rows_ indexes that showOperator
 * fetched for one operator, so it must be shown again whenever that operator's rights change.
 */
#include "admin/OperatorTableModels.h"

namespace admin {

using Field = OperatorRegister::OperatorField;

OperatorListModel::OperatorListModel(OperatorRegister& operators, QObject* parent)
    : QAbstractTableModel(parent), operators_(operators) {}

int OperatorListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : operators_.operatorCount();
}

int OperatorListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant OperatorListModel::data(const QModelIndex& index, int role) const {
  // Display and edit roles give the same text, so an editor opens on the shown value.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const OperatorRegister::Operator& row = operators_.operatorAt(index.row());
  switch (index.column()) {
    case 0:
      return row.code;
    case 1:
      return row.name;
    default:
      return row.post;
  }
}

QVariant OperatorListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  static const QStringList titles = {QStringLiteral("登录编号"), QStringLiteral("操作员"),
                                     QStringLiteral("工作岗位")};
  // Any section past the third gets an empty title.
  return titles.value(section);
}

Qt::ItemFlags OperatorListModel::flags(const QModelIndex& index) const {
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool OperatorListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole) return false;
  const Field field = index.column() == 0 ? Field::Code : index.column() == 1 ? Field::Name : Field::Post;
  // Text is cut to 20 characters, so a 25-character name is stored as its first 20. The method
  // returns true without checking what the register did with it.
  operators_.setOperatorField(index.row(), field, value.toString().left(20));
  emit dataChanged(index, index);
  return true;
}

void OperatorListModel::reload() {
  // An empty reset makes attached views read the row count and every cell again.
  beginResetModel();
  endResetModel();
}

OperatorRightsModel::OperatorRightsModel(OperatorRegister& operators, QObject* parent)
    : QAbstractTableModel(parent), operators_(operators) {}

void OperatorRightsModel::showOperator(int operatorId) {
  beginResetModel();
  // A negative id gives no rows. rows_ is a snapshot and does not follow later changes to the
  // register.
  rows_ = operatorId < 0 ? QList<int>() : operators_.rightsOf(operatorId);
  endResetModel();
}

int OperatorRightsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_.size();
}

int OperatorRightsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant OperatorRightsModel::data(const QModelIndex& index, int role) const {
  const OperatorRegister::Right& right = operators_.rightAt(rows_.at(index.row()));
  if (index.column() == 0)
    return role == Qt::DisplayRole ? operators_.functionName(right.functionId) : QVariant();
  // Column 1 has no text, only a check state: any granted value above 0 counts as checked.
  if (role == Qt::CheckStateRole) return right.granted > 0 ? Qt::Checked : Qt::Unchecked;
  return {};
}

QVariant OperatorRightsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  return section == 0 ? QStringLiteral("功能模块名称") : QStringLiteral("操作权限");
}

Qt::ItemFlags OperatorRightsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // Only the rights column gets a check box; neither column is text-editable.
  if (index.column() == 1) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool OperatorRightsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (index.column() != 1 || role != Qt::CheckStateRole) return false;
  // Only Qt::Checked grants; a partially checked value refuses.
  operators_.setGranted(rows_.at(index.row()), value.toInt() == Qt::Checked);
  emit dataChanged(index, index);
  return true;
}

}  // namespace admin
