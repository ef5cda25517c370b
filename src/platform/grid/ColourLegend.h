#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace platform {

// The boxed captions under a grid that say what its row colours mean.
class ColourLegend : public QWidget {
  Q_OBJECT

 public:
  struct Entry {
    QString caption;
    QColor colour;
    bool operator==(const Entry&) const = default;
  };

  explicit ColourLegend(QWidget* parent = nullptr);

  void setEntries(const QList<Entry>& entries);
  QList<Entry> entries() const { return entries_; }
  QList<QLabel*> boxes() const { return boxes_; }

 private:
  QHBoxLayout* layout_;
  QList<Entry> entries_;
  QList<QLabel*> boxes_;
};

}  // namespace platform
