// Ctrl+I on every wizard page: a small dialog of the design's properties
// (its name and notes), one field per row of kDesignProperties, so that a
// new property of the file gets its field without a change here. The file
// keeps them, the build sheet prints them.
#pragma once

#include <QDialog>
#include <vector>

#include "designfile/design_file.h"

class QLineEdit;
class QPlainTextEdit;

namespace corvane::ui {

class DesignPropertiesDialog : public QDialog {
 public:
  // The fields start with the properties of `properties`.
  DesignPropertiesDialog(QWidget* over, const DesignFile& properties);
  // `properties` with each property as its field now holds it; a field left
  // as it started keeps the text to the byte (line ends included).
  DesignFile values(DesignFile properties) const;

  inline static constexpr const char* kObjectName = "designProperties";
  // The field of a property is named "property_" and its key: "property_name".
  static QString fieldName(const DesignProperty& property);

 private:
  struct Field {
    const DesignProperty* property;
    QLineEdit* line = nullptr;
    QPlainTextEdit* text = nullptr;
    QString first;  // the text it started with, which keeps its bytes
  };
  std::vector<Field> fields_;
};

}  // namespace corvane::ui
