// Signed updates against a local feed: a host built to trust a throwaway key (made at build time, never
// committed) reads the feed from loopback, downloads with progress, verifies, installs and relaunches.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { copyFileSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs'
import { createServer } from 'node:http'
import { dirname, join } from 'node:path'
import { hostBinary, launchHost, makeHome, relaunchedHostPid, startDisplay, stopHostsFor } from './harness.mjs'

const buildDir = dirname(hostBinary)
const testHost = join(buildDir, 'korvex_updater_test_host')
const testKey = join(buildDir, 'updater-test', 'update.key')
const FEED_PORT = 47613

function sign(file, key, out = `${file}.minisig`) {
  execFileSync('minisign', ['-S', '-s', key, '-m', file, '-x', out], { stdio: 'ignore' })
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

  const startFeed = () =>
    new Promise((r) => {
      server = createServer((req, res) => {
        if (req.url === '/korvex/updates/latest.json') {
          res.setHeader('content-type', 'application/json')
          return res.end(JSON.stringify(feed))
        }
        const name = decodeURIComponent(req.url.replace(/^\/pkg\//, ''))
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
    assert.match(result.e, /error sending request/)
    await startFeed()
  })

  test('packages without a valid signature by our key are refused and nothing is installed', async () => {
    const tmp = join(home.root, 'pkgs')
    mkdirSync(tmp)
    const genuine = join(tmp, 'genuine')
    writeFileSync(genuine, readFileSync(testHost))
    const goodSig = sign(genuine, testKey)
    const before = statSync(program)

    const otherKeyDir = join(tmp, 'other')
    mkdirSync(otherKeyDir)
    execFileSync('minisign', ['-G', '-W', '-p', join(otherKeyDir, 'k.pub'), '-s', join(otherKeyDir, 'k.key')], { stdio: 'ignore' })
    const other = join(tmp, 'other-file')
    writeFileSync(other, 'not the package')

    const cases = {
      tampered: [Buffer.concat([readFileSync(genuine), Buffer.from([0])]), goodSig],
      'wrong key': [readFileSync(genuine), sign(genuine, join(otherKeyDir, 'k.key'), join(tmp, 'wrongkey.minisig'))],
      'signature of another file': [readFileSync(genuine), sign(other, testKey)],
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
