// The items of CSS, SCSS, Less, JSON with comments, JSON5, JavaScript and
// TypeScript files, as the languages' own npm parsers see them, and of C# and
// Python 3.12 files, as their tree-sitter grammars (WebAssembly) see them,
// for judge.py. Reads lines
// "LANG MODE PATH" on stdin (MODE: "doc", or "extract" for an output that
// holds comments alone) and writes one JSON line for each:
//   {"items": [[kind, text, line, comment], ...]}  or  {"error": message}
// Items come in the order of the file; line is 1-based. Whitespace is no
// item: the judge finds line breaks through the lines. JavaScript and
// TypeScript items carry a fifth field, the line breaks before a token (see
// scriptItems).
'use strict';

const path = require('path');
const readline = require('readline');

module.paths.unshift(path.join(__dirname, 'npm', 'node_modules'));
const fs = require('fs');
const postcss = require('postcss');
const cssTokenize = require('postcss/lib/tokenize');
const Input = require('postcss/lib/input');
const scss = require('postcss-scss');
const scssTokenize = require('postcss-scss/lib/scss-tokenize');
const less = require('postcss-less');
const jsonc = require('jsonc-parser');
const JSON5 = require('json5');
const crypto = require('crypto');
const acorn = require('acorn');
const acornJsx = require('acorn-jsx');
const ts = require('typescript');

const BREAK = /\r\n|\r|\n/g;

function breaks(text) {
  return (text.match(BREAK) || []).length;
}

// ------------------------------------------------------- CSS, SCSS, Less

const STYLES = {
  css: { parse: (t) => postcss.parse(t), stringify: postcss.stringify, tokenize: cssTokenize },
  scss: { parse: (t) => scss.parse(t), stringify: scss.stringify, tokenize: scssTokenize },
  less: { parse: (t) => less.parse(t), stringify: less.stringify, tokenize: cssTokenize },
};

// postcss-less reads a word that starts with // as a comment to the end of
// its line, and so does "/" before a /* comment; its tokenizer does not.
function lessInlineComment(token, next) {
  if (token[0] === 'word' && token[1].startsWith('//')) return true;
  return token[0] === 'word' && token[1] === '/' && next && next[0] === 'comment';
}

// Tokens of a piece of text that the parser gave to a node: comments inside
// a selector, a value or the raws between them stay in that text.
function tokensOf(lang, text) {
  const out = [];
  let base = 0;
  let rest = text;
  for (;;) {
    const tokenizer = STYLES[lang].tokenize(new Input(rest), { ignoreErrors: true });
    let restart = -1;
    // Tokens tile the text, and space tokens carry no offset.
    let start = 0;
    for (let token; !tokenizer.endOfFile(); start += token[1].length) {
      token = tokenizer.nextToken({ ignoreUnclosed: true });
      if (lang === 'less' && token[0] !== 'comment') {
        let next = null;
        if (token[1] === '/' && !tokenizer.endOfFile()) {
          next = tokenizer.nextToken({ ignoreUnclosed: true });
          tokenizer.back(next);
        }
        if (lessInlineComment(token, next)) {
          BREAK.lastIndex = start;
          const m = BREAK.exec(rest);
          const end = m ? m.index : rest.length;
          out.push({ type: 'comment', text: rest.slice(start, end), at: base + start });
          restart = end;
          break;
        }
      }
      if (rest.substr(start, token[1].length) !== token[1]) {
        throw new Error(`${lang} tokenizer: its token ${JSON.stringify(token[1])} is not the text's`);
      }
      out.push({ type: token[0], text: token[1], at: base + start });
    }
    if (restart < 0) return out;
    base += restart;
    rest = rest.slice(restart);
  }
}

function styleItems(lang, text) {
  let root;
  try {
    root = STYLES[lang].parse(text);
  } catch (e) {
    throw new Error(`${lang} parser: ${e.message}`);
  }
  // The stringifier gives the text back piece by piece, each with its node:
  // the pieces' line breaks place every item.
  const pieces = [];
  STYLES[lang].stringify(root, (str, node, type) => pieces.push({ str, node, type }));
  const back = pieces.map((p) => p.str).join('');
  if (back !== text) {
    let i = 0;
    while (i < text.length && back[i] === text[i]) i++;
    throw new Error(`${lang} parser: its text differs from the file's at line ${breaks(text.slice(0, i)) + 1}`);
  }
  const items = [];
  let line = 1;
  for (const { str, node, type } of pieces) {
    if (node && node.type === 'comment') {
      items.push(['comment', str, line, true]);
    } else {
      const where = node ? node.type + (type ? '-' + type : '') : 'raws';
      // In a selector, blanks are the descendant combinator and a comment
      // is nothing: div/**/.x is div.x, not div .x.
      const selectorEnd = node && node.type === 'rule' && type === 'start'
        ? str.length - (node.raws.between || '').length - 1 : 0;
      let blank = false;
      let started = false;
      let at = 0;
      for (const t of tokensOf(lang, str)) {
        line += breaks(str.slice(at, t.at));
        at = t.at;
        if (t.type === 'comment') {
          items.push(['comment', t.text, line, true]);
        } else if (t.type === 'space') {
          blank = true;
        } else {
          if (t.at < selectorEnd && started && blank) items.push([`${where} blank`, ' ', line, false]);
          started = true;
          blank = false;
          items.push([`${where} ${t.type}`, t.text, line, false]);
        }
      }
      line += breaks(str.slice(at));
      continue;
    }
    line += breaks(str);
  }
  return items;
}

