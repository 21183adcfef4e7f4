#include "qt/design_properties.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace corvane::ui {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

QString DesignPropertiesDialog::fieldName(const DesignProperty& property) {
  return QStringLiteral("property_") + FromUtf8(property.key);
}

DesignPropertiesDialog::DesignPropertiesDialog(QWidget* over, const DesignFile& properties) : QDialog(over) {
  setObjectName(kObjectName);
  setWindowTitle(QStringLiteral("Design properties"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  for (const DesignProperty& p : kDesignProperties) {
    Field field{&p, nullptr, nullptr, {}};
    QWidget* edit = nullptr;
    const QString text = FromUtf8(properties.*p.text);
    if (p.multiline) {
      field.text = new QPlainTextEdit(text, this);
      field.text->setTabChangesFocus(true);
      field.text->setMinimumHeight(field.text->fontMetrics().height() * 6);
      edit = field.text;
    } else {
      field.line = new QLineEdit(text, this);
      field.line->setMinimumWidth(field.line->fontMetrics().averageCharWidth() * 48);
      edit = field.line;
    }
    edit->setObjectName(fieldName(p));
    edit->setAccessibleName(FromUtf8(p.label));
    auto* label = new QLabel(FromUtf8(p.label) + QStringLiteral(":"), this);
    label->setBuddy(edit);
    form->addRow(label, edit);
    field.first = text;
    fields_.push_back(field);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

DesignFile DesignPropertiesDialog::values(DesignFile properties) const {
  for (const Field& f : fields_) {
    const QString now = f.line ? f.line->text() : f.text->toPlainText();
    if (now != f.first) properties.*f.property->text = Utf8(now);
  }
  return properties;
}

}  // namespace corvane::ui
