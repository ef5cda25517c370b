#pragma once

#include <QString>

#include "platform/report/ReportTemplate.h"

namespace report {

// The designer's work on a template, without widgets: bands and objects added, changed and
// removed, page and label layout, saving to the template's file.
class TemplateEditor {
 public:
  TemplateEditor(ReportTemplate report, QString path);

  const ReportTemplate& reportTemplate() const { return report_; }
  const QString& path() const { return path_; }
  bool isModified() const { return modified_; }

  void setPage(QPageSize::PageSizeId size, const QSizeF& customSize, QPageLayout::Orientation orientation,
               const QMarginsF& margins);
  void setLabels(bool labels, const LabelLayout& layout);

  // Bands stay in printing order; a kind is added once (false when it is there already).
  bool addBand(BandKind kind);
  void removeBand(BandKind kind);
  void setBandHeight(BandKind kind, double height);

  // The new object's index in its band, or -1 when the band is missing.
  int addObject(BandKind band, ObjectKind kind);
  void removeObject(BandKind band, int index);
  void setObject(BandKind band, int index, const ReportObject& object);
  const ReportObject* object(BandKind band, int index) const;

  // Throws ReportError naming the file when it cannot be written.
  void save();

 private:
  ReportTemplate report_;
  QString path_;
  bool modified_ = false;
};

QString bandCaption(BandKind kind);
QString objectCaption(ObjectKind kind);

}  // namespace report
