#pragma once
// Message texts the built-in English file does not carry: keys added since that file was
// made. A language file may give them like any other message ([Messages] MSG23=...); where
// it does not, ReadMessage answers in English from this table, so that English.lng stays the
// file it always was.
#include <string_view>

#include "language/messages.h"

namespace nimbrel::language {

struct ExtraMessage {
  std::string_view key;
  std::string_view english;
};

inline constexpr ExtraMessage kExtraMessages[] = {
    {kMsgUsage, "Usage: nimbrel.exe [/start] [/optimize[:veryfast|fast|medium|full|custom]] [/?]"},
    {kMsgUsageStart, "  /start     autostart: a program already running stays as it is"},
    {kMsgUsageOptimize, "  /optimize  one optimization (the chosen level without one); ends when it ends"},
    {kMsgUsageExitCodes,
     "Exit codes: 0 completed, 1 refused (a run was already going) or aborted, 2 bad switch"},
    {kMsgOptimizeResult, "Freed %1 in %2 s; available %3 before, %4 after"},
    {kMsgDeleteNeedsAdmin,
     "The entry was not deleted: Windows refused it. Deleting an entry for all users needs administrator "
     "rights."},
    {kMsgEntryGone, "The entry is gone already: something else has removed it."},
    {kMsgBackupFailed, "The entry was not deleted: its backup copy could not be written."},
    {kMsgTerminateRefused,
     "The process was not terminated: Windows refused it. Ending an elevated program or a service needs "
     "administrator rights."},
    {kMsgProcessGone, "The process has ended already."},
    {kMsgSource32Bit[0], "Registry: All Users - Run (32-bit)"},
    {kMsgSource32Bit[1], "Registry: All Users - RunOnce (32-bit)"},
    {kMsgSource32Bit[2], "Registry: All Users - RunServices (32-bit)"},
    {kMsgSource32Bit[3], "Registry: All Users - RunServicesOnce (32-bit)"},
    {kMsgStatusColumn, "Status"},
    {kMsgEnabled, "Enabled"},
    {kMsgDisabled, "Disabled"},
    {kMsgDisable, "Disable"},
    {kMsgEnable, "Enable"},
    {kMsgSwitchNeedsAdmin,
     "The entry was not switched: Windows refused it. Switching an entry for all users needs administrator "
     "rights."},
    {kMsgDisableEntry, "Disable startup entry"},
    {kMsgEnableEntry, "Enable startup entry"},
};

// The English text of an extra key; empty for any other key.
std::string_view ExtraEnglish(std::string_view key);

}  // namespace nimbrel::language
