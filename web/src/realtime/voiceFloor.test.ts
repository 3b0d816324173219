import { describe, expect, it } from 'vitest'
import type { VoiceFloor } from './model'
import { emptyMicFloor, readVoiceFloor } from './voiceFloor'

describe('readVoiceFloor', () => {
  it.each<[string, VoiceFloor, Partial<ReturnType<typeof readVoiceFloor>>]>([
    [
      'the older single-speaker form',
      { speakerClientId: 'A', speakerProducerId: 'P', speakerGrantedAt: 1000, speakerDurationSec: 60 },
      { micSpeakerIds: ['A'], micSpeakerId: 'A', micProducerIds: { A: 'P' }, micProducerId: 'P', duplexActive: false, micGrantedAt: 1000, micDurationSec: 60 },
    ],
    [
      'duplex talk in the list form',
      { speakerClientIds: ['B', 'A'], speakerProducerIds: { A: 'PA', B: 'PB' }, queueClientIds: ['C'] },
      { micSpeakerIds: ['B', 'A'], micSpeakerId: 'B', micProducerIds: { A: 'PA', B: 'PB' }, micProducerId: 'PB', duplexActive: true, micQueueIds: ['C'] },
    ],
    [
      'a list that wins over the single fields',
      { speakerClientIds: [], speakerClientId: 'A', speakerProducerId: 'P' },
      { micSpeakerIds: [], micSpeakerId: null, micProducerIds: { A: 'P' }, micProducerId: null, duplexActive: false },
    ],
    [
      'a speaker whose producer is not known yet',
      { speakerClientIds: ['A'] },
      { micSpeakerId: 'A', micProducerIds: {}, micProducerId: null, micGrantedAt: null, micDurationSec: 0 },
    ],
    ['a free floor', {}, emptyMicFloor()],
  ])('reads %s', (_name, floor, expected) => {
    expect(readVoiceFloor(floor)).toMatchObject(expected)
  })

  it('copies the lists and the meta record instead of sharing them with the payload', () => {
    const floor: VoiceFloor = { speakerClientIds: ['A'], queueClientIds: ['B'], speakerMetaById: { A: { level: 1 } } }
    const read = readVoiceFloor(floor)
    floor.speakerClientIds!.push('X')
    floor.queueClientIds!.push('Y')
    floor.speakerMetaById!.Z = {}
    expect(read.micSpeakerIds).toEqual(['A'])
    expect(read.micQueueIds).toEqual(['B'])
    expect(read.micSpeakerMetaById).toEqual({ A: { level: 1 } })
  })
})
