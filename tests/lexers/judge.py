#!/usr/bin/env python3
"""Judges `kelvorat delete` and `kelvorat extract` by the languages' own
lexers: clang's raw lexer for C and C++, javac's scanner for Java, Python's
html.parser for HTML, its tokenize module for Python, expat for XML,
tomllib for TOML, postcss (with postcss-scss and postcss-less) for CSS, SCSS
and Less, jsonc-parser and json5 for JSON with comments and JSON5, acorn (with
acorn-jsx) for JavaScript, the typescript package's parser for TypeScript,
the tree-sitter grammars of C# and of Python 3.12 (whose f-strings Debian
12's Python 3.11 cannot read), and bash for shell.
tests/lexers/run is the entry point; see it for the usage."""

import argparse
from bisect import bisect_right
import concurrent.futures
import html.parser
import io
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import tokenize
import tomllib
import yaml
import xml.parsers.expat
import zipfile
from collections import namedtuple

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

CORPORA = ("fixtures", "c", "cpp", "java", "html", "python", "xml", "toml", "css", "scss", "less", "jsonc",
           "yaml", "cs", "python312", "js", "ts", "sh")
# A fresh Debian system holds no TOML: its corpus is made, documents of
# random keys, values and comments, the same every run.
TOML_CORPUS_FILES = 400
# The same for YAML, which a fresh Debian system barely holds.
YAML_CORPUS_FILES = 400
# The system's shell scripts are joined by random scripts that nest every
# construct, the same every run.
SH_CORPUS_FILES = 400
# Few JSON files with comments come with packages: random documents with
# comments between every kind of token join them, the same every run.
JSONC_CORPUS_FILES = 300
# Nor C# files, nor Python that only 3.12 reads: random documents of
# interpolated strings and f-strings nested in one another, with comments
# where the languages allow them.
CS_CORPUS_FILES = 300
PYTHON312_CORPUS_FILES = 300
# The npm packages of the CSS, SCSS, Less and JSON judges, and of the files
# they judge (tests/lexers/npm/package.json; ./setup installs them).
NODE_MODULES = os.path.join(HERE, "npm", "node_modules")
# Scripts larger than this are left out of the JavaScript and TypeScript
# corpora: the parsers take seconds on each, and say no more than on the rest.
SCRIPT_MAX_BYTES = 1 << 20
# Random programs of each of JavaScript, JSX, TypeScript and TSX (those the
# parser reads) join the real ones: few real scripts put every kind of token
# before a '/'.
SCRIPT_CORPUS_FILES = 400
# The Java corpus is a fixed, evenly spread share of the JDK's sources:
# every file would add minutes and little that this many do not already show.
JAVA_CORPUS_FILES = 3000
DETAILS_PER_CORPUS = 10
TOOL_TIMEOUT = 60
LEXER_TIMEOUT = 120

# What each kind of file is run and lexed as: the tool's --lang, and the
# clang language and standard (None: not lexed by clang).
KINDS = {
    "c": ("c", ("c", "gnu17")),  # the compilers' default: no trigraphs
    "cpp": ("cpp", ("c++", "c++20")),
    "java": ("java", None),
    "html": ("html", None),
    "python": ("python", None),
    "xml": ("xml", None),
    "toml": ("toml", None),
    "yaml": ("yaml", None),
    "css": ("css", None),
    "scss": ("scss", None),
    "less": ("less", None),
    "jsonc": ("jsonc", None),
    "json5": ("json5", None),
    "cs": ("cs", None),
    "python312": ("python", None),
    "js": ("js", None),
    "jsx": ("js", None),
    "ts": ("ts", None),
    "tsx": ("ts", None),
    "sh": ("sh", None),
}
# The kinds read by tests/lexers/NodeTokens.js.
NODE_KINDS = ("css", "scss", "less", "jsonc", "json5", "cs", "python312", "js", "jsx", "ts", "tsx")
FIXTURE_KINDS = {".c": "c", ".cpp": "cpp", ".java": "java", ".html": "html", ".py": "python",
                 ".xml": "xml", ".toml": "toml", ".yaml": "yaml", ".css": "css", ".scss": "scss", ".less": "less",
                 ".jsonc": "jsonc", ".json5": "json5", ".cs": "cs", ".js": "js", ".mjs": "js", ".cjs": "js",
                 ".jsx": "jsx", ".ts": "ts", ".mts": "ts", ".cts": "ts", ".tsx": "tsx", ".sh": "sh", ".bash": "sh"}
# A Python fixture that only 3.12 reads, judged by tree-sitter: x.312.py.
PYTHON312_FIXTURE = ".312.py"
EXTENSIONS = {"c": ".c", "cpp": ".cpp", "java": ".java", "html": ".html", "python": ".py",
              "xml": ".xml", "toml": ".toml", "yaml": ".yaml", "css": ".css", "scss": ".scss", "less": ".less",
              "jsonc": ".jsonc", "json5": ".json5", "cs": ".cs", "python312": ".py", "js": ".js", "jsx": ".jsx",
              "ts": ".ts", "tsx": ".tsx", "sh": ".sh"}

JAVA_EXPORTS = [
    "--add-exports", "jdk.compiler/com.sun.tools.javac.parser=ALL-UNNAMED",
    "--add-exports", "jdk.compiler/com.sun.tools.javac.util=ALL-UNNAMED",
]

LINE_BREAK = re.compile(rb"\r\n|\r|\n")
JAVA_ESCAPE = re.compile(r"\\u([0-9a-f]{4})")


class LexError(Exception):
    """The lexer crashed, or printed something this script cannot read."""


# One lexed item. kind: the lexer's token kind, or "comment"; text: its
# source bytes (or, for HTML and Java, the lexer's own text of it); line:
# 1-based; comment and space: whether it is a comment, or whitespace; gap:
# for C, C++ and Java tokens, the line breaks outside comments since the
# previous token (a deletion keeps them: the break after a line comment
# ends a preprocessor directive, which no token shows).
Tok = namedtuple("Tok", "kind text line comment space gap", defaults=(0,))


def line_starts(data):
    return [0] + [m.end() for m in LINE_BREAK.finditer(data)]


# ---------------------------------------------------------------- C and C++

FLAG_SUFFIXES = (b" [ExpandDisabled]", b" [LeadingSpace]", b" [StartOfLine]")
KIND_NAME = re.compile(rb"[a-z0-9_]+\Z")
SPACE_BYTES = b" \t\n\r\v\f"
# Backslash (or its trigraph, in C17), blanks, line break.
LEADING_SPLICE = re.compile(rb"(?:(?:\\|\?\?/)[ \t\f\v]*(?:\r\n|\r|\n))+")


