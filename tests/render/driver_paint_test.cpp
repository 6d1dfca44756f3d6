/*
 * Drives the simulator's paint command through CSimDriver and compares the PNG it writes with
 * ReferenceScene for the driver's own game. RunLine returns an empty string on success and the
 * error text otherwise, while RunScript adds the line number and turns the error into an exit
 * status.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "render/sceneart.h"
#include "scene_fixture.h"
#include "tools/sim/driver.h"

namespace {

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

std::vector<std::uint32_t> ReadPng(const std::string& path) {
    int w = 0, h = 0;
    // The size is dropped, since comparing with a whole reference scene already fails on a file
    // with another number of pixels.
    return ::ReadPng(path.c_str(), w, h);
}

TEST(DriverPaint, WritesTheTitleBeforeAGameAndThePlayfieldDuringOne) {
    CSceneArt art;
    ASSERT_TRUE(art.Load());
    std::ostringstream out;
    CSimDriver driver(out);
    driver.Seed(5);
    const std::string title = TempPath("kestrove_driver_title.png");
    const std::string field = TempPath("kestrove_driver_field.png");

    EXPECT_EQ(driver.RunLine("paint " + title), "");
    EXPECT_EQ(ReadPng(title), ReferenceScene(art, driver.Game()));
    for (const char* line : {"new", "down 13", "down 85", "down 37", "tick 9"}) {
        ASSERT_EQ(driver.RunLine(line), "");
    }
    // Leading blanks, a tab as separator and trailing blanks must still leave exactly one path.
    EXPECT_EQ(driver.RunLine("  paint\t" + field + "  "), "");
    EXPECT_EQ(ReadPng(field), ReferenceScene(art, driver.Game()));
    EXPECT_EQ(out.str(), "");  // painting prints nothing
    std::filesystem::remove(title);
    std::filesystem::remove(field);
}

TEST(DriverPaint, ReportsAFileThatCannotBeWrittenAndStopsTheScript) {
    std::ostringstream out;
    CSimDriver driver(out);
    EXPECT_EQ(driver.RunLine("paint /nonexistent-dir/scene.png"),
              "cannot write '/nonexistent-dir/scene.png': No such file or directory");
    EXPECT_NE(driver.RunLine("paint"), "");
    EXPECT_NE(driver.RunLine("paint a.png b.png"), "");

    std::istringstream script("new\npaint /nonexistent-dir/scene.png\ndump\n");
    std::ostringstream err;
    EXPECT_EQ(RunScript(script, driver, out, err), 2);
    EXPECT_EQ(err.str(),
              "kestrove-sim: line 2: cannot write '/nonexistent-dir/scene.png': No such file "
              "or directory\n");
    EXPECT_EQ(out.str(), "");  // the dump after the bad line never ran
}

}  // namespace
