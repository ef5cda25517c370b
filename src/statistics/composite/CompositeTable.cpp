#include "statistics/composite/CompositeTable.h"

namespace statistics {

QString CompositeTable::text(int row, Text field) const {
  const size_t index = static_cast<size_t>(row) * TextCount + field;
  const quint32 begin = index == 0 ? 0 : textEnds_[index - 1];
  return texts_.mid(begin, textEnds_[index] - begin);
}

qint64 CompositeTable::figure(int row, Figure figure) const {
  return figures_[static_cast<size_t>(row) * FigureCount + figure];
}

void CompositeTable::clear() {
  ids_ = {};
  textEnds_ = {};
  texts_ = QString();
  figures_ = {};
  totals_ = {};
}

void CompositeTable::append(int id, const std::array<QString, TextCount>& texts,
                            const std::array<qint64, FigureCount>& figures) {
  ids_.push_back(id);
  for (const QString& text : texts) {
    texts_ += text;
    textEnds_.push_back(static_cast<quint32>(texts_.size()));
  }
  for (int f = 0; f < FigureCount; ++f) {
    figures_.push_back(static_cast<qint32>(figures[static_cast<size_t>(f)]));
    totals_[static_cast<size_t>(f)] += figures[static_cast<size_t>(f)];
  }
}

}  // namespace statistics
