import { describe, expect, it } from 'vitest'
import { effectScope, nextTick } from 'vue'
import { createRunning } from '../rules/latest'
import { DEFAULT_ROOM_WEBCAM } from '../rules/settings'
import { deferred, fakeRoomStore, flush, launcherHost, restError, roomHost, viewerOf, last } from '../testing/fakeHost'
import { createSettingsTab } from './useSettings'

const inScope = <T>(make: () => T): T => effectScope().run(make) as T

describe('settings in the launcher', () => {
  it('reads the five sections, then keeps a failed one from being applied until a reload reads it', async () => {
    let voiceFails = true
    const { host, services, notices } = launcherHost({
      answers: {
        getRoomDesign: { success: true, data: { backColor: '#101010', title: '', welcome: 'Hi' } },
        getRoomVoice: () => {
          if (voiceFails) throw restError({ message: 'boom' })
          return { maxDuplexSpeakers: 7.8, durationGuest: 30 }
        },
        getRoomWebcam: { whoCanPublish: '', videoQuality: 'low' },
      },
    })
    const s = createSettingsTab(host, { running: createRunning() })
    await s.loadSettings()
    expect(s.roomDesign).toMatchObject({ backColor: '#101010', title: '', welcome: 'Hi' })
    expect(s.roomWebcam).toEqual({ ...DEFAULT_ROOM_WEBCAM, videoQuality: 'low' })
    expect(s.unavailable.value).toMatchObject({ design: false, voice: true })

    await s.applySection('voice')
    expect(services.saveRoomVoice).not.toHaveBeenCalled()

    voiceFails = false
    await s.loadSettings()
    expect(s.unavailable.value.voice).toBe(false)
    expect(s.roomVoice).toMatchObject({ maxDuplexSpeakers: 5, durationGuest: 30 })
    s.roomVoice.durationMember = ''
    await s.applySection('voice')
    expect(services.saveRoomVoice).toHaveBeenCalledWith(1, expect.objectContaining({ durationMember: 0, maxDuplexSpeakers: 5, actorUsername: 'dn_root' }))
    expect(last(notices)).toEqual({ kind: 'success', title: 'chat.room.toast.voiceSettingsSaved', message: 'chat.room.toast.voiceSettingsBody' })
  })

  it('takes only the latest load’s answers', async () => {
    const first = deferred<unknown>()
    let call = 0
    const { host } = launcherHost({ answers: { getRoomPrivate: () => (++call === 1 ? first.promise : { whoCanDm: 'admins' }) } })
    const s = createSettingsTab(host, { running: createRunning() })
    const older = s.loadSettings()
    await s.loadSettings()
    first.resolve({ whoCanDm: 'disabled' })
    await older
    expect(s.roomPrivate.whoCanDm).toBe('admins')
  })

  it('sends a design once however often Apply is pressed, and reports a refusal with the service’s message', async () => {
    const save = deferred<unknown>()
    const { host, services, notices } = launcherHost({ answers: { saveRoomDesign: () => save.promise } })
    const s = createSettingsTab(host, { running: createRunning() })
    await s.loadSettings()
    s.roomDesign.title = ''
    const pressed = [s.applySection('design'), s.applySection('design')]
    save.reject(restError({ message: 'Colours must be hexadecimal.' }))
    expect(await Promise.all(pressed)).toEqual([true, false])
    expect(services.saveRoomDesign).toHaveBeenCalledTimes(1)
    expect(services.saveRoomDesign.mock.calls[0][1]).toMatchObject({ title: null, welcome: null, actorUsername: 'dn_root' })
    expect(last(notices)).toEqual({ kind: 'error', title: 'chat.room.toast.saveFailed', message: 'Colours must be hexadecimal.' })
  })
})

