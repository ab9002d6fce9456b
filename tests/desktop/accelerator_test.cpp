#include "platform/linux/accelerator.h"

#include <gtest/gtest.h>

namespace dw::desktop {
namespace {

TEST(GtkAccelerator, WritesModifiersAndKeyAsGtkReadsThem) {
  struct Case {
    const char* accelerator;
    const char* gtk;
  };
  const Case cases[] = {
      {"Super+Shift+F", "<Super><Shift>f"},
      {"CommandOrControl+Alt+Space", "<Control><Alt>Space"},
      {"ctrl+F12", "<Control>F12"},
      {"A", "a"},
  };
  for (const Case& c : cases) {
    auto gtk = gtk_accelerator_text(c.accelerator);
    ASSERT_TRUE(gtk.ok()) << c.accelerator;
    EXPECT_EQ(*gtk, c.gtk);
  }
  for (const char* bad : {"", "Super+", "+F", "Hyper+F", "Super++F"}) {
    EXPECT_FALSE(gtk_accelerator_text(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace dw::desktop
