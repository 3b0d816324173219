import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import type { RoomUser } from '@/realtime'
import { englishT, httpFailure, member, pngFile, privateMessage, setupComposer } from '../testing/chatFixtures'
import { imageFailureNotice, uploadFailureOf, UploadRefused } from './uploadFailure'

const omar = member('o1', { username: 'Omar' })

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

/** Lets pending promises settle while the fake clock stands still. */
const settle = () => vi.advanceTimersByTimeAsync(0)

describe('what one press of send sends', () => {
  it.each([
    ['text only', { text: '  hello  ' }, 'text'],
    ['an image and text', { text: 'look', image: true }, 'image'],
    ['a voice note, an image and text', { text: 'look', image: true, voice: true }, 'voice'],
    ['a running recording and text', { text: 'look', recording: true }, 'voice'],
  ])('%s: the %s', async (_case, state: { text: string; image?: boolean; voice?: boolean; recording?: boolean }, kind) => {
    const t = setupComposer()
    const c = t.composer
    c.newMessage.value = state.text
    if (state.image) await c.pickImage(pngFile())
    if (state.voice || state.recording) await c.toggleRecording()
    if (state.voice) await c.toggleRecording()
    const sent = c.sendMessage()
    await vi.advanceTimersByTimeAsync(state.recording ? 200 : 0)
    await sent
    await settle()
    const sends = t.io.payloads('chat:send') as Array<Record<string, unknown>>
    expect(sends).toHaveLength(1)
    if (kind === 'text') expect(sends[0]).toEqual({ content: 'hello', textBold: false, textColor: '#1f0004' })
    if (kind === 'image') expect(sends[0]).toEqual({ content: 'look', image: { url: 'https://service.test/uploads/chat/p.png', name: 'p.png', size: 10 } })
    if (kind === 'voice') {
      expect(sends[0]).toEqual({ audio: { dataUrl: 'data:audio/webm;base64,QUJD', duration: 0, size: 5 } })
      expect(c.newMessage.value).toBe('look')
      expect(c.recordedVoiceBlob.value).toBeNull()
      expect(!!c.selectedImage.value).toBe(!!state.image)
    }
  })

  it('a recording is stopped first and its note sent 200 ms later', async () => {
    const t = setupComposer()
    await t.composer.toggleRecording()
    void t.composer.sendMessage()
    await vi.advanceTimersByTimeAsync(199)
    expect(t.capture.stop).toHaveBeenCalledTimes(1)
    expect(t.io.payloads('chat:send')).toEqual([])
    await vi.advanceTimersByTimeAsync(1)
    expect(t.io.payloads('chat:send')).toHaveLength(1)
  })

  it('the send button is enabled by text, an image, a note or a running recording, and flashes for 320 ms', async () => {
    const t = setupComposer()
    const c = t.composer
    expect(c.canSend.value).toBe(false)
    c.newMessage.value = '   '
    expect(c.canSend.value).toBe(false)
    await c.toggleRecording()
    expect(c.canSend.value).toBe(true)
    void c.sendMessage()
    expect(c.sendFlash.value).toBe(true)
    await vi.advanceTimersByTimeAsync(320)
    expect(c.sendFlash.value).toBe(false)
  })
})

