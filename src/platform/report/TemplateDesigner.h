#pragma once

#include <QDialog>

#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportVariables.h"
#include "platform/report/TemplateEditor.h"

class QFormLayout;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class DataSetModel;
}

namespace report {

// The 设计 window: a tree of bands and objects, a property panel for the one selected and a live
// preview of the first page over the window's rows; 保存 writes the template file.
class TemplateDesigner : public QDialog {
  Q_OBJECT

 public:
  TemplateDesigner(TemplateEditor editor, const platform::DataSetModel* model, VariableProvider variables,
                   QWidget* parent = nullptr);

  TemplateEditor& editor() { return editor_; }
  // Saves, showing the failure message; true when the file was written.
  bool save();
  // Selects the page settings (band -1), a band (index -1) or one of its objects.
  void select(int band, int index);
  // Refreshes tree, panel and preview after the editor changed outside the panel.
  void refresh();
  QImage previewImage() const { return preview_; }

 protected:
  void done(int result) override;

 private:
  struct Selection {
    int band = -1;
    int index = -1;
  };
  void buildToolBar();
  void rebuildTree();
  void rebuildPanel();
  void pagePanel();
  void bandPanel(BandKind kind);
  void objectPanel(BandKind kind, int index);
  void updatePreview();
  void addObject(ObjectKind kind);
  void removeSelected();
  void changed();

  TemplateEditor editor_;
  const platform::DataSetModel* model_;
  VariableProvider variables_;
  Selection selection_;
  QTreeWidget* tree_ = nullptr;
  QWidget* panel_ = nullptr;
  QFormLayout* form_ = nullptr;
  QLabel* previewLabel_ = nullptr;
  QImage preview_;
  bool rebuilding_ = false;
};

}  // namespace report
