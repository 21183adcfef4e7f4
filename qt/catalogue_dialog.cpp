/*
 * Builds a modal dialog in which the designer picks a core shape from a table and a material from
 * a list. The constructor loads the usable shapes into a model, puts a filtering and sorting proxy
 * between it and the table, fills the material list, and then connects the signals and selects the
 * parts passed in. Edits of the filter controls go through refilter to the proxy, and both
 * filtering and row selection end in updateButtons. The result is kept nowhere: chosen reads it
 * from the two views on each call. Display text, sort value and catalogue name sit in separate
 * item roles, so rounding or sorting never touches the name handed back.
 */
#include "qt/catalogue_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

#include "catalogue/materials.h"
#include "catalogue/names.h"
#include "catalogue/shapes.h"
#include "core/numeric_text.h"

namespace corvane::ui {

namespace cat = corvane::catalogue;

namespace {

// Holds the value the proxy sorts by: a double for figures, so 9.5 comes before 125, and
// lower-case text for words.
constexpr int kSortRole = Qt::UserRole;
constexpr int kNamesRole = Qt::UserRole + 1;  // the name and aliases, folded, for the filter
constexpr int kPartRole = Qt::UserRole + 2;   // the catalogue name

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::optional<double> NumberOf(const QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return std::nullopt;
  return ToDouble(text.toStdString());
}

QStandardItem* Figure(double value, int decimals) {
  auto* item = new QStandardItem(QString::number(value, 'f', decimals));
  item->setData(value, kSortRole);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setEditable(false);
  return item;
}

QStandardItem* Text(const QString& text) {
  auto* item = new QStandardItem(text);
  item->setData(text.toLower(), kSortRole);
  item->setEditable(false);
  return item;
}

// The rows the filter box, the family and the Ae range let through.
class CoreFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  // Takes all the conditions at once so that the rows are filtered again only once per change. The
  // typed text is folded the same way as the names stored under kNamesRole; without that the two
  // would not match.
  void set(QString text, QString family, std::optional<double> minAe, std::optional<double> maxAe) {
    text_ = QString::fromStdString(cat::Folded(text.toStdString()));
    family_ = std::move(family);
    minAe_ = minAe;
    maxAe_ = maxAe;
    invalidateFilter();
  }

 protected:
  // A row must pass every condition; an empty text, empty family or missing limit passes all rows.
  // The limits are inclusive: from 50 to 100 keeps rows of exactly 50 and 100. The family is
  // compared with the cell's display text, so that cell must hold the same spelling as the data of
  // the family box.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const QAbstractItemModel* m = sourceModel();
    const QModelIndex name = m->index(row, CatalogueDialog::Name, parent);
    if (!text_.isEmpty() && !m->data(name, kNamesRole).toString().contains(text_)) return false;
    if (!family_.isEmpty() && m->data(m->index(row, CatalogueDialog::Family, parent)).toString() != family_)
      return false;
    const double ae = m->data(m->index(row, CatalogueDialog::Ae, parent), kSortRole).toDouble();
    return !(minAe_ && ae < *minAe_) && !(maxAe_ && ae > *maxAe_);
  }

 private:
  QString text_, family_;
  std::optional<double> minAe_, maxAe_;
};

