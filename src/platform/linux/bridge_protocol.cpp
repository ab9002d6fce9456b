#include "platform/linux/bridge_protocol.h"

namespace dw::desktop {

namespace {

// Requests and answers travel as text in DOM event details, which cross script worlds.
constexpr std::string_view kPageScript = R"js((function () {
  'use strict';
  if (window.__DW__) return;
  var pending = new Map();
  var listeners = new Map();
  var nextId = 1;
  document.addEventListener('__dayweaver_reply', function (e) {
    var reply;
    try { reply = JSON.parse(e.detail); } catch (x) { return; }
    var call = pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (Object.prototype.hasOwnProperty.call(reply, 'err')) call.reject(reply.err);
    else call.resolve(reply.ok);
  });
  document.addEventListener('__dayweaver_event', function (e) {
    var event;
    try { event = JSON.parse(e.detail); } catch (x) { return; }
    var callbacks = listeners.get(event[0]);
    if (!callbacks) return;
    var payload = JSON.parse(event[1]);
    Array.from(callbacks).forEach(function (callback) {
      try { callback(payload); } catch (x) { console.error(x); }
    });
  });
  var bridge = {
    invoke: function (name, args) {
      return new Promise(function (resolve, reject) {
        var id = nextId++;
        var text = JSON.stringify(args === undefined || args === null ? {} : args);
        pending.set(id, { resolve: resolve, reject: reject });
        document.dispatchEvent(new CustomEvent('__dayweaver_invoke',
          { detail: JSON.stringify([id, String(name), text]) }));
      });
    },
    listen: function (event, callback) {
      var name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      listeners.get(name).add(callback);
      return function () {
        var callbacks = listeners.get(name);
        if (callbacks) callbacks.delete(callback);
      };
    }
  };
  Object.defineProperty(window, '__DW__', { value: Object.freeze(bridge) });
})();
)js";

constexpr std::string_view kRelayScript = R"js((function () {
  'use strict';
  var handler = window.webkit.messageHandlers.dayweaver;
  function answer(id, reply) {
    document.dispatchEvent(new CustomEvent('__dayweaver_reply',
      { detail: '{"id":' + id + ',' + reply.slice(1) }));
  }
  document.addEventListener('__dayweaver_invoke', function (e) {
    var call;
    try { call = JSON.parse(e.detail); } catch (x) { return; }
    if (!Array.isArray(call) || typeof call[0] !== 'number') return;
    handler.postMessage(JSON.stringify([call[1], call[2]])).then(function (reply) {
      answer(call[0], String(reply));
    }, function (error) {
      answer(call[0], JSON.stringify({ err: String(error && error.message || error) }));
    });
  });
  window.__dayweaverEmit = function (name, payload) {
    document.dispatchEvent(new CustomEvent('__dayweaver_event',
      { detail: JSON.stringify([name, payload]) }));
  };
})();
)js";

}  // namespace

std::string_view page_bridge_script() { return kPageScript; }
std::string_view relay_script() { return kRelayScript; }

Result<BridgeCall> parse_bridge_message(std::string_view message) {
  auto parsed = parse_json(message);
  if (!parsed.ok()) return make_error("bad bridge message: " + parsed.error());
  const Json& value = *parsed;
  if (!value.is_array() || value.as_array().size() != 2 || !value.as_array()[0].is_string() ||
      !value.as_array()[1].is_string()) {
    return make_error("bad bridge message: expected [name, arguments]");
  }
  return BridgeCall{value.as_array()[0].as_string(), value.as_array()[1].as_string()};
}

std::string event_script(std::string_view name, const Json& payload) {
  // Both arguments are JSON string literals, which are also JavaScript string literals.
  return "window.__dayweaverEmit(" + Json(name).dump() + "," + Json(payload.dump()).dump() + ");";
}

bool is_program_page(std::string_view uri) {
  const std::string prefix = std::string(kPageScheme) + "://" + std::string(kPageHost) + "/";
  return uri.starts_with(prefix);
}

}  // namespace dw::desktop
