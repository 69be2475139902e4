// Lexes Java files with javac's own scanner and prints every token and every
// comment, for tests/lexers/run. Reads one path a line on standard input and
// answers each with records, then a line ".":
//   T KIND LINE TEXT    a token (TEXT: its source text, escaped)
//   C STYLE LINE TEXT   a comment (LINE, BLOCK or JAVADOC)
//   X MESSAGE           the scanner failed on this file
// TEXT writes backslash, control characters and surrogates as a backslash, u
// and four hex digits, so a record is one line. LINE counts CR, LF and CR LF
// as one line break each.
//
// Needs --add-exports jdk.compiler/com.sun.tools.javac.parser=ALL-UNNAMED and
// the same for com.sun.tools.javac.util, at compile and at run time.

import com.sun.tools.javac.parser.JavaTokenizer;
import com.sun.tools.javac.parser.ScannerFactory;
import com.sun.tools.javac.parser.Tokens;
import com.sun.tools.javac.util.Context;
import com.sun.tools.javac.util.Log;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.PrintWriter;
import java.io.Writer;
import java.nio.ByteBuffer;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import javax.tools.JavaFileObject;
import javax.tools.SimpleJavaFileObject;

public class JavaTokens {

    /** The scanner hands plain comments to the token after them, but with no
     *  position or text (only doc comments keep their text): every comment
     *  passes through processComment, which does know where it stands. */
    static final class Tokenizer extends JavaTokenizer {
        final List<int[]> comments = new ArrayList<>();
        final List<Tokens.Comment.CommentStyle> styles = new ArrayList<>();

        Tokenizer(ScannerFactory fac, char[] text) {
            super(fac, text, text.length);
        }

        @Override
        protected Tokens.Comment processComment(int pos, int endPos, Tokens.Comment.CommentStyle style) {
            comments.add(new int[] {pos, endPos});
            styles.add(style);
            return super.processComment(pos, endPos, style);
        }
    }

    public static void main(String[] args) throws Exception {
        Context context = new Context();
        // Lexical errors are part of what is compared (ERROR tokens), not
        // something to print.
        PrintWriter silent = new PrintWriter(Writer.nullWriter());
        context.put(Log.outKey, silent);
        context.put(Log.errKey, silent);
        ScannerFactory factory = ScannerFactory.instance(context);
        Log log = Log.instance(context);

        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        PrintWriter out = new PrintWriter(new OutputStreamWriter(System.out, StandardCharsets.UTF_8), false);
        String path;
        while ((path = in.readLine()) != null) {
            try {
                lex(factory, log, Path.of(path), out);
            } catch (Throwable e) {
                out.println("X " + escape(String.valueOf(e)));
            }
            out.println(".");
            out.flush();
        }
    }

    static void lex(ScannerFactory factory, Log log, Path path, PrintWriter out) throws Exception {
        String decoded = StandardCharsets.UTF_8.newDecoder()
                .onMalformedInput(CodingErrorAction.REPLACE)
                .onUnmappableCharacter(CodingErrorAction.REPLACE)
                .decode(ByteBuffer.wrap(Files.readAllBytes(path))).toString();
        // A line comment that ends the input without a line break is dropped
        // by the scanner (it records one only while input remains): a final
        // line break, added to every file alike, keeps it.
        char[] text = (decoded + "\n").toCharArray();
        int[] lineStarts = lineStarts(text);
        // A diagnostic with a position needs a source to point into.
        String content = new String(text);
        log.useSource(new SimpleJavaFileObject(path.toAbsolutePath().toUri(), JavaFileObject.Kind.SOURCE) {
            @Override
            public CharSequence getCharContent(boolean ignoreEncodingErrors) {
                return content;
            }
        });

        Tokenizer tokenizer = new Tokenizer(factory, text);
        List<String> records = new ArrayList<>();
        int printedComments = 0;
        int lastEnd = -1;
        int stalled = 0;
        while (true) {
            Tokens.Token token = tokenizer.readToken();
            for (; printedComments < tokenizer.comments.size(); printedComments++) {
                int[] c = tokenizer.comments.get(printedComments);
                records.add("C " + tokenizer.styles.get(printedComments) + " " + line(lineStarts, c[0]) + " "
                        + escape(new String(text, c[0], c[1] - c[0])));
            }
            if (token.kind == Tokens.TokenKind.EOF) {
                break;
            }
            int end = Math.min(token.endPos, text.length);
            int start = Math.max(0, Math.min(token.pos, end));
            records.add("T " + token.kind.name() + " " + line(lineStarts, start) + " "
                    + escape(new String(text, start, end - start)));
            // Error recovery always moves on, but a scanner that did not would
            // hang the whole run.
            stalled = end <= lastEnd ? stalled + 1 : 0;
            if (stalled > 100) {
                throw new IllegalStateException("scanner stopped advancing at " + end);
            }
            lastEnd = Math.max(lastEnd, end);
        }
        for (String r : records) {
            out.println(r);
        }
    }

    static int[] lineStarts(char[] text) {
        List<Integer> starts = new ArrayList<>();
        starts.add(0);
        for (int i = 0; i < text.length; i++) {
            if (text[i] == '\r' && i + 1 < text.length && text[i + 1] == '\n') {
                i++;
            }
            if (text[i] == '\r' || text[i] == '\n') {
                starts.add(i + 1);
            }
        }
        return starts.stream().mapToInt(Integer::intValue).toArray();
    }

    /** 1-based line of the character at pos. */
    static int line(int[] lineStarts, int pos) {
        int lo = 0;
        int hi = lineStarts.length - 1;
        while (lo < hi) {
            int mid = (lo + hi + 1) >>> 1;
            if (lineStarts[mid] <= pos) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        return lo + 1;
    }

    static String escape(String s) {
        StringBuilder b = new StringBuilder(s.length() + 8);
        for (int i = 0; i < s.length(); i++) {
            char ch = s.charAt(i);
            if (ch == '\\' || ch < 0x20 || ch == 0x7f || Character.isSurrogate(ch)) {
                b.append(String.format("\\u%04x", (int) ch));
            } else {
                b.append(ch);
            }
        }
        return b.toString();
    }
}
