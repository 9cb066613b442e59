// Where the editor keeps, for each file it edited, the memo's state string of
// the last session (cursor, block, bookmarks) with a hash of the text it
// belongs to, so that reopening an unchanged file puts them back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/document.h"

namespace qadrel::cli {

// The folder of saved states: $XDG_STATE_HOME/qadrel when that is an absolute
// path, else ~/.local/state/qadrel; "" when there is no home to put it in.
std::string stateFolder();

// Where an emergency save of the file target goes when its own folder takes
// no new file: a name in the state folder made from target's (the folder is
// made when missing); "" when there is no state folder.
std::string spareSaveName(const std::string& target);

// The same for a backup of target written in place (see replaceFile's spareBackup).
std::string spareBackupName(const std::string& target);

// The state saved for the file target when its text had the hash textHash;
// "" when there is none or it belongs to another text.
std::string loadEditState(const std::string& target, uint64_t hash);

// Saves state for the file target and the hash of its text; false when it
// could not be written (the folder is made when missing).
bool saveEditState(const std::string& target, uint64_t hash, std::string_view state);

}  // namespace qadrel::cli
