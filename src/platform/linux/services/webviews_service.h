#pragma once
// The page's read of its web views: the one view of the main window, where it sits in the
// window and its size in physical pixels; and the developer tools, opened and closed in turn.
// Main thread.

#include "platform/linux/services/operation.h"

namespace dw::desktop {

class GtkMainWindow;
class WindowsService;

class WebviewsService {
 public:
  WebviewsService(GtkMainWindow& window, const WindowsService& windows)
      : window_(window), windows_(windows) {}

  void add_to(OperationTable& table);

 private:
  GtkMainWindow& window_;
  const WindowsService& windows_;
  bool devtools_open_ = false;
};

}  // namespace dw::desktop
