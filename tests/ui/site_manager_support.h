#pragma once
// A program folder with a small site list for the site manager's tests.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "fixtures/temp_dir.h"
#include "store/app_settings.h"
#include "store/site_list.h"
#include "store/stored_password.h"

namespace velkaro::test {

// Categories in display order: "개인" (NAS), "회사" (개발 서버, 백업).
struct SiteFolder {
  TempDir dir;
  AppSettings settings;

  SiteFolder() {
    settings.programFolder = dir.str();
    settings.download = (dir / "Down").u16string();
    std::filesystem::create_directories(dir / "cache");
  }

  void seed() {
    SiteList list(dir.str());
    list.AddCategory(u"회사");
    list.AddSite(u"회사", u"백업");
    list.AddSite(u"회사", u"개발 서버");
    write(list, u"회사", u"개발 서버", u"ADDRESS", u"dev.example.com");
    write(list, u"회사", u"개발 서버", u"ID", u"kim");
    write(list, u"회사", u"개발 서버", u"PASSWORD", encodeStoredPassword(u"비밀1"));
    write(list, u"회사", u"개발 서버", u"PORT", u"2121");
    write(list, u"회사", u"개발 서버", u"REMOTEPATH", u"/srv/www");
    write(list, u"회사", u"백업", u"ADDRESS", u"backup.example.com");
    list.AddCategory(u"개인");
    list.AddSite(u"개인", u"NAS");
    write(list, u"개인", u"NAS", u"ADDRESS", u"nas.local");
    ASSERT_TRUE(list.SaveSites());
    std::filesystem::remove(dir / "serverlist.bak");
  }

  static void write(SiteList& list, std::u16string_view c, std::u16string_view s,
                    std::u16string_view e, std::u16string_view t) {
    ASSERT_TRUE(list.WriteSiteField(c, s, e, t));
  }

  // The list as it is in the file now.
  SiteList reload() const {
    SiteList list(dir.str());
    list.LoadSites();
    return list;
  }
  std::string iniText() const { return readFileBytes(dir / "Velkaro.ini"); }
  std::string listBytes() const { return readFileBytes(dir / "serverlist.xml"); }
};

template <class T>
T* child(QWidget& parent, const char* name) {
  auto* found = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

inline QString rowText(QAbstractItemView* view, int row) {
  return view->model()->index(row, 0).data().toString();
}

inline int currentRow(QAbstractItemView* view) {
  const QModelIndex current = view->selectionModel()->currentIndex();
  return current.isValid() && view->selectionModel()->isSelected(current) ? current.row() : -1;
}

// The view's open in-place editor, if any.
inline QLineEdit* openEditor(QAbstractItemView* view) {
  for (auto* editor : view->viewport()->findChildren<QLineEdit*>()) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

inline bool editing(QAbstractItemView* view) {
  return openEditor(view) != nullptr;
}

// Types a new label into the in-place editor the view has open.
inline void typeIntoEditor(QAbstractItemView* view, const QString& text,
                           Qt::Key finish = Qt::Key_Return) {
  QLineEdit* editor = openEditor(view);
  ASSERT_NE(editor, nullptr) << "no in-place editor is open";
  editor->selectAll();
  editor->insert(text);  // as typed; key clicks cannot carry Hangul
  QTest::keyClick(editor, finish);
  QApplication::processEvents();
}

}  // namespace velkaro::test
