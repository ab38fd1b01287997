/*
 * Runs the site manager window: a category tree, a site list and a SiteFieldsForm, all working on
 * one SiteList. Two SiteNameListModel instances read names from that SiteList through fetch and
 * rename callbacks set in openFirstSelection. Picking a category reloads the site model, picking a
 * site loads its record into the form, and each fieldEdited from the form is written straight back
 * into the SiteList under the current category and site. Add and delete go through both the
 * SiteList and a model, so views change row by row without a full reload. Both ways out,
 * connectToSite and reject, save the list if it is dirty and store the selected rows in the
 * settings before the dialog closes.
 */
#include "ui/sites/site_manager_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "res/strings_sites.h"
#include "store/app_settings.h"
#include "store/app_settings_store.h"
#include "ui/dialogs/run_modal.h"
#include "ui/qt_text.h"
#include "ui/sites/chosen_site.h"
#include "ui/sites/site_fields_form.h"
#include "ui/sites/site_name_list_model.h"

namespace velkaro {
namespace {

// With autoDefault off, Enter always reaches the default Connect button, whichever button has
// focus.
QPushButton* button(QWidget* parent, std::u16string_view text, const char* name) {
  auto* b = new QPushButton(toQString(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

QIcon categoryIcon() {
  // Uses the theme's folder icon; when the theme also has an open-folder icon, its 16 by 16 pixmap
  // is shown for a selected row.
  QIcon icon = QIcon::fromTheme(QStringLiteral("folder"));
  const QIcon open = QIcon::fromTheme(QStringLiteral("folder-open"));
  if (!open.isNull()) icon.addPixmap(open.pixmap(16, 16), QIcon::Selected);
  return icon;
}

}  // namespace

SiteManagerDialog::SiteManagerDialog(AppSettings& settings, QWidget* parent, FolderPicker picker)
    : QDialog(parent), settings_(settings), sites_(settings.programFolder) {
  setObjectName(QStringLiteral("siteManager"));
  setWindowTitle(toQString(str::kSiteManagerTitle));
  categoryModel_ = new SiteNameListModel(categoryIcon(), toQString(str::kNameTakenCategory), this);
  siteModel_ = new SiteNameListModel(QIcon::fromTheme(QStringLiteral("network-server")),
                                     toQString(str::kNameTakenSite), this);
  // The folder picker starts at the settings' download folder when the shown site has no local
  // path.
  fields_ = new SiteFieldsForm(std::move(picker), toQString(settings.download), this);

  auto* columns = new QHBoxLayout;
  columns->addWidget(buildCategoryColumn(), 3);
  columns->addWidget(buildSiteColumn(), 3);
  columns->addWidget(fields_, 5);
  auto* connectButton = button(this, str::kConnectButton, "connectButton");
  // Default button, so Enter anywhere in the dialog connects.
  connectButton->setDefault(true);
  auto* closeButton = button(this, str::kCloseButton, "closeButton");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(connectButton);
  bottom->addWidget(closeButton);
  auto* top = new QVBoxLayout(this);
  top->addLayout(columns, 1);
  top->addLayout(bottom);
  connect(connectButton, &QPushButton::clicked, this, &SiteManagerDialog::connectToSite);
  connect(closeButton, &QPushButton::clicked, this, &SiteManagerDialog::reject);
  connect(fields_, &SiteFieldsForm::fieldEdited, this, &SiteManagerDialog::writeField);
  for (SiteNameListModel* model : {categoryModel_, siteModel_}) {
    // After the editor has closed, not from inside its commit.
    connect(
        model, &SiteNameListModel::renameRefused, this,
        [this](const QString& message) {
          QMessageBox box(QMessageBox::Warning, toQString(str::kSiteManagerTitle), message,
                          QMessageBox::Ok, this);
          box.setObjectName(QStringLiteral("renameRefused"));
          box.exec();
        },
        Qt::QueuedConnection);
  }

  treeMenu_ = new QMenu(this);
  treeMenu_->setObjectName(QStringLiteral("folderMenu"));
  treeMenu_->addAction(toQString(str::kAddFolder), this, &SiteManagerDialog::addCategory);
  // The tab and key text only show the Delete shortcut in the menu; the key itself is handled by
  // eventFilter, not by this action.
  treeMenu_->addAction(toQString(str::kDeleteFolder) + QLatin1Char('\t') +
                           QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText),
                       this, &SiteManagerDialog::deleteCategory);
  treeMenu_->addAction(toQString(str::kRenameItem), this,
                       [this] { renameSelected(MenuKind::Tree); });
  listMenu_ = new QMenu(this);
  listMenu_->setObjectName(QStringLiteral("listMenu"));
  listMenu_->addAction(toQString(str::kAddSite), this, &SiteManagerDialog::addSite);
  listMenu_->addAction(toQString(str::kDeleteSite) + QLatin1Char('\t') +
                           QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText),
                       this, &SiteManagerDialog::deleteSite);
  listMenu_->addAction(toQString(str::kRenameItem), this,
                       [this] { renameSelected(MenuKind::List); });

  resize(760, 380);
  // Runs last because restoring the selection fires categoryChanged and siteChanged, which need
  // the models, views, form and connections built above.
  openFirstSelection();
}

QWidget* SiteManagerDialog::buildCategoryColumn() {
  auto* group = new QGroupBox(toQString(str::kCategoryGroup), this);
  tree_ = new QTreeView(group);
  tree_->setObjectName(QStringLiteral("categoryTree"));
  tree_->setHeaderHidden(true);
  // No root decoration: the model's rows have no children, so the tree is a flat column of
  // categories.
  tree_->setRootIsDecorated(false);
  tree_->setUniformRowHeights(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing starts with F2 or a click on an already selected row; a double click does not edit,
  // and in the site list it connects instead.
  tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  tree_->setModel(categoryModel_);
  // Lets eventFilter take the Delete key here.
  tree_->installEventFilter(this);
  auto* add = button(group, str::kAddButton, "addCategoryButton");
  auto* del = button(group, str::kDeleteButton, "deleteCategoryButton");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(del);
  auto* column = new QVBoxLayout(group);
  column->addWidget(tree_, 1);
  column->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, &SiteManagerDialog::addCategory);
  connect(del, &QPushButton::clicked, this, &SiteManagerDialog::deleteCategory);
  // The tree follows its current row, while the site list follows its selection (see below).
  connect(tree_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &SiteManagerDialog::categoryChanged);
  connect(tree_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { showContextMenu(MenuKind::Tree, at); });
  return group;
}

QWidget* SiteManagerDialog::buildSiteColumn() {
  auto* column = new QWidget(this);
  list_ = new QListView(column);
  list_->setObjectName(QStringLiteral("siteList"));
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setModel(siteModel_);
  list_->installEventFilter(this);
  auto* add = button(column, str::kAddButton, "addSiteButton");
  auto* del = button(column, str::kDeleteButton, "deleteSiteButton");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(del);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, &SiteManagerDialog::addSite);
  connect(del, &QPushButton::clicked, this, &SiteManagerDialog::deleteSite);
  // A click on the empty part of the list deselects without moving the
  // current row: the fields follow the selection.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &SiteManagerDialog::siteChanged);
  connect(list_, &QAbstractItemView::doubleClicked, this, &SiteManagerDialog::connectToSite);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { showContextMenu(MenuKind::List, at); });
  return column;
}

