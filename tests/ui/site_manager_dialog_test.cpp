// The site manager against a real site list in a temporary program folder:
// opening at the remembered selection, in-place renames, adding and deleting,
// what reaches the file and when, and connecting.
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <set>

#include "modal_box_answer.h"
#include "modal_test_support.h"
#include "site_manager_support.h"
#include "ui/sites/site_manager_dialog.h"

namespace velkaro::test {
namespace {

// Turns a UTF-16 literal into a QString for comparing Korean names and messages.
QString q(const char16_t* text) {
  return QString::fromUtf16(text);
}

// folder_ supplies the settings and the site list on disk. Each test seeds it, sets the remembered
// indexes, then opens the dialog; reload reads the file back to show what was written and when.
class SiteManagerDialogTest : public ::testing::Test {
 protected:
  // The lambda is the folder picker the dialog calls: it records its starting folder and returns
  // pickerAnswer_. The views are looked up once the window is active, so tests can drive them
  // directly.
  void open() {
    dialog_ = std::make_unique<SiteManagerDialog>(folder_.settings, nullptr,
                                                  [this](QWidget*, const QString& start) {
                                                    pickerStart_ = start;
                                                    return pickerAnswer_;
                                                  });
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    tree_ = child<QTreeView>(*dialog_, "categoryTree");
    list_ = child<QListView>(*dialog_, "siteList");
  }
  QLineEdit* edit(const char* name) { return child<QLineEdit>(*dialog_, name); }
  QCheckBox* box(const char* name) { return child<QCheckBox>(*dialog_, name); }
  void click(const char* name) {
    QTest::mouseClick(child<QPushButton>(*dialog_, name), Qt::LeftButton);
  }
  // Focus comes first, then the current index with ClearAndSelect, as a click would do; the change
  // of current row is what fills the detail fields.
  void selectRow(QAbstractItemView* view, int row) {
    view->setFocus();
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
  }

  SiteFolder folder_;
  std::unique_ptr<SiteManagerDialog> dialog_;
  QTreeView* tree_ = nullptr;
  QListView* list_ = nullptr;
  QString pickerStart_;
  QString pickerAnswer_;
};

// The seeded list holds categories 개인 and 회사, and 회사 holds 개발 서버 and 백업. Indexes 1 and 1 open on
// 회사 and 백업 with focus on the site list. Closing without changes rewrites no list and makes no
// backup, but the ini records the selection at close, which is row 0.
TEST_F(SiteManagerDialogTest, OpensAtTheRememberedSiteAndCloseWithoutChangesWritesNoSiteList) {
  folder_.seed();
  const std::string before = folder_.listBytes();
  folder_.settings.siteFolderIndex = 1;
  folder_.settings.siteDataIndex = 1;
  open();
  EXPECT_EQ(dialog_->windowTitle(), q(u"접속 목록"));
  ASSERT_EQ(tree_->model()->rowCount(), 2);
  EXPECT_EQ(rowText(tree_, 0), q(u"개인"));
  EXPECT_EQ(rowText(tree_, 1), q(u"회사"));
  EXPECT_EQ(currentRow(tree_), 1);
  ASSERT_EQ(list_->model()->rowCount(), 2);
  EXPECT_EQ(rowText(list_, 0), q(u"개발 서버"));
  EXPECT_EQ(currentRow(list_), 1);
  EXPECT_EQ(edit("addressEdit")->text(), QStringLiteral("backup.example.com"));
  EXPECT_TRUE(edit("addressEdit")->isEnabled());
  EXPECT_EQ(dialog_->focusWidget(), list_);

  selectRow(list_, 0);
  EXPECT_EQ(edit("addressEdit")->text(), QStringLiteral("dev.example.com"));
  EXPECT_EQ(edit("userIdEdit")->text(), QStringLiteral("kim"));
  // A click below the last row deselects: the fields are cleared and off.
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, {},
                    QPoint(10, list_->viewport()->height() - 5));
  // The click five pixels above the viewport's bottom lands below both rows.
  EXPECT_EQ(currentRow(list_), -1);
  EXPECT_FALSE(edit("addressEdit")->isEnabled());
  EXPECT_TRUE(edit("addressEdit")->text().isEmpty());
  selectRow(list_, 0);
  EXPECT_EQ(edit("passwordEdit")->text(), q(u"비밀1"));
  EXPECT_EQ(edit("portEdit")->text(), QStringLiteral("2121"));
  EXPECT_EQ(edit("remotePathEdit")->text(), QStringLiteral("/srv/www"));
  EXPECT_TRUE(box("noCacheBox")->isChecked());
  EXPECT_TRUE(box("passiveBox")->isChecked());
  EXPECT_FALSE(box("utf8Box")->isChecked());

