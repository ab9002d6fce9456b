#pragma once
// The script interfaces injected into every page of the program, after the bridge they are
// built on (window.__DW__): first the shell's own, window.__DW_SHELL__, then one per plug-in
// service on window.__DW_PLUGINS__, in this order: autostart (launch at login), dialog, fs,
// globalShortcut, notification, process, shell, updater. Each method calls one operation
// ("service.operation") and returns a promise that resolves with the operation's JSON result or
// rejects with its error text. Handles are {rid, id, kind} objects (a bare rid number also
// does); sizes and positions are {width, height} and {x, y} in physical pixels.
//
// __DW_SHELL__
//   app      version() name() identifier() bundleType() (null: built from source)
//            shellVersion() listen(event, handler) → unlisten()
//   event    emit(event, payload) emitTo(target, event, payload) (target: a window label)
//            listen(event, handler) → unlisten(); handler({event, id, payload}). Events of the
//            program itself ("navigate", ...) reach these listeners too.
//   image    fromRgba(rgba, width, height) fromBytes(bytes) (an encoded image) fromPath(path)
//            (a picked file) → an image handle; rgba(image) → Uint8Array; size(image)
//   menu     create(kind, options) with kind "Menu", "Submenu", "MenuItem", "CheckMenuItem",
//            "IconMenuItem" or "PredefinedMenuItem" and options {id, text, enabled, checked,
//            accelerator ("Ctrl+Shift+K"), icon (an image), item (for a predefined item:
//            separator, undo, redo, cut, copy, paste, select_all, minimize, maximize,
//            fullscreen, hide, close_window, quit), items (for menus), action(id)}
//            createDefault() append(menu, items) prepend(menu, items)
//            insert(menu, items, position) remove(menu, item) removeAt(menu, position)
//            items(menu) get(menu, id) popup(menu, at? {x, y} in the page, label?)
//            setAsAppMenu(menu) setAsWindowMenu(menu, label?) (both: the window's menu bar)
//            setAsWindowsMenu(submenu) setAsHelpMenu(submenu) (nothing on Linux)
//            text(item) setText(item, text) isEnabled(item) setEnabled(item, on)
//            isChecked(item) setChecked(item, on) setAccelerator(item, text|null)
//            setIcon(item, image|null)
//   path     resolveDirectory(name) (home, data, config, cache, state, appData, appConfig,
//            appCache, appLog) resolve(...paths) normalize(path) join(...paths) dirname(path)
//            extname(path) basename(path, suffix?) isAbsolute(path)
//   resources close(handle)
//   tray     create({id, icon, menu, tooltip, title}) getById(id) removeById(id)
//            setIcon(tray, image|null) setMenu(tray, menu|null) setTooltip(tray, text)
//            setTitle(tray, text) setVisible(tray, on) setIconAsTemplate(tray, on)
//            setTempDirPath(tray, path|null) setShowMenuOnLeftClick(tray, on)
//   webview  list() position(label?) size(label?) toggleDevtools(label?)
//   window   list() scaleFactor() innerPosition() outerPosition() innerSize() outerSize()
//            isFullscreen() isMinimized() isMaximized() isFocused() isDecorated()
//            isResizable() isMaximizable() isMinimizable() isClosable() isVisible()
//            isEnabled() isAlwaysOnTop() title() theme() ("light" or "dark")
//            currentMonitor() primaryMonitor() monitorFromPoint(x, y) availableMonitors()
//            cursorPosition() toggleMaximizeOnDrag(); each takes an optional window label.
//            A monitor is {name, position, size, workArea: {position, size}, scaleFactor}.
// __DW_PLUGINS__
//   autostart     enable() disable() isEnabled()
//   dialog        message(text, options) → true; ask(text, options) → true for yes;
//                 confirm(text, options) → true for ok; options {title, kind: info|warning|
//                 error, okLabel, cancelLabel}. open({title, multiple, directory, defaultPath,
//                 filters: [{name, extensions}]}) → a path, a list of paths or null;
//                 save({title, defaultPath, filters}) → a path or null.
//   fs            exists(path) mkdir(path, {recursive}) readDir(path) → [{name, isFile,
//                 isDirectory, isSymlink}] readFile(path) → Uint8Array readTextFile(path)
//                 readTextFileLines(path) → an async iterator of lines (close it with
//                 resources.close when not read to the end). Only what the user picked in
//                 this run's dialogs is readable; folders are made only below a picked one.
//   globalShortcut register(shortcut(s), handler({shortcut, state})) unregister(shortcut(s))
//   notification  isPermissionGranted() requestPermission() permissionState()
//                 checkPermissions() notify(options|title) show(options) → id;
//                 batch(list) → ids; options {id, title, body, icon (an icon name), sound};
//                 registerActionTypes(types) onAction(handler) pending() active()
//                 cancel(ids) removeActive(ids?) channels() createChannel(c) removeChannel(id)
//   process       exit(code = 0) restart()
//   shell         open(target) (only what the open pattern allows)
//   updater       check() → null or {version, currentVersion, notes, pubDate};
//                 download(version) → {path, version, size} once its signature holds;
//                 install() and downloadAndInstall() always refuse: a program built from
//                 source is updated by rebuilding it.

#include <array>
#include <string_view>

namespace dw::desktop {

// The nine scripts, in the order they are injected.
const std::array<std::string_view, 9>& page_interface_scripts();

}  // namespace dw::desktop
