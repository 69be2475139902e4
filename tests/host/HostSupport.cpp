/*
 * Helpers the host tests share: turning CP932 or UTF-8 bytes into UTF-16 text for comparisons, and
 * shrinking a simulated editor's message log to one short string per message or to the messages of
 * one kind. Both decoders return the marker text "<invalid>" instead of partial text when the
 * bytes do not decode, so a bad byte shows up as an ordinary mismatch in an assertion rather than
 * a crash or a silently truncated string.
 */
#include "HostSupport.h"

#include "encodings/Cp932.h"
#include "encodings/Utf8.h"
#include "host/plugin.h"

namespace kelvorat::test {

std::u16string FromCp932(std::string_view bytes) {
  std::size_t bad = 0;
  // ValidCp932 is checked first so DecodeCp932 only ever sees bytes that pass; the offset of the
  // first bad byte is not used.
  if (!encodings::ValidCp932(bytes, bad)) return u"<invalid>";
  WideText text;
  encodings::DecodeCp932(bytes, text);
  return text;
}

std::u16string FromUtf8(std::string_view bytes) {
  WideText text;
  std::size_t bad = 0;
  if (!encodings::DecodeUtf8(bytes, text, bad)) return u"<invalid>";
  return text;
}

std::string Brief(const SimulatedEditor::Message& m) {
  using namespace host;
  const auto point = [](TEditPoint p) { return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")"; };
  // wParam read through Reply32 serves as the position kind of the selection and caret messages;
  // it is computed for every message, used or not.
  const std::string kind = std::to_string(Reply32(static_cast<MessageResult>(m.wParam)));
  switch (m.message) {
    case HM_SET_REDRAW: return m.wParam != 0 ? "redraw on" : "redraw off";
    case HM_GET_SEL_START: return "start" + kind;
    case HM_GET_SEL_END: return "end" + kind;
    case HM_GET_CARET_POS: return "caret?" + kind;
    case HM_SET_CARET_POS: return "caret" + kind + " " + point(m.point);
    case HM_GET_SCROLL_POS: return "scroll?";
    case HM_SET_SCROLL_POS: return "scroll " + point(m.point);
    case HM_HAS_SELECTION: return "has selection?";
    case HM_SELECT_CHARS: return "chars " + std::to_string(Reply32(static_cast<MessageResult>(m.wParam)));
    case HM_SET_SELECTION: return "select " + point(m.point) + "-" + point(m.caret);
    case HM_INSERT_TEXT: return "insert " + QuoteText(m.text);
    // A zero lParam marks the size query that sends no buffer; otherwise the capacity passed in
    // wParam is shown.
    case HM_GET_SEL_TEXT: return m.lParam == 0 ? "text?" : "text " + std::to_string(Reply32(static_cast<MessageResult>(m.wParam)));
    case HM_EXECUTE_COMMAND:
      return m.wParam == HOST_CMD_SELECT_ALL ? "select all"
             : m.wParam == HOST_CMD_CLEAR_SELECTION ? "clear selection"
                                                    : "command " + std::to_string(m.wParam);
    case HM_QUERY_STATUS: return "status " + std::to_string(m.wParam);
    case HM_EVENT_REPLY: return "event reply " + std::to_string(m.wParam);
    // Messages without a short form fall back to their full name.
    default: return MessageName(m.message);
  }
}

std::vector<std::string> Briefs(const std::vector<SimulatedEditor::Message>& log) {
  std::vector<std::string> out;
  out.reserve(log.size());
  for (const auto& m : log) out.push_back(Brief(m));
  return out;
}

std::vector<SimulatedEditor::Message> OfKind(const std::vector<SimulatedEditor::Message>& log,
                                             std::uint32_t message) {
  std::vector<SimulatedEditor::Message> out;
  for (const auto& m : log) {
    // Keeps the log's order, so a test can check the sequence of one message kind on its own.
    if (m.message == message) out.push_back(m);
  }
  return out;
}

}  // namespace kelvorat::test
