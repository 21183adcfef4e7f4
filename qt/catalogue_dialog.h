// Ctrl+K on pages 2 and 3: the catalogue of core shapes and materials, to
// choose the design's core and material by name. A filter box, the family
// and an Ae range narrow a sortable table of the shapes with figures (name,
// family, Ae, le, Ve, window area and the coil former's bw, H and MTL); a
// list beside it gives the materials with Bsat at 100 °C. Every control has
// a label with an access key and an accessible name; Return on a row
// chooses it. The choice goes to the pages through ChooseParts
// (wizard/parts.h), which types the core's figures into the boxes.
#pragma once

#include <QDialog>

#include "wizard/part_choice.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace corvane::ui {

class CatalogueDialog : public QDialog {
 public:
  // Opens on the design's parts as they stand: their row and material
  // selected.
  CatalogueDialog(QWidget* over, const PartChoice& current);

  // The core of the selected row (empty when no row is selected) and the
  // material selected (empty for none).
  PartChoice chosen() const;

  // The columns of the table.
  enum Column { Name, Family, Ae, Le, Ve, Window, Bw, H, Mtl, Former, ColumnCount };

  inline static constexpr const char* kObjectName = "catalogue";
  inline static constexpr const char* kFilterName = "catalogueFilter";
  inline static constexpr const char* kFamilyName = "catalogueFamily";
  inline static constexpr const char* kMinAeName = "catalogueMinAe";
  inline static constexpr const char* kMaxAeName = "catalogueMaxAe";
  inline static constexpr const char* kTableName = "catalogueCores";
  inline static constexpr const char* kMaterialsName = "catalogueMaterials";

 private:
  void refilter();
  void updateButtons();

  QLineEdit* filter_;
  QComboBox* family_;
  QLineEdit* minAe_;
  QLineEdit* maxAe_;
  QTableView* table_;
  QListWidget* materials_;
  QStandardItemModel* model_;
  QSortFilterProxyModel* proxy_;
  QPushButton* choose_ = nullptr;
};

}  // namespace corvane::ui
