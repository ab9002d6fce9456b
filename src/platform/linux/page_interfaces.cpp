#include "platform/linux/page_interfaces.h"

namespace dw::desktop {

namespace {

// The shell's own interface; it also lays out window.__DW_PLUGINS__ for the scripts after it.
constexpr std::string_view kShell = R"js((function () {
  'use strict';
  var dw = window.__DW__;
  if (!dw || window.__DW_SHELL__) return;
  function call(name, args) { return dw.invoke(name, args || {}); }
  function rid(handle) { return typeof handle === 'number' ? handle : handle && handle.rid; }
  function rids(list) { return (Array.isArray(list) ? list : [list]).map(rid); }
  function labelled(label, args) {
    var out = Object.assign({}, args || {});
    if (label !== undefined && label !== null) out.label = label;
    return out;
  }
  // The shell hands out a listener's id; the callback stays in the page.
  function listener(listenOp, unlistenOp, event, handler) {
    return call(listenOp, { event: event }).then(function (id) {
      var stop = dw.listen(event, function (payload) {
        handler({ event: event, id: id, payload: payload });
      });
      return function () { stop(); return call(unlistenOp, { event: event, id: id }); };
    });
  }
  // Bytes travel as Base64 text.
  function toBase64(bytes) {
    var view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    var text = '';
    for (var i = 0; i < view.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, view.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }
  function fromBase64(text) {
    var binary = atob(text);
    var out = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  }
  var menuActions = new Map();
  dw.listen('dw://menu', function (e) {
    var action = e && menuActions.get(e.rid);
    if (action) {
      try { action(e.id); } catch (x) { console.error(x); }
    }
  });
  function windowQuery(op) {
    return function (label) { return call('window.' + op, labelled(label)); };
  }
  var windowApi = {};
  ['list', 'scale_factor', 'inner_position', 'outer_position', 'inner_size', 'outer_size',
   'is_fullscreen', 'is_minimized', 'is_maximized', 'is_focused', 'is_decorated', 'is_resizable',
   'is_maximizable', 'is_minimizable', 'is_closable', 'is_visible', 'is_enabled',
   'is_always_on_top', 'title', 'theme', 'current_monitor', 'primary_monitor',
   'available_monitors', 'cursor_position', 'toggle_maximize_on_drag'].forEach(function (op) {
    var name = op.replace(/_([a-z])/g, function (m, c) { return c.toUpperCase(); });
    windowApi[name] = windowQuery(op);
  });
  windowApi.monitorFromPoint = function (x, y) {
    return call('window.monitor_from_point', { x: x, y: y });
  };
  var shell = {
    app: {
      version: function () { return call('app.version'); },
      name: function () { return call('app.name'); },
      identifier: function () { return call('app.identifier'); },
      bundleType: function () { return call('app.bundle_type'); },
      shellVersion: function () { return call('app.shell_version'); },
      listen: function (event, handler) {
        return listener('app.register_listener', 'app.remove_listener', event, handler);
      }
    },
    event: {
      emit: function (event, payload) { return call('event.emit', { event: event, payload: payload }); },
      emitTo: function (target, event, payload) {
        return call('event.emit_to', { target: target, event: event, payload: payload });
      },
      listen: function (event, handler) {
        return listener('event.listen', 'event.unlisten', event, handler);
      }
    },
    image: {
      fromRgba: function (rgba, width, height) {
        return call('image.new', { rgba: toBase64(rgba), width: width, height: height });
      },
      fromBytes: function (bytes) { return call('image.from_bytes', { bytes: toBase64(bytes) }); },
      fromPath: function (path) { return call('image.from_path', { path: path }); },
      rgba: function (image) { return call('image.rgba', { rid: rid(image) }).then(fromBase64); },
      size: function (image) { return call('image.size', { rid: rid(image) }); }
    },
    menu: {
      create: function (kind, options) {
        var args = Object.assign({}, options || {}, { kind: kind });
        var action = args.action;
        delete args.action;
        if (args.items) args.items = rids(args.items);
        if (args.icon !== undefined && args.icon !== null) args.icon = rid(args.icon);
        return call('menu.new', args).then(function (handle) {
          if (typeof action === 'function') menuActions.set(handle.rid, action);
          return handle;
        });
      },
      createDefault: function () { return call('menu.create_default'); },
      append: function (menu, items) { return call('menu.append', { rid: rid(menu), items: rids(items) }); },
      prepend: function (menu, items) { return call('menu.prepend', { rid: rid(menu), items: rids(items) }); },
      insert: function (menu, items, position) {
        return call('menu.insert', { rid: rid(menu), items: rids(items), position: position });
      },
      remove: function (menu, item) { return call('menu.remove', { rid: rid(menu), item: rid(item) }); },
      removeAt: function (menu, position) {
        return call('menu.remove_at', { rid: rid(menu), position: position });
      },
      items: function (menu) { return call('menu.items', { rid: rid(menu) }); },
      get: function (menu, id) { return call('menu.get', { rid: rid(menu), id: id }); },
      popup: function (menu, at, label) {
        return call('menu.popup', labelled(label, at ? { rid: rid(menu), at: at } : { rid: rid(menu) }));
      },
      setAsAppMenu: function (menu) { return call('menu.set_as_app_menu', { rid: rid(menu) }); },
      setAsWindowMenu: function (menu, label) {
        return call('menu.set_as_window_menu', labelled(label, { rid: rid(menu) }));
      },
      setAsWindowsMenu: function (submenu) {
        return call('menu.set_as_app_window_submenu', { rid: rid(submenu) });
      },
      setAsHelpMenu: function (submenu) {
        return call('menu.set_as_app_help_submenu', { rid: rid(submenu) });
      },
      text: function (item) { return call('menu.text', { rid: rid(item) }); },
      setText: function (item, text) { return call('menu.set_text', { rid: rid(item), text: text }); },
      isEnabled: function (item) { return call('menu.is_enabled', { rid: rid(item) }); },
      setEnabled: function (item, on) {
        return call('menu.set_enabled', { rid: rid(item), enabled: !!on });
      },
      isChecked: function (item) { return call('menu.is_checked', { rid: rid(item) }); },
      setChecked: function (item, on) {
        return call('menu.set_checked', { rid: rid(item), checked: !!on });
      },
      setAccelerator: function (item, accelerator) {
        return call('menu.set_accelerator', { rid: rid(item), accelerator: accelerator });
      },
      setIcon: function (item, image) {
        return call('menu.set_icon', { rid: rid(item), icon: image === null ? null : rid(image) });
      }
    },
    path: {
      resolveDirectory: function (directory) {
        return call('path.resolve_directory', { directory: directory });
      },
      resolve: function () { return call('path.resolve', { paths: Array.from(arguments) }); },
      normalize: function (path) { return call('path.normalize', { path: path }); },
      join: function () { return call('path.join', { paths: Array.from(arguments) }); },
      dirname: function (path) { return call('path.dirname', { path: path }); },
      extname: function (path) { return call('path.extname', { path: path }); },
      basename: function (path, suffix) {
        return call('path.basename', suffix === undefined ? { path: path } : { path: path, suffix: suffix });
      },
      isAbsolute: function (path) { return call('path.is_absolute', { path: path }); }
    },
    resources: {
      close: function (handle) {
        var id = rid(handle);
        return call('resources.close', { rid: id }).then(function (r) {
          menuActions.delete(id);
          return r;
        });
      }
    },
    tray: {
      create: function (options) {
        var args = Object.assign({}, options || {});
        if (args.menu !== undefined && args.menu !== null) args.menu = rid(args.menu);
        if (args.icon !== undefined && args.icon !== null) args.icon = rid(args.icon);
        return call('tray.new', args);
      },
      getById: function (id) { return call('tray.get_by_id', { id: id }); },
      removeById: function (id) { return call('tray.remove_by_id', { id: id }); },
      setIcon: function (tray, image) {
        return call('tray.set_icon', { rid: rid(tray), icon: image == null ? null : rid(image) });
      },
      setMenu: function (tray, menu) {
        return call('tray.set_menu', { rid: rid(tray), menu: menu == null ? null : rid(menu) });
      },
      setTooltip: function (tray, text) { return call('tray.set_tooltip', { rid: rid(tray), tooltip: text }); },
      setTitle: function (tray, text) { return call('tray.set_title', { rid: rid(tray), title: text }); },
      setVisible: function (tray, on) { return call('tray.set_visible', { rid: rid(tray), visible: !!on }); },
      setIconAsTemplate: function (tray, on) {
        return call('tray.set_icon_as_template', { rid: rid(tray), asTemplate: !!on });
      },
      setTempDirPath: function (tray, path) {
        return call('tray.set_temp_dir_path', { rid: rid(tray), path: path });
      },
      setShowMenuOnLeftClick: function (tray, on) {
        return call('tray.set_show_menu_on_left_click', { rid: rid(tray), onLeft: !!on });
      }
    },
    webview: {
      list: function () { return call('webview.list'); },
      position: function (label) { return call('webview.position', labelled(label)); },
      size: function (label) { return call('webview.size', labelled(label)); },
      toggleDevtools: function (label) { return call('webview.toggle_devtools', labelled(label)); }
    },
    window: windowApi
  };
  Object.keys(shell).forEach(function (k) { Object.freeze(shell[k]); });
  Object.defineProperty(window, '__DW_SHELL__', { value: Object.freeze(shell) });
  // The plug-in scripts after this one decode bytes the same way.
  Object.defineProperty(window, '__DW_PLUGINS__', { value: {} });
  Object.defineProperty(window.__DW_PLUGINS__, '__fromBase64', { value: fromBase64 });
})();
)js";