// ------------------------------------------------------ JSON with comments

function jsoncItems(text, mode) {
  const items = [];
  if (mode === 'doc') {
    const errors = [];
    const value = jsonc.parse(text, errors, { allowTrailingComma: true, disallowComments: false });
    if (errors.length) {
      const e = errors[0];
      const line = breaks(text.slice(0, e.offset)) + 1;
      throw new Error(`jsonc-parser: ${jsonc.printParseErrorCode(e.error)} at line ${line}`);
    }
    items.push(['value', JSON.stringify(value), 1, false]);
  }
  const scanner = jsonc.createScanner(text, false);
  const K = jsonc.SyntaxKind;
  for (let kind = scanner.scan(); kind !== K.EOF; kind = scanner.scan()) {
    if (kind === K.Trivia || kind === K.LineBreakTrivia) continue;
    const raw = text.substr(scanner.getTokenOffset(), scanner.getTokenLength());
    const comment = kind === K.LineCommentTrivia || kind === K.BlockCommentTrivia;
    items.push([comment ? 'comment' : K[kind], raw, scanner.getTokenStartLine() + 1, comment]);
  }
  return items;
}

// ------------------------------------------------------------------ JSON5

// The json5 package has no scanner: a // or /* opens a comment when text
// put after it leaves the value as it was (in a string it would change the
// value). What is not comment is compared as runs of non-blank text.
const JSON5_BREAK = /\r\n|\r|\n|\u2028|\u2029/g;

function json5Items(text, mode) {
  // An extract is no document: read as the inside of an array, it must be
  // an empty one.
  const doc = mode === 'doc' ? text : '[' + text + '\n]';
  const shift = mode === 'doc' ? 0 : 1;
  let value;
  try {
    value = JSON5.parse(doc);
  } catch (e) {
    throw new Error(`json5: ${e.message}`);
  }
  const same = JSON.stringify(value);
  const spans = [];
  const opener = /\/[/*]/g;
  let m;
  while ((m = opener.exec(doc))) {
    const p = m.index;
    let changed;
    try {
      changed = JSON.stringify(JSON5.parse(doc.slice(0, p + 2) + 'x' + doc.slice(p + 2))) !== same;
    } catch (e) {
      changed = true;
    }
    if (changed) continue;
    let end;
    if (m[0] === '/*') {
      end = doc.indexOf('*/', p + 2) + 2;
    } else {
      JSON5_BREAK.lastIndex = p;
      const b = JSON5_BREAK.exec(doc);
      end = b ? b.index : doc.length;
    }
    spans.push([p, end]);
    opener.lastIndex = end;
  }
  const lineAt = (offset) => (doc.slice(0, offset).match(JSON5_BREAK) || []).length + 1;
  const items = mode === 'doc' ? [['value', same, 1, false]] : [];
  let pos = shift;
  const plain = (from, to) => {
    const run = /[^\t\n\v\f\r \u00a0\u2028\u2029\ufeff\p{Zs}]+/gu;
    const upTo = doc.slice(0, to);
    run.lastIndex = from;
    for (let r = run.exec(upTo); r; r = run.exec(upTo)) items.push(['text', r[0], lineAt(r.index), false]);
  };
  for (const [start, end] of spans) {
    plain(pos, start);
    items.push(['comment', doc.slice(start, end), lineAt(start), true]);
    pos = end;
  }
  plain(pos, mode === 'doc' ? doc.length : doc.length - 2);
  return items;
}

// ------------------------------------------------- C#, Python (tree-sitter)

// The grammars' own WebAssembly builds, loaded at their first file.
const GRAMMARS = {
  cs: 'tree-sitter-c-sharp/tree-sitter-c_sharp.wasm',
  python312: 'tree-sitter-python/tree-sitter-python.wasm',
};
const parsers = {};

async function treeParser(lang) {
  if (!parsers[lang]) {
    const { Parser, Language } = require('web-tree-sitter');
    await Parser.init();
    const parser = new Parser();
    parser.setLanguage(await Language.load(require.resolve(GRAMMARS[lang])));
    parsers[lang] = parser;
  }
  return parsers[lang];
}

