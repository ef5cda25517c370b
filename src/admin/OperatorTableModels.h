#pragma once

#include <QAbstractTableModel>

#include "admin/OperatorRegister.h"

namespace admin {

// The operators of a register as the left grid shows them: 登录编号, 操作员, 工作岗位.
class OperatorListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit OperatorListModel(OperatorRegister& operators, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void reload();

 private:
  OperatorRegister& operators_;
};

// The rights of one operator: 功能模块名称 and 操作权限 as a check box.
class OperatorRightsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit OperatorRightsModel(OperatorRegister& operators, QObject* parent = nullptr);
  // -1 shows no rows.
  void showOperator(int operatorId);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  OperatorRegister& operators_;
  QList<int> rows_;
};

}  // namespace admin
