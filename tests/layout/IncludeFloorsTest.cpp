// The sources' folders stand on floors: a file includes from its own folder or from a folder on a
// lower floor, never from one above it, so the program reads from the bottom up (the window over
// the pages, the pages over the widget kit, the bus over the media path, the media path over the
// SDK wrappers, the data center over its stores, all of them over the utilities and records). A
// new folder needs a floor here; a new include that runs upwards fails with the file that has it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folders, from the longest prefix that names them, and their floors.
const std::map<std::string, int> kFloors = {
    // What everything stands on: the operating-system layer, the adapter interface, the wire
    // records of the simulated devices.
    {"platform", 0}, {"SDK/include", 0}, {"sim/protocol", 0},
    // Utilities and libraries of the system's own that the program and the plug-ins link.
    {"app/core/util", 1}, {"player", 1}, {"sim/devlink", 1}, {"sim/Ustrel", 1},
    {"siblings/Gastel", 1}, {"siblings/Jelvan", 1}, {"siblings/Ferrun", 1},
    // Records shared by the program and the adapters; the vendor libraries the adapters call.
    {"app/core/records", 2}, {"sim/gtnetsdk", 2}, {"sim/qv_net", 2}, {"sim/qv_search", 2},
    {"sim/netsdk", 2}, {"sim/YNC_StreamSDK", 2}, {"sim/AutoSearchDevice", 2},
    // The stores, the adapters and the simulator.
    {"app/store", 3}, {"SDK/Brisel", 3}, {"SDK/Corvane", 3}, {"SDK/Dunmar", 3}, {"SDK/Elvaro", 3},
    {"sim/devsim", 3},
    // The data center and the application context, over their stores.
    {"app/core", 4},
    // The adapter and player wrappers; the backup program reads the backup plans.
    {"app/sdk", 5}, {"siblings/Halcor3", 5},
    {"app/media", 6},
    {"app/bus", 7},
    {"app/bus/handles", 8},
    {"app/bus/hub", 9},
    {"app/widgets", 10},
    {"Mosaro", 11},
    // The pages.
    {"app/live", 12}, {"app/playback", 12}, {"app/devices", 12}, {"app/alarm", 12}, {"app/emap", 12},
    {"app/tvwall", 12}, {"app/plans", 12}, {"app/system", 12},
    {"app/mainwnd", 13},
    // The programs.
    {"app/seed", 14}, {"app/main.cpp", 14},
};

// Pages of one floor that one of them opens: the live tree opens the device dialogs.
const std::set<std::pair<std::string, std::string>> kSideways = {
    {"app/live", "app/devices"},
};

const std::vector<std::string> kScanned = {"app", "Mosaro", "platform", "player", "SDK", "siblings", "sim"};

// The folder of a path relative to the source root: the longest prefix in the table.
std::string FolderOf(const std::string& path)
{
    std::string best;
    for (const auto& entry : kFloors) {
        const std::string& prefix = entry.first;
        const bool matches = path == prefix || path.compare(0, prefix.size() + 1, prefix + "/") == 0;
        if (matches && prefix.size() > best.size())
            best = prefix;
    }
    return best;
}

bool IsOurs(const std::string& include)
{
    for (const std::string& top : kScanned)
        if (include.compare(0, top.size() + 1, top + "/") == 0)
            return true;
    return false;
}

struct Include {
    std::string file;
    std::string target;
};

std::vector<Include> IncludesOfTheSources(const fs::path& root)
{
    static const std::regex kInclude(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<Include> found;
    for (const std::string& top : kScanned) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".c"))
                continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
                if (std::regex_search(line, match, kInclude) && IsOurs(match[1].str()))
                    found.push_back({file, match[1].str()});
        }
    }
    return found;
}

fs::path SourceRoot()
{
    const char* root = std::getenv("TAVREN_SOURCE_DIR");
    return root != nullptr ? fs::path(root) : fs::path();
}

TEST(IncludeFloorsTest, EveryIncludeRunsToItsOwnFolderOrDownwards)
{
    const fs::path root = SourceRoot();
    ASSERT_FALSE(root.empty()) << "TAVREN_SOURCE_DIR is not set";
    const std::vector<Include> includes = IncludesOfTheSources(root);
    ASSERT_GT(includes.size(), 1000u) << "the sources were not found under " << root;
    for (const Include& include : includes) {
        const std::string from = FolderOf(include.file);
        const std::string to = FolderOf(include.target);
        ASSERT_FALSE(from.empty()) << include.file << " lies in a folder with no floor";
        ASSERT_FALSE(to.empty()) << include.file << " includes " << include.target << ", in a folder with no floor";
        if (from == to || kSideways.count({from, to}) != 0)
            continue;
        EXPECT_LT(kFloors.at(to), kFloors.at(from))
            << include.file << " (" << from << ", floor " << kFloors.at(from) << ") includes " << include.target
            << " (" << to << ", floor " << kFloors.at(to) << ")";
    }
}

TEST(IncludeFloorsTest, FoldersAreFoundByTheirLongestPrefix)
{
    const std::pair<const char*, const char*> rows[] = {
        {"app/core/util/IniReader.h", "app/core/util"},
        {"app/core/DataCenter.h", "app/core"},
        {"app/bus/hub/CommandHub.h", "app/bus/hub"},
        {"app/bus/login/DeviceLogin.cpp", "app/bus"},
        {"app/coreish/X.h", ""},
        {"app/main.cpp", "app/main.cpp"},
    };
    for (const auto& [path, folder] : rows)
        EXPECT_EQ(FolderOf(path), folder) << path;
}

}  // namespace
