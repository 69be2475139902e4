// The exported functions as the host calls them: the command's message
// sequences, its menu, the status query, the events and the plug-in procedure.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostSupport.h"
#include "Kelvorat.h"
#include "engine/Catalogue.h"
#include "host/plugin.h"
#include "library/TemplateList/ListClone.h"

namespace kelvorat::test {
namespace {

using platform::MenuItemRecord;

// The messages of a run that changes nothing: redraw is turned off, the editor is asked for its
// start, scroll position and whether anything is selected, and redraw is turned back on. A
// dismissal and a failed menu both expect exactly this.
const std::vector<std::string> kDismissed{"redraw off", "start2", "scroll?", "has selection?", "redraw on"};

// ---- The menu ----

TEST(OnCommand, ShowsTheThirteenItemsAtTheCursorAndDestroysTheMenu) {
  // Answer 0 dismisses the menu and answer 2 picks an item, so the menu's layout, position and
  // destruction are checked whether or not a command then runs.
  for (const int answer : {0, 2}) {
    SimulatedHost host(u"a /* b */ c");
    host.desktop.SetCursor({321, 654});
    host.desktop.Menu().SetAnswer(answer);
    OnCommand(host.window);

    ASSERT_EQ(host.desktop.Menu().Trackings().size(), 1u);
    const platform::MenuTrackRecord& t = host.desktop.Menu().Trackings()[0];
    EXPECT_EQ(t.flags, 0x100u) << "return the command, left and top at the point, left button";
    EXPECT_EQ(t.x, 321);
    EXPECT_EQ(t.y, 654);
    EXPECT_EQ(t.reserved, 0);
    EXPECT_EQ(t.owner, host.window);
    // Exactly one menu was created, and none is left alive once tracking returns.
    EXPECT_EQ(host.desktop.Menu().Created(), 1);
    EXPECT_EQ(host.desktop.Menu().Alive(), 0) << "the menu is destroyed once tracked";

    const auto catalogue = Catalogue();
    // Thirteen entries: commands 1 to 5 with ids equal to their catalogue position plus one, a
    // separator (flags 0x800, id 0, no text), commands 6 to 10, another separator, and a cancel
    // item whose id is 0.
    std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::u16string>> expected;
    for (int id = 1; id <= 5; ++id) expected.emplace_back(0u, id, std::u16string(catalogue[id - 1].MenuLabel));
    expected.emplace_back(0x800u, 0, u"");
    for (int id = 6; id <= 10; ++id) expected.emplace_back(0u, id, std::u16string(catalogue[id - 1].MenuLabel));
    expected.emplace_back(0x800u, 0, u"");
    expected.emplace_back(0u, 0, u"キャンセル");
    ASSERT_EQ(t.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const MenuItemRecord& item = t.items[i];
      const auto& [flags, id, label] = expected[i];
      EXPECT_EQ(item.flags, flags) << i;
      EXPECT_EQ(item.id, id) << i;
      // Only entries with flags 0 (the ten commands and cancel) carry text; separators do not.
      EXPECT_EQ(item.hasText, flags == 0u) << i;
      EXPECT_EQ(FromCp932(item.text), label) << i;
    }
  }
}

TEST(OnCommand, AFailedMenuIsACancel) {
  // Menu creation fails even though an answer of 2 is set, so that answer is never used: the run
  // goes the dismissal's way and the document is unchanged.
  SimulatedHost host(u"a /* b */ c");
  host.desktop.Menu().SetCreationFails(true);
  host.desktop.Menu().SetAnswer(2);
  OnCommand(host.window);
  EXPECT_EQ(Briefs(host.editor.Log()), kDismissed);
  EXPECT_EQ(host.editor.Text(), u"a /* b */ c");
}

// ---- Message sequences ----

struct CommandCase {
  // The case's name, given to SCOPED_TRACE so a failure shows which case broke.
  const char* name;
  std::u16string document;
  // Anchor and caret are the selection set before the run, as offsets in code units.
  std::size_t anchor;
  std::size_t caret;
  // The menu's reply: 0, 0x100 (low 8 bits zero) and 11 (beyond the ten ids) are all dismissals.
  int answer;
  // The expected message briefs, compared with the editor's log in order.
  std::vector<std::string> messages;
  std::u16string after;
  std::size_t afterAnchor;
  std::size_t afterCaret;
};

TEST(OnCommand, SendsTheMessagesOfEachWayThrough) {
  const std::string scroll = "scroll (3,7)";
  const CommandCase cases[] = {
      {"dismissed, something selected", u"a /* b */\r\nc", 0, 9, 0, kDismissed, u"a /* b */\r\nc", 0, 9},
      {"low 8 bits zero is a dismissal", u"a /* b */\r\nc", 4, 4, 0x100, kDismissed, u"a /* b */\r\nc", 4, 4},
      {"an id outside the menu is a dismissal", u"a /* b */\r\nc", 4, 4, 11, kDismissed, u"a /* b */\r\nc", 4, 4},
      {"nothing selected: whole document, caret set back", u"x\r\na /* b */ c\r\n", 5, 5, 1,
       {"redraw off", "start2", "scroll?", "has selection?", "select all", "text?", "text 17",
        // the write-back
        "text?", "text 17", "start2", "start0", "end0", "caret?0", "caret2 (0,1)", "caret2 (0,1)", "chars 11",
        "insert \"a  c\"", "caret2 (0,2)", "caret2 (0,0)", "chars 9", "start0", "end0", "select (0,0)-(0,2)",
        // restoring
        "clear selection", "caret2 (2,1)", scroll, "redraw on"},
       u"x\r\na  c\r\n", 5, 5},
      {"something selected: no select all, no caret restored", u"q\r\na /* b */ c\r\n", 3, 14, 0x102,
       {"redraw off", "start2", "scroll?", "has selection?", "text?", "text 12", "text?", "text 12", "start2",
        "start0", "end0", "caret?0", "caret2 (0,1)", "chars 11", "insert \"a  c\"", "caret2 (0,1)", "chars 4",
        "start0", "end0", "select (0,1)-(4,1)", scroll, "redraw on"},
       u"q\r\na  c\r\n", 3, 7},
      {"result equal to source: the restoring steps still run", u"ab\r\ncd", 2, 2, 3,
       {"redraw off", "start2", "scroll?", "has selection?", "select all", "text?", "text 7", "text?", "text 7",
        "start2", "start0", "end0", "caret?0", "caret2 (0,1)", "caret2 (0,2)", "caret2 (0,0)", "chars 6", "start0",
        "end0", "select (0,0)-(2,1)", "clear selection", "caret2 (2,0)", scroll, "redraw on"},
       u"ab\r\ncd", 2, 2},
      {"empty document", u"", 0, 0, 7,
       {"redraw off", "start2", "scroll?", "has selection?", "select all", "text?", "text 1", "text?", "text 1",
        "start2", "start0", "end0", "caret?0", "caret2 (0,0)", "chars 0", "start0", "end0", "caret0 (0,0)",
        "clear selection", "caret2 (0,0)", scroll, "redraw on"},
       u"", 0, 0},
      {"saved caret beyond the shortened text is sent unchanged", u"a /* long */ b", 14, 14, 1,
       {"redraw off", "start2", "scroll?", "has selection?", "select all", "text?", "text 15", "text?", "text 15",
        "start2", "start0", "end0", "caret?0", "caret2 (0,0)", "chars 14", "insert \"a  b\"", "caret2 (0,0)",
        "chars 4", "start0", "end0", "select (0,0)-(4,0)", "clear selection", "caret2 (14,0)", scroll,
        "redraw on"},
       u"a  b", 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedHost host(c.document, 40);
    host.editor.Select(c.anchor, c.caret);
    // The scroll position (3,7) set here must come back through the "scroll (3,7)" message near
    // the end of each way through.
    host.editor.SetScroll({3, 7});
    host.desktop.Menu().SetAnswer(c.answer);
    OnCommand(host.window);
    EXPECT_EQ(Briefs(host.editor.Log()), c.messages);
    EXPECT_EQ(host.editor.Text(), c.after);
    EXPECT_EQ(host.editor.Anchor(), c.afterAnchor);
    EXPECT_EQ(host.editor.Caret(), c.afterCaret);
    EXPECT_TRUE(host::SamePoint(host.editor.Scroll(), TEditPoint{3, 7}));
    // Redraw is on again afterwards, and no message box appeared.
    EXPECT_TRUE(host.editor.RedrawOn());
    EXPECT_TRUE(host.desktop.MessageBox().Shown().empty());
  }
}

TEST(OnCommand, FailureTextsDecodeToWhatTheUserIsTold) {
  // textOf raises inside a try and calls plugin::FailureText from within the catch, so the text is
  // chosen from the exception being handled; if nothing is raised, a marker string is returned
  // instead.
  const auto textOf = [](auto raise) {
    try {
      raise();
    } catch (...) {
      return std::string(plugin::FailureText());
    }
    return std::string("<nothing raised>");
  };
  const std::u16string outOfMemory = u"メモリが足りないため、コマンドを中止しました。";
  // Both std::bad_alloc and std::length_error map to the out-of-memory text; any other
  // std::runtime_error gets the general failure text.
  EXPECT_EQ(FromCp932(textOf([] { throw std::bad_alloc(); })), outOfMemory);
  EXPECT_EQ(FromCp932(textOf([] { throw std::length_error("long"); })), outOfMemory);
  EXPECT_EQ(FromCp932(textOf([] { throw std::runtime_error("other"); })), u"コマンドを実行できませんでした。");
  const std::string listError = textOf([] { throw TListError(); });
  EXPECT_EQ(FromCp932(listError), u"Listエラー (TemplateList\\ListClone, 127 行)");
  // A list error is shown with its own what() text, turned from UTF-8 into CP932.
  EXPECT_EQ(FromCp932(listError), FromUtf8(TListError().what())) << "the list error's own text";
}

TEST(OnCommand, AFailureIsShownOwnedByTheHostWindowAfterRedrawResumes) {
  SimulatedHost host(u"a /* b */ c");
  host.desktop.Menu().SetAnswer(1);
  // An INT32_MAX capacity reply makes the run fail with the out-of-memory text, as the assertions
  // below show.
  host.editor.SetCapacityReply(INT32_MAX);
  OnCommand(host.window);
  const auto& shown = host.desktop.MessageBox().Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, host.window);
  EXPECT_EQ(shown[0].caption, "Kelvorat");
  EXPECT_EQ(shown[0].style, 0x10u) << "OK button, error icon";
  EXPECT_EQ(FromCp932(shown[0].text), u"メモリが足りないため、コマンドを中止しました。");
  // The box comes after redraw resumes: "redraw on" is the last message, and HM_SET_REDRAW arrives
  // exactly twice, once off and once on.
  EXPECT_EQ(Briefs(host.editor.Log()).back(), "redraw on");
  EXPECT_EQ(host.editor.Received(host::HM_SET_REDRAW), 2u);
  EXPECT_EQ(host.editor.Text(), u"a /* b */ c");
}

// ---- QueryStatus ----

TEST(QueryStatus, EnabledWhenTheLowByteOfTheAnswerIsSet) {
  // Only the low byte decides: 256 and 0x7FFFFF00 have it zero and give 0, while 1, -1, 0x1FF and
  // 0x80 give -1.
  const struct {
    MessageResult reply;
    std::int32_t expected;
  } cases[] = {{256, 0}, {1, -1}, {-1, -1}, {0, 0}, {0x1FF, -1}, {0x7FFFFF00, 0}, {0x80, -1}};
  for (const auto& c : cases) {
    SimulatedHost host;
    host.editor.SetStatusReply(c.reply);
    // The pattern in flags would show any write through the pointer.
    std::uint32_t flags = 0xA5A5A5A5u;
    EXPECT_EQ(QueryStatus(host.window, &flags), c.expected) << c.reply;
    ASSERT_EQ(host.editor.Log().size(), 1u);
    const auto& m = host.editor.Log()[0];
    EXPECT_EQ(m.message, host::HM_QUERY_STATUS);
    EXPECT_EQ(m.wParam, 4201u);
    EXPECT_EQ(m.lParam, reinterpret_cast<LParam>(&flags)) << "the flag pointer is passed on unchanged";
    EXPECT_EQ(flags, 0xA5A5A5A5u) << "and never written through";
  }
}

// ---- OnEvents ----

TEST(OnEvents, StoresAndRepliesTheEventValue) {
  // A value with bits above 32 where a pointer has them.
  const auto kWide = static_cast<std::intptr_t>(sizeof(std::intptr_t) == 8 ? 0x123456789LL : 0x12345678LL);
  // One OnEvents call: its event bits and the value passed with them.
  struct Call {
    std::uint32_t events;
    std::intptr_t lParam;
  };
  const struct {
    const char* name;
    std::vector<Call> calls;
    std::vector<std::string> replies;
  } cases[] = {
      {"reply before any store carries 0", {{0x40, 99}}, {"event reply 0"}},
      {"both bits: stored first, then replied", {{0x440, 77}}, {"event reply 77"}},
      {"store only sends nothing", {{0x400, 5}}, {}},
      {"the value is kept between calls", {{0x400, 5}, {0x40, 6}, {0x40, 7}}, {"event reply 5", "event reply 5"}},
      {"a new store replaces it", {{0x400, 5}, {0x400, 8}, {0x40, 0}}, {"event reply 8"}},
      {"other bits are ignored", {{0x400, 5}, {~0x440u, 9}, {0x40, 0}}, {"event reply 5"}},
      // The value is as wide as a pointer: on x64 no bit above 32 is lost.
      {"every bit is kept", {{0x440, -1}}, {"event reply " + std::to_string(static_cast<std::uintptr_t>(-1))}},
      {"bits above 32 are kept", {{0x440, kWide}, {0x40, 0}},
       {"event reply " + std::to_string(kWide), "event reply " + std::to_string(kWide)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored value outlives a call, so each case restarts the module so that a reply before
    // any store carries 0.
    plugin::RestartModule();
    SimulatedHost host;
    for (const Call& call : c.calls) OnEvents(host.window, call.events, call.lParam);
    EXPECT_EQ(Briefs(host.editor.Log()), c.replies);
    // The value travels in the reply's text, as its brief shows, while each message's lParam stays
    // 0.
    for (const auto& m : host.editor.Log()) EXPECT_EQ(m.lParam, 0);
  }
}

// ---- PlugInProc ----

TEST(PlugInProc, AnswersEachRequestCode) {
  // All bits set, far larger than the buffer: writing still stops at the terminator.
  constexpr std::uintptr_t kHuge = ~std::uintptr_t{0};
  const struct {
    const char* name;
    std::uint32_t code;
    std::uintptr_t wParam;
    bool buffer;
    // 8 and 13 are the lengths of the name and version whatever the buffer size. A size of n
    // writes at most n - 1 characters and then a zero, so size 4 gives "Kel\0" and size 0 writes
    // nothing.
    std::int32_t result;
    std::string written;  // the buffer's start afterwards; '#' is untouched
  } cases[] = {
      {"name, no buffer", 2306, 32, false, 8, "################"},
      {"name, size 0 writes nothing", 2306, 0, true, 8, "################"},
      {"name, size 1: just the zero", 2306, 1, true, 8, std::string("\0###############", 16)},
      {"name, cut short", 2306, 4, true, 8, std::string("Kel\0############", 16)},
      {"name, exact size", 2306, 9, true, 8, std::string("Kelvorat\0#######", 16)},
      {"name, huge size", 2306, kHuge, true, 8, std::string("Kelvorat\0#######", 16)},
      {"version, no buffer", 2308, 6, false, 13, "################"},
      {"version, size 6", 2308, 6, true, 13, std::string("versi\0##########", 16)},
      {"version, room to spare", 2308, 16, true, 13, std::string("version 2.0.0\0##", 16)},
      {"can uninstall", 2310, 16, true, 1, "################"},
      {"2304", 2304, 16, true, 0, "################"},
      {"2305", 2305, 16, true, 0, "################"},
      {"2307", 2307, 16, true, 0, "################"},
      {"2309", 2309, 16, true, 0, "################"},
      {"0", 0, 16, true, 0, "################"},
      {"all bits", 0xFFFFFFFFu, 16, true, 0, "################"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedHost host;
    // Sixteen '#' and the literal's terminator; only the first 16 bytes are compared.
    char buffer[17] = "################";
    const std::intptr_t lParam = c.buffer ? reinterpret_cast<std::intptr_t>(buffer) : 0;
    EXPECT_EQ(PlugInProc(host.window, c.code, c.wParam, lParam), c.result);
    EXPECT_EQ(std::string(buffer, 16), c.written);
    // None of these codes talks to the editor or shows a box.
    EXPECT_TRUE(host.editor.Log().empty());
    EXPECT_TRUE(host.desktop.MessageBox().Shown().empty());
  }
}

TEST(PlugInProc, ConfirmsUninstallationWithTheUser) {
  const struct {
    int answer;
    std::int32_t result;
  } cases[] = {{platform::kAnswerYes, 1}, {platform::kAnswerNo, 0}, {0, 0}, {platform::kAnswerOk, 0}};
  for (const auto& c : cases) {
    SimulatedHost host;
    host.desktop.MessageBox().SetAnswer(c.answer);
    // Code 2311 always asks, once, whatever the answer.
    EXPECT_EQ(PlugInProc(host.window, 2311, 0, 0), c.result) << c.answer;
    ASSERT_EQ(host.desktop.MessageBox().Shown().size(), 1u);
    const auto& box = host.desktop.MessageBox().Shown()[0];
    EXPECT_EQ(box.owner, host.window);
    EXPECT_EQ(FromCp932(box.text), u"アンインストールしますか？");
    EXPECT_EQ(box.caption, "Kelvorat");
    EXPECT_EQ(box.style, 0x24u) << "Yes and No buttons, question icon";
  }
}

TEST(ResourceIds, NameTheStringsAndTheBitmap) {
  EXPECT_EQ(GetMenuTextID(), 1);
  EXPECT_EQ(GetStatusMessageID(), 2);
  EXPECT_EQ(GetBitmapID(), 101);
}

}  // namespace
}  // namespace kelvorat::test