  QTest::keyClick(list_, Qt::Key_Escape);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_EQ(folder_.listBytes(), before);
  EXPECT_FALSE(std::filesystem::exists(folder_.dir / "serverlist.bak"));
  const std::string ini = folder_.iniText();
  EXPECT_NE(ini.find("SiteFolderIndex=1"), std::string::npos) << ini;
  EXPECT_NE(ini.find("SiteDataIndex=0"), std::string::npos) << ini;
}

// Index 7 is past the two categories, so nothing loads. The disabled fields still show the
// defaults, port 21 and passive on, and closing stores -1 as the folder index.
TEST_F(SiteManagerDialogTest, AFolderIndexPastTheEndSelectsNothingAndLeavesTheFieldsOff) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 7;
  open();
  EXPECT_EQ(currentRow(tree_), -1);
  EXPECT_EQ(list_->model()->rowCount(), 0);
  for (const char* name : {"addressEdit", "userIdEdit", "passwordEdit", "portEdit",
                           "remotePathEdit", "localPathEdit"}) {
    EXPECT_FALSE(edit(name)->isEnabled()) << name;
  }
  EXPECT_EQ(edit("portEdit")->text(), QStringLiteral("21"));
  EXPECT_TRUE(box("passiveBox")->isChecked());
  EXPECT_FALSE(box("anonymousBox")->isEnabled());
  click("addSiteButton");  // no category: nothing to add to
  EXPECT_EQ(list_->model()->rowCount(), 0);
  click("connectButton");  // no site: stays open
  EXPECT_TRUE(dialog_->isVisible());
  click("closeButton");
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_NE(folder_.iniText().find("SiteFolderIndex=-1"), std::string::npos);
}

// Every detail field and checkbox of 개발 서버 is changed. The file is read while the dialog is open
// to show that nothing is written yet, then read again after Close to show every edit.
TEST_F(SiteManagerDialogTest, EveryFieldEditReachesTheFileWhenTheDialogCloses) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 1;
  open();
  selectRow(list_, 0);
  edit("addressEdit")->selectAll();
  QTest::keyClicks(edit("addressEdit"), QStringLiteral("ftp.example.org"));
  edit("userIdEdit")->setText(QStringLiteral("lee"));
  edit("passwordEdit")->clear();
  edit("passwordEdit")->insert(q(u"새암호"));
  edit("portEdit")->selectAll();
  QTest::keyClicks(edit("portEdit"), QStringLiteral("990"));
  edit("remotePathEdit")->setText(q(u"/자료"));
  // The picker starts at the download folder from the settings.
  pickerAnswer_ = q(u"/home/kim/받은 파일");
  click("localPathButton");
  EXPECT_EQ(pickerStart_, QString::fromStdU16String(folder_.settings.download));
  EXPECT_EQ(edit("localPathEdit")->text(), pickerAnswer_);
  for (const char* name : {"anonymousBox", "relativeBox", "noCacheBox", "passiveBox", "utf8Box"}) {
    QTest::mouseClick(box(name), Qt::LeftButton);
  }
  EXPECT_FALSE(folder_.reload().ReadSite(u"회사", u"개발 서버")->address == u"ftp.example.org")
      << "nothing is written while the dialog is open";
  click("closeButton");

  const auto site = folder_.reload().ReadSite(u"회사", u"개발 서버");
  ASSERT_TRUE(site);
  EXPECT_EQ(site->address, u"ftp.example.org");
  EXPECT_EQ(site->userId, u"lee");
  EXPECT_EQ(site->password, u"새암호");
  EXPECT_EQ(site->port, 990);
  EXPECT_EQ(site->remotePath, u"/자료");
  EXPECT_EQ(site->localPath, u"/home/kim/받은 파일");
  EXPECT_TRUE(site->anonymous);
  EXPECT_TRUE(site->relativePaths);
  EXPECT_FALSE(site->noCache);
  EXPECT_FALSE(site->passive);
  EXPECT_TRUE(site->utf8);
  // The other site keeps its values, and writing over an existing list leaves serverlist.bak
  // beside it.
  EXPECT_EQ(folder_.reload().ReadSite(u"회사", u"백업")->address, u"backup.example.com");
  EXPECT_TRUE(std::filesystem::exists(folder_.dir / "serverlist.bak"));
}

