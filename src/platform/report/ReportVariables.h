#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace report {

// Answers the report variables ("dwmc", "cxrq"...) by exact name; an invalid QVariant means the
// name is not a variable.
using VariableProvider = std::function<QVariant(const QString& name)>;

}  // namespace report
