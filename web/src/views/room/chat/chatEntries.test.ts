import { describe, expect, it } from 'vitest'
import type { ChatMessage } from '@/realtime'
import { serviceOrigin } from '@/api'
import { type ChatEntry, chatImageSrc, clockSeconds, entryFromMessage, formatClock, isRealMessage, mentionsUser, noticeEntry, safeImageSrc, safeVoiceSrc } from './chatEntries'

describe('mentions', () => {
  it.each([
    ['hi @Mona!', 'Mona', true],
    ['hi @mona', 'Mona', true],
    ['hi @Monalisa', 'Mona', false],
    ['hi @Mona_2', 'Mona', false],
    ['hi @Mona2', 'Mona', false],
    ['hi Mona', 'Mona', false],
    ['@a.b there', 'a.b', true],
    ['@axb there', 'a.b', false],
    ['@(x)+ yes', '(x)+', true],
    ['@xx yes', '(x)+', false],
    ['@[a-z]* ok', '[a-z]*', true],
    ['@abc ok', '[a-z]*', false],
    ['@\\d$ end', '\\d$', true],
    ['@5 end', '\\d$', false],
    ['@^?|{2} ok', '^?|{2}', true],
    ['@سارة مرحبا', 'سارة', true],
    ['@سارةك', 'سارة', false],
    ['anything', '', false],
  ])('%j mentions %j: %s', (text, name, expected) => {
    expect(mentionsUser(text, name)).toBe(expected)
  })
})

describe('addresses of pictures and voice notes', () => {
  it.each([
    ['https://cdn.example/a.png', 'https://cdn.example/a.png', ''],
    ['HTTP://x/a.png', 'HTTP://x/a.png', ''],
    ['data:image/png;base64,AAAA', 'data:image/png;base64,AAAA', ''],
    ['data:audio/webm;base64,AAAA', '', 'data:audio/webm;base64,AAAA'],
    ['javascript:alert(1)', '', ''],
    ['data:text/html,<script>alert(1)</script>', '', ''],
    ['/uploads/chat/a.png', '', ''],
    [' https://x/a.png', '', ''],
    [42, '', ''],
  ])('%j', (url, image, voice) => {
    expect(safeImageSrc(url)).toBe(image)
    expect(safeVoiceSrc(url)).toBe(voice)
  })
})

describe('a line from a message', () => {
  const base: ChatMessage = { id: 'm1', user: { clientId: 'a', username: 'Ann' }, content: 'hi', timestamp: 1_000 }

  it('takes the image address, else its inline picture, and only safe ones', () => {
    expect(entryFromMessage({ ...base, image: { url: 'https://x/p.png', dataUrl: 'data:image/png;base64,A' } }, 'me').imageUrl).toBe('https://x/p.png')
    expect(entryFromMessage({ ...base, image: { dataUrl: 'data:image/png;base64,A' } }, 'me').isImageMessage).toBe(true)
    const hostile = entryFromMessage({ ...base, image: { url: 'javascript:alert(1)' } }, 'me')
    expect([hostile.isImageMessage, hostile.imageUrl]).toEqual([false, ''])
  })

  it.each([
    ['/uploads/chat/a.png', `${serviceOrigin}/uploads/chat/a.png`],
    ['//other.example/a.png', ''],
    ['/\\other.example/a.png', ''],
    ['uploads/chat/a.png', ''],
    ['ftp://x/a.png', ''],
  ])('a picture sent as %j is shown from %j', (url, shown) => {
    const line = entryFromMessage({ ...base, image: { url } }, 'me')
    expect([line.isImageMessage, line.imageUrl]).toEqual([shown !== '', shown])
    expect(chatImageSrc(url)).toBe(shown)
  })

  it('takes a voice note with its duration as minutes and seconds', () => {
    const line = entryFromMessage({ ...base, audio: { dataUrl: 'data:audio/webm;base64,A', duration: 125.7 } }, 'me')
    expect([line.isVoiceMessage, line.voiceDuration]).toEqual([true, '2:05'])
    expect(entryFromMessage({ ...base, audio: { dataUrl: 'data:text/html,x', duration: 3 } }, 'me').isVoiceMessage).toBe(false)
  })

  it('is own by client id; takes bold and only a text colour', () => {
    const line = entryFromMessage({ ...base, textBold: true, textColor: 7 as unknown as string }, 'a')
    expect([line.isOwn, line.textBold, line.textColor, line.sender]).toEqual([true, true, null, 'Ann'])
  })

  it('reads a private message by its sender', () => {
    const line = entryFromMessage({ id: 'd1', from: { clientId: 'b', username: 'Bo' }, to: 'me', content: 'x', timestamp: 'nonsense' }, 'me', 5_000)
    expect([line.sender, line.isOwn, line.timestamp.getTime()]).toEqual(['Bo', false, 5_000])
  })
})

describe('lines the new-messages banner counts', () => {
  const message = entryFromMessage({ id: 'm', user: { clientId: 'a', username: 'Ann' }, content: 'x', timestamp: 0 }, 'me')
  const cases: Array<[string, ChatEntry, boolean]> = [
    ['a message with a sender', message, true],
    ['a message without a sender', { ...message, sender: '' }, false],
    ['a notice', noticeEntry('join', ['x'], '#000', 0), false],
    ...['system', 'Notification', 'BROADCAST', 'cleared', 'join', 'leave'].map(
      (type): [string, ChatEntry, boolean] => [`a line of type ${type}`, { ...message, type }, false],
    ),
    ['a line of another type', { ...message, type: 'other' }, true],
  ]
  it.each(cases)('%s: %s', (_case, entry, counted) => {
    expect(isRealMessage(entry)).toBe(counted)
  })
})

describe('clock texts', () => {
  it.each([
    [0, '0:00'],
    [9, '0:09'],
    [60, '1:00'],
    [120, '2:00'],
  ])('%i seconds read %s and back', (seconds, text) => {
    expect(formatClock(seconds)).toBe(text)
    expect(clockSeconds(text)).toBe(seconds)
  })
  it('an unreadable clock is 0 seconds', () => {
    expect(clockSeconds('soon')).toBe(0)
  })
})
