#pragma once
// The error texts of the shell's services, as the page receives them: fixed English texts (the
// README lists them). Arguments that cannot be read are refused as the program's own commands
// are: "invalid args `{}` for command `{}`: {}".

#include <array>
#include <string>
#include <string_view>

#include "core/result.h"

namespace dw::desktop {

// The one way a service answers one of these texts.
inline Error service_error(std::string_view text) { return make_error(std::string(text)); }

// Routing
inline constexpr std::string_view kNotOffered = "this operation is not offered on Linux";
inline constexpr std::string_view kBusy = "the operation could not be started";
// Windows, web views, events, handles
inline constexpr std::string_view kWindowNotFound = "window not found";
inline constexpr std::string_view kWindowNotShown = "the window is not shown";
inline constexpr std::string_view kNoPointer = "no pointer device";
inline constexpr std::string_view kBadEventName =
    "an event name holds only letters, digits, '-', '/', ':' and '_'";
inline constexpr std::string_view kReservedEventName = "events named dw://... are the shell's own";
inline constexpr std::string_view kBadTarget = "an event target is a window label";
inline constexpr std::string_view kResourceNotFound = "no object has this handle";
inline constexpr std::string_view kBadImage = "the image cannot be shown";
// Menus
inline constexpr std::string_view kMenuNotFound = "no menu or menu item has this handle";
inline constexpr std::string_view kNotAMenu = "the handle is not a menu";
inline constexpr std::string_view kNotAnItem = "the handle is not a menu item";
inline constexpr std::string_view kNotACheckItem = "the menu item is not a check item";
inline constexpr std::string_view kNotAnIconItem = "the menu item is not an icon item";
inline constexpr std::string_view kMenuCycle = "a menu cannot hold itself";
inline constexpr std::string_view kNotInMenu = "the item is not in this menu";
inline constexpr std::string_view kPositionPastEnd = "the position is past the end of the menu";
inline constexpr std::string_view kUnknownMenuKind = "unknown kind of menu item";
inline constexpr std::string_view kUnknownPredefined = "unknown predefined menu item";
inline constexpr std::string_view kBadAccelerator = "not a keyboard shortcut";
// Tray
inline constexpr std::string_view kTrayNotFound = "no tray icon has this handle";
inline constexpr std::string_view kTrayIdTaken = "a tray icon with this id exists already";
inline constexpr std::string_view kTrayNotCreated = "the tray icon could not be created";
inline constexpr std::string_view kTrayIconNotWritten =
    "the tray icon's image could not be written";
inline constexpr std::string_view kFolderNotPicked = "the folder was not picked by the user";
// Launch at login
inline constexpr std::string_view kAutostartNotEnabled = "launch at login could not be turned on";
inline constexpr std::string_view kAutostartNotDisabled = "launch at login could not be turned off";
inline constexpr std::string_view kAutostartNotRead = "launch at login could not be read";
// Dialogs
inline constexpr std::string_view kBadDialogKind = "a dialog kind is info, warning or error";
inline constexpr std::string_view kBadDialogButtons = "dialog buttons are ok, ok_cancel or yes_no";
inline constexpr std::string_view kBadFilters = "file filters are a list of names and extensions";
// Global shortcut
inline constexpr std::string_view kShortcutReserved =
    "the program's own shortcut cannot be changed by the page";
inline constexpr std::string_view kShortcutRegistered = "the shortcut is registered already";
inline constexpr std::string_view kShortcutNotRegistered = "the shortcut is not registered";
inline constexpr std::string_view kShortcutTaken = "the shortcut is taken by another application";
// Notifications
inline constexpr std::string_view kBadNotificationIds = "notifications are named by their ids";
inline constexpr std::string_view kNotificationIconNotAName =
    "a notification icon is an icon name, not a path";
inline constexpr std::string_view kTooManyNotifications =
    "too many notifications are waiting to be shown";
// Process and shell
inline constexpr std::string_view kRestartFailed = "the program could not be restarted";
inline constexpr std::string_view kOpenRefused = "this target may not be opened";
inline constexpr std::string_view kOpenWithRefused =
    "a target is opened only with its default handler";
inline constexpr std::string_view kOpenFailed =
    "the desktop's default handler could not be started";

inline constexpr std::array kServiceErrorTexts = {
    kNotOffered,
    kBusy,
    kWindowNotFound,
    kWindowNotShown,
    kNoPointer,
    kBadEventName,
    kReservedEventName,
    kBadTarget,
    kResourceNotFound,
    kBadImage,
    kMenuNotFound,
    kNotAMenu,
    kNotAnItem,
    kNotACheckItem,
    kNotAnIconItem,
    kMenuCycle,
    kNotInMenu,
    kPositionPastEnd,
    kUnknownMenuKind,
    kUnknownPredefined,
    kBadAccelerator,
    kTrayNotFound,
    kTrayIdTaken,
    kTrayNotCreated,
    kTrayIconNotWritten,
    kFolderNotPicked,
    kAutostartNotEnabled,
    kAutostartNotDisabled,
    kAutostartNotRead,
    kBadDialogKind,
    kBadDialogButtons,
    kBadFilters,
    kShortcutReserved,
    kShortcutRegistered,
    kShortcutNotRegistered,
    kShortcutTaken,
    kBadNotificationIds,
    kNotificationIconNotAName,
    kTooManyNotifications,
    kRestartFailed,
    kOpenRefused,
    kOpenWithRefused,
    kOpenFailed,
};

}  // namespace dw::desktop
