#pragma once
// A web server on 127.0.0.1 for the tests: each path answers with bytes
// given by the test, written as they are (status line, headers and body), and
// the connection is closed. A path set to hang reads the request and never
// answers. Every request is kept for the test to look at.
#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <map>
#include <vector>

class QTcpSocket;

namespace velkaro::test {

struct HttpRequest {
  QByteArray method;
  QByteArray target;
  std::vector<std::pair<QByteArray, QByteArray>> headers;  // as sent

  // The value of the first header of that name (ignoring case); empty if none.
  QByteArray header(const QByteArray& name) const;
  bool hasHeader(const QByteArray& name) const;
};

class LoopbackHttpServer : public QObject {
 public:
  LoopbackHttpServer();

  // Answers `path` with `response`; other paths get a 404.
  void answer(const QByteArray& path, const QByteArray& response);
  // Accepts requests for `path` and never answers them.
  void hang(const QByteArray& path);

  QUrl url(const QByteArray& path) const;
  const std::vector<HttpRequest>& requests() const { return requests_; }
  // Connections the client has not closed yet.
  std::size_t openConnections() const { return received_.size(); }

  // Whole responses.
  static QByteArray ok(const QByteArray& body);
  static QByteArray status(int code, const QByteArray& reason, const QByteArray& extraHeaders = {});

 private:
  void accept();
  void read(QTcpSocket* socket);

  QTcpServer server_;
  std::map<QByteArray, QByteArray> answers_;  // an empty answer: hang
  std::map<QTcpSocket*, QByteArray> received_;
  std::vector<HttpRequest> requests_;
};

}  // namespace velkaro::test
