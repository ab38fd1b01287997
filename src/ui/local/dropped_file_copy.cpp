/*
 * Copies dropped files in two passes. The first pass adds up the sizes of the regular files to
 * decide whether to show a progress dialog. The second pass copies each file, asking before it
 * replaces anything. Each copy is written in chunks into a temporary file in the target folder and
 * then moved onto its name. Between chunks the progress dialog processes events, so the user can
 * cancel. done_, total_ and cancelled_ are shared by copy() and copyOne().
 */
#include "ui/local/dropped_file_copy.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "res/strings_local.h"
#include "ui/local/local_file_ops.h"
#include "ui/qt_text.h"

namespace velkaro {

namespace {

// 1 MiB per read. The progress dialog is updated once per chunk.
constexpr qint64 kChunk = 1024 * 1024;

// Puts the finished copy in place. Without `replace` an entry that appeared
// meanwhile is never replaced.
bool putInPlace(const QString& temporary, const QString& target, bool replace) {
  const QByteArray from = QFile::encodeName(temporary);
  const QByteArray to = QFile::encodeName(target);
  // The temporary file sits in the target folder, so the rename stays on one file system and
  // replaces the target in one step.
  if (replace) return std::rename(from.constData(), to.constData()) == 0;
  // RENAME_NOREPLACE makes the call fail with EEXIST if the target appeared after it was checked.
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // Only EINVAL and ENOSYS mean the flag or call is unsupported. Any other error, EEXIST included,
  // is a failure.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on an existing name too.
  if (::link(from.constData(), to.constData()) != 0) return false;
  ::unlink(from.constData());
  return true;
}

}  // namespace

DroppedFileCopy::DroppedFileCopy(QString targetFolder, QWidget* parent)
    : targetFolder_(std::move(targetFolder)), parent_(parent) {}

DroppedCopyResult DroppedFileCopy::copy(const QStringList& sources) {
  DroppedCopyResult result;
  // The counters are reset on each call, so a reused object starts from zero.
  total_ = 0;
  done_ = 0;
  cancelled_ = false;
  for (const QString& source : sources) {
    const QFileInfo info(source);
    // Only regular files are counted; sources that will be skipped as folders add nothing.
    if (info.isFile()) total_ += info.size();
  }
  std::unique_ptr<QProgressDialog> progress;
  // For example, three files of 4 MiB each make 12 MiB, which is over 8 MiB, so the dialog is
  // shown. Exactly 8 MiB is not.
  if (total_ > kProgressFromBytes) {
    // The range 0 to 1000 gives steps of a tenth of a percent.
    progress = std::make_unique<QProgressDialog>(toQString(str::kLocalCopyProgress),
                                                 toQString(str::kAnswerCancel), 0, 1000, parent_);
    progress->setObjectName(QStringLiteral("copyProgress"));
    progress->setWindowTitle(toQString(str::kLocalCopyTitle));
    progress->setWindowModality(Qt::WindowModal);
    // A minimum duration of zero shows the dialog at once instead of after Qt's default delay.
    progress->setMinimumDuration(0);
    progress->setValue(0);
  }
  // progress_ only borrows the dialog. It is set back to null before the unique_ptr destroys the
  // dialog on return.
  progress_ = progress.get();

  for (const QString& source : sources) {
    const QFileInfo info(source);
    if (!info.isFile()) {
      ++result.skipped;
      continue;
    }
    const QString target = targetFolder_ + QLatin1Char('/') + info.fileName();
    // A missing target has an empty canonical path, so this matches only when the target already
    // is the same file.
    if (QFileInfo(target).canonicalFilePath() == info.canonicalFilePath()) {
      ++result.skipped;  // dropped onto its own folder
      // Skipped files still add their size, so the bar still reaches the end.
      done_ += info.size();
      continue;
    }
    bool replace = false;
    if (localEntryExists(target)) {
      const Answer answer = askReplace(target);
      if (answer == Answer::Cancel) {
        cancelled_ = true;
        break;
      }
      // An existing folder of that name is never replaced, even if the user answered Replace.
      if (answer == Answer::Keep || QFileInfo(target).isDir()) {
        ++result.skipped;
        done_ += info.size();
        continue;
      }
      replace = true;
    }
    if (copyOne(source, target, replace)) {
      ++result.copied;
    } else if (!cancelled_) {
      result.failed.push_back(source);
    }
    // After a cancel, the remaining sources are neither counted nor listed.
    if (cancelled_) break;
  }
  progress_ = nullptr;
  result.cancelled = cancelled_;
  return result;
}

DroppedFileCopy::Answer DroppedFileCopy::askReplace(const QString& target) {
  QMessageBox box(QMessageBox::Question, toQString(str::kLocalCopyTitle),
                  toQString(str::kLocalOverwriteQuestion), QMessageBox::NoButton, parent_);
  box.setObjectName(QStringLiteral("replaceQuestion"));
  box.setInformativeText(target);
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(toQString(str::kAnswerYes), QMessageBox::YesRole);
  yes->setObjectName(QStringLiteral("yesButton"));
  QPushButton* no = box.addButton(toQString(str::kAnswerNo), QMessageBox::NoRole);
  no->setObjectName(QStringLiteral("noButton"));
  QPushButton* cancel = box.addButton(toQString(str::kAnswerCancel), QMessageBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  box.setDefaultButton(no);  // keeping the file is the safe answer
  box.exec();
  if (box.clickedButton() == yes) return Answer::Replace;
  if (box.clickedButton() == no) return Answer::Keep;
  // Closing the box any other way counts as Cancel.
  return Answer::Cancel;
}

bool DroppedFileCopy::copyOne(const QString& source, const QString& target, bool replace) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  // QTemporaryFile replaces the XXXXXX with a unique suffix. The dot keeps the half-written copy
  // hidden in file managers.
  QTemporaryFile out(targetFolder_ + QStringLiteral("/.velkaro-copy-XXXXXX"));
  if (!out.open()) return false;
  QByteArray chunk;
  while (!in.atEnd()) {
    chunk = in.read(kChunk);
    // An empty read without an error is the end of the file. An empty read with an error is a
    // failure.
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return false;
    if (out.write(chunk) != chunk.size()) return false;
    done_ += chunk.size();
    if (progress_) {
      // For example, 3 MiB done of 12 MiB gives 3 × 1000 / 12 = 250.
      progress_->setValue(static_cast<int>(total_ > 0 ? done_ * 1000 / total_ : 0));
      // Processing events lets the dialog repaint and lets its Cancel button be pressed.
      QApplication::processEvents();
      if (progress_->wasCanceled()) {
        cancelled_ = true;
        // On any early return the QTemporaryFile still auto-removes its file, so the partial copy
        // is deleted.
        return false;
      }
    }
  }
  if (!out.flush()) return false;
  // The copy gets the source's permissions rather than those of a temporary file.
  out.setPermissions(in.permissions());
  out.close();
  if (!putInPlace(out.fileName(), target, replace)) return false;
  // Once the copy is in place, the destructor is kept from removing the temporary file's name.
  out.setAutoRemove(false);
  return true;
}

}  // namespace velkaro
