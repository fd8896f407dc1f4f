#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace fw::detail {

// The page side of the call bridge, run in the main frame before the page's scripts,
// right after qwebchannel.js. It defines window.__FW_IPC__ (invoke, event handlers) and
// queues calls made before the channel is ready. The host runs it as a page script
// (pageScript below), so that what fails in it reaches the page as the page's own failure.
inline QString bridgeScript(const QString& windowLabel) {
    static const char* body = R"JS(
(function () {
  "use strict";
  if (window.__FW_IPC__ || typeof qt === "undefined" || !qt.webChannelTransport) return;
  var pending = new Map();
  var handlers = new Map();
  var queue = [];
  var host = null;
  var nextCall = 1;
  var nextHandler = 1;
  function send(id, command, args) { host.call(id, command, args); }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.fw;
    host.replied.connect(function (id, ok, json) {
      var p = pending.get(id);
      if (!p) return;
      pending.delete(id);
      var value;
      try { value = JSON.parse(json); } catch (e) { value = json; }
      if (ok) p.resolve(value); else p.reject(value);
    });
    host.emitted.connect(function (handler, event, json) {
      var h = handlers.get(handler);
      if (!h) return;
      var payload;
      try { payload = JSON.parse(json); } catch (e) { payload = null; }
      try { h(event, payload); } catch (e) { setTimeout(function () { throw e; }); }
    });
    host.call(0, "fw:document", "{}");
    var waiting = queue;
    queue = null;
    waiting.forEach(function (c) { send(c[0], c[1], c[2]); });
  });
  var ipc = {
    invoke: function (command, args) {
      return new Promise(function (resolve, reject) {
        var json;
        try { json = JSON.stringify(args === undefined ? {} : args); } catch (e) { reject(String(e)); return; }
        var id = nextCall++;
        pending.set(id, { resolve: resolve, reject: reject });
        if (queue) queue.push([id, String(command), json]); else send(id, String(command), json);
      });
    },
    registerHandler: function (callback) {
      var id = nextHandler++;
      handlers.set(id, callback);
      return id;
    },
    unregisterHandler: function (id) { handlers.delete(id); }
  };
  Object.defineProperty(window, "__FW_IPC__", { value: Object.freeze(ipc), enumerable: false });
  Object.defineProperty(window, "__FW_WINDOW_LABEL__", { value: __LABEL__, enumerable: false });
})();
)JS";
    QString script = QString::fromUtf8(body);
    QString quoted = windowLabel;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    script.replace(QLatin1String("__LABEL__"), '"' + quoted + '"');
    return script;
}

// A script that runs `source` as an inline script of the document it is injected into. The
// engine treats a script injected by the host as one of another origin: an exception thrown
// from its functions reaches the page's error listeners as "Script error." without the error,
// and a promise it rejects raises no unhandledrejection at all. The bridge's promises and its
// rethrow of a failing event handler must reach the page like the page's own, so it runs as
// the page's. The host's scripts run before the parser has made the document element, so the
// script element is, while it runs, the document's only child.
inline QString pageScript(const QString& source) {
    const QByteArray array = QJsonDocument(QJsonArray{source}).toJson(QJsonDocument::Compact);
    const QString literal = QString::fromUtf8(array.mid(1, array.size() - 2));
    return QStringLiteral(
               "(function () {\n"
               "  var s = document.createElement(\"script\");\n"
               "  s.textContent = %1 + \"\\n//# sourceURL=fw-bridge.js\\n\";\n"
               "  (document.documentElement || document).appendChild(s);\n"
               "  s.remove();\n"
               "})();\n")
        .arg(literal);
}

}  // namespace fw::detail