// The leaves of the tree, each a token (comments among them), and the text
// between them that is not blank: the grammars leave some text to no leaf
// (a C# format clause), which must be judged all the same. Blanks around a
// leaf are no part of it (the C# grammar puts those before a hole's closing
// brace into the brace).
async function treeItems(lang, text) {
  const parser = await treeParser(lang);
  const tree = parser.parse(text);
  const starts = [0];
  for (const m of text.matchAll(BREAK)) starts.push(m.index + m[0].length);
  const lineOf = (offset) => {
    let lo = 0;
    let hi = starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= offset) lo = mid; else hi = mid - 1;
    }
    return lo + 1;
  };
  const items = [];
  const add = (kind, from, to, comment) => {
    const piece = text.slice(from, to);
    const trimmed = piece.trim();
    if (trimmed === '') return;
    items.push([kind, trimmed, lineOf(from + piece.indexOf(trimmed)), comment]);
  };
  try {
    if (tree.rootNode.hasError) {
      let bad = null;
      (function find(n) {
        if (bad) return;
        if (n.isError || n.isMissing) {
          bad = n;
          return;
        }
        for (let i = 0; i < n.childCount; i++) if (n.child(i).hasError || n.child(i).isMissing) find(n.child(i));
      })(tree.rootNode);
      throw new Error(`tree-sitter ${lang}: a syntax error at line ${bad ? bad.startPosition.row + 1 : '?'}`);
    }
    // Offsets are in UTF-16 code units, as JavaScript strings are.
    let at = 0;
    const cursor = tree.walk();
    for (;;) {
      if (cursor.gotoFirstChild()) continue;
      const node = cursor.currentNode;
      if (node.endIndex > node.startIndex) {
        add('text', at, node.startIndex, false);
        const comment = node.type === 'comment';
        add(comment ? 'comment' : node.type, node.startIndex, node.endIndex, comment);
        at = node.endIndex;
      }
      while (!cursor.gotoNextSibling()) {
        if (!cursor.gotoParent()) {
          add('text', at, text.length, false);
          return items;
        }
      }
    }
  } finally {
    tree.delete();
  }
}

// ------------------------------------------------- JavaScript, TypeScript

// ECMAScript's line terminators: lines are counted as the parsers count them.
const SCRIPT_BREAK = /\r\n|\r|\n|\u2028|\u2029/g;

function scriptBreaks(text) {
  return (text.match(SCRIPT_BREAK) || []).length;
}

function lineStarts(text) {
  const starts = [0];
  SCRIPT_BREAK.lastIndex = 0;
  for (let m; (m = SCRIPT_BREAK.exec(text));) starts.push(m.index + m[0].length);
  return starts;
}

function lineOf(starts, offset) {
  let lo = 0;
  let hi = starts.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (starts[mid] <= offset) lo = mid; else hi = mid - 1;
  }
  return lo + 1;
}

function digest(value) {
  return crypto.createHash('sha1').update(value).digest('hex');
}

// Tokens and comments ({start, end, kind, comment}) of a file in order, as
// items. A token's gap counts the line breaks since the token before it
// outside comments, a block comment that holds a line break counting as
// one: a parser reads such a comment as a line break (automatic semicolon
// insertion), so deletion keeps one there and nothing more.
function scriptItems(text, pieces, tree) {
  pieces.sort((a, b) => a.start - b.start);
  const starts = lineStarts(text);
  const items = tree === null ? [] : [['tree', tree, 1, false, 0]];
  let gap = 0;
  let at = 0;
  for (const p of pieces) {
    gap += scriptBreaks(text.slice(at, p.start));
    const raw = text.slice(p.start, p.end);
    if (p.comment) {
      if (raw.startsWith('/*') && scriptBreaks(raw) > 0) gap += 1;
      items.push(['comment', raw, lineOf(starts, p.start), true, 0]);
    } else {
      items.push([p.kind, raw, lineOf(starts, p.start), false, gap]);
      gap = 0;
    }
    at = p.end;
  }
  return items;
}

const JsxParser = acorn.Parser.extend(acornJsx());

// The syntax tree without positions.
function acornTree(ast) {
  return digest(JSON.stringify(ast, (key, value) =>
    key === 'start' || key === 'end' || key === 'loc' || key === 'range' ? undefined : value));
}

