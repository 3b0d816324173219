// The launcher inside the real desktop host: a room login runs the pre-join checks over the launcher's socket
// and opens a "room-…" window whose address carries the exact JoinPayload; the window limits refuse with their
// texts. The host's build points at the service origin http://127.0.0.1:8787 (the default), so the stand-in is
// started there; set KORVEX_TEST_SERVICE_PORT when the host was built for another port.
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { click, fill, launchHost, makeHome, present, startDisplay, waitFor } from './harness.mjs'
import { startStandIn } from '../browser/launcher-env.mjs'

const SERVICE_PORT = Number(process.env.KORVEX_TEST_SERVICE_PORT ?? 8787)

const decodeRoomUrl = (search) => {
  const raw = search.slice(1).split('&').find((part) => part.startsWith('p='))
  return JSON.parse(Buffer.from(decodeURIComponent(raw.slice(2)), 'base64').toString('utf8'))
}

async function login(page, { countryId, roomId, type = 'guest', username, namePassword, avatar }) {
  await click(page, `.country-item[data-country-id="${countryId}"]`)
  await waitFor(() => present(page, `.room-list--rooms .room-item[data-room-id="${roomId}"]`), { what: `room ${roomId}` })
  await click(page, `.room-list--rooms .room-item[data-room-id="${roomId}"]`)
  await waitFor(() => present(page, '.login-dialog'), { what: 'login dialog' })
  await click(page, `.login-types input[value="${type}"]`)
  await fill(page, '#login-username', username)
  if (namePassword !== undefined) await fill(page, '#login-name-password', namePassword)
  if (avatar !== undefined) {
    await click(page, '.login-avatar-button')
    await click(page, `.login-avatar-grid__item:nth-child(${avatar + 1})`)
  }
  await click(page, '.login-button--login')
}

const loginFailure = async (page) => {
  await waitFor(() => present(page, '.kx-online-confirm'), { what: 'Login Failed dialog' })
  const message = await page.evaluate(() => document.querySelector('.kx-online-confirm__message').textContent)
  await click(page, '.kx-online-confirm .kx-modal-btn-confirm')
  return message
}

describe('room login in the desktop host', () => {
  let standIn, display, home, host, main

  before(async () => {
    standIn = await startStandIn({ port: SERVICE_PORT })
    display = await startDisplay()
    home = makeHome()
    host = await launchHost({ display: display.display, home })
    main = await host.pageFor('main')
    await waitFor(() => present(main, '.country-list'), { what: 'the lobby' })
    await main.evaluate(() => {
      localStorage.setItem('locale', 'en')
    })
    await main.reload()
    await waitFor(() => present(main, '.country-list'), { what: 'the lobby in English' })
  })

  after(async () => {
    await host?.stop()
    await display?.stop()
    home?.remove()
    await standIn?.close()
  })

  const windows = () => main.evaluate(() => window.__KORVEX__.invoke('plugin:window|get_all_windows'))

  test('a guest login asks the pre-join questions and opens a room window with the guest payload', async () => {
    const since = standIn.realtime.recorder.list().at(-1)?.seq ?? 0
    await login(main, { countryId: 1, roomId: 2, username: 'Host Guest ', avatar: 2 })
    const label = await waitFor(async () => (await windows()).find((l) => l.startsWith('room-2-')), {
      timeout: 60000,
      what: 'a room-2 window',
    })
    assert.match(label, /^room-2-\d{13}-\d{1,3}$/)
    const room = await host.pageFor(label)
    assert.deepEqual(decodeRoomUrl(await room.evaluate(() => location.search)), {
      roomId: 2,
      user: { username: 'Host Guest ', avatar: 3, type: 'guest' },
    })
    assert.equal(await present(main, '.login-dialog'), false)
    // The room window writes its own room token (a guest's: none) into the storage the launcher shares once it
    // starts: the next test's login must not race it.
    await waitFor(() => room.evaluate(() => Number(document.querySelector('.member-list')?.dataset.memberCount) > 0), {
      timeout: 60000,
      what: 'the room window in its room',
    })

    const asked = standIn.realtime.recorder.list({ since }).filter((r) => r.event.startsWith('room:check-'))
    assert.deepEqual(
      asked.map(({ event, payload }) => [event, payload]),
      [
        ['room:check-ban', { roomId: 2 }],
        ['room:check-username', { roomId: 2, username: 'Host Guest ' }],
      ],
    )
  })

  test('an owner login for the room already open is refused, having already stored its room token', async () => {
    await main.evaluate(() => localStorage.removeItem('roomAuthToken'))
    await login(main, { countryId: 1, roomId: 2, type: 'member', username: 'Layla', namePassword: 'layla-1234' })
    assert.equal(await loginFailure(main), 'You are already in this room. Close the room window first.')
    assert.ok(await main.evaluate(() => localStorage.getItem('roomAuthToken')))
    assert.equal((await windows()).filter((l) => l.startsWith('room-')).length, 1)
  })

  test('a second room opens, and a third is refused with the two-rooms text', async () => {
    await click(main, '.login-button:not(.login-button--login):not(.login-button--link)')
    await login(main, { countryId: 1, roomId: 3, username: 'Second Guest' })
    await waitFor(async () => (await windows()).some((l) => l.startsWith('room-3-')), { what: 'room-3 window' })

    await login(main, { countryId: 1, roomId: 1, username: 'Third Guest' })
    assert.equal(
      await loginFailure(main),
      'You can only be in two rooms at a time. Close one of the open rooms before joining another.',
    )
    assert.equal((await windows()).filter((l) => l.startsWith('room-')).length, 2)
  })
})