// Each plug-in's interface: window.__DW_PLUGINS__[NAME], defined once and read-only.
constexpr std::string_view kAutostart = R"js((function () {
  'use strict';
  var dw = window.__DW__, plugins = window.__DW_PLUGINS__;
  if (!dw || !plugins || plugins.autostart) return;
  function call(name, args) { return dw.invoke(name, args || {}); }
  Object.defineProperty(plugins, 'autostart', { enumerable: true, value: Object.freeze({
    enable: function () { return call('autostart.enable'); },
    disable: function () { return call('autostart.disable'); },
    isEnabled: function () { return call('autostart.is_enabled'); }
  }) });
})();
)js";

constexpr std::string_view kDialog = R"js((function () {
  'use strict';
  var dw = window.__DW__, plugins = window.__DW_PLUGINS__;
  if (!dw || !plugins || plugins.dialog) return;
  function call(name, args) { return dw.invoke(name, args || {}); }
  function message(buttons) {
    return function (text, options) {
      var args = typeof options === 'string' ? { title: options } : Object.assign({}, options || {});
      args.message = String(text);
      args.buttons = buttons;
      return call('dialog.message', args);
    };
  }
  Object.defineProperty(plugins, 'dialog', { enumerable: true, value: Object.freeze({
    message: message('ok'),
    ask: message('yes_no'),
    confirm: message('ok_cancel'),
    open: function (options) { return call('dialog.open', options); },
    save: function (options) { return call('dialog.save', options); }
  }) });
})();
)js";

