#pragma once
// The keys of the language file's [Messages] the program reads, by what they say, and the one
// way a window reads them.
#include <functional>
#include <string>
#include <string_view>

namespace nimbrel::language {

inline constexpr std::string_view kMsgPhysicalMemory = "MSG1";       // the tray hint's first line
inline constexpr std::string_view kMsgMinimizedToTray = "MSG2";      // the balloon of a start in the tray
inline constexpr std::string_view kMsgOptimizationDone = "MSG3";     // the progress window at the end
inline constexpr std::string_view kMsgOptimizationRunning = "MSG4";  // the progress window meanwhile
inline constexpr std::string_view kMsgEntries = "MSG5";              // the startup manager's count
inline constexpr std::string_view kMsgProcesses = "MSG15";           // the process manager's count
// The startup manager's names of its sources 1 to 9 (the two folders, then the keys).
inline constexpr std::string_view kMsgSource[] = {"MSG6",  "MSG7",  "MSG8",  "MSG9", "MSG10",
                                                  "MSG11", "MSG12", "MSG13", "MSG14"};
// Console texts of the command line: the usage lines, and the result line of "/optimize"
// with %1 freed, %2 seconds taken, %3 and %4 the available memory before and after.
inline constexpr std::string_view kMsgUsage = "MSG23";
inline constexpr std::string_view kMsgUsageStart = "MSG24";
inline constexpr std::string_view kMsgUsageOptimize = "MSG25";
inline constexpr std::string_view kMsgUsageExitCodes = "MSG26";
inline constexpr std::string_view kMsgOptimizeResult = "MSG27";
// What a delete in the startup manager or a Terminate in the process manager met instead.
inline constexpr std::string_view kMsgDeleteNeedsAdmin = "MSG28";
inline constexpr std::string_view kMsgEntryGone = "MSG29";
inline constexpr std::string_view kMsgBackupFailed = "MSG30";
inline constexpr std::string_view kMsgTerminateRefused = "MSG31";
inline constexpr std::string_view kMsgProcessGone = "MSG32";
// The startup manager's names of the machine's keys in the 32-bit view of 64-bit Windows.
inline constexpr std::string_view kMsgSource32Bit[] = {"MSG33", "MSG34", "MSG35", "MSG36"};
// The startup manager's Windows switch: its column and states, the button and menu texts, and
// a switch Windows refused.
inline constexpr std::string_view kMsgStatusColumn = "MSG37";
inline constexpr std::string_view kMsgEnabled = "MSG38";
inline constexpr std::string_view kMsgDisabled = "MSG39";
inline constexpr std::string_view kMsgDisable = "MSG40";
inline constexpr std::string_view kMsgEnable = "MSG41";
inline constexpr std::string_view kMsgSwitchNeedsAdmin = "MSG42";
inline constexpr std::string_view kMsgDisableEntry = "MSG43";
inline constexpr std::string_view kMsgEnableEntry = "MSG44";

// How a window reads a message: start-up plugs in the translator's ReadMessage.
using MessageReader = std::function<std::string(std::string_view key)>;

// The English of `key`: the built-in file's text, else the extra table's; empty for a key
// neither has.
std::string EnglishMessage(std::string_view key);
// `read`'s text of `key`; a window made without a reader (alone, in a test) reads English.
std::string MessageText(const MessageReader& read, std::string_view key);

}  // namespace nimbrel::language
