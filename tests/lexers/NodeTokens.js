// The items of CSS, SCSS, Less, JSON with comments and JSON5 files, as the
// languages' own npm parsers see them, and of C# and Python 3.12 files, as
// their tree-sitter grammars (WebAssembly) see them, for judge.py. Reads lines
// "LANG MODE PATH" on stdin (MODE: "doc", or "extract" for an output that
// holds comments alone) and writes one JSON line for each:
//   {"items": [[kind, text, line, comment], ...]}  or  {"error": message}
// Items come in the order of the file; line is 1-based. Whitespace is no
// item: the judge finds line breaks through the lines.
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

// ------------------------------------------------------------------- main

async function items(lang, mode, file) {
  const text = fs.readFileSync(file, 'utf8');
  if (lang in STYLES) return styleItems(lang, text);
  if (lang === 'jsonc') return jsoncItems(text, mode);
  if (lang === 'json5') return json5Items(text, mode);
  if (lang in GRAMMARS) return treeItems(lang, text);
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
