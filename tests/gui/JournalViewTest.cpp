// The Production journal view over a journal of a few stations' records: newest first,
// the filters narrow the table, a record shows whole, the export names its file. With KT90_SCREENSHOT_DIR set, the view is written there
// (docs/journal-en.png and -zh.png come from this).
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/journal/JournalStore.h"
#include "core/journal/JournalTime.h"
#include "gui/JournalView.h"
#include "gui/support/GuiWorld.h"

using namespace kt90;
using namespace kt90::gui;

namespace {

void fillJournal(const std::string& path) {
  const auto journal = openJournalStore(path, JournalAccess::Append).store;
  const auto now = std::chrono::system_clock::now();
  const char* ports[] = {"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyACM2"};
  for (int i = 0; i < 12; ++i) {
    JournalRecord r;
    r.time = journalTime(now - std::chrono::minutes(5 * (12 - i)));
    r.durationMs = 780 + 13 * i;
    r.host = "line1-station";
    r.operation = i == 11 ? "stats" : "download";
    r.port = ports[i % 3];
    r.passed = i != 4 && i != 9;
    if (!r.passed) r.resultCode = 1;
    r.log = {"Read firmware version: KT90DB V5.2", r.passed ? "Passed" : "Err.1, no chip in the socket"};
    r.programmerUid = "4B54393000052024000000" + std::string(i % 3 == 0 ? "01" : i % 3 == 1 ? "02" : "03");
    r.firmwareVersion = "KT90DB V5.2";
    if (r.operation == "download") {
      r.model = "VK1620";
      r.fileChecksum = 0x0BF2;
      r.file = "/srv/line1/blink_vk1620.vk";
      if (r.passed) r.rollingCode = QStringLiteral("%1").arg(0x1234 + i, 8, 16, QChar('0')).toUpper().toStdString();
      r.serialFirst = 0x1234 + 10 * i;
      r.serialLast = 0x1234 + 10 * i + 9;
    }
    QVERIFY(journal->append(r).stored());
  }
}

}  // namespace

class JournalViewTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { test::prepareApplication(); }

  void newestFirstAndFiltered() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("journal.sqlite").toStdString();
    fillJournal(path);
    for (LanguageId language : {kEnglish, kChinese}) {
      JournalView view(path, language);
      auto* table = view.findChild<QTableWidget*>();
      auto combos = view.findChildren<QComboBox*>();
      QCOMPARE(table->rowCount(), 12);
      QCOMPARE(table->item(0, 2)->text(), QString("stats"));
      QVERIFY(table->item(0, 1)->text() > table->item(11, 1)->text());
      combos[0]->setCurrentIndex(2);  // failed
      QCOMPARE(table->rowCount(), 2);
      combos[1]->setCurrentText("/dev/ttyACM1");
      QCOMPARE(table->rowCount(), 1);
      combos[0]->setCurrentIndex(0);
      QCOMPARE(table->rowCount(), 4);
      combos[1]->setCurrentText("");
      combos[0]->setCurrentIndex(2);  // the failed downloads: reason, checksum, serials, file
      const auto cell = [&](int column) { return table->item(0, column)->text(); };
      QCOMPARE(cell(10), QString("Err.1, no chip in the socket"));
      QCOMPARE(cell(6), QString("0x0BF2"));
      QCOMPARE(cell(8), QString::number(0x1234 + 90));
      QCOMPARE(cell(9), QString::number(0x1234 + 99));
      QCOMPARE(cell(13), QString("/srv/line1/blink_vk1620.vk"));
      QVERIFY(view.recordText(0).contains("Read firmware version: KT90DB V5.2\nErr.1"));
      combos[0]->setCurrentIndex(0);
      const QString saved = view.exportTo(dir.filePath("records"));
      QCOMPARE(saved, QFileInfo(dir.filePath("records.csv")).absoluteFilePath());
      QVERIFY(view.findChild<QLabel*>("journalStatus")->text().contains(saved));
      QCOMPARE(view.exportTo(dir.filePath("records.txt")), QFileInfo(dir.filePath("records.txt")).absoluteFilePath());
      view.refresh();

      view.show();
      QTest::qWait(50);
      const QPixmap picture = view.grab();
      QVERIFY(!picture.isNull());
      const QString shots = qEnvironmentVariable("KT90_SCREENSHOT_DIR");
      if (!shots.isEmpty()) {
        QVERIFY(picture.save(QDir(shots).filePath(language == kEnglish ? "journal-en.png" : "journal-zh.png")));
      }
    }
  }

  // A server's password is never shown: not when the records come, not when it is away.
  void aServerIsNamedWithoutItsPassword() {
    std::vector<std::string> servers = {"postgresql://kt90:secret-pw@127.0.0.1:1/kt90"};
    if (const QString up = qEnvironmentVariable("KT90_TEST_POSTGRES"); !up.isEmpty()) servers.push_back(up.toStdString());
    for (const std::string& uri : servers) {
      const std::string password = uri.substr(uri.find(':', 13) + 1, uri.find('@') - uri.find(':', 13) - 1);
      JournalView view(uri, kEnglish);
      const QString status = view.findChild<QLabel*>("journalStatus")->text();
      QVERIFY2(!status.isEmpty() && !status.contains(QString::fromStdString(password)), qPrintable(status));
    }
  }
};

QTEST_MAIN(JournalViewTest)
#include "JournalViewTest.moc"
