#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <string>

#include "core/atomic_file.h"
#include "flyback/electrical_fields.h"
#include "qt/views.h"
#include "wizard/electrical_page.h"

namespace corvane::ui {
namespace {

// The page's background picture: the word fsw in black on a teal field.
QImage FswPicture() {
  QImage picture(109, 23, QImage::Format_RGB888);
  picture.fill(QColor(51, 204, 204));
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, "fsw");
  return picture;
}

// The picture in a regular file, or a null image. The file is read without
// blocking and only when it is a regular file, so that a FIFO, a device or
// any file that never answers cannot hold up the page.
QImage RegularFilePicture(const QString& path) {
  constexpr std::size_t kPictureLimit = std::size_t{64} << 20;
  const FileContents file = ReadRegularFile(QFile::encodeName(path).toStdString(), kPictureLimit);
  if (!file.ok()) return {};
  return QImage::fromData(reinterpret_cast<const uchar*>(file.bytes.data()),
                          static_cast<int>(file.bytes.size()));
}

}  // namespace

std::unique_ptr<TopLevelView> MakeElectricalPageView(PageFlow& flow, WindowModel& model) {
  auto page = std::make_unique<PageWindow>(flow, model, "Tamo-Flyback_Step1", 12645, 7635);
  page->content()->setBackgroundPicture(FswPicture());
  ControlBuilder& c = page->controls();

  const std::string title = std::string("1 ") + flyback::electrical::kPageTitle;
  c.label("Label2", 3480, 240, 5535, 615, title.c_str())->setFont(SimSun(15.75));
  c.button(ElectricalPage::kMakerButton, 10320, 240, 2175, 255, "Designed by Tamo");

  // The schematic beside the program, stretched to the box; a missing or
  // unreadable file, or one that is not a regular file, leaves the box empty.
  auto* image = new QLabel(page->content());
  image->setObjectName("Image1");
  image->setGeometry(c.rect(6840, 1080, 5415, 2535));
  image->setFrameShape(QFrame::Box);
  image->setScaledContents(true);
  image->setAccessibleName("Schematic of the flyback power stage");
  image->setAccessibleDescription(
      "The AC input through the bridge BR1 onto the bulk capacitor Cbulk; transformer T1 with its primary "
      "Np switched by the MOSFET Q1 over the sense resistor Rsen; the secondary Ns rectified by Do onto Co "
      "for the output Vo; the auxiliary winding Naux rectified by Daux onto Caux for VCC.");
  const QImage schematic = RegularFilePicture(QDir(QCoreApplication::applicationDirPath()).filePath("1.bmp"));
  if (!schematic.isNull()) image->setPixmap(QPixmap::fromImage(schematic));

  for (const flyback::Label& heading : flyback::electrical::kHeadings) c.label(heading);
  c.line(0, 2520, 5400, 2520);
  c.line(0, 4920, 5400, 4920);
  c.fields(flyback::electrical::kFields);
  c.button(ElectricalPage::kCalculateButton, 10440, 6480, 1575, 495, "Calculation");
  c.button(ElectricalPage::kMainButton, 600, 7080, 1215, 375, "Main");
  c.label("Label6", 5640, 7200, 855, 255, "Page 1/4");
  c.button(ElectricalPage::kNextButton, 11040, 7080, 1335, 375, "Next");
  c.finish();
  return page;
}

}  // namespace corvane::ui