// F2 renames 백업 in place to 가 백업. The view sorts it to row 0 while the file keeps the sites in
// their stored order, and the ini index follows the new row.
TEST_F(SiteManagerDialogTest, ASiteRenamedInPlaceIsSavedAndKeepsItsFields) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 1;
  folder_.settings.siteDataIndex = 1;  // 백업
  open();
  list_->setFocus();
  QTest::keyClick(list_, Qt::Key_F2);
  typeIntoEditor(list_, q(u"가 백업"));
  EXPECT_EQ(rowText(list_, 0), q(u"가 백업")) << "rows are sorted again";
  EXPECT_EQ(currentRow(list_), 0) << "the renamed site stays selected";
  // Later edits go to the site under its new name.
  edit("userIdEdit")->setText(QStringLiteral("backup"));
  QTest::keyClick(list_, Qt::Key_Escape);

  SiteList saved = folder_.reload();
  EXPECT_EQ(saved.ListSites(u"회사"), (std::vector<std::u16string>{u"개발 서버", u"가 백업"}));
  const auto site = saved.ReadSite(u"회사", u"가 백업");
  ASSERT_TRUE(site);
  EXPECT_EQ(site->address, u"backup.example.com");
  EXPECT_EQ(site->userId, u"backup");
  EXPECT_NE(folder_.iniText().find("SiteDataIndex=0"), std::string::npos);
}

// A duplicate site name, a duplicate category name and a name of two spaces are each refused with
// their own message in a box named renameRefused. The rows keep their old names, and the reject
// that follows changes no byte of the list.
TEST_F(SiteManagerDialogTest, RenamesToATakenOrEmptyNameAreRefused) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 1;
  folder_.settings.siteDataIndex = 1;
  open();
  struct Case {
    QAbstractItemView* view;
    QString name;
    const char16_t* message;
  };
  for (const Case& c : {Case{list_, q(u"개발 서버"), u"같은 이름의 사이트가 이미 있습니다."},
                        Case{tree_, q(u"개인"), u"같은 이름의 분류 폴더가 이미 있습니다."},
                        Case{list_, QStringLiteral("  "), u"이름을 입력하십시오."}}) {
    BoxAnswer refusal(QStringLiteral("renameRefused"), pressingBoxButton(QMessageBox::Ok));
    c.view->setFocus();
    QTest::keyClick(c.view, Qt::Key_F2);
    typeIntoEditor(c.view, c.name);
    ASSERT_TRUE(refusal.wait());
    EXPECT_EQ(refusal.text(), q(c.message));
  }
  EXPECT_EQ(rowText(list_, 1), q(u"백업"));
  EXPECT_EQ(rowText(tree_, 1), q(u"회사"));
  const std::string before = folder_.listBytes();
  dialog_->reject();
  EXPECT_EQ(folder_.listBytes(), before);
}

// The cache file is named after 개발 서버's address and user, and deleting 회사 must remove it. The
// first question is cancelled to show that nothing is removed without OK.
TEST_F(SiteManagerDialogTest, DeletingTheSelectedCategoryAsksThenRemovesItWithItsCacheFiles) {
  folder_.seed();
  writeFileBytes(folder_.dir / "cache" / "dev.example.com_kim.xml", "<CACHE/>");
  folder_.settings.siteFolderIndex = 1;
  open();
  tree_->setFocus();

  BoxAnswer no(QStringLiteral("deleteQuestion"), pressingBoxButton(QMessageBox::Cancel));
  QTest::keyClick(tree_, Qt::Key_Delete);
  ASSERT_TRUE(no.answered());
  EXPECT_EQ(tree_->model()->rowCount(), 2);

  BoxAnswer yes(QStringLiteral("deleteQuestion"), pressingBoxButton(QMessageBox::Ok));
  QTest::keyClick(tree_, Qt::Key_Delete);
  ASSERT_TRUE(yes.answered());
  EXPECT_EQ(yes.text(), q(u"선택한 항목을 삭제하겠습니까?"));
  ASSERT_EQ(tree_->model()->rowCount(), 1);
  EXPECT_EQ(currentRow(tree_), 0) << "the neighbour becomes the selected category";
  // The remaining category 개인 holds one site, NAS, and the detail fields stay off.
  ASSERT_EQ(list_->model()->rowCount(), 1);
  EXPECT_EQ(rowText(list_, 0), QStringLiteral("NAS"));
  EXPECT_FALSE(edit("addressEdit")->isEnabled());
  EXPECT_EQ(dialog_->focusWidget(), tree_);
  EXPECT_FALSE(std::filesystem::exists(folder_.dir / "cache" / "dev.example.com_kim.xml"));

  // The last category: nothing stays selected.
  BoxAnswer last(QStringLiteral("deleteQuestion"), pressingBoxButton(QMessageBox::Ok));
  click("deleteCategoryButton");
  ASSERT_TRUE(last.answered());
  EXPECT_EQ(tree_->model()->rowCount(), 0);
  EXPECT_EQ(list_->model()->rowCount(), 0);
  click("closeButton");
  EXPECT_TRUE(folder_.reload().ListCategories().empty());
  EXPECT_NE(folder_.iniText().find("SiteFolderIndex=-1"), std::string::npos);
}

