// What the tool writes, in a folder another user may be able to write: a
// link planted at a written file's old temporary name or at the log's name
// redirects nothing; and the log's echo leaves standard output to the
// answer, so --json stays JSON while the log is on.
#include <cjson/cJSON.h>

#include <memory>

#include "app/settings.h"
#include "cli/tests/tool_run.h"

namespace cli::testing {
namespace {

class ToolWrittenFilesTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_EQ(Run({"info"}).code, 0);
        std::ofstream(Path(app::kSaveLogMarker)) << "";  // the log is on
    }

    // A link at `name` to a file of its own that must keep its text; false
    // where the system lets no test make one.
    bool PlantLink(const std::string& name) {
        const std::filesystem::path victim = Path("victim-of-" + name);
        std::ofstream(victim) << "keep";
        return testkit::PlantSymlink(victim, Path(name));
    }
    void ExpectUntouched(const std::string& name) {
        EXPECT_EQ(FileText(Path("victim-of-" + name)), "keep") << name << " was followed";
    }
};

TEST_F(ToolWrittenFilesTest, NoLinkAtATemporaryNameOrTheLogIsFollowed) {
    const std::vector<std::string> links = {"car.wpf.tmp", "car.pdf.tmp", "amp.json.tmp",
                                            app::kLogFileName};
    for (const std::string& name : links) {
        if (!PlantLink(name)) {
            GTEST_SKIP() << "this system lets no test make a symbolic link";
        }
    }
    ToolResult result = Run({"--quiet", "backup", Path("car.wpf").string()});
    EXPECT_EQ(result.code, 0) << result.err;
    result = Run({"report", Path("car.pdf").string()});
    EXPECT_EQ(result.code, 0) << result.err;
    const std::string before = FileText(Path("amp.json"));
    result = Run({"--quiet", "scene", "save", "2", "Evening"});  // the amplifier's state file
    EXPECT_EQ(result.code, 0) << result.err;
    for (const std::string& name : links) {
        ExpectUntouched(name);
    }
    EXPECT_NE(FileText(Path("car.wpf")), "");
    EXPECT_EQ(FileText(Path("car.pdf")).rfind("%PDF", 0), 0u);
    EXPECT_NE(FileText(Path("amp.json")), before) << "the scene saved";
}

TEST_F(ToolWrittenFilesTest, JsonStaysJsonWithTheLogOn) {
    const ToolResult result = Run({"--json", "info"});
    ASSERT_EQ(result.code, 0) << result.err;
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_Parse(result.out.c_str()),
                                                         cJSON_Delete);
    EXPECT_TRUE(cJSON_IsObject(root.get())) << result.out;
    EXPECT_NE(FileText(Path(app::kLogFileName)), "") << "the log was written";
}

}  // namespace
}  // namespace cli::testing
