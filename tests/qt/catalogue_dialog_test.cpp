// Ctrl+K through the real windows: the catalogue dialog by itself (filter,
// family, Ae range, sorting, keyboard and screen-reader names), and its
// choice typed into pages 2 and 3 as the designer would type it, saved with
// the design, printed on its sheet and shown again when reopened; Ctrl+E
// after it, through Qt's own file dialog.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "catalogue/shapes.h"
#include "designfile/design_io.h"
#include "flyback/fields.h"
#include "interchange/design_export.h"
#include "qt/catalogue_dialog.h"
#include "qt/design_properties.h"
#include "qt/design_session.h"
#include "qt/print_sheet.h"
#include "tests/qt/modal_dialog.h"
#include "tests/sheet/sheet_checks.h"
#include "wizard/electrical_page.h"
#include "wizard/parts.h"
#include "wizard/transformer_page.h"
#include "wizard/winding_page.h"

namespace corvane::ui {
namespace {

namespace fb = flyback;

// No file dialog opens but the export's, which is Qt's own as the windows
// show it: saves go to the path given; the catalogue dialog is the real one.
class Dialogs : public FileDialogs {
 public:
  std::string openPath(QWidget*, const std::string&, const std::vector<std::string>&) override { return {}; }
  std::string savePath(QWidget*, const std::string&) override { return save; }
  UnsavedAnswer askUnsaved(QWidget*, const std::string&) override { return UnsavedAnswer::Discard; }
  std::string exportPath(QWidget* over, const std::string& suggested) override {
    ++exportsAsked;
    exported = QtFileDialogs().exportPath(over, suggested);
    return exported;
  }
  std::string save;
  int exportsAsked = 0;
  std::string exported;  // the path the export dialog gave last
};

int Rows(QTableView* table) { return table->model()->rowCount(); }

// Runs `answer` on the modal file dialog once it is up, from a timer;
// whether one came.
bool WithFileDialog(const std::function<void()>& open, const std::function<void(QFileDialog&)>& answer) {
  bool seen = false;
  int ticks = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (++ticks > 500) poll.stop();
      return;
    }
    poll.stop();
    seen = true;
    answer(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  poll.start(10);
  open();
  poll.stop();
  QTest::qWait(20);
  return seen;
}

QString Cell(QTableView* table, int row, int column) {
  return table->model()->index(row, column).data().toString();
}

// Runs `answer` on the catalogue dialog once it is up (it is modal), from a
// timer; whether it came.
bool WithDialog(const std::function<void()>& open, const std::function<void(CatalogueDialog&)>& answer) {
  return testing::WithModalDialog<CatalogueDialog>(open, answer);
}

}  // namespace

class CatalogueDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<RecordedMessages> messages_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<DesignSession> session_;

  DesignSession& session() {
    if (!session_)
      session_ = std::make_unique<DesignSession>(
          *messages_, [](WindowId) {}, *dialogs_);
    return *session_;
  }
  QWidget* activePage() {
    QWidget* w = session().shell().view(session().flow().visible());
    if (!w) return nullptr;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
  }
  // The text a page's box shows, as a widget, by key.
  QString shown(const char* key) {
    const fb::FieldDesc* f = fb::FindByKey(key);
    QWidget* page = session().shell().view(WindowOf(f->page));
    auto* edit = page ? page->findChild<QLineEdit*>(f->control) : nullptr;
    return edit ? edit->text() : QStringLiteral("(no box)");
  }
  // Ctrl+K on the page shown, answered in the dialog by filtering for
  // `name`, choosing its row with the keyboard and the material `material`.
  bool choose(const QString& name, const QString& material) {
    QWidget* page = activePage();
    if (!page) return false;
    return WithDialog([&] { QTest::keyClick(page, Qt::Key_K, Qt::ControlModifier); },
                      [&](CatalogueDialog& d) {
                        auto* filter = d.findChild<QLineEdit*>(CatalogueDialog::kFilterName);
                        auto* table = d.findChild<QTableView*>(CatalogueDialog::kTableName);
                        auto* materials = d.findChild<QListWidget*>(CatalogueDialog::kMaterialsName);
                        filter->setFocus();
                        filter->selectAll();
                        QTest::keyClicks(filter, name);
                        for (int r = 0; r < materials->count(); ++r) {
                          if (materials->item(r)->text().startsWith(material + " "))
                            materials->setCurrentRow(r);
                        }
                        table->setFocus();
                        for (int r = 0; r < Rows(table); ++r) {
                          if (Cell(table, r, CatalogueDialog::Name) == name) {
                            table->selectRow(r);
                            table->setCurrentIndex(table->model()->index(r, 0));
                          }
                        }
                        QTest::keyClick(table, Qt::Key_Return);
                      });
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", (dir_->path() + "/state").toUtf8());
    messages_ = std::make_unique<RecordedMessages>();
    dialogs_ = std::make_unique<Dialogs>();
  }
  void cleanup() {
    session_.reset();
    QTest::qWait(10);
  }