// With no list on disk, new categories get numbered names that stay when editing is cancelled, and
// a new site gets FTP site 1 the same way. A new site starts with port 21 and with no-cache and
// passive on. The file's site order differs from the sorted view.
TEST_F(SiteManagerDialogTest, AddingCategoriesAndSitesGivesNumberedNamesAndEditsThem) {
  open();  // no site list yet
  click("addCategoryButton");
  typeIntoEditor(tree_, QString(), Qt::Key_Escape);  // editing cancelled: the name stays
  click("addCategoryButton");
  typeIntoEditor(tree_, QString(), Qt::Key_Escape);
  EXPECT_EQ(rowText(tree_, 0), QStringLiteral("Folder1"));
  EXPECT_EQ(rowText(tree_, 1), QStringLiteral("Folder2"));
  EXPECT_EQ(currentRow(tree_), 1);

  // A freed number is not handed out twice.
  selectRow(tree_, 0);
  BoxAnswer yes(QStringLiteral("deleteQuestion"), pressingBoxButton(QMessageBox::Ok));
  click("deleteCategoryButton");
  ASSERT_TRUE(yes.answered());
  click("addCategoryButton");
  typeIntoEditor(tree_, q(u"집"));
  ASSERT_EQ(tree_->model()->rowCount(), 2);
  EXPECT_EQ(rowText(tree_, 0), QStringLiteral("Folder2"));
  EXPECT_EQ(rowText(tree_, 1), q(u"집"));
  EXPECT_EQ(currentRow(tree_), 1);

  click("addSiteButton");
  EXPECT_TRUE(editing(list_));
  typeIntoEditor(list_, QString(), Qt::Key_Escape);
  click("addSiteButton");
  typeIntoEditor(list_, q(u"웹 서버"));
  EXPECT_EQ(rowText(list_, 0), QStringLiteral("FTP site 1"));
  EXPECT_EQ(rowText(list_, 1), q(u"웹 서버"));
  EXPECT_EQ(currentRow(list_), 1);
  EXPECT_TRUE(edit("addressEdit")->isEnabled());
  EXPECT_EQ(edit("portEdit")->text(), QStringLiteral("21"));
  EXPECT_TRUE(box("noCacheBox")->isChecked());
  EXPECT_TRUE(box("passiveBox")->isChecked());
  click("closeButton");

  SiteList saved = folder_.reload();
  EXPECT_EQ(saved.ListCategories(), (std::vector<std::u16string>{u"Folder2", u"집"}));
  EXPECT_EQ(saved.ListSites(u"집"), (std::vector<std::u16string>{u"웹 서버", u"FTP site 1"}));
  // No list existed before opening, and no serverlist.bak appears.
  EXPECT_FALSE(std::filesystem::exists(folder_.dir / "serverlist.bak"));
}

