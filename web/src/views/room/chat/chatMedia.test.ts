import { describe, expect, it } from 'vitest'
import { member, publicMessage, setupChat } from './testing/chatFixtures'

const omar = member('o1', { username: 'Omar' })

describe('voice notes', () => {
  it('one plays at a time; pressing the playing one pauses it', () => {
    const t = setupChat()
    const voice = (id: string) => publicMessage(omar, '', { id, audio: { dataUrl: `data:audio/webm;base64,${id}`, duration: 3 } })
    t.send('chat:message', voice('a'))
    t.send('chat:message', voice('b'))
    const [a, b] = t.conversations.publicMessages.value
    t.media.togglePlayVoiceMessage(a)
    t.media.togglePlayVoiceMessage(b)
    expect(t.audios.map((x) => x.playing)).toEqual([false, true])
    expect([t.media.isPlaying('a'), t.media.isPlaying('b')]).toEqual([false, true])
    t.media.togglePlayVoiceMessage(b)
    expect(t.audios.map((x) => x.playing)).toEqual([false, false])
    expect(t.media.isPlaying('b')).toBe(false)
  })
})
