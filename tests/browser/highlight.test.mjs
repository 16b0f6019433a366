// The program's fragments on their real consumer: each is placed in a page's
// HTML source, parsed by headless Chromium and coloured by Highlight.js, and
// the page must show exactly the code that was converted, as text.
//
//   node highlight.test.mjs --tool websafe_fragment --expected expected_values \
//        --chromium /usr/bin/chromium [--app vornfltk --xtool x_test_tool]
//
// Without --app the fragments come from the transform the program links; with
// it they come from the running program's clipboard.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';

import { hostileCode, invalidUtf8, realCode } from './cases.mjs';
import {
  clipboardFragment,
  hljsLanguage,
  languages,
  shownText,
  startXvfb,
  toolFragment,
} from './fragments.mjs';

const { values: options } = parseArgs({
  options: {
    tool: { type: 'string' },
    expected: { type: 'string' },
    chromium: { type: 'string' },
    app: { type: 'string' },
    xtool: { type: 'string' },
  },
});
assert.ok(
  options.tool && options.expected && options.chromium && (!options.app || options.xtool),
  'usage: --tool PATH --expected PATH --chromium PATH [--app PATH --xtool PATH]',
);

const hljsDir = dirname(createRequire(import.meta.url).resolve('@highlightjs/cdn-assets/package.json'));
const hljsScripts = [
  join(hljsDir, 'highlight.min.js'),
  ...languages(options.expected).map((l) => join(hljsDir, 'languages', `${l.hljs}.min.js`)),
];

const pageStart = Buffer.from(
  '<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>code</title></head><body><div id="host">',
);
const pageEnd = Buffer.from('</div></body></html>\n');

const work = mkdtempSync(join(tmpdir(), 'vornfltk-browser-'));
let context;
let xvfb;

before(async () => {
  context = await chromium.launchPersistentContext(join(work, 'profile'), {
    executablePath: options.chromium,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      '--disable-quic',
    ],
  });
  // Everything the page needs is on disk; nothing may leave the machine.
  await context.route('**/*', (route) =>
    route.request().url().startsWith('file:') ? route.continue() : route.abort(),
  );
  if (options.app) xvfb = await startXvfb(options.xtool);
});

after(async () => {
  await context?.close();
  xvfb?.stop();
  rmSync(work, { recursive: true, force: true });
});

let pageCount = 0;

// Loads the fragment as part of a page's source, checks what the parser made
// of it, then lets Highlight.js colour it. `code` is the text the fragment was
// made from.
async function checkInBrowser(fragment, className, code, { keywords = false } = {}) {
  const file = join(work, `page-${++pageCount}.html`);
  writeFileSync(file, Buffer.concat([pageStart, fragment, pageEnd]));
  const page = await context.newPage();
  const messages = [];
  page.on('console', (m) => messages.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => messages.push(`page error: ${e.message}`));
  try {
    await page.goto(pathToFileURL(file).href);
    const parsed = await page.evaluate(() => {
      const host = document.getElementById('host');
      const comments = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
      let commentCount = 0;
      while (comments.nextNode()) ++commentCount;
      const code = host.querySelector('pre > code');
      return {
        elements: [...document.querySelectorAll('*')].map((e) => e.localName),
        hostNodes: [...host.childNodes].map((n) => n.nodeName + (n.data === undefined ? '' : `:${n.data}`)),
        preNodes: code && [...code.parentNode.childNodes].map((n) => n.nodeName),
        codeNodes: code && [...code.childNodes].map((n) => n.nodeName),
        className: code?.className,
        text: code?.textContent,
        commentCount,
        pwned: window.pwned ?? null,
      };
    });
    assert.deepEqual(parsed.elements, ['html', 'head', 'meta', 'title', 'body', 'div', 'pre', 'code']);
    assert.deepEqual(parsed.hostNodes, ['PRE', '#text:\n']);
    assert.deepEqual(parsed.preNodes, ['CODE']);
    assert.deepEqual(parsed.codeNodes, ['#text']);
    assert.equal(parsed.commentCount, 0);
    assert.equal(parsed.pwned, null, 'a script from the code ran');
    assert.equal(parsed.className, className);
    assert.equal(parsed.text, shownText(code));

    for (const path of hljsScripts) await page.addScriptTag({ path });
    const highlighted = await page.evaluate(() => {
      const code = document.querySelector('#host pre > code');
      hljs.highlightElement(code);
      return {
        classes: [...code.classList],
        language: code.result?.language,
        spans: code.querySelectorAll('span[class^="hljs-"]').length,
        text: code.textContent,
      };
    });
    assert.deepEqual(highlighted.classes, [className, 'hljs', `language-${hljsLanguage(options.expected, className)}`]);
    assert.equal(highlighted.text, shownText(code), 'highlighting changed the text');
    if (keywords) assert.ok(highlighted.spans > 0, 'no part of the code was highlighted');
    assert.deepEqual(
      messages.filter((m) => /^(warning|error|page error)|unescaped/i.test(m)),
      [],
      'the console holds warnings',
    );
  } finally {
    await page.close();
  }
}

if (!options.app) {
  for (const c of [...realCode(), ...hostileCode(), invalidUtf8()]) {
    test(`${c.className}: ${c.from}`, async () => {
      await checkInBrowser(toolFragment(options.tool, c.className, c.code), c.className, c.code, c);
    });
  }

  // A second conversion escapes the first result: the page shows that result
  // as text, tags and entities included.
  for (const [first, second, c] of [
    ['cpp', 'html', hostileCode()[0]],
    ['bash', 'bash', realCode().find((r) => r.className === 'bash')],
  ]) {
    test(`${first} then ${second}: ${c.from} converted twice`, async () => {
      const once = toolFragment(options.tool, first, c.code);
      await checkInBrowser(toolFragment(options.tool, second, once), second, once);
    });
  }
} else {
  const clipboardCases = [
    { ...realCode().find((r) => r.className === 'bash'), presses: 1 },
    { ...hostileCode()[0], presses: 1 },
    { ...hostileCode().find((h) => h.className === 'pascal'), presses: 1 },
    {
      className: 'cs',
      from: 'tabs, CR LF, quotes, UTF-8 and a lone CR at the end',
      code: Buffer.from('\tstring s = "é € 😀";\r\n\tif (a < b && c > d) { x = \'/\'; }\r'),
      presses: 1,
    },
    { ...hostileCode()[0], className: 'html', presses: 2 },
  ];
  for (const c of clipboardCases) {
    test(`${c.className} from the clipboard, ${c.presses} press(es): ${c.from}`, async () => {
      const fragments = await clipboardFragment(options.app, options.expected, options.xtool, xvfb.display, c.className, c.code, c.presses);
      // The window converts exactly what the transform does. The toolkit's
      // paste has already turned CR LF into LF, as the page's parser would.
      const pasted = Buffer.from(c.code.toString('latin1').replace(/\r\n/g, '\n'), 'latin1');
      assert.equal(
        fragments[0].toString('latin1'),
        toolFragment(options.tool, c.className, pasted).toString('latin1'),
      );
      const last = fragments.length - 1;
      await checkInBrowser(fragments[last], c.className, last ? fragments[last - 1] : c.code, c);
    });
  }
}