// Deleting the last row of 회사 selects the row now last, 개발 서버, and fills its fields. Deleting the
// only row empties and disables the fields and keeps focus on the list. Both deletes reach the
// file even though the dialog is then rejected.
TEST_F(SiteManagerDialogTest, DeletingSitesSelectsTheRowNowThereAndTheOnlyRowClearsTheFields) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 1;
  folder_.settings.siteDataIndex = 1;
  open();
  list_->setFocus();
  BoxAnswer first(QStringLiteral("deleteQuestion"), pressingBoxButton(QMessageBox::Ok));
  QTest::keyClick(list_, Qt::Key_Delete);  // the last row
  ASSERT_TRUE(first.answered());
  ASSERT_EQ(list_->model()->rowCount(), 1);
  EXPECT_EQ(currentRow(list_), 0);
  EXPECT_EQ(edit("addressEdit")->text(), QStringLiteral("dev.example.com"));
  EXPECT_TRUE(edit("addressEdit")->isEnabled());

  BoxAnswer only(QStringLiteral("deleteQuestion"), pressingBoxButton(QMessageBox::Ok));
  click("deleteSiteButton");
  ASSERT_TRUE(only.answered());
  EXPECT_EQ(list_->model()->rowCount(), 0);
  EXPECT_TRUE(edit("addressEdit")->text().isEmpty());
  EXPECT_FALSE(edit("addressEdit")->isEnabled());
  EXPECT_EQ(dialog_->focusWidget(), list_);
  dialog_->reject();
  EXPECT_TRUE(folder_.reload().ListSites(u"회사").empty());
  EXPECT_EQ(folder_.reload().ListSites(u"개인").size(), 1u);
}

// Both menus have three actions, and the delete entry carries its shortcut after a tab. Actions
// triggered directly start editing in their own view, whatever view last had the focus.
TEST_F(SiteManagerDialogTest, ContextMenusActOnTheViewTheyWereOpenedOn) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 1;
  open();
  auto* treeMenu = child<QMenu>(*dialog_, "folderMenu");
  auto* listMenu = child<QMenu>(*dialog_, "listMenu");
  ASSERT_EQ(treeMenu->actions().size(), 3);
  ASSERT_EQ(listMenu->actions().size(), 3);
  EXPECT_EQ(treeMenu->actions()[0]->text(), q(u"폴더 추가"));
  EXPECT_TRUE(treeMenu->actions()[1]->text().startsWith(q(u"폴더 삭제\t")));
  EXPECT_EQ(listMenu->actions()[0]->text(), q(u"사이트 추가"));
  EXPECT_EQ(listMenu->actions()[2]->text(), q(u"이름 바꾸기..."));

  // The menu key opens the menu of the view with the focus.
  list_->setFocus();
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            list_->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(list_, &menuKey);
  EXPECT_TRUE(listMenu->isVisible());
  listMenu->hide();

  selectRow(list_, 0);
  listMenu->actions()[2]->trigger();
  EXPECT_TRUE(editing(list_));
  typeIntoEditor(list_, q(u"운영 서버"));
  treeMenu->actions()[0]->trigger();
  EXPECT_TRUE(editing(tree_));
  typeIntoEditor(tree_, q(u"고객"));
  EXPECT_EQ(rowText(tree_, 0), q(u"개인"));
  EXPECT_EQ(rowText(tree_, 1), q(u"고객"));
  dialog_->reject();
  SiteList saved = folder_.reload();
  // The file keeps its stored order, with the new category last and the renamed site in the old
  // one's place, while the views sort.
  EXPECT_EQ(saved.ListCategories(), (std::vector<std::u16string>{u"회사", u"개인", u"고객"}));
  EXPECT_EQ(saved.ListSites(u"회사"), (std::vector<std::u16string>{u"운영 서버", u"백업"}));
}

// Space on showPasswordBox unmasks the field; moving to another site masks it again and unticks
// the box.
TEST_F(SiteManagerDialogTest, ThePasswordIsMaskedUntilShownAndMaskedAgainForTheNextSite) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 1;
  open();
  selectRow(list_, 0);
  QLineEdit* password = edit("passwordEdit");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  QTest::keyClick(box("showPasswordBox"), Qt::Key_Space);
  EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(password->displayText(), q(u"비밀1"));
  selectRow(list_, 1);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(box("showPasswordBox")->isChecked());
  dialog_->reject();
}

