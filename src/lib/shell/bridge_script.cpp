/*
 * Builds the page's bridge script by putting the launch token, as a JSON string literal, into a
 * fixed template.
 */
#include "lib/shell/bridge_script.h"

#include "lib/json_text.h"

namespace corvane {

namespace {

// The script returns early when the IPC object already exists or when no message handler of that
// name is present. So injecting it twice, or into a page without the handler, defines nothing new.
// A rejection carries the answer's err value, or else the error's message text.
constexpr char kTemplate[] = R"JS((function () {
  'use strict';
  if (window.__CORVANE_IPC__) return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.corvane;
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var token = __TOKEN__;
  var sink = null;
  var ipc = Object.freeze({
    call: function (cmd, args) {
      var message = JSON.stringify({ token: token, cmd: String(cmd), args: args === undefined ? {} : args });
      return post(message).then(function (text) {
        var answer = JSON.parse(text);
        if (Object.prototype.hasOwnProperty.call(answer, 'err')) throw answer.err;
        return answer.ok;
      }, function (error) {
        throw error && error.message !== undefined ? String(error.message) : String(error);
      });
    },
    setEventSink: function (fn) { sink = typeof fn === 'function' ? fn : null; },
    deliver: function (event, payload) { if (sink) sink(event, payload); }
  });
  Object.defineProperty(window, '__CORVANE_IPC__', { value: ipc, writable: false, configurable: false, enumerable: false });
})();
)JS";

}  // namespace

std::string bridge_script(std::string_view launch_token) {
  std::string s = kTemplate;
  const std::string marker = "__TOKEN__";
  // The template holds the marker exactly once, so a single replacement suffices. Quoting the
  // token makes it a JavaScript string literal in the script.
  s.replace(s.find(marker), marker.size(), json_quote(std::string(launch_token)));
  return s;
}

}  // namespace corvane
