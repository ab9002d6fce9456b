#pragma once
// The page's read of the windows: sizes and positions in physical pixels, state, title, theme,
// monitors and the pointer, read from GTK and GDK as they are now; and the maximise toggle of a
// double click on a drag region. Main thread.

#include <string_view>

#include "core/json.h"
#include "platform/linux/services/operation.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkMonitor GdkMonitor;

namespace dw::desktop {

class GtkMainWindow;

class WindowsService {
 public:
  explicit WindowsService(GtkMainWindow& window) : window_(window) {}

  void add_to(OperationTable& table);

  // The toplevel the call names by its optional "label" (the main window when absent).
  Result<GtkWidget*> window_of(const CommandArgs& args) const;

 private:
  GtkMainWindow& window_;
};

// {"name","position":{x,y},"size":{width,height},"workArea":{...},"scaleFactor"}, physical.
Json monitor_json(GdkMonitor* monitor);
Json point_json(int x, int y);
Json size_json(int width, int height);

}  // namespace dw::desktop
