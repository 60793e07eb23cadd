// Drives `compattatore lsp` with the JSON-RPC and protocol packages VS Code's own language client
// is built on: initialize, open the scenario's train description with one station record broken,
// wait for the problem, hover on the station, mend the record, see the problem go, shut down.
// Usage: node vscode_lsp.cjs COMPATTATORE FOLDER EXPECTED_MESSAGE VERSION
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const rpc = require('vscode-jsonrpc/node');
const lsp = require('vscode-languageserver-protocol/node');

const [exe, folder, expected, version] = process.argv.slice(2);
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures += 1;
}

function within(ms, promise, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no ${what} within ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function main() {
  const server = spawn(exe, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => server.on('exit', (code) => resolve(code)));
  const connection = lsp.createProtocolConnection(
    new rpc.StreamMessageReader(server.stdout), new rpc.StreamMessageWriter(server.stdin));
  const published = [];
  let waiting = null;
  connection.onNotification(lsp.PublishDiagnosticsNotification.type, (params) => {
    published.push(params);
    if (waiting) waiting();
  });
  const next_diagnostics = (uri) => new Promise((resolve) => {
    const look = () => {
      const found = published.findIndex((p) => p.uri === uri);
      if (found < 0) return;
      waiting = null;
      resolve(published.splice(0, found + 1)[found]);
    };
    waiting = look;
    look();
  });
  connection.listen();

  const init = await within(10000, connection.sendRequest(lsp.InitializeRequest.type, {
    processId: process.pid,
    rootUri: pathToFileURL(folder).href,
    capabilities: {},
  }), 'initialize reply');
  check(init.capabilities.hoverProvider === true, 'the server offers hover');
  check(init.capabilities.textDocumentSync.change === lsp.TextDocumentSyncKind.Full,
    'the server takes whole texts');
  check(init.serverInfo.name === 'compattatore' && init.serverInfo.version === version,
    `serverInfo is compattatore ${version}: ${JSON.stringify(init.serverInfo)}`);
  await connection.sendNotification(lsp.InitializedNotification.type, {});

  const file = path.join(folder, 'Torino_Piacenza_2063-.txt');
  const uri = pathToFileURL(file).href;
  const text = fs.readFileSync(file, 'latin1');
  const diagnostics = next_diagnostics(uri);
  await connection.sendNotification(lsp.DidOpenTextDocumentNotification.type, {
    textDocument: { uri, languageId: 'plaintext', version: 1, text },
  });
  const opened = await within(20000, diagnostics, 'diagnostics after didOpen');
  const on38 = opened.diagnostics.filter((d) => d.range.start.line === 37);
  check(on38.length === 1, `one problem on line 38 (${opened.diagnostics.length} in all)`);
  if (on38.length === 1) {
    check(on38[0].severity === lsp.DiagnosticSeverity.Error, 'it is an error');
    check(on38[0].message === expected, `its message is what check prints: ${on38[0].message}`);
    check(on38[0].source === 'compattatore', 'its source is compattatore');
  }
  check(opened.version === 1, 'the diagnostics name the version they are of');

  const hover = await within(10000, connection.sendRequest(lsp.HoverRequest.type, {
    textDocument: { uri }, position: { line: 37, character: 24 },
  }), 'hover reply');
  const shown = hover && hover.contents ? hover.contents.value || '' : '';
  check(shown.includes('**station** `stazione`'), `the hover names the record: ${shown.split('\n')[0]}`);

  const mended = next_diagnostics(uri);
  await connection.sendNotification(lsp.DidChangeTextDocumentNotification.type, {
    textDocument: { uri, version: 2 },
    contentChanges: [{ text: text.replace('stazione,    4850, 12,  650,', 'stazione,    4850, 12,  600,') }],
  });
  const after = await within(20000, mended, 'diagnostics after didChange');
  check(after.version === 2 && after.diagnostics.filter((d) => d.range.start.line === 37).length === 0,
    'the mended record has no problem');

  await within(10000, connection.sendRequest(lsp.ShutdownRequest.type), 'shutdown reply');
  await connection.sendNotification(lsp.ExitNotification.type);
  const code = await within(10000, exited, 'exit of the server');
  check(code === 0, `the server ends with status 0 after shutdown and exit (${code})`);
  connection.dispose();
}

main().then(() => process.exit(failures === 0 ? 0 : 1), (e) => {
  console.log(`FAILED: ${e.message}`);
  process.exit(1);
});