def clang_lex(path, language, standard):
    """Every token of the file, comments and whitespace included, as clang's
    raw lexer (no preprocessing) sees it."""
    try:
        proc = subprocess.run(
            ["clang", "-Xclang", "-dump-raw-tokens", "-fsyntax-only", "-w",
             "-x", language, "-std=" + standard, path],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, timeout=LEXER_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise LexError("clang timed out")
    if proc.returncode < 0:
        raise LexError("clang died of signal %d" % -proc.returncode)
    with open(path, "rb") as f:
        src = f.read()
    return parse_clang_dump(proc.stderr, path, src)


def parse_clang_dump(dump, path, src):
    # A record is  KIND 'SPELLING'\t[ [FLAG]...]\tLoc=<PATH:LINE:COL>  and a
    # spelling may hold line breaks and quotes, so records are split at the
    # location, whose path no source text holds. Clang also prints
    # diagnostics there: with -w and a raw lexer there are none, and a record
    # that does not read as one is an error, not a guess.
    anchor = re.compile(rb"\tLoc=<" + re.escape(path.encode()) + rb":(\d+):(\d+)>\n")
    starts = line_starts(src)
    records = []
    pos = 0
    for m in anchor.finditer(dump):
        line, col = int(m.group(1)), int(m.group(2))
        if line > len(starts):
            raise LexError("clang named line %d of a %d-line file" % (line, len(starts)))
        records.append((dump[pos:m.start()], line, starts[line - 1] + col - 1))
        pos = m.end()
    if dump[pos:].strip():
        raise LexError("clang printed: " + show(dump[pos:].strip()))
    if not records and src.strip():
        raise LexError("clang printed no tokens")

    tokens = []
    breaks = 0
    for i, (chunk, line, start) in enumerate(records):
        # With whitespace kept as tokens they tile the file: each token runs
        # to the start of the next one.
        end = records[i + 1][2] if i + 1 < len(records) else len(src)
        raw = src[start:end]
        cut = chunk.find(b" '")
        kind = chunk[:cut] if cut > 0 else b""
        if not KIND_NAME.match(kind):
            raise LexError("unreadable clang record at line %d: %s" % (line, show(chunk)))
        rest = chunk[cut + 2:]
        # The raw text of a token with a line splice or trigraph is printed
        # as UnClean after its cleaned spelling.
        unclean = b" [UnClean='" + raw + b"']"
        cleaned = rest.endswith(unclean)
        if cleaned:
            rest = rest[:-len(unclean)]
        for flag in FLAG_SUFFIXES:
            if rest.endswith(flag):
                rest = rest[:-len(flag)]
        if not rest.endswith(b"'\t"):
            raise LexError("unreadable clang record at line %d: %s" % (line, show(chunk)))
        spelling = rest[:-2]
        if not cleaned and spelling != raw:
            raise LexError("clang's token %s at line %d is not the file's %s"
                           % (show(spelling), line, show(raw)))
        kind = kind.decode()
        # A line splice before a token is lexed as part of it, so a comment
        # after a line that ends in a backslash starts on that line, and once
        # it is deleted, the splice goes to whatever follows. The token
        # proper starts after it.
        splice = LEADING_SPLICE.match(raw)
        if splice:
            spliced = len(LINE_BREAK.findall(splice.group()))
            line += spliced
            breaks += spliced
            raw = raw[splice.end():]
        comment = kind == "comment"
        space = kind == "unknown" and not spelling.strip(SPACE_BYTES)
        if space:
            breaks += len(LINE_BREAK.findall(raw))
        tokens.append(Tok(kind, raw, line, comment, space,
                          0 if comment or space else breaks))
        if not comment and not space:
            breaks = 0
    return tokens


# --------------------------------------------------------------------- Java

class JavaScanner:
    """javac's scanner behind tests/lexers/JavaTokens.java, one JVM for many
    files: a JVM takes longer to start than to lex a file."""

    def __init__(self, classes):
        self.classes = classes
        self.proc = None

    def lex(self, paths):
        if self.proc is None or self.proc.poll() is not None:
            self.proc = subprocess.Popen(
                ["java", "-XX:TieredStopAtLevel=1"] + JAVA_EXPORTS
                + ["-cp", self.classes, "JavaTokens"],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            self.proc.stdin.write(b"".join(p.encode() + b"\n" for p in paths))
            self.proc.stdin.flush()
            return [self._read_one() for _ in paths]
        except (OSError, ValueError, LexError) as e:
            # Its answers may now be out of step with the questions: a new
            # JVM for the next file.
            self.proc.kill()
            self.proc.wait()
            self.proc = None
            raise LexError("the Java scanner failed: %s" % e)

    def close(self):
        if self.proc is not None:
            self.proc.stdin.close()
            self.proc.wait()
            self.proc.stdout.close()
            self.proc = None

    def _read_one(self):
        tokens = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise LexError("the Java scanner exited")
            line = line.rstrip(b"\n")
            if line == b".":
                return with_gaps(tokens)
            if line.startswith(b"X "):
                raise LexError(line[2:].decode("utf-8", "replace"))
            tag, kind, number, text = line.split(b" ", 3)
            text = JAVA_ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text.decode("utf-8"))
            comment = tag == b"C"
            # Comments keep their style in the kind: an extracted comment
            # must still be the same comment, style and all.
            tokens.append(Tok(("comment " if comment else "") + kind.decode(),
                              text, int(number), comment, False))


def text_breaks(text):
    return text.count("\n") + text.count("\r") - text.count("\r\n")


def with_gaps(tokens):
    """Tokens with their gaps, from their lines: the line breaks outside
    comments since the previous token ended."""
    end_line = 1
    in_comments = 0
    out = []
    for t in tokens:
        if t.comment:
            in_comments += text_breaks(t.text)
            out.append(t)
            continue
        out.append(t._replace(gap=t.line - end_line - in_comments))
        end_line = t.line + text_breaks(t.text)
        in_comments = 0
    return out


# ---------------------------------------------- CSS, SCSS, Less, JSON (npm)

class NodeScanner:
    """tests/lexers/NodeTokens.js, one node for many files, as with Java:
    the parsers take longer to load than to read a file."""

    def __init__(self):
        self.proc = None

    def lex(self, kind, mode, path):
        """The items of the file; LexError when the parser rejects it.
        mode: "doc", or "extract" for text of comments alone."""
        if self.proc is None or self.proc.poll() is not None:
            if not os.path.isdir(NODE_MODULES):
                raise RuntimeError("%s missing (./setup installs it)" % NODE_MODULES)
            self.proc = subprocess.Popen(
                ["node", os.path.join(HERE, "NodeTokens.js")],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            self.proc.stdin.write(("%s %s %s\n" % (kind, mode, path)).encode())
            self.proc.stdin.flush()
            line = self.proc.stdout.readline()
            if not line:
                raise OSError("node exited")
            answer = json.loads(line)
        except (OSError, ValueError) as e:
            # Out of step with the questions now: a new node for the next file.
            self.proc.kill()
            self.proc.wait()
            self.proc = None
            raise RuntimeError("NodeTokens.js failed: %s" % e)
        if "error" in answer:
            raise LexError(answer["error"])
        items = answer["items"]
        if items and len(items[0]) == 5:  # JavaScript and TypeScript: with their gaps
            return [Tok(k, text, line, comment, False, gap) for k, text, line, comment, gap in items]
        return with_gaps([Tok(k, text, line, comment, False) for k, text, line, comment in items])

    def close(self):
        if self.proc is not None:
            self.proc.stdin.close()
            self.proc.wait()
            self.proc.stdout.close()
            self.proc = None


# --------------------------------------------------------------------- HTML

class HtmlEvents(html.parser.HTMLParser):
    """html.parser's event stream, as items like the lexers' tokens.

    Browsers read the content of title and textarea as text, as they do that
    of script and style: no tags and no comments inside. html.parser does so
    only for script and style, so this parser adds the other two (it then
    closes each at the first matching end tag, </title> say, in any case
    and with spaces before the >).

    Character references stay events of their own (convert_charrefs=False):
    turned into characters, `&amp;` and `&#38;` would read the same, and a
    deletion that changed one into the other would pass. Data comes out in
    pieces that depend on where the parser stopped, so adjacent data is
    merged before comparing.

    Only <!-- --> is a comment here: html.parser also reports `<!x>` and
    `</ x>` as comments (HTML's bogus comments), which are kept as markup.
    """

    CDATA_CONTENT_ELEMENTS = ("script", "style", "title", "textarea")

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.items = []
        self._bogus = False

    def _add(self, kind, text, comment=False):
        self.items.append(Tok(kind, text, self.getpos()[0], comment, False))

    def handle_starttag(self, tag, attrs):
        self._add("starttag", (tag, tuple(attrs), self.get_starttag_text()))

    def handle_startendtag(self, tag, attrs):
        self._add("startendtag", (tag, tuple(attrs), self.get_starttag_text()))

    def handle_endtag(self, tag):
        self._add("endtag", tag)

    def handle_data(self, data):
        self._add("data", data)

    def handle_entityref(self, name):
        self._add("entityref", name)

    def handle_charref(self, name):
        self._add("charref", name)

    def handle_decl(self, decl):
        self._add("decl", decl)

    def handle_pi(self, data):
        self._add("pi", data)

    def unknown_decl(self, data):
        self._add("unknown_decl", data)

    def parse_bogus_comment(self, i, report=1):
        self._bogus = True
        try:
            return super().parse_bogus_comment(i, report)
        finally:
            self._bogus = False

    def handle_comment(self, data):
        if self._bogus:
            self._add("bogus_comment", data)
        else:
            self._add("comment", data, comment=True)


def html_lex(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "surrogateescape")
    parser = HtmlEvents()
    try:
        parser.feed(text)
        parser.close()
    except Exception as e:  # html.parser has asserted on odd input before
        raise LexError("html.parser: %r" % e)
    # An element read as text that is never closed is dropped at the end,
    # unreported: kept as data, so that no byte goes unjudged.
    if parser.rawdata:
        parser.handle_data(parser.rawdata)
    return parser.items


def merge_data(items, mark_space=False):
    """Adjacent data as one item; with mark_space, data of whitespace alone
    marked as space."""
    merged = []
    for t in items:
        if t.kind == "data" and merged and merged[-1].kind == "data":
            merged[-1] = merged[-1]._replace(text=merged[-1].text + t.text)
        else:
            merged.append(t)
    if mark_space:
        for i, t in enumerate(merged):
            if t.kind == "data" and not t.text.strip(" \t\n\r\f"):
                merged[i] = t._replace(space=True)
    return merged


# ------------------------------------------------------------------- Python

# Tokens that only shape lines: compared through the line gaps instead.
PYTHON_LINE_TOKENS = (tokenize.NL, tokenize.NEWLINE, tokenize.ENDMARKER)


def python_lex(path):
    """tokenize's tokens, comments among them; line breaks are gaps."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        tokens = list(tokenize.tokenize(io.BytesIO(data).readline))
    except (tokenize.TokenError, SyntaxError) as e:
        raise LexError("tokenize: %s" % e)
    out = []
    end_line = 1
    for t in tokens:
        if t.type == tokenize.ENCODING:
            continue
        if t.type == tokenize.COMMENT:
            out.append(Tok("comment", t.string, t.start[0], True, False))
            continue
        space = t.type in PYTHON_LINE_TOKENS
        out.append(Tok(tokenize.tok_name[t.type], t.string, t.start[0], False, space,
                       0 if space else t.start[0] - end_line))
        if not space:
            end_line = t.end[0]
    return out


# ---------------------------------------------------------------------- XML

def xml_lex(path, wrap=False):
    """expat's events, comments among them. With wrap, the text is read as
    the content of one element (an extract of comments has no root)."""
    with open(path, "rb") as f:
        data = f.read()
    if wrap:
        data = b"<kelvorat-extract>" + data + b"</kelvorat-extract>"
    parser = xml.parsers.expat.ParserCreate()
    parser.ordered_attributes = True
    items = []

    def add(kind, text, comment=False):
        items.append(Tok(kind, text, parser.CurrentLineNumber, comment, False))

    parser.StartElementHandler = lambda name, attrs: add("start", (name, tuple(attrs)))
    parser.EndElementHandler = lambda name: add("end", name)
    parser.CharacterDataHandler = lambda data: add("data", data)
    parser.CommentHandler = lambda data: add("comment", data, comment=True)
    parser.ProcessingInstructionHandler = lambda target, data: add("pi", (target, data))
    parser.StartCdataSectionHandler = lambda: add("cdata", "start")
    parser.EndCdataSectionHandler = lambda: add("cdata", "end")
    parser.XmlDeclHandler = lambda version, encoding, standalone: add("xmldecl", (version, encoding, standalone))
    parser.StartDoctypeDeclHandler = lambda name, sysid, pubid, internal: add("doctype", (name, sysid, pubid))
    parser.SkippedEntityHandler = lambda name, parameter: add("entity", name)
    try:
        parser.Parse(data, True)
    except xml.parsers.expat.ExpatError as e:
        raise LexError("expat: %s" % e)
    if wrap:
        items = [t for t in items if t.text not in (("kelvorat-extract", ()), "kelvorat-extract")]
    return items


def well_formed_xml(path):
    try:
        xml_lex(path)
        return True
    except LexError:
        return False


# --------------------------------------------------------------------- TOML

def hash_comments(text, parse, errors):
    """The '#' comments of text, found by the language's own parser: a '#'
    opens a comment when text put after it leaves what parse(text) answers
    as it was (in a string it would change the value; elsewhere, break the
    text). parse raises one of errors for text it cannot read."""
    base = parse(text)
    comments = []
    breaks = re.compile(r"\r\n|\r|\n")
    line_starts = [0] + [m.end() for m in breaks.finditer(text)]
    commented = set()
    for m in re.finditer("#", text):
        p = m.start()
        line = next(i for i in range(len(line_starts) - 1, -1, -1) if line_starts[i] <= p)
        if line in commented:
            continue
        try:
            same = parse(text[:p + 1] + "kelvorat" + text[p + 1:]) == base
        except errors:
            same = False
        if same:
            commented.add(line)
            end = breaks.search(text, p)
            comments.append(Tok("comment", text[p:end.start() if end else len(text)], line + 1, True, False))
    return base, comments


def yaml_events(text):
    """PyYAML's event stream, as comparable tuples: comments leave no event."""
    out = []
    for e in yaml.parse(text, Loader=yaml.SafeLoader):
        out.append((type(e).__name__, getattr(e, "anchor", None), getattr(e, "tag", None),
                    getattr(e, "value", None), getattr(e, "style", None), getattr(e, "implicit", None),
                    getattr(e, "flow_style", None), getattr(e, "explicit", None)))
    return out


def yaml_lex(path):
    """The document's events with its line count, and its comments: a '#'
    opens a comment when text put after it leaves the events as they were."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        base, comments = hash_comments(data.decode("utf-8"), yaml_events, yaml.YAMLError)
    except (UnicodeDecodeError, yaml.YAMLError) as e:
        raise LexError("yaml: %s" % str(e).replace("\n", " "))
    # Lines are not compared: a comment after a block scalar that keeps its
    # line breaks goes with its line, or the scalar would gain one; the events
    # show every line break that means something. An extract holds no
    # document, only comments.
    documents = [e for e in base if e[0] not in ("StreamStartEvent", "StreamEndEvent")]
    items = [Tok("events", repr(base), 1, False, False)] if documents else []
    return items + comments


def random_yaml(rng):
    """A YAML document of mappings, sequences and flow collections, with '#'
    in quoted, plain and block scalars and comments between them."""

    def text(allowed, n):
        return "".join(rng.choice(allowed) for _ in range(rng.randrange(n)))

    def comment():
        return " #" + text([" ", "#", "a", "'", '"', "|", ":", "é"], 8) if rng.randrange(2) else ""

    def scalar():
        k = rng.randrange(6)
        if k == 0:
            return "'%s'" % text(["#", " #", "''", '"', "a", ":", "é", "[", "|"], 6)
        if k == 1:
            return '"%s"' % text(["#", " #", "'", r"\"", r"\\", "a", ":", "é", "{"], 6)
        if k == 2:
            return "a%sb" % text(["#", "'", '"', "x", "é", "-"], 5)  # no blank before a '#': text
        if k == 3:
            return "[%s]" % ", ".join(rng.choice(["1", "'#'", '"a # b"', "x#y", "it's"]) for _ in range(rng.randrange(3)))
        if k == 4:
            return "{ k: '#', j: x#y }"
        return rng.choice(["1", "true", "~", "it's", "&anc 5", "!!str 7"])

    lines = []
    for i in range(rng.randrange(1, 12)):
        indent = "  " * rng.randrange(2) if lines and lines[-1].endswith(":") else ""
        k = rng.randrange(5)
        if k == 0:
            lines.append("%sk%d: %s%s" % (indent, i, scalar(), comment()))
        elif k == 1:
            lines.append("%sk%d:%s" % (indent, i, comment()))
            lines.append("%s  - %s%s" % (indent, scalar(), comment()))
            lines.append("%s  - %s%s" % (indent, scalar(), comment()))
        elif k == 2:
            lines.append("%sk%d: %s%s" % (indent, i, rng.choice(["|", ">", "|-", ">+", "|2"]), comment()))
            for _ in range(rng.randrange(1, 4)):
                lines.append("%s  %s" % (indent, rng.choice(["# not a comment", "text # still text", "", "'q", "- x"])))
        elif k == 3:
            lines.append("%s#%s" % (indent, text([" ", "a", "#", ":"], 6)))
        else:
            lines.append("%sk%d:" % (indent, i))
            lines.append("%s  n%d: %s%s" % (indent, i, scalar(), comment()))
    return "\n".join(lines) + "\n"


def toml_lex(path):
    """The document's value with its line count, and its comments."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
        value, comments = hash_comments(text, tomllib.loads, tomllib.TOMLDecodeError)
    except (UnicodeDecodeError, tomllib.TOMLDecodeError) as e:
        raise LexError("tomllib: %s" % e)
    lines = len(LINE_BREAK.findall(data))
    # An extract has no value, only comments.
    # (--tidy may remove lines: the count is compared as the value's gap.)
    items = [Tok("value", repr(value), 1, False, False, lines)] if value != {} else []
    return items + comments


# -------------------------------------------------------------------- shell

# bash reads a script's text as the body of a function, without running it,
# and prints it back with `declare -f`: comments gone, everything else in a
# canonical form, here-document bodies, $(( )) and ` ` as they stand. It runs
# restricted (no output redirection), without a PATH, each text checked by
# `bash -n` first, so that nothing in it can act. extglob is on, as scripts that use its patterns set it.
SH_MARK = "__kelvorat_next"
SH_RUNNER = r"""
shopt -s extglob
for f; do
  if eval "$(< "$f")" && declare -f __k; then :; else echo __kelvorat_unreadable; fi
  unset -f __k
  printf '\n%s\n' """ + SH_MARK + r"""
done
"""
SH_BASH = shutil.which("bash") or "/bin/bash"
SH_ENV = {"PATH": "/nonexistent", "LC_ALL": "C", "HOME": "/nonexistent"}
# Units before a '#' that may open a comment there: a line's start, a blank,
# an operator, a backquote. After any other unit the '#' is inside a word, as
# POSIX has it; only these places are put to bash.
SH_WORD_START = b" \t\r\n;&|()<>`"


def sh_wrapped(text):
    return b"__k() {\n" + text + b"\n}\n"


def sh_parse(texts, folder):
    """declare -f of each text as a function body; None for a text bash
    cannot read so (a syntax error, zsh's syntax, a here-document that the
    wrapping's closing brace falls into)."""
    names = []
    for i, t in enumerate(texts):
        name = "v%d" % i
        with open(os.path.join(folder, name), "wb") as f:
            f.write(sh_wrapped(t))
        names.append(name)
    try:
        proc = subprocess.run([SH_BASH, "--norc", "--noprofile", "-r", "-c", SH_RUNNER, "bash"] + names,
                              cwd=folder, env=SH_ENV, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=LEXER_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise LexError("bash timed out")
    finally:
        for name in names:
            os.unlink(os.path.join(folder, name))
    parts = proc.stdout.split(b"\n" + SH_MARK.encode() + b"\n")
    if len(parts) != len(texts) + 1:
        raise LexError("bash printed %d functions for %d texts" % (len(parts) - 1, len(texts)))
    return [None if p.strip() == b"__kelvorat_unreadable" else p for p in parts[:-1]]


def sh_syntax_ok(path):
    try:
        proc = subprocess.run([SH_BASH, "--norc", "--noprofile", "-O", "extglob", "-n", path], env=SH_ENV,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=LEXER_TIMEOUT)
    except subprocess.TimeoutExpired:
        return "bash -n timed out"
    return None if proc.returncode == 0 else show(proc.stderr.replace(path.encode() + b": ", b"").strip(), 120)


def sh_comments(text, base, folder):
    """{line index: offset of the comment's '#'}: the first '#' of a line
    (where a word may start) after which added text leaves what bash reads,
    declare -f, as it was. Candidates are tried in waves (the first untried
    one of each line), each wave by halves: a group of insertions that
    changes nothing is all comments."""
    starts = line_starts(text)
    per_line = {}
    for m in re.finditer(b"#", text):
        p = m.start()
        if p == 0 or text[p - 1] in SH_WORD_START:
            per_line.setdefault(bisect_right(starts, p) - 1, []).append(p)
    found = {}
    tried = dict.fromkeys(per_line, 0)
    while True:
        wave = [per_line[l][tried[l]] for l in per_line if l not in found and tried[l] < len(per_line[l])]
        if not wave:
            return found
        groups = [wave]
        while groups:
            variants = []
            for g in groups:
                t = bytearray(text)
                for p in sorted(g, reverse=True):
                    t[p + 1:p + 1] = b"kelvorat"
                variants.append(bytes(t))
            parsed = sh_parse(variants, folder)
            next_groups = []
            for g, d in zip(groups, parsed):
                if d == base:
                    for p in g:
                        found[bisect_right(starts, p) - 1] = p
                elif len(g) > 1:
                    next_groups += [g[:len(g) // 2], g[len(g) // 2:]]
            groups = next_groups
        for l in per_line:
            if l not in found:
                tried[l] += 1


def sh_judge(name, src, out, extracted, records, a, options):
    """Deletion: bash reads the output as it reads the original, and no
    comment is left in it (with --keep, only the original's, in order); the
    same line breaks (but with --tidy). Extraction: each line holds the
    comment of the original's line, from its '#' to the line's end, or
    nothing; --format json, a record of each, on its line. A #! first line
    is the interpreter's: deletion keeps it and extraction leaves it out."""
    folder = os.path.dirname(a)
    problem = sh_syntax_ok(a)
    if problem is None:
        orig, deleted = sh_parse([src, out], folder)
        if orig is None:
            problem = "the text does not read as a function's body"
    if problem is not None:
        return Verdict(name, {"unreadable"}, [("unreadable", problem)])
    failures = []
    breaks = LINE_BREAK.findall
    tidy = "--tidy" in options
    keeps = any(o.startswith("--keep") and o != "--keep-lines" for o in options)
    interpreter = LINE_BREAK.split(src, 1)[0] if src.startswith(b"#!") else b""
    if not out.startswith(interpreter):
        failures.append(("damaged", "the #! line %s is not kept" % show(interpreter)))
    if deleted != orig or (not tidy and breaks(out) != breaks(src)):
        detail = "bash reads the output differently" if deleted != orig else "line breaks changed"
        if deleted is None:
            detail = "bash cannot read the output"
        elif deleted != orig:
            x, y = orig.split(b"\n"), deleted.split(b"\n")
            k = next((k for k in range(max(len(x), len(y))) if x[k:k + 1] != y[k:k + 1]), 0)
            detail += ": declare -f line %d: original %s, output %s" % (
                k + 1, show(b"".join(x[k:k + 1])), show(b"".join(y[k:k + 1])))
        failures.append(("damaged", detail))
    comments = sh_comments(src, orig, folder)
    if src.startswith(b"#!"):
        comments.pop(0, None)
    src_lines = LINE_BREAK.split(src)
    starts = line_starts(src)
    texts = {k: src_lines[k][p - starts[k]:] for k, p in comments.items()}
    if not failures:
        left = sh_comments(out, deleted, folder)
        if out.startswith(b"#!"):
            left.pop(0, None)
        out_lines, out_starts = LINE_BREAK.split(out), line_starts(out)
        left_texts = [out_lines[k][p - out_starts[k]:] for k, p in sorted(left.items())]
        if keeps:
            # Each comment left is one of the original's, in order.
            originals = iter([texts[k] for k in sorted(texts)])
            stray = [t for t in left_texts if not any(t == o for o in originals)]
            if stray:
                failures.append(("comment left", "%s is no comment of the original, or out of order"
                                 % show(stray[0])))
        elif left:
            line = min(left)
            failures.append(("comment left", "%d left, first at line %d\n%s"
                             % (len(left), line + 1, context_lines(out, line + 1))))
    if options:
        return Verdict(name, {f for f, _ in failures}, failures)
    ext_lines = LINE_BREAK.split(extracted)
    if len(src_lines) != len(ext_lines):
        failures.append(("extract wrong", "%d lines, the input has %d" % (len(ext_lines), len(src_lines))))
    else:
        for k, got in enumerate(ext_lines):
            want = texts.get(k, b"")
            if got != want:
                failures.append(("extract wrong", "line %d: comment %s, extracted %s\n    original:\n%s"
                                 % (k + 1, show(want), show(got), context_lines(src, k + 1))))
                break
    try:
        got = [json.loads(line) for line in records.decode("utf-8").splitlines()]
    except (UnicodeDecodeError, ValueError) as e:
        got = None
        failures.append(("extract wrong", "--format json is no JSON Lines: %s" % e))
    if got is not None:
        want = [(k + 1, texts[k].decode("utf-8", "surrogateescape")) for k in sorted(texts)]
        have = [(r["line"], r["text"]) for r in got]
        if want != have:
            diff = first_difference(want, have, lambda t: t)
            failures.append(("extract wrong", "--format json, comment %d: %s, the record's %s"
                             % (diff[0] + 1, show(repr(diff[1])), show(repr(diff[2])))))
    return Verdict(name, {f for f, _ in failures}, failures)


def random_sh(rng):
    """A bash script of commands nested in $( ), quotes, ${ }, case, arrays,
    subshells and here-documents, with comments between them and '#' where
    it is text: in words, quotes, expansions, arithmetic and bodies. Never a
    comment where bash prints the text back as it stands, which would hide
    its deletion from the judge: in ` `, <( ) and $(( read as $( ( ).
    Nor an escaped blank before a '#' in an array inside $( ): bash 5.2
    reads that '#' as a comment there, and as text everywhere else."""

    def text(allowed, n):
        return "".join(rng.choice(allowed) for _ in range(rng.randrange(n)))

    def comment():
        return " #" + text([" ", "a", "#", "'", '"', ")", "(", "$(", "\\", "}", "esac", ";;", "<<E"], 6)

    def word(depth):
        k = rng.randrange(12 if depth < 3 else 7)
        if k == 0:
            return rng.choice(["a#b", "$#", "${#x}", "${x#a}", "${x##*/}", "x=#", "\\#", "${x%#}"])
        if k == 1:
            return "'%s'" % text(["#", " # ", '"', "\\", "a", "$(", ")", "\n"], 5)
        if k == 2:
            return "$'%s'" % text(["#", " # ", "\\'", '"', "a", ")"], 5)
        if k == 3:
            return '"%s"' % text(["#", " # ", "'", '\\"', "a", "\\$", ")", "\n"], 5)
        if k == 4:
            return "$((1 + 2 << 3))"
        if k == 5:
            return rng.choice(["a", "b", "-x", "1", "case", "esac", "in", "{", "}"])
        if k == 6:
            return "`echo %s`" % rng.choice(["a", "'#'", '"# x"', "a#b"])
        if k == 7:
            return "$( %s%s\n)" % (command(depth + 1), comment() if rng.randrange(2) else "")
        if k == 8:
            return '"$( %s%s\n)"' % (command(depth + 1), comment() if rng.randrange(2) else "")
        if k == 9:
            return "${x:-%s}" % rng.choice(["#", "'}'", '"}"', "\\}", "$(echo '}'" + comment() + "\n)"])
        if k == 10:
            return "<( %s\n)" % command(depth + 1)
        return '"${x#%s}"' % rng.choice(["#", "'#'", "\\#"])

    def command(depth):
        k = rng.randrange(9 if depth < 3 else 3)
        if k <= 1:
            return "echo " + " ".join(word(depth) for _ in range(rng.randrange(1, 4)))
        if k == 2:
            return rng.choice(["(( x <<= 2 ))", "x=$((1<<2))", "[[ a == a ]]", "cat <<<'# no'", "true"])
        if k == 3:
            lines = ["case %s in%s" % (word(depth), comment() if rng.randrange(2) else "")]
            for _ in range(rng.randrange(1, 3)):
                pattern = rng.choice(["a", "(a|b)", "a|b", "'#'", "*", '"x)"'])
                lines.append("  %s) %s %s%s" % (pattern, command(depth + 1), rng.choice([";;", ";&", ";;&"]),
                                                  comment() if rng.randrange(2) else ""))
                if rng.randrange(3) == 0:
                    lines.append("  #" + text(["a", " ", ")", "esac"], 4))
            lines.append("esac")
            return "\n".join(lines)
        if k == 4:
            return "( %s%s\n)" % (command(depth + 1), comment() if rng.randrange(2) else "")
        if k == 5:
            return "arr=(%s%s\n %s)" % (word(depth), comment(), word(depth))
        if k == 6:
            return "f() { %s; }" % command(depth + 1)
        if k == 7:
            return "[[ -n %s && # in [[ ]]\n a == a ]]" % word(depth)
        # here-documents, with the operator's line going on after them
        delimiter = rng.choice(["EOF", "E", "END_1"])
        operand = rng.choice([delimiter, "'%s'" % delimiter, '"%s"' % delimiter, "\\" + delimiter,
                              '"%s"%s' % (delimiter[:1], delimiter[1:]), " " + delimiter])
        dash = rng.randrange(2)
        body = []
        for _ in range(rng.randrange(4)):
            body.append(rng.choice(["# body", "x # y", "%s " % delimiter, " %s" % delimiter, "$(echo #)",
                                    "a \\", "'", '"', "%sX" % delimiter, "\t# tab"]))
        end = ("\t" if dash else "") + delimiter
        rest = rng.choice(["", "; echo a", " | cat"]) + (comment() if rng.randrange(2) else "")
        return "cat <<%s%s%s\n%s%s" % ("-" if dash else "", operand, rest,
                                       "".join(b + "\n" for b in body), end)

    lines = []
    for _ in range(rng.randrange(1, 10)):
        k = rng.randrange(4)
        if k == 0:
            lines.append("#" + text([" ", "a", "#", ")", "'", "\\"], 6))
        else:
            lines.append(command(0) + (comment() if rng.randrange(2) else ""))
    return "\n".join(lines) + "\n"


def sh_readable(doc):
    """Raises ValueError when bash cannot read doc as a function's body."""
    folder = tempfile.mkdtemp(prefix="kelvorat-sh-")
    try:
        path = os.path.join(folder, "doc.sh")
        with open(path, "wb") as f:
            f.write(doc.encode())
        if sh_syntax_ok(path) is not None or sh_parse([doc.encode()], folder)[0] is None:
            raise ValueError("unreadable")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def sh_corpus():
    """The system's shell scripts: files whose #! names sh, bash or dash
    (itself or through env), and .sh files."""
    interpreter = re.compile(rb"#![ \t]*\S*/(?:env[ \t]+)?(?:sh|bash|dash)(?:[ \t\r\n]|\Z)")
    found = []
    for top in ("/usr/bin", "/usr/sbin", "/usr/lib", "/usr/share", "/etc"):
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for n in filenames:
                p = os.path.join(dirpath, n)
                try:
                    if os.path.islink(p) or not os.path.isfile(p) or os.path.getsize(p) > (1 << 20):
                        continue
                    if not p.endswith(".sh"):
                        with open(p, "rb") as f:
                            if not interpreter.match(f.read(128)):
                                continue
                except OSError:
                    continue
                found.append(p)
    return sorted(found)


# ------------------------------------------------------------------- judging

Verdict = namedtuple("Verdict", "name failures details")
# failures: a subset of FAILURES; details: (failure, text) pairs.
FAILURES = ("damaged", "comment left", "extract wrong", "error")


UNPRINTABLE = re.compile("[\\\\\x00-\x1f\x7f\ud800-\udfff]")


def show(value, limit=100):
    """One printable line: control characters, surrogates (bytes that were
    not UTF-8) and backslashes escaped, long text cut."""
    if isinstance(value, bytes):
        value = value.decode("utf-8", "surrogateescape")
    elif not isinstance(value, str):
        value = repr(value)
    value = UNPRINTABLE.sub(lambda m: m.group().encode("unicode_escape").decode("ascii"), value)
    return value if len(value) <= limit else value[:limit] + "..."


def show_tok(t):
    if t is None:
        return "(end)"
    return "%s %s line %d" % (t.kind, show(t.text, 60), t.line)


def context_lines(data, line, around=1):
    lines = LINE_BREAK.split(data)
    out = []
    for n in range(max(1, line - around), min(len(lines), line + around) + 1):
        out.append("      %5d| %s" % (n, show(lines[n - 1], 100)))
    return "\n".join(out)


def first_difference(a, b, key):
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else None
        y = b[i] if i < len(b) else None
        if x is None or y is None or key(x) != key(y):
            return i, x, y
    return None


def collapsed(text):
    return " ".join(text.split())


def judge_delete(src, out, orig, deleted, merge=False, options=(), kind=None):
    """Failures of the delete output: its tokens but comments and
    whitespace must be the original's, and it must hold no comment. With
    merge (HTML), data is merged once the comments are out: what stood on
    both sides of a deleted comment is one piece of text in the output.

    With the options of delete: --tidy removes lines, so the line breaks
    between tokens are not compared (nor, in merged data, runs of white
    space); --keep-lines keeps every token on its line; --keep and
    --keep-matching leave comments, which must be the original's, in order."""
    failures = []
    tidy = "--tidy" in options
    keep_lines = "--keep-lines" in options
    # After a YAML block scalar that keeps its trailing line breaks (|+, >+),
    # comment lines go whole even with --keep-lines: a line break left there
    # would join the scalar.
    keeping_scalar = kind == "yaml" and re.search(rb"[|>][0-9]?\+", src)
    # In HTML and XML a comment inside a word of text (a<!-- -->b) leaves no
    # line break, which would put white space into the text: lines are then
    # not compared.
    if merge and keep_lines:
        keep_lines, tidy = False, True
    if (keep_lines and not keeping_scalar
            and len(LINE_BREAK.findall(src)) != len(LINE_BREAK.findall(out))):
        failures.append(("damaged", "%d line breaks, the input has %d"
                         % (len(LINE_BREAK.findall(out)), len(LINE_BREAK.findall(src)))))
    keeps = any(o.startswith("--keep") and o != "--keep-lines" for o in options)

    def keep(toks):
        kept = [t for t in toks if not t.comment and not t.space]
        if merge:
            kept = merge_data(kept)
            # --tidy changes the white space of text, which browsers collapse.
            if tidy:
                kept = [t._replace(text=collapsed(t.text)) if t.kind == "data" else t for t in kept]
                kept = [t for t in kept if not (t.kind == "data" and not t.text)]
        return kept

    def key(t):
        if tidy:
            return (t.kind, t.text)
        if keep_lines:
            return (t.kind, t.text, t.line)
        return (t.kind, t.text, t.gap)

    diff = first_difference(keep(orig), keep(deleted), key)
    if diff:
        i, x, y = diff
        detail = "token %d: original %s, output %s" % (i + 1, show_tok(x), show_tok(y))
        if x is not None and y is not None and (x.kind, x.text) == (y.kind, y.text):
            detail += " (line breaks before it: original %d, output %d)" % (x.gap, y.gap)
        if x is not None:
            detail += "\n    original:\n" + context_lines(src, x.line)
        if y is not None:
            detail += "\n    output:\n" + context_lines(out, y.line)
        failures.append(("damaged", detail))
    left = [t for t in deleted if t.comment]
    if keeps:
        # Each comment left is one of the original's, in order.
        texts = iter([t.text for t in orig if t.comment])
        stray = [t for t in left if not any(t.text == o for o in texts)]
        if stray:
            failures.append(("comment left", "%s is no comment of the original, or out of order\n%s"
                             % (show_tok(stray[0]), context_lines(out, stray[0].line))))
        left = []
    if left:
        failures.append(("comment left", "%d left, first: %s\n%s"
                         % (len(left), show_tok(left[0]), context_lines(out, left[0].line))))
    return failures


def judge_extract(src, ext, orig, extracted):
    """Failures of the extract output: the same number of line breaks, and
    nothing but the original's comments, each on its line."""
    breaks_in, breaks_out = len(LINE_BREAK.findall(src)), len(LINE_BREAK.findall(ext))
    if breaks_in != breaks_out:
        return [("extract wrong", "%d line breaks, the input has %d" % (breaks_out, breaks_in))]
    want = [t for t in orig if t.comment]
    got = [t for t in extracted if not t.space]
    diff = first_difference(want, got, lambda t: (t.kind, t.text, t.line, t.comment))
    if diff:
        i, x, y = diff
        detail = "item %d: comment %s, extracted %s" % (i + 1, show_tok(x), show_tok(y))
        if y is not None:
            detail += "\n    extract:\n" + context_lines(ext, y.line)
        elif x is not None:
            detail += "\n    original:\n" + context_lines(src, x.line)
        return [("extract wrong", detail)]
    return []


def judge_records(records, orig):
    """Failures of extract --format json: a record for each of the lexer's
    comments, in order, each on the line where the lexer found it."""
    try:
        got = [json.loads(line) for line in records.decode("utf-8").split("\n") if line]
    except (UnicodeDecodeError, ValueError) as e:
        return [("extract wrong", "--format json is no JSON Lines: %s" % e)]
    want = [t for t in orig if t.comment]
    for i in range(max(len(want), len(got))):
        w = want[i] if i < len(want) else None
        g = got[i] if i < len(got) else None
        if w is None or g is None or w.line != g["line"]:
            return [("extract wrong", "--format json, comment %d: the lexer's %s, the record's %s"
                     % (i + 1, show_tok(w) if w else "none",
                        "line %d: %s" % (g["line"], show(g["text"], 60)) if g else "none"))]
    return []


# Per worker process: its folder, the tool, and its JVM.
WORKER = {}


def worker_init(base, tool, java_classes, options=()):
    WORKER["dir"] = tempfile.mkdtemp(dir=base)
    WORKER["tool"] = tool
    WORKER["options"] = list(options)
    WORKER["java"] = JavaScanner(java_classes) if java_classes else None
    WORKER["node"] = NodeScanner()  # started at its first file


def run_tool(command, lang, path, extra=()):
    options = (WORKER["options"] if command == "delete" else []) + list(extra)
    try:
        proc = subprocess.run([WORKER["tool"], command, *options, "--lang", lang, path],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=TOOL_TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, "%s timed out" % command
    if proc.returncode != 0:
        return None, "%s exited with %d: %s" % (command, proc.returncode,
                                                show(proc.stderr.strip(), 200))
    return proc.stdout, None


def lex_or_unreadable(lex, path):
    try:
        return lex(path)
    except LexError as e:
        return [Tok("unreadable", str(e), 1, False, False)]


def judge_file(task):
    try:
        return judge(*task)
    except Exception as e:  # one file's surprise is that file's error, not the run's end
        return Verdict(task[0], {"error"}, [("error", "%s: %s" % (type(e).__name__, e))])


def judge(name, kind, source):
    """source: a path, or (zip, member)."""
    lang, clang = KINDS[kind]
    ext = EXTENSIONS[kind]
    d = WORKER["dir"]
    # Copies under names of one length in one folder, so that the lexers see
    # the original and the outputs alike.
    a, b, c = (os.path.join(d, n + ext) for n in "ade")
    if isinstance(source, tuple):
        if WORKER.get("zip_path") != source[0]:
            WORKER["zip"] = zipfile.ZipFile(source[0])
            WORKER["zip_path"] = source[0]
        src = WORKER["zip"].read(source[1])
    else:
        with open(source, "rb") as f:
            src = f.read()
    with open(a, "wb") as f:
        f.write(src)

    out, err = run_tool("delete", lang, a)
    options = WORKER["options"]
    # The options change deletion alone: extraction is judged without them.
    extracted = b""
    records = b""
    if err is None and not options:
        extracted, err = run_tool("extract", lang, a)
    if err is None and not options:
        records, err = run_tool("extract", lang, a, ["--format", "json"])
    if err is not None:
        return Verdict(name, {"error"}, [("error", err)])
    with open(b, "wb") as f:
        f.write(out)
    with open(c, "wb") as f:
        f.write(extracted)

    if kind == "sh":
        try:
            return sh_judge(name, src, out, extracted, records, a, options)
        except LexError as e:
            return Verdict(name, {"error"}, [("error", "bash: %s" % e)])
    try:
        if kind == "java":
            orig, deleted, ext_toks = WORKER["java"].lex([a, b, c])
        elif kind in NODE_KINDS:
            node = WORKER["node"]
            orig = node.lex(kind, "doc", a)
            deleted = orig if out == src else lex_or_unreadable(lambda p: node.lex(kind, "doc", p), b)
            ext_toks = lex_or_unreadable(lambda p: node.lex(kind, "extract", p), c)
        elif kind in ("python", "xml", "toml", "yaml"):
            lex = {"python": python_lex, "xml": xml_lex, "toml": toml_lex, "yaml": yaml_lex}[kind]
            orig = lex(a)
            # An output the lexer cannot read is a wrong output, not an error.
            deleted = lex_or_unreadable(lex, b)
            if kind == "xml":
                ext_toks = merge_data(lex_or_unreadable(lambda p: xml_lex(p, wrap=True), c), mark_space=True)
            else:
                ext_toks = lex_or_unreadable(lex, c)
        elif kind == "html":
            orig, deleted = html_lex(a), html_lex(b)
            # Only in the extract are line breaks between comments nothing
            # to compare.
            ext_toks = merge_data(html_lex(c), mark_space=True)
        else:
            orig = clang_lex(a, *clang)
            # The same bytes lex the same: no second run for a file the
            # tool left as it was.
            deleted = orig if out == src else clang_lex(b, *clang)
            ext_toks = clang_lex(c, *clang)
    except LexError as e:
        return Verdict(name, {"error"}, [("error", "lexer: %s" % e)])

    failures = judge_delete(src, out, orig, deleted, merge=kind in ("html", "xml"), options=options, kind=kind)
    if not options:
        failures += judge_extract(src, extracted, orig, ext_toks)
        failures += judge_records(records, orig)
    return Verdict(name, {f for f, _ in failures}, failures)


# ------------------------------------------------------------------ corpora

def regular_files(top, keep):
    found = []
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        for n in filenames:
            p = os.path.join(dirpath, n)
            if keep(p) and os.path.isfile(p) and not os.path.islink(p):
                found.append(p)
    return sorted(found)


def spread(items, n):
    """n items spread evenly over the sorted list: the same ones every run."""
    if n is None or n >= len(items):
        return items
    return [items[i * len(items) // n] for i in range(n)]


def java_src_zip():
    javac = shutil.which("javac")
    if not javac:
        raise SystemExit("lexers: javac not found (Debian: openjdk-17-jdk-headless)")
    home = os.path.dirname(os.path.dirname(os.path.realpath(javac)))
    z = os.path.join(home, "lib", "src.zip")
    if not os.path.isfile(z):
        raise SystemExit("lexers: %s missing (Debian: openjdk-17-source)" % z)
    return z


def random_toml(rng):
    """A TOML document of tables, keys and values of every string kind, with
    '#', quotes and escapes inside strings and comments between."""

    def text(allowed, n):
        return "".join(rng.choice(allowed) for _ in range(rng.randrange(n)))

    def value():
        k = rng.randrange(8)
        if k == 0:  # basic string: escaped quotes and backslashes
            return '"%s"' % text(["#", "'", r"\"", r"\\", "a", " ", "é", r"\u00e9", "x#y", "{"], 6)
        if k == 1:  # literal string: no quote of its own, backslashes as they are
            return "'%s'" % text(["#", '"', "\\", "a", " ", "é", "x#y", "]"], 6)
        if k == 2:  # multi-line basic
            return '"""\n%s\n%s"""' % (text(["#", "a", " ", "'", r"\"", '"', "x#y", "\n"], 6),
                                       text(["#", "b"], 3))
        if k == 3:  # multi-line literal
            return "'''\n%s\n'''" % text(["#", "a", " ", '"', "\\", "x#y", "'", "\n"], 6)
        if k == 4:
            return str(rng.randrange(-100, 100))
        if k == 5:
            return "[%s]" % ", ".join(value() for _ in range(rng.randrange(3)))
        if k == 6:
            return "{ %s }" % ", ".join("k%d = %s" % (i, value()) for i in range(rng.randrange(3)))
        return rng.choice(["true", "false", "1979-05-27T07:32:00Z", "3.14", "inf"])

    def comment():
        return "#" + text(["#", " ", "a", '"', "'", "é", "\\", "x"], 8) if rng.randrange(2) else ""

    lines = []
    key = 0
    for t in range(rng.randrange(1, 4)):
        if t:
            lines.append("[t%d] %s" % (t, comment()))
        for _ in range(rng.randrange(1, 8)):
            key += 1
            name = rng.choice(["k%d" % key, '"k%d # q"' % key, "'k%d'" % key])
            lines.append("%s = %s %s" % (name, value(), comment()))
            if rng.randrange(4) == 0:
                lines.append(comment() or "# alone")
    return "\n".join(lines) + "\n"


def random_cs(rng):
    """A C# class whose statements hold strings of every kind: interpolated
    ones (regular, verbatim, raw with one or more '$') nested in the holes of
    one another, with comment openers in their text and format clauses, and
    comments in the holes and between the statements."""

    def text(allowed, n):
        return "".join(rng.choice(allowed) for _ in range(rng.randrange(n)))

    def block():
        return "/*%s*/" % text([" ", "a", "/", "*", "//", '"', "{", "}", "'", "é"], 5).replace("*/", "")

    def plain(depth):
        k = rng.randrange(6)
        if k == 0:
            return '"%s"' % text(["a", " ", "//", "/*", "*/", r"\"", r"\\", "{", "}", "'", "#", "é"], 6)
        if k == 1:
            return '@"%s"' % text(["a", " ", "//", "/*", '""', "\\", "{", "\n", "#"], 6)
        if k == 2:
            return '"""%sa"""' % text(["a", " ", "//", "/*", '"b', '""b', "{", "}"], 5)
        if k == 3:
            return "'%s'" % rng.choice(['"', r"\'", "/", "{", "#", "a", r"\\"])
        if k == 4:
            return rng.choice(["x", "42", 'd["k"]', "s.Length", "@class", "M(1, 2)"])
        return "(b ? %s : %s)" % (expr(depth + 1), expr(depth + 1))

    def hole(depth, braces, lines):
        inner = expr(depth + 1)
        if rng.randrange(3) == 0:
            inner = block() + " " + inner + " " + block()
        if lines and rng.randrange(3) == 0:
            inner += " // %s\n" % text(["a", " ", "}", '"', "/*", "{"], 5)
        if rng.randrange(4) == 0:
            inner += rng.choice([",5", ",-3", ", 8"])
        if rng.randrange(3) == 0:
            specs = [":N2", ":0.0", ":x", ":yyyy-MM-dd", ":#,##0", ":0.0 // no", ":/* no */"]
            if len(braces) > 1:
                specs.append(':"q"')
            inner += rng.choice(specs)
        return braces + inner + "}" * len(braces)

    def joined(pieces):
        # Braces of the text touch no hole: tree-sitter's grammar reads
        # {{{x} as text, where C# reads a brace and a hole.
        out = ""
        for p in pieces:
            if out and p and p[0] in "{}" and out[-1] in "{}":
                out += "a"
            out += p
        return out

    def interpolated(depth):
        k = rng.randrange(5)
        holes = [rng.randrange(2) == 0 for _ in range(rng.randrange(4))]
        if k == 0:
            return '$"%s"' % joined(
                hole(depth, "{", False) if h else
                text(["a", " ", "//", "/*", "{{", "}}", r"\"", "'", "#", "é"], 4) for h in holes)
        if k == 1:
            return rng.choice(["$@", "@$"]) + '"%s"' % joined(
                hole(depth, "{", True) if h else
                text(["a", " ", "//", "/*", "{{", "}}", '""', "\n", "\\"], 4) for h in holes)
        if k == 2:
            return '$"""%sa"""' % joined(
                hole(depth, "{", False) if h else text(["a", " ", "//", "/*", '"b', "b"], 4) for h in holes)
        if k == 3:
            return '$$"""%sa"""' % joined(
                hole(depth, "{{", False) if h else text(["a", " ", "//", "{", "}", '"b', "/*"], 4) for h in holes)
        # A multi-line raw string: its lines as indented as its closing quotes.
        lines = []
        for _ in range(rng.randrange(1, 3)):
            line = joined(hole(depth, "{{", False) if rng.randrange(2) else
                           text(["a", " ", "//", "/*", "{", "}", '"b', "#"], 5) for _ in range(rng.randrange(3)))
            lines.append("      " + line if line.strip() else "")
        return '$$"""\n%s\n      """' % "\n".join(lines)

    def expr(depth):
        if depth < 3 and rng.randrange(2):
            return interpolated(depth)
        return plain(depth) if depth < 3 else rng.choice(["x", "1", '"s"'])

    lines = ["using System;", "// %s" % text(["a", " ", "/*", '"'], 8), "class C", "{"]
    for i in range(rng.randrange(1, 6)):
        k = rng.randrange(7)
        if k == 0:
            lines.append("    /// <summary>%s</summary>" % text(["a", " ", "//", '"'], 5))
        elif k == 1:
            # A message is text to the line's end, // and /* too; the C#
            # grammar of tree-sitter reads a comment where one starts it
            # and a /* anywhere, so neither is put there.
            lines.append("    #region R%s" % text(["a", " ", "//", '"'], 6))
            lines.append("    #endregion")
        elif k == 2:
            lines.append("#if DEBUG %s" % rng.choice(["", "// c", "// \"x"]))
            lines.append("#endif")
        lines.append("    string F%d = %s;%s" % (i, expr(0), rng.choice(["", " // c", " " + block()])))
    lines.append("}")
    return "\n".join(lines) + "\n"


def random_python312(rng):
    """A module of assignments whose values are strings of every prefix and
    quote, f-strings and t-strings among them, nested in one another's
    fields (with their own quote, as 3.12 allows), with format specs that
    hold fields, and comments in fields that run over lines and after the
    statements."""

    def text(allowed, n):
        return "".join(rng.choice(allowed) for _ in range(rng.randrange(n)))

    def plain():
        prefix = rng.choice(["", "r", "b", "u", "R", "rb", "Br", "U"])
        quote = rng.choice(["'", '"', "'" * 3, '"' * 3])
        pieces = ["a", " ", "#", "{", "}", "\\\\", "é"] + (["\n"] if len(quote) == 3 else [])
        return prefix + quote + text(pieces, 6) + quote

    def field(depth):
        inner = expr(depth + 1)
        if rng.randrange(3) == 0:
            inner = "(\n    %s  # %s\n)" % (inner, text(["a", " ", "}", '"', "{", "#"], 5))
        if rng.randrange(4) == 0:
            inner += "="
        if rng.randrange(4) == 0:
            inner += rng.choice(["!r", "!s", "!a"])
        if rng.randrange(3) == 0:
            inner += rng.choice([":>10", ":#x", ":{w}", ":{w}.{p}", ":%Y#", ":^{w!r}"])
        return "{" + inner + "}"

    def fstring(depth):
        prefix = rng.choice(["f", "F", "rf", "fR", "Rf", "FR", "t", "Tr"])
        quote = rng.choice(["'", '"', "'" * 3, '"' * 3])
        pieces = ["a", " ", "#", "{{", "}}", "é"] + (["\n"] if len(quote) == 3 else [])
        body = "".join(field(depth) if rng.randrange(2) else text(pieces, 4) for _ in range(rng.randrange(4)))
        return prefix + quote + body + quote

    def expr(depth):
        k = rng.randrange(5)
        if depth < 3 and k < 2:
            return fstring(depth)
        if k == 2:
            return plain()
        if k == 3:
            return rng.choice(['d["k"]', "d['k']", "x", "[1, 2][0]", "{'a': 1}['a']", "x if y else z"])
        return rng.choice(["x", "1", "len(s)"])

    lines = ["# %s" % text(["a", " ", '"', "'", "{"], 8)]
    for i in range(rng.randrange(1, 8)):
        if rng.randrange(4) == 0:
            lines.append("# %s" % text(["a", " ", "#", '"', "f'"], 6))
        lines.append("v%d = %s%s" % (i, expr(0), rng.choice(["", "  # c", " # {x}", " #'"])))
    return "\n".join(lines) + "\n"


def random_corpus(base, name, count, seed, make, check, errors):
    """count random documents of make(rng) that check reads (the generator's
    own slips left out), in a folder of base; the same every run."""
    import random
    folder = os.path.join(base, name + "-corpus")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(seed)
    paths = []
    while len(paths) < count:
        doc = make(rng)
        try:
            check(doc)
        except errors:
            continue
        path = os.path.join(folder, "doc%03d.%s" % (len(paths), name))
        with open(path, "w", encoding="utf-8") as f:
            f.write(doc)
        paths.append(path)
    return paths


def random_jsonc(rng, json5=False):
    """A JSON document with comments between its tokens, and '//', '/*' and
    escapes inside its strings; with json5, single-quoted strings too."""

    def text(allowed, n):
        return "".join(rng.choice(allowed) for _ in range(rng.randrange(n)))

    def gap():
        k = rng.randrange(6)
        if k == 0:
            return " /*%s*/ " % text([" ", "a", "/", "*", "//", '"', "'", "\\", "\n", "é"], 6).replace("*/", "")
        if k == 1:
            return " //%s\n" % text([" ", "a", "/*", "*/", '"', "'", "\\", "é"], 6)
        if k == 2:
            return "\n"
        return rng.choice(["", " "])

    def string():
        inner = text(["//", "/*", "*/", "a", " ", "\\\\", "é", "\\u00e9", "http://x"], 6)
        if json5 and rng.randrange(2):
            return "'%s'" % text([inner, '"', "\\'", "//"], 3)
        return '"%s"' % (inner + rng.choice(["", '\\"', "'"]))

    def value(depth):
        k = rng.randrange(7 if depth < 3 else 4)
        if k == 0:
            return string()
        if k == 1:
            return rng.choice(["1", "-2.5e3", "0"])
        if k == 2:
            return rng.choice(["true", "false", "null"])
        if k == 3:
            return string()
        items = [value(depth + 1) for _ in range(rng.randrange(4))]
        if k == 4:
            inner = ",".join(gap() + v + gap() for v in items)
            close = "," + gap() if items and rng.randrange(3) == 0 else ""
            return "[" + inner + close + "]"
        members = [gap() + string() + gap() + ":" + gap() + v + gap() for v in items]
        close = "," + gap() if members and rng.randrange(3) == 0 else ""
        return "{" + ",".join(members) + close + "}"

    return gap() + value(0) + gap() + "\n"


def random_script(rng, dialect):
    """A program of statements and expressions in which every token that
    decides between a regular expression and a division stands before a '/',
    with '//' and '/*' inside strings, templates, regular expressions and
    JSX text, and comments between tokens. dialect: "js", "jsx", "ts" or
    "tsx"; some programs are not valid (the parser's own check drops them)."""
    jsx = dialect in ("jsx", "tsx")
    ts = dialect in ("ts", "tsx")

    def pick(*options):
        return rng.choice(options)

    def gap():
        k = rng.randrange(10)
        if k == 0:
            return " /*%s*/ " % pick("", " c ", "//", "/", "*", "${", "`", "'")
        if k == 1:
            return " // %s\n" % pick("c", "/*", "*/", "`", "${")
        if k == 2:
            return " /*\n%s*/ " % pick("", " two\n", "//")
        if k == 3:
            return "\n"
        return pick("", " ")

    def regex():
        # A '*' never comes first: /* opens a comment.
        body = pick("a", "\\/", "[/]", "[/*]", "\\/*", "\\/\\/", "x")
        body += "".join(pick("a", "\\/", "[/]", "[/*]", "\\/*", "*", "\\/\\/", "x") for _ in range(rng.randrange(3)))
        return "/%s/%s" % (body, pick("", "g", "gi"))

    def string():
        inner = "".join(pick("a", "//", "/*", "*/", "\\'", '\\"', "`", "${", "\\\\") for _ in range(rng.randrange(4)))
        return pick("'%s'", '"%s"') % inner

    def template(depth):
        parts = ["`"]
        for _ in range(rng.randrange(3)):
            parts.append(pick("a", "//", "/*", "\\`", "\\${", "}", "\n"))
            if rng.randrange(2):
                parts.append("${" + gap() + expr(depth + 1) + gap() + "}")
        return "".join(parts) + "`"

    def element(depth):
        name = pick("a", "div", "My.C")
        attrs = "".join(pick(' href="//x"', " t='/*'", " v={%s}" % expr(depth + 1), gap() + "k", " {...o}")
                        for _ in range(rng.randrange(3)))
        if rng.randrange(3) == 0:
            return "<%s%s />" % (name, attrs)
        kids = "".join(pick("text // no", " /* no */ ", "{/* c */}", "{%s}" % expr(depth + 1), "\n",
                            "<b>//</b>", "<></>") for _ in range(rng.randrange(3)))
        return "<%s%s>%s</%s>" % (name, attrs, kids, name)

    def value(depth):
        k = rng.randrange(16 if depth < 3 else 5)
        if k == 0:
            return pick("a", "b", "this", "x1", "$")
        if k == 1:
            return pick("1", "2.5", ".5", "0x1F")
        if k == 2:
            return string()
        if k == 3:
            return regex()
        if k == 4:
            return template(depth)
        if k == 5:
            return "(" + gap() + expr(depth + 1) + gap() + ")"
        if k == 6:
            return "[" + gap() + expr(depth + 1) + "," + gap() + regex() + "]"
        if k == 7:
            return "{ k:" + gap() + expr(depth + 1) + gap() + "}"
        if k == 8:
            return "(function () {" + gap() + statement(depth + 1) + gap() + "})"
        if k == 9:
            return "((x) =>" + gap() + expr(depth + 1) + ")"
        if k == 10:
            return pick("typeof ", "void ", "!", "-", "+", "~") + gap() + value(depth + 1)
        if k == 11:
            return pick("(a++)", "(b--)")
        if k == 12 and jsx:
            return element(depth)
        if k == 12 or k == 13:
            return value(depth + 1) + gap() + pick(".k", "[0]", "(1)", "?.k")
        if k == 14 and ts:
            return pick("a!", "f<number>", "(a as number)", "(<T,>(x: T) => x)")
        return "(class {})"

    def expr(depth):
        e = value(depth)
        for _ in range(rng.randrange(3)):
            e += gap() + pick("/", "+", "-", "*", "<", ">", "&&", "||", "==", ",", " in ", " instanceof ") + gap() + value(depth + 1)
        if rng.randrange(6) == 0:
            e += " ?" + gap() + value(depth + 1) + " :" + gap() + value(depth + 1)
        return e

    def statement(depth):
        k = rng.randrange(14 if depth < 3 else 4)
        if k == 0:
            return "var v = " + gap() + expr(depth) + ";"
        if k == 1:
            return regex() + ".test(s);"
        if k == 2:
            return "void " + expr(depth) + ";"
        if k == 3:
            return "return" + gap() + expr(depth) + ";"
        if k == 4:
            return "if (" + expr(depth) + ")" + gap() + regex() + ".test(s);" + pick("", " else " + regex() + ";")
        if k == 5:
            return "while (" + expr(depth) + ")" + gap() + "break;"
        if k == 6:
            return "for (;;)" + gap() + regex() + ";"
        if k == 7:
            return "{" + gap() + statement(depth + 1) + gap() + "}" + gap() + regex() + ";"
        if k == 8:
            return "function f() {" + gap() + statement(depth + 1) + gap() + "}\n" + regex() + ".exec(s);"
        if k == 9:
            return "switch (a) { case " + regex() + ":" + gap() + regex() + "; default:" + gap() + "}"
        if k == 10:
            return "lbl:" + gap() + regex() + ";"
        if k == 11:
            return "do" + gap() + regex() + ";" + gap() + "while (0);"
        if k == 12:
            return "var o = {" + gap() + "k:" + gap() + expr(depth) + "} / 2 /" + gap() + "1;"
        return "x = " + expr(depth) + gap() + "\n" + pick("/ 2 / 1;", "++b;", "(c);")

    head = pick("", "", "#!/usr/bin/env node // x\n")
    return head + "\n".join(gap() + statement(0) for _ in range(rng.randrange(1, 8))) + "\n"


def script_corpus(base, dialect, count, seed):
    """Random programs of random_script that the language's parser reads, in
    a folder of base; the same every run."""
    import random
    folder = os.path.join(base, dialect + "-corpus")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(seed)
    paths = []
    for i in range(count):
        path = os.path.join(folder, "doc%03d.%s" % (i, dialect))
        with open(path, "w", encoding="utf-8") as f:
            f.write(random_script(rng, dialect))
        paths.append(path)
    return readable(dialect, paths)


def jsonc_corpus(base, count):
    """count random documents, one in ten JSON5, in a folder of base."""
    import random
    folder = os.path.join(base, "jsonc-corpus")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(11)
    paths = []
    for i in range(count):
        json5 = i % 10 == 9
        path = os.path.join(folder, "doc%03d%s" % (i, ".json5" if json5 else ".jsonc"))
        with open(path, "w", encoding="utf-8") as f:
            f.write(random_jsonc(rng, json5))
        paths.append(path)
    return paths


def readable(kind, paths):
    """The files the npm parsers read: some of the system's are not CSS."""
    node = NodeScanner()
    try:
        kept = []
        for p in paths:
            try:
                node.lex(kind, "doc", p)
                kept.append(p)
            except LexError:
                pass
        return kept
    finally:
        node.close()


def node_kind(path):
    return "json5" if path.endswith(".json5") else "jsonc"


def corpus_tasks(corpus, sample, base=None):
    if corpus == "fixtures":
        top = os.path.join(HERE, "fixtures")
        files = regular_files(top, lambda p: os.path.splitext(p)[1] in FIXTURE_KINDS)
        return [(os.path.relpath(p, ROOT),
                 "python312" if p.endswith(PYTHON312_FIXTURE) else FIXTURE_KINDS[os.path.splitext(p)[1]], p)
                for p in spread(files, sample)]
    if corpus == "c":
        files = regular_files("/usr/include", lambda p: p.endswith(".h")
                              and not p.startswith("/usr/include/c++/"))
        return [(p, "c", p) for p in spread(files, sample)]
    if corpus == "cpp":
        files = regular_files("/usr/include/c++", lambda p: True)
        return [(p, "cpp", p) for p in spread(files, sample)]
    if corpus == "java":
        z = java_src_zip()
        with zipfile.ZipFile(z) as f:
            names = sorted(n for n in f.namelist() if n.endswith(".java"))
        names = spread(spread(names, JAVA_CORPUS_FILES), sample)
        return [("src.zip:" + n, "java", (z, n)) for n in names]
    if corpus == "html":
        files = regular_files("/usr/share/doc", lambda p: p.endswith((".html", ".htm")))
        return [(p, "html", p) for p in spread(files, sample)]
    if corpus == "python":
        # The standard library, but its tests, some of which are broken on purpose.
        files = regular_files("/usr/lib/python3.11", lambda p: p.endswith(".py") and "/test" not in p
                              and "/site-packages/" not in p and "/dist-packages/" not in p)
        return [(p, "python", p) for p in spread(files, sample)]
    if corpus == "xml":
        # Only well-formed documents: some of these files are not (an empty
        # one, a bare '&').
        files = regular_files("/usr/share", lambda p: p.endswith(".xml") and not p.startswith("/usr/share/doc/")
                              and well_formed_xml(p))
        return [(p, "xml", p) for p in spread(files, sample)]
    if corpus == "toml":
        files = random_corpus(base or tempfile.mkdtemp(prefix="kelvorat-toml-"), "toml", TOML_CORPUS_FILES, 7,
                              random_toml, tomllib.loads, tomllib.TOMLDecodeError)
        return [("random " + os.path.basename(p), "toml", p) for p in spread(files, sample)]
    if corpus == "yaml":
        files = random_corpus(base or tempfile.mkdtemp(prefix="kelvorat-yaml-"), "yaml", YAML_CORPUS_FILES, 11,
                              random_yaml, yaml_events, yaml.YAMLError)
        return [("random " + os.path.basename(p), "yaml", p) for p in spread(files, sample)]
    if corpus in ("css", "scss", "less"):
        if not os.path.isdir(NODE_MODULES):
            raise SystemExit("lexers: %s missing (./setup installs it)" % NODE_MODULES)
        files = regular_files(NODE_MODULES, lambda p: p.endswith("." + corpus))
        if corpus == "css":
            files = regular_files("/usr/share", lambda p: p.endswith(".css")) + files
        files = spread(files, sample)
        return [(p.replace(NODE_MODULES + "/", "npm:"), corpus, p) for p in readable(corpus, files)]
    if corpus == "jsonc":
        if not os.path.isdir(NODE_MODULES):
            raise SystemExit("lexers: %s missing (./setup installs it)" % NODE_MODULES)
        # tsconfig files and the like, and package.json files, whose URLs put
        # '//' in strings.
        files = regular_files(NODE_MODULES, lambda p: p.endswith((".jsonc", ".json5", "/package.json"))
                              or re.search(r"tsconfig[^/]*\.json\Z", p) is not None)
        made = jsonc_corpus(base or tempfile.mkdtemp(prefix="kelvorat-jsonc-"), JSONC_CORPUS_FILES)
        tasks = [(p.replace(NODE_MODULES + "/", "npm:"), node_kind(p), p)
                 for p in readable("jsonc", [p for p in files if node_kind(p) == "jsonc"])
                 + readable("json5", [p for p in files if node_kind(p) == "json5"])]
        tasks += [("random " + os.path.basename(p), node_kind(p), p) for p in made]
        return spread(tasks, sample)
    if corpus == "sh":
        tasks = [(p, "sh", p) for p in sh_corpus()]
        made = random_corpus(base or tempfile.mkdtemp(prefix="kelvorat-sh-"), "sh", SH_CORPUS_FILES, 13,
                             random_sh, sh_readable, ValueError)
        tasks += [("random " + os.path.basename(p), "sh", p) for p in made]
        return spread(tasks, sample)
    if corpus in ("cs", "python312"):
        if not os.path.isdir(NODE_MODULES):
            raise SystemExit("lexers: %s missing (./setup installs it)" % NODE_MODULES)
        make, count, seed = {"cs": (random_cs, CS_CORPUS_FILES, 13),
                             "python312": (random_python312, PYTHON312_CORPUS_FILES, 17)}[corpus]
        folder = base or tempfile.mkdtemp(prefix="kelvorat-%s-" % corpus)
        scratch = os.path.join(folder, "check-%s%s" % (corpus, EXTENSIONS[corpus]))
        node = NodeScanner()

        def check(doc):
            with open(scratch, "w", encoding="utf-8", newline="") as f:
                f.write(doc)
            node.lex(corpus, "doc", scratch)

        try:
            files = random_corpus(folder, corpus, count, seed, make, check, LexError)
        finally:
            node.close()
        return [("random " + os.path.basename(p), corpus, p) for p in spread(files, sample)]
    if corpus in ("js", "ts"):
        if not os.path.isdir(NODE_MODULES):
            raise SystemExit("lexers: %s missing (./setup installs it)" % NODE_MODULES)
        if corpus == "js":
            # The packages' scripts and the system's (npm's own, jQuery, ...).
            tops = (NODE_MODULES, "/usr/share/javascript", "/usr/lib/node_modules", "/usr/share/nodejs")
            extensions, dialects = (".js", ".mjs", ".cjs", ".jsx"), (("js", 21), ("jsx", 22))
        else:
            # The typescript package's lib.*.d.ts, RxJS's sources and the packages' declarations.
            tops = (NODE_MODULES,)
            extensions, dialects = (".ts", ".mts", ".cts", ".tsx"), (("ts", 23), ("tsx", 24))
        files = []
        for top in tops:
            if os.path.isdir(top):
                files += regular_files(top, lambda p: p.endswith(extensions)
                                       and os.path.getsize(p) <= SCRIPT_MAX_BYTES)
        files = spread(files, sample)
        # .jsx and .tsx files are read as JSX.
        plain, jsx = (d for d, _ in dialects)
        kinds = {p: jsx if p.endswith("x") else plain for p in files}
        kept = [p for k in (plain, jsx) for p in readable(k, [p for p in files if kinds[p] == k])]
        tasks = [(p.replace(NODE_MODULES + "/", "npm:"), kinds[p], p) for p in sorted(kept)]
        made = base or tempfile.mkdtemp(prefix="kelvorat-%s-" % corpus)
        for dialect, seed in dialects:
            tasks += [("random " + os.path.basename(p), dialect, p)
                      for p in spread(script_corpus(made, dialect, SCRIPT_CORPUS_FILES, seed), sample)]
        return tasks
    raise SystemExit("lexers: unknown corpus %r (choose among %s)" % (corpus, " ".join(CORPORA)))


def compile_java(base):
    classes = os.path.join(base, "classes")
    os.mkdir(classes)
    proc = subprocess.run(["javac"] + JAVA_EXPORTS + ["-d", classes,
                                                      os.path.join(HERE, "JavaTokens.java")],
                          stdin=subprocess.DEVNULL, capture_output=True)
    if proc.returncode != 0:
        raise SystemExit("lexers: JavaTokens.java did not compile:\n"
                         + proc.stderr.decode("utf-8", "replace"))
    return classes


def main():
    parser = argparse.ArgumentParser(prog="tests/lexers/run", description=__doc__)
    parser.add_argument("--sample", type=int, metavar="N",
                        help="judge N files of each corpus, spread evenly (the same every run)")
    parser.add_argument("--tool", metavar="PATH",
                        default=os.path.join(ROOT, "build", "bin", "kelvorat"),
                        help="the kelvorat to judge (default: build/bin/kelvorat)")
    parser.add_argument("--jobs", type=int, default=2, metavar="J",
                        help="worker processes (default: 2)")
    parser.add_argument("--delete-options", default="", metavar="OPTIONS",
                        help="judge delete run with these options (--tidy, --keep-lines, --keep ...); "
                             "extraction is then not judged")
    parser.add_argument("corpora", nargs="*", metavar="CORPUS",
                        help="among %s (default: all)" % " ".join(CORPORA))
    args = parser.parse_args()
    sys.stdout.reconfigure(errors="backslashreplace")
    corpora = args.corpora or list(CORPORA)
    for c in corpora:
        if c not in CORPORA:
            parser.error("unknown corpus %r (choose among %s)" % (c, " ".join(CORPORA)))
    if args.sample is not None and args.sample < 1:
        parser.error("--sample needs a positive count")
    if args.jobs < 1:
        parser.error("--jobs needs a positive count")
    tool = os.path.abspath(args.tool)
    if not os.access(tool, os.X_OK):
        raise SystemExit("lexers: no tool at %s (build it, or give --tool)" % tool)
    if shutil.which("clang") is None:
        raise SystemExit("lexers: clang not found (Debian: clang)")

    base = tempfile.mkdtemp(prefix="kelvorat-lexers-")
    tasks = {c: corpus_tasks(c, args.sample, base) for c in corpora}
    needs_java = any(kind == "java" for c in corpora for _, kind, _ in tasks[c])

    passed = failed = 0
    try:
        classes = compile_java(base) if needs_java else None
        with concurrent.futures.ProcessPoolExecutor(
                max_workers=args.jobs, initializer=worker_init,
                initargs=(base, tool, classes, shlex.split(args.delete_options))) as pool:
            for corpus in corpora:
                started = time.monotonic()
                counts = dict.fromkeys(FAILURES, 0)
                ok = 0
                shown = 0
                details = []
                # Files the language's own reader cannot read (shell: bash)
                # are neither passed nor failed, but counted and named.
                unreadable = []
                for v in pool.map(judge_file, tasks[corpus], chunksize=4):
                    if not v.failures:
                        ok += 1
                        continue
                    if v.failures == {"unreadable"}:
                        unreadable.append("  unreadable: %s: %s" % (v.name, v.details[0][1]))
                        continue
                    for f in v.failures:
                        counts[f] += 1
                    if shown < DETAILS_PER_CORPUS:
                        shown += 1
                        for f, text in v.details:
                            details.append("  %s: %s: %s" % (f, v.name, text))
                n = len(tasks[corpus]) - len(unreadable)
                passed += ok
                failed += n - ok
                print("%s: %d files, %d ok, %d damaged, %d comment left, %d extract wrong,"
                      " %d error (%.0f s)" % (corpus, n, ok, counts["damaged"],
                                              counts["comment left"], counts["extract wrong"],
                                              counts["error"], time.monotonic() - started))
                for line in details:
                    print(line)
                if unreadable:
                    print("  %d files skipped, unreadable to the language's own reader:" % len(unreadable))
                    for line in unreadable[:DETAILS_PER_CORPUS]:
                        print(line)
                    if len(unreadable) > DETAILS_PER_CORPUS:
                        print("  ... and %d more" % (len(unreadable) - DETAILS_PER_CORPUS))
                if n - ok > shown:
                    print("  ... and %d more failing files" % (n - ok - shown))
                sys.stdout.flush()
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print("lexers: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
