// Signed updates against a local feed: a host built to trust a throwaway key (made at build time, never
// committed) reads the feed from loopback, downloads with progress, verifies, installs and relaunches.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { copyFileSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs'
import { createServer } from 'node:http'
import { basename, dirname, join } from 'node:path'
import { hostBinary, launchHost, makeHome, relaunchedHostPid, sleep, startDisplay, stopHostsFor } from './harness.mjs'

const buildDir = dirname(hostBinary)
const testHost = join(buildDir, 'korvex_updater_test_host')
const testKey = join(buildDir, 'updater-test', 'update.key')
const FEED_PORT = 47613
// The test host's limits (set where it is built): a package of at most 64 MiB, a check of at most 3 s.
const MAX_PACKAGE_BYTES = 64 * 1024 * 1024

/** Answers that never end: a body that keeps coming at full speed, or one that trickles. */
const ENDLESS = Symbol('endless')
const TRICKLE = Symbol('trickle')
const HUGE = Symbol('announces 10 GB')

function serveEndless(res, kind, sent) {
  if (kind === HUGE) res.setHeader('content-length', String(10 * 1024 ** 3))
  const chunk = Buffer.alloc(kind === TRICKLE ? 1 : 1024 * 1024, 0x41)
  let open = true
  res.on('close', () => (open = false))
  const pump = () => {
    while (open) {
      sent.bytes += chunk.length
      if (kind === TRICKLE) return setTimeout(() => res.write(chunk) && open && pump(), 200)
      if (!res.write(chunk)) return res.once('drain', pump)
    }
  }
  res.write(kind === TRICKLE ? '{"version":' : chunk)
  if (kind !== HUGE) pump()
}

const rssKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1])

/**
 * The feed's signature text for `file`: its trusted comment names the release the way a published one must (the
 * version and the file name the feed offers), unless `comment` says otherwise.
 */
function sign(file, key, { version = '1.8.0', name, comment, legacy = false, out = `${file}.${Math.random()}.minisig` } = {}) {
  const trusted = comment ?? `version:${version}\tfile:${name ?? basename(file)}`
  execFileSync('minisign', ['-S', ...(legacy ? ['-l'] : []), '-s', key, '-m', file, '-x', out, '-t', trusted], { stdio: 'ignore' })
  return Buffer.from(readFileSync(out)).toString('base64')
}


const check = (page) =>
  page.evaluate(() => window.__KORVEX__.invoke('plugin:updater|check').then((v) => ({ ok: true, v }), (e) => ({ ok: false, e })))

const downloadAndInstall = (page, rid) =>
  page.evaluate(async (rid) => {
    const K = window.__KORVEX__
    const events = []
    const channel = new K.Channel((m) => events.push(m))
    try {
      await K.invoke('plugin:updater|download_and_install', { rid, onEvent: channel })
      await new Promise((r) => setTimeout(r, 50)) // the last channel messages travel beside the reply
      return { ok: true, events }
    } catch (e) {
      return { ok: false, e, events }
    }
  }, rid)

