/*
 * Builds the first wizard page: the window with its background picture, the schematic, and the
 * rows of labels and boxes. MakeElectricalPageView creates a PageWindow and fills it through the
 * window's ControlBuilder, taking the rows from two local tables, inputs at the left and results
 * at the right. The schematic is read from disk whenever a page is made, and a failed read leaves
 * an empty frame instead of stopping the page. Box names must match kElectrical, or AccessibleName
 * returns nothing for them and PageAsTsv leaves them out.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include "ui/widgets/views.h"

namespace corvane::ui {
namespace {

// The page's background picture: the word fsw in black on a teal field.
QImage FswPicture() {
  QImage picture(109, 23, QImage::Format_RGB888);
  picture.fill(QColor(51, 204, 204));
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  QFont font("DejaVu Sans");
  // Sized in pixels and not in points, so that the word fits the 23-pixel-high picture whatever
  // the screen's resolution.
  font.setPixelSize(16);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, "fsw");
  return picture;
}

// The picture in a regular file, or a null image. The file is opened without
// blocking and read only when it is a regular file, so that a FIFO, a device
// or any file that never answers cannot hold up the page.
QImage RegularFilePicture(const QString& path) {
  // Without O_NONBLOCK, opening a FIFO for reading would wait here for a writer, before its type
  // could be checked. O_CLOEXEC keeps the descriptor out of programs started later.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  QImage picture;
  struct stat info {};
  // Asks about the open descriptor and not the path, so the file checked is the file read even if
  // the path is replaced in between.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    QFile file;
    // DontCloseHandle leaves the descriptor to the one close below, which runs whether or not the
    // read worked; if QFile closed it too, it would be closed twice.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
      picture = QImageReader(&file).read();
  }
  ::close(fd);
  return picture;
}

}  // namespace

std::unique_ptr<TopLevelView> MakeElectricalPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step1", 12645, 7635);
  page->content()->setBackgroundPicture(FswPicture());
  ControlBuilder& c = page->controls();

  c.label("Label2", 3480, 240, 5535, 615, "1 Electrical Parameters Input")->setFont(SimSun(15.75));
  c.button("Command4", 10320, 240, 2175, 255, "Designed by Tamo");

  // The schematic beside the program, stretched to the box; a missing or
  // unreadable file, or one that is not a regular file, leaves the box empty.
  auto* image = new QLabel(page->content());
  image->setObjectName("Image1");
  // This label is made by hand, so its place goes through c.rect, which takes left, top, width and
  // height like the builder calls around it. The content widget is its parent and deletes it.
  image->setGeometry(c.rect(6840, 1080, 5415, 2535));
  image->setFrameShape(QFrame::Box);
  image->setScaledContents(true);
  image->setAccessibleName("Schematic of the flyback power stage");
  image->setAccessibleDescription(
      "The AC input through the bridge BR1 onto the bulk capacitor Cbulk; transformer T1 with its primary "
      "Np switched by the MOSFET Q1 over the sense resistor Rsen; the secondary Ns rectified by Do onto Co "
      "for the output Vo; the auxiliary winding Naux rectified by Daux onto Caux for VCC.");
  // Looked up beside the executable, so the working directory the program is started from does not
  // matter.
  const QImage schematic = RegularFilePicture(QDir(QCoreApplication::applicationDirPath()).filePath("1.bmp"));
  if (!schematic.isNull()) image->setPixmap(QPixmap::fromImage(schematic));

  c.coloured(c.label("Label3", 120, 1200, 735, 255, "INPUT"), kHeadingGreen);
  c.coloured(c.label("Label4", 120, 2640, 735, 255, "OUTPUT"), kHeadingGreen);
  c.coloured(c.label("Label5", 120, 5040, 735, 255, "OTHERS"), kHeadingGreen);
  // The rules and headings follow the input rows: 2520 lies just above the OUTPUT group at 2640,
  // and 4920 just above OTHERS at 5040. Moving a group's first row means moving its heading and
  // rule too.
  c.line(0, 2520, 5400, 2520);
  c.line(0, 4920, 5400, 4920);

  struct Row {
    const char* symbolName;
    const char* symbol;
    const char* descriptionName;
    const char* description;
    const char* box;
    int top;
  };
  const Row inputs[] = {
      {"Label1(0)", "Vac(Min)", "Label1(12)", "Min input AC voltage(V)\r\n", "Text1(0)", 1200},
      {"Label1(5)", "Vac(Max)", "Label1(13)", "Max input AC voltage(V)\r\n", "Text2(10)", 1680},
      {"Label1(4)", "f", "Label1(22)", "Min. Supply frequency (Hz)\r\n", "Text3(9)", 2160},
      {"Label1(3)", "Vo(rated)\r\n", "Label1(21)", "Rated output DC votlage(V)\r\n", "Text4(8)", 2640},
      {"Label1(2)", "Po(rated)\r\n", "Label1(20)", "Rated output power(W)\r\n", "Text5(7)", 3120},
      {"Label1(1)", "Po(surge)\r\n", "Label1(19)", "Surge output power(W)\r\n", "Text6(6)", 3600},
      {"Label1(7)", "Tsurge\r\n", "Label1(18)", "Surge power duration(sec)\r\n", "Text7(5)", 4080},
      {"Label1(6)", "Tsurgeperiod\r\n", "Label1(17)", "Sugre power period(sec)\r\n", "Text8(4)", 4560},
      {"Label1(10)", "fsw\r\n", "Label1(16)", "Norminal switching freq.(kHz)\r\n", "Text9(3)", 5040},
      {"Label1(11)", "η\r\n", "Label1(15)", "Esimated efficiency\r\n", "Text10(2)", 5520},
      {"Label1(8)", "δ\r\n", "Label1(14)", "Bridge conduction time (ms)\r\n", "Text11(1)", 6000},
      {"Label1(9)", "Cbulk\r\n", "Label1(23)", "Bulk capacitance (uF)\r\n", "Text12(11)", 6480},
  };
  for (const Row& r : inputs) {
    c.label(r.symbolName, 1080, r.top, 855, 255, r.symbol);
    c.label(r.descriptionName, 2400, r.top, 2775, 255, r.description);
    // The box receives the same caption as its symbol label, line end included, and shares the
    // row's top with both labels.
    c.box(r.box, 5520, r.top, 975, 375, r.symbol);
  }
  // These rows start at 3840 to clear the schematic, whose frame ends at 1080 + 2535 = 3615.
  const Row results[] = {
      {"Label1(28)", "Vs(max)\r\n", "Label1(29)", "Max bulk cap. Voltage (V)\r\n", "Text13(1)", 3840},
      {"Label1(24)", "Vs(min rated)\r\n", "Label1(30)", "Min bulk cap at rated load (V)\r\n", "Text14(0)",
       4320},
      {"Label1(25)", "Vs(min surge)\r\n", "Label1(33)", "Min bulk cap at surge load (V)\r\n", "Text15(0)",
       4800},
      {"Label1(26)", "Io(rated)\r\n", "Label1(32)", "Rated output current (A)\r\n", "Text16(0)", 5280},
      {"Label1(27)", "Io(surge)\r\n\r\n", "Label1(31)", "Surge output curremt (A)\r\n", "Text17(0)", 5760},
  };
  for (const Row& r : results) {
    c.label(r.symbolName, 6720, r.top, 1335, 255, r.symbol);
    c.label(r.descriptionName, 8280, r.top, 2775, 255, r.description);
    // Red text sets the results apart from the inputs, whose boxes keep the builder's colour.
    c.colouredText(c.box(r.box, 11160, r.top, 975, 375, r.symbol), Qt::red);
  }
  c.button("Command1", 10440, 6480, 1575, 495, "Calculation");
  c.button("Command3", 600, 7080, 1215, 375, "Main");
  c.label("Label6", 5640, 7200, 855, 255, "Page 1/4");
  c.button("Command2", 11040, 7080, 1335, 375, "Next");
  c.finish();
  return page;
}

}  // namespace corvane::ui
