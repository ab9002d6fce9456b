// The desktop program with a test page in place of the shipped pages: the desktop session test
// calls the shell's services from it, in the real main window.

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/embedded_assets.h"
#include "platform/linux/desktop_main.h"

namespace {

struct PageFile {
  std::string path;
  std::string mime_type;
  std::string compressed;
  size_t size = 0;
};

PageFile load(const std::string& name, const std::string& mime_type) {
  std::ifstream in(std::string(DW_SHELL_PAGE_DIR) + "/" + name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  uLongf size = compressBound(bytes.size());
  std::string compressed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
            reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), Z_BEST_SPEED);
  compressed.resize(size);
  return {"/" + name, mime_type, std::move(compressed), bytes.size()};
}

}  // namespace

int main(int argc, char** argv) {
  // Kept for the life of the process: the asset table refers to them.
  static const std::vector<PageFile> files = {load("index.html", "text/html"),
                                              load("shell_test.js", "text/javascript")};
  static std::vector<dw::EmbeddedAsset> table;
  for (const PageFile& f : files) table.push_back({f.path, f.mime_type, f.compressed, f.size});
  static const dw::EmbeddedAssets assets{table, {}, {}};
  return dw::desktop::desktop_main(argc, argv, assets);
}
