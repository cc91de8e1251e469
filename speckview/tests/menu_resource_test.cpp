/*
 * Checks the menu resource linked into the test program against the generator table, once as raw
 * template bytes and once as the menu Windows builds from it. The second test walks the table and
 * the popup in step, so the items must stand in table order.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "generators/generator_table.h"

// The menu resource is written by hand; this holds it against the table, the
// way LoadMenuA reads it.
namespace {

struct item_info {
    UINT type = 0, state = 0, id = 0;
    HMENU submenu = nullptr;
    std::string text;
};

item_info menu_item(HMENU menu, UINT position)
{
    char text[64] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    // A failed read doesn't stop the test: the zeroed fields and empty text go back and fail the
    // caller's comparisons.
    EXPECT_TRUE(GetMenuItemInfoA(menu, position, TRUE, &info));
    return {info.fType, info.fState, info.wID, info.hSubMenu, text};
}

TEST(menu_resource, is_an_extended_template_in_us_english)
{
    // LoadMenuA takes no language, so only this lookup can pin it.
    HRSRC found = FindResourceExA(nullptr, MAKEINTRESOURCEA(4), MAKEINTRESOURCEA(600),
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(found, nullptr);
    const auto* header = static_cast<const WORD*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header[0], 1);  // version of an extended template
    EXPECT_EQ(header[1], 4);  // offset of the first item behind the help id
}

TEST(menu_resource, select_holds_one_plain_item_per_viewer_row)
{
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(600));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    const item_info popup = menu_item(menu, 0);
    EXPECT_EQ(popup.text, "&Select");
    ASSERT_NE(popup.submenu, nullptr);

    // Advances only for rows with a command id; skipped rows leave no gap in the menu.
    UINT position = 0;
    for (const generator_row& row : generator_table) {
        if (row.viewer_command_id == 0)
            continue;
        SCOPED_TRACE(row.name);
        const item_info item = menu_item(popup.submenu, position++);
        EXPECT_EQ(item.text, row.name);
        EXPECT_EQ(item.id, row.viewer_command_id);
        EXPECT_EQ(item.type, UINT{MFT_STRING});
        // Both flags are 0, so a greyed or checked item fails.
        EXPECT_EQ(item.state, UINT{MFS_ENABLED | MFS_UNCHECKED});
        EXPECT_EQ(item.submenu, nullptr);
    }
    EXPECT_EQ(position, 10u);
    // Catches surplus items after the last row, which the loop never reads.
    EXPECT_EQ(GetMenuItemCount(popup.submenu), 10);
    DestroyMenu(menu);
}

}  // namespace