describe('texts', () => {
  it('a second text within one second is refused and stays in the composer', async () => {
    const t = setupComposer()
    const c = t.composer
    c.newMessage.value = 'one'
    await c.sendMessage()
    vi.advanceTimersByTime(999)
    c.newMessage.value = 'two'
    await c.sendMessage()
    expect(t.notify.warning).toHaveBeenCalledWith('Slow down', 'Please wait a moment before sending again.')
    expect(c.newMessage.value).toBe('two')
    vi.advanceTimersByTime(1)
    await c.sendMessage()
    expect((t.io.payloads('chat:send') as Array<{ content: string }>).map((p) => p.content)).toEqual(['one', 'two'])
    expect(c.newMessage.value).toBe('')
  })

  it('goes out cut to 250 characters, in the personal bold and colour, and scrolls to the end', async () => {
    const t = setupComposer()
    t.settings.textBold = true
    t.settings.textColor = ''
    t.scrollTo(400)
    t.scroll.newPublicMessagesCount.value = 3
    t.composer.newMessage.value = 'x'.repeat(300)
    await t.composer.sendMessage()
    await nextTick()
    expect(t.io.payloads('chat:send')).toEqual([{ content: 'x'.repeat(250), textBold: true }])
    expect(t.scroll.newPublicMessagesCount.value).toBe(0)
    expect(t.scroller.scrolls).toBe(1)
  })

  it('in a private conversation it goes to that member, and nowhere once the member has left', async () => {
    const t = setupComposer()
    t.conversations.openPrivateChat({ id: 'o1', name: 'Omar' })
    t.composer.newMessage.value = 'psst'
    await t.composer.sendMessage()
    expect(t.io.payloads('chat:dm-send')).toEqual([{ toClientId: 'o1', content: 'psst', textBold: false, textColor: '#1f0004' }])
    t.send('room:user-left', { clientId: 'o1' })
    vi.advanceTimersByTime(1000)
    t.composer.newMessage.value = 'hello?'
    await t.composer.sendMessage()
    expect(t.io.payloads('chat:dm-send')).toHaveLength(1)
    expect(t.composer.inputBlockedBy.value).toBe('userLeft')
  })
})

describe('typing', () => {
  it('the first input says typing, every input re-arms 2.5 s of quiet, then typing stops', () => {
    const t = setupComposer()
    const c = t.composer
    c.newMessage.value = 'h'
    c.handleTypingInput()
    vi.advanceTimersByTime(2000)
    c.newMessage.value = 'he'
    c.handleTypingInput()
    vi.advanceTimersByTime(2499)
    expect(t.io.payloads('chat:typing')).toEqual([{ typing: true }])
    vi.advanceTimersByTime(1)
    expect(t.io.payloads('chat:typing')).toEqual([{ typing: true }, { typing: false }])
  })

  it('a blank field, a send, a private tab and the teardown stop it at once', async () => {
    const t = setupComposer()
    const c = t.composer
    const typingOnce = () => {
      c.newMessage.value = 'x'
      c.handleTypingInput()
    }
    typingOnce()
    c.newMessage.value = '  '
    c.handleTypingInput()
    typingOnce()
    await c.sendMessage()
    typingOnce()
    t.conversations.openPrivateChat({ id: 'o1', name: 'Omar' })
    await nextTick()
    c.newMessage.value = 'in private'
    c.handleTypingInput()
    t.conversations.switchTab('public')
    typingOnce()
    c.dispose()
    expect(t.io.payloads('chat:typing')).toEqual([
      { typing: true }, { typing: false },
      { typing: true }, { typing: false },
      { typing: true }, { typing: false },
      { typing: true }, { typing: false },
    ])
  })
})

