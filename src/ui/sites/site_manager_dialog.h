#pragma once
// "접속 목록": the user's site list, categories in a tree and the sites of
// the selected category in a list, with the selected site's fields beside
// them. Every change goes into the SiteList at once; the file is written when
// the dialog is left (connect or close), and only when something changed.
// The selected category and site are remembered in the settings
// (SiteFolderIndex, SiteDataIndex) for the next opening.
//
// Keyboard: Tab reaches every button and field; in the tree and the list Del
// deletes, F2 renames, the menu key opens the context menu; Enter connects to
// the selected site, Escape closes.
#include <QDialog>

#include "store/site_list.h"
#include "store/site_record.h"
#include "ui/dialogs/folder_picker.h"

class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class QTreeView;

namespace velkaro {

struct AppSettings;
class SiteFieldsForm;
class SiteNameListModel;

class SiteManagerDialog : public QDialog {
  Q_OBJECT

 public:
  SiteManagerDialog(AppSettings& settings, QWidget* parent = nullptr,
                    FolderPicker picker = pickFolder);

  // After the dialog ended with Accepted: the site to connect to.
  const SiteRecord& chosenSite() const { return chosen_; }

  void reject() override;  // "닫기" and Escape
  void connectToSite();    // "연결", Enter, a double click on a site

  void addCategory();
  void deleteCategory();
  void addSite();
  void deleteSite();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class MenuKind { Tree, List };

  QWidget* buildCategoryColumn();
  QWidget* buildSiteColumn();
  void openFirstSelection();
  void categoryChanged();
  void siteChanged();
  void writeField(const QString& element, const QString& storedText);
  void showContextMenu(MenuKind kind, const QPoint& at);
  void renameSelected(MenuKind kind);
  void deleteSelected(MenuKind kind);
  bool confirmDelete();
  void selectRow(QListView* view, int row);
  void selectCategoryRow(int row);
  int categoryRow() const;
  int siteRow() const;
  std::u16string categoryName() const;
  std::u16string siteName() const;
  void leave(int result);

  AppSettings& settings_;
  SiteList sites_;
  SiteNameListModel* categoryModel_;
  SiteNameListModel* siteModel_;
  QTreeView* tree_;
  QListView* list_;
  SiteFieldsForm* fields_;
  QMenu* treeMenu_;
  QMenu* listMenu_;
  SiteRecord chosen_;
};

// The frame's "접속 목록": runs the dialog; on connect, the chosen site's
// values become the last-connection settings and the result is true.
bool chooseSite(AppSettings& settings, QWidget* parent);

}  // namespace velkaro