  // The dialog by itself: every shape with figures and every material, a
  // label with an access key and an accessible name for each control, the
  // filters and the sorting, Return choosing a row.
  void dialogFiltersSortsAndChoosesByKeyboard() {
    CatalogueDialog d(nullptr, {});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* filter = d.findChild<QLineEdit*>(CatalogueDialog::kFilterName);
    auto* family = d.findChild<QComboBox*>(CatalogueDialog::kFamilyName);
    auto* minAe = d.findChild<QLineEdit*>(CatalogueDialog::kMinAeName);
    auto* maxAe = d.findChild<QLineEdit*>(CatalogueDialog::kMaxAeName);
    auto* table = d.findChild<QTableView*>(CatalogueDialog::kTableName);
    auto* materials = d.findChild<QListWidget*>(CatalogueDialog::kMaterialsName);
    QVERIFY(filter && family && minAe && maxAe && table && materials);
    int usable = 0;
    for (const catalogue::Shape& s : catalogue::Shapes()) usable += s.usable ? 1 : 0;
    QCOMPARE(Rows(table), usable);
    QCOMPARE(materials->count(), static_cast<int>(catalogue::Materials().size()) + 1);
    QVERIFY(materials->item(4)->text().contains("Bsat"));
    QVERIFY(materials->item(4)->text().contains("at 100 °C"));
    for (QWidget* w : std::initializer_list<QWidget*>{filter, family, minAe, maxAe, table, materials}) {
      QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
      bool labelled = false;
      for (QLabel* l : d.findChildren<QLabel*>()) labelled |= l->buddy() == w && l->text().contains('&');
      QVERIFY2(labelled, qPrintable(w->objectName()));
    }

    // Filter box: case and spaces do not matter, aliases count.
    QTest::keyClicks(filter, "etd29");
    QCOMPARE(Rows(table), 1);
    QCOMPARE(Cell(table, 0, CatalogueDialog::Name), QString("ETD 29/16/10"));
    filter->clear();
    family->setCurrentIndex(family->findData(QString("pq")));
    QVERIFY(Rows(table) > 20);
    for (int r = 0; r < Rows(table); ++r) QCOMPARE(Cell(table, r, CatalogueDialog::Family), QString("pq"));
    QTest::keyClicks(minAe, "150");
    QTest::keyClicks(maxAe, "400");
    QVERIFY(Rows(table) > 0);
    for (int r = 0; r < Rows(table); ++r) {
      const double ae = Cell(table, r, CatalogueDialog::Ae).toDouble();
      QVERIFY2(ae >= 150 && ae <= 400, qPrintable(Cell(table, r, CatalogueDialog::Name)));
    }
    family->setCurrentIndex(0);
    minAe->clear();
    maxAe->clear();

    // A click on Ae's head sorts by the figure, not by its text.
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(table->horizontalHeader()->sectionViewportPosition(CatalogueDialog::Ae) + 5, 5));
    const Qt::SortOrder order = table->horizontalHeader()->sortIndicatorOrder();
    for (int r = 1; r < Rows(table); ++r) {
      const double a = Cell(table, r - 1, CatalogueDialog::Ae).toDouble();
      const double b = Cell(table, r, CatalogueDialog::Ae).toDouble();
      QVERIFY(order == Qt::AscendingOrder ? a <= b : a >= b);
    }

