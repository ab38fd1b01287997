#pragma once
// The program's own web addresses: its home page, and the version file that
// the upgrade check reads (three lines, see store/version_file.h).
#include <QString>
#include <QUrl>

namespace velkaro {

inline QUrl homePageAddress() {
  return QUrl(QStringLiteral("http://www.velkaro.org/"));
}

inline QUrl versionFileAddress() {
  return QUrl(QStringLiteral("http://www.velkaro.org/update/version.txt"));
}

}  // namespace velkaro
