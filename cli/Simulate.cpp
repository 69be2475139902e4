/*
 * Runs the plug-in once against a simulated editor and desktop, then prints the document it leaves
 * behind. RunSimulate first parses the options. It reads and decodes the file, recording for each
 * UTF-16 unit the offset of its bytes. It loads that text into a SimulatedEditor with any
 * selection, presets the menu answer and calls OnCommand on the window. It then rescans the same
 * span with the chosen command's scanner and checks that the editor holds exactly the text that
 * scan predicts. Finally it writes the kept stretches back as slices of the original bytes, and
 * RunSimulateOnStdio sends output and diagnostics to the standard streams.
 */
#include "cli/Simulate.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Kelvorat.h"
#include "cli/FileIo.h"
#include "cli/Transform.h"
#include "encodings/Cp932.h"
#include "encodings/TextForm.h"
#include "encodings/Utf8.h"
#include "engine/CommentScan.h"
#include "host/PluginLibrary.h"
#include "host/SimulatedEditor.h"
#include "platform/SimulatedDesktop.h"

namespace kelvorat::cli {
namespace {

using encodings::Cp932Pair;
using encodings::Cp932Single;
using encodings::DecodeUtf8;
using encodings::DetectForm;
using encodings::kCp932Lead;
using encodings::SpaceIn;
using host::SimulatedEditor;
using host::TEditPoint;

// Printed after every usage error that Parse reports, with exit status 2.
constexpr const char* kUsage =
    "usage: kelvorat simulate --choice ID [--select L1:C1-L2:C2] [--caret-at-start] [--trace] FILE\n"
    "  ID: the menu item chosen, 1 to 10, or 0 or 'cancel' to dismiss the menu\n"
    "  L:C: 0-based line and column (UTF-16 code units) of the logical lines\n";

// Filled by Parse; hasChoice separates an explicit --choice 0 from no --choice at all, since
// choice is 0 in both cases.
struct SimulateOptions {
  int choice = 0;
  bool hasChoice = false;
  // The two bounds as given on the command line, in logical line and column; RunSimulate puts them
  // in order later.
  std::optional<std::pair<TEditPoint, TEditPoint>> selection;
  bool caretAtStart = false;
  bool trace = false;
  std::string path;
};

// Succeeds only when from_chars consumes all of a non-empty text, so "12x" and "" both fail, and a
// value beyond int32 fails through ec.
bool ParseInt(std::string_view text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first colon and reads the line into Y, then the column into X, so "3:7" gives Y 3
// and X 7; a negative or unparsable part fails.
bool ParsePoint(std::string_view text, TEditPoint& point) {
  const std::size_t colon = text.find(':');
  return colon != std::string_view::npos && ParseInt(text.substr(0, colon), point.Y) &&
         ParseInt(text.substr(colon + 1), point.X) && point.X >= 0 && point.Y >= 0;
}

// Answers an error text, empty when the arguments are good.
std::string Parse(const std::vector<std::string>& args, SimulateOptions& o) {
  // Skips args[0]; a repeated option simply overwrites the earlier value.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--choice") {
      if (!hasValue) return "--choice needs an id";
      const std::string& v = args[++i];
      std::int32_t id = 0;
      // "cancel" and 0 both give id 0; no upper bound is checked here, and RunSimulate uses only
      // the low byte of the id to find a command.
      if (v == "cancel") {
        id = 0;
      } else if (!ParseInt(v, id) || id < 0) {
        return "--choice: not an id: " + v;
      }
      o.choice = id;
      o.hasChoice = true;
    } else if (a == "--select") {
      if (!hasValue) return "--select needs L1:C1-L2:C2";
      const std::string& v = args[++i];
      // Splits at the first dash, so "1:0-2:5" gives from 1:0 and to 2:5; the two bounds may come
      // in either order.
      const std::size_t dash = v.find('-');
      TEditPoint from{0, 0};
      TEditPoint to{0, 0};
      if (dash == std::string::npos || !ParsePoint(std::string_view(v).substr(0, dash), from) ||
          !ParsePoint(std::string_view(v).substr(dash + 1), to)) {
        return "--select: not L1:C1-L2:C2: " + v;
      }
      o.selection.emplace(from, to);
    } else if (a == "--caret-at-start") {
      o.caretAtStart = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else if (o.path.empty()) {
      o.path = a;
    } else {
      return "one file only";
    }
  }
  if (!o.hasChoice) return "--choice is required";
  if (o.path.empty()) return "a file is required";
  return {};
}

// The file's bytes, through the file-system seam as the tool reads them.
bool ReadWhole(const std::string& path, std::string& bytes, std::string& why) {
  using platform::Files;
  // For "-" no file is opened: fd stays 0 as standard input's descriptor and is not closed below.
  int fd = 0;
  if (path != "-") {
    if (const int e = Files().Open(path, platform::OpenMode::Read, 0, fd)) {
      why = platform::ErrorText(e);
      return false;
    }
  }
  platform::FileStatus status;
  Failure failure;
  if (const int e = Files().Status(fd, status)) failure = Failure("cannot read", e);
  // A directory is refused as EISDIR before any read is attempted.
  if (!failure && status.type == platform::FileType::Directory) failure = Failure("", EISDIR);
  Bytes read;
  if (!failure) {
    if (path == "-") status.type = platform::FileType::Other;  // a stream, read to its end
    failure = ReadOpenFile(fd, status, read);
  }
  if (path != "-") Files().Close(fd);
  if (failure) {
    why = failure.Text();
    return false;
  }
  bytes.assign(read.View());
  return true;
}

// The text of a file's bytes (after its BOM) and, for each code unit, the
// offset of its bytes; offsets[text.size()] is the end. The low half of a
// surrogate pair has no bytes of its own and is marked kInside.
constexpr std::size_t kInside = static_cast<std::size_t>(-1);

// Offsets are relative to body, not to the whole file. For UTF-8 "aé" (61 C3 A9), text is a, é
// with offsets 0, 1 and a final 3; a four-byte character gives two units, with offsets i and
// kInside.
void DecodeWithOffsets(std::string_view body, Encoding encoding, WideText& text,
                       std::vector<std::size_t>& offsets) {
  text.clear();
  offsets.clear();
  const auto* b = reinterpret_cast<const unsigned char*>(body.data());
  const std::size_t n = body.size();
  auto put = [&](char16_t unit, std::size_t offset) {
    text.push_back(unit);
    offsets.push_back(offset);
  };
  std::size_t i = 0;
  switch (encoding) {
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
      // Steps two bytes at a time; an odd trailing byte gives no unit but still counts in the
      // final offset n.
      for (; i + 1 < n; i += 2) {
        const auto unit = encoding == Encoding::Utf16LE ? static_cast<char16_t>(b[i] | (b[i + 1] << 8))
                                                        : static_cast<char16_t>((b[i] << 8) | b[i + 1]);
        // A low surrogate is marked kInside only when it directly follows a high one; a lone low
        // surrogate keeps its own offset.
        put(unit, unit >= 0xDC00 && unit <= 0xDFFF && !text.empty() && text.back() >= 0xD800 &&
                          text.back() <= 0xDBFF ? kInside : i);
      }
      break;
    case Encoding::Latin1:
      for (; i < n; ++i) put(b[i], i);
      break;
    case Encoding::Cp932:
      while (i < n) {
        const char16_t single = Cp932Single(b[i]);
        // For a lead byte with a second byte present, the pair becomes one unit at the lead's
        // offset; a lead at the very end is put as its single mapping.
        if (single == kCp932Lead && i + 1 < n) {
          put(Cp932Pair(b[i], b[i + 1]), i);
          i += 2;
        } else {
          put(single, i);
          ++i;
        }
      }
      break;
    case Encoding::Utf8: {
      WideText one;
      while (i < n) {
        // The length comes from the lead byte alone, and the position advances by it whatever
        // DecodeUtf8 made of the slice; only the slice's first unit carries an offset.
        const std::size_t length = b[i] < 0x80 ? 1 : b[i] < 0xE0 ? 2 : b[i] < 0xF0 ? 3 : 4;
        std::size_t bad = 0;
        DecodeUtf8(body.substr(i, length), one, bad);
        for (std::size_t k = 0; k < one.size(); ++k) put(one[k], k == 0 ? i : kInside);
        i += length;
      }
      break;
    }
  }
  // This sentinel at offsets[text.size()] lets a range that ends at the end of the text be sliced
  // as offsets[e] - offsets[b].
  offsets.push_back(n);
}

// A space that the scan puts between two stretches, among the kept stretches.
constexpr std::pair<std::size_t, std::size_t> kSpace{kInside, kInside};

// Collects the stretches a scan keeps, and its spaces.
class Stretches final : public StretchSink {
 public:
  // Ranges are relative to the scanned view; RunSimulate shifts them by the selection start.
  void Keep(std::size_t begin, std::size_t end) override { kept.emplace_back(begin, end); }
  // Pushes the kSpace marker, so each space keeps its place in order among the ranges.
  void Separate() override { kept.push_back(kSpace); }
  std::vector<std::pair<std::size_t, std::size_t>> kept;
};

// Prints X before Y, the reverse of the L:C order that --select takes.
std::string Point(TEditPoint p) { return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")"; }

// ANSI text of the plug-in, printable: bytes above 127 in hexadecimal.
std::string Printable(const std::string& ansi) {
  std::string out;
  for (unsigned char c : ansi) {
    // Keeps printable ASCII; control bytes as well as bytes above 127 become \xNN, so a line feed
    // shows as \x0A.
    if (c < 0x80 && c >= 0x20) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

// Returns 2 for usage errors, 1 for a read or decode failure, a message box or a mismatch, and 0
// after writing the new document to out; diagnostics and the trace go to err.
int RunSimulate(const std::vector<std::string>& args, std::string& out, std::string& err) {
  SimulateOptions o;
  if (const std::string error = Parse(args, o); !error.empty()) {
    err += "kelvorat simulate: " + error + "\n" + kUsage;
    return 2;
  }
  const std::string name = o.path == "-" ? "<stdin>" : o.path;
  std::string bytes;
  std::string why;
  if (!ReadWhole(o.path, bytes, why)) {
    err += "kelvorat: " + name + ": " + why + "\n";
    return 1;
  }
  TextForm form;
  // No encoding is forced, so DetectForm picks it and the BOM length from the bytes.
  if (!DetectForm(bytes, std::nullopt, form, why)) {
    err += "kelvorat: " + name + ": " + why + "\n";
    return 1;
  }
  const std::string_view bom = std::string_view(bytes).substr(0, form.bomLength);
  const std::string_view body = std::string_view(bytes).substr(form.bomLength);
  WideText text;
  std::vector<std::size_t> offsets;
  DecodeWithOffsets(body, form.encoding, text, offsets);

  SimulatedEditor editor(text);
  editor.SetRecording(o.trace);
  if (o.selection) {
    const auto [from, to] = *o.selection;
    for (const TEditPoint p : {from, to}) {
      // A point past the end of a line or past the last line does not survive the trip to an
      // offset and back, so it is refused.
      if (!host::SamePoint(editor.ToLogical(editor.FromLogical(p)), p)) {
        err += "kelvorat simulate: --select: " + std::to_string(p.Y) + ":" + std::to_string(p.X) +
               " lies outside the text\n";
        return 2;
      }
    }
    std::size_t start = editor.FromLogical(from);
    std::size_t end = editor.FromLogical(to);
    // The bounds are put in order for the checks; which end holds the caret is chosen afterwards.
    if (end < start) std::swap(start, end);
    // offsets can be indexed at text.size(), the sentinel; a bound marked kInside would fall
    // between the halves of a surrogate pair.
    if (offsets[start] == kInside || offsets[end] == kInside) {
      err += "kelvorat simulate: --select: a bound splits a character\n";
      return 2;
    }
    if (o.caretAtStart) {
      // The arguments are reversed, so --caret-at-start selects the same span but leaves the caret
      // at the earlier bound.
      editor.Select(end, start);
    } else {
      editor.Select(start, end);
    }
  }

  // What the chosen action does to the selection, or to the whole text.
  const std::size_t selectionStart = editor.HasSelection() ? editor.SelectionStart() : 0;
  // Both bounds are taken before OnCommand changes the editor, so the scan below sees the span
  // that the plug-in saw.
  const std::size_t selectionEnd = editor.HasSelection() ? editor.SelectionEnd() : text.size();

  platform::SimulatedDesktop desktop;
  // The menu that OnCommand opens is answered with the raw choice, so 0 dismisses it.
  desktop.Menu().SetAnswer(o.choice);
  desktop.SetCursor({100, 100});
  void* window = desktop.AddWindow(editor);
  // Runs the plug-in's entry point on the simulated window; everything it changes is read back
  // from editor and desktop.
  OnCommand(window);

  if (o.trace) {
    for (const SimulatedEditor::Message& m : editor.Log()) err += host::DescribeMessage(m) + "\n";
    for (const platform::MenuTrackRecord& t : desktop.Menu().Trackings()) {
      err += "menu: " + std::to_string(t.items.size()) + " items at (" + std::to_string(t.x) + "," +
             std::to_string(t.y) + "), answered " + std::to_string(t.answer) + "\n";
    }
    const TEditPoint caret = editor.ToLogical(editor.Caret());
    err += "caret " + Point(caret);
    if (editor.HasSelection()) {
      err += ", selection " + Point(editor.ToLogical(editor.SelectionStart())) + "-" +
             Point(editor.ToLogical(editor.SelectionEnd()));
    } else {
      err += ", nothing selected";
    }
    err += ", scroll " + Point(editor.Scroll()) + "\n";
  }
  for (const platform::MessageBoxRecord& box : desktop.MessageBox().Shown()) {
    err += "message box \"" + Printable(box.caption) + "\": " + Printable(box.text) + "\n";
  }
  // Any message box counts as a failure, and no document is written.
  if (!desktop.MessageBox().Shown().empty()) return 1;

  // The document goes out in the file's own bytes: the BOM, the text before
  // and after the selection, and the stretches of the selection that the
  // action kept. That this is the editor's document is checked first.
  const CatalogueCommand* command = FindCommand(o.choice & 0xFF);
  // When no command matches the low byte of the choice, as with cancel, the whole text is kept and
  // the document must come out unchanged.
  std::vector<std::pair<std::size_t, std::size_t>> kept{{0, text.size()}};
  if (command != nullptr) {
    Stretches stretches;
    const WideView selected = WideView(text).substr(selectionStart, selectionEnd - selectionStart);
    ScanComments(command->Scan, selected, command->Table(), stretches);
    kept.clear();
    if (selectionStart > 0) kept.emplace_back(0, selectionStart);
    // For example, a selection [4,10) that the scan turns into [0,2), a space and [5,6) gives kept
    // ranges [0,4), [4,6), space, [9,10), then [10,n).
    for (const auto& [b, e] : stretches.kept) {
      kept.push_back(std::pair(b, e) == kSpace ? kSpace : std::pair(selectionStart + b, selectionStart + e));
    }
    if (selectionEnd < text.size()) kept.emplace_back(selectionEnd, text.size());
  }
  WideText expected;
  for (const auto& [b, e] : kept) {
    if (std::pair(b, e) == kSpace) {
      expected += u' ';
    } else {
      expected.append(text, b, e - b);
    }
  }
  // The check runs before anything is written, so a mismatch leaves out empty.
  if (expected != editor.Text()) {
    err += "kelvorat simulate: the editor's document is not what the action gives\n";
    return 1;
  }
  out.append(bom);
  for (const auto& [b, e] : kept) {
    // Each kept range is copied as its original bytes through offsets, so untouched text keeps its
    // exact encoding; a space is written in the file's encoding by SpaceIn.
    out.append(std::pair(b, e) == kSpace ? SpaceIn(form.encoding) : body.substr(offsets[b], offsets[e] - offsets[b]));
  }
  return 0;
}

int RunSimulateOnStdio(const std::vector<std::string>& args) {
  std::string out;
  std::string err;
  int status = RunSimulate(args, out, err);
  // A failed write or flush turns the status to 1 even after a success, and err goes to stderr in
  // every case.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    err += "kelvorat: <stdout>: " + std::string(std::strerror(errno)) + "\n";
    status = 1;
  }
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}

}  // namespace kelvorat::cli
