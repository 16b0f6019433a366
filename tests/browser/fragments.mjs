// How the tests obtain fragments from the program, and what a page must show
// for them.
import { execFileSync, spawn, spawnSync } from 'node:child_process';

// The drop-down's items in their order, from the table of expected values
// that every test reads (`expected_values --languages` prints it): the class
// name the program writes, the language Highlight.js reports for it, whether
// Highlight.js's default bundle has that language, and the item's label.
let languageTable;
export function languages(expected) {
  languageTable ??= execFileSync(expected, ['--languages'])
    .toString('utf-8')
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => {
      const [className, hljs, inDefaultBundle, label] = line.split('\t');
      return { className, hljs, inDefaultBundle: inDefaultBundle === '1', label };
    });
  return languageTable;
}

// Where a person clicks in the window (`expected_values --points`), by name.
let pointTable;
function points(expected) {
  pointTable ??= Object.fromEntries(
    execFileSync(expected, ['--points'])
      .toString('utf-8')
      .split('\n')
      .filter((line) => line !== '')
      .map((line) => {
        const [name, x, y] = line.split('\t');
        return [name, [Number(x), Number(y)]];
      }),
  );
  return pointTable;
}

export function hljsLanguage(expected, className) {
  const lang = languages(expected).find((l) => l.className === className);
  if (!lang) throw new Error(`no drop-down item has the class ${className}`);
  return lang.hljs;
}

// The fragment of one text, from the transform the program links.
export function toolFragment(tool, className, code) {
  return execFileSync(tool, [className], { input: code, maxBuffer: 1 << 28 });
}

// Fragments of many texts from one run of the tool.
export function toolFragments(tool, className, codes) {
  const parts = [];
  for (const code of codes) parts.push(Buffer.from(`${code.length}\n`), code);
  const out = execFileSync(tool, ['--records', className], {
    input: Buffer.concat(parts),
    maxBuffer: 1 << 30,
  });
  const fragments = [];
  let at = 0;
  while (at < out.length) {
    const newline = out.indexOf(10, at);
    const length = Number(out.subarray(at, newline).toString('latin1'));
    fragments.push(out.subarray(newline + 1, newline + 1 + length));
    at = newline + 1 + length;
  }
  if (fragments.length !== codes.length)
    throw new Error(`the tool returned ${fragments.length} fragments for ${codes.length} texts`);
  return fragments;
}

// What the code element's text must be: the code as the page's decoder reads
// it, less what the HTML parser itself changes (CR LF and lone CR become LF,
// NUL is dropped), plus the line feed that the closing text adds.
export function shownText(code, decoding = 'utf-8') {
  const text =
    decoding === 'utf-8'
      ? new TextDecoder('utf-8', { ignoreBOM: true }).decode(code)
      : Buffer.from(code).toString('latin1');
  return text.replace(/\r\n?/g, '\n').replace(/\0/g, '') + '\n';
}

function run(argv, { input, env, quiet = false } = {}) {
  // xclip -i leaves a child behind that serves the clipboard: it must not
  // inherit pipes that this call would wait on.
  const stdio = quiet ? ['pipe', 'ignore', 'ignore'] : 'pipe';
  const r = spawnSync(argv[0], argv.slice(1), { input, env, stdio, timeout: 20000, maxBuffer: 1 << 28 });
  if (r.status !== 0 || r.error)
    throw new Error(`${argv.join(' ')} exited with ${r.status}: ${r.error ?? r.stderr}`);
  return r.stdout;
}

// A private X server for the program and the clipboard clients: the C++
// tests' own, started by the harness's tool (`x_test_tool xvfb`), which
// prints its DISPLAY and keeps it until the tool is ended.
export async function startXvfb(xtool) {
  const server = spawn(xtool, ['xvfb'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.on('exit', (code) => reject(new Error(`the X server's tool exited with ${code}`)));
  });
  return { display, stop: () => server.kill('SIGTERM') };
}

// The code offered on the clipboard for one paste, by the harness's tool
// (`x_test_tool offer-once`): resolves once it can be pasted, with a promise
// that resolves once the paste has taken all of it.
async function offerForOnePaste(xtool, code, env) {
  const offer = spawn(xtool, ['offer-once'], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const ended = new Promise((resolve) => offer.on('exit', (status) => resolve(status)));
  const offered = new Promise((resolve, reject) => {
    let said = '';
    offer.stdout.on('data', (chunk) => {
      said += chunk;
      if (said.includes('offered\n')) resolve();
    });
    ended.then((status) => reject(new Error(`the offer ended with ${status} before it was made`)));
  });
  offer.stdin.end(code);
  await offered;
  return {
    taken: async () => {
      const status = await ended;
      if (status !== 0) throw new Error(`the paste did not take the offer (${status})`);
    },
    withdraw: () => offer.exitCode === null && offer.kill('SIGKILL'),
  };
}

// The running program, driven as a user does: the code goes onto the
// clipboard, is pasted into the editor, a language is picked in the drop-down
// and Convert is pressed (`presses` times); after each press the fragment is read
// back from the clipboard by another X client. Each action is followed by
// `x_test_tool handled`, which returns once the program has handled it.
export async function clipboardFragment(app, expected, xtool, display, className, code, presses = 1) {
  const env = { ...process.env, DISPLAY: display };
  const index = languages(expected).findIndex((l) => l.className === className);
  const offer = await offerForOnePaste(xtool, code, env);
  const program = spawn(app, [], { env, stdio: 'ignore' });
  const exited = new Promise((resolve) => program.on('exit', (status) => resolve(status)));
  try {
    const xid = run(['xdotool', 'search', '--sync', '--class', 'VORNFLTK'], { env })
      .toString()
      .split('\n')[0];
    const handled = () => run([xtool, 'handled', xid], { env });
    const act = (...args) => {
      run(['xdotool', ...args], { env });
      handled();
    };
    const click = (name) => {
      const [x, y] = points(expected)[name];
      act('mousemove', '--window', xid, `${x}`, `${y}`, 'click', '1');
    };
    act('windowfocus', '--sync', xid);
    click('editor');
    act('key', 'ctrl+v');
    await offer.taken();
    handled();
    click('language'); // opens the drop-down
    act('key', '--delay', '50', ...Array(index).fill('Down'), 'Return');
    const fragments = [];
    for (let i = 0; i < presses; ++i) {
      click('convert');
      fragments.push(run(['xclip', '-o', '-selection', 'clipboard'], { env }));
    }
    // Closed as a window manager's close button does; Escape would leave it
    // open. A program that does not end is left to the test's time limit.
    run([xtool, 'close', xid], { env });
    const status = await exited;
    if (status !== 0) throw new Error(`the program ended with ${status} after the close request`);
    return fragments;
  } finally {
    offer.withdraw();
    if (program.exitCode === null) program.kill('SIGKILL');
  }
}
