#pragma once
// One page of the settings sheet: shows values of AppSettings, checks them
// when the sheet is confirmed and stores them back.
#include <QWidget>

#include <optional>

#include "ui/dialogs/field_checks.h"

class QLineEdit;

namespace velkaro {

struct AppSettings;

class SettingsPage : public QWidget {
 public:
  using QWidget::QWidget;
  // The first field whose value is refused, if any.
  virtual std::optional<FieldProblem> check() const = 0;
  // Puts the page's values into the settings and writes the page's keys to
  // the settings file. Call only after check() found nothing.
  virtual void store(AppSettings& settings) const = 0;
};

// A line edit that takes digits only (the range is checked on confirmation).
QLineEdit* digitsEdit(QWidget* parent, const char* objectName);

}  // namespace velkaro