describe('images', () => {
  it('show at once, take the service address, then the acknowledged id', async () => {
    const t = setupComposer()
    t.composer.newMessage.value = '  caption '
    await t.composer.pickImage(pngFile())
    const sending = t.composer.sendMessage()
    await settle()
    const line = t.conversations.publicMessages.value[0]
    expect(line).toMatchObject({ sender: 'Mona', content: 'caption', isOwn: true, textBold: false, textColor: null })
    expect(line.imageUrl).toBe('https://service.test/uploads/chat/p.png')
    expect(String(line.id)).toMatch(/^local-\d+-[0-9a-z]{6}$/)
    expect(line._optimistic).toBe(true)
    expect([t.composer.newMessage.value, t.composer.selectedImage.value]).toEqual(['', null])
    t.io.answer('chat:send', { ok: true, data: { id: 'm-42' } })
    await sending
    expect(t.conversations.publicMessages.value).toHaveLength(1)
    expect(t.conversations.publicMessages.value[0]).toMatchObject({ id: 'm-42', _optimistic: false })
  })

  it('show the picked picture before the upload answers', async () => {
    const t = setupComposer({}, { upload: () => new Promise(() => undefined) })
    await t.composer.pickImage(pngFile())
    void t.composer.sendMessage()
    await settle()
    expect(t.conversations.publicMessages.value[0].imageUrl).toBe('data:image/png;base64,QUJD')
  })

  it.each([
    ['an upload refused with 413 and no body', () => Promise.reject(httpFailure(413)), null, ['Image too large', 'Please pick a smaller image (max 5 MB).']],
    ['an upload refused as RATE_LIMITED', () => Promise.reject(httpFailure(429, { code: 'RATE_LIMITED', message: 'Too many' })), null, ['Slow down', 'Please wait a moment before sending again.']],
    ['an upload answered without success', async () => ({ data: { success: false, message: 'Uploads are paused.' } }), null, ['Image not sent', 'Uploads are paused.']],
    ['an upload that cannot reach the service', () => Promise.reject(new Error('Network Error')), null, ['Image not sent', 'Network Error']],
    ['a send refused by the service', undefined, { ok: false, error: { code: 'TEXT_MUTED', message: 'You are muted from text.' } }, ['Image not sent', 'You are muted from text.']],
    ['a send refused without a message', undefined, { ok: false, error: { code: 'X' } }, ['Image not sent', 'Please try again.']],
    ['a send refused as too large', undefined, { ok: false, error: { code: 'IMAGE_TOO_LARGE' } }, ['Image too large', 'Please pick a smaller image (max 5 MB).']],
  ])('%s removes the line and says so', async (_case, upload, reply, notice) => {
    const t = setupComposer({}, upload ? { upload } : {})
    await t.composer.pickImage(pngFile())
    const sending = t.composer.sendMessage()
    await settle()
    if (reply) t.io.answer('chat:send', reply)
    await sending
    expect(t.conversations.publicMessages.value).toEqual([])
    expect(t.notify.error).toHaveBeenCalledWith(...notice)
  })

  it('in a private conversation go to that member, and are dropped once the member has left', async () => {
    const t = setupComposer()
    t.send('chat:dm-message', privateMessage(member('o1', { username: 'Omar' }), 'me'))
    t.conversations.switchTab('o1')
    await t.composer.pickImage(pngFile())
    await t.composer.sendMessage()
    expect(t.io.payloads('chat:dm-send')).toEqual([{ toClientId: 'o1', image: expect.objectContaining({ name: 'p.png' }) }])
    expect(t.conversations.getPrivateChatMessages('o1')).toHaveLength(2)
    t.send('room:user-left', { clientId: 'o1' })
    await t.composer.pickImage(pngFile())
    await t.composer.sendMessage()
    expect(t.upload).toHaveBeenCalledTimes(1)
    expect(t.composer.selectedImage.value).toBeNull()
  })

  it('only pictures are taken', async () => {
    const t = setupComposer()
    await t.composer.pickImage(new File(['x'], 'a.txt', { type: 'text/plain' }))
    expect(t.composer.selectedImage.value).toBeNull()
    expect(t.notify.warning).toHaveBeenCalledWith('Not a picture', 'Please pick an image file.')
  })
})