constexpr std::string_view kFs = R"js((function () {
  'use strict';
  var dw = window.__DW__, plugins = window.__DW_PLUGINS__;
  if (!dw || !plugins || plugins.fs) return;
  function call(name, args) { return dw.invoke(name, args || {}); }
  Object.defineProperty(plugins, 'fs', { enumerable: true, value: Object.freeze({
    exists: function (path) { return call('fs.exists', { path: path }); },
    mkdir: function (path, options) {
      return call('fs.mkdir', Object.assign({}, options || {}, { path: path }));
    },
    readDir: function (path) { return call('fs.read_dir', { path: path }); },
    readFile: function (path) {
      return call('fs.read_file', { path: path }).then(plugins.__fromBase64);
    },
    readTextFile: function (path) { return call('fs.read_text_file', { path: path }); },
    readTextFileLines: function (path) {
      return call('fs.read_text_file_lines', { path: path }).then(function (rid) {
        return {
          rid: rid,
          next: function () {
            return call('fs.read_text_file_lines_next', { rid: rid }).then(function (line) {
              return line === null ? { done: true, value: undefined } : { done: false, value: line };
            });
          },
          // A loop left early lets the reader go.
          return: function () {
            return call('resources.close', { rid: rid }).then(function () {
              return { done: true, value: undefined };
            });
          },
          [Symbol.asyncIterator]: function () { return this; }
        };
      });
    }
  }) });
})();
)js";