// Ports 70000 and 0 are out of range, and an empty port has its own message. Each time the dialog
// stays open with focus back on the port field. The loop leaves the field empty, so the Escape
// that follows is refused too.
TEST_F(SiteManagerDialogTest, APortOutsideOneTo65535IsRefusedOnConnectAndTheDialogStaysOpen) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 1;
  open();
  selectRow(list_, 0);
  struct Case {
    const char* text;
    const char16_t* message;
  };
  for (const Case& c :
       {Case{"70000", u"1에서 65535 사이의 정수를 입력하십시오."},
        Case{"0", u"1에서 65535 사이의 정수를 입력하십시오."}, Case{"", u"정수를 입력하십시오."}}) {
    edit("portEdit")->setText(QString::fromLatin1(c.text));
    BoxAnswer refusal(QStringLiteral("fieldProblemBox"), pressingBoxButton(QMessageBox::Ok));
    click("connectButton");
    ASSERT_TRUE(refusal.answered()) << c.text;
    EXPECT_EQ(refusal.text(), q(c.message));
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(dialog_->focusWidget(), edit("portEdit"));
  }
  // Closing with a port being typed says so too, rather than drop it.
  BoxAnswer onClose(QStringLiteral("fieldProblemBox"), pressingBoxButton(QMessageBox::Ok));
  QTest::keyClick(edit("portEdit"), Qt::Key_Escape);
  ASSERT_TRUE(onClose.answered());
  EXPECT_TRUE(dialog_->isVisible());
  // The file still holds the seeded 2121.
  EXPECT_EQ(folder_.reload().ReadSite(u"회사", u"개발 서버")->port, 2121)
      << "a refused port is never stored";
  // A valid port connects: the dialog is accepted, and the new port is both in chosenSite and
  // saved.
  edit("portEdit")->setText(QStringLiteral("2222"));
  click("connectButton");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(dialog_->chosenSite().port, 2222);
  EXPECT_EQ(folder_.reload().ReadSite(u"회사", u"개발 서버")->port, 2222);
}

// chooseSite runs the dialog modally with 개발 서버 remembered. Return on the focused list connects
// and copies the site's values into the last-used fields of the settings. A second run closed
// without choosing returns false and leaves lastServer empty.
TEST_F(SiteManagerDialogTest, EnterOnASiteConnectsAndPutsItsValuesInTheSettings) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 1;
  folder_.settings.siteDataIndex = 0;
  const bool chosen = answerModal(
      [](QDialog& dialog) {
        auto* list = child<QListView>(dialog, "siteList");
        ASSERT_TRUE(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Return);
      },
      [&] { return chooseSite(folder_.settings, nullptr); });
  ASSERT_TRUE(chosen);
  const AppSettings& s = folder_.settings;
  EXPECT_EQ(s.lastServer, u"dev.example.com");
  EXPECT_EQ(s.lastUser, u"kim");
  EXPECT_EQ(s.lastPassword, u"비밀1");
  EXPECT_EQ(s.lastPort, 2121);
  EXPECT_EQ(s.lastRemote, u"/srv/www");
  EXPECT_EQ(s.lastLocal, u"");
  EXPECT_FALSE(s.lastLogin);
  EXPECT_FALSE(s.relative);
  EXPECT_TRUE(s.pasv);
  EXPECT_TRUE(s.noCache);
  EXPECT_FALSE(s.useUtf8);

  folder_.settings.lastServer.clear();
  const bool closed =
      answerModal(closingBox(), [&] { return chooseSite(folder_.settings, nullptr); });
  EXPECT_FALSE(closed);
  EXPECT_TRUE(folder_.settings.lastServer.empty());
}

// Forty Tab presses, each recording the name of the focus owner, must reach every control in the
// list below.
TEST_F(SiteManagerDialogTest, TabReachesEveryControl) {
  folder_.seed();
  folder_.settings.siteFolderIndex = 1;
  open();
  std::set<QString> reached;
  for (int i = 0; i < 40; ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    reached.insert(focus->objectName());
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  for (const char* name : {"categoryTree",    "addCategoryButton", "deleteCategoryButton",
                           "siteList",        "addSiteButton",     "deleteSiteButton",
                           "addressEdit",     "userIdEdit",        "passwordEdit",
                           "showPasswordBox", "portEdit",          "remotePathEdit",
                           "localPathEdit",   "localPathButton",   "anonymousBox",
                           "relativeBox",     "noCacheBox",        "passiveBox",
                           "utf8Box",         "connectButton",     "closeButton"}) {
    EXPECT_TRUE(reached.count(QString::fromLatin1(name))) << name;
  }
  dialog_->reject();
}

}  // namespace
}  // namespace velkaro::test
