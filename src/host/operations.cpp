// The one table of host-callable operations: symbol, argument template, frame
// and entry. The runtime registers every row under its symbol.
#include "host/frame.h"

#include "display/render.h"
#include "display/window.h"
#include "edit/delete.h"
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

constexpr HostOperation memoOp(const char* symbol, const char* pattern, void (*entry)(Memo&)) {
  return {symbol, pattern, FrameKind::kMemo, entry, nullptr};
}

constexpr HostOperation plainOp(const char* symbol, const char* pattern, void (*entry)()) {
  return {symbol, pattern, FrameKind::kArgsOnly, nullptr, entry};
}

constexpr HostOperation uncheckedOp(const char* symbol, void (*entry)()) {
  return {symbol, "", FrameKind::kNone, nullptr, entry};
}

}  // namespace

const HostOperation kHostOperations[] = {
    // last error
    uncheckedOp("QDERRCODE", qdErrCode),
    uncheckedOp("QDERROP", qdErrOp),
    // creation and destruction
    plainOp("QDCREATE", "N,N,N,N,C,N,N,.L,C", qdCreate),
    memoOp("QDDESTROY", "N", qdDestroy),
    // display
    memoOp("QDFIXCURSO", "N", qdFixCursor),
    memoOp("QDSETEOFMA", "N", qdSetEOFMark),
    memoOp("QDSETLINEW", "N,.N", qdSetLineWidth),
    // status
    memoOp("QDBUFFSIZE", "N", qdBuffSize),
    memoOp("QDTEXTLEN", "N", qdTextLen),
    memoOp("QDMAXLINES", "N", qdMaxLines),
    memoOp("QDLINECOUN", "N", qdLineCount),
    memoOp("QDLINEPOS", "N", qdLinePos),
    memoOp("QDCOLPOS", "N", qdColPos),
    memoOp("QDWINROW", "N", qdWinRow),
    memoOp("QDWINCOL", "N", qdWinCol),
    memoOp("QDBOF", "N", qdBOF),
    memoOp("QDEOF", "N", qdEOF),
    memoOp("QDISMORE", "N", qdIsMore),
    memoOp("QDGETTEXT", "N", qdGetText),
    memoOp("QDGETLINE", "N,.L", qdGetLine),
    uncheckedOp("QDISCTRL", qdIsCtrl),
    uncheckedOp("QDISSHIFT", qdIsShift),
    uncheckedOp("QDISALT", qdIsAlt),
    // blocks and anchors
    memoOp("QDBLOCKON", "N,.N", qdBlockOn),
    memoOp("QDBLOCKOFF", "N", qdBlockOff),
    memoOp("QDDROPANCH", "N,.N", qdDropAnchor),
    memoOp("QDRAISEANC", "N", qdRaiseAnchor),
    memoOp("QDISBLOCK", "N", qdIsBlock),
    memoOp("QDBLOCKSIZ", "N", qdBlockSize),
    memoOp("QDBLOCKSWA", "N", qdBlockSwap),
    memoOp("QDGETMARKE", "N", qdGetMarkedText),
    // bookmarks
    memoOp("QDSETBOOKM", "N", qdSetBookmark),
    memoOp("QDGOTOBOOK", "N,N", qdGotoBookmark),
    memoOp("QDFREEBOOK", "N,N", qdFreeBookmark),
    // window, colours and display batching
    memoOp("QDSETTOP", "N,.N", qdSetTop),
    memoOp("QDSETLEFT", "N,.N", qdSetLeft),
    memoOp("QDSETBOTTO", "N,.N", qdSetBottom),
    memoOp("QDSETRIGHT", "N,.N", qdSetRight),
    memoOp("QDSETCOLOR", "N,N,.C", qdSetColor),
    memoOp("QDDISPBEGI", "N", qdDispBegin),
    memoOp("QDDISPEND", "N", qdDispEnd),
    memoOp("QDDISPCOUN", "N", qdDispCount),
    // state and search
    memoOp("QDSAVEMEMO", "N", qdSaveMemo),
    memoOp("QDRESTMEMO", "N,C", qdRestMemo),
    memoOp("QDSEARCH", "N,C,.L,.L,.L", qdSearch),
    // lines, pages, scrolling and the column tracker
    memoOp("QDDOWN", "N,.N", qdDown),
    memoOp("QDUP", "N,.N", qdUp),
    memoOp("QDPAGEDOWN", "N", qdPageDown),
    memoOp("QDPAGEUP", "N", qdPageUp),
    memoOp("QDSCROLL", "N,.N", qdScroll),
    memoOp("QDSETCOLTR", "N,.L", qdSetColTracker),
    // columns and jumps
    memoOp("QDLEFT", "N,.N", qdLeft),
    memoOp("QDRIGHT", "N,.N", qdRight),
    memoOp("QDHOME", "N", qdHome),
    memoOp("QDEND", "N", qdEnd),
    memoOp("QDGOTOP", "N", qdGoTop),
    memoOp("QDGOBOTTOM", "N", qdGoBottom),
    memoOp("QDGOTO", "N,N,N", qdGoto),
    memoOp("QDSCREENGO", "N,N,N", qdScreenGoto),
    // words and the word delimiters
    memoOp("QDWORDRIGH", "N", qdWordRight),
    memoOp("QDWORDLEFT", "N", qdWordLeft),
    memoOp("QDWORDEND", "N", qdWordEnd),
    memoOp("QDWORDBEGI", "N", qdWordBegin),
    plainOp("QDSETWORDD", ".C", qdSetWordDelim),
    // editing
    memoOp("QDAPPLYKEY", "N,N", qdApplyKey),
    memoOp("QDSETINSER", "N,.L", qdSetInsert),
    memoOp("QDBACKSPAC", "N", qdBackSpace),
    memoOp("QDDELETE", "N,.N", qdDelete),
    memoOp("QDDELEOL", "N", qdDelEOL),
    memoOp("QDDELLINE", "N", qdDelLine),
    memoOp("QDDELWORDR", "N,.L", qdDelWordRight),
    memoOp("QDDELWORDL", "N,.L", qdDelWordLeft),
    memoOp("QDINSERTTE", "N,C", qdInsertText),
    memoOp("QDSETTEXT", "N,C", qdSetText),
};

const int kHostOperationCount = sizeof kHostOperations / sizeof kHostOperations[0];
