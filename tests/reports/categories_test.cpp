#include <gtest/gtest.h>

#include <string>

#include "commands/report_commands.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

class CategoriesTest : public ReportsTest {
 protected:
  Result<Json> add(const std::string& category) {
    return call(add_category_command, "add_category", R"({"category":)" + category + "}");
  }
  Result<Json> remove(const std::string& id) {
    return call(delete_category_command, "delete_category", R"({"categoryId":")" + id + "\"}");
  }
  void pin(const std::string& app, const std::string& category) {
    exec("INSERT INTO user_app_categories VALUES ('" + app + "', '" + category +
         "', 'Mine', '2024-01-01T00:00:00+00:00', '2024-01-01T00:00:00+00:00')");
  }
  int64_t rows_of(const std::string& id) {
    return scalar("SELECT COUNT(*) FROM categories WHERE category_id = '" + id + "'");
  }
};

TEST_F(CategoriesTest, BuiltInsSortByNameBytes) {
  auto reply = get_categories_command(*db);
  ASSERT_TRUE(reply.ok()) << reply.error();
  std::string ids;
  for (const Json& c : reply->as_array()) ids += c.find("categoryId")->as_string() + " ";
  // 其他 娱乐 开发 文档 沟通 浏览 设计, by their UTF-8 bytes.
  EXPECT_EQ(ids, "cat_other cat_media cat_dev cat_docs cat_comm cat_browse cat_design ");
  EXPECT_EQ(reply->as_array()[0].dump(),
            R"({"categoryId":"cat_other","name":"其他","color":"#666666","scoreDefault":0.0,)"
            R"("icon":null,"description":null,"isCustom":false,"sortOrder":0})");
}

TEST_F(CategoriesTest, AddReadsBothFormsAndRefusesDuplicates) {
  ASSERT_TRUE(add(R"({"categoryId":"c1","name":"One","color":"#111","scoreDefault":1})").ok());
  ASSERT_TRUE(add(R"(["c2","Two","#222",0.5,null,null])").ok());
  ASSERT_TRUE(add(R"(["c3","Three","#333",0.5,"i","d",true,-4])").ok());
  auto listed = get_categories_command(*db);
  EXPECT_EQ(listed->as_array()[0].dump(),
            R"({"categoryId":"c3","name":"Three","color":"#333","scoreDefault":0.5,)"
            R"("icon":"i","description":"d","isCustom":true,"sortOrder":-4})");
  EXPECT_EQ(scalar("SELECT is_custom + sort_order FROM categories WHERE category_id = 'c2'"), 0);

  auto again = add(R"({"categoryId":"c1","name":"Other","color":"#999","scoreDefault":0})");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "添加分类失败: UNIQUE constraint failed: categories.category_id");
  EXPECT_EQ(text("SELECT name FROM categories WHERE category_id = 'c1'"), "One");

  auto twice = add(R"({"categoryId":"c4","name":"A","name":"B","color":"#1","scoreDefault":0})");
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error(),
            "invalid args `category` for command `add_category`: duplicate field `name`");
  EXPECT_FALSE(add(R"(["c5","A","#1",0,null,null,false,0,1])").ok());
}

TEST_F(CategoriesTest, UpdateKeepsIdAndBuiltInMark) {
  auto updated = call(update_category_command, "update_category",
                      R"({"category":{"categoryId":"cat_dev","name":"Code","color":"#000",)"
                      R"("scoreDefault":0.1,"icon":"i","description":"d","isCustom":true,)"
                      R"("sortOrder":3}})");
  ASSERT_TRUE(updated.ok()) << updated.error();
  EXPECT_TRUE(updated->is_null());
  EXPECT_EQ(text("SELECT name || color || score_default || icon || description || is_custom || "
                 "sort_order FROM categories WHERE category_id = 'cat_dev'"),
            "Code#0000.1id03");
  auto unknown = call(update_category_command, "update_category",
                      R"({"category":{"categoryId":"nope","name":"N","color":"#1",)"
                      R"("scoreDefault":0}})");
  ASSERT_TRUE(unknown.ok());
  EXPECT_EQ(rows_of("nope"), 0);
}

TEST_F(CategoriesTest, DeleteMovesPinnedAppsOnlyForCustomCategories) {
  ASSERT_TRUE(add(R"({"categoryId":"mine","name":"Mine","color":"#1","scoreDefault":0,)"
                  R"("isCustom":true})")
                  .ok());
  pin("app.a", "mine");
  pin("app.b", "cat_dev");

  // A built-in category stays, and so do the applications pinned to it.
  ASSERT_TRUE(remove("cat_dev").ok());
  EXPECT_EQ(rows_of("cat_dev"), 1);
  EXPECT_EQ(text("SELECT category_id FROM user_app_categories WHERE app_id = 'app.b'"), "cat_dev");
  // So does a missing one.
  ASSERT_TRUE(remove("ghost").ok());

  auto done = remove("mine");
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_TRUE(done->is_null());
  EXPECT_EQ(rows_of("mine"), 0);
  EXPECT_EQ(text("SELECT category_id || custom_name || updated_at FROM user_app_categories "
                 "WHERE app_id = 'app.a'"),
            "cat_otherMine2024-01-01T00:00:00+00:00");
}

TEST_F(CategoriesTest, DeleteNamedByARuleFailsWhole) {
  ASSERT_TRUE(add(R"({"categoryId":"mine","name":"Mine","color":"#1","scoreDefault":0,)"
                  R"("isCustom":true})")
                  .ok());
  pin("app.a", "mine");
  exec("INSERT INTO rules VALUES ('r_mine', 'process', 'x', 'mine', 0.5, 1, 0)");
  auto failed = remove("mine");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "删除分类失败: FOREIGN KEY constraint failed");
  EXPECT_EQ(rows_of("mine"), 1);
  EXPECT_EQ(text("SELECT category_id FROM user_app_categories WHERE app_id = 'app.a'"), "mine");
}

}  // namespace
}  // namespace dw::testing