constexpr std::string_view kGlobalShortcut = R"js((function () {
  'use strict';
  var dw = window.__DW__, plugins = window.__DW_PLUGINS__;
  if (!dw || !plugins || plugins.globalShortcut) return;
  function call(name, args) { return dw.invoke(name, args || {}); }
  var handlers = new Map();
  dw.listen('dw://shortcut', function (e) {
    var handler = e && handlers.get(e.shortcut);
    if (handler) {
      try { handler(e); } catch (x) { console.error(x); }
    }
  });
  function list(shortcuts) { return Array.isArray(shortcuts) ? shortcuts : [shortcuts]; }
  Object.defineProperty(plugins, 'globalShortcut', { enumerable: true, value: Object.freeze({
    register: function (shortcuts, handler) {
      return call('global_shortcut.register', { shortcuts: list(shortcuts) }).then(function (r) {
        list(shortcuts).forEach(function (s) { handlers.set(s, handler); });
        return r;
      });
    },
    unregister: function (shortcuts) {
      return call('global_shortcut.unregister', { shortcuts: list(shortcuts) }).then(function (r) {
        list(shortcuts).forEach(function (s) { handlers.delete(s); });
        return r;
      });
    }
  }) });
})();
)js";

constexpr std::string_view kNotification = R"js((function () {
  'use strict';
  var dw = window.__DW__, plugins = window.__DW_PLUGINS__;
  if (!dw || !plugins || plugins.notification) return;
  function call(name, args) { return dw.invoke(name, args || {}); }
  function options(o) { return typeof o === 'string' ? { title: o } : o; }
  function ids(list) { return { notifications: Array.isArray(list) ? list : [list] }; }
  Object.defineProperty(plugins, 'notification', { enumerable: true, value: Object.freeze({
    isPermissionGranted: function () { return call('notification.is_permission_granted'); },
    requestPermission: function () { return call('notification.request_permission'); },
    permissionState: function () { return call('notification.permission_state'); },
    checkPermissions: function () { return call('notification.check_permissions'); },
    notify: function (o) { return call('notification.notify', options(o)); },
    show: function (o) { return call('notification.show', options(o)); },
    batch: function (list) { return call('notification.batch', { notifications: list.map(options) }); },
    registerActionTypes: function (types) {
      return call('notification.register_action_types', { types: types });
    },
    onAction: function (handler) {
      var event = 'notification-action';
      return call('notification.register_listener', { event: event }).then(function (id) {
        var stop = dw.listen(event, handler);
        return function () { stop(); return call('event.unlisten', { event: event, id: id }); };
      });
    },
    pending: function () { return call('notification.get_pending'); },
    active: function () { return call('notification.get_active'); },
    cancel: function (list) { return call('notification.cancel', ids(list)); },
    removeActive: function (list) {
      return call('notification.remove_active', list === undefined ? {} : ids(list));
    },
    channels: function () { return call('notification.list_channels'); },
    createChannel: function (channel) { return call('notification.create_channel', channel); },
    removeChannel: function (id) { return call('notification.delete_channel', { id: id }); }
  }) });
})();
)js";

constexpr std::string_view kProcess = R"js((function () {
  'use strict';
  var dw = window.__DW__, plugins = window.__DW_PLUGINS__;
  if (!dw || !plugins || plugins.process) return;
  Object.defineProperty(plugins, 'process', { enumerable: true, value: Object.freeze({
    exit: function (code) { return dw.invoke('process.exit', { code: code === undefined ? 0 : code }); },
    restart: function () { return dw.invoke('process.restart', {}); }
  }) });
})();
)js";

constexpr std::string_view kShellOpen = R"js((function () {
  'use strict';
  var dw = window.__DW__, plugins = window.__DW_PLUGINS__;
  if (!dw || !plugins || plugins.shell) return;
  Object.defineProperty(plugins, 'shell', { enumerable: true, value: Object.freeze({
    open: function (target) { return dw.invoke('shell.open', { path: target }); }
  }) });
})();
)js";

constexpr std::string_view kUpdater = R"js((function () {
  'use strict';
  var dw = window.__DW__, plugins = window.__DW_PLUGINS__;
  if (!dw || !plugins || plugins.updater) return;
  function call(name, args) { return dw.invoke(name, args || {}); }
  Object.defineProperty(plugins, 'updater', { enumerable: true, value: Object.freeze({
    check: function () { return call('updater.check'); },
    download: function (version) { return call('updater.download', { version: version }); },
    install: function () { return call('updater.install'); },
    downloadAndInstall: function () { return call('updater.download_and_install'); }
  }) });
})();
)js";

}  // namespace

const std::array<std::string_view, 9>& page_interface_scripts() {
  static constexpr std::array<std::string_view, 9> kScripts = {
      kShell,        kAutostart, kDialog,    kFs,      kGlobalShortcut,
      kNotification, kProcess,   kShellOpen, kUpdater,
  };
  return kScripts;
}

}  // namespace dw::desktop
