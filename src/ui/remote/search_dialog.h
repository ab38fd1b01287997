#pragma once
// "검색": the word (a drop-down list of the remembered words, the first one
// selected) and "캐시된 목록에서 검색하기". The check box is stored the moment
// it is clicked, whether the dialog is then confirmed or not; OK puts the
// word at the head of the remembered words (see pushSearchWord).
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;

namespace velkaro {

class SearchDialog : public QDialog {
  Q_OBJECT

 public:
  // searchCacheChanged is called with the new state each time the box is
  // clicked.
  SearchDialog(const std::vector<std::u16string>& history, bool searchCache,
               std::function<void(bool)> searchCacheChanged, QWidget* parent = nullptr);

  QString word() const;
  bool searchInCache() const;
  QComboBox* combo() const { return combo_; }

 private:
  QComboBox* combo_;
  QCheckBox* cacheBox_;
};

}  // namespace velkaro