describe('while the room is away', () => {
  it('the text, a picked picture and a recorded note stay in the composer, and go once the room is back', async () => {
    const t = setupComposer()
    await t.composer.toggleRecording()
    await t.composer.toggleRecording()
    t.io.drop()
    await t.composer.sendMessage()
    await t.composer.pickImage(pngFile())
    t.composer.newMessage.value = 'not lost'
    await t.composer.sendMessage()
    expect(t.io.events('chat:send')).toEqual([])
    expect([t.composer.newMessage.value, !!t.composer.selectedImage.value, !!t.composer.recordedVoiceBlob.value]).toEqual(['not lost', true, true])

    t.io.connect()
    t.send('conn:rejoined', { users: [t.store.you] })
    for (let i = 0; i < 3; i++) {
      await t.composer.sendMessage()
      await settle()
      await vi.advanceTimersByTimeAsync(1000)
    }
    expect(t.io.payloads('chat:send')).toEqual([
      { audio: expect.objectContaining({ size: 5 }) },
      { content: 'not lost', image: expect.objectContaining({ name: 'p.png' }) },
    ])
    expect(t.composer.newMessage.value).toBe('')
  })

  it('a text or voice note the drop kept from the room comes back once it is back; one delivered or answered does not', async () => {
    const t = setupComposer()
    const c = t.composer
    const sendText = async (text: string) => {
      c.newMessage.value = text
      await c.sendMessage()
      await vi.advanceTimersByTimeAsync(1000)
    }
    const answerSend = (index: number, reply: unknown) => {
      const sent = t.io.sent.filter((s) => s.event === 'chat:send')[index]
      ;(sent.args[1] as (reply: unknown) => void)(reply)
    }
    await sendText('answered')
    answerSend(0, { ok: true, data: { id: 'm-1' } })
    await sendText('lost one')
    await sendText('arrived')
    await c.toggleRecording()
    await c.toggleRecording()
    await c.sendMessage()
    await settle()
    await sendText('lost two')
    expect(c.newMessage.value).toBe('')

    t.io.drop()
    c.newMessage.value = 'written since'
    t.io.connect()
    t.send('conn:rejoined', {
      users: [t.store.you],
      recentMessages: [
        { id: 'm-1', user: { clientId: 'me', username: 'Mona' }, content: 'answered', timestamp: 1 },
        { id: 'm-3', user: { clientId: 'me', username: 'Mona' }, content: 'arrived', timestamp: 2 },
      ],
    })
    await settle()

    expect(c.newMessage.value).toBe('lost one\nlost two\nwritten since')
    expect(c.recordedVoiceBlob.value).not.toBeNull()
    expect((t.io.payloads('chat:send') as Array<{ content?: string }>).map((p) => p.content)).toEqual(['answered', 'lost one', 'arrived', undefined, 'lost two'])
    // A late answer of the old connection changes nothing.
    answerSend(1, { ok: true, data: { id: 'm-2' } })
    await settle()
    expect(c.newMessage.value).toBe('lost one\nlost two\nwritten since')
  })

  it('a picture whose upload outlives the room is taken off and reported', async () => {
    let answer: (value: { data: unknown }) => void = () => undefined
    const t = setupComposer({}, { upload: () => new Promise((resolve) => (answer = resolve)) })
    await t.composer.pickImage(pngFile())
    const sending = t.composer.sendMessage()
    await settle()
    expect(t.conversations.publicMessages.value).toHaveLength(1)
    t.io.drop()
    answer({ data: { success: true, url: '/uploads/chat/p.png' } })
    await sending
    expect(t.io.events('chat:send')).toEqual([])
    expect(t.conversations.publicMessages.value).toEqual([])
    expect(t.notify.error).toHaveBeenCalledWith('Image not sent', 'Please try again.')
  })
})

describe('upload failures', () => {
  it.each([
    [httpFailure(413), { code: 'IMAGE_TOO_LARGE', message: 'Request failed with status code 413' }],
    [httpFailure(413, ''), { code: 'IMAGE_TOO_LARGE', message: 'Request failed with status code 413' }],
    [httpFailure(429, { code: 'RATE_LIMITED', message: 'Please wait.' }), { code: 'RATE_LIMITED', message: 'Please wait.' }],
    [httpFailure(500), { code: 'UPLOAD_FAILED', message: 'Request failed with status code 500' }],
    [new UploadRefused(''), { code: 'UPLOAD_FAILED', message: 'upload failed' }],
    ['thrown text', { code: 'UPLOAD_FAILED', message: 'upload failed' }],
  ])('%s', (error, failure) => {
    expect(uploadFailureOf(error)).toEqual(failure)
  })

  it.each([
    [{ code: 'UPLOAD_FAILED', message: 'The file is TOO LARGE' }, 'Image too large'],
    [{ code: 'IMAGE_TOO_LARGE', message: '' }, 'Image too large'],
    [{ code: 'RATE_LIMITED', message: 'x' }, 'Slow down'],
    [{ code: 'INVALID_IMAGE', message: 'Only JPEG, PNG, GIF and WEBP images are accepted.' }, 'Image not sent'],
  ])('%j is titled %s', (failure, title) => {
    expect(imageFailureNotice(failure, englishT).title).toBe(title)
  })
})

