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

// The state folder, made when missing, for what has no better place (a
// backup of a file whose folder takes no new file); "" when it cannot be made.
std::string spareFolder();

// Where an emergency save of the file target goes when its own folder takes
// no new file: a name of the state folder made from target's; "" when there
// is no state folder.
std::string spareSaveName(const std::string& target);

// The state saved for the file target when its text had the hash textHash;
// "" when there is none or it belongs to another text.
std::string loadEditState(const std::string& target, uint64_t hash);

// Saves state for the file target and the hash of its text; false when it
// could not be written (the folder is made when missing).
bool saveEditState(const std::string& target, uint64_t hash, std::string_view state);

}  // namespace qadrel::cli