void SiteManagerDialog::openFirstSelection() {
  // Copied before the list is loaded; each is used only if it is still in range, so indexes saved
  // against a different file are ignored.
  const int folderIndex = settings_.siteFolderIndex;
  const int dataIndex = settings_.siteDataIndex;
  sites_.ImportLegacySites();
  sites_.LoadSites();
  categoryModel_->setSource([this] { return sites_.ListCategories(); },
                            [this](const std::u16string& from, const std::u16string& to) {
                              return sites_.RenameCategory(from, to);
                            });
  siteModel_->setSource([this] { return sites_.ListSites(categoryName()); },
                        [this](const std::u16string& from, const std::u16string& to) {
                          // A site rename is written as the site's name element under the current
                          // category.
                          return sites_.WriteSiteField(categoryName(), from, site_xml::kName, to);
                        });
  // Selecting the category fires categoryChanged, which reloads the site model, so the site index
  // below is checked against the new category's row count.
  if (folderIndex >= 0 && folderIndex < categoryModel_->rowCount()) selectCategoryRow(folderIndex);
  if (dataIndex >= 0 && dataIndex < siteModel_->rowCount()) selectRow(list_, dataIndex);
  list_->setFocus(Qt::OtherFocusReason);
}

// --- Selection --------------------------------------------------------------------

