/*
 * Checks how a Windows style command line is cut into at most five arguments and how such a line
 * is built from argv. Both tests go through split(), which copies the arguments into strings and
 * verifies the closing null pointer each time. The second test also feeds a built line back into
 * the splitter, because the two have to agree on quoting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/startup.h"

namespace {

std::vector<std::string> split(const std::string& line) {
    GameArguments arguments;
    ZYNSplitCommandLine(line.c_str(), arguments);
    std::vector<std::string> result;
    for (int i = 0; i < arguments.count; ++i) result.emplace_back(arguments.vector[i]);
    EXPECT_EQ(arguments.vector[arguments.count], nullptr) << "the vector must end with a null pointer";
    return result;
}

TEST(CommandLine, SplitsAsTheGameThreadExpects) {
    const std::string long300(300, 'x');
    struct Case {
        std::string line;
        std::vector<std::string> expected;
    };
    // A quoted argument keeps its opening quote and loses the closing one. An empty line gives two
    // default arguments. The cut counts the whole line: "p " takes two characters, so 257 of the
    // 300 remain.
    const std::vector<Case> cases = {
        {"", {"FRONTEND", "DEBUG21"}},
        {"\"C:\\Program Files\\halvren.exe\" PORT=25042", {"\"C:\\Program Files\\halvren.exe", "PORT=25042"}},
        {"a  b", {"a", "b"}},
        {"\"C:\\Games\\halvren.exe\"", {"\"C:\\Games\\halvren.exe"}},
        {"halvren PORT=1 ", {"halvren", "PORT=1"}},
        {"   lone", {"lone"}},
        // An unmatched quote is an ordinary character.
        {"\"open PORT=2", {"\"open", "PORT=2"}},
        // Never more than five arguments.
        {"1 2 3 4 5 6 7", {"1", "2", "3", "4", "5"}},
        // The line is cut at 259 characters.
        {long300, {std::string(259, 'x')}},
        {"p " + long300, {"p", std::string(257, 'x')}},
        // A closing quote at the very end: nothing past the text is read.
        {"\"\"", {"\""}},
        {"\"a\"", {"\"a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.line), c.expected) << "line: " << c.line;
}

TEST(CommandLine, RebuildsAWindowsStyleLineFromArgv) {
    // The space in this path is what brings the quotes; "./halvren" below stays bare.
    char program[] = "/opt/my games/halvren";
    char port[] = "PORT=25042";
    char* argv[] = {program, port, nullptr};
    EXPECT_EQ(ZYNBuildCommandLine(2, argv), "\"/opt/my games/halvren\" PORT=25042");
    EXPECT_EQ(split(ZYNBuildCommandLine(2, argv)), (std::vector<std::string>{"\"/opt/my games/halvren", "PORT=25042"}));
    char plain[] = "./halvren";
    char* one[] = {plain, nullptr};
    EXPECT_EQ(ZYNBuildCommandLine(1, one), "./halvren");
}

}  // namespace
