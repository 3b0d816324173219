// Reads a microphone floor record, in its current form (lists of speakers and producers, for duplex talk)
// and in the older single-speaker form, into the one shape the room window reads.
import type { VoiceFloor } from './model'

export interface MicFloor {
  /** Speakers in floor order; the first is the main speaker. */
  micSpeakerIds: string[]
  micSpeakerId: string | null
  /** Each speaker's microphone producer. */
  micProducerIds: Record<string, string>
  micProducerId: string | null
  /** The hand-raise queue in order. */
  micQueueIds: string[]
  /** When the floor was granted (ms since the epoch). */
  micGrantedAt: number | null
  /** The turn's talk time; 0 is unlimited. */
  micDurationSec: number
  /** More than one speaker holds the floor. */
  duplexActive: boolean
  micSpeakerMetaById: Record<string, unknown>
}

export function emptyMicFloor(): MicFloor {
  return {
    micSpeakerIds: [],
    micSpeakerId: null,
    micProducerIds: {},
    micProducerId: null,
    micQueueIds: [],
    micGrantedAt: null,
    micDurationSec: 0,
    duplexActive: false,
    micSpeakerMetaById: {},
  }
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

export function readVoiceFloor(floor: VoiceFloor): MicFloor {
  const speakers = Array.isArray(floor.speakerClientIds)
    ? [...floor.speakerClientIds]
    : floor.speakerClientId
      ? [floor.speakerClientId]
      : []
  const producers: Record<string, string> = isObject(floor.speakerProducerIds)
    ? { ...floor.speakerProducerIds }
    : floor.speakerClientId && floor.speakerProducerId
      ? { [floor.speakerClientId]: floor.speakerProducerId }
      : {}
  const first = speakers[0] ?? null
  return {
    micSpeakerIds: speakers,
    micSpeakerId: first,
    micProducerIds: producers,
    micProducerId: first !== null ? (producers[first] ?? null) : null,
    micQueueIds: Array.isArray(floor.queueClientIds) ? [...floor.queueClientIds] : [],
    micGrantedAt: floor.speakerGrantedAt || null,
    micDurationSec: floor.speakerDurationSec || 0,
    duplexActive: speakers.length > 1,
    micSpeakerMetaById: isObject(floor.speakerMetaById) ? { ...floor.speakerMetaById } : {},
  }
}