int SiteManagerDialog::categoryRow() const {
  // Returns -1 when the current row is not also selected, so commands act only on a visible
  // selection.
  const QModelIndex current = tree_->selectionModel()->currentIndex();
  return current.isValid() && tree_->selectionModel()->isSelected(current) ? current.row() : -1;
}

int SiteManagerDialog::siteRow() const {
  const QModelIndex current = list_->selectionModel()->currentIndex();
  return current.isValid() && list_->selectionModel()->isSelected(current) ? current.row() : -1;
}

std::u16string SiteManagerDialog::categoryName() const {
  // Goes by the current index even without a selection, so the site model and field writes keep
  // addressing the category that was last current.
  const QModelIndex current = tree_->selectionModel()->currentIndex();
  return current.isValid() ? categoryModel_->nameAt(current.row()) : std::u16string();
}

std::u16string SiteManagerDialog::siteName() const {
  const QModelIndex current = list_->selectionModel()->currentIndex();
  return current.isValid() ? siteModel_->nameAt(current.row()) : std::u16string();
}

void SiteManagerDialog::selectRow(QListView* view, int row) {
  // ClearAndSelect makes the row both current and selected, which siteRow requires.
  view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect);
}

void SiteManagerDialog::selectCategoryRow(int row) {
  tree_->selectionModel()->setCurrentIndex(categoryModel_->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect);
}

void SiteManagerDialog::categoryChanged() {
  // The form is cleared first; the reset from reload drops the site list's selection.
  fields_->clear();
  siteModel_->reload();
}

void SiteManagerDialog::siteChanged() {
  const int row = siteRow();
  if (row < 0) {
    fields_->clear();
    return;
  }
  // A site the list cannot read leaves the form cleared rather than showing stale values.
  if (auto site = sites_.ReadSite(categoryName(), siteModel_->nameAt(row))) {
    fields_->load(*site);
  } else {
    fields_->clear();
  }
}

void SiteManagerDialog::writeField(const QString& element, const QString& storedText) {
  // Edits are dropped while no site is loaded, since there is no site to write them to.
  if (!fields_->loaded()) return;
  sites_.WriteSiteField(categoryName(), siteName(), toU16(element), toU16(storedText));
}

// --- Commands ---------------------------------------------------------------------

void SiteManagerDialog::addCategory() {
  // Each new name is unused in the model; if the SiteList refuses it, nothing changes on screen.
  const std::u16string name = categoryModel_->newName(str::kNewCategoryPrefix);
  if (!sites_.AddCategory(name)) return;
  const int row = categoryModel_->insertName(name);
  selectCategoryRow(row);
  tree_->setFocus(Qt::OtherFocusReason);
  // Opens the inline editor at once, so the new entry can be renamed straight away.
  tree_->edit(categoryModel_->index(row, 0));
}

bool SiteManagerDialog::confirmDelete() {
  QMessageBox box(QMessageBox::Question, toQString(str::kDeleteCaption),
                  toQString(str::kDeleteQuestion), QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("deleteQuestion"));
  // OK is the default, so Enter in the question confirms.
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok;
}

void SiteManagerDialog::deleteCategory() {
  const int row = categoryRow();
  if (row < 0 || !confirmDelete()) return;
  sites_.DeleteCategory(categoryModel_->nameAt(row));
  categoryModel_->removeName(row);
  // The neighbour that became current is selected and shown, as a tree does.
  const QModelIndex next = tree_->selectionModel()->currentIndex();
  if (next.isValid()) {
    selectCategoryRow(next.row());
  } else {
    tree_->selectionModel()->clear();
  }
  // Called directly so the site list reloads for the new current category even when no row-change
  // signal fired.
  categoryChanged();
  tree_->setFocus(Qt::OtherFocusReason);
}

