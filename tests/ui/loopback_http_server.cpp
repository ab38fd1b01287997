/*
 * Serves canned HTTP answers on loopback. The constructor listens on a port picked by the system,
 * and accept() adopts each connection and gives it an empty receive buffer keyed by its socket.
 * read() adds bytes to that buffer until the header terminator arrives, then parses the request
 * line and headers and records the request. It then writes the stored answer or a 404 and closes,
 * or leaves the socket open for a hung path. A buffer lives until its socket disconnects, so
 * openConnections() counts live sockets. answers_ is looked up only when a request arrives, so
 * answer() and hang() take effect for requests read after the call.
 */
#include "loopback_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace velkaro::test {

// A linear scan that returns the first match. An empty result cannot tell an absent header from
// one sent with an empty value; hasHeader() makes that difference.
QByteArray HttpRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

bool HttpRequest::hasHeader(const QByteArray& name) const {
  for (const auto& header : headers) {
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

LoopbackHttpServer::LoopbackHttpServer() {
  connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::accept);
  // Port 0 lets the system choose a free port, which url() reads back through serverPort().
  server_.listen(QHostAddress::LocalHost, 0);
}

void LoopbackHttpServer::answer(const QByteArray& path, const QByteArray& response) {
  answers_[path] = response;
}

void LoopbackHttpServer::hang(const QByteArray& path) {
  // The empty array is the marker read() treats as "never answer", so answer(path, {}) behaves the
  // same as hang(path).
  answers_[path] = QByteArray();
}

QUrl LoopbackHttpServer::url(const QByteArray& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()) +
              QString::fromLatin1(path));
}

QByteArray LoopbackHttpServer::ok(const QByteArray& body) {
  // Content-Length counts body bytes, so "hi" gives 2. Connection: close matches read()
  // disconnecting after it writes.
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray LoopbackHttpServer::status(int code, const QByteArray& reason,
                                      const QByteArray& extraHeaders) {
  // extraHeaders is inserted verbatim before Connection, so each header it holds must end in \r\n.
  const QByteArray body = "<html><body>" + reason + "</body></html>";
  return "HTTP/1.1 " + QByteArray::number(code) + " " + reason +
         "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
}

void LoopbackHttpServer::accept() {
  // Drains every pending connection, since one newConnection signal may stand for several.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    socket->setParent(this);
    // operator[] creates the empty buffer now, so a connection counts in openConnections() before
    // it sends anything.
    received_[socket];
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      received_.erase(socket);
      socket->deleteLater();
    });
  }
}

void LoopbackHttpServer::read(QTcpSocket* socket) {
  QByteArray& bytes = received_[socket];
  bytes += socket->readAll();
  // The headers end at the first blank line; any body bytes are not parsed.
  const qsizetype end = bytes.indexOf("\r\n\r\n");
  if (end < 0) return;

  HttpRequest request;
  // Splitting on '\n' leaves a trailing '\r' on each line; trimmed() strips it from the request
  // line and from header values. Lines with no colon, or with a colon first, are skipped.
  const QList<QByteArray> lines = bytes.left(end).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) {
      request.headers.emplace_back(lines[i].left(colon), lines[i].mid(colon + 1).trimmed());
    }
  }
  // Removes the parsed head and its 4 terminator bytes; any later bytes stay buffered, and each
  // call parses at most one request.
  bytes.remove(0, end + 4);
  requests_.push_back(request);

  // Matches the whole target, query included, so "/a?x=1" does not find an answer stored for "/a".
  const auto found = answers_.find(request.target);
  if (found == answers_.end()) {
    socket->write(status(404, "Not Found"));
  } else if (!found->second.isEmpty()) {
    socket->write(found->second);
  } else {
    // The socket stays open and keeps its buffer, so it still counts in openConnections().
    return;  // hangs
  }
  socket->disconnectFromHost();
}

}  // namespace velkaro::test
