#include "qt/box_descriptions.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <span>

#include "flyback/fields.h"
#include "flyback/loss_fields.h"
#include "flyback/winding_fields.h"
#include "wizard/walk.h"

namespace corvane::ui {
namespace {

namespace fb = flyback;

// The wizard page a window shows, if it is one.
std::optional<fb::Page> PageOf(WindowId window) {
  for (fb::Page p : fb::kPages) {
    if (WindowOf(p) == window) return p;
  }
  return std::nullopt;
}

// The described fields of a window, in the order the window shows them;
// empty for the main window and the About box.
std::span<const fb::FieldDesc> FieldsOfWindow(WindowId window) {
  const auto page = PageOf(window);
  return page ? fb::FieldsOf(*page) : std::span<const fb::FieldDesc>();
}

const fb::FieldDesc* FieldOf(WindowId window, std::string_view box) {
  const auto page = PageOf(window);
  return page ? fb::FindByControl(*page, box) : nullptr;
}

// The winding or side a box of a primary or secondary group belongs to, or
// nullptr for the other groups.
// Groups are told apart by their texts, never by the addresses of the
// literals, which a build may or may not merge.
const char* SideOf(const fb::FieldDesc& f) {
  const std::string_view group = f.group;
  if (f.page == fb::Page::Winding) {
    if (group == fb::winding::kPrimaryGroup) return "primary winding";
    if (group == fb::winding::kSecondaryGroup) return "secondary winding";
  } else if (f.page == fb::Page::Loss) {
    if (group == fb::loss::kPrimaryGroup) return "primary side";
    if (group == fb::loss::kSecondaryGroup) return "secondary side";
  }
  return nullptr;
}

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A box text as one spreadsheet cell: the line end that some texts carry
// dropped, any other tab or line break a blank.
QString Cell(const std::string& text) {
  QString cell = QString::fromStdString(text);
  while (cell.endsWith('\r') || cell.endsWith('\n')) cell.chop(1);
  for (QChar& c : cell) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return cell;
}

QString NameOf(std::span<const fb::FieldDesc> fields, const fb::FieldDesc& f) {
  const std::string_view symbol = f.symbolText();
  if (symbol.empty()) return Utf8(f.descriptionText());
  QString name = Utf8(symbol);
  const bool twin = std::count_if(fields.begin(), fields.end(),
                                  [&](const fb::FieldDesc& g) { return g.symbolText() == symbol; }) > 1;
  if (const char* side = SideOf(f); twin && side) name += QString(", ") + side;
  return name;
}

}  // namespace

QString AccessibleName(WindowId window, std::string_view box) {
  const fb::FieldDesc* f = FieldOf(window, box);
  return f ? NameOf(FieldsOfWindow(window), *f) : QString();
}

QString AccessibleDescription(WindowId window, std::string_view box) {
  const fb::FieldDesc* f = FieldOf(window, box);
  if (!f) return {};
  QString description = Utf8(f->descriptionText());
  // A label that carries its unit gets a blank before it; one without gets
  // the unit.
  const qsizetype open = description.lastIndexOf('(');
  if (description.endsWith(')') && open > 0) {
    if (description[open - 1] != ' ') description.insert(open, ' ');
  } else if (*f->unit != '\0') {
    description += QString(" (%1)").arg(QString::fromUtf8(f->unit));
  }
  return description;
}

QString PageAsTsv(const WindowModel& window) {
  QString tsv;
  const std::span<const fb::FieldDesc> fields = FieldsOfWindow(window.id());
  for (const fb::FieldDesc& f : fields) {
    QString value;
    if (window.hasBox(f.control)) {
      value = Cell(window.box(f.control).text());
    } else if (window.hasCaption(f.control)) {
      value = Cell(window.caption(f.control).text());
    } else {
      continue;
    }
    const QStringList cells = {NameOf(fields, f), value, QString::fromUtf8(f.unit),
                               Utf8(f.descriptionText())};
    tsv += cells.join('\t');
    tsv += '\n';
  }
  return tsv;
}

}  // namespace corvane::ui
