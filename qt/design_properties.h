// Ctrl+I on every wizard page: a small dialog of the design's properties
// (its name and notes), one field per row of kDesignProperties, so that a
// new property of the file gets its field without a change here; and, on
// tabs of their own, the inputs of the transformer construction sheet the build
// sheet ends with, one field per row of flyback/vendor_inputs.h. The file
// keeps them, the build sheet prints them.
#pragma once

#include <QDialog>
#include <vector>

#include "designfile/design_file.h"
#include "flyback/vendor_inputs.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace corvane::ui {

class DesignPropertiesDialog : public QDialog {
 public:
  // The fields start with the properties of `properties`, the
  // construction sheet's inputs with those its `inputs` set (else their
  // defaults).
  DesignPropertiesDialog(QWidget* over, const DesignFile& properties);
  // `properties` with each property as its field now holds it; a field left
  // as it started keeps the text to the byte (line ends included). A
  // construction sheet input whose field was changed is set to its text.
  DesignFile values(DesignFile properties) const;

  // OK: closes the dialog unless an input of the construction sheet will not
  // do; then its tab is shown, its field has the focus and the dialog says
  // why in its line of problems.
  void accept() override;

  inline static constexpr const char* kObjectName = "designProperties";
  // The field of a property is named "property_" and its key: "property_name",
  // "property_lp_tolerance".
  static QString fieldName(const DesignProperty& property);
  static QString fieldName(const flyback::vendor::InputDesc& input);
  inline static constexpr const char* kProblemName = "propertiesProblem";

 private:
  struct Field {
    const DesignProperty* property;
    QLineEdit* line = nullptr;
    QPlainTextEdit* text = nullptr;
    QString first;  // the text it started with, which keeps its bytes
  };
  struct VendorField {
    const flyback::vendor::InputDesc* input;
    QLineEdit* line = nullptr;
    QString first;
    int tab = 0;
  };
  std::vector<Field> fields_;
  std::vector<VendorField> vendor_;
  QTabWidget* tabs_ = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace corvane::ui
