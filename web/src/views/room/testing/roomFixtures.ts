// Builders for the room page's tests: members, floor states, a socket the test plays the service on, a room
// session store over it, and a voice engine that records what it was told.
import { vi } from 'vitest'
import { createRoomSession, type RoomJoinedPayload, type RoomUser, type VoiceFloor } from '@/realtime'
import type { MicFailureCause, RoomVoiceEngine } from '../voiceEngineBridge'
import { fakeSocket } from '@/realtime/testing/fakeSocket'

export { fakeSocket }

export function member(clientId: string, over: Partial<RoomUser> = {}): RoomUser {
  return {
    clientId,
    username: clientId.toUpperCase(),
    type: 'guest',
    permissions: null,
    avatar: 1,
    vip: null,
    muted: false,
    mutes: { text: false, voice: false, private: false, webcam: false },
    status: 'available',
    rejectPrivate: false,
    ip: '',
    location: 'Local',
    joinedAt: 0,
    ...over,
  }
}

/** A floor state as the service sends it: speakers, then the queue. */
export function floorState(speakers: string[], queue: string[] = [], over: Partial<VoiceFloor> = {}): VoiceFloor {
  return { speakerClientIds: speakers, queueClientIds: queue, speakerDurationSec: 0, speakerGrantedAt: null, ...over }
}

/** Queue entries for a member list: each id joins the queue in the given order. */
export const queueEntry = (...ids: string[]) => ids

export function snapshot(you: RoomUser, users: RoomUser[], over: Partial<RoomJoinedPayload> = {}): RoomJoinedPayload {
  return {
    room: { id: 7, name: 'Test Room' },
    you,
    users,
    recentMessages: [],
    design: null,
    voice: null,
    webcam: null,
    private: null,
    advanced: null,
    voiceFloor: floorState([]),
    webcamPublishers: [],
    messageLikes: {},
    ...over,
  }
}


export type FakeSocket = ReturnType<typeof fakeSocket>

/** A room session store over a fake socket, optionally already in the room with `you` and `users`. */
export function testStore(inRoom?: { you: RoomUser; users: RoomUser[]; over?: Partial<RoomJoinedPayload> }) {
  const io = fakeSocket()
  const setKeepAwake = vi.fn()
  const store = createRoomSession({ socket: io.socket, clientId: inRoom?.you.clientId ?? 'me', connect: vi.fn() }, { setKeepAwake })
  if (inRoom) {
    store.join({ roomId: 7, user: { username: inRoom.you.username, avatar: 1, type: inRoom.you.type } })
    io.serverSends('room:joined', snapshot(inRoom.you, inRoom.users, inRoom.over))
  }
  return { store, io, setKeepAwake }
}

export function fakeEngine(): RoomVoiceEngine & { micLevel: number; failCapture(cause: MicFailureCause): void } {
  const failureListeners = new Set<(cause: MicFailureCause) => void>()
  return {
    micLevel: 0,
    updateMicGain: vi.fn(),
    updateInputDevice: vi.fn(),
    updateOutputDevice: vi.fn(),
    updateSpeakerVolume: vi.fn(),
    updateEcho: vi.fn(),
    setSelfMuted: vi.fn(),
    leaveRoom: vi.fn(),
    onCaptureFailed(listener) {
      failureListeners.add(listener)
      return () => failureListeners.delete(listener)
    },
    /** The engine could not open the microphone for the floor's holder. */
    failCapture(cause) {
      for (const listener of failureListeners) listener(cause)
    },
  }
}

/** The translation the composables get in tests: the key and its parameters, readable in assertions. */
export const keyT = (key: string, params?: Record<string, unknown>) =>
  params && Object.keys(params).length ? `${key}(${Object.entries(params).map(([k, v]) => `${k}=${v}`).join(',')})` : key