describe('voice notes', () => {
  it('stop by themselves at 2:00 and say so 100 ms later; the note keeps its 120 seconds', async () => {
    const t = setupComposer()
    const c = t.composer
    await c.toggleRecording()
    expect(c.recordingTime.value).toBe('0:00')
    await vi.advanceTimersByTimeAsync(119_000)
    expect([c.isRecording.value, c.recordingTime.value]).toEqual([true, '1:59'])
    await vi.advanceTimersByTimeAsync(1_000)
    expect([c.isRecording.value, c.recordingTime.value]).toEqual([false, '2:00'])
    expect(t.capture.stop).toHaveBeenCalledTimes(1)
    expect(t.notify.info).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(100)
    expect(t.notify.info).toHaveBeenCalledWith('Voice note stopped', 'Voice notes can be up to 2 minutes long.')
    await c.sendMessage()
    expect(t.io.payloads('chat:send')).toEqual([{ audio: expect.objectContaining({ duration: 120 }) }])
  })

  it('a refused microphone is a warning and nothing else', async () => {
    const t = setupComposer({}, { startCapture: () => Promise.reject(new Error('NotAllowedError')) })
    await t.composer.toggleRecording()
    expect(t.composer.isRecording.value).toBe(false)
    expect(t.notify.warning).toHaveBeenCalledWith('Microphone unavailable', 'Allow the microphone to record a voice note.')
  })

  it('the teardown stops a running recording and drops it', async () => {
    const t = setupComposer()
    await t.composer.toggleRecording()
    t.composer.dispose()
    expect(t.capture.cancel).toHaveBeenCalledTimes(1)
    expect(t.composer.isRecording.value).toBe(false)
  })
})

describe('the text field', () => {
  const pasteEvent = (text: string) =>
    Object.assign(new Event('paste', { cancelable: true }), { clipboardData: { getData: () => text } }) as unknown as ClipboardEvent

  it('a paste with line breaks goes in at the caret, breaks kept, within 250 characters', () => {
    const t = setupComposer()
    const field = document.createElement('textarea')
    t.composer.attachInput(field)
    t.composer.newMessage.value = 'start end'
    field.value = 'start end'
    field.setSelectionRange(6, 6)
    const event = pasteEvent('one\r\ntwo\nthree ')
    t.composer.handleChatInputPaste(event)
    expect(event.defaultPrevented).toBe(true)
    expect(t.composer.newMessage.value).toBe('start one\ntwo\nthree end')
    t.composer.newMessage.value = 'y'.repeat(248)
    field.value = t.composer.newMessage.value
    field.setSelectionRange(248, 248)
    t.composer.handleChatInputPaste(pasteEvent('a\nb\nc'))
    expect(t.composer.newMessage.value).toBe(`${'y'.repeat(248)}a\n`)
  })

  it('a paste on one line is left to the field', () => {
    const t = setupComposer()
    const event = pasteEvent('plain')
    t.composer.handleChatInputPaste(event)
    expect(event.defaultPrevented).toBe(false)
  })

  it('an emoji is appended as its code and the field is focused 10 ms later', () => {
    const t = setupComposer()
    const field = document.createElement('textarea')
    document.body.append(field)
    t.composer.attachInput(field)
    t.composer.newMessage.value = 'hi '
    t.composer.insertEmoji(14)
    expect(t.composer.newMessage.value).toBe('hi :14.')
    vi.advanceTimersByTime(10)
    expect(document.activeElement).toBe(field)
    field.remove()
  })

  it.each([
    ['public', { text: true }, 'mutedFromChat', 'You are muted from the chat'],
    ['public', { private: true }, null, 'Type a message…'],
    ['private', { private: true }, 'mutedFromPrivate', 'You are muted from private messages'],
    ['private', { text: true }, null, 'Type a message…'],
  ])('on the %s tab with mutes %j it is blocked by %s', (tab, mutes, blocked, placeholder) => {
    const you = member('me', { username: 'Mona', mutes: { text: false, voice: false, private: false, webcam: false, ...mutes } })
    const t = setupComposer({ you })
    if (tab === 'private') t.conversations.openPrivateChat({ id: 'o1', name: 'Omar' })
    expect(t.composer.inputBlockedBy.value).toBe(blocked)
    expect(t.composer.inputPlaceholder.value).toBe(placeholder)
  })
})

describe('who may send images and voice notes', () => {
  const cases: Array<[RoomUser, boolean]> = [
    [member('me'), false],
    [member('me', { type: 'registered' }), false],
    [member('me', { vip: { id: 5 } }), true],
    [member('me', { vip: { id: '' } }), false],
    ...['member', 'admin', 'superadmin', 'master', 'mastergirl', 'owner', 'root'].map((type): [RoomUser, boolean] => [member('me', { type }), true]),
  ]
  it.each(cases)('%j: %s', (you, allowed) => {
    expect(setupComposer({ you, others: [omar] }).composer.canSendMediaInRoom.value).toBe(allowed)
  })
})
