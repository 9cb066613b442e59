// The editor's command table: the help page is made from it and every key in
// it reaches its own command.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/commands.h"

namespace qadrel::cli {
namespace {

// The help page's line that starts with the command's keys.
std::string helpLineOf(const std::string& page, const Command& c) {
  size_t at = page.find("   " + std::string(c.keys) + " ");
  if (at == std::string::npos) return "";
  return page.substr(at, page.find("\r\n", at) - at);
}

TEST(EditorCommands, EveryCommandIsOnTheHelpPageWithItsKeysAndHelp) {
  std::string page = helpText();
  for (const Command& c : editorCommands()) {
    std::string help = c.help;
    std::string line = helpLineOf(page, c);
    EXPECT_NE(line.find(help.substr(0, help.find('\n'))), std::string::npos)
        << c.name << ": keys \"" << c.keys << "\" line \"" << line << "\"";
    EXPECT_NE(page.find(" " + std::string(c.group) + "\r\n"), std::string::npos) << c.group;
  }
}

TEST(EditorCommands, HelpLinesFitEightyColumns) {
  std::string page = helpText();
  for (size_t at = 0, end; at < page.size(); at = end + 2) {
    end = page.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "the page ends without a line end";
    EXPECT_LE(end - at, 79u) << page.substr(at, end - at);
  }
}

TEST(EditorCommands, EveryKeyReachesItsOwnCommand) {
  std::set<std::string> names;
  for (const Command& c : editorCommands()) {
    EXPECT_TRUE(names.insert(c.name).second) << "two commands named " << c.name;
    EXPECT_EQ(findCommand(c.key, c.needs), &c) << c.name << " (" << c.keys << ") is shadowed";
    // Shift with a motion marks a block: the key still moves.
    if (c.motion) {
      EXPECT_EQ(findCommand(c.key, c.needs | kNeedShift), &c) << c.name << " with Shift";
    }
  }
}

TEST(EditorCommands, ModifiersChooseBetweenCommandsOfOneKey) {
  struct Case {
    int key;
    uint8_t held;
    const char* name;  // nullptr: no command
  } cases[] = {
      {22, kNeedNone, "insert-mode"},  // Ins (Ctrl-V)
      {22, kNeedShift, "paste"},       // Shift-Ins
      {7, kNeedShift, "cut"},          // Shift-Del
      {7, kNeedCtrl, "delete"},        // Ctrl-G
      {1, kNeedNone, "home"},          // Home
      {1, kNeedCtrl, "word-left-ws"},  // Ctrl-A: same code as Home
      {6, kNeedCtrl | kNeedShift, "word-right-ws"},
      {'a', kNeedNone, nullptr},  // a character types itself
  };
  for (const Case& c : cases) {
    const Command* found = findCommand(c.key, c.held);
    EXPECT_STREQ(found ? found->name : nullptr, c.name) << "key " << c.key << " held " << int(c.held);
  }
}

}  // namespace
}  // namespace qadrel::cli