// The buddy makes the access key marked by & in the text move the focus to the control.
QLabel* LabelFor(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

CatalogueDialog::CatalogueDialog(QWidget* over, const PartChoice& current) : QDialog(over) {
  setObjectName(kObjectName);
  setWindowTitle(QStringLiteral("Catalogue of cores and materials"));
  setAccessibleName(windowTitle());
  setModal(true);

  filter_ = new QLineEdit(this);
  filter_->setObjectName(kFilterName);
  filter_->setPlaceholderText(QStringLiteral("ETD 29, pq26, E 25/13/7"));
  filter_->setAccessibleName(QStringLiteral("Filter the cores by name"));
  filter_->setAccessibleDescription(
      QStringLiteral("Part of a core's name or alias; case and spaces do not matter"));
  family_ = new QComboBox(this);
  family_->setObjectName(kFamilyName);
  family_->setAccessibleName(QStringLiteral("Core family"));
  family_->addItem(QStringLiteral("All families"), QString());
  // Shown in capitals, but the item's data keeps the catalogue's spelling, which the filter
  // compares. "All families" above carries empty data and so sets no condition.
  for (std::string_view f : cat::FamiliesWithMethod()) family_->addItem(FromUtf8(f).toUpper(), FromUtf8(f));
  minAe_ = new QLineEdit(this);
  minAe_->setObjectName(kMinAeName);
  minAe_->setPlaceholderText(QStringLiteral("any"));
  minAe_->setAccessibleName(QStringLiteral("Smallest Ae in square millimetres"));
  maxAe_ = new QLineEdit(this);
  maxAe_->setObjectName(kMaxAeName);
  maxAe_->setPlaceholderText(QStringLiteral("any"));
  maxAe_->setAccessibleName(QStringLiteral("Largest Ae in square millimetres"));

  model_ = new QStandardItemModel(0, ColumnCount, this);
  model_->setHorizontalHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Family"), QStringLiteral("Ae mm²"), QStringLiteral("le mm"),
       QStringLiteral("Ve mm³"), QStringLiteral("Window mm²"), QStringLiteral("bw mm"),
       QStringLiteral("H mm"), QStringLiteral("MTL mm"), QStringLiteral("Coil former")});
  // The cells are appended in the order of the Column enum, which the filter and chosen rely on to
  // find their columns. Figures are scaled from metres to millimetres: an Ae of 76e-6 becomes 76.0
  // mm².
  for (const cat::Shape& s : cat::Shapes()) {
    if (!s.usable) continue;
    QList<QStandardItem*> row;
    QStandardItem* name = Text(FromUtf8(s.name));
    std::string names = cat::Folded(s.name);
    // The bar keeps a typed text from matching across the end of one name and the start of the
    // next.
    for (std::string_view a : s.aliases) names += "|" + cat::Folded(a);
    name->setData(FromUtf8(names), kNamesRole);
    name->setData(FromUtf8(s.name), kPartRole);
    row << name << Text(FromUtf8(s.family)) << Figure(s.ae * 1e6, 1) << Figure(s.le * 1e3, 1)
        << Figure(s.ve * 1e9, 0) << Figure(s.window.area * 1e6, 1);
    if (s.bobbin) {
      row << Figure(s.bobbin->bw * 1e3, 2) << Figure(s.bobbin->h * 1e3, 2) << Figure(s.bobbin->mtl * 1e3, 1)
          << Text(s.bobbin->derived ? QStringLiteral("derived from the window") : FromUtf8(s.bobbin->name));
    } else {
      // Three blank cells stand in for bw, H and MTL so that the note still lands in the coil
      // former column.
      row << Text(QString()) << Text(QString()) << Text(QString()) << Text(FromUtf8(s.bobbin_note));
    }
    model_->appendRow(row);
  }
  proxy_ = new CoreFilter(this);
  proxy_->setSourceModel(model_);
  // Without this role the proxy would sort by the display text, placing 125 before 9.5.
  proxy_->setSortRole(kSortRole);

  table_ = new QTableView(this);
  table_->setObjectName(kTableName);
  table_->setModel(proxy_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSortingEnabled(true);
  table_->sortByColumn(Name, Qt::AscendingOrder);
  table_->verticalHeader()->hide();
  // Tab then leaves the table for the next control instead of stepping through the cells.
  table_->setTabKeyNavigation(false);
  table_->setAccessibleName(QStringLiteral("Core shapes"));
  table_->setAccessibleDescription(QStringLiteral(
      "Name, family, Ae, le, Ve, window area and the coil former's bw, H and MTL of each shape; "
      "a click on a column's head sorts by it; Return chooses the row"));
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

  materials_ = new QListWidget(this);
  materials_->setObjectName(kMaterialsName);
  materials_->setAccessibleName(QStringLiteral("Core materials with Bsat at 100 °C"));
  auto* none = new QListWidgetItem(QStringLiteral("No material"), materials_);
  // Empty data makes this row read back as an empty material name. It stays the first row, which
  // the preselection below counts on.
  none->setData(kPartRole, QString());
  for (const cat::Material& m : cat::Materials()) {
    // Name and maker are filled in by one call, so a percent sign in either is not taken for a
    // later marker. A bsat_100 of 0.39 shows as 390 mT.
    auto* item = new QListWidgetItem(QStringLiteral("%1 (%2): Bsat %3 mT at 100 °C")
                                         .arg(FromUtf8(m.name), FromUtf8(m.maker))
                                         .arg(m.bsat_100 * 1e3, 0, 'f', 0),
                                     materials_);
    item->setData(kPartRole, FromUtf8(m.name));
  }

  auto* buttons = new QDialogButtonBox(this);
  choose_ = buttons->addButton(QStringLiteral("&Choose"), QDialogButtonBox::AcceptRole);
  choose_->setObjectName("catalogueChoose");
  choose_->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* filters = new QGridLayout;
  filters->addWidget(LabelFor(QStringLiteral("&Filter:"), filter_, this), 0, 0);
  filters->addWidget(filter_, 0, 1);
  filters->addWidget(LabelFor(QStringLiteral("Fa&mily:"), family_, this), 0, 2);
  filters->addWidget(family_, 0, 3);
  filters->addWidget(LabelFor(QStringLiteral("Ae fr&om (mm²):"), minAe_, this), 0, 4);
  filters->addWidget(minAe_, 0, 5);
  filters->addWidget(LabelFor(QStringLiteral("&to:"), maxAe_, this), 0, 6);
  filters->addWidget(maxAe_, 0, 7);
  auto* cores = new QVBoxLayout;
  cores->addWidget(LabelFor(QStringLiteral("C&ores:"), table_, this));
  cores->addWidget(table_);
  auto* list = new QVBoxLayout;
  list->addWidget(LabelFor(QStringLiteral("M&aterial:"), materials_, this));
  list->addWidget(materials_);
  auto* lists = new QHBoxLayout;
  lists->addLayout(cores, 3);
  lists->addLayout(list, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addLayout(lists);
  layout->addWidget(buttons);
  setTabOrder(filter_, family_);
  setTabOrder(family_, minAe_);
  setTabOrder(minAe_, maxAe_);
  setTabOrder(maxAe_, table_);
  setTabOrder(table_, materials_);

  connect(filter_, &QLineEdit::textChanged, this, &CatalogueDialog::refilter);
  connect(minAe_, &QLineEdit::textChanged, this, &CatalogueDialog::refilter);
  connect(maxAe_, &QLineEdit::textChanged, this, &CatalogueDialog::refilter);
  connect(family_, &QComboBox::currentIndexChanged, this, &CatalogueDialog::refilter);
  // The selection model is the one setModel created, so this connection has to come after it.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CatalogueDialog::updateButtons);
  // Activating a row accepts the dialog at once, without the button, so the check for a core is
  // repeated here.
  connect(table_, &QAbstractItemView::activated, this, [this] {
    if (!chosen().core.empty()) accept();
  });

  // The design's parts as they stand.
  const cat::Shape* core = current.core.empty() ? nullptr : cat::FindShape(current.core);
  // Searches the proxy's rows, since selectRow needs the position in the sorted view and not in
  // the model. With no core, or one left out of the table as unusable, no row is selected.
  for (int r = 0; core && r < proxy_->rowCount(); ++r) {
    const QModelIndex name = proxy_->index(r, Name);
    if (proxy_->data(name, kPartRole).toString() == FromUtf8(core->name)) {
      table_->selectRow(r);
      table_->scrollTo(name);
      break;
    }
  }
  // "No material" is the fallback when the design's material is empty or not in the list.
  materials_->setCurrentRow(0);
  for (int r = 1; r < materials_->count(); ++r) {
    if (materials_->item(r)->data(kPartRole).toString() == QString::fromStdString(current.material)) {
      materials_->setCurrentRow(r);
      break;
    }
  }
  // Needed even when no row was selected above: no selection signal has come then, and the button
  // would still be enabled.
  updateButtons();
  filter_->setFocus();
  resize(fontMetrics().averageCharWidth() * 150, fontMetrics().height() * 30);
}

// The cast holds because the constructor sets proxy_ to a CoreFilter and nothing replaces it. The
// button is updated afterwards because the filter may have removed the selected row.
void CatalogueDialog::refilter() {
  static_cast<CoreFilter*>(proxy_)->set(filter_->text(), family_->currentData().toString(), NumberOf(minAe_),
                                        NumberOf(maxAe_));
  updateButtons();
}

void CatalogueDialog::updateButtons() { choose_->setEnabled(!chosen().core.empty()); }

// Only cells of the Name column carry the catalogue name, hence the rows are asked for by that
// column. Single selection leaves at most one row; without one the core stays empty, which the
// button and the row activation test for.
PartChoice CatalogueDialog::chosen() const {
  PartChoice parts;
  const QModelIndexList rows = table_->selectionModel()->selectedRows(Name);
  if (!rows.isEmpty()) parts.core = rows.front().data(kPartRole).toString().toStdString();
  if (const QListWidgetItem* m = materials_->currentItem())
    parts.material = m->data(kPartRole).toString().toStdString();
  return parts;
}

}  // namespace corvane::ui