// acorn with acorn-jsx: as a script, whose HTML-like comments it reads,
// else as a module.
function jsItems(text, mode) {
  let lastError = null;
  for (const sourceType of ['script', 'module']) {
    const pieces = [];
    const options = {
      ecmaVersion: 'latest', sourceType, allowHashBang: true, allowReturnOutsideFunction: true,
      allowAwaitOutsideFunction: sourceType === 'module', allowImportExportEverywhere: true,
      onComment: (block, _text, start, end) => {
        // The #! line is the interpreter's, no comment.
        const hashbang = start === 0 && text.startsWith('#!');
        pieces.push({ start, end, kind: hashbang ? 'hashbang' : 'comment', comment: !hashbang });
      },
      onToken: (t) => {
        if (t.type.label !== 'eof') pieces.push({ start: t.start, end: t.end, kind: t.type.label, comment: false });
      },
    };
    let ast;
    try {
      ast = JsxParser.parse(text, options);
    } catch (e) {
      lastError = e;
      continue;
    }
    return scriptItems(text, pieces, mode === 'doc' ? sourceType + ' ' + acornTree(ast) : null);
  }
  throw new Error(`acorn: ${lastError.message}`);
}

const JSDOC_FIRST = ts.SyntaxKind.FirstJSDocNode;
const JSDOC_LAST = ts.SyntaxKind.LastJSDocNode;

// The typescript package's parser: the tokens are the leaves of the tree
// with its punctuation (getChildren), so that regular expressions,
// templates and JSX are scanned as the parser rescans them; the comments
// are those of the trivia between tokens.
function tsItems(text, mode, jsx) {
  const sf = ts.createSourceFile(jsx ? 'file.tsx' : 'file.ts', text, ts.ScriptTarget.Latest, false,
                                 jsx ? ts.ScriptKind.TSX : ts.ScriptKind.TS);
  if (sf.parseDiagnostics.length) {
    const d = sf.parseDiagnostics[0];
    throw new Error(`typescript: ${ts.flattenDiagnosticMessageText(d.messageText, ' ')} at line ${lineOf(lineStarts(text), d.start)}`);
  }
  const pieces = [];
  const shape = [];
  let prevEnd = 0;
  if (text.startsWith('#!')) {
    SCRIPT_BREAK.lastIndex = 0;
    const m = SCRIPT_BREAK.exec(text);
    prevEnd = m ? m.index : text.length;
    pieces.push({ start: 0, end: prevEnd, kind: 'hashbang', comment: false });
  }
  const trivia = (end) => {
    if (prevEnd < end) {
      // Those on the line of the token before, then those after it.
      const seen = new Set();
      for (const c of (ts.getTrailingCommentRanges(text, prevEnd) || [])
        .concat(ts.getLeadingCommentRanges(text, prevEnd) || [])) {
        if (c.end > end || seen.has(c.pos)) continue;
        seen.add(c.pos);
        pieces.push({ start: c.pos, end: c.end, kind: 'comment', comment: true });
      }
    }
  };
  const visit = (node) => {
    if (node.kind >= JSDOC_FIRST && node.kind <= JSDOC_LAST) return;
    shape.push(ts.SyntaxKind[node.kind]);
    // A token may hold JSDoc nodes (the end of the file does): not its children.
    if (node.kind >= ts.SyntaxKind.FirstToken && node.kind <= ts.SyntaxKind.LastToken) {
      const start = node.kind === ts.SyntaxKind.JsxText ? node.pos : node.getStart(sf);
      trivia(start);
      if (node.kind !== ts.SyntaxKind.EndOfFileToken) {
        pieces.push({ start, end: node.end, kind: ts.SyntaxKind[node.kind], comment: false });
        shape.push(text.slice(start, node.end));
      }
      prevEnd = Math.max(prevEnd, node.end);
      return;
    }
    shape.push('(');
    node.getChildren(sf).forEach(visit);
    shape.push(')');
  };
  visit(sf);
  return scriptItems(text, pieces, mode === 'doc' ? digest(JSON.stringify(shape)) : null);
}

// ------------------------------------------------------------------- main

async function items(lang, mode, file) {
  const text = fs.readFileSync(file, 'utf8');
  if (lang in STYLES) return styleItems(lang, text);
  if (lang === 'jsonc') return jsoncItems(text, mode);
  if (lang === 'json5') return json5Items(text, mode);
  if (lang in GRAMMARS) return treeItems(lang, text);
  if (lang === 'js' || lang === 'jsx') return jsItems(text, mode);
  if (lang === 'ts' || lang === 'tsx') return tsItems(text, mode, lang === 'tsx');
  throw new Error(`no judge for ${lang}`);
}

// Answers go out in the order of the questions, one at a time.
let answered = Promise.resolve();
const rl = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
rl.on('line', (request) => {
  answered = answered.then(async () => {
    const [lang, mode, ...rest] = request.split(' ');
    let answer;
    try {
      answer = { items: await items(lang, mode, rest.join(' ')) };
    } catch (e) {
      answer = { error: String(e && e.message ? e.message : e) };
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  });
});
