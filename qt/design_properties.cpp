/*
 * Shows a design's properties in a tabbed dialog: one tab built from the table of design
 * properties, then tabs for the construction sheet's inputs by group. Each editor is remembered
 * together with the text it started with. On OK, accept checks the sheet inputs and keeps the
 * dialog open at the first problem. The caller's DesignFile is not changed here; values returns a
 * copy with only the edited texts replaced.
 */
#include "qt/design_properties.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string_view>

#include "designfile/design_io.h"

namespace corvane::ui {

namespace {

namespace fv = flyback::vendor;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// Both overloads use the same prefix, so a key must not occur in both tables if the object names
// are to stay distinct.
QString DesignPropertiesDialog::fieldName(const DesignProperty& property) {
  return QStringLiteral("property_") + FromUtf8(property.key);
}

QString DesignPropertiesDialog::fieldName(const fv::InputDesc& input) {
  return QStringLiteral("property_") + FromUtf8(input.key);
}

DesignPropertiesDialog::DesignPropertiesDialog(QWidget* over, const DesignFile& properties) : QDialog(over) {
  setObjectName(kObjectName);
  setWindowTitle(QStringLiteral("Design properties"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setAccessibleName(QStringLiteral("Groups of properties"));
  layout->addWidget(tabs_);

  auto* design = new QWidget(tabs_);
  auto* form = new QFormLayout(design);
  for (const DesignProperty& p : kDesignProperties) {
    // Exactly one of the two editor pointers gets set, depending on multiline; values tests line
    // to know which one to read.
    Field field{&p, nullptr, nullptr, {}};
    QWidget* edit = nullptr;
    const QString text = FromUtf8(properties.*p.text);
    if (p.multiline) {
      field.text = new QPlainTextEdit(text, design);
      // Tab moves on to the next field instead of typing a tab character into the text.
      field.text->setTabChangesFocus(true);
      field.text->setMinimumHeight(field.text->fontMetrics().height() * 6);
      edit = field.text;
    } else {
      field.line = new QLineEdit(text, design);
      field.line->setMinimumWidth(field.line->fontMetrics().averageCharWidth() * 48);
      edit = field.line;
    }
    edit->setObjectName(fieldName(p));
    edit->setAccessibleName(FromUtf8(p.label));
    auto* label = new QLabel(FromUtf8(p.label) + QStringLiteral(":"), design);
    label->setBuddy(edit);
    form->addRow(label, edit);
    field.first = text;
    fields_.push_back(field);
  }
  tabs_->addTab(design, QStringLiteral("&Design"));

  // The construction sheet's inputs, a tab per group in the table's order.
  const fv::Texts texts = VendorTextsOf(properties);
  QFormLayout* group = nullptr;
  const char* groupName = nullptr;
  for (const fv::InputDesc& input : fv::kInputs) {
    // A new tab starts whenever the group differs from that of the input before, so the inputs of
    // a group must be adjacent in the table: groups A, B, A would give three tabs. The names are
    // compared as text, not as pointers.
    if (!groupName || std::string_view(groupName) != input.group) {
      auto* page = new QWidget(tabs_);
      group = new QFormLayout(page);
      groupName = input.group;
      tabs_->addTab(page, FromUtf8(groupName));
    }
    QWidget* page = tabs_->widget(tabs_->count() - 1);
    // The page just added is the last tab, so its index is count - 1; accept uses the stored index
    // to bring the field's tab to the front.
    VendorField field{&input, new QLineEdit(FromUtf8(texts.text(input.id)), page), {}, tabs_->count() - 1};
    // Read back from the editor, so the later comparison sets like against like and only a real
    // edit counts.
    field.first = field.line->text();
    field.line->setObjectName(fieldName(input));
    const QString unit =
        *input.unit ? QStringLiteral(" (") + FromUtf8(input.unit) + QStringLiteral(")") : QString();
    field.line->setAccessibleName(FromUtf8(input.label) + unit);
    QString help = QStringLiteral("Key ") + FromUtf8(input.key) + QStringLiteral("; default ") +
                   (*input.defaultText ? FromUtf8(input.defaultText) : QStringLiteral("empty"));
    // whenEmpty may be null, unlike unit and defaultText, which are dereferenced unchecked and use
    // an empty string for none.
    if (input.whenEmpty) {
      field.line->setPlaceholderText(FromUtf8(input.whenEmpty));
      help += QStringLiteral("; empty: ") + FromUtf8(input.whenEmpty);
    }
    field.line->setAccessibleDescription(help);
    field.line->setToolTip(help);
    field.line->setMinimumWidth(field.line->fontMetrics().averageCharWidth() * 40);
    auto* label = new QLabel(FromUtf8(input.label) + unit + QStringLiteral(":"), page);
    label->setBuddy(field.line);
    group->addRow(label, field.line);
    vendor_.push_back(field);
  }

  problem_ = new QLabel(this);
  problem_->setObjectName(kProblemName);
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #a01010"));
  problem_->setAccessibleName(QStringLiteral("Problem"));
  layout->addWidget(problem_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// An empty result from Problem means the text is accepted. At the first other result the field's
// tab is opened before the field takes the focus, its text is selected for retyping, and the
// return skips QDialog::accept, so the dialog stays open. The fields of the design tab are not
// checked.
void DesignPropertiesDialog::accept() {
  for (const VendorField& f : vendor_) {
    const std::string problem = fv::Problem(*f.input, Utf8(f.line->text()));
    if (problem.empty()) continue;
    tabs_->setCurrentIndex(f.tab);
    f.line->setFocus();
    f.line->selectAll();
    problem_->setText(FromUtf8(problem));
    return;
  }
  problem_->clear();
  QDialog::accept();
}

// Works on the copy passed in, which need not equal the one the dialog opened with: if only the
// first field was edited, every other text stays as the caller has it. An edit undone by hand
// counts as no change.
DesignFile DesignPropertiesDialog::values(DesignFile properties) const {
  for (const Field& f : fields_) {
    const QString now = f.line ? f.line->text() : f.text->toPlainText();
    if (now != f.first) properties.*f.property->text = Utf8(now);
  }
  // The sheet's texts are taken out as a set, changed one by one and written back together, even
  // when none was edited.
  fv::Texts texts = VendorTextsOf(properties);
  for (const VendorField& f : vendor_) {
    if (f.line->text() != f.first) texts.set(f.input->id, Utf8(f.line->text()));
  }
  SetVendorTexts(properties, texts);
  return properties;
}

}  // namespace corvane::ui