describe('signed updates', () => {
  let display, home, host, main, server, feed, files, program
  const sent = { bytes: 0 }
  /** Package names the feed server was asked for. */
  const fetched = []

  const startFeed = () =>
    new Promise((r) => {
      server = createServer((req, res) => {
        if (req.url === '/korvex/updates/latest.json') {
          res.setHeader('content-type', 'application/json')
          if (typeof feed === 'symbol') return serveEndless(res, feed, sent)
          return res.end(JSON.stringify(feed))
        }
        const name = decodeURIComponent(req.url.replace(/^\/pkg\//, ''))
        fetched.push(name)
        if (typeof files[name] === 'symbol') return serveEndless(res, files[name], sent)
        if (files[name]) return res.end(files[name])
        res.statusCode = 404
        res.end()
      })
      server.listen(FEED_PORT, '127.0.0.1', r)
    })

  before(async () => {
    display = await startDisplay()
    home = makeHome()
    const app = join(home.root, 'app')
    mkdirSync(app)
    program = join(app, 'korvex') // the installed program the update replaces
    copyFileSync(testHost, program)
    // What a host killed in the middle of a download leaves beside the program.
    writeFileSync(join(app, '.korvex.update-0badf00d'), 'half a package')
    files = {}
    await startFeed()
    host = await launchHost({ display: display.display, home, binary: program })
    main = await host.pageFor('main')
  })

  after(async () => {
    await host?.stop()
    stopHostsFor(home)
    server?.close()
    await display?.stop()
    home?.remove()
  })

  const offer = (version, pkgName, signature) => {
    feed = {
      version,
      notes: 'Faster rooms\nFewer bugs',
      pub_date: '2026-12-01T10:00:00Z',
      platforms: { 'linux-x86_64': { url: `http://127.0.0.1:${FEED_PORT}/pkg/${pkgName}`, signature } },
    }
  }

  test('a partial download left by a killed host is gone once the host has started', async () => {
    assert.deepEqual(readdirSync(dirname(program)), ['korvex'])
  })

  test('a release that is not newer is no update', async () => {
    offer('1.7.4', 'none', 'x')
    assert.deepEqual(await check(main), { ok: true, v: null })
    offer('1.7.3', 'none', 'x')
    assert.deepEqual(await check(main), { ok: true, v: null })
  })

  test('an unreachable feed is a request error', async () => {
    await new Promise((r) => server.close(r))
    const result = await check(main)
    assert.equal(result.ok, false)
    // The first endpoint's failure, not the fallback's.
    assert.match(result.e, /^error sending request for url \(http:\/\/127\.0\.0\.1:47613\//)
    await startFeed()
  })

  test('packages without a valid signature by our key are refused and nothing is installed', async () => {
    const tmp = join(home.root, 'pkgs')
    mkdirSync(tmp)
    const genuine = join(tmp, 'genuine')
    writeFileSync(genuine, readFileSync(testHost))
    const goodSig = sign(genuine, testKey, { name: 'tampered' })
    const before = statSync(program)

    const otherKeyDir = join(tmp, 'other')
    mkdirSync(otherKeyDir)
    execFileSync('minisign', ['-G', '-W', '-p', join(otherKeyDir, 'k.pub'), '-s', join(otherKeyDir, 'k.key')], { stdio: 'ignore' })
    const other = join(tmp, 'other-file')
    writeFileSync(other, 'not the package')

    const cases = {
      tampered: [Buffer.concat([readFileSync(genuine), Buffer.from([0])]), goodSig],
      'wrong-key': [readFileSync(genuine), sign(genuine, join(otherKeyDir, 'k.key'), { name: 'wrong-key' })],
      'signature-of-another-file': [readFileSync(genuine), sign(other, testKey, { name: 'signature-of-another-file' })],
    }
    for (const [name, [bytes, signature]] of Object.entries(cases)) {
      files[name] = bytes
      offer('1.8.0', encodeURIComponent(name), signature)
      const found = await check(main)
      assert.equal(found.ok, true, name)
      const result = await downloadAndInstall(main, found.v.rid)
      assert.equal(result.ok, false, name)
      assert.match(result.e, /signature/, name)
      const after = statSync(program)
      assert.equal(after.ino, before.ino, `${name}: program replaced`)
      assert.equal(after.mtimeMs, before.mtimeMs, `${name}: program touched`)
    }
  })

  test('a package installs only as the release its signature names; a stranger or a legacy signature is not even fetched', async () => {
    const tmp = join(home.root, 'bound')
    mkdirSync(tmp)
    const old = join(tmp, 'korvex-1.7.5')
    writeFileSync(old, readFileSync(testHost))
    const otherKey = join(home.root, 'pkgs', 'other', 'k.key')
    const before = statSync(program)
    const cases = [
      // An older genuine package, its genuine signature, offered as a newer version: the replay.
      ['replayed as 9.9.9', '9.9.9', 'korvex-1.7.5', sign(old, testKey, { version: '1.7.5' }), /version 1\.7\.5/],
      ['offered as another file', '1.7.5', 'korvex-9.9.9', sign(old, testKey, { version: '1.7.5' }), /file korvex-1\.7\.5/],
      ['no version in the comment', '1.7.5', 'korvex-1.7.5', sign(old, testKey, { comment: `file:korvex-1.7.5` }), /no "version:"/],
      ['another key', '1.7.5', 'korvex-1.7.5', sign(old, otherKey, { version: '1.7.5' }), /key id mismatch/],
      ['legacy', '1.7.5', 'korvex-1.7.5', sign(old, testKey, { version: '1.7.5', legacy: true }), /legacy/],
    ]
    for (const [name, version, file, signature, why] of cases) {
      files[file] = readFileSync(old)
      offer(version, file, signature)
      const found = await check(main)
      assert.equal(found.ok, true, name)
      fetched.length = 0
      const result = await downloadAndInstall(main, found.v.rid)
      assert.equal(result.ok, false, name)
      assert.match(result.e, /signature/, name)
      assert.match(result.e, why, name)
      assert.deepEqual(fetched, [], `${name}: the package was fetched`)
      assert.deepEqual(result.events, [], name)
      assert.equal(statSync(program).ino, before.ino, `${name}: program replaced`)
    }
  })

  test('when every endpoint fails, the first one says what went wrong', async () => {
    // The feed announces a release document far above the limit; the fallback endpoint refuses connections.
    feed = HUGE
    const result = await check(main)
    assert.equal(result.ok, false)
    assert.match(result.e, /^update endpoint http:\/\/127\.0\.0\.1:47613\/korvex\/updates\/latest\.json sent a release document larger than \d+ bytes$/)
  })

  test('an update answer that never ends is cut off, and the host holds none of it in memory', async () => {
    // A release document that trickles in forever ends the check at its deadline.
    feed = TRICKLE
    const started = Date.now()
    const check_ = await check(main)
    assert.equal(check_.ok, false)
    assert.match(check_.e, /^error sending request for url \(http:\/\/127\.0\.0\.1:47613\/korvex\/updates\/latest\.json\): timeout/)
    assert.ok(Date.now() - started < 8000, `the check took ${Date.now() - started} ms`)

    writeFileSync(join(home.root, 'any-file'), 'any file')
    for (const [name, kind] of [['endless', ENDLESS], ['huge', HUGE]]) {
      files[name] = kind
      offer('1.8.0', name, sign(join(home.root, 'any-file'), testKey, { name }))
      const found = await check(main)
      assert.equal(found.ok, true, name)
      const before = rssKiB(host.child.pid)
      let peak = before
      const sampler = setInterval(() => (peak = Math.max(peak, rssKiB(host.child.pid))), 50)
      sent.bytes = 0
      const result = await downloadAndInstall(main, found.v.rid)
      clearInterval(sampler)
      assert.equal(result.ok, false, name)
      assert.equal(result.e, `the update package is larger than the ${MAX_PACKAGE_BYTES} bytes the updater accepts`)
      if (kind === ENDLESS) assert.ok(sent.bytes >= MAX_PACKAGE_BYTES, `${name}: ${sent.bytes} bytes sent`)
      else assert.equal(result.events.some((e) => e.event === 'Progress' && e.data.chunkLength > 0), false)
      assert.ok(peak - before < 24 * 1024, `${name}: the host grew by ${peak - before} KiB`)
      // Nothing of it is left beside the program.
      assert.deepEqual(readdirSync(dirname(program)), ['korvex'])
    }
    await sleep(50)
  })

  test('a newer signed release downloads with progress, installs, and relaunches as one new instance', async () => {
    const pkg = join(home.root, 'release')
    writeFileSync(pkg, readFileSync(testHost))
    files.release = readFileSync(pkg)
    offer('1.8.0', 'release', sign(pkg, testKey))

    const found = await check(main)
    assert.equal(found.ok, true)
    assert.deepEqual({ ...found.v, rid: 0 }, {
      rid: 0,
      version: '1.8.0',
      currentVersion: '1.7.4',
      body: 'Faster rooms\nFewer bugs',
      date: '2026-12-01T10:00:00Z',
    })

    const oldInode = statSync(program).ino
    const result = await downloadAndInstall(main, found.v.rid)
    assert.equal(result.ok, true, result.e)
    const kinds = result.events.map((e) => e.event)
    assert.equal(kinds[0], 'Started')
    assert.equal(kinds.at(-1), 'Finished')
    assert.equal(result.events[0].data.contentLength, files.release.length)
    const sum = result.events.filter((e) => e.event === 'Progress').reduce((n, e) => n + e.data.chunkLength, 0)
    assert.equal(sum, files.release.length)
    assert.notEqual(statSync(program).ino, oldInode)
    assert.ok(readFileSync(program).equals(files.release))
    assert.equal(statSync(program).mode & 0o111, 0o111)

    const oldPid = host.child.pid
    const exited = new Promise((r) => host.child.on('exit', r))
    main.evaluate(() => window.__KORVEX__.invoke('plugin:process|restart')).catch(() => {})
    assert.equal(await exited, 0)
    host.browser.close().catch(() => {}) // the browser end is gone; do not wait for the goodbye
    host = null
    const pid = await relaunchedHostPid(home)
    assert.notEqual(pid, oldPid)
    assert.match(readFileSync(`/proc/${pid}/cmdline`, 'utf8'), new RegExp(`^${program}\\0`))
  })
})