    // The keyboard: Tab from the filter through the filters to the table,
    // Down picks a row, Return chooses it; Choose is off without a row.
    auto* choose = d.findChild<QPushButton*>("catalogueChoose");
    QVERIFY(choose && !choose->isEnabled());
    filter->setFocus();
    for (QWidget* next : std::initializer_list<QWidget*>{family, minAe, maxAe, table}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(table, Qt::Key_Down);
    QVERIFY(choose->isEnabled());
    const QString picked = Cell(table, table->currentIndex().row(), CatalogueDialog::Name);
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(d.chosen().core), picked);
    QCOMPARE(d.chosen().material, std::string());
  }

  // Opened on the design's parts: their row and material selected.
  void dialogShowsTheChoiceAsItStands() {
    CatalogueDialog d(nullptr, {"ETD 29/16/10", "N87"});
    const PartChoice c = d.chosen();
    QCOMPARE(c.core, std::string("ETD 29/16/10"));
    QCOMPARE(c.material, std::string("N87"));
  }

  // Ctrl+K on pages 2 and 3 only. On page 2, choosing ETD 29/16/10 types
  // its Ae into page 2's box at once; page 3 takes the coil former's texts
  // at its first showing; the pages show what the batch walk of the core
  // gives. A second choice on page 3 types at once into both pages, and so
  // does one back on page 2 once page 3 has been shown. The parts are
  // saved, printed and shown again when the file is reopened.
  void choosingTypesTheFiguresSavesAndPrintsThem() {
    session().start();
    session().flow().created(WindowId::Main).click("FB");
    for (WindowId id : kWizardPages) {
      session().flow().move(session().flow().visible(), id);
      const bool has = session().shell().view(id)->findChild<QShortcut*>(kCatalogueShortcutName) != nullptr;
      QCOMPARE(has, id == WindowId::Transformer || id == WindowId::Winding);
    }
    // A fresh design, walked to page 2 with the Next buttons.
    session_.reset();
    session().start();
    session().flow().created(WindowId::Main).click("FB");
    session().flow().created(WindowId::Electrical).click(ElectricalPage::kNextButton);
    QCOMPARE(session().flow().visible(), WindowId::Transformer);
    QVERIFY(!session().flow().window(WindowId::Winding));

    QVERIFY(choose("ETD 29/16/10", "N87"));
    QCOMPARE(shown("ae"), QString("76.5"));
    QVERIFY(session().flow().window(WindowId::Transformer)->box(fb::FindByKey("ae")->control).typed());
    QCOMPARE(session().flow().parts(), (PartChoice{"ETD 29/16/10", "N87"}));
    QVERIFY(session().hasUnsavedChanges());
    const Design batch = RunDesign(PartChoice{"ETD 29/16/10", "N87"}, {});
    QCOMPARE(shown("npri"), QString::fromStdString(*batch.text(*fb::FindByKey("npri"))));

    session().flow().created(WindowId::Transformer).click(TransformerPage::kNextButton);
    QCOMPARE(session().flow().visible(), WindowId::Winding);
    for (const char* key : {"bobbin", "bw", "h", "mtl", "r_pri", "r_sec"}) {
      QCOMPARE(shown(key), QString::fromStdString(*batch.text(*fb::FindByKey(key))));
    }
    QCOMPARE(shown("bobbin"), QString("ETD 29/16/10"));

    // On page 3, page 3's texts at once, and page 2's box too.
    QVERIFY(choose("E 25/13/7", "3C95"));
    const catalogue::Shape& e25 = *catalogue::FindShape("E 25/13/7");
    for (const Setting& t : CoreTexts(e25)) QCOMPARE(shown(t.key->key), QString::fromStdString(t.text));
    QCOMPARE(session().flow().parts(), (PartChoice{"E 25/13/7", "3C95"}));

    // Back on page 2 once page 3 has been shown: both pages at once.
    session().flow().move(session().flow().visible(), WindowId::Transformer);
    QVERIFY(choose("RM 8/I", "N87"));
    const catalogue::Shape& rm8 = *catalogue::FindShape("RM 8/I");
    for (const Setting& t : CoreTexts(rm8)) QCOMPARE(shown(t.key->key), QString::fromStdString(t.text));
    QCOMPARE(shown("bobbin"), QString("RM 8/I"));
    // Page 2 runs as typed (page 3 keeps its own earlier texts, such as
    // its wires, so its figures are not a fresh walk's).
    const Design rmBatch = RunDesign(PartChoice{"RM 8/I", "N87"}, {});
    QCOMPARE(shown("npri"), QString::fromStdString(*rmBatch.text(*fb::FindByKey("npri"))));
    session().flow().move(session().flow().visible(), WindowId::Winding);
    QVERIFY(choose("E 25/13/7", "3C95"));
    for (const Setting& t : CoreTexts(e25)) QCOMPARE(shown(t.key->key), QString::fromStdString(t.text));

    // Saved: the file names the parts; printed: the sheet does.
    const std::string path = (dir_->path() + "/e25.corvane").toStdString();
    dialogs_->save = path;
    QWidget* page = activePage();
    QVERIFY(page);
    QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(20);
    QVERIFY(!session().hasUnsavedChanges());
    const DesignFileReading saved = OpenDesignFile(path, DesignInputs());
    QVERIFY2(saved.ok(), saved.reason.c_str());
    QCOMPARE(PartsOfFile(saved.design), (PartChoice{"E 25/13/7", "3C95"}));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(dir_->path() + "/sheet.pdf");
    QVERIFY(PrintSheet(session().flow(), printer));
    const std::string text = testing::PdfText((dir_->path() + "/sheet.pdf").toStdString());
    QVERIFY2(text.find("Core shape E 25/13/7") != std::string::npos, text.c_str());
    QVERIFY2(text.find("Core material 3C95 (Ferroxcube)") != std::string::npos, text.c_str());

    // Reopened: the same parts, and the dialog shows them.
    session_.reset();
    session().start(path);
    QCOMPARE(session().flow().parts(), (PartChoice{"E 25/13/7", "3C95"}));
    QVERIFY(!session().hasUnsavedChanges());
    session().flow().move(session().flow().visible(), WindowId::Transformer);
    PartChoice shownInDialog;
    QWidget* again = activePage();
    QVERIFY(again);
    QVERIFY(WithDialog([&] { QTest::keyClick(again, Qt::Key_K, Qt::ControlModifier); },
                       [&](CatalogueDialog& d) { shownInDialog = d.chosen(); }));
    QCOMPARE(shownInDialog, (PartChoice{"E 25/13/7", "3C95"}));
    QCOMPARE(session().flow().parts(), (PartChoice{"E 25/13/7", "3C95"}));  // cancelled: kept
    QVERIFY(messages_->texts.empty());

    // A file whose core is no longer in the catalogue is refused with its
    // reason, and the windows start a fresh design, naming no part.
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(bytes.contains("\"E 25/13/7\""));
    bytes.replace("\"E 25/13/7\"", "\"E 25/13/99\"");
    const QString gone = dir_->path() + "/gone.corvane";
    QFile out(gone);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    session_.reset();
    session().start(gone.toStdString());
    QCOMPARE(messages_->texts.size(), std::size_t{1});
    QVERIFY2(
        messages_->texts[0].find("unknown core 'E 25/13/99' (the closest: E 25/13/7") != std::string::npos,
        messages_->texts[0].c_str());
    QCOMPARE(session().flow().parts(), PartChoice{});
  }

  // Ctrl+E on page 4 through the real dialogs. A complete design on page
  // 3's bobbin text names no catalogue core: the message says so and no
  // file is asked for. Ctrl+K on page 3 chooses ETD 29/16/10 in N87, Next
  // walks to page 4 again, and Ctrl+E asks for the file in Qt's save
  // dialog, where the name is typed: the document written is the export of
  // the design on those parts. A cancelled dialog writes nothing.
  void exportAfterTheCatalogueChoiceWritesTheDocument() {
    session().start();
    session().flow().created(WindowId::Main).click("FB");
    session().flow().created(WindowId::Electrical).click(ElectricalPage::kNextButton);
    session().flow().created(WindowId::Transformer).click(TransformerPage::kNextButton);
    session().flow().created(WindowId::Winding).click(WindingPage::kNextButton);
    QCOMPARE(session().flow().visible(), WindowId::Loss);
    QWidget* page = activePage();
    QVERIFY(page);
    const std::string target = (dir_->path() + "/etd.mas.json").toStdString();
    QVERIFY(
        !WithFileDialog([&] { QTest::keyClick(page, Qt::Key_E, Qt::ControlModifier); }, [](QFileDialog&) {}));
    QCOMPARE(messages_->texts, std::vector<std::string>{
                                   "cannot export: the design names no catalogue core (key core); Ctrl+K on "
                                   "page 2 or 3 chooses the core and its material"});
    QCOMPARE(dialogs_->exportsAsked, 0);
    messages_->texts.clear();

    session().flow().move(session().flow().visible(), WindowId::Winding);
    QVERIFY(choose("ETD 29/16/10", "N87"));
    QCOMPARE(session().flow().parts(), (PartChoice{"ETD 29/16/10", "N87"}));
    session().flow().created(WindowId::Winding).click(WindingPage::kNextButton);
    QCOMPARE(session().flow().visible(), WindowId::Loss);
    page = activePage();
    QVERIFY(page);
    QString title, suggested;
    QVERIFY(WithFileDialog([&] { QTest::keyClick(page, Qt::Key_E, Qt::ControlModifier); },
                           [&](QFileDialog& d) {
                             QVERIFY(QTest::qWaitForWindowExposed(&d));
                             title = d.windowTitle();
                             auto* name = d.findChild<QLineEdit*>("fileNameEdit");
                             QVERIFY(name);
                             suggested = name->text();
                             name->selectAll();
                             QTest::keyClicks(name, QString::fromStdString(target));
                             auto* buttons = d.findChild<QDialogButtonBox*>("buttonBox");
                             QVERIFY(buttons);
                             QPushButton* save = buttons->button(QDialogButtonBox::Save);
                             QVERIFY(save && save->isEnabled());
                             QTest::mouseClick(save, Qt::LeftButton);
                           }));
    QVERIFY2(messages_->texts.empty(), messages_->texts.empty() ? "" : messages_->texts.front().c_str());
    QCOMPARE(title, QString("Export the design"));
    QCOMPARE(suggested, QString("design.mas.json"));
    QVERIFY2(dialogs_->exported == target, dialogs_->exported.c_str());
    QFile file(QString::fromStdString(target));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::string written = file.readAll().toStdString();
    file.close();
    const interchange::MasExport e = interchange::ExportMas(RunDesign(PartChoice{"ETD 29/16/10", "N87"}, {}));
    QVERIFY2(e.ok(), e.refusal.c_str());
    QCOMPARE(written, interchange::MasText(e.document));
    QVERIFY(written.find("\"shape\": \"ETD 29/16/10\"") != std::string::npos);
    QVERIFY(written.find("\"material\": \"N87\"") != std::string::npos);

    // The auxiliary's gauge typed into Ctrl+I's dialog: the next document
    // takes it, as the transformer construction sheet does (to a new file: an
    // old one would have the dialog ask whether to replace it).
    QVERIFY(file.remove());
    page = activePage();
    QVERIFY(page);
    bool typed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal->objectName() != DesignPropertiesDialog::kObjectName) return;
      poll.stop();
      auto* gauge = modal->findChild<QLineEdit*>("property_aux_awg");
      auto* buttons = modal->findChild<QDialogButtonBox*>();
      if (gauge && buttons) {
        gauge->setFocus();
        QTest::keyClicks(gauge, "32");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        typed = true;
      }
      if (modal->isVisible()) static_cast<QDialog*>(modal)->reject();
    });
    poll.start(10);
    QTest::keyClick(page, Qt::Key_I, Qt::ControlModifier);
    poll.stop();
    QTest::qWait(20);
    QVERIFY(typed);
    page = activePage();
    QVERIFY(page);
    QVERIFY(WithFileDialog([&] { QTest::keyClick(page, Qt::Key_E, Qt::ControlModifier); },
                           [&](QFileDialog& d) {
                             QVERIFY(QTest::qWaitForWindowExposed(&d));
                             auto* name = d.findChild<QLineEdit*>("fileNameEdit");
                             QVERIFY(name);
                             name->selectAll();
                             QTest::keyClicks(name, QString::fromStdString(target));
                             QTest::mouseClick(
                                 d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save),
                                 Qt::LeftButton);
                           }));
    QVERIFY(messages_->texts.empty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::string withGauge = file.readAll().toStdString();
    file.close();
    QVERIFY(withGauge.find(
                "\"name\": \"Insulated round wire AWG 32 (the transformer construction sheet's aux_awg)\"") !=
            std::string::npos);

    // Cancelled: the file is not written again.
    QVERIFY(file.remove());
    page = activePage();
    QVERIFY(page);
    QVERIFY(WithFileDialog([&] { QTest::keyClick(page, Qt::Key_E, Qt::ControlModifier); },
                           [](QFileDialog& d) {
                             QVERIFY(QTest::qWaitForWindowExposed(&d));
                             QTest::keyClick(&d, Qt::Key_Escape);
                           }));
    QVERIFY(!file.exists());
    QVERIFY(messages_->texts.empty());
    QCOMPARE(dialogs_->exportsAsked, 3);
  }
};

}  // namespace corvane::ui

QTEST_MAIN(corvane::ui::CatalogueDialogTest)
#include "catalogue_dialog_test.moc"
