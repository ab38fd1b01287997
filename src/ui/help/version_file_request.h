#pragma once
// One HTTP GET of the version file, without blocking the window: the answer
// comes back through a callback on this thread. Plain HTTP only; every cache
// is bypassed, redirections are not followed (a 3xx answer is a failure like
// any status other than 200), and a request that takes longer than its time
// limit is given up. Only the first bytes of the body are kept, as many as
// the version file reader examines.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace velkaro {

class VersionFileRequest : public QObject {
  Q_OBJECT

 public:
  // The body's first bytes after a 200 answer; nothing after any failure.
  using Done = std::function<void(const std::optional<QByteArray>& body)>;

  explicit VersionFileRequest(QObject* parent = nullptr);
  ~VersionFileRequest() override;

  // Sends the request; `done` is called once, later, from the event loop.
  // False, and `done` is never called, when the address is not an http://
  // address with a host or a request is still running.
  bool start(const QUrl& address, std::chrono::milliseconds timeLimit, Done done);
  bool running() const { return running_; }

  // The headers sent beside the ones Qt adds.
  static QByteArray userAgent();
  static QByteArray accept();

 private:
  void readBody();
  void replyFinished();
  void finish(std::optional<QByteArray> body);
  bool statusIsOk() const;

  QNetworkAccessManager* manager_;
  QPointer<QNetworkReply> reply_;
  QTimer timeLimit_;
  QByteArray body_;
  Done done_;
  bool running_ = false;
};

}  // namespace velkaro
