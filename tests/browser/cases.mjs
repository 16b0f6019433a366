// The texts shown in the browser: real code that Debian packages install on
// this machine, read where the packages put it, and hostile input.
import { existsSync, readdirSync, readFileSync } from 'node:fs';

// The first of the paths that exists; a file that is gone fails the test
// instead of quietly shrinking the table.
function installed(...paths) {
  const path = paths.find((p) => existsSync(p));
  if (!path) throw new Error(`none of these installed files exists any more: ${paths.join(', ')}`);
  return { code: readFileSync(path), from: path };
}

// A header of the C++ library g++ brings, whichever GCC the release has:
// libstdc++-<version>-dev puts its headers under /usr/include/c++/<version>,
// and the newest holds when several are there.
function libstdcxx(header) {
  const root = '/usr/include/c++';
  const versions = existsSync(root) ? readdirSync(root).filter((v) => /^\d+$/.test(v)) : [];
  versions.sort((a, b) => Number(b) - Number(a));
  return installed(...versions.map((v) => `${root}/${v}/${header}`), `${root}/<version>/${header}`);
}

const text = (s) => Buffer.from(s, 'utf-8');

export function realCode() {
  return [
    // libstdc++-<version>-dev, which g++ brings
    { className: 'cpp', keywords: true, ...libstdcxx('bits/stl_pair.h') },
    // libfltk1.3-dev
    { className: 'cpp', keywords: true, ...installed('/usr/include/FL/Fl_Text_Buffer.H') },
    // node-gyp, which npm brings (Debian's package, or the copy inside a bundled npm)
    {
      className: 'cs',
      keywords: true,
      ...installed(
        '/usr/share/nodejs/node-gyp/lib/Find-VisualStudio.cs',
        '/usr/lib/node_modules/npm/node_modules/node-gyp/lib/Find-VisualStudio.cs',
      ),
    },
    // fpc-source-3.2.2: Free Pascal's own examples
    {
      className: 'pascal',
      keywords: true,
      ...installed('/usr/share/fpcsrc/3.2.2/packages/fcl-base/examples/avltreetest.pp'),
    },
    {
      className: 'pascal',
      keywords: true,
      ...installed('/usr/share/fpcsrc/3.2.2/packages/fcl-base/examples/htdump.pp'),
    },
    // xvfb and libc-bin
    { className: 'bash', keywords: true, ...installed('/usr/bin/xvfb-run') },
    { className: 'bash', keywords: true, ...installed('/usr/bin/ldd') },
    // base-passwd, on every Debian system
    {
      className: 'html',
      keywords: true,
      ...installed('/usr/share/doc/base-passwd/users-and-groups.html'),
    },
    // No Debian package installs a BASIC listing: a short one in the classic style.
    {
      className: 'basic',
      keywords: true,
      from: 'a BASIC listing',
      code: text(
        '10 REM PRINT A TABLE OF SQUARES <1..10>\n' +
          '20 FOR I = 1 TO 10\n' +
          '30 IF I > 5 AND I <> 7 THEN PRINT I; " * "; I; " = "; I * I\n' +
          '40 IF I < 3 OR I >= 9 THEN PRINT "A/B & C/D"\n' +
          "50 NEXT I ' DONE\n" +
          '60 END\n',
      ),
    },
  ];
}

// Each text here would turn into markup, a comment, a script or a different
// character if a single byte of it escaped the transform.
export function hostileCode() {
  return [
    ['cpp', 'closing tags and a script', '</code></pre><script>window.pwned = 1;</script><b>bold</b>'],
    ['html', 'comment start', 'int a; <!-- everything after this would vanish'],
    ['html', 'comment end', 'x --> y; --!> z'],
    ['html', 'CDATA start', '<![CDATA[ x ]]'],
    ['html', 'CDATA end', 'a[b[c]]> d'],
    ['html', 'raw-text elements', '<plaintext><textarea><xmp><title><style><noscript><iframe>'],
    ['html', 'foreign content', '<svg><script>window.pwned = 2;</script></svg><math><mi>x</mi></math>'],
    ['html', 'image with handler', '<img src=x onerror="window.pwned = 3">'],
    ['cpp', 'existing entities', '&amp; &#x2F; &lt;b&gt; &quot; &nbsp; &frasl;'],
    ['cpp', 'lone ampersands', 'a & b; c &= d; e && f; &'],
    ['cpp', 'ampersand before hash and digits', '&#47; &#x2F &#0; &#x; &#1234567890; &#\n&#9&#x41;'],
    ['cpp', 'named references without semicolon', '&ampx &lt3 &notin &copy2 &AMP &GT'],
    ['bash', 'quotes and apostrophes', `echo "it's" '"quoted"' \`date\` a="b" c='d'`],
    ['cpp', 'tabs', '\tint x;\n\t\treturn x;\t// tab\n'],
    ['cs', 'CR LF and lone CR', 'line1\r\nline2\rline3\n\r\n'],
    ['cs', 'last line ended by a lone CR', 'int a;\rint b;\r'],
    ['cs', 'UTF-8 of 2, 3 and 4 bytes', 'string s = "é ü ß € ≠ ≤ 😀 𝄞"; // ½ < ¾'],
    ['cpp', 'leading line feed', '\nint first;'],
    ['cpp', 'trailing line feeds', 'int last;\n\n'],
    ['cpp', 'NUL byte', 'a\0b</code>\0'],
    ['html', 'byte order mark and noncharacters', '\uFEFF<x>\uFFFE\u2028'],
    ['pascal', 'pascal comments holding markup', "{ <!-- } x := a <> b; (* </pre> *) // ]]> 'it''s'"],
  ].map(([className, name, code]) => ({ className, from: name, code: text(code) }));
}

// Invalid UTF-8 goes to the page as it is; the browser's decoder, not the
// program, turns it into U+FFFD.
export function invalidUtf8() {
  return {
    className: 'cpp',
    from: 'invalid UTF-8 around markup',
    code: Buffer.from([0xff, 0x3c, 0xc3, 0x2f, 0xe2, 0x82, 0x26, 0xf0, 0x9f, 0x3e, 0x80, 0x0a]),
  };
}
