// The preset process rules against the names a Linux desktop gives applications (the desktop
// entries' names, in English and Chinese): each is classified by exactly one preset rule, in the
// category of its kind, so no application's time is counted twice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ascii_lower.h"
#include "storage/default_data.h"

namespace dw {
namespace {

// The reports' test: the pattern occurs in the name, ASCII letters in any case.
std::vector<std::string_view> matching_categories(std::string_view name) {
  std::vector<std::string_view> found;
  for (const DefaultRule& rule : kDefaultRules) {
    if (rule.match_type != "process") continue;
    if (ascii_lower(name).find(ascii_lower(rule.pattern)) != std::string::npos) {
      found.push_back(rule.category_id);
    }
  }
  return found;
}

TEST(PresetRules, LinuxApplicationNamesMatchOneRuleEach) {
  struct Case {
    const char* name;
    const char* category;
  };
  const Case cases[] = {
      {"Chromium Web Browser", "cat_browse"},
      {"Chromium 网页浏览器", "cat_browse"},
      {"Firefox ESR", "cat_browse"},
      {"Google Chrome", "cat_browse"},
      {"Brave Web Browser", "cat_browse"},
      {"Konsole", "cat_dev"},
      {"XTerm", "cat_dev"},
      {"UXTerm", "cat_dev"},
      {"Terminal", "cat_dev"},  // GNOME's terminal
      {"终端", "cat_dev"},
      {"Xfce 终端", "cat_dev"},
      {"Visual Studio Code", "cat_dev"},
      {"GNU Emacs", "cat_dev"},
      {"LibreOffice Writer", "cat_docs"},
      {"Thunderbird", "cat_comm"},
      {"VLC media player", "cat_media"},
      {"VLC 媒体播放器", "cat_media"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matching_categories(c.name), std::vector<std::string_view>{c.category}) << c.name;
  }
}

}  // namespace
}  // namespace dw
