#pragma once
// Which operations of the desktop shell and its services the page may call. The program's own
// commands never pass through here. Operations are named "service.operation"; program command
// names never hold a dot, so the dot alone tells the two apart.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/window_pattern.h"
#include "core/result.h"

namespace dw {

// Where the calling page comes from: the program's embedded pages, or anything else.
enum class PageOrigin { kLocal, kRemote };

// Allow and deny lists of JSON texts whose form the owning service defines.
struct ScopeRecord {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct AccessEntry {
  std::vector<WindowPattern> windows;
  std::vector<WindowPattern> webviews;
  PageOrigin origin = PageOrigin::kLocal;
  std::optional<int> scope;  // a key of AccessList::scopes
};

struct AccessList {
  std::map<std::string, std::vector<AccessEntry>, std::less<>> allowed;
  std::map<std::string, std::vector<AccessEntry>, std::less<>> denied;
  std::map<int, ScopeRecord> scopes;
  std::map<std::string, ScopeRecord, std::less<>> service_scopes;  // by service name
};

// Names of the shell's operations that the main window may call, sorted.
const std::vector<std::string>& main_window_operations();

// The list as shipped: every operation above for the window "main" from local pages; "shell.open"
// with scope 1 ({"url":"https://**"}, {"url":"http://**"}); the file service's own scope empty.
Result<AccessList> build_main_window_access_list();

bool is_shell_operation(std::string_view name);

// The entries that let the call through, or "Command {} not allowed by ACL" with the name as
// invoked.
Result<std::vector<const AccessEntry*>> authorize(const AccessList& list,
                                                  std::string_view operation,
                                                  std::string_view window_label, PageOrigin origin);

}  // namespace dw
