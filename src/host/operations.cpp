// The one table of host-callable operations: name, argument template, frame
// and entry. A host registers every row under its symbol (and its full name
// where the host keeps longer names).
#include "host/frame.h"

#include "display/render.h"
#include "display/window.h"
#include "edit/delete.h"
#include "edit/history.h"
#include "edit/insert.h"
#include "edit/keys.h"
#include "mark/block.h"
#include "mark/bookmark.h"
#include "memo/create.h"
#include "memo/layout.h"
#include "nav/columns.h"
#include "nav/lines.h"
#include "nav/status.h"
#include "nav/words.h"
#include "state/saved.h"
#include "state/search.h"

namespace {

// A row for the operation called name: its symbol is the name upper-cased
// and cut to kOpNameLength characters.
constexpr HostOperation row(const char* name, const char* pattern, FrameKind kind, void (*memoEntry)(Memo&),
                            void (*plainEntry)()) {
  HostOperation op{{}, pattern, kind, memoEntry, plainEntry, name};
  for (int i = 0; i < kOpNameLength && name[i] != '\0'; ++i) {
    char c = name[i];
    op.symbol[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return op;
}

constexpr HostOperation memoOp(const char* name, const char* pattern, void (*entry)(Memo&)) {
  return row(name, pattern, FrameKind::kMemo, entry, nullptr);
}

constexpr HostOperation plainOp(const char* name, const char* pattern, void (*entry)()) {
  return row(name, pattern, FrameKind::kArgsOnly, nullptr, entry);
}

constexpr HostOperation uncheckedOp(const char* name, void (*entry)()) {
  return row(name, "", FrameKind::kNone, nullptr, entry);
}

}  // namespace

// Made whole at compile time, templates compiled: nothing runs at load.
constinit const HostOperation kHostOperations[] = {
    // last error
    uncheckedOp("qdErrCode", qdErrCode),
    uncheckedOp("qdErrOp", qdErrOp),
    // creation and destruction
    plainOp("qdCreate", "N,N,N,N,C,N,N,.L,C", qdCreate),
    memoOp("qdDestroy", "N", qdDestroy),
    // display
    memoOp("qdFixCursor", "N", qdFixCursor),
    memoOp("qdSetEOFMark", "N", qdSetEOFMark),
    memoOp("qdSetLineWidth", "N,.N", qdSetLineWidth),
    // status
    memoOp("qdBuffSize", "N", qdBuffSize),
    memoOp("qdTextLen", "N", qdTextLen),
    memoOp("qdMaxLines", "N", qdMaxLines),
    memoOp("qdLineCount", "N", qdLineCount),
    memoOp("qdLinePos", "N", qdLinePos),
    memoOp("qdColPos", "N", qdColPos),
    memoOp("qdWinRow", "N", qdWinRow),
    memoOp("qdWinCol", "N", qdWinCol),
    memoOp("qdBOF", "N", qdBOF),
    memoOp("qdEOF", "N", qdEOF),
    memoOp("qdIsMore", "N", qdIsMore),
    memoOp("qdGetText", "N", qdGetText),
    memoOp("qdGetLine", "N,.L", qdGetLine),
    uncheckedOp("qdIsCtrl", qdIsCtrl),
    uncheckedOp("qdIsShift", qdIsShift),
    uncheckedOp("qdIsAlt", qdIsAlt),
    // blocks and anchors
    memoOp("qdBlockOn", "N,.N", qdBlockOn),
    memoOp("qdBlockOff", "N", qdBlockOff),
    memoOp("qdDropAnchor", "N,.N", qdDropAnchor),
    memoOp("qdRaiseAnchor", "N", qdRaiseAnchor),
    memoOp("qdIsBlock", "N", qdIsBlock),
    memoOp("qdBlockSize", "N", qdBlockSize),
    memoOp("qdBlockSwap", "N", qdBlockSwap),
    memoOp("qdGetMarkedText", "N", qdGetMarkedText),
    // bookmarks
    memoOp("qdSetBookmark", "N", qdSetBookmark),
    memoOp("qdGotoBookmark", "N,N", qdGotoBookmark),
    memoOp("qdFreeBookmark", "N,N", qdFreeBookmark),
    // window, colours and display batching
    memoOp("qdSetTop", "N,.N", qdSetTop),
    memoOp("qdSetLeft", "N,.N", qdSetLeft),
    memoOp("qdSetBottom", "N,.N", qdSetBottom),
    memoOp("qdSetRight", "N,.N", qdSetRight),
    memoOp("qdSetColor", "N,N,.C", qdSetColor),
    memoOp("qdDispBegin", "N", qdDispBegin),
    memoOp("qdDispEnd", "N", qdDispEnd),
    memoOp("qdDispCount", "N", qdDispCount),
    // state and search
    memoOp("qdSaveMemo", "N", qdSaveMemo),
    memoOp("qdRestMemo", "N,C", qdRestMemo),
    memoOp("qdSearch", "N,C,.L,.L,.L", qdSearch),
    // lines, pages, scrolling and the column tracker
    memoOp("qdDown", "N,.N", qdDown),
    memoOp("qdUp", "N,.N", qdUp),
    memoOp("qdPageDown", "N", qdPageDown),
    memoOp("qdPageUp", "N", qdPageUp),
    memoOp("qdScroll", "N,.N", qdScroll),
    memoOp("qdSetColTracker", "N,.L", qdSetColTracker),
    // columns and jumps
    memoOp("qdLeft", "N,.N", qdLeft),
    memoOp("qdRight", "N,.N", qdRight),
    memoOp("qdHome", "N", qdHome),
    memoOp("qdEnd", "N", qdEnd),
    memoOp("qdGoTop", "N", qdGoTop),
    memoOp("qdGoBottom", "N", qdGoBottom),
    memoOp("qdGoto", "N,N,N", qdGoto),
    memoOp("qdScreenGoto", "N,N,N", qdScreenGoto),
    // words and the word delimiters
    memoOp("qdWordRight", "N", qdWordRight),
    memoOp("qdWordLeft", "N", qdWordLeft),
    memoOp("qdWordEnd", "N", qdWordEnd),
    memoOp("qdWordBegin", "N", qdWordBegin),
    plainOp("qdSetWordDelim", ".C", qdSetWordDelim),
    // editing
    memoOp("qdApplyKey", "N,N", qdApplyKey),
    memoOp("qdSetInsert", "N,.L", qdSetInsert),
    memoOp("qdBackSpace", "N", qdBackSpace),
    memoOp("qdDelete", "N,.N", qdDelete),
    memoOp("qdDelEOL", "N", qdDelEOL),
    memoOp("qdDelLine", "N", qdDelLine),
    memoOp("qdDelWordRight", "N,.L", qdDelWordRight),
    memoOp("qdDelWordLeft", "N,.L", qdDelWordLeft),
    memoOp("qdInsertText", "N,C", qdInsertText),
    memoOp("qdSetText", "N,C", qdSetText),
    // undo and redo
    memoOp("qdUndo", "N", qdUndo),
    memoOp("qdRedo", "N", qdRedo),
    memoOp("qdSetUndo", "N,N", qdSetUndo),
};

const int kHostOperationCount = sizeof kHostOperations / sizeof kHostOperations[0];
