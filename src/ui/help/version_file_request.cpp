#include "ui/help/version_file_request.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

#include "store/version_file.h"

namespace velkaro {
namespace {

constexpr qsizetype kBodyKept = static_cast<qsizetype>(kVersionFileExamined);

bool isHttpAddress(const QUrl& address) {
  return address.isValid() && address.scheme() == QLatin1String("http") &&
         !address.host().isEmpty();
}

}  // namespace

VersionFileRequest::VersionFileRequest(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)) {
  timeLimit_.setSingleShot(true);
  connect(&timeLimit_, &QTimer::timeout, this, [this] { finish(std::nullopt); });
}

VersionFileRequest::~VersionFileRequest() {
  // Nobody is told any more; the reply is stopped and goes with the manager.
  if (QNetworkReply* reply = reply_.data()) reply->disconnect(this);
}

QByteArray VersionFileRequest::userAgent() {
  return QByteArrayLiteral(
      "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.8.1.16) Gecko/20080702 Firefox/2.0.0.16");
}

QByteArray VersionFileRequest::accept() {
  return QByteArrayLiteral("text/*");
}

bool VersionFileRequest::start(const QUrl& address, std::chrono::milliseconds timeLimit,
                               Done done) {
  if (running_ || !isHttpAddress(address)) return false;

  QNetworkRequest request(address);
  request.setRawHeader("Accept", accept());
  request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);

  running_ = true;
  done_ = std::move(done);
  body_.clear();
  reply_ = manager_->get(request);
  connect(reply_, &QNetworkReply::readyRead, this, &VersionFileRequest::readBody);
  connect(reply_, &QNetworkReply::finished, this, &VersionFileRequest::replyFinished);
  timeLimit_.start(timeLimit);
  return true;
}

bool VersionFileRequest::statusIsOk() const {
  return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

void VersionFileRequest::readBody() {
  if (!reply_) return;
  if (!statusIsOk()) {
    finish(std::nullopt);
    return;
  }
  body_ += reply_->read(kBodyKept - body_.size());
  // The rest of a long body is never looked at, so it is not waited for.
  if (body_.size() >= kBodyKept) finish(body_);
}

void VersionFileRequest::replyFinished() {
  if (!reply_) return;
  if (reply_->error() != QNetworkReply::NoError || !statusIsOk()) {
    finish(std::nullopt);
    return;
  }
  body_ += reply_->read(kBodyKept - body_.size());
  finish(body_);
}

void VersionFileRequest::finish(std::optional<QByteArray> body) {
  if (!reply_) return;
  timeLimit_.stop();
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->disconnect(this);
  // Deleting a reply that still runs stops it (an abort here could report a
  // second error after the one of a 404 answer already on its way).
  reply->deleteLater();
  // Told from the event loop rather than from inside the reply's signal, so
  // the receiver may open a modal dialog.
  QMetaObject::invokeMethod(
      this,
      [this, body = std::move(body)] {
        running_ = false;
        Done done = std::exchange(done_, nullptr);
        if (done) done(body);
      },
      Qt::QueuedConnection);
}

}  // namespace velkaro