void SiteManagerDialog::addSite() {
  // A site can only be added under a selected category.
  if (categoryRow() < 0) return;
  const std::u16string name = siteModel_->newName(str::kNewSitePrefix);
  if (!sites_.AddSite(categoryName(), name)) return;
  const int row = siteModel_->insertName(name);
  selectRow(list_, row);
  list_->setFocus(Qt::OtherFocusReason);
  list_->edit(siteModel_->index(row, 0));
}

void SiteManagerDialog::deleteSite() {
  const int row = siteRow();
  if (row < 0 || !confirmDelete()) return;
  sites_.DeleteSite(categoryName(), siteModel_->nameAt(row));
  siteModel_->removeName(row);
  if (siteModel_->rowCount() > 0) {
    // Keeps the same row index, or the last row if that one is gone: deleting row 4 of 5 leaves 4
    // rows and selects min(4, 3) = 3; deleting row 1 of 5 selects row 1, the next name.
    selectRow(list_, std::min(row, siteModel_->rowCount() - 1));
  } else {
    list_->selectionModel()->clear();
  }
  siteChanged();  // whether or not the selection itself changed
  list_->setFocus(Qt::OtherFocusReason);
}

void SiteManagerDialog::renameSelected(MenuKind kind) {
  QAbstractItemView* view = kind == MenuKind::List ? static_cast<QAbstractItemView*>(list_)
                                                   : static_cast<QAbstractItemView*>(tree_);
  const int row = kind == MenuKind::List ? siteRow() : categoryRow();
  // Nothing selected means no editor is opened.
  if (row < 0) return;
  view->setFocus(Qt::OtherFocusReason);
  view->edit(view->model()->index(row, 0));
}

void SiteManagerDialog::deleteSelected(MenuKind kind) {
  if (kind == MenuKind::List) {
    deleteSite();
  } else {
    deleteCategory();
  }
}

void SiteManagerDialog::showContextMenu(MenuKind kind, const QPoint& at) {
  QAbstractItemView* view = kind == MenuKind::List ? static_cast<QAbstractItemView*>(list_)
                                                   : static_cast<QAbstractItemView*>(tree_);
  QMenu* menu = kind == MenuKind::List ? listMenu_ : treeMenu_;
  // The requested point is in viewport coordinates, so it is mapped from the viewport to place the
  // menu under the cursor.
  menu->popup(view->viewport()->mapToGlobal(at));
}

bool SiteManagerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == tree_ || watched == list_)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only a bare Delete is taken; with a modifier the key passes through to the view.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      deleteSelected(watched == list_ ? MenuKind::List : MenuKind::Tree);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- Leaving ----------------------------------------------------------------------

void SiteManagerDialog::connectToSite() {
  if (siteRow() < 0) return;
  // The list is saved before the port check, so an edit already written reaches the file even if a
  // bad port then keeps the dialog open.
  if (sites_.IsDirty()) sites_.SaveSites();
  if (auto problem = fields_->portProblem()) {
    showFieldProblem(this, *problem);
    return;
  }
  // The connection uses the values in the form, with the name taken from the list.
  chosen_ = fields_->record();
  chosen_.name = siteName();
  leave(QDialog::Accepted);
}

void SiteManagerDialog::reject() {
  // A port being typed is not in the list yet; say so rather than drop it.
  if (fields_->loaded()) {
    if (auto problem = fields_->portProblem()) {
      showFieldProblem(this, *problem);
      return;
    }
  }
  if (sites_.IsDirty()) sites_.SaveSites();
  leave(QDialog::Rejected);
}

void SiteManagerDialog::leave(int result) {
  // A row of -1 is stored when nothing is selected, and openFirstSelection later ignores it as out
  // of range.
  settings_.siteFolderIndex = categoryRow();
  settings_.siteDataIndex = siteRow();
  saveSiteManagerSelection(settings_);
  done(result);
}

bool chooseSite(AppSettings& settings, QWidget* parent) {
  return runModal(
      new SiteManagerDialog(settings, parent),
      [&settings](SiteManagerDialog& dialog) {
        // Only an Accepted end copies the chosen site into the settings; any other end yields
        // false and changes nothing.
        if (dialog.result() != QDialog::Accepted) return false;
        takeChosenSite(dialog.chosenSite(), settings);
        return true;
      },
      false);
}

}  // namespace velkaro
