#pragma once
// The help pages installed with the program: an HTML page opened with the
// desktop's default application.
#include <QString>

namespace velkaro {

// <programDir>/help/index.html (the build tree and a portable install), else
// <programDir>/../share/velkaro/help/index.html (an install under a prefix
// with the program in bin/): the first that exists. When neither does, the
// first, so that a message can name where the page was expected.
QString installedHelpFile(const QString& programDir);

// The same for the running program's folder.
QString installedHelpFile();

}  // namespace velkaro
