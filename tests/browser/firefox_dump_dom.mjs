// SPDX-License-Identifier: GPL-3.0-or-later
// Firefox's counterpart of `chromium-headless-shell --dump-dom`: loads each URL in headless
// Firefox and writes the document it built, serialized, to the file named after it.
//   node firefox_dump_dom.mjs FIREFOX EMPTY_PROFILE_DIR URL OUT [URL OUT]...
// Firefox is driven over Marionette, its own remote protocol (length-prefixed JSON over TCP),
// so nothing beyond Node itself is needed.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const [firefox, profile, ...pairs] = process.argv.slice(2);
if (!firefox || !profile || pairs.length === 0 || pairs.length % 2 !== 0) {
  console.error('usage: node firefox_dump_dom.mjs FIREFOX EMPTY_PROFILE_DIR URL OUT [URL OUT]...');
  process.exit(2);
}

// The machine reaches no network beyond loopback: updates, telemetry and the services that
// phone home stay off so the run neither waits on them nor sends anything.
const prefs = {
  'marionette.port': 0, // a free port, written to MarionetteActivePort in the profile
  'app.update.disabledForTesting': true,
  'app.normandy.enabled': false,
  'app.shield.optoutstudies.enabled': false,
  'messaging-system.rsexperimentloader.enabled': false,
  'network.trr.mode': 5,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'datareporting.healthreport.uploadEnabled': false,
  'toolkit.telemetry.enabled': false,
  'extensions.update.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.http.speculative-parallel-limit': 0,
};
writeFileSync(join(profile, 'user.js'),
  Object.entries(prefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(''));

const browser = spawn(firefox, ['-headless', '-no-remote', '-marionette', '-profile', profile, 'about:blank'], {
  env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' },
  stdio: ['ignore', 'ignore', 'pipe'],
});
let browserLog = '';
browser.stderr.on('data', (chunk) => { browserLog = (browserLog + chunk).slice(-4000); });
const exited = new Promise((resolve) => browser.on('exit', resolve));

function fail(message) {
  console.error(`${message}\n${browserLog}`);
  browser.kill('SIGKILL');
  process.exit(1);
}

async function marionettePort() {
  const portFile = join(profile, 'MarionetteActivePort');
  for (let waited = 0; waited < 60000; waited += 100) {
    if (existsSync(portFile)) {
      const port = Number(readFileSync(portFile, 'utf8'));
      if (port > 0) return port;
    }
    if (browser.exitCode !== null) fail(`firefox ended early (status ${browser.exitCode})`);
    await sleep(100);
  }
  fail('firefox opened no Marionette port within 60 s');
}

// Messages are "LENGTH:JSON"; commands [0, id, name, params], answers [1, id, error, result].
// The server first sends a hello object.
class Marionette {
  constructor(socket) {
    this.socket = socket;
    this.buffered = Buffer.alloc(0);
    this.waiting = new Map();
    this.nextId = 1;
    this.hello = new Promise((resolve) => { this.onHello = resolve; });
    socket.on('data', (chunk) => this.receive(chunk));
    socket.on('error', (error) => fail(`Marionette connection: ${error.message}`));
  }

  receive(chunk) {
    this.buffered = Buffer.concat([this.buffered, chunk]);
    for (;;) {
      const colon = this.buffered.indexOf(':');
      if (colon < 0) return;
      const length = Number(this.buffered.subarray(0, colon).toString());
      if (this.buffered.length < colon + 1 + length) return;
      const message = JSON.parse(this.buffered.subarray(colon + 1, colon + 1 + length).toString('utf8'));
      this.buffered = this.buffered.subarray(colon + 1 + length);
      if (!Array.isArray(message)) {
        this.onHello(message);
        continue;
      }
      const [, id, error, result] = message;
      const { resolve, reject } = this.waiting.get(id);
      this.waiting.delete(id);
      if (error) reject(new Error(`${error.error}: ${error.message}`));
      else resolve(result);
    }
  }

  send(name, params = {}) {
    const id = this.nextId++;
    const text = JSON.stringify([0, id, name, params]);
    this.socket.write(`${Buffer.byteLength(text)}:${text}`);
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }
}

try {
  const socket = connect(await marionettePort(), '127.0.0.1');
  const marionette = new Marionette(socket);
  await marionette.hello;
  await marionette.send('WebDriver:NewSession', { timeouts: { pageLoad: 60000, script: 30000 } });
  for (let i = 0; i < pairs.length; i += 2) {
    // Navigate returns once the page's load event has fired.
    await marionette.send('WebDriver:Navigate', { url: pairs[i] });
    const { value } = await marionette.send('WebDriver:ExecuteScript', {
      script: 'return document.documentElement.outerHTML;',
      args: [],
    });
    writeFileSync(pairs[i + 1], value);
  }
  await marionette.send('Marionette:Quit').catch(() => {}); // the socket may close before it answers
  socket.destroy();
} catch (error) {
  fail(`firefox: ${error.message}`);
}
const quitting = setTimeout(() => fail('firefox did not quit within 20 s'), 20000);
await exited;
clearTimeout(quitting);
