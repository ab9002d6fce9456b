#pragma once
// Dialogs for the page, modal to the main window and answered when the user answers, without
// holding up the main loop: GTK message dialogs (a message, a yes/no question, an ok/cancel
// confirmation) and the file choosers. What the user picks in a chooser is recorded, and only
// that becomes readable to the page. Main thread.

#include <filesystem>
#include <functional>

#include "platform/linux/services/operation.h"

namespace dw::desktop {

class GtkMainWindow;

struct DialogsServiceParts {
  GtkMainWindow& window;
  // A file (folder false) or folder (true) the user picked.
  std::function<void(const std::filesystem::path& path, bool folder)> picked;
};

class DialogsService {
 public:
  explicit DialogsService(DialogsServiceParts parts) : parts_(std::move(parts)) {}

  void add_to(OperationTable& table);

 private:
  void message(const CommandArgs& args, Reply reply);
  void choose(const CommandArgs& args, Reply reply, bool save);

  DialogsServiceParts parts_;
};

}  // namespace dw::desktop