describe('settings in the room window', () => {
  const design = { titleBarColor: '#111111', backColor: '#222222', frameColor: '#333333', borderColor: '#444444', fontColor: '#555555', title: null, welcome: 'Hello' }

  it('follows the store, with the room’s name as the title of a design that has none', async () => {
    const store = fakeRoomStore({ design, voice: { whoCanTalk: 'admins', maxDuplexSpeakers: 2 } })
    const s = inScope(() => createSettingsTab(roomHost({ store }).host, { running: createRunning() }))
    expect(s.roomDesign).toMatchObject({ backColor: '#222222', title: 'Damascus Nights', welcome: 'Hello' })
    s.roomDesign.welcome = 'typed, not applied'
    ;(store as unknown as { design: unknown }).design = { ...design, title: 'ليالي دمشق', welcome: 'Another admin’s text' }
    await nextTick()
    expect(s.roomDesign).toMatchObject({ title: 'ليالي دمشق', welcome: 'Another admin’s text' })
    expect(s.unavailable.value).toMatchObject({ design: false, voice: false, webcam: true })
  })

  it('copies the voice section again when its form is shown', async () => {
    const store = fakeRoomStore({ voice: { whoCanTalk: 'admins' } })
    const s = inScope(() => createSettingsTab(roomHost({ store }).host, { running: createRunning() }))
    s.roomVoice.whoCanTalk = 'all'
    s.selectSettingsTab('voice')
    expect(s.roomVoice.whoCanTalk).toBe('admins')
  })

  it.each([
    ['design', { ok: false, error: { code: 'SETTINGS_FORBIDDEN', message: 'x' } }, 'chat.room.toast.settingsForbidden'],
    ['design', { ok: false, error: { code: 'E', message: '' } }, 'chat.room.toast.couldNotSaveDesign'],
    ['voice', { ok: false, error: { code: 'E', message: 'Too long.' } }, 'Too long.'],
    ['webcam', { ok: false, error: { code: 'E', message: '' } }, 'Could not save webcam settings.'],
  ] as const)('reports a refused %s save', async (section, reply, message) => {
    const store = fakeRoomStore({ design, voice: {}, webcam: {} })
    const { host, notices } = roomHost({ store })
    const s = inScope(() => createSettingsTab(host, { running: createRunning() }))
    const applied = s.applySection(section)
    expect(store.sent).toHaveLength(1)
    expect(store.sent[0].body).not.toHaveProperty('actorUsername')
    store.sent[0].ack(reply as never)
    await applied
    expect(notices).toEqual([{ kind: 'error', title: 'chat.room.toast.saveFailed', message }])
  })

  it('sends again once the room was left before the answer came, and says nothing of the lost one', async () => {
    const store = fakeRoomStore({ design })
    const { host, notices } = roomHost({ store })
    const s = inScope(() => createSettingsTab(host, { running: createRunning() }))
    const lost = s.applySection('design')
    expect(await Promise.race([s.applySection('design'), flush().then(() => 'waiting')])).toBe(false)
    ;(store as unknown as { state: string }).state = 'reconnecting'
    await lost
    ;(store as unknown as { state: string }).state = 'in-room'
    const again = s.applySection('design')
    store.sent[1].ack({ ok: true } as never)
    await again
    expect(store.sent).toHaveLength(2)
    expect(notices).toEqual([{ kind: 'success', title: 'chat.room.toast.designSaved', message: 'chat.room.toast.designSavedBody' }])
  })

  it('lets only the owner and roots restore the master switches', () => {
    for (const [viewer, restored] of [
      [viewerOf('master', { roomSettings: true }), false],
      [viewerOf('root'), true],
    ] as const) {
      const store = fakeRoomStore({ advanced: { allowAddingMasters: false, allowChangingRoomSettings: false, roomLock: 'gate' } })
      const s = inScope(() => createSettingsTab(roomHost({ store, viewer }).host, { running: createRunning() }))
      s.restoreDefaults('advanced')
      expect(s.roomAdvanced).toMatchObject({ allowAddingMasters: restored, roomLock: 'open' })
      expect(s.canEditMasterPrivileges.value).toBe(restored)
    }
  })
})
