#pragma once
// Local folder paths as the pane moves between them ("/" separators only).
#include <QString>

#include <optional>

namespace velkaro {

struct ParentStep {
  QString parent;  // the folder above
  QString child;   // the name of the folder left, to select in the parent
};

// The folder above `folder`; none for "/" (or an empty path).
std::optional<ParentStep> parentStep(const QString& folder);

// What a path typed into the folder box stands for: doubled "/" made single,
// a leading "~" for the home folder, and a relative path taken from
// `current`. Empty for an empty text.
QString typedFolderPath(const QString& text, const QString& current);

// A new name for an entry of a folder: not empty, not "." or "..", no "/"
// and no NUL (each would name something other than one entry of the folder).
bool isPlainEntryName(const QString& name);

}  // namespace velkaro
