// Calls the shell's services through the injected interfaces, one after another, and keeps each
// answer ({ok: result} or {err: text}) under a name. The desktop test answers the dialogs, the
// popup menu and the shortcut when a step is logged, then reads the answers from the program's
// key/value settings ("shell-test-results"). After the restart the page ends the program.
(async function () {
  'use strict';
  var dw = window.__DW__, S = window.__DW_SHELL__, P = window.__DW_PLUGINS__;
  var results = {};
  function log(message) {
    return dw.invoke('log_frontend', { scope: 'shell-test', message: message });
  }
  function timeout(ms, value) {
    return new Promise(function (resolve) { setTimeout(function () { resolve(value); }, ms); });
  }
  function settle(promise) {
    return Promise.race([
      Promise.resolve(promise).then(function (v) { return { ok: v === undefined ? null : v }; },
                                    function (e) { return { err: String(e) }; }),
      timeout(30000, { err: 'no answer' })]);
  }
  async function check(name, promise) {
    results[name] = await settle(promise);
    return results[name].ok;
  }
  // A promise that the next call of the returned function resolves.
  function signal() {
    var fire;
    var fired = new Promise(function (resolve) { fire = resolve; });
    return { fire: function (v) { fire(v); }, wait: function (ms) { return Promise.race([fired, timeout(ms, 'timeout')]); } };
  }

  if (await dw.invoke('get_kv_setting', { key: 'shell-test-phase' }) === 'restarted') {
    await check('second.version', S.app.version());
    await log('SECOND RUN');
    await P.process.exit(7);
    return;
  }
  await log('STARTED');

  // Application
  await check('app.version', S.app.version());
  await check('app.name', S.app.name());
  await check('app.identifier', S.app.identifier());
  await check('app.bundle_type', S.app.bundleType());
  await check('app.shell_version', S.app.shellVersion());
  var unlistenApp = await S.app.listen('resumed', function () {});
  await check('app.remove_listener', unlistenApp());

  // Events: the page's own and the program's reach the same listeners.
  var got = [];
  var unlisten = await S.event.listen('dw-test-event', function (e) { got.push(e.payload); });
  await check('event.emit', S.event.emit('dw-test-event', { n: 1 }));
  await check('event.emit_to.main', S.event.emitTo('main', 'dw-test-event', { n: 2 }));
  await check('event.emit_to.other', S.event.emitTo('other', 'dw-test-event', { n: 3 }));
  for (var e = 0; e < 100 && got.length < 2; e++) await timeout(100);
  await check('event.unlisten', unlisten());
  await S.event.emit('dw-test-event', { n: 4 });
  await check('event.emit.reserved', S.event.emit('dw://menu', {}));
  await timeout(300);
  results['event.received'] = { ok: got };

  // Windows and web views
  var queries = ['list', 'scaleFactor', 'innerPosition', 'outerPosition', 'innerSize', 'outerSize',
    'isFullscreen', 'isMinimized', 'isMaximized', 'isFocused', 'isDecorated', 'isResizable',
    'isMaximizable', 'isMinimizable', 'isClosable', 'isVisible', 'isEnabled', 'isAlwaysOnTop',
    'title', 'theme', 'currentMonitor', 'primaryMonitor', 'availableMonitors', 'cursorPosition'];
  for (var i = 0; i < queries.length; i++) await check('window.' + queries[i], S.window[queries[i]]());
  await check('window.monitor_from_point.in', S.window.monitorFromPoint(10, 10));
  await check('window.monitor_from_point.out', S.window.monitorFromPoint(99999, 99999));
  await check('window.other_label', S.window.innerSize('other'));
  await check('window.toggle_maximize_on_drag', S.window.toggleMaximizeOnDrag());
  for (var w = 0; w < 50 && !(await S.window.isMaximized()); w++) await timeout(100);
  await check('window.is_maximized.after_toggle', S.window.isMaximized());
  await S.window.toggleMaximizeOnDrag();
  // Restored once the view is laid out at its old size again, which comes after the state.
  var restored = JSON.stringify(results['window.innerSize'].ok);
  for (w = 0; w < 50 && ((await S.window.isMaximized()) ||
                         JSON.stringify(await S.webview.size()) !== restored); w++) {
    await timeout(100);
  }
  await check('window.is_maximized.after_second_toggle', S.window.isMaximized());
  await check('webview.list', S.webview.list());
  await check('webview.size', S.webview.size());
  await check('webview.position', S.webview.position());
  await check('webview.toggle_devtools.open', S.webview.toggleDevtools());
  await timeout(500);
  await check('webview.toggle_devtools.close', S.webview.toggleDevtools());

  // Menus
  var chosen = signal();
  var alpha = await S.menu.create('MenuItem', { id: 'alpha', text: 'Alpha', action: chosen.fire });
  var check1 = await S.menu.create('CheckMenuItem', { id: 'check', text: 'Check', checked: true });
  var sep = await S.menu.create('PredefinedMenuItem', { item: 'separator' });
  var copy = await S.menu.create('PredefinedMenuItem', { item: 'copy' });
  var sub = await S.menu.create('Submenu', { id: 'sub', text: 'More', items: [check1] });
  var menu = await S.menu.create('Menu', { id: 'menu', items: [alpha, sep, sub] });
  results['menu.new'] = { ok: [alpha, check1, sep, copy, sub, menu] };
  await check('menu.new.unknown_kind', S.menu.create('Gadget', {}));
  await check('menu.append', S.menu.append(menu, [copy]));
  await check('menu.prepend', S.menu.prepend(sub, copy));
  await check('menu.insert', S.menu.insert(sub, sep, 1));
  await check('menu.insert.past_end', S.menu.insert(sub, sep, 9));
  await check('menu.append.cycle', S.menu.append(sub, sub));
  await check('menu.items', S.menu.items(sub));
  await check('menu.remove', S.menu.remove(sub, sep));
  await check('menu.remove.absent', S.menu.remove(sub, sep));
  await check('menu.remove_at', S.menu.removeAt(sub, 0));
  await check('menu.remove_at.past_end', S.menu.removeAt(sub, 5));
  await check('menu.get', S.menu.get(menu, 'check'));
  await check('menu.get.absent', S.menu.get(menu, 'nothing'));
  await check('menu.set_text', S.menu.setText(alpha, 'Alpha!'));
  await check('menu.text', S.menu.text(alpha));
  await check('menu.set_enabled', S.menu.setEnabled(copy, false));
  await check('menu.is_enabled', S.menu.isEnabled(copy));
  await check('menu.set_checked', S.menu.setChecked(check1, false));
  await check('menu.is_checked', S.menu.isChecked(check1));
  await check('menu.is_checked.not_check', S.menu.isChecked(alpha));
  await check('menu.set_accelerator', S.menu.setAccelerator(alpha, 'Ctrl+Shift+J'));
  await check('menu.set_accelerator.bad', S.menu.setAccelerator(alpha, 'Ctrl+'));
  await check('menu.set_icon.not_icon', S.menu.setIcon(alpha, null));
  await check('menu.create_default', S.menu.createDefault());
  var before = await S.webview.position();
  await check('menu.set_as_window_menu', S.menu.setAsWindowMenu(menu));
  await timeout(300);
  await check('menu.set_as_app_menu', S.menu.setAsAppMenu(menu));
  var after = await S.webview.position();
  for (w = 0; w < 50 && after.y <= before.y; w++) {
    await timeout(100);
    after = await S.webview.position();
  }
  results['menu.view_below_bar'] = { ok: [before, after] };
  await check('menu.set_as_app_window_submenu', S.menu.setAsWindowsMenu(sub));
  await check('menu.set_as_app_help_submenu', S.menu.setAsHelpMenu(sub));
  await check('menu.popup', S.menu.popup(menu, { x: 60, y: 60 }));
  await log('STEP popup');
  results['menu.chosen'] = { ok: await chosen.wait(20000) };

  // Tray
  var trayMenu = await S.menu.create('Menu', { items: [alpha] });
  var tray = await S.tray.create({ id: 'second', tooltip: 'Second', title: 'T', menu: trayMenu });
  results['tray.new'] = { ok: tray };
  await check('tray.new.taken', S.tray.create({ id: 'main' }));
  await check('tray.get_by_id', S.tray.getById('second'));
  await check('tray.get_by_id.program', S.tray.getById('main'));
  await check('tray.set_title', S.tray.setTitle(tray, '2m'));
  await check('tray.set_tooltip', S.tray.setTooltip(tray, 'Second icon'));
  await check('tray.set_visible', S.tray.setVisible(tray, false));
  await check('tray.set_icon', S.tray.setIcon(tray, null));
  await check('tray.set_menu', S.tray.setMenu(tray, null));
  await check('tray.set_icon_as_template', S.tray.setIconAsTemplate(tray, true));
  await check('tray.set_show_menu_on_left_click', S.tray.setShowMenuOnLeftClick(tray, true));
  await check('tray.set_temp_dir_path', S.tray.setTempDirPath(tray, '/tmp'));
  await check('tray.remove_by_id', S.tray.removeById('second'));
  await check('tray.remove_by_id.again', S.tray.removeById('second'));

  // Handles
  await check('resources.close', S.resources.close(check1));
  await check('resources.close.again', S.resources.close(check1));

  // Launch at login
  await check('autostart.enable', P.autostart.enable());
  await check('autostart.is_enabled.on', P.autostart.isEnabled());
  await check('autostart.disable', P.autostart.disable());
  await check('autostart.is_enabled.off', P.autostart.isEnabled());

  // Dialogs, answered by the test
  await check('dialog.message', P.dialog.message('A message', { title: 'dw-message' }));
  await check('dialog.ask', P.dialog.ask('Really?', { title: 'dw-ask' }));
  await check('dialog.confirm', P.dialog.confirm('Sure?', { title: 'dw-confirm', kind: 'warning' }));
  await check('dialog.message.bad_kind', P.dialog.message('x', { kind: 'loud' }));
  await check('dialog.open', P.dialog.open({ title: 'dw-open' }));
  await check('dialog.save', P.dialog.save({ title: 'dw-save' }));

  // A folder: the one the open dialog's file is in.
  var picked = results['dialog.open'].ok;
  var folder = picked ? picked.slice(0, picked.lastIndexOf('/')) : '/nowhere';
  await check('dialog.open.folder', P.dialog.open({ title: 'dw-folder', directory: true, defaultPath: folder }));

  // Files: what was picked, and nothing else.
  var F = P.fs;
  await check('fs.exists', F.exists(picked));
  await check('fs.exists.not_picked', F.exists('/etc/hostname'));
  await check('fs.read_text_file', F.readTextFile(picked));
  await check('fs.read_text_file.not_picked', F.readTextFile('/etc/hostname'));
  await check('fs.read_text_file.link_outside', F.readTextFile(folder + '/outside-link'));
  await check('fs.read_file', F.readFile(picked).then(function (b) { return b.length; }));
  await check('fs.read_dir', F.readDir(folder).then(function (list) {
    return list.map(function (e) { return e.name; });
  }));
  await check('fs.mkdir', F.mkdir(folder + '/made'));
  await check('fs.mkdir.not_picked', F.mkdir('/tmp/dw-not-picked'));
  var lines = [];
  await check('fs.read_text_file_lines', (async function () {
    for await (const line of await F.readTextFileLines(picked)) lines.push(line);
    return lines;
  })());
  var early = await F.readTextFileLines(picked);
  await check('fs.read_text_file_lines_next', early.next());
  await check('fs.lines.close', early.return());

  // Images, shown in a menu item and a tray icon
  var red = await S.image.fromRgba(new Uint8Array([255, 0, 0, 255, 0, 0, 255, 255]), 2, 1);
  await check('image.size', S.image.size(red));
  await check('image.rgba', S.image.rgba(red).then(function (b) { return Array.from(b); }));
  // A 1 x 1 PNG.
  var png = Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg=='),
    function (c) { return c.charCodeAt(0); });
  await check('image.from_bytes', S.image.fromBytes(png).then(function (i) { return S.image.size(i); }));
  await check('image.from_bytes.not_image', S.image.fromBytes(new Uint8Array([1, 2, 3])));
  await check('image.from_path.not_picked', S.image.fromPath('/usr/share/pixmaps/debian-logo.png'));
  var iconItem = await S.menu.create('IconMenuItem', { text: 'Red', icon: red });
  await check('menu.set_icon', S.menu.setIcon(iconItem, red));
  await check('menu.set_icon.unknown', S.menu.setIcon(iconItem, 99999));
  var third = await S.tray.create({ id: 'third', icon: red });
  await check('tray.set_temp_dir_path.picked', S.tray.setTempDirPath(third, folder));
  await check('tray.set_icon.image', S.tray.setIcon(third, red));
  await S.tray.removeById('third');
  await check('image.close', S.resources.close(red));

  // Paths
  await check('path.resolve_directory', S.path.resolveDirectory('appData'));
  await check('path.resolve_directory.unknown', S.path.resolveDirectory('attic'));
  await check('path.join', S.path.join('a', 'b', '..', 'c'));
  await check('path.resolve', S.path.resolve('/a', 'b'));
  await check('path.normalize', S.path.normalize('/a/./b/../c/'));
  await check('path.dirname', S.path.dirname('/x/y.txt'));
  await check('path.basename', S.path.basename('/x/y.txt', '.txt'));
  await check('path.extname', S.path.extname('/x/y.txt'));
  await check('path.is_absolute', S.path.isAbsolute('x/y'));

  // Updates: this build has no key
  await check('updater.check', P.updater.check());
  await check('updater.download', P.updater.download('9.9.9'));
  await check('updater.install', P.updater.install());
  await check('updater.download_and_install', P.updater.downloadAndInstall());

  // Global shortcut
  var pressed = signal();
  await check('global_shortcut.register', P.globalShortcut.register('Ctrl+Alt+K', pressed.fire));
  await check('global_shortcut.register.again', P.globalShortcut.register('Ctrl+Alt+K', pressed.fire));
  await check('global_shortcut.register.program', P.globalShortcut.register('Shift+Super+F', function () {}));
  await check('global_shortcut.unregister.program', P.globalShortcut.unregister('Super+Shift+F'));
  await log('STEP shortcut');
  results['global_shortcut.pressed'] = { ok: await pressed.wait(20000) };
  await check('global_shortcut.unregister', P.globalShortcut.unregister('Ctrl+Alt+K'));
  await check('global_shortcut.unregister.again', P.globalShortcut.unregister('Ctrl+Alt+K'));

  // Notifications
  var N = P.notification;
  await check('notification.is_permission_granted', N.isPermissionGranted());
  await check('notification.request_permission', N.requestPermission());
  await check('notification.permission_state', N.permissionState());
  await check('notification.check_permissions', N.checkPermissions());
  await check('notification.notify', N.notify({ id: 41, title: 'dw-note', body: 'one' }));
  await check('notification.show', N.show({ id: 42, title: 'dw-shown', body: 'two' }));
  await check('notification.batch', N.batch([{ id: 43, title: 'dw-batch' }]));
  await check('notification.notify.icon_path', N.notify({ title: 'x', icon: '/etc/passwd' }));
  await check('notification.get_pending', N.pending());
  for (w = 0; w < 50 && (await N.active()).length < 3; w++) await timeout(100);
  await check('notification.get_active', N.active());
  await check('notification.cancel', N.cancel([99]));
  await check('notification.remove_active', N.removeActive([41]));
  for (w = 0; w < 50 && (await N.active()).length > 2; w++) await timeout(100);
  await check('notification.get_active.after_remove', N.active());
  await check('notification.register_action_types', N.registerActionTypes([]));
  var stopActions = await N.onAction(function () {});
  await check('notification.unlisten', stopActions());
  await check('notification.list_channels', N.channels());
  await check('notification.create_channel', N.createChannel({ id: 'c', name: 'C' }));
  await check('notification.delete_channel', N.removeChannel('c'));

  // Shell open: the stub handler records what it is handed.
  await check('shell.open.allowed', P.shell.open('http://localhost:1420/dw-opened'));
  await check('shell.open.refused', P.shell.open('https://elsewhere.invalid/'));
  await check('shell.open.nul', P.shell.open('http://localhost:1420/dw\u0000x'));
  await check('shell.open.with', dw.invoke('shell.open', { path: 'http://localhost/', with: 'sh' }));

  // Outside the access list
  await check('acl.window.hide', dw.invoke('window.hide', {}));
  await check('acl.global_shortcut.is_registered', dw.invoke('global_shortcut.is_registered', {}));
  await check('acl.fs.write_file', dw.invoke('fs.write_file', {}));

  await dw.invoke('set_kv_setting', { key: 'shell-test-results', value: JSON.stringify(results) });
  await dw.invoke('set_kv_setting', { key: 'shell-test-phase', value: 'restarted' });
  await log('RESULTS WRITTEN');
  await check('process.restart', P.process.restart());
})();
