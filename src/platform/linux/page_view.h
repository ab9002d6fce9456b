#pragma once
// The main window's web view: its own web context serving the embedded pages over the program's
// secure scheme (with the content security policy) and disk files over the asset scheme, the
// command bridge, and navigation held to the program's own pages.

#include <filesystem>
#include <functional>
#include <string>

#include "config/app_context.h"

typedef struct _GtkWidget GtkWidget;

namespace dw::desktop {

class CommandBridge;

// The URL of a page of the embedded assets ("index.html" → "dayweaver://app/index.html").
std::string program_page_url(std::string_view page);

struct PageViewSetup {
  const AppContext& context;
  CommandBridge& bridge;
  // The application data directory, asked for when the first asset file is requested.
  std::function<std::filesystem::path()> app_data_dir;
};

// Main thread, after gtk_init. The view lives as long as the process.
GtkWidget* create_page_view(const PageViewSetup& setup);

}  // namespace dw::desktop
